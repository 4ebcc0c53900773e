#pragma once
// The data combo: lists the display column of a master table and stores the chosen row's ID.
// A stored ID that is NULL or not in the list shows an empty box and stays as it is — the box
// rewrites its column only once the user picks a row.

#include "platform/forms/bindable.h"

#include <QComboBox>
#include <QList>

namespace db {
class Recordset;
}

namespace forms {

class DataCombo : public QComboBox, public Bindable {
    Q_OBJECT
public:
    struct Item {
        QVariant id;
        QString text;
    };

    explicit DataCombo(QWidget* parent = nullptr);

    // The list: the visible rows of `lookup`, ID from `boundColumn`, text from `listField`, read
    // once when set (the lookup is opened with the window). Unknown fields raise db::Error
    // (kItemNotFound), as binding to a missing column fails the window's load.
    void setRowSource(const db::Recordset& lookup, const QString& boundColumn, const QString& listField);
    void setItems(const QList<Item>& items);
    const QList<Item>& items() const { return items_; }

    // The stored ID, as loaded or picked (null when none).
    QVariant value() const { return value_; }
    void setValue(const QVariant& id);
    // The text the box shows (empty for a NULL or unknown ID).
    QString text() const { return currentText(); }

    QVariant boundValue() const override { return value_; }
    void setBoundValue(const QVariant& value) override { setValue(value); }

Q_SIGNALS:
    void valueChanged(const QVariant& id);

private:
    int indexOf(const QVariant& id) const;
    void show(int index);

    QList<Item> items_;
    QVariant value_;
    bool showing_ = false;
};

} // namespace forms
