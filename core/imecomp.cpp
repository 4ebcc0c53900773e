#include "core/imecomp.h"

#include "platform/ime/keys.h"

#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTextFormat>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace core {

namespace {

QString transliterate(const QString& text, const char* id) {
    // Made once each: a name's letters are converted one by one while it is edited.
    static QHash<QByteArray, std::shared_ptr<icu::Transliterator>> made;
    std::shared_ptr<icu::Transliterator>& t = made[QByteArray(id)];
    if (!t) {
        UErrorCode status = U_ZERO_ERROR;
        t.reset(
            icu::Transliterator::createInstance(icu::UnicodeString(id, -1, US_INV), UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            t.reset();
        if (!t)
            return text;
    }
    icu::UnicodeString u(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    t->transliterate(u);
    return QString(reinterpret_cast<const QChar*>(u.getBuffer()), u.length());
}

// Kana only (hiragana, katakana with its marks, half-width katakana); false for an empty text.
bool isKana(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!((c >= 0x3041 && c <= 0x309F) || (c >= 0x30A0 && c <= 0x30FF) || (c >= 0xFF66 && c <= 0xFF9F)))
            return false;
    }
    return true;
}

bool isLatinLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'ａ' && u <= u'ｚ') ||
           (u >= u'Ａ' && u <= u'Ｚ');
}

bool hasLatinLetter(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), isLatinLetter);
}

