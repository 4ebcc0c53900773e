/*
 * Keeps the rows of a SELECT in memory with a cursor over them, and writes edits back to the
 * SQLite tables they came from. open reads the rows into a store, rebuildView lists the store rows
 * that pass the filter in sort order, and the cursor is an index into that list. Edits gather in a
 * pending buffer until update, which a move, a new filter or sort, or a requery also triggers.
 * Writes find their row by rowids read along with the fields and check the old values, so a change
 * made elsewhere to the same column raises a conflict.
 */
#include "platform/data/recordset.h"

#include "platform/data/collation.h"
#include "platform/data/rowstore.h"
#include "platform/data/selectshape.h"

#include <sqlcipher/sqlite3.h>

#include <QHash>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace db {

using detail::Cell;
using detail::CompiledTerm;
using detail::quoteIdentifier;
using detail::RowStore;
using detail::Value;

namespace {

QString noCurrentRecordText() {
    return QStringLiteral("現在のレコードがありません。");
}

[[noreturn]] void noCurrentRecord() {
    throw Error(kNoCurrentRecord, noCurrentRecordText());
}

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Whether writing `next` over `original` would change nothing (both in storage form).
bool sameValue(const QVariant& original, const QVariant& next) {
    // Null over null is no change; null against a value is one.
    if (!original.isValid() || !next.isValid())
        return original.isValid() == next.isValid();
    // Compared as doubles, so an integer 3 over a stored 3.0 counts as unchanged and is not
    // written.
    if (isNumber(original) && isNumber(next))
        return original.toDouble() == next.toDouble();
    if (original.typeId() == QMetaType::QString && next.typeId() == QMetaType::QString)
        return original.toString() == next.toString();
    // Mixed kinds, such as the text "5" over the number 5, count as a change and are written.
    return false;
}

// One write: a transaction of its own, or a savepoint inside the caller's transaction.
class WriteScope {
public:
    explicit WriteScope(const Connection& c) : c_(c) {
        // Autocommit is off while a transaction is open on this connection. SQLite refuses a
        // second BEGIN there, so a savepoint gives this write its own undo point and leaves the
        // caller's transaction open.
        if (sqlite3_get_autocommit(c.handle()) == 0) {
            c_.executeScript(QStringLiteral("SAVEPOINT recordset_write"));
            nested_ = true;
        } else {
            tx_.emplace(c);
        }
    }
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;
    ~WriteScope() {
        // ROLLBACK TO undoes the changes but keeps the savepoint on SQLite's stack, so RELEASE has
        // to follow. sqlite3_exec is called directly and its result dropped, because a destructor
        // that runs during an exception must not throw. Without a savepoint the end is left to
        // tx_.
        if (nested_ && !done_)
            sqlite3_exec(c_.handle(), "ROLLBACK TO recordset_write; RELEASE recordset_write", nullptr,
                         nullptr, nullptr);
    }
    void commit() {
        if (nested_)
            c_.executeScript(QStringLiteral("RELEASE recordset_write"));
        else
            tx_->commit();
        // Set last: if RELEASE throws, the destructor still tries to roll the savepoint back.
        done_ = true;
    }

private:
    const Connection& c_;
    std::optional<Transaction> tx_;
    bool nested_ = false;
    bool done_ = false;
};

} // namespace

struct Recordset::Impl {
    struct Table {
        QString name;
        int rowidColumn = -1; // column of the row store holding the table's rowid; -1: not located
    };

    // Not owned: the connection must outlive the recordset, which uses it for re-reads and writes.
    const Connection* connection = nullptr;
    QString sql;     // the statement as given (or built from a table name)
    QString readSql; // the statement read: with the rowids appended when possible
    QVariantList params;
    CursorType type = CursorType::Static;
    LockType lock = LockType::Optimistic;

    QList<Field> fields;
    QList<Table> tables;
    std::vector<int> fieldTable;   // per field: index into tables, or -1
    QHash<QString, int> names;     // field names, folded
    QHash<QString, int> qualified; // "<table>.<column>", folded; -1 when two fields share it

    RowStore store;
    std::vector<int> view; // rows of the store that pass the filter, in sort order
    int pos = -1;          // -1 BOF, view.size() EOF
    // Set by deleteCurrent: the row is gone and `pos` already names the one that followed.
    // currentRow refuses until the flag is cleared.
    bool afterDelete = false;
    Predicate filter;
    SortOrder sort;

    EditMode mode = EditMode::None;
    int editRow = -1;
    // One entry per field, in storage form. An entry counts only where `changed` is true, since an
    // invalid value alone could mean either null or untouched.
    QVariantList pending;
    std::vector<bool> changed;

    // ---- reading

