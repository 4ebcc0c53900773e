#pragma once
// A check box holding the program's Yes/No values: -1 ticked, 0 clear, 2 grayed.
// Its change logic (valueChanged) runs on every change of the value, by the user, the binder or
// code, and not when the box is set to the value it already has. A user's click only switches
// between ticked and clear.

#include "platform/forms/bindable.h"

#include <QCheckBox>

namespace forms {

class CheckBox : public QCheckBox, public Bindable {
    Q_OBJECT
public:
    static constexpr int Ticked = -1;
    static constexpr int Clear = 0;
    static constexpr int Grayed = 2;

    explicit CheckBox(QWidget* parent = nullptr);
    explicit CheckBox(const QString& text, QWidget* parent = nullptr);

    int value() const { return value_; }
    // -1 or 1 tick the box, 2 grays it, anything else clears it.
    void setValue(int value);
    bool isTicked() const { return value_ == Ticked; }

    QVariant boundValue() const override { return value_; }
    // A stored yes (-1, 1, true) ticks the box; no and null clear it.
    void setBoundValue(const QVariant& value) override;

Q_SIGNALS:
    void valueChanged(int value);

protected:
    void nextCheckState() override;

private:
    void follow(int state);
    int value_ = Clear;
};

} // namespace forms
