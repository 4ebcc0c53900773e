#include "platform/forms/dtpicker.h"

#include "platform/context/appcontext.h"
#include "platform/forms/displayformat.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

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

// A whole date typed in the shapes the editors' tips show: 1974/7/19, 1974/07/19 or 19740719.
// Invalid when the text is no such date (or none at all).
QDate typedDate(const QString& text) {
    static const QRegularExpression slashed(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    QRegularExpressionMatch m = slashed.match(text);
    if (!m.hasMatch())
        m = compact.match(text);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

// A character of a typed date: half-width digits and slashes, full-width ones (an input method in
// its usual mode) as their half-width forms; null for anything else.
QChar dateCharacter(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c;
    if (c >= u'０' && c <= u'９')
        return QChar(u'0' + (c.unicode() - u'０'));
    if (c == u'/' || c == u'／')
        return QChar(u'/');
    return {};
}

// Keys that leave the field as it was entered: the shift keys, and Home and End, which put the
// caret at an end of the whole date.
bool keepsEntry(int key) {
    switch (key) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        return true;
    default:
        return false;
    }
}

// The date field. Besides the section-wise editing of a date edit (arrows, wheel, one section at a
// time), a whole date can be typed: a digit typed right after the field was entered (by a click
// anywhere in it, Tab, or any other way, and Home or End after that), typed at the start of the
// year, or typed over the whole selected text starts a new date. The text is then plain text
// until the entry ends (leaving the field, Enter, Tab, the arrows, the calendar), when it must be
// a date in one of the shapes of typedDate(). A date is taken as soon as the text is one; an
// entry that ends on anything else beeps and puts back the date the field held before it.
// Once the user has moved into a section (the arrow keys, a click in the field it already has the
// focus of) or changed one, digits edit that section.
class DateField : public QDateEdit {
public:
    explicit DateField(QWidget* parent) : QDateEdit(parent) { lineEdit()->installEventFilter(this); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        const QString text = plain ? event->text() : QString();
        if (type(text)) {
            event->accept();
            return;
        }
        if (!keepsEntry(event->key()))
            entered_ = false;
        if (!typing_) {
            QDateEdit::keyPressEvent(event);
            return;
        }
        switch (event->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            // Plain text editing: the sections of the display format mean nothing here yet.
            QAbstractSpinBox::keyPressEvent(event);
            return;
        default:
            if (!text.isEmpty() && text.front().isPrint()) {
                QApplication::beep(); // no character of a date
                event->accept();
                return;
            }
            endTyping();
            QDateEdit::keyPressEvent(event);
        }
    }
    // A spin box hands input-method events to its text box without its own handler: they are taken
    // here first.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::InputMethod) {
            const auto* input = static_cast<QInputMethodEvent*>(event);
            if (input->preeditString().isEmpty() && type(input->commitString())) {
                event->accept();
                return true;
            }
        }
        return QDateEdit::event(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (!lineEdit()->geometry().contains(event->position().toPoint())) {
            endTyping(); // the arrows or the calendar button
            entered_ = false;
            focusedByPress_ = false;
        }
        QDateEdit::mousePressEvent(event);
    }
    // A press in the text: the one that gave the field the focus leaves it just entered; a later
    // one, or a double click (which selects a section), chooses a section.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == lineEdit() &&
            (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
            if (!focusedByPress_ || event->type() == QEvent::MouseButtonDblClick)
                entered_ = false;
            focusedByPress_ = false;
        }
        return QDateEdit::eventFilter(watched, event);
    }
    void focusInEvent(QFocusEvent* event) override {
        entered_ = true;
        focusedByPress_ = event->reason() == Qt::MouseFocusReason;
        QDateEdit::focusInEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override {
        endTyping();
        QDateEdit::wheelEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        entered_ = false;
        endTyping();
        QDateEdit::focusOutEvent(event);
    }
    // While a date is being typed the text is whatever has been typed so far: it stands for the
    // date it names once it names one, and for the date held before until then. (A date edit
    // takes back any text it cannot read at each move of the caret.)
    QValidator::State validate(QString& text, int& pos) const override {
        if (!typing_)
            return QDateEdit::validate(text, pos);
        static const QRegularExpression typeable(QStringLiteral("^[0-9/]{0,10}$"));
        return typeable.match(text).hasMatch() ? QValidator::Acceptable : QValidator::Invalid;
    }
    QDateTime dateTimeFromText(const QString& text) const override {
        if (!typing_)
            return QDateEdit::dateTimeFromText(text);
        const QDate d = typedDate(text);
        // In the field's own time zone setting, as the field's values are.
        QDateTime value = dateTime();
        value.setDate(d.isValid() && d >= minimumDate() && d <= maximumDate() ? d : before_);
        value.setTime(QTime(0, 0));
        return value;
    }
    QString textFromDateTime(const QDateTime& dateTime) const override {
        return typing_ ? lineEdit()->text() : QDateEdit::textFromDateTime(dateTime);
    }

private:
    // Types the characters when they are all a date's and a date is being typed already, or they
    // start one (a digit first); false (nothing typed) otherwise.
    bool type(const QString& characters) {
        if (characters.isEmpty())
            return false;
        QString typed;
        for (QChar c : characters) {
            const QChar d = dateCharacter(c);
            if (d.isNull())
                return false;
            typed += d;
        }
        if (!typing_) {
            if (!startsDate(typed))
                return false;
            typing_ = true;
            entered_ = false;
            before_ = date();
            lineEdit()->selectAll();
        }
        lineEdit()->insert(typed);
        return true;
    }

    bool startsDate(const QString& typed) const {
        const QLineEdit* text = lineEdit();
        if (text->hasSelectedText() && text->selectedText() == text->text())
            return true;
        if (!typed.front().isDigit())
            return false;
        const int caret = text->hasSelectedText() ? text->selectionStart() : text->cursorPosition();
        return entered_ || caret == 0;
    }

    void endTyping() {
        if (!typing_)
            return;
        const QDate typed = dateTimeFromText(lineEdit()->text()).date();
        if (typed != typedDate(lineEdit()->text()))
            QApplication::beep(); // no date, or none the field takes: the one before stays
        typing_ = false;
        setDate(typed);
    }

    bool typing_ = false;
    bool entered_ = false;        // the focus came in and nothing has moved into or changed a section
    bool focusedByPress_ = false; // the focus came with a mouse press not yet seen by the text
    QDate before_;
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
    setFocusProxy(edit_);

    watch(tick_);
    watch(edit_);
    if (auto* line = edit_->findChild<QLineEdit*>())
        watch(line);
    watch(edit_->calendarWidget());

    connect(tick_, &QCheckBox::toggled, this, [this](bool on) {
        if (!updating_)
            apply(on, edit_->date());
    });
    connect(edit_, &QDateEdit::dateChanged, this, [this](QDate d) {
        if (!updating_)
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
    // The field's own change comes back here: setting it again would rewrite a date being typed.
    if (edit_->date() != date)
        edit_->setDate(date);
    edit_->setEnabled(hasDate);
    updating_ = false;
    const QVariant after = value();
    if (before != after)
        Q_EMIT valueChanged(after);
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
        break;
    case QEvent::KeyPress:
        if (editsValue(static_cast<QKeyEvent*>(event)) && !allowed())
            return true;
        break;
    case QEvent::InputMethod:
        if (!static_cast<QInputMethodEvent*>(event)->commitString().isEmpty() && !allowed())
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace forms