    void open() {
        const QString s = sql.trimmed();
        const detail::SelectShape shape = detail::analyseSelect(s);
        QStringList aliases;
        for (int i = 0; i < shape.tables.size(); ++i)
            aliases.append(QStringLiteral("__rowid_%1").arg(i));
        std::optional<Statement> st;
        int extra = 0;
        // Rowids are asked for only when edits are wanted and the statement can be rewritten.
        // Otherwise `extra` stays 0, no table is listed and each field ends up not updatable.
        if (lock == LockType::Optimistic && shape.rewritable && !shape.tables.isEmpty()) {
            try {
                readSql = detail::withRowids(s, shape, aliases);
                st.emplace(connection->prepare(readSql));
                extra = static_cast<int>(shape.tables.size());
            } catch (const Error&) {
                st.reset(); // views and other sources without rowids: read-only
            }
        }
        if (!st) {
            readSql = s;
            st.emplace(connection->prepare(readSql));
        }
        st->bindAll(params);

        const int width = st->columnCount();
        // The rowid columns come after the fields: with width 5 and two tables, columns 0 to 2 are
        // fields and columns 3 and 4 hold the rowids.
        const int fieldCount = width - extra;
        fields.clear();
        tables.clear();
        for (int i = 0; i < extra; ++i)
            tables.append({shape.tables[i].name, fieldCount + i});
        // A table named twice in FROM cannot tell its columns apart: none of them is located.
        for (int i = 0; i < tables.size(); ++i)
            for (int j = 0; j < tables.size(); ++j)
                if (i != j && tables[i].name.compare(tables[j].name, Qt::CaseInsensitive) == 0)
                    tables[i].rowidColumn = -1;

        QHash<QString, int> nameCount;
        for (int i = 0; i < fieldCount; ++i)
            ++nameCount[st->columnName(i).toLower()];
        fieldTable.assign(static_cast<size_t>(fieldCount), -1);
        for (int i = 0; i < fieldCount; ++i) {
            Field f;
            const QString bare = st->columnName(i);
            f.table = st->tableName(i);
            f.column = st->originName(i);
            f.declaredType = st->declaredType(i);
            // A name shared by several columns gets its table in front to tell them apart; a
            // computed column has no table and keeps its bare name.
            f.name = nameCount.value(bare.toLower()) > 1 && !f.table.isEmpty() ? f.table + u'.' + bare : bare;
            for (int t = 0; t < tables.size(); ++t)
                if (tables[t].rowidColumn >= 0 && tables[t].name.compare(f.table, Qt::CaseInsensitive) == 0)
                    fieldTable[static_cast<size_t>(i)] = t;
            f.updatable = fieldTable[static_cast<size_t>(i)] >= 0 && !f.column.isEmpty();
            fields.append(f);
        }
        names.clear();
        qualified.clear();
        for (int i = 0; i < fieldCount; ++i) {
            const Field& f = fields[i];
            // Keeps the first index when a name occurs again: with fields 1 and 4 both called x,
            // the second insert stores 1 again.
            names.insert(f.name.toLower(), names.value(f.name.toLower(), i));
            if (!f.table.isEmpty() && !f.column.isEmpty()) {
                const QString key = (f.table + u'.' + f.column).toLower();
                qualified.insert(key, qualified.contains(key) ? -1 : i);
            }
        }

        store = RowStore(width);
        store.readAll(connection->handle(), st->handle(), readSql);
        rowidIndex.clear();
    }

    // Re-reads the rows; the fields stay those of the first read. The old rows are let go first,
    // so that the rows are never held twice; a read that fails leaves no row visible.
    void reread() {
        // Prepared and bound before the old rows go, so an error in either leaves them in place.
        // Swapping with an empty vector frees the view's memory, which clear would keep. The view
        // is empty on return, so rebuildView must follow.
        Statement st = connection->prepare(readSql);
        st.bindAll(params);
        std::vector<int>().swap(view);
        rowidIndex.clear();
        const int width = store.width();
        store = RowStore(width);
        try {
            store.readAll(connection->handle(), st.handle(), readSql);
        } catch (...) {
            store = RowStore(width);
            throw;
        }
    }

    // ---- fields

    int indexOf(const QString& name) const {
        // Shown names win over table.column names. -1 stands for an unknown name as well as for a
        // qualified one that two fields share; requireField turns both into an error.
        const QString key = name.toLower();
        const auto n = names.constFind(key);
        if (n != names.constEnd())
            return n.value();
        return qualified.value(key, -1);
    }

    int requireField(const QString& name) const {
        const int i = indexOf(name);
        if (i < 0)
            throw Error(
                kItemNotFound,
                QStringLiteral("項目 %1 が見つからないか、どのテーブルの項目か決まりません。").arg(name));
        return i;
    }

    void requireIndex(int field) const {
        if (field < 0 || field >= fields.size())
            throw Error(kItemNotFound, QStringLiteral("項目番号 %1 はありません。").arg(field));
    }

    // ---- rows and positions

