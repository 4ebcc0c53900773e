/*
 * Presents a recordset's rows as a Qt table model, with an optional extra line at the bottom for
 * adding a record. Reads go through cell() and are formatted by data(); setData() puts typed
 * values into one pending edit of the recordset, and saveRow() commits that edit once another row
 * is edited or made current. The current row is derived from the recordset's own position and edit
 * mode plus onNewLine_. count_ is the number of records announced to the views, so records changed
 * outside the model need a refresh() to show.
 */
#include "platform/forms/gridmodel.h"

#include "platform/data/error.h"
#include "platform/data/recordset.h"
#include "platform/forms/binder.h"

namespace forms {

DataGridModel::DataGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataGridModel::setRecordset(db::Recordset* recordset, const QList<GridColumn>& columns) {
    QList<GridColumn> cols = columns;
    QList<int> fields;
    if (recordset != nullptr) {
        if (cols.isEmpty())
            for (const QString& name : recordset->fieldNames())
                cols.append({name, name, -1, Qt::AlignLeft, {}, false});
        // Fields are resolved into locals before the reset begins, so a lookup that throws leaves
        // the old recordset and columns in place.
        for (const GridColumn& c : cols)
            fields.append(requireField(*recordset, c.field));
    }
    beginResetModel();
    recordset_ = recordset;
    columns_ = cols;
    fields_ = fields;
    endResetModel();
    refresh();
}

void DataGridModel::setAllowAddNew(bool allow) {
    if (allow == allowAddNew_)
        return;
    beginResetModel();
    allowAddNew_ = allow;
    endResetModel();
}

int DataGridModel::columnOf(const QString& field) const {
    if (recordset_ == nullptr)
        return -1;
    const int index = recordset_->fieldIndex(field);
    // Two steps: name to recordset field, then field to grid column. A field the grid does not
    // show gives -1, and one shown twice gives its first column.
    return index < 0 ? -1 : int(fields_.indexOf(index));
}

void DataGridModel::refresh() {
    beginResetModel();
    count_ = recordset_ != nullptr ? recordset_->recordCount() : 0;
    onNewLine_ = false;
    // A pending edit keeps its place: the cursor moves to the first record only when it stands on
    // none and nothing is being edited.
    if (count_ > 0 && recordset_->position() < 0 && recordset_->editMode() == db::EditMode::None)
        recordset_->moveFirst();
    endResetModel();
    // Sent even when the row is the same, because a model reset makes attached views drop their
    // current index.
    Q_EMIT currentRowChanged(currentRow());
}

int DataGridModel::currentRow() const {
    if (recordset_ == nullptr)
        return -1;
    // With 3 records the new line is row 3, equal to count_. A record being added while no new
    // line is shown has no row yet, hence -1.
    if (onNewLine_ || recordset_->editMode() == db::EditMode::Adding)
        return allowAddNew_ ? count_ : -1;
    return recordset_->position();
}

void DataGridModel::setCurrentRow(int row) {
    if (recordset_ == nullptr || row == currentRow() || row < 0 || row >= rowCount())
        return;
    // Saving comes before the move because the pending edit belongs to the row being left. If it
    // throws, the cursor and onNewLine_ stay as they were.
    saveRow();
    if (isNewRowLine(row)) {
        onNewLine_ = true;
    } else {
        onNewLine_ = false;
        recordset_->moveTo(row);
    }
    Q_EMIT currentRowChanged(row);
}

QVariant DataGridModel::currentValue(const QString& field) const {
    const int row = currentRow();
    if (row < 0 || isNewRowLine(row) || recordset_->position() < 0)
        throw db::Error(kGridNoCurrentRow, QStringLiteral("該当する行がありません。"));
    return recordset_->value(requireField(*recordset_, field));
}

QString DataGridModel::currentText(const QString& field) const {
    const QVariant v = currentValue(field);
    const int column = columnOf(field);
    return column >= 0 ? columns_.at(column).format.apply(v) : DisplayFormat::plain(v);
}

void DataGridModel::saveRow() {
    if (recordset_ == nullptr || recordset_->editMode() == db::EditMode::None)
        return;
    const bool adding = recordset_->editMode() == db::EditMode::Adding;
    // Read before update(), since the steps below depend on the state the edit was in. An update()
    // that throws leaves count_ and the views unchanged.
    const int editedRow = adding ? count_ : recordset_->position();
    recordset_->update();
    if (adding) {
        // The new line became a record; a fresh new line follows it.
        onNewLine_ = false;
        // With 3 records and a new line, rows 0 to 3 exist: row 3 turns into the record and row 4
        // is inserted as the fresh line. Without a new line, the record itself is inserted as row
        // 3.
        const int at = allowAddNew_ ? count_ + 1 : count_;
        beginInsertRows({}, at, at);
        ++count_;
        endInsertRows();
    }
    if (editedRow >= 0)
        Q_EMIT dataChanged(index(editedRow, 0), index(editedRow, columnCount() - 1));
}

int DataGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count_ + (allowAddNew_ ? 1 : 0);
}

int DataGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DataGridModel::cell(int row, int field) const {
    if (isNewRowLine(row))
        return recordset_->editMode() == db::EditMode::Adding ? recordset_->value(field) : QVariant();
    if (row >= recordset_->recordCount()) // changed behind the model's back; refresh() follows
        return {};
    return recordset_->valueAt(row, field);
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || recordset_ == nullptr)
        return {};
    const GridColumn& column = columns_.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return column.format.apply(cell(index.row(), fields_.at(index.column())));
    case Qt::EditRole:
        // The editor gets the value without its format, so that literals of the pattern do not end
        // up in the stored value.
        return DisplayFormat::plain(cell(index.row(), fields_.at(index.column())));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < columns_.size()
                   ? (columns_.at(section).caption.isEmpty() ? columns_.at(section).field
                                                             : columns_.at(section).caption)
                   : QVariant();
    return isNewRowLine(section) ? QStringLiteral("*") : QString();
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable_ && recordset_->field(fields_.at(index.column())).updatable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int row = index.row();
    // An emptied cell is stored as null, not as an empty string.
    const QVariant stored =
        value.typeId() == QMetaType::QString && value.toString().isEmpty() ? QVariant() : value;
    if (sameValue(stored, cell(row, fields_.at(index.column()))))
        return true; // leaving a cell unchanged starts no edit
    try {
        if (isNewRowLine(row)) {
            // Only the first cell filled on the new line starts a record; later cells go into the
            // same one.
            if (recordset_->editMode() != db::EditMode::Adding) {
                saveRow();
                recordset_->addNew();
            }
        } else if (recordset_->position() != row || recordset_->editMode() == db::EditMode::Adding) {
            // With an edit pending on row 2, a value for row 5 first saves row 2 and then moves
            // there. Another cell of row 2 skips both and joins the pending edit.
            saveRow();
            recordset_->moveTo(row);
        }
        recordset_->setValue(fields_.at(index.column()), stored);
    } catch (const db::Error& e) {
        // Covers a failed save of the previous row as well as a refused value; views get the error
        // as a signal instead of an exception.
        Q_EMIT editFailed(e.number(), e.message());
        return false;
    }
    Q_EMIT dataChanged(index, index);
    return true;
}

} // namespace forms
