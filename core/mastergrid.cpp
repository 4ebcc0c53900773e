/*
 * Shows a recordset as an editable table and turns typed cells into edits or new rows of it. At
 * most one row is pending at a time, and the edit mode of the shared recordset, not a flag kept
 * here, says which one. setData() starts or extends that row, after writing a different pending
 * one through leaveRow() and update(). A failed write leaves as an exception once the view has
 * been reset. The recordset is held by plain pointer and must outlive the model.
 */
#include "core/mastergrid.h"

namespace core {

MasterGridModel::MasterGridModel(db::Recordset* rs, QList<MasterColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), rs_(rs), columns_(std::move(columns)) {
    // fields_ runs parallel to columns_: entry i is the recordset's index for grid column i. A
    // field the recordset lacks stops construction.
    for (const MasterColumn& c : columns_) {
        const int i = rs_->fieldIndex(c.field);
        if (i < 0)
            throw db::Error(db::kItemNotFound, QStringLiteral("項目 '%1' が見つかりません。").arg(c.field));
        fields_.append(i);
    }
}

// With three records the rows are 0 to 2 and the new-row line is row 3. While row 3 is being added
// this gives 4, and the line is row 4.
int MasterGridModel::dataRows() const {
    return rs_->recordCount() + (rs_->editMode() == db::EditMode::Adding ? 1 : 0);
}

int MasterGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : dataRows() + 1; }

int MasterGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

int MasterGridModel::pendingRow() const {
    switch (rs_->editMode()) {
    case db::EditMode::Adding: return rs_->recordCount();
    case db::EditMode::Editing: return rs_->position();
    case db::EditMode::None: break;
    }
    return -1;
}

QVariant MasterGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int row = index.row();
    if (isNewRowLine(row))
        return {};
    // A row being added lies past the last record, so the pending row is read through value() and
    // not by position.
    if (row == pendingRow())
        return rs_->value(fields_[index.column()]);
    return rs_->valueAt(row, fields_[index.column()]);
}

QVariant MasterGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < columns_.size() ? QVariant(columns_[section].caption) : QVariant();
    return isNewRowLine(section) ? QVariant(QStringLiteral("*")) : QVariant();
}

Qt::ItemFlags MasterGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool MasterGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const int row = index.row();
    const int field = fields_[index.column()];
    const int pending = pendingRow();
    if (row != pending && data(index, Qt::EditRole) == value)
        return false; // nothing typed: the row is not touched
    // The other row is written before this one is touched. If that write throws, the value typed
    // here is not stored.
    if (pending >= 0 && row != pending)
        leaveRow(row);
    // A cleared cell is stored as null, not as an empty text.
    const QVariant stored = value.toString().isEmpty() ? QVariant() : value;
    if (isNewRowLine(row)) {
        // addNew() raises the row count, so the view is told first.
        beginInsertRows({}, row + 1, row + 1); // the new-row line moves down one
        rs_->addNew();
        rs_->setValue(field, stored);
        endInsertRows();
    } else {
        // A further cell of the pending row skips the move: a row being added has no record to
        // move to yet.
        if (row != pendingRow())
            rs_->moveTo(row);
        rs_->setValue(field, stored);
    }
    Q_EMIT dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    return true;
}

void MasterGridModel::leaveRow(int newRow) {
    const int pending = pendingRow();
    if (pending < 0 || pending == newRow)
        return;
    update();
}

void MasterGridModel::update() {
    if (rs_->editMode() == db::EditMode::None)
        return;
    try {
        rs_->update();
    } catch (...) {
        refresh();
        throw;
    }
    refresh();
}

void MasterGridModel::deleteRow(int row) {
    if (row < 0 || row >= rs_->recordCount())
        throw db::Error(db::kUnspecified, QStringLiteral("最下段の行は削除できません。"));
    // Another row's pending edit is written, not lost; if that fails, nothing is deleted.
    if (rs_->editMode() != db::EditMode::None && row != pendingRow())
        update();
    if (rs_->editMode() == db::EditMode::Editing)
        rs_->cancelUpdate(); // the row goes away with its unsaved edit
    rs_->moveTo(row);
    rs_->deleteCurrent(); // a failure leaves the row where it was
    beginRemoveRows({}, row, row);
    endRemoveRows();
}

void MasterGridModel::refresh() {
    // The reset makes the view read everything again, at the price of its current cell and
    // selection.
    beginResetModel();
    endResetModel();
}

} // namespace core