    int count() const { return static_cast<int>(view.size()); }
    // An empty view is at both ends whatever `pos` is, so callers may set `pos` to 0 without
    // checking for rows.
    bool atBof() const { return view.empty() || pos < 0; }
    bool atEof() const { return view.empty() || pos >= count(); }

    // Returns a row number of the store, which stays the same when the view is filtered or sorted
    // again.
    int currentRow() const {
        if (afterDelete || atBof() || atEof())
            noCurrentRecord();
        return view[static_cast<size_t>(pos)];
    }

    std::vector<CompiledTerm> compile(const Predicate& p) const {
        std::vector<CompiledTerm> out;
        out.reserve(static_cast<size_t>(p.size()));
        for (const Term& t : p)
            out.emplace_back(requireField(t.column), t.op, t.value);
        return out;
    }

    // The terms are joined by AND, so an empty predicate lets each row through.
    bool matches(const std::vector<CompiledTerm>& terms, int row) const {
        for (const CompiledTerm& t : terms)
            if (!t.matches(store.at(row, t.field())))
                return false;
        return true;
    }

    // The names are resolved before the old view is cleared, so an unknown one leaves it whole.
    // `pos` is not touched: the caller must set it, because the old index may now name another row
    // or lie past the end.
    void rebuildView() {
        const std::vector<CompiledTerm> terms = compile(filter);
        std::vector<std::pair<int, bool>> keys;
        for (const SortKey& k : sort)
            keys.emplace_back(requireField(k.column), k.descending);
        view.clear();
        const int rows = store.rowCount();
        view.reserve(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r)
            if (!store.isDeleted(r) && matches(terms, r))
                view.push_back(r);
        if (!keys.empty())
            sortView(keys);
        afterDelete = false;
    }

