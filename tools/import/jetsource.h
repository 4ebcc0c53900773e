#pragma once
// Reads a Jet (Access) database file through mdbtools' library. It only ever reads.

#include "tools/import/source.h"

#include <memory>

namespace importer {

class JetSource : public Source {
public:
    // Raises db::Error when the file cannot be read as a Jet database; its messages name the file
    // `shownAs` when given (the user's file, where `path` is a private copy of it).
    explicit JetSource(const QString& path, const QString& shownAs = {});
    ~JetSource() override;

    QStringList tables() const override;
    QVector<SourceColumn> columns(const QString& table) const override;
    void readRows(const QString& table, const std::function<void(const QVariantList&)>& row) const override;

private:
    struct Handle;
    std::unique_ptr<Handle> h_;
};

} // namespace importer
