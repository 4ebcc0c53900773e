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

} // namespace

DTPicker::DTPicker(QWidget* parent)
    : QWidget(parent), tick_(new QCheckBox(this)), edit_(new QDateEdit(this)) {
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