    // Each row's value of every sort key is read once, and a text's ICU sort key computed once,
    // rather than at each comparison; the keys lie in one buffer.
    void sortView(const std::vector<std::pair<int, bool>>& keys) {
        const size_t n = view.size();
        struct Column {
            std::vector<Cell> cells;                    // by position in the view before sorting
            std::vector<std::pair<size_t, size_t>> key; // a text's sort key in `keys`
            std::string keys;
        };
        std::vector<Column> columns(keys.size());
        for (size_t k = 0; k < keys.size(); ++k) {
            Column& c = columns[k];
            c.cells.reserve(n);
            c.key.resize(n);
            for (size_t i = 0; i < n; ++i) {
                c.cells.push_back(store.at(view[i], keys[k].first));
                const Cell& cell = c.cells.back();
                if (cell.type == detail::kText) {
                    // An offset and a length rather than a pointer, because the buffer may move as
                    // later keys are appended.
                    const size_t from = c.keys.size();
                    appendJapaneseSortKey(cell.bytes, cell.length, c.keys);
                    c.key[i] = {from, c.keys.size() - from};
                }
            }
        }
        auto compare = [&](const Column& c, size_t a, size_t b) {
            const Cell& x = c.cells[a];
            const Cell& y = c.cells[b];
            if (x.type != detail::kText || y.type != detail::kText)
                return detail::compareCells(x, y);
            const auto [xa, xn] = c.key[a];
            const auto [ya, yn] = c.key[b];
            const int byKey =
                std::string_view(c.keys).substr(xa, xn).compare(std::string_view(c.keys).substr(ya, yn));
            if (byKey != 0)
                return byKey;
            // Texts with equal ICU keys can still differ in bytes. They are then ordered by bytes,
            // and a text that is the start of the other comes first, so only identical texts tie
            // and pass to the next key.
            const int bytes =
                std::memcmp(x.bytes, y.bytes, static_cast<size_t>(std::min(x.length, y.length)));
            return bytes != 0 ? bytes : x.length - y.length;
        };
        // Positions are sorted, not rows, because cells and keys are stored by position before
        // sorting. With view {7, 2, 5} and order {1, 2, 0} the result is {2, 5, 7}.
        std::vector<size_t> order(n);
        for (size_t i = 0; i < n; ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            for (size_t k = 0; k < keys.size(); ++k) {
                const int c = compare(columns[k], a, b);
                // A descending key only turns a non-zero result round; ties go on to the next key.
                // Rows equal in all keys keep the store's order through the stable sort.
                if (c != 0)
                    return keys[k].second ? c > 0 : c < 0;
            }
            return false;
        });
        std::vector<int> sorted(n);
        for (size_t i = 0; i < n; ++i)
            sorted[i] = view[order[i]];
        view.swap(sorted);
    }

    // `a` is a store row. A rowid that is not an integer, such as NULL from an outer join without
    // a match, counts as -1 both here and in refreshIfDynamic, so such a row can be found again.
    bool sameRowids(int a, const std::vector<long long>& ids) const {
        for (size_t t = 0; t < ids.size(); ++t) {
            const Cell c = store.at(a, tables[static_cast<int>(t)].rowidColumn);
            if ((c.type == detail::kInteger ? c.i : -1) != ids[t])
                return false;
        }
        return true;
    }

    // Before a move of a dynamic recordset: re-read, keeping the current row where it still is.
    void refreshIfDynamic() {
        if (type != CursorType::Dynamic)
            return;
        std::vector<long long> ids;
        bool located = !afterDelete && !atBof() && !atEof() && !tables.isEmpty();
        if (located) {
            for (const Table& t : tables) {
                // Column 0 only stands in for a table without a rowid column; `located` then
                // becomes false and the value read is not used.
                const Cell c =
                    store.at(view[static_cast<size_t>(pos)], t.rowidColumn < 0 ? 0 : t.rowidColumn);
                located = located && t.rowidColumn >= 0;
                ids.push_back(c.type == detail::kInteger ? c.i : -1);
            }
        }
        const int oldPos = pos;
        const bool wasDeleted = afterDelete;
        reread();
        rebuildView();
        // rebuildView clears the flag, yet the move that follows still needs it to know that `pos`
        // names the next row.
        afterDelete = wasDeleted;
        // Holds when the row is not found again: old position 4 with 3 rows left becomes 3, which
        // is EOF, and -1 stays BOF.
        pos = std::min(oldPos, count());
        if (located)
            for (int i = 0; i < count(); ++i)
                if (sameRowids(view[static_cast<size_t>(i)], ids)) {
                    pos = i;
                    break;
                }
    }

    void beforeMove() {
        // The edit must be written first, since editRow is a row number of the store that the
        // re-read replaces. If the write throws, the cursor stays and the edit remains open.
        flush();
        refreshIfDynamic();
    }

    // ---- editing

    void flush() {
        if (mode != EditMode::None)
            update();
    }

    void clearEdit() {
        mode = EditMode::None;
        editRow = -1;
        pending.clear();
        changed.clear();
    }

    void startEdit(EditMode m, int row) {
        mode = m;
        editRow = row;
        pending = QVariantList(fields.size());
        changed.assign(static_cast<size_t>(fields.size()), false);
    }

    struct ColumnWrite {
        QString column;
        QVariant value;
        QVariant original;
    };

    // The changed columns of each table, once per base column (the last value set wins).
    QList<QList<ColumnWrite>> writesByTable(bool adding) const {
        QList<QList<ColumnWrite>> out(tables.size());
        for (int f = 0; f < fields.size(); ++f) {
            if (!changed[static_cast<size_t>(f)])
                continue;
            const int t = fieldTable[static_cast<size_t>(f)];
            const QVariant original = adding ? QVariant() : store.toVariant(store.at(editRow, f));
            const QVariant& value = pending[f];
            // While adding there is no original to compare with. A field set to null is kept too,
            // so the INSERT names it and the column's default does not apply.
            if (!adding && sameValue(original, value))
                continue;
            QList<ColumnWrite>& w = out[t];
            auto same = std::find_if(w.begin(), w.end(), [&](const ColumnWrite& c) {
                return c.column.compare(fields[f].column, Qt::CaseInsensitive) == 0;
            });
            if (same != w.end())
                same->value = value;
            else
                w.append({fields[f].column, value, original});
        }
        return out;
    }

    // Reads the table's columns that the recordset shows (only those written, when `written` is
    // given: other columns keep the values read, so a change by another user still conflicts),
    // of the row `rowid`, into `cells`.
    // Returns the fields it read.
    std::vector<int> readBack(int t, long long rowid, std::vector<Value>& cells,
                              const QList<ColumnWrite>* written = nullptr) {
        QStringList columns;
        std::vector<int> targets;
        const auto wasWritten = [&](const QString& column) {
            return written == nullptr ||
                   std::any_of(written->begin(), written->end(), [&](const ColumnWrite& w) {
                       return w.column.compare(column, Qt::CaseInsensitive) == 0;
                   });
        };
        for (int f = 0; f < fields.size(); ++f)
            if (fieldTable[static_cast<size_t>(f)] == t && !fields[f].column.isEmpty() &&
                wasWritten(fields[f].column)) {
                columns.append(quoteIdentifier(fields[f].column));
                targets.push_back(f);
            }
        // Set even when no column is read back, because later writes find the row by this cell.
        Value id;
        id.type = detail::kInteger;
        id.i = rowid;
        cells[static_cast<size_t>(tables[t].rowidColumn)] = id;
        if (columns.isEmpty())
            return targets;
        const QString q = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                              .arg(columns.join(QStringLiteral(", ")), quoteIdentifier(tables[t].name));
        Statement st = connection->prepare(q);
        st.bindAll({rowid});
        // Thrown inside the caller's WriteScope, so the write just made is undone as well.
        if (!st.next())
            throw Error(kUpdateConflict, QStringLiteral("更新した行が見つかりません。"), q);
        // Column k of the query belongs to field targets[k]. The values come from the database and
        // not from `pending`, so defaults and the column's type conversion show in the row.
        for (size_t k = 0; k < targets.size(); ++k)
            cells[static_cast<size_t>(targets[k])] = store.take(st.handle(), static_cast<int>(k));
        return targets;
    }

    // Writes the tables one after another in one scope, so a conflict in the second also undoes
    // the first. The new values gather in a copy, and the store is changed only after the commit,
    // so a failed write leaves the rows as read.
    void updateRow() {
        const QList<QList<ColumnWrite>> writes = writesByTable(false);
        std::vector<Value> cells = store.rowValues(editRow);
        std::vector<std::pair<int, std::vector<int>>> written; // table, fields read back
        WriteScope scope(*connection);
        for (int t = 0; t < tables.size(); ++t) {
            const QList<ColumnWrite>& w = writes[t];
            if (w.isEmpty())
                continue;
            const Cell id = store.at(editRow, tables[t].rowidColumn);
            QStringList sets;
            QStringList checks;
            QVariantList params1;
            QVariantList params2;
            for (const ColumnWrite& c : w) {
                sets.append(quoteIdentifier(c.column) + QStringLiteral(" = ?"));
                // IS and not =, because a comparison with NULL by = is never true, and a column
                // read as NULL would then conflict each time.
                checks.append(QStringLiteral(" AND %1 IS ?").arg(quoteIdentifier(c.column)));
                params1.append(c.value);
                params2.append(c.original);
            }
            // A rowid that is not the key may be given again to a row added after this one was
            // deleted (an examination row of a deleted episode): the key read must still be there.
            const int key = keyField(t);
            // When the key column itself is written, its original is already among the checks.
            if (key >= 0 && std::none_of(w.begin(), w.end(), [&](const ColumnWrite& c) {
                    return c.column.compare(fields[key].column, Qt::CaseInsensitive) == 0;
                })) {
                checks.append(QStringLiteral(" AND %1 IS ?").arg(quoteIdentifier(fields[key].column)));
                params2.append(store.toVariant(store.at(editRow, key)));
            }
            const QString q = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                  .arg(quoteIdentifier(tables[t].name), sets.join(QStringLiteral(", ")),
                                       checks.join(QString()));
            if (id.type != detail::kInteger)
                throw Error(kUpdateConflict, QStringLiteral("更新する行が見つかりません。"), q);
            // The order follows the placeholders. For columns a and b the text is SET a = ?, b = ?
            // WHERE rowid = ? AND a IS ? AND b IS ?, bound to new a, new b, rowid, old a, old b,
            // and then the key if its check was added.
            const int changedRows = connection->execute(q, params1 + QVariantList{id.i} + params2);
            if (changedRows == 0)
                throw Error(kUpdateConflict,
                            QStringLiteral("ほかのユーザーが変更または削除したため、行を更新できません。"),
                            q);
            written.emplace_back(t, readBack(t, id.i, cells, &w));
        }
        scope.commit();
        // The view is not rebuilt, so the row keeps its place even if it no longer fits the filter
        // or sort.
        store.replaceRow(editRow, cells);
        // Other rows showing the same base row (a patient's several episodes in a join) take the
        // new values too, so that their next update does not conflict with this one.
        for (const auto& [t, targets] : written) {
            const long long id = store.at(editRow, tables[t].rowidColumn).i;
            const std::vector<std::pair<long long, int>>& index = rowsByRowid(t);
            // Row numbers start at 0, so (id, -1) sorts before each entry of that rowid. In
            // {(4,0), (7,1), (7,3), (9,2)} the search for 7 stops at (7,1) and the loop takes rows
            // 1 and 3. The edited row is among them and gets the same values again.
            auto it = std::lower_bound(index.begin(), index.end(), std::make_pair(id, -1));
            for (; it != index.end() && it->first == id; ++it) {
                std::vector<Value> other = store.rowValues(it->second);
                for (int f : targets)
                    other[static_cast<size_t>(f)] = cells[static_cast<size_t>(f)];
                store.replaceRow(it->second, other);
            }
        }
    }

    // The field showing the first column of table `t` (its key: カルテID, 入退院ID), when that
    // column is not the rowid itself; -1 otherwise. Looked up at the first write.
    std::vector<std::optional<int>> keyFields;
    int keyField(int t) {
        keyFields.resize(static_cast<size_t>(tables.size()));
        // Empty means not looked up yet, -1 means looked up without a usable field. Both outcomes
        // are kept, so a successful lookup is not repeated.
        std::optional<int>& k = keyFields[static_cast<size_t>(t)];
        if (!k) {
            k = -1;
            Statement info = connection->prepare(
                QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(tables[t].name)));
            // Only the first row of the result, the table's first column, is looked at. In
            // table_info, value 1 is the name, 2 the type and 5 the place in the primary key. An
            // INTEGER primary key is the rowid itself and needs no extra check.
            if (info.next() &&
                !(info.value(5).toInt() == 1 &&
                  info.value(2).toString().compare(QStringLiteral("INTEGER"), Qt::CaseInsensitive) == 0)) {
                const QString first = info.value(1).toString();
                for (int f = 0; f < fields.size() && *k < 0; ++f)
                    if (fieldTable[static_cast<size_t>(f)] == t &&
                        fields[f].column.compare(first, Qt::CaseInsensitive) == 0)
                        k = f;
            }
        }
        return *k;
    }

    // The rows of the store by the rowid of table `t`, built when first needed.
    std::vector<std::vector<std::pair<long long, int>>> rowidIndex;
    const std::vector<std::pair<long long, int>>& rowsByRowid(int t) {
        rowidIndex.resize(static_cast<size_t>(tables.size()));
        std::vector<std::pair<long long, int>>& index = rowidIndex[static_cast<size_t>(t)];
        // An empty index counts as not built. It must be cleared when rows are added or re-read; a
        // deletion keeps the row numbers, so the index may stay. The sort by rowid is what
        // updateRow's binary search needs.
        if (index.empty()) {
            for (int r = 0; r < store.rowCount(); ++r) {
                const Cell c = store.at(r, tables[t].rowidColumn);
                if (c.type == detail::kInteger)
                    index.emplace_back(c.i, r);
            }
            std::sort(index.begin(), index.end());
        }
        return index;
    }

    void insertRow() {
        const QList<QList<ColumnWrite>> writes = writesByTable(true);
        int locatable = 0;
        for (const Table& t : tables)
            locatable += t.rowidColumn >= 0 ? 1 : 0;
        std::vector<Value> cells(static_cast<size_t>(store.width()));
        bool inserted = false;
        WriteScope scope(*connection);
        for (int t = 0; t < tables.size(); ++t) {
            // In a join only tables with a value set get a row: with two tables and only fields of
            // the first set, one INSERT runs. A single table gets its row even with nothing set,
            // through DEFAULT VALUES.
            if (tables[t].rowidColumn < 0 || (writes[t].isEmpty() && locatable > 1))
                continue;
            QStringList columns;
            QStringList marks;
            QVariantList values;
            for (const ColumnWrite& c : writes[t]) {
                columns.append(quoteIdentifier(c.column));
                marks.append(QStringLiteral("?"));
                values.append(c.value);
            }
            const QString q =
                columns.isEmpty()
                    ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(tables[t].name))
                    : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(quoteIdentifier(tables[t].name), columns.join(QStringLiteral(", ")),
                               marks.join(QStringLiteral(", ")));
            connection->execute(q, values);
            // The id must be fetched before the next table's INSERT replaces it. All shown columns
            // of the table are read, so defaults and generated keys appear in the new row.
            readBack(t, connection->lastInsertRowId(), cells);
            inserted = true;
        }
        if (!inserted)
            throw Error(kUnspecified, QStringLiteral("追加する行の値がないか、行を追加できない表です。"),
                        sql);
        scope.commit();
        const int row = store.appendRow(cells);
        rowidIndex.clear();
        // A new row stays visible at the end until the filter or sort is set again.
        view.push_back(row);
        pos = count() - 1;
        afterDelete = false;
    }

    // clearEdit is reached only when the write succeeded. After a conflict the mode and the
    // pending values are still there, so the caller can try again or call cancelUpdate.
    void update() {
        if (mode == EditMode::Editing)
            updateRow();
        else if (mode == EditMode::Adding)
            insertRow();
        clearEdit();
    }
};

