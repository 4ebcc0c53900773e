#include "editors/nameentry.h"

#include "core/imecomp.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace editors {

bool kanaKeyAccepts(QChar c) {
    if (c.unicode() == 8)
        return true;
    for (const char16_t k : kReadingKana)
        if (k != 0 && c.unicode() == k)
            return true;
    return false;
}

KanaKeyFilter::KanaKeyFilter(QLineEdit* box) : QObject(box) {
    box->installEventFilter(this);
}

namespace {

// Keys the window or the box handle without typing a character.
bool typesNothing(const QKeyEvent* k) {
    switch (k->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete: // an edit, though X11 gives it the text DEL
        return true;
    default:
        break;
    }
    if (k->matches(QKeySequence::Paste) || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
        return false; // control characters of their own: cancelled
    return k->text().isEmpty();
}

} // namespace

bool KanaKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Backspace || typesNothing(k))
            return false;
        const QString text = k->text();
        bool accepted = !text.isEmpty();
        for (const QChar c : text)
            accepted = accepted && kanaKeyAccepts(c) && c.unicode() != 8;
        if (accepted)
            return false;
        QApplication::beep();
        return true;
    }
    if (event->type() == QEvent::InputMethod) {
        auto* im = static_cast<QInputMethodEvent*>(event);
        const QString committed = im->commitString();
        QString kept;
        for (const QChar c : committed)
            if (kanaKeyAccepts(c) && c.unicode() != 8)
                kept.append(c);
        if (kept.size() != committed.size()) {
            QApplication::beep();
            im->setCommitString(kept, im->replacementStart(), im->replacementLength());
        }
    }
    return QObject::eventFilter(watched, event);
}

void StripFullWidthSpaces(QLineEdit* name, QLineEdit* reading) {
    for (QLineEdit* box : {name, reading}) {
        QString t = box->text();
        if (t.contains(u'\u3000')) {
            t.remove(u'\u3000');
            box->setText(t);
        }
    }
}

NameEntry::NameEntry(QLineEdit* name, QLineEdit* reading, QObject* parent)
    : QObject(parent), name_(name), reading_(reading) {
    name_->installEventFilter(this);
    new KanaKeyFilter(reading_);
    // Whatever the user does to the name (cut, Delete, Undo, Redo, paste, the context menu), the
    // reading is the name's or none: a save right after must not keep another name's. Text set
    // by the program (the record's binding) is no edit.
    core::PairReading(name_, reading_);
}

bool NameEntry::eventFilter(QObject* watched, QEvent* event) {
    if (watched == name_) {
        switch (event->type()) {
        case QEvent::FocusIn:
            core::HookImeInput(name_, reading_);
            core::SetReadingConversion(core::kReadingFullWidthHiragana);
            // Put back in front of the watch: a key's check of an empty name box must come before
            // the watch adds the key's own character, or the first letter typed with the input
            // method closed is wiped at once.
            name_->installEventFilter(this);
            break;
        case QEvent::KeyPress:
            core::CaptureImeReading(name_, reading_);
            core::SetReadingConversion(core::kReadingFullWidthHiragana);
            break;
        case QEvent::FocusOut:
            StripFullWidthSpaces(name_, reading_);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace editors
