#include "platform/data/rowstore.h"

#include "platform/data/collation.h"
#include "platform/data/connection.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace db::detail {

void RowStore::readAll(sqlite3* db, sqlite3_stmt* st, const QString& sql) {
    for (;;) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE)
            return;
        if (rc != SQLITE_ROW)
            raise(db, rc, sql);
        const size_t base = cells_.size();
        cells_.resize(base + static_cast<size_t>(width_));
        for (int c = 0; c < width_; ++c)
            cells_[base + static_cast<size_t>(c)] = take(st, c);
        deleted_.push_back(0);
    }
}

Cell RowStore::take(sqlite3_stmt* st, int c) {
    Cell cell;
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER:
        cell.type = kInteger;
        cell.i = sqlite3_column_int64(st, c);
        break;
    case SQLITE_FLOAT:
        cell.type = kReal;
        cell.r = sqlite3_column_double(st, c);
        break;
    case SQLITE_TEXT: {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        cell.type = kText;
        cell.length = sqlite3_column_bytes(st, c);
        cell.offset = static_cast<long long>(bytes_.size());
        bytes_.append(p, static_cast<size_t>(cell.length));
        break;
    }
    case SQLITE_BLOB: {
        const char* p = static_cast<const char*>(sqlite3_column_blob(st, c));
        cell.type = kBlob;
        cell.length = sqlite3_column_bytes(st, c);
        cell.offset = static_cast<long long>(bytes_.size());
        if (cell.length > 0)
            bytes_.append(p, static_cast<size_t>(cell.length));
        break;
    }
    default:
        break;
    }
    return cell;
}

int RowStore::appendRow(const std::vector<Cell>& cells) {
    cells_.insert(cells_.end(), cells.begin(), cells.end());
    deleted_.push_back(0);
    return rowCount() - 1;
}

QVariant RowStore::toVariant(const Cell& c) const {
    switch (c.type) {
    case kInteger:
        return QVariant(static_cast<qlonglong>(c.i));
    case kReal:
        return QVariant(c.r);
    case kText:
        return QVariant(QString::fromUtf8(bytes(c), c.length));
    case kBlob:
        return QVariant(QByteArray(bytes(c), c.length));
    default:
        return {};
    }
}

namespace {

int rank(const Cell& c) {
    switch (c.type) {
    case kNull:
        return 0;
    case kInteger:
    case kReal:
        return 1;
    case kText:
        return 2;
    default:
        return 3;
    }
}

template <typename T>
int threeWay(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareNumbers(const Cell& a, const Cell& b) {
    if (a.type == kInteger && b.type == kInteger)
        return threeWay(a.i, b.i);
    const double x = a.type == kInteger ? static_cast<double>(a.i) : a.r;
    const double y = b.type == kInteger ? static_cast<double>(b.i) : b.r;
    return threeWay(x, y);
}

int compareText(const char* a, int aLen, const char* b, int bLen) {
    if (aLen == bLen && std::memcmp(a, b, static_cast<size_t>(aLen)) == 0)
        return 0;
    return compareJapanese(a, aLen, b, bLen);
}

QByteArray numberText(const Cell& c) {
    return c.type == kInteger ? QByteArray::number(c.i) : QByteArray::number(c.r, 'g', 15);
}

// Reads a whole text as a number, as Jet converts a quoted value compared with a number.
bool parseNumber(const QByteArray& text, bool& integer, long long& i, double& r) {
    const QByteArray t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    i = t.toLongLong(&ok);
    if (ok) {
        integer = true;
        r = static_cast<double>(i);
        return true;
    }
    r = t.toDouble(&ok);
    integer = false;
    return ok && std::isfinite(r);
}

} // namespace

int compareCells(const RowStore& s, const Cell& a, const Cell& b) {
    const int ra = rank(a);
    const int rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra) {
    case 0:
        return 0;
    case 1:
        return compareNumbers(a, b);
    case 2:
        return compareText(s.bytes(a), a.length, s.bytes(b), b.length);
    default: {
        const int n = std::memcmp(s.bytes(a), s.bytes(b), static_cast<size_t>(std::min(a.length, b.length)));
        return n != 0 ? n : threeWay(a.length, b.length);
    }
    }
}