Recordset::Recordset(const Connection& connection, const QString& source, const QVariantList& params,
                     CursorType type, LockType lock)
    : d_(std::make_unique<Impl>()) {
    // Set before open, which decides by it whether to read rowids.
    d_->lock = lock;
    d_->connection = &connection;
    const QString s = source.trimmed();
    const bool statement = s.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) ||
                           s.startsWith(QStringLiteral("WITH"), Qt::CaseInsensitive);
    // A source that does not start with SELECT or WITH is taken whole as a table name and quoted.
    d_->sql = statement ? s : QStringLiteral("SELECT * FROM ") + quoteIdentifier(s);
    d_->params = params;
    d_->type = type;
    d_->open();
    d_->rebuildView();
    d_->pos = 0;
}

// Defaulted here, where Impl is complete: the unique_ptr needs its full type to destroy it.
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::~Recordset() = default;

CursorType Recordset::cursorType() const {
    return d_->type;
}

int Recordset::fieldCount() const {
    return static_cast<int>(d_->fields.size());
}

QStringList Recordset::fieldNames() const {
    QStringList out;
    for (const Field& f : d_->fields)
        out.append(f.name);
    return out;
}

const Field& Recordset::field(int index) const {
    d_->requireIndex(index);
    return d_->fields[index];
}

