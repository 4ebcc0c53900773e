#pragma once
// The data grid's model over a recordset: one row per visible record, the columns the window
// lists (captions, widths, alignment, display formats; hidden columns stay readable). A cell is
// read and formatted only when the view asks for it, so a long list costs nothing per paint.
//
// The recordset's current row is the grid's current row; while the list has rows one of them is
// always current. An editable grid writes a cell into the recordset's current row at once and
// saves the row when another row becomes current (or on submit()); with the new-row line, typing
// into the empty last line starts a new record.

#include "platform/forms/displayformat.h"

#include <QAbstractTableModel>
#include <QList>

namespace db {
class Recordset;
}

namespace forms {

// Raised when a window reads the current row of a grid that has none.
inline constexpr long long kGridNoCurrentRow = 6160;

struct GridColumn {
    QString field;   // bare or qualified field name
    QString caption; // header text; the field name when empty
    int width = -1;  // in twips (1/1440 inch); -1 leaves it to the view
    Qt::Alignment alignment = Qt::AlignLeft;
    DisplayFormat format;
    bool hidden = false;
};

class DataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataGridModel(QObject* parent = nullptr);

    // Shows `recordset` (not owned) through `columns`; no columns: every field, captioned by name.
    // Unknown fields raise db::Error (kItemNotFound).
    void setRecordset(db::Recordset* recordset, const QList<GridColumn>& columns = {});
    db::Recordset* recordset() const { return recordset_; }
    const QList<GridColumn>& columns() const { return columns_; }
    int fieldOf(int column) const { return fields_.at(column); }
    int columnOf(const QString& field) const; // -1 when the grid has no such column

    void setEditable(bool editable) { editable_ = editable; }
    void setAllowAddNew(bool allow);
    bool isNewRowLine(int row) const { return allowAddNew_ && row == count_; }

    // Re-reads the row count and values after the recordset changed outside the model
    // (requery, filter, sort, delete, update); makes a row current when there are rows.
    void refresh();

    // The current row (-1 with no rows, count() for the new-row line). setCurrentRow saves a
    // pending edit of another row first; db::Error leaves the current row as it was.
    int currentRow() const;
    void setCurrentRow(int row);
    int count() const { return count_; }

    // A field of the current row, shown in the grid or not (the list windows read their keys so):
    // its value, or its text as the grid shows it. db::Error kGridNoCurrentRow without a current
    // record (an empty list, the new-row line); kItemNotFound for an unknown field.
    QVariant currentValue(const QString& field) const;
    QString currentText(const QString& field) const;

    // Saves a pending edit or new row of the recordset now (raises db::Error, keeping the edit).
    // The view's end of a cell edit does not save: a row is saved when the user leaves it.
    void saveRow();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    // A cell edit or a row save failed; the view tells the user.
    void editFailed(long long number, const QString& message);
    void currentRowChanged(int row);

private:
    QVariant cell(int row, int field) const;

    db::Recordset* recordset_ = nullptr;
    QList<GridColumn> columns_;
    QList<int> fields_;
    int count_ = 0;
    bool editable_ = false;
    bool allowAddNew_ = false;
    bool onNewLine_ = false;
};

} // namespace forms
