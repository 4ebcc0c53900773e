#pragma once
// Binds controls to the fields of a recordset's current row.
//
// Loading runs in the order the controls were bound, through each control's own setter, with its
// signals on: the windows' layout logic (a check box enabling its inputs, one box switching
// another) runs while the row loads, as it does when the user changes a value.
// Writing back puts only the values that changed since the load into the recordset, so a control
// nobody touched never rewrites its field (and another PC's edit of that field survives).

#include "platform/forms/bindable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Recordset;
}

namespace forms {

// The index of a field, or db::Error kItemNotFound naming it.
int requireField(const db::Recordset& recordset, const QString& name);

class Binder {
public:
    Binder() = default;
    explicit Binder(db::Recordset* recordset) : recordset_(recordset) {}

    // Changes the recordset; nothing is loaded until load().
    void setRecordset(db::Recordset* recordset) { recordset_ = recordset; }
    db::Recordset* recordset() const { return recordset_; }

    // Binds a control to a field (bare or qualified name) and loads it at once from the current
    // row, as setting a control's data field does; an unknown field raises db::Error
    // (kItemNotFound). Without a current row the control is emptied.
    void bind(Bindable* control, const QString& field);

    // Loads every control again, in binding order (after a move or a requery).
    void load();

    // True when the control's value differs from the one loaded.
    bool isChanged(const Bindable* control) const;
    bool isChanged() const;

    // Sets the changed fields on the current row (pending until the recordset's update) and takes
    // the written values as loaded. Without a current row nothing is written. Returns the count.
    int writeBack();

    // Takes the controls' present values as loaded (nothing will be written for them).
    void markLoaded();

    // The bound fields, in binding order.
    QStringList fields() const;

private:
    struct Binding {
        Bindable* control;
        QString field;
        int index;
        QVariant loaded;
    };
    bool hasRow() const;
    void loadOne(Binding& b);

    db::Recordset* recordset_ = nullptr;
    QList<Binding> bindings_;
};

} // namespace forms