int Recordset::fieldIndex(const QString& name) const {
    return d_->indexOf(name);
}

int Recordset::recordCount() const {
    return d_->count();
}
bool Recordset::bof() const {
    return d_->atBof();
}
bool Recordset::eof() const {
    return d_->atEof();
}

void Recordset::moveFirst() {
    d_->beforeMove();
    d_->afterDelete = false;
    d_->pos = 0;
}

void Recordset::moveLast() {
    d_->beforeMove();
    d_->afterDelete = false;
    d_->pos = std::max(0, d_->count() - 1);
}

void Recordset::moveNext() {
    d_->beforeMove();
    if (d_->afterDelete) { // the row that followed the deleted one is already at `pos`
        d_->afterDelete = false;
        return;
    }
    // Stepping off the last row reaches EOF without an error; only a further step throws.
    if (d_->atEof())
        noCurrentRecord();
    ++d_->pos;
}

void Recordset::movePrevious() {
    d_->beforeMove();
    if (d_->afterDelete) {
        d_->afterDelete = false;
        // `pos` names the row after the deleted one, so the row before is one back. After deleting
        // the first row this gives -1, BOF.
        --d_->pos;
        return;
    }
    if (d_->atBof())
        noCurrentRecord();
    --d_->pos;
}

int Recordset::position() const {
    return d_->afterDelete || d_->atBof() || d_->atEof() ? -1 : d_->pos;
}