CompiledTerm::CompiledTerm(int field, Op op, const QVariant& value) : field_(field), op_(op) {
    const QVariant v = toStorage(value);
    if (!v.isValid() || v.isNull()) {
        null_ = true;
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        numberTyped_ = numeric_ = integer_ = true;
        i_ = v.toLongLong();
        r_ = static_cast<double>(i_);
        text_ = QByteArray::number(i_);
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        numberTyped_ = numeric_ = true;
        r_ = v.toDouble();
        text_ = QByteArray::number(r_, 'g', 15);
        break;
    default:
        text_ = v.toString().toUtf8();
        numeric_ = parseNumber(text_, integer_, i_, r_);
        break;
    }
}

int CompiledTerm::compareTo(const RowStore& s, const Cell& c, bool& comparable) const {
    comparable = true;
    Cell mine;
    if (integer_) {
        mine.type = kInteger;
        mine.i = i_;
    } else {
        mine.type = kReal;
        mine.r = r_;
    }
    switch (c.type) {
    case kInteger:
    case kReal:
        if (numeric_)
            return compareNumbers(c, mine);
        {
            const QByteArray t = numberText(c);
            return compareText(t.constData(), static_cast<int>(t.size()), text_.constData(), static_cast<int>(text_.size()));
        }
    case kText:
        if (numberTyped_) {
            bool integer = false;
            long long i = 0;
            double r = 0;
            if (parseNumber(QByteArray(s.bytes(c), c.length), integer, i, r)) {
                Cell theirs;
                theirs.type = integer ? kInteger : kReal;
                if (integer)
                    theirs.i = i;
                else
                    theirs.r = r;
                return compareNumbers(theirs, mine);
            }
        }
        return compareText(s.bytes(c), c.length, text_.constData(), static_cast<int>(text_.size()));
    default:
        comparable = false;
        return 0;
    }
}

bool CompiledTerm::matches(const RowStore& s, const Cell& c) const {
    if (null_)
        return op_ == Op::Eq ? c.type == kNull : (op_ == Op::Ne && c.type != kNull);
    if (c.type == kNull)
        return false;
    if (op_ == Op::Like) {
        if (c.type == kText)
            return likeMatch(s.bytes(c), c.length, text_);
        if (c.type == kBlob)
            return false;
        const QByteArray t = numberText(c);
        return likeMatch(t.constData(), static_cast<int>(t.size()), text_);
    }
    bool comparable = false;
    const int r = compareTo(s, c, comparable);
    if (!comparable)
        return false;
    switch (op_) {
    case Op::Eq:
        return r == 0;
    case Op::Ne:
        return r != 0;
    case Op::Lt:
        return r < 0;
    case Op::Le:
        return r <= 0;
    case Op::Gt:
        return r > 0;
    case Op::Ge:
        return r >= 0;
    case Op::Like:
        break;
    }
    return false;
}

namespace {

char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Length of the UTF-8 sequence that starts with `lead`.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xe)
        return 3;
    if ((lead >> 3) == 0x1e)
        return 4;
    return 1;
}

} // namespace

bool likeMatch(const char* text, int textLength, const QByteArray& pattern) {
    const char* p = pattern.constData();
    const int pn = static_cast<int>(pattern.size());
    int ti = 0;
    int pi = 0;
    int starP = -1; // pattern index after the last "*"
    int starT = 0;  // text index that "*" has been tried up to
    while (ti < textLength) {
        if (pi < pn && p[pi] == '*') {
            starP = ++pi;
            starT = ti;
            continue;
        }
        if (pi < pn && p[pi] == '?') {
            ti += sequenceLength(static_cast<unsigned char>(text[ti]));
            ++pi;
            continue;
        }
        if (pi < pn && foldAscii(p[pi]) == foldAscii(text[ti])) {
            ++pi;
            ++ti;
            continue;
        }
        if (starP < 0)
            return false;
        // Let the last "*" swallow one more character and try again from there.
        starT += sequenceLength(static_cast<unsigned char>(text[starT]));
        ti = starT;
        pi = starP;
    }
    while (pi < pn && p[pi] == '*')
        ++pi;
    return pi == pn && ti == textLength;
}

} // namespace db::detail
