#pragma once
// A database to import from: its tables, their columns and their rows, whatever engine holds
// them. The Jet reader is one; tests give rows as data.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>

namespace importer {

enum class Kind { Bool, Integer, Real, Date, Text, Binary };

struct SourceColumn {
    QString name;
    Kind kind = Kind::Text;
    bool fixedLength = false; // a fixed-length text column pads its values with blanks
};

class Source {
public:
    virtual ~Source() = default;
    virtual QStringList tables() const = 0;
    virtual QVector<SourceColumn> columns(const QString& table) const = 0;
    // Calls `row` with each row's values in column order: Bool as true/false, Integer as
    // qlonglong, Real as double, Date as QDateTime (local), Text as QString, NULL as QVariant().
    virtual void readRows(const QString& table, const std::function<void(const QVariantList&)>& row) const = 0;
};

// Rows given as data.
class MemorySource : public Source {
public:
    struct Table {
        QString name;
        QVector<SourceColumn> columns;
        QVector<QVariantList> rows;
    };
    explicit MemorySource(QVector<Table> tables) : tables_(std::move(tables)) {}
    QStringList tables() const override;
    QVector<SourceColumn> columns(const QString& table) const override;
    void readRows(const QString& table, const std::function<void(const QVariantList&)>& row) const override;

private:
    const Table* find(const QString& name) const;
    QVector<Table> tables_;
};

} // namespace importer
