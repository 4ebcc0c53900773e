#include "platform/forms/dtpicker.h"

#include "platform/context/appcontext.h"
#include "platform/forms/displayformat.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalBlocker>

#include <utility>

namespace forms {

namespace {

// Keys that only move the focus or the caret, or are shortcuts of the window, change no date.
bool editsValue(const QKeyEvent* k) {
    switch (k->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return false;
    case Qt::Key_F4: // opens the calendar
        return true;
    default:
        break;
    }
    if (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F35)
        return false;
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        if (k->matches(QKeySequence::Paste) || k->matches(QKeySequence::Cut) ||
            k->matches(QKeySequence::Undo) || k->matches(QKeySequence::Redo))
            return true;
        return (k->modifiers() & Qt::AltModifier) && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up);
    }
    return true;
}

bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// The text a key types, when no Ctrl, Alt or Meta is held with it.
QString typedText(const QKeyEvent* k) {
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString text = k->text();
    return !text.isEmpty() && text.front().isPrint() ? text : QString();
}

// A character of a typed date as the field reads it: digits, half- or full-width, and the marks
// typed between year, month and day — "/", "-" and "・", their full-width forms, and what an
// input method makes of "-" (the long vowel mark, the minus sign) — all read as "/". Null for any
// other character.
QChar dateCharacter(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c;
    if (c >= u'０' && c <= u'９')
        return QChar(u'0' + (c.unicode() - u'０'));
    switch (c.unicode()) {
    case u'/':
    case u'／':
    case u'-':
    case u'－':
    case u'−':
    case u'ー':
    case u'・':
        return QChar(u'/');
    default:
        return {};
    }
}

// `text` read by dateCharacter(); empty when it is empty or holds any other character.
QString dateCharacters(const QString& text) {
    QString read;
    for (QChar c : text) {
        const QChar d = dateCharacter(c);
        if (d.isNull())
            return {};
        read += d;
    }
    return read;
}

