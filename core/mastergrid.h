#pragma once
// The editable grid of one master table in the settings window: the listed columns of its
// recordset (the ID is not shown; the database gives new rows their ID), an empty last row in
// which a new row is typed, edits in place, and the row written when the user leaves it.

#include "platform/data/recordset.h"

#include <QAbstractTableModel>
#include <QList>

namespace core {

struct MasterColumn {
    QString caption;
    QString field;
};

class MasterGridModel : public QAbstractTableModel {
public:
    MasterGridModel(db::Recordset* rs, QList<MasterColumn> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The rows of the recordset, the pending new row included; rowCount() adds the new-row line.
    int dataRows() const;
    bool isNewRowLine(int row) const { return row >= dataRows(); }

    // Writes the pending edit or new row when the grid's current row moves off it. Raises db::Error.
    void leaveRow(int newRow);
    // Writes any pending edit or new row (the window's save). Raises db::Error.
    void update();
    // Deletes the row from the database at once. The new-row line (and a new row not yet written)
    // cannot be deleted: db::Error kUnspecified.
    void deleteRow(int row);

    // Refreshes the view after the recordset changed underneath (a failed write, a save).
    void refresh();

private:
    int pendingRow() const; // the row being edited or added, or -1

    db::Recordset* rs_;
    QList<MasterColumn> columns_;
    QList<int> fields_;
};

} // namespace core