void Recordset::moveTo(int position) {
    d_->beforeMove();
    d_->afterDelete = false;
    // With 3 rows, 10 becomes 3 (EOF) and -5 becomes -1 (BOF).
    d_->pos = std::clamp(position, -1, d_->count());
}

// The bookmark is a store row number, so it survives a new filter or sort. A re-read, by requery
// or a move of a dynamic recordset, numbers the rows anew, and an older bookmark may then name
// another row.
Recordset::Bookmark Recordset::bookmark() const {
    return d_->currentRow();
}

bool Recordset::moveToBookmark(Bookmark b) {
    // Only the flush, not beforeMove: a dynamic re-read here would renumber the rows before `b` is
    // looked up.
    d_->flush();
    const auto it = std::find(d_->view.begin(), d_->view.end(), b);
    if (it == d_->view.end())
        return false;
    d_->afterDelete = false;
    d_->pos = static_cast<int>(it - d_->view.begin());
    return true;
}

QVariant Recordset::value(const QString& name) const {
    return value(d_->requireField(name));
}

QVariant Recordset::value(int field) const {
    d_->requireIndex(field);
    const Impl& d = *d_;
    // Values set but not yet written come first. While adding, a field not set reads as null
    // rather than from the row under the cursor.
    if (d.mode != EditMode::None && d.changed[static_cast<size_t>(field)])
        return d.pending[field];
    if (d.mode == EditMode::Adding)
        return {};
    const int row = d.mode == EditMode::Editing ? d.editRow : d.currentRow();
    return d.store.toVariant(d.store.at(row, field));
}

QDate Recordset::dateValue(const QString& name) const {
    const QVariant v = value(name);
    // The first 10 characters are the date, so "2024-03-05 08:30:00" gives 2024-03-05. Text in
    // another form gives an invalid date.
    return v.isValid() ? QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd")) : QDate();
}

QDateTime Recordset::dateTimeValue(const QString& name) const {
    const QString s = value(name).toString();
    // More than 10 characters means that a time is present, and the text must fit the whole
    // pattern. A bare date becomes the start of that day; null gives an invalid value.
    if (s.size() > 10)
        return QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.startOfDay() : QDateTime();
}

// Reads by view position without moving the cursor, writing the edit or re-reading. Pending values
// show only on the row being edited; a row being added is not in the view yet.
QVariant Recordset::valueAt(int position, int field) const {
    d_->requireIndex(field);
    const Impl& d = *d_;
    if (position < 0 || position >= d.count())
        noCurrentRecord();
    const int row = d.view[static_cast<size_t>(position)];
    if (d.mode == EditMode::Editing && row == d.editRow && d.changed[static_cast<size_t>(field)])
        return d.pending[field];
    return d.store.toVariant(d.store.at(row, field));
}

void Recordset::setFilter(const Predicate& filter) {
    d_->compile(filter); // an unknown name fails before anything changes
    // Written before the rebuild, so that the filter is tested against the new values.
    d_->flush();
    d_->filter = filter;
    d_->rebuildView();
    d_->pos = 0;
}

const Predicate& Recordset::filter() const {
    return d_->filter;
}

