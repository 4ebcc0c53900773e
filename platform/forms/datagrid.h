#pragma once
// The data grid: a table view over DataGridModel that applies the columns' widths (twips) and
// hidden columns, keeps the recordset's current row and the view's current row together, and
// reports Enter (the list windows open the current row on it).

#include "platform/forms/gridmodel.h"

#include <QTableView>

namespace forms {

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    DataGridModel* gridModel() const { return model_; }
    // Shows a recordset (not owned) through the columns; see DataGridModel::setRecordset.
    void setRecordset(db::Recordset* recordset, const QList<GridColumn>& columns = {});
    // After the recordset changed outside the grid (requery, filter, sort, delete, update).
    void refresh();

    void setEditable(bool editable);
    void setAllowAddNew(bool allow) { model_->setAllowAddNew(allow); }
    // The current row (-1 when the list is empty; the row count for the new-row line).
    int currentRecord() const { return model_->currentRow(); }

    // Twips to pixels of this screen.
    int pixels(int twips) const;

Q_SIGNALS:
    // Enter or Return while no cell is being edited.
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void applyColumns();
    void showCurrent();

    DataGridModel* model_;
    bool syncing_ = false;
};

} // namespace forms