// A whole date as dateCharacters() reads it: 1974/7/19, 1974/07/19 or 19740719 (or with any of
// the other marks between the parts). Invalid when the text is no such date.
QDate wholeDate(const QString& read) {
    static const QRegularExpression marked(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    QRegularExpressionMatch m = marked.match(read);
    if (!m.hasMatch())
        m = compact.match(read);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

// The date field. Arrows, the wheel and the calendar change the date section by section, as in any
// date edit; what is typed is an entry of its own. An entry starts at the first character typed
// (a key, an input method's commit, a paste) and lasts until a key other than a character or
// Backspace, a click, the wheel or the focus leaving ends it. Wherever the caret stood, the entry
// is read in one of two ways only:
// - as the section it started in (the one holding the caret or the selection): digits that fit
//   it give the date held with that section changed, shown in place as they are typed;
// - as a whole date (wholeDate()), shown as typed, replacing the date held.
// While it is neither, the date held stays; an entry that ends so beeps and shows the date held
// again. Characters never move on into the next section, so a date typed after a click in the
// month or day cannot mix with the parts of the old one. The value follows the entry as it goes:
// a save from a menu key while the caret is still in the field finds the date typed.
class DateField : public QDateEdit {
public:
    explicit DateField(QWidget* parent) : QDateEdit(parent) { lineEdit()->installEventFilter(this); }

    // What the entry stands for as it goes, and what it left once it ended (invalid: no date; only
    // an entry into an empty picker can stand for none).
    std::function<void(QDate)> onTyped;
    std::function<void(QDate)> onEnded;

    bool typing() const { return typing_; }

    // An entry read as a whole date only, over `held` (invalid: the picker holds none).
    void beginWholeEntry(QDate held) {
        endEntry();
        begin(held, NoSection);
        show();
    }
    // Types `text` into the entry, starting one at the caret if none is under way. False when the
    // text is not all characters of a date (nothing typed then).
    bool type(const QString& text) {
        const QString read = dateCharacters(text);
        if (read.isEmpty())
            return false;
        if (!typing_)
            begin(date(), sectionAtCaret());
        typed_ += read;
        show();
        return true;
    }
    // Types what the clipboard (or the selection, pasted with the middle button) holds, as keys
    // typing it would; beeps when that is not all characters of a date.
    void paste(QClipboard::Mode mode) {
        if (!type(QApplication::clipboard()->text(mode).trimmed()))
            QApplication::beep();
    }
    // Puts back the date held before the entry, quietly.
    void cancelEntry() {
        if (typing_)
            finish(before_);
    }
    void endEntry() {
        if (!typing_)
            return;
        QDate d = meaning();
        if (!d.isValid()) {
            if (!typed_.isEmpty())
                QApplication::beep(); // no date, nor the section it started in
            d = before_;
        }
        finish(d);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const QString text = typedText(event);
        if (!text.isEmpty()) {
            if (!type(text))
                QApplication::beep(); // no character of a date
            event->accept();
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            paste(QClipboard::Clipboard);
            event->accept();
            return;
        }
        if (isModifierKey(event->key())) {
            QDateEdit::keyPressEvent(event);
            return;
        }
        if (typing_) {
            if (event->key() == Qt::Key_Backspace) {
                typed_.chop(1);
                show();
                event->accept();
                return;
            }
            if (event->key() == Qt::Key_Delete) { // nothing stands after the caret
                event->accept();
                return;
            }
            if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Undo)) {
                cancelEntry();
                event->accept();
                return;
            }
            endEntry();
        } else if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
            // Empties the section at the caret (or the whole selected text) for typing it anew.
            begin(date(), sectionAtCaret());
            show();
            event->accept();
            return;
        }
        QDateEdit::keyPressEvent(event);
    }
    // A spin box hands input-method events to its text box without its own handler: they are taken
    // here first. A commit is typed as keys are; a composition starts the entry, so that it shows
    // where its characters will go.
    bool event(QEvent* event) override {
        if (event->type() != QEvent::InputMethod)
            return QDateEdit::event(event);
        const auto* input = static_cast<QInputMethodEvent*>(event);
        if (!input->commitString().isEmpty()) {
            if (!type(input->commitString()))
                QApplication::beep(); // dropped, but not silently
        } else if (!input->preeditString().isEmpty() && !typing_) {
            begin(date(), sectionAtCaret());
            show();
        }
        QInputMethodEvent composition(input->preeditString(), input->attributes()); // or its end
        QDateEdit::event(&composition);
        event->accept();
        return true;
    }
    void mousePressEvent(QMouseEvent* event) override {
        endEntry(); // the arrows or the calendar button
        QDateEdit::mousePressEvent(event);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == lineEdit()) {
            switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                endEntry(); // the click then puts the caret into the date held
                // A press the picker's guard refused never comes here: only one let through pastes.
                middlePressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
                break;
            case QEvent::MouseButtonRelease:
                // The middle button pastes the selection where the window system has one.
                if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
                    QApplication::clipboard()->supportsSelection()) {
                    if (std::exchange(middlePressed_, false))
                        paste(QClipboard::Selection);
                    return true;
                }
                break;
            case QEvent::ChildPolished:
                // The context menu the line edit makes for itself, polished as it is about to show:
                // its paste is taken here too.
                if (auto* menu = qobject_cast<QMenu*>(static_cast<QChildEvent*>(event)->child()))
                    takePasteOf(menu);
                break;
            default:
                break;
            }
        }
        return QDateEdit::eventFilter(watched, event);
    }
    void wheelEvent(QWheelEvent* event) override {
        endEntry();
        QDateEdit::wheelEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        endEntry();
        QDateEdit::focusOutEvent(event);
    }
    // Tab leaves the field, as it leaves every other box of a window (the arrows move between the
    // sections): the keys meant for the next box must not land in the date's next section.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }

