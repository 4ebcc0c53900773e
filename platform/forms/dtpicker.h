#pragma once
// The nullable date picker: a tick box (the picker holds a date or none) and a date field with a
// calendar. A guard hook runs before anything the user does that could change the date — a mouse
// press on any part, a key that edits, the wheel — and may refuse it: the editors lock finished
// records this way, and a lock that typing or Tab could bypass would protect nothing.
// The arrows, the wheel and the calendar change the date section by section; Tab leaves the
// field. Tab and Shift+Tab stop once at a picker: at its date while it holds one, else at its tick
// box. What is typed (keys, an input method's commit, a paste by Ctrl+V, Shift+Insert, the context
// menu or the middle button) is read either as the section the caret stood in or as a whole date —
// 1974/7/19, 1974/07/19, 19740719, 1974-07-19, in full-width digits or with "・" too — wherever
// the caret stood; anything else beeps when the entry ends and the date held stays. A date typed
// or pasted while the tick box has the focus fills an empty picker.

#include "platform/forms/bindable.h"

#include <QDate>
#include <QWidget>

#include <functional>

class QCheckBox;
class QDateEdit;

namespace forms {

class DTPicker : public QWidget, public Bindable {
    Q_OBJECT
public:
    explicit DTPicker(QWidget* parent = nullptr);

    // A QDate, or null when the picker holds no date.
    QVariant value() const;
    bool hasDate() const;
    QDate date() const; // invalid when none
    // A date (QDate, QDateTime or stored text) or null. Never runs the guard.
    void setValue(const QVariant& value);

    QVariant boundValue() const override { return value(); }
    void setBoundValue(const QVariant& value) override { setValue(value); }

    // Returns true to let the user's action through; false drops it. The guard may disable the
    // picker or show a message. Runs on every attempt, like a mouse-down handler.
    using Guard = std::function<bool()>;
    void setGuard(Guard guard) { guard_ = std::move(guard); }

    void setDisplayFormat(const QString& qtPattern);
    QCheckBox* tickBox() const { return tick_; }
    QDateEdit* dateEdit() const { return edit_; }

Q_SIGNALS:
    void valueChanged(const QVariant& value);
    // The focus entering or leaving the picker as a whole (moves between its parts do not count).
    void focusGained();
    void focusLost();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool owns(const QWidget* w) const;
    bool allowed();
    void watch(QObject* o);
    void apply(bool hasDate, QDate date);
    void stopAt(bool hasDate);
    void follow(QDate typed); // the value while a date is typed; the field shows the typing itself

    QCheckBox* tick_;
    QDateEdit* edit_;
    Guard guard_;
    bool hasDate_ = false;
    QDate date_;
    bool updating_ = false;
};

} // namespace forms
