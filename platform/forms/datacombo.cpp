/*
 * Shows a list of texts while holding the chosen row's ID separately from the combo's index. The
 * ID changes through setValue or a user's pick; showing_ marks index changes made by the code
 * itself, so that the index handler does not take them for picks.
 */
#include "platform/forms/datacombo.h"

#include "platform/forms/binder.h"

#include "platform/data/recordset.h"

namespace forms {

namespace {
// IDs that both convert to integers match by number, so the text "7" equals 7; others match by
// their text. NULL matches only NULL.
bool sameId(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    bool okA = false;
    bool okB = false;
    const qlonglong na = a.toLongLong(&okA);
    const qlonglong nb = b.toLongLong(&okB);
    if (okA && okB)
        return na == nb;
    return a.toString() == b.toString();
}
} // namespace

DataCombo::DataCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    // Any change of the shown row that we did not make ourselves is the user's pick.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (showing_ || index < 0 || index >= items_.size())
            return;
        const QVariant id = items_.at(index).id;
        if (sameId(id, value_))
            return;
        value_ = id;
        Q_EMIT valueChanged(value_);
    });
}

void DataCombo::setRowSource(const db::Recordset& lookup, const QString& boundColumn,
                             const QString& listField) {
    const int idColumn = requireField(lookup, boundColumn);
    const int textColumn = requireField(lookup, listField);
    QList<Item> items;
    items.reserve(lookup.recordCount());
    for (int row = 0; row < lookup.recordCount(); ++row)
        items.append({lookup.valueAt(row, idColumn), lookup.valueAt(row, textColumn).toString()});
    setItems(items);
}

void DataCombo::setItems(const QList<Item>& items) {
    items_ = items;
    // Clearing and refilling move the combo's index, which would otherwise overwrite value_ with
    // the first row's ID.
    showing_ = true;
    clear();
    for (const Item& item : items_)
        addItem(item.text);
    showing_ = false;
    show(indexOf(value_));
}

void DataCombo::setValue(const QVariant& id) {
    const bool changed = !sameId(id, value_) || id.isNull() != value_.isNull();
    // The ID is kept even when the list lacks it; the box is then empty. The signal follows only
    // after the row is shown, so handlers read the matching text.
    value_ = id;
    show(indexOf(id));
    if (changed)
        Q_EMIT valueChanged(value_);
}

int DataCombo::indexOf(const QVariant& id) const {
    for (int i = 0; i < items_.size(); ++i)
        if (sameId(items_.at(i).id, id))
            return i;
    return -1;
}

void DataCombo::show(int index) {
    showing_ = true;
    setCurrentIndex(index);
    showing_ = false;
}

} // namespace forms
