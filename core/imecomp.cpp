#include "core/imecomp.h"

#include "platform/ime/reading.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace core {

namespace {

QString transliterate(const QString& text, const char* id) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(
        icu::Transliterator::createInstance(icu::UnicodeString(id, -1, US_INV), UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !t)
        return text;
    icu::UnicodeString u(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    t->transliterate(u);
    return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length());
}

// The watch: one filter for the program, on one box at a time.
class ReadingWatch : public QObject {
public:
    QPointer<QLineEdit> input;
    QObject* watchedObject = nullptr; // compared only: a box being destroyed is no QLineEdit any more
    QPointer<QLineEdit> reading;
    int mode = 0;
    QString kanaPreedit; // the last all-kana preedit of the running composition
    bool composing = false;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != watchedObject || input.isNull() || reading.isNull())
            return false;
        switch (event->type()) {
        case QEvent::InputMethod:
            composition(static_cast<QInputMethodEvent*>(event));
            break;
        case QEvent::KeyPress: {
            // A key that reaches the box as a key press was not taken by the input method: it is
            // typed with the input method closed, and its character goes to the reading as it is.
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (!text.isEmpty() && text.front().unicode() >= 32 && text.front().unicode() != 127)
                reading->setText(reading->text() + text);
            break;
        }
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && input->text().isEmpty())
                reading->clear();
            break;
        }
        default:
            break;
        }
        return false; // the box always receives the event, after the watch has acted on it
    }

    void composition(const QInputMethodEvent* e) {
        const QString preedit = e->preeditString();
        const QString committed = e->commitString();
        // Input that starts in an empty box begins a new name, as a key pressed there does.
        if (!composing && (!preedit.isEmpty() || !committed.isEmpty()) && emptiedByInput())
            reading->clear();
        // A commit belongs to the composition before it, whatever this event starts afresh.
        if (!committed.isEmpty())
            add(committed, CommitReading(committed, kanaPreedit));
        if (preedit.isEmpty())
            kanaPreedit.clear(); // committed, cancelled or erased: no kana are left
        else if (ime::isKana(preedit))
            kanaPreedit = preedit;
        composing = !preedit.isEmpty();
    }

    // Empty, or its whole text selected: what the input method brings then replaces all of it.
    bool emptiedByInput() const {
        return input->text().isEmpty() || input->selectedText().size() == input->text().size();
    }

    void add(const QString& committed, const QString& spoken) {
        // The reading as an input method reports it: half-width katakana.
        const QString imeReading = ConvertReading(spoken, kConvKatakana | kConvNarrow);
        const QString chosen =
            IsSingleByteString(ConvertReading(imeReading, kConvNarrow)) ? imeReading : committed;
        const QString added = ConvertReading(chosen, mode == 0 ? kConvNarrow : mode);
        // The caret is read before the box inserts the committed text.
        if (input->cursorPosition() > 0)
            reading->setText(reading->text() + added);
        else
            reading->setText(added + reading->text());
    }
};

ReadingWatch& watch() {
    static ReadingWatch* w = new ReadingWatch; // lives as long as the program
    return *w;
}

} // namespace

bool IsSingleByteString(const QString& text) {
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!(c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F)))
            return false;
    }
    return true;
}

QString ConvertReading(const QString& text, int mode) {
    QString out = text;
    if (mode & kConvWide)
        out = transliterate(out, "Halfwidth-Fullwidth");
    if (mode & kConvKatakana)
        out = transliterate(out, "Hiragana-Katakana");
    if (mode & kConvHiragana)
        out = transliterate(out, "Katakana-Hiragana");
    if (mode & kConvNarrow)
        out = transliterate(out, "Fullwidth-Halfwidth");
    return out;
}

QString CommitReading(const QString& committed, const QString& typedKana) {
    if (typedKana.isEmpty() || ime::isKana(committed))
        return committed;
    if (committed.size() > 1) {
        const QString typed = ConvertReading(typedKana, kConvWide | kConvHiragana);
        const QString read = ConvertReading(ime::textReading(committed), kConvWide | kConvHiragana);
        if (read.size() > typed.size() && read.startsWith(typed))
            return typed + read.mid(typed.size());
    }
    return typedKana;
}

void HookImeInput(QLineEdit* input, QLineEdit* reading) {
    ReadingWatch& w = watch();
    if (w.input == input && w.reading == reading)
        return;
    UnhookImeInput();
    w.input = input;
    w.watchedObject = input;
    w.reading = reading;
    w.kanaPreedit.clear();
    w.composing = false;
    if (input != nullptr)
        input->installEventFilter(&w);
}

void UnhookImeInput() {
    ReadingWatch& w = watch();
    if (w.input)
        w.input->removeEventFilter(&w);
    w.input = nullptr;
    w.watchedObject = nullptr;
    w.reading = nullptr;
}

void CaptureImeReading(QLineEdit* input, QLineEdit* reading) {
    HookImeInput(input, reading);
    if (input != nullptr && reading != nullptr && input->text().isEmpty())
        reading->clear();
}

void SetReadingConversion(int mode) {
    watch().mode = mode;
}

int ReadingConversion() {
    return watch().mode;
}

} // namespace core