void Recordset::setSort(const SortOrder& order) {
    // Checked first, so that an unknown name leaves the edit, the sort and the view as they are.
    for (const SortKey& k : order)
        d_->requireField(k.column);
    d_->flush();
    d_->sort = order;
    d_->rebuildView();
    d_->pos = 0;
}

const SortOrder& Recordset::sort() const {
    return d_->sort;
}

bool Recordset::find(const Predicate& predicate, Direction direction, bool skipCurrent) {
    const std::vector<CompiledTerm> terms = d_->compile(predicate);
    d_->beforeMove();
    Impl& d = *d_;
    // Counted after beforeMove, which may have added a row or re-read them all.
    const int n = d.count();
    const int step = direction == Direction::Forward ? 1 : -1;
    int i = 0;
    // After a deletion `pos` names a row not yet visited, so a forward search starts there even
    // with skipCurrent. With pos 4 and skipCurrent it starts at 5, after a deletion at 4; backward
    // it starts at 3 in both cases.
    if (direction == Direction::Forward)
        i = d.atBof() ? 0 : (d.afterDelete || !skipCurrent ? d.pos : d.pos + 1);
    else
        i = d.atEof() ? n - 1 : (d.afterDelete ? d.pos - 1 : (skipCurrent ? d.pos - 1 : d.pos));
    d.afterDelete = false;
    for (; i >= 0 && i < n; i += step)
        if (d.matches(terms, d.view[static_cast<size_t>(i)])) {
            d.pos = i;
            return true;
        }
    // Without a match the cursor ends at EOF or BOF, on the side searched towards, and not at its
    // old row.
    d.pos = direction == Direction::Forward ? n : -1;
    return false;
}

EditMode Recordset::editMode() const {
    return d_->mode;
}

// The cursor does not move until the new row is written, so cancelUpdate leaves the previous row
// current.
void Recordset::addNew() {
    d_->flush();
    d_->startEdit(EditMode::Adding, -1);
}

void Recordset::setValue(const QString& name, const QVariant& value) {
    setValue(d_->requireField(name), value);
}

void Recordset::setValue(int field, const QVariant& value) {
    d_->requireIndex(field);
    Impl& d = *d_;
    // writesByTable depends on this check: an updatable field has a table index of 0 or more,
    // which it uses without testing.
    if (!d.fields[field].updatable)
        throw Error(kUnspecified, QStringLiteral("項目 %1 は更新できません。").arg(d.fields[field].name),
                    d.sql);
    // The first value set opens the edit. Without a current row, currentRow throws before
    // startEdit runs, so the mode stays None.
    if (d.mode == EditMode::None)
        d.startEdit(EditMode::Editing, d.currentRow());
    d.pending[field] = toStorage(value);
    d.changed[static_cast<size_t>(field)] = true;
}

void Recordset::update() {
    d_->update();
}

void Recordset::cancelUpdate() {
    d_->clearEdit();
}

void Recordset::deleteCurrent() {
    Impl& d = *d_;
    // While adding, this only drops the new row, which was not yet written. Pending changes to an
    // existing row are dropped too, but that row is then deleted.
    if (d.mode == EditMode::Adding) {
        d.clearEdit();
        return;
    }
    d.clearEdit();
    const int row = d.currentRow();
    int table = -1;
    int locatable = 0;
    for (int t = 0; t < d.tables.size(); ++t)
        if (d.tables[t].rowidColumn >= 0) {
            table = t;
            ++locatable;
        }
    // With more than one located table it would be unclear whose row to delete, and with none the
    // row cannot be found.
    if (locatable != 1)
        throw Error(kUnspecified, QStringLiteral("この一覧からは行を削除できません。"), d.sql);
    QString q = QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoteIdentifier(d.tables[table].name));
    const Cell id = d.store.at(row, d.tables[table].rowidColumn);
    QVariantList params{id.i};
    if (const int key = d.keyField(table); key >= 0) { // as in update(): the rowid may be another row's now
        q += QStringLiteral(" AND %1 IS ?").arg(quoteIdentifier(d.fields[key].column));
        params.append(d.store.toVariant(d.store.at(row, key)));
    }
    // The type test comes first, so no DELETE runs with a rowid that was not read as an integer.
    if (id.type != detail::kInteger || d.connection->execute(q, params) == 0)
        throw Error(kUpdateConflict, QStringLiteral("削除する行はほかのユーザーが削除しました。"), q);
    d.store.markDeleted(row);
    // The next row slides into `pos`: view {7, 2, 5} at 1 becomes {7, 5}, where 1 names row 5. The
    // store only marks the row, so other row numbers and bookmarks still hold.
    d.view.erase(d.view.begin() + d.pos);
    d.afterDelete = true;
}

void Recordset::requery() {
    // A pending edit is written first, because the re-read replaces the store row it refers to.
    d_->flush();
    d_->reread();
    d_->rebuildView();
    d_->pos = 0;
}

} // namespace db