bool isBlank(const QString& text) {
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

// A reading letter of a name letter: the letter itself (typed as it is), or the letter as the
// record editors convert readings (full-width hiragana) or as the narrow conversion leaves it.
bool readsAs(QChar letter, QChar read) {
    if (letter == read)
        return true;
    const QString one(letter);
    for (const int mode : {kReadingFullWidthHiragana, kConvNarrow, ReadingConversion()})
        if (mode != 0 && ConvertReading(one, mode) == QString(read))
            return true;
    return false;
}

bool letterForLetter(const QString& text, const QString& reading) {
    if (text.isEmpty() || text.size() != reading.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!readsAs(text.at(i), reading.at(i)))
            return false;
    return true;
}

// One edit of a text: `removed` characters at `at` replaced by `inserted`.
struct Edit {
    qsizetype at = 0;
    qsizetype removed = 0;
    QString inserted;
};

// The edit that makes `after` of `before`, beginning at or before `startBound` (where the same
// letter stands twice in a row, which of them went is told by the caret).
Edit editBetween(const QString& before, const QString& after, qsizetype startBound) {
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && prefix < std::max<qsizetype>(startBound, 0) &&
           before.at(prefix) == after.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    return {prefix, before.size() - prefix - suffix, after.mid(prefix, after.size() - prefix - suffix)};
}

class ReadingPair;

// The watch: one filter for the program, on one box at a time.
class ReadingWatch : public QObject {
public:
    QPointer<QLineEdit> input;
    QObject* watchedObject = nullptr; // compared only: a box being destroyed is no QLineEdit any more
    QPointer<QLineEdit> reading;
    QPointer<ReadingPair> pair;
    int mode = 0;
    // The running composition: how it came to what it shows, the kana typed last, and the key
    // presses counted when its typing began (or began again, back from a conversion).
    Composed stage = Composed::Nothing;
    QString kanaPreedit;
    quint64 typingMark = 0;
    bool composing = false;
    bool justCommitted = false; // the last input ended a composition with a commit

    void restart() {
        stage = Composed::Nothing;
        kanaPreedit.clear();
        typingMark = ime::keyPresses();
        composing = false;
        justCommitted = false;
    }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void composition(const QInputMethodEvent* e);
    // Where an insertion now would begin.
    qsizetype insertionPoint() const {
        return input->hasSelectedText() ? input->selectionStart() : input->cursorPosition();
    }
    std::optional<QString> readingToAdd(const QString& committed,
                                        const std::optional<QString>& spoken) const {
        if (!spoken)
            return std::nullopt;
        return readingToAdd(committed, *spoken);
    }
    QString readingToAdd(const QString& committed, const QString& spoken) const {
        // The reading as an input method reports it: half-width katakana.
        const QString imeReading = ConvertReading(spoken, kConvKatakana | kConvNarrow);
        const QString chosen =
            IsSingleByteString(ConvertReading(imeReading, kConvNarrow)) ? imeReading : committed;
        return ConvertReading(chosen, mode == 0 ? kConvNarrow : mode);
    }
};

ReadingWatch& watch() {
    static ReadingWatch* w = new ReadingWatch; // lives as long as the program
    return *w;
}

// The reading box kept with its name box: every change of the name goes through NameReading,
// and the reading box shows what it says. The name's changes are told apart: the user's (the
// box's textEdited, always before its textChanged), with the text and reading the watch expects
// them to insert; and the program's (textChanged alone: the binding, the removal of blanks),
// which the reading box is then set beside by the program too.
class ReadingPair : public QObject {
public:
    static inline const QString kName = QStringLiteral("kovlu-reading-pair");

    ReadingPair(QLineEdit* input, QLineEdit* reading) : QObject(input), input_(input), reading_(reading) {
        setObjectName(kName);
        shown_ = input->text();
        model_.reset(shown_, reading->text());
        connect(input, &QLineEdit::textEdited, this, &ReadingPair::nameEdited);
        connect(input, &QLineEdit::textChanged, this, &ReadingPair::nameChanged);
        connect(reading, &QLineEdit::textChanged, this, &ReadingPair::readingChanged);
    }
    static ReadingPair* of(const QLineEdit* input) {
        return static_cast<ReadingPair*>(input->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly));
    }
    const QLineEdit* readingBox() const { return reading_; }

    // The user's next edit of the name inserts `text` at `at`, read `reading` (none: a text whose
    // reading is not known).
    void expect(const QString& text, const std::optional<QString>& reading, qsizetype at) {
        expected_ = {true, text, reading.value_or(QString()), reading.has_value(), at};
    }
    void forget() { expected_ = {}; }
    // The text the last edit inserted as expected turned out to be only part of what the input
    // method converts: its reading is not known after all.
    void forgetLastReading() {
        if (!lastInserted_.set)
            return;
        model_.forget(lastInserted_.at, lastInserted_.length);
        lastInserted_ = {};
        write(model_.reading());
    }
    // A new name begins in the empty name box: the reading left beside it goes.
    void clearReading() {
        model_.reset(input_->text(), {});
        write({});
    }

private:
    struct Expected {
        bool set = false;
        QString text;
        QString reading;
        bool known = true;
        qsizetype at = 0;
    };
    struct Inserted {
        bool set = false;
        qsizetype at = 0;
        qsizetype length = 0;
    };

    void nameEdited(const QString& text) {
        const Expected e = std::exchange(expected_, {});
        lastInserted_ = {};
        if (e.set && !e.known) {
            model_.change(text, e.at); // what it inserted has no reading
            lastInserted_ = {true, e.at, e.text.size()};
        } else if (e.set && model_.change(text, e.at, &e.text, e.reading)) {
            lastInserted_ = {true, e.at, e.text.size()};
        } else {
            // What the edit did, when the reading can follow it; otherwise (an Undo or Redo puts
            // back text with no reading known) the reading the name had when it was this text.
            NameReading followed = model_;
            followed.change(text, input_->cursorPosition());
            if (followed.known() || !model_.restore(text))
                model_ = std::move(followed);
        }
        shown_ = text;
        write(model_.reading());
    }
    void nameChanged(const QString& text) {
        if (text == shown_)
            return; // the user's edit, followed already
        lastInserted_ = {};
        // Set by the program. Blanks taken out go from the parts, one by one; anything else is a
        // name of its own, beside whatever the reading box holds or is set to next.
        QList<qsizetype> blanks;
        qsizetype j = 0;
        for (qsizetype i = 0; i < shown_.size(); ++i) {
            if (j < text.size() && shown_.at(i) == text.at(j))
                ++j;
            else if (shown_.at(i).isSpace())
                blanks.append(i);
            else
                break;
        }
        if (j == text.size() && blanks.size() == shown_.size() - text.size()) {
            QString name = shown_;
            for (auto it = blanks.crbegin(); it != blanks.crend(); ++it)
                model_.change(name.remove(*it, 1), *it);
        } else {
            model_.reset(text, reading_ ? reading_->text() : QString());
        }
        shown_ = text;
    }
    void readingChanged(const QString& text) {
        if (writing_ || text == model_.reading())
            return;
        lastInserted_ = {};
        model_.reset(input_->text(), text); // typed by hand, or set by the program
    }
    void write(const QString& text) {
        if (!reading_ || reading_->text() == text)
            return;
        writing_ = true;
        reading_->setText(text);
        writing_ = false;
    }

    QLineEdit* input_;
    QPointer<QLineEdit> reading_;
    NameReading model_;
    QString shown_; // the name as the parts know it
    Expected expected_;
    Inserted lastInserted_;
    bool writing_ = false;
};