private:
    // The line edit's own paste would hand the text to the date edit, which refuses what it cannot
    // read as it stands; the menu's item pastes into the entry, as Ctrl+V does.
    void takePasteOf(QMenu* menu) {
        const QString item = QLineEdit::tr("&Paste");
        for (QAction* action : menu->actions()) {
            if (action->text().section(u'\t', 0, 0) != item)
                continue;
            disconnect(action, nullptr, lineEdit(), nullptr);
            connect(action, &QAction::triggered, this, [this] { paste(QClipboard::Clipboard); });
        }
    }
    struct Span {
        int start = 0;
        int width = 0; // 0: the display format has no such section
    };
    // Where a section stands in the text: the display format's sections all have a fixed width.
    Span span(Section section) const {
        const QString token = section == YearSection    ? QStringLiteral("yyyy")
                              : section == MonthSection ? QStringLiteral("MM")
                                                        : QStringLiteral("dd");
        const int at = displayFormat().indexOf(token);
        return at < 0 ? Span{} : Span{at, static_cast<int>(token.size())};
    }
    // The section that holds the caret (at either of its ends) or the whole selection.
    Section sectionAtCaret() const {
        const QLineEdit* line = lineEdit();
        int from = line->cursorPosition();
        int to = from;
        if (line->hasSelectedText()) {
            from = line->selectionStart();
            to = from + static_cast<int>(line->selectedText().size());
        }
        for (const Section section : {YearSection, MonthSection, DaySection}) {
            const Span s = span(section);
            if (s.width > 0 && from >= s.start && to <= s.start + s.width)
                return section;
        }
        return NoSection;
    }
    void begin(QDate held, Section section) {
        typing_ = true;
        typed_.clear();
        before_ = held;
        section_ = held.isValid() ? section : NoSection;
    }
    bool inRange(QDate d) const { return d.isValid() && d >= minimumDate() && d <= maximumDate(); }
    // The entry as digits of its section: they fit there (the date they give may still be none).
    bool inSection() const {
        if (section_ == NoSection || typed_.size() > span(section_).width)
            return false;
        return std::all_of(typed_.cbegin(), typed_.cend(), [](QChar c) { return c.isDigit(); });
    }
    // What the entry stands for: the date held with its section as typed, or a whole date typed;
    // invalid while it is neither.
    QDate meaning() const {
        if (inSection() && !typed_.isEmpty()) {
            const int n = typed_.toInt();
            const QDate d = section_ == YearSection    ? QDate(n, before_.month(), before_.day())
                            : section_ == MonthSection ? QDate(before_.year(), n, before_.day())
                                                       : QDate(before_.year(), before_.month(), n);
            return inRange(d) ? d : QDate();
        }
        const QDate d = wholeDate(typed_);
        return inRange(d) ? d : QDate();
    }
    QString textOf(QDate d) const {
        QDateTime value = dateTime(); // in the field's own time zone setting, as its values are
        value.setDate(d);
        return textFromDateTime(value);
    }
    // The entry in the field: digits of a section in their place in the date held, anything else
    // on its own. The date edit is not told: it would take back text it cannot read.
    void show() {
        QString shown = typed_;
        int caret = static_cast<int>(typed_.size());
        if (inSection()) {
            const Span s = span(section_);
            const QString held = textOf(before_);
            shown = held.left(s.start) + typed_ + held.mid(s.start + s.width);
            caret += s.start;
        }
        {
            const QSignalBlocker quiet(lineEdit());
            lineEdit()->setText(shown);
            lineEdit()->setCursorPosition(caret);
        }
        if (onTyped) {
            const QDate d = meaning();
            onTyped(d.isValid() ? d : before_);
        }
    }
    void finish(QDate d) {
        typing_ = false;
        const Section section = section_ == NoSection ? DaySection : section_;
        if (d.isValid())
            setDate(d);
        {
            const QSignalBlocker quiet(lineEdit());
            lineEdit()->setText(textFromDateTime(dateTime()));
        }
        setCurrentSection(section); // the arrows go on with the section typed (the day after a whole date)
        if (onEnded)
            onEnded(d);
    }

    bool typing_ = false;
    bool middlePressed_ = false;
    QString typed_; // read by dateCharacters()
    Section section_ = NoSection;
    QDate before_; // the date held when the entry started; invalid: none
};

} // namespace

