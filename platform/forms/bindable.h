#pragma once
// What the binder needs of a control: the value it holds in the stored form of its column.

#include <QVariant>

namespace forms {

// Equality of values as the binder compares them: NULL only equals NULL, otherwise same type and value.
bool sameValue(const QVariant& a, const QVariant& b);

class Bindable {
public:
    virtual ~Bindable() = default;
    // The value to store (null for an empty box or a picker without a date).
    virtual QVariant boundValue() const = 0;
    // Shows a stored value. Runs the control's change logic like any other change.
    virtual void setBoundValue(const QVariant& value) = 0;
    // Display-only controls (labels) are loaded but never written back.
    virtual bool writesBack() const { return true; }
};

} // namespace forms
