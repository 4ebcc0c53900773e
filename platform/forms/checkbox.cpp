/*
 * Translates between Qt's three check states and the stored values. The setters only change Qt's
 * state; its signal leads to follow, which alone updates value_ and emits valueChanged.
 */
#include "platform/forms/checkbox.h"

namespace forms {

CheckBox::CheckBox(QWidget* parent) : CheckBox(QString(), parent) {}

CheckBox::CheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    setTristate(true);
    // Whatever sets the state (setValue, setChecked, setCheckState, a click) passes through here.
    connect(this, &QCheckBox::stateChanged, this, &CheckBox::follow);
}

void CheckBox::follow(int state) {
    const int v = state == Qt::Checked ? Ticked : state == Qt::PartiallyChecked ? Grayed : Clear;
    if (v == value_)
        return;
    value_ = v;
    Q_EMIT valueChanged(v);
}

void CheckBox::setValue(int value) {
    const Qt::CheckState state = (value == Ticked || value == 1) ? Qt::Checked
                                 : value == Grayed               ? Qt::PartiallyChecked
                                                                 : Qt::Unchecked;
    setCheckState(state);
}

void CheckBox::setBoundValue(const QVariant& value) {
    if (value.isNull()) {
        setValue(Clear);
        return;
    }
    // Nonzero values other than 2 tick the box here, so a stored 5 ticks it, whereas setValue(5)
    // would clear it.
    const int v = value.toInt();
    setValue(v == 0 ? Clear : v == Grayed ? Grayed : Ticked);
}

// Replaces Qt's cycle through three states on a click; a grayed box becomes ticked.
void CheckBox::nextCheckState() {
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

} // namespace forms