DTPicker::DTPicker(QWidget* parent)
    : QWidget(parent), tick_(new QCheckBox(this)), edit_(new DateField(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(tick_);
    layout->addWidget(edit_, 1);
    edit_->setCalendarPopup(true);
    edit_->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    edit_->setDate(app::now().date());
    edit_->setEnabled(false);
    stopAt(false);
    setFocusProxy(edit_);

    watch(tick_);
    watch(edit_);
    if (auto* line = edit_->findChild<QLineEdit*>())
        watch(line);
    watch(edit_->calendarWidget());

    auto* field = static_cast<DateField*>(edit_);
    field->onTyped = [this](QDate d) { follow(d); };
    field->onEnded = [this, field](QDate d) {
        if (d.isValid()) {
            apply(true, d);
            return;
        }
        // An empty picker that was typed into but given no date: empty again, the tick box keeping
        // the focus the field had.
        if (field->hasFocus())
            tick_->setFocus(Qt::OtherFocusReason);
        apply(false, edit_->date());
    };
    connect(tick_, &QCheckBox::toggled, this, [this](bool on) {
        if (!updating_)
            apply(on, edit_->date());
    });
    connect(edit_, &QDateEdit::dateChanged, this, [this, field](QDate d) {
        if (!updating_ && !field->typing())
            apply(true, d);
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) {
        if (to == nullptr) // the program lost the focus; no control did
            return;
        const bool wasIn = owns(from);
        const bool isIn = owns(to);
        if (!wasIn && isIn)
            Q_EMIT focusGained();
        else if (wasIn && !isIn)
            Q_EMIT focusLost();
    });
}

void DTPicker::watch(QObject* o) {
    if (o != nullptr)
        o->installEventFilter(this);
}

bool DTPicker::owns(const QWidget* w) const {
    // Walks past window borders too: the calendar is a popup of the date field.
    for (; w != nullptr; w = w->parentWidget())
        if (w == this)
            return true;
    return false;
}

QVariant DTPicker::value() const {
    return hasDate_ ? QVariant(date_) : QVariant();
}

bool DTPicker::hasDate() const {
    return hasDate_;
}

QDate DTPicker::date() const {
    return hasDate_ ? date_ : QDate();
}

void DTPicker::setValue(const QVariant& value) {
    static_cast<DateField*>(edit_)->cancelEntry(); // the value set replaces anything being typed
    const QDate d = DisplayFormat::toDate(value);
    apply(d.isValid(), d.isValid() ? d : edit_->date());
}

void DTPicker::setDisplayFormat(const QString& qtPattern) {
    edit_->setDisplayFormat(qtPattern);
}

void DTPicker::apply(bool hasDate, QDate date) {
    const QVariant before = value();
    hasDate_ = hasDate;
    date_ = date;
    updating_ = true;
    tick_->setChecked(hasDate);
    if (edit_->date() != date)
        edit_->setDate(date);
    edit_->setEnabled(hasDate);
    stopAt(hasDate);
    updating_ = false;
    const QVariant after = value();
    if (before != after)
        Q_EMIT valueChanged(after);
}

void DTPicker::follow(QDate typed) {
    const QVariant before = value();
    hasDate_ = typed.isValid();
    if (hasDate_)
        date_ = typed;
    updating_ = true;
    tick_->setChecked(hasDate_);
    stopAt(hasDate_);
    updating_ = false;
    const QVariant after = value();
    if (before != after)
        Q_EMIT valueChanged(after);
}

void DTPicker::stopAt(bool hasDate) {
    // One stop for Tab and Shift+Tab alike: the date while there is one, else the tick box. The
    // tick box still takes a click.
    tick_->setFocusPolicy(hasDate ? Qt::ClickFocus : Qt::StrongFocus);
}

bool DTPicker::allowed() {
    return !guard_ || guard_();
}

bool DTPicker::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        if (!allowed())
            return true;
        // The date of an empty picker is shown greyed and takes no focus: a press on it gives the
        // focus to the tick box, where a date typed fills the picker.
        if (event->type() != QEvent::Wheel && !hasDate_ && isEnabled() && watched != tick_ &&
            watched != edit_->calendarWidget()) {
            tick_->setFocus(Qt::MouseFocusReason);
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (editsValue(key) && !allowed())
            return true;
        // A date typed or pasted while the tick box has the focus goes into the field, read as a
        // whole date: an empty picker takes a typed date as one holding a date does.
        if (watched != tick_)
            break;
        const bool pasted = key->matches(QKeySequence::Paste);
        const QString text = pasted ? QApplication::clipboard()->text().trimmed() : typedText(key);
        if (dateCharacters(text).isEmpty()) {
            if (pasted) {
                QApplication::beep(); // no date to paste
                return true;
            }
            break;
        }
        auto* field = static_cast<DateField*>(edit_);
        edit_->setEnabled(true);
        edit_->setFocus(Qt::OtherFocusReason);
        field->beginWholeEntry(date());
        field->type(text);
        return true;
    }
    case QEvent::InputMethod: {
        const auto* input = static_cast<QInputMethodEvent*>(event);
        if ((!input->commitString().isEmpty() || !input->preeditString().isEmpty()) && !allowed())
            return true;
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace forms
