/*
 * Presents a Jet file, opened through mdbtools, as a Source of Qt values. The constructor opens
 * the file and loads its catalog, which the other methods search by table name. Columns and rows
 * are each read through a table definition opened for that call and freed at its end. For rows,
 * mdbtools fills one buffer per column, and the column's Kind decides how those bytes become a
 * QVariant.
 */
#include "tools/import/jetsource.h"

#include "platform/data/error.h"

#include <QDateTime>
#include <QFile>

#include <mdbtools.h>

#include <vector>

namespace importer {

namespace {

constexpr size_t kBindSize = 256 * 1024; // memo texts are read whole

// Sorts mdbtools' column types into the kinds that steer the conversion in readRows. Money and
// numeric columns count as Real and so pass through a double; a type not listed is handed on as
// raw bytes.
Kind kindOf(int type) {
    switch (type) {
    case MDB_BOOL:
        return Kind::Bool;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return Kind::Integer;
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return Kind::Real;
    case MDB_DATETIME:
        return Kind::Date;
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_REPID:
        return Kind::Text;
    default:
        return Kind::Binary;
    }
}

// Lets a unique_ptr free the definition, also when an error is thrown while it is in use.
struct TableCloser {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};

} // namespace

// Owns the open file. If the constructor of JetSource throws, this member is already built, so its
// destructor still closes what was opened.
struct JetSource::Handle {
    MdbHandle* mdb = nullptr;
    ~Handle() {
        if (mdb != nullptr)
            mdb_close(mdb);
    }
    MdbCatalogEntry* entry(const QString& table) const {
        for (unsigned i = 0; i < mdb->num_catalog; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            // The same filter as in tables(), so a name listed there is found here and system
            // tables stay out of both.
            if (e->object_type == MDB_TABLE && mdb_is_user_table(e) && QString::fromUtf8(e->object_name) == table)
                return e;
        }
        throw db::Error(db::kUnspecified, QStringLiteral("表 %1 が見つかりません。").arg(table));
    }
    std::unique_ptr<MdbTableDef, TableCloser> open(const QString& table) const {
        std::unique_ptr<MdbTableDef, TableCloser> t(mdb_read_table(entry(table)));
        // The columns are not loaded with the table; num_cols and the columns array are used by
        // the callers only after this step.
        if (!t || mdb_read_columns(t.get()) == nullptr)
            throw db::Error(db::kUnspecified, QStringLiteral("表 %1 を読めません。").arg(table));
        return t;
    }
};

JetSource::JetSource(const QString& path, const QString& shownAs) : h_(std::make_unique<Handle>()) {
    h_->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (h_->mdb == nullptr || mdb_read_catalog(h_->mdb, MDB_TABLE) == nullptr)
        throw db::Error(db::kUnspecified, QStringLiteral("%1 を Access のデータベースとして読めません。")
                                              .arg(shownAs.isEmpty() ? path : shownAs));
    // Has to agree with the pattern readRows parses dates by; otherwise the parsing would give
    // invalid dates.
    mdb_set_date_fmt(h_->mdb, "%Y-%m-%d %H:%M:%S");
    // Tells mdbtools how much it may write into a bound buffer; the buffers in readRows are sized
    // from the same constant and must not be smaller.
    mdb_set_bind_size(h_->mdb, kBindSize);
}

// Defined here because the unique_ptr can destroy a Handle only where that type is complete.
JetSource::~JetSource() = default;

QStringList JetSource::tables() const {
    QStringList names;
    for (unsigned i = 0; i < h_->mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(h_->mdb->catalog, i));
        if (e->object_type == MDB_TABLE && mdb_is_user_table(e))
            names << QString::fromUtf8(e->object_name);
    }
    return names;
}

QVector<SourceColumn> JetSource::columns(const QString& table) const {
    auto t = h_->open(table);
    QVector<SourceColumn> cols;
    for (unsigned j = 0; j < t->num_cols; ++j) {
        auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, j));
        // Only text is marked as fixed length: an integer column is fixed too, but has no padding
        // to strip.
        cols.push_back({QString::fromUtf8(c->name), kindOf(c->col_type), c->is_fixed != 0 && c->col_type == MDB_TEXT});
    }
    return cols;
}

void JetSource::readRows(const QString& table, const std::function<void(const QVariantList&)>& row) const {
    auto t = h_->open(table);
    const unsigned n = t->num_cols;
    // One byte more than the bind size for each column, allocated at once: 40 columns take about
    // 10 MB.
    std::vector<std::vector<char>> bound(n, std::vector<char>(kBindSize + 1));
    std::vector<int> lengths(n);
    std::vector<Kind> kinds(n);
    for (unsigned j = 0; j < n; ++j) {
        auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, j));
        kinds[j] = kindOf(c->col_type);
        // mdbtools numbers columns from 1. It keeps these pointers and writes through them at each
        // fetch, so neither vector may be resized afterwards.
        mdb_bind_column(t.get(), static_cast<int>(j + 1), bound[j].data(), &lengths[j]);
    }
    mdb_rewind_table(t.get());
    // One list is refilled for each row, so a callback that wants to keep a row has to copy it.
    QVariantList values(n);
    while (mdb_fetch_row(t.get())) {
        for (unsigned j = 0; j < n; ++j) {
            const int len = lengths[j];
            // Cut by the reported length, not at a zero byte, so binary values keep zeros inside
            // them.
            const QByteArray raw(bound[j].data(), len);
            if (kinds[j] == Kind::Bool) { // a Yes/No is never empty: its bit is the value
                values[j] = raw.trimmed() == "1";
                continue;
            }
            // Length 0 becomes a null value; an empty text and a missing one are not told apart.
            if (len == 0) {
                values[j] = QVariant();
                continue;
            }
            switch (kinds[j]) {
            case Kind::Integer:
                values[j] = raw.trimmed().toLongLong();
                break;
            case Kind::Real:
                values[j] = raw.trimmed().toDouble();
                break;
            case Kind::Date:
                values[j] = QDateTime::fromString(QString::fromLatin1(raw), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                break;
            case Kind::Text:
                values[j] = QString::fromUtf8(raw);
                break;
            default:
                values[j] = raw;
                break;
            }
        }
        row(values);
    }
}

} // namespace importer