bool ReadingWatch::eventFilter(QObject* watched, QEvent* event) {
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
        if (!pair.isNull()) {
            if (!text.isEmpty() && text.front().unicode() >= 32 && text.front().unicode() != 127)
                pair->expect(text, text, insertionPoint());
            else
                pair->forget();
        }
        break;
    }
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && input->text().isEmpty() && !pair.isNull())
            pair->clearReading();
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::Drop:
        if (!pair.isNull())
            pair->forget(); // what follows (a paste, a drop) comes with no reading
        break;
    default:
        break;
    }
    return false; // the box always receives the event, after the watch has acted on it
}

// Letters and digits only, as an input method's full-width mode shows them while they are typed.
bool typedLetters(const QString& preedit) {
    return IsSingleByteString(ConvertReading(preedit, kConvNarrow)) && !isBlank(preedit);
}

// The input method shows a conversion (one of its parts highlighted), not the kana being typed
// (underlined).
bool showsConversion(const QInputMethodEvent* e) {
    for (const QInputMethodEvent::Attribute& a : e->attributes())
        if (a.type == QInputMethodEvent::TextFormat && a.length > 0 &&
            a.value.value<QTextFormat>().hasProperty(QTextFormat::BackgroundBrush))
            return true;
    return false;
}

void ReadingWatch::composition(const QInputMethodEvent* e) {
    const QString preedit = e->preeditString();
    const QString committed = e->commitString();
    if (pair.isNull())
        return;
    pair->forget();
    // Input that starts in an empty box begins a new name, as a key pressed there does; over the
    // whole text, the box's own removal of it takes the reading along.
    if (!composing && (!preedit.isEmpty() || !committed.isEmpty()) && input->text().isEmpty())
        pair->clearReading();
    const bool converting =
        !preedit.isEmpty() && (showsConversion(e) || !(IsTypedKana(preedit) || typedLetters(preedit)));

    if (!committed.isEmpty()) {
        // A commit belongs to the composition before it, whatever this event starts afresh. One
        // that leaves the rest of a conversion shown is only its first part: what part of the
        // kana it read is not told.
        const std::optional<QString> spoken =
            converting ? std::nullopt : CommitReading(committed, kanaPreedit, stage);
        pair->expect(committed, readingToAdd(committed, spoken),
                     insertionPoint() + std::min(e->replacementStart(), 0));
        if (preedit.isEmpty()) {
            restart();
            justCommitted = true;
        } else if (converting) {
            stage = Composed::Otherwise;
            kanaPreedit.clear();
            composing = true;
        } else { // a key typed after a conversion commits it and begins the next composition
            restart();
            stage = Composed::Typed;
            kanaPreedit = preedit;
            composing = true;
        }
        return;
    }
    if (preedit.isEmpty()) { // cancelled or erased (or nothing changed): no kana are left
        if (composing)
            restart();
        return;
    }
    const bool afterCommit = std::exchange(justCommitted, false);
    if (!converting) {
        // Typing; back from a conversion (Escape, Backspace), the typing begins again here.
        if (stage == Composed::Converted || stage == Composed::Otherwise)
            typingMark = ime::keyPresses();
        stage = Composed::Typed;
        kanaPreedit = preedit;
    } else if (stage == Composed::Typed) {
        // The key that ended the typing tells a conversion of the kana typed from a word chosen
        // from the predictions, whose reading the input method does not tell.
        stage = ime::commandAfterTyping(typingMark) == ime::KeyRole::Conversion ? Composed::Converted
                                                                                : Composed::Otherwise;
    } else if (stage == Composed::Nothing) {
        // A conversion shown with nothing typed before it: the rest of one whose first part was
        // just committed (which then read only that part), or a text converted again.
        if (afterCommit)
            pair->forgetLastReading();
        stage = Composed::Otherwise;
    }
    composing = true;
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

bool IsTypedKana(const QString& preedit) {
    qsizetype kana = preedit.size();
    while (kana > 0 && isLatinLetter(preedit.at(kana - 1)))
        --kana;
    return isKana(preedit.left(kana));
}

std::optional<QString> CommitReading(const QString& committed, const QString& typedKana, Composed how) {
    // Kana and blanks read as they are written, however they were chosen.
    if (isKana(committed) || isBlank(committed))
        return committed;
    switch (how) {
    case Composed::Typed:
        // Committed as it was typed (けｎ): the kana and letters typed, the letters as letters.
        // Anything else was chosen from the predictions straight away.
        if (committed == typedKana)
            return typedKana;
        return std::nullopt;
    case Composed::Converted: {
        if (!IsTypedKana(typedKana))
            return std::nullopt;
        // Letters committed as letters (鈴k, jon after F10): what was typed is read as it stands.
        if (hasLatinLetter(committed))
            return typedKana;
        // The input method reads a final n as ん; any other letter it dropped leaves the reading
        // unknown.
        QString typed = typedKana;
        if (typed.endsWith(u'n') || typed.endsWith(u'ｎ') || typed.endsWith(u'N') || typed.endsWith(u'Ｎ')) {
            typed.chop(1);
            typed.append(isKana(typed) && ConvertReading(typed, kConvKatakana) == typed ? u'ン' : u'ん');
        }
        if (!isKana(typed))
            return std::nullopt;
        return typed;
    }
    case Composed::Nothing:
        // Letters and digits committed with nothing typed before them read as themselves.
        if (IsSingleByteString(ConvertReading(committed, kConvNarrow)))
            return committed;
        return std::nullopt;
    case Composed::Otherwise:
        break;
    }
    return std::nullopt;
}

QList<NameReading::Part> NameReading::parts(const QString& text, const QString& reading, bool known) {
    if (text.isEmpty() && reading.isEmpty())
        return {};
    if (known && letterForLetter(text, reading)) {
        QList<Part> letters;
        for (qsizetype i = 0; i < text.size(); ++i)
            letters.append({QString(text.at(i)), QString(reading.at(i)), true});
        return letters;
    }
    return {{text, known ? reading : QString(), known}};
}

void NameReading::reset(const QString& name, const QString& reading) {
    parts_ = parts(name, reading, name.isEmpty() || !reading.isEmpty());
    remember();
}

bool NameReading::change(const QString& after, qsizetype startBound, const QString* added,
                         const QString& addedReading) {
    // A reading left beside no name goes with the first edit of the name.
    QList<Part> kept = parts_;
    kept.removeIf([](const Part& p) { return p.text.isEmpty(); });
    QString before;
    for (const Part& p : kept)
        before += p.text;
    const Edit edit = editBetween(before, after, startBound);
    const bool applies = added != nullptr && edit.inserted == *added;
    if (added != nullptr && !applies)
        return false;
    parts_ = kept;

    // The removal: parts inside it go; a part it cuts into keeps its reading only where the cut
    // took blanks.
    qsizetype at = 0;
    const qsizetype end = edit.at + edit.removed;
    for (auto it = parts_.begin(); it != parts_.end();) {
        const qsizetype from = at;
        const qsizetype to = at + it->text.size();
        at = to;
        const qsizetype cutFrom = std::max(from, edit.at);
        const qsizetype cutTo = std::min(to, end);
        if (cutFrom >= cutTo) {
            ++it;
            continue;
        }
        if (cutFrom == from && cutTo == to) {
            it = parts_.erase(it);
            continue;
        }
        const QString cut = it->text.mid(cutFrom - from, cutTo - cutFrom);
        it->text.remove(cutFrom - from, cutTo - cutFrom);
        if (!isBlank(cut)) {
            it->known = false;
            it->reading.clear();
        }
        ++it;
    }

    // The insertion, at the edit's place: between parts, its own; inside a part, blanks join
    // that part, anything else splits it into pieces whose readings are not known.
    if (!edit.inserted.isEmpty()) {
        const QList<Part> inserted = parts(edit.inserted, applies ? addedReading : QString(), applies);
        qsizetype from = 0;
        qsizetype index = 0;
        while (index < parts_.size() && from + parts_.at(index).text.size() <= edit.at) {
            from += parts_.at(index).text.size();
            ++index;
        }
        if (index < parts_.size() && from < edit.at) {
            Part& inside = parts_[index];
            const qsizetype offset = edit.at - from;
            if (isBlank(edit.inserted)) {
                inside.text.insert(offset, edit.inserted);
            } else {
                const Part right{inside.text.mid(offset), {}, false};
                inside.text.truncate(offset);
                inside.known = false;
                inside.reading.clear();
                parts_.insert(index + 1, right);
                for (qsizetype i = 0; i < inserted.size(); ++i)
                    parts_.insert(index + 1 + i, inserted.at(i));
            }
        } else {
            for (qsizetype i = 0; i < inserted.size(); ++i)
                parts_.insert(index + i, inserted.at(i));
        }
    }
    remember();
    return true;
}

void NameReading::forget(qsizetype at, qsizetype length) {
    qsizetype from = 0;
    for (Part& p : parts_) {
        const qsizetype to = from + p.text.size();
        if (from < at + length && to > at) {
            p.known = false;
            p.reading.clear();
        }
        from = to;
    }
    remember();
}

bool NameReading::restore(const QString& name) {
    for (auto it = history_.crbegin(); it != history_.crend(); ++it) {
        QString text;
        for (const Part& p : *it)
            text += p.text;
        if (text == name) {
            parts_ = *it;
            parts_.removeIf([](const Part& p) { return p.text.isEmpty(); });
            remember();
            return true;
        }
    }
    return false;
}

QString NameReading::name() const {
    QString text;
    for (const Part& p : parts_)
        text += p.text;
    return text;
}

bool NameReading::known() const {
    return std::all_of(parts_.cbegin(), parts_.cend(), [](const Part& p) { return p.known; });
}

QString NameReading::reading() const {
    QString text;
    for (const Part& p : parts_) {
        if (!p.known)
            return {};
        text += p.reading;
    }
    return text;
}

void NameReading::remember() {
    // Enough for any run of undo steps a name box keeps.
    constexpr qsizetype kKept = 200;
    history_.append(parts_);
    if (history_.size() > kKept)
        history_.removeFirst();
}

void PairReading(QLineEdit* input, QLineEdit* reading) {
    if (input == nullptr || reading == nullptr)
        return;
    ReadingPair* pair = ReadingPair::of(input);
    if (pair != nullptr && pair->readingBox() == reading)
        return;
    delete pair;
    new ReadingPair(input, reading);
}

void HookImeInput(QLineEdit* input, QLineEdit* reading) {
    ReadingWatch& w = watch();
    if (w.input == input && w.reading == reading)
        return;
    UnhookImeInput();
    w.input = input;
    w.watchedObject = input;
    w.reading = reading;
    w.restart();
    if (input != nullptr && reading != nullptr) {
        PairReading(input, reading);
        w.pair = ReadingPair::of(input);
    }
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
    w.pair = nullptr;
}

void CaptureImeReading(QLineEdit* input, QLineEdit* reading) {
    HookImeInput(input, reading);
    if (input != nullptr && reading != nullptr && input->text().isEmpty()) {
        if (ReadingPair* pair = ReadingPair::of(input))
            pair->clearReading();
        else
            reading->clear();
    }
}

void SetReadingConversion(int mode) {
    watch().mode = mode;
}

int ReadingConversion() {
    return watch().mode;
}

} // namespace core
