/*
 * Moves values between the recordset's current row and the bound controls. Binding and loading
 * both go through loadOne, which also remembers what each control held once loaded; isChanged and
 * writeBack compare the control with that remembered value.
 */
#include "platform/forms/binder.h"

#include "platform/data/error.h"
#include "platform/data/recordset.h"

namespace forms {

int requireField(const db::Recordset& recordset, const QString& name) {
    const int index = recordset.fieldIndex(name);
    if (index < 0)
        throw db::Error(db::kItemNotFound, QStringLiteral("項目 %1 が見つかりません。").arg(name));
    return index;
}

bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // The types are compared first because QVariant's own equality converts between numeric types:
    // an integer 1 and a double 1.0 would pass as equal.
    return a.typeId() == b.typeId() && a == b;
}

bool Binder::hasRow() const {
    return recordset_ != nullptr &&
           (recordset_->position() >= 0 || recordset_->editMode() == db::EditMode::Adding);
}

void Binder::bind(Bindable* control, const QString& field) {
    if (recordset_ == nullptr)
        throw db::Error(db::kUnspecified, QStringLiteral("項目 %1 の結び付け先がありません。").arg(field));
    // The field is looked up before the append, so an unknown name throws and leaves the bindings
    // as they were.
    bindings_.append({control, field, requireField(*recordset_, field), {}});
    loadOne(bindings_.last());
}

void Binder::loadOne(Binding& b) {
    // The value to compare with is read back from the control, not taken from the field: a
    // CheckBox loaded with 1 reports -1, and that must not count as a change.
    b.control->setBoundValue(hasRow() ? recordset_->value(b.index) : QVariant());
    // Taken right after this control loads: change logic of controls bound later that alters
    // this one counts as a change to write.
    b.loaded = b.control->boundValue();
}

void Binder::load() {
    // All indexes are resolved before the first control loads, so a missing field throws while the
    // controls still show their old values.
    if (recordset_ == nullptr)
        return;
    // Field positions may differ after the recordset was replaced.
    for (Binding& b : bindings_)
        b.index = requireField(*recordset_, b.field);
    for (Binding& b : bindings_)
        loadOne(b);
}

bool Binder::isChanged(const Bindable* control) const {
    for (const Binding& b : bindings_)
        if (b.control == control)
            return b.control->writesBack() && !sameValue(b.control->boundValue(), b.loaded);
    return false;
}

bool Binder::isChanged() const {
    for (const Binding& b : bindings_)
        if (isChanged(b.control))
            return true;
    return false;
}

int Binder::writeBack() {
    if (!hasRow())
        return 0;
    int written = 0;
    for (Binding& b : bindings_) {
        if (!b.control->writesBack())
            continue;
        const QVariant v = b.control->boundValue();
        if (sameValue(v, b.loaded))
            continue;
        recordset_->setValue(b.index, v);
        // Reached only if setValue did not throw; after an error this control and the ones behind
        // it still count as changed.
        b.loaded = v;
        ++written;
    }
    return written;
}

void Binder::markLoaded() {
    for (Binding& b : bindings_)
        b.loaded = b.control->boundValue();
}

QStringList Binder::fields() const {
    QStringList out;
    for (const Binding& b : bindings_)
        out.append(b.field);
    return out;
}

} // namespace forms
