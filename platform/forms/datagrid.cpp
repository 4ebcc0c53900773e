/*
 * Keeps the view's current row and the model's current row in step. A model reset applies the
 * column layout and moves the view to the model's row; a move in the view goes the other way,
 * through currentChanged to the model. While showCurrent moves the view, syncing_ stops that move
 * from being sent back.
 */
#include "platform/forms/datagrid.h"

#include "platform/data/error.h"
#include "platform/forms/messagebox.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace forms {

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), model_(new DataGridModel(this)) {
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the next control, as in every other control of a window.
    setTabKeyNavigation(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(model_, &DataGridModel::editFailed, this,
            [](long long, const QString& message) { msgBox(message, vbExclamation); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        showCurrent();
    });
}

int DataGrid::pixels(int twips) const {
    // A twip is 1/1440 inch: at 96 dots per inch, 1500 twips give 100 pixels. Fractions are cut
    // off.
    return twips * logicalDpiX() / 1440;
}

void DataGrid::setRecordset(db::Recordset* recordset, const QList<GridColumn>& columns) {
    model_->setRecordset(recordset, columns);
}

void DataGrid::refresh() {
    model_->refresh();
}

void DataGrid::setEditable(bool editable) {
    model_->setEditable(editable);
    setSelectionBehavior(editable ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    setEditTriggers(editable ? QAbstractItemView::EditTriggers(QAbstractItemView::DoubleClicked |
                                                               QAbstractItemView::EditKeyPressed |
                                                               QAbstractItemView::AnyKeyPressed)
                             : QAbstractItemView::EditTriggers(QAbstractItemView::NoEditTriggers));
}

void DataGrid::applyColumns() {
    const auto& columns = model_->columns();
    for (int i = 0; i < columns.size(); ++i) {
        // A width of 0 hides the column; a negative one leaves it visible at the view's own width.
        setColumnHidden(i, columns.at(i).hidden || columns.at(i).width == 0);
        if (columns.at(i).width > 0)
            setColumnWidth(i, pixels(columns.at(i).width));
    }
}

void DataGrid::showCurrent() {
    const int row = model_->currentRow();
    syncing_ = true;
    if (row < 0) {
        setCurrentIndex({});
    } else {
        // The column the user was in is kept. From a hidden column the search goes right to the
        // next visible one, ending at the last column at the latest.
        int column = currentIndex().isValid() ? currentIndex().column() : 0;
        while (column < model_->columnCount() - 1 && isColumnHidden(column))
            ++column;
        setCurrentIndex(model_->index(row, column));
    }
    syncing_ = false;
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Moves between cells of the same row stop here and do not reach the model.
    if (syncing_ || !current.isValid() || current.row() == model_->currentRow())
        return;
    try {
        model_->setCurrentRow(current.row());
    } catch (const db::Error& e) {
        // The row being left could not be saved: say so and stay on it with its edits.
        msgBox(e.message(), vbExclamation);
        // The view already stands on the new row when the model refuses, so it is moved back to
        // the model's row.
        showCurrent();
    }
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        Q_EMIT enterPressed();
        // In an editable grid the key goes on to the view after the signal; otherwise it ends
        // here.
        if (!(editTriggers() & EditKeyPressed)) {
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

} // namespace forms
