/*
 * Packs the rows of a finished SELECT into large shared memory blocks and compares, filters and
 * pattern-matches the packed values. Each row is one run of bytes: a type byte per column, then
 * the values back to back. On the way in, a statement column or an owned Value becomes a Pending,
 * is measured, then written; on the way out, unpack yields a Cell that points into the block
 * instead of copying. compareCells orders two Cells, while CompiledTerm converts a predicate's
 * value once and then tests Cells against it.
 */
#include "platform/data/rowstore.h"

#include "platform/data/collation.h"
#include "platform/data/connection.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace db::detail {

namespace {

// The type byte of a packed value: 0 NULL; 1 to 8 an integer in that many bytes (little-endian,
// sign-extended); a real in 8 bytes; a text or blob with its length as a varint before its bytes;
// or a text of up to kShortText bytes whose length is in the type byte itself.
constexpr unsigned char kTagNull = 0;
constexpr unsigned char kTagReal = 9;
constexpr unsigned char kTagText = 10;
constexpr unsigned char kTagBlob = 11;
// Must stay the highest tag, since every value from here up to 255 encodes a length: 12 is an
// empty text, 15 a text of 3 bytes, 255 one of 243 bytes.
constexpr unsigned char kTagShortText = 12;
constexpr int kShortText = 255 - kTagShortText;

// 1 MiB, so that many rows share one allocation.
constexpr size_t kBlock = size_t(1) << 20;

// Finds the smallest n whose signed range holds v: 127 and -128 take 1 byte, 128 takes 2. The loop
// stops at 8 without testing, so the shift never exceeds 55 bits. Zero also takes 1 byte, because
// tag 0 is reserved for NULL.
int integerBytes(long long v) {
    int n = 1;
    while (n < 8 && (v < -(1LL << (8 * n - 1)) || v >= (1LL << (8 * n - 1))))
        ++n;
    return n;
}

// Must count exactly the bytes putVarint writes, because the row's space is reserved from this
// figure.
int varintBytes(size_t v) {
    int n = 1;
    while (v >= 0x80) {
        v >>= 7;
        ++n;
    }
    return n;
}

// Writes seven bits per byte, lowest first, with the top bit set on every byte but the last: 300
// becomes 0xAC 0x02. Returns the position after the last byte.
unsigned char* putVarint(unsigned char* p, size_t v) {
    while (v >= 0x80) {
        *p++ = static_cast<unsigned char>(v | 0x80);
        v >>= 7;
    }
    *p++ = static_cast<unsigned char>(v);
    return p;
}

// Reverses putVarint: 0xAC 0x02 gives 0x2C + (2 << 7) = 300. The returned pointer is where the
// value's own bytes begin.
const unsigned char* getVarint(const unsigned char* p, size_t& v) {
    v = 0;
    int shift = 0;
    while (*p & 0x80) {
        v |= size_t(*p++ & 0x7f) << shift;
        shift += 7;
    }
    v |= size_t(*p++) << shift;
    return p;
}

} // namespace

// A value about to be packed: what the statement or a Value holds, with its packed size.
struct Pending {
    unsigned char tag = kTagNull;
    long long i = 0;
    double r = 0;
    // Borrowed from the statement or the Value, so the row must be packed before the statement
    // steps on or the Value changes.
    const char* bytes = nullptr;
    size_t length = 0;

    // Must agree byte for byte with write(), since pack() reserves space from the sum of these
    // sizes. The type byte is not counted here; it lives at the front of the row.
    size_t size() const {
        if (tag == kTagText || tag == kTagBlob)
            return size_t(varintBytes(length)) + length;
        // A short text needs no length before its bytes, as the tag already carries it.
        if (tag >= kTagShortText)
            return length;
        if (tag == kTagReal)
            return 8;
        return tag; // an integer's bytes, or nothing for NULL
    }
    unsigned char* write(unsigned char* p) const {
        if (tag >= kTagShortText || tag == kTagText || tag == kTagBlob) {
            if (tag < kTagShortText)
                p = putVarint(p, length);
            if (length > 0)
                std::memcpy(p, bytes, length);
            return p + length;
        }
        if (tag == kTagReal) {
            // Copied bytewise because packed values follow each other without padding, so p may
            // not be aligned for a double.
            std::memcpy(p, &r, 8);
            return p + 8;
        }
        // Unsigned, so that the right shifts are plain bit moves for negative numbers too. For
        // NULL the tag is 0 and the loop writes nothing.
        auto u = static_cast<unsigned long long>(i);
        for (int b = 0; b < tag; ++b, u >>= 8)
            *p++ = static_cast<unsigned char>(u);
        return p;
    }
};

namespace {

Pending integer(long long v) {
    Pending p;
    p.i = v;
    p.tag = static_cast<unsigned char>(integerBytes(v));
    return p;
}

// Only texts get the short form; a blob keeps its own tag at any length so that it can be told
// from a text when read back.
Pending text(unsigned char type, const char* bytes, size_t length) {
    Pending p;
    p.bytes = bytes;
    p.length = length;
    p.tag = type == kBlob
                ? kTagBlob
                : (length <= kShortText ? static_cast<unsigned char>(kTagShortText + length) : kTagText);
    return p;
}

Pending pendingOf(sqlite3_stmt* st, int c) {
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER:
        return integer(sqlite3_column_int64(st, c));
    case SQLITE_FLOAT: {
        Pending p;
        p.tag = kTagReal;
        p.r = sqlite3_column_double(st, c);
        return p;
    }
    case SQLITE_TEXT: {
        // The text is fetched before its length, so that sqlite3_column_bytes counts the bytes of
        // the UTF-8 form just returned.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        return text(kText, bytes, static_cast<size_t>(sqlite3_column_bytes(st, c)));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, c));
        return text(kBlob, bytes, static_cast<size_t>(sqlite3_column_bytes(st, c)));
    }
    default:
        return {};
    }
}

Pending pendingOf(const Value& v) {
    switch (v.type) {
    case kInteger:
        return integer(v.i);
    case kReal: {
        Pending p;
        p.tag = kTagReal;
        p.r = v.r;
        return p;
    }
    case kText:
    case kBlob:
        return text(v.type, v.bytes.data(), v.bytes.size());
    default:
        return {};
    }
}

// The packed value at `p` with type byte `tag`; `next` is set past it.
Cell unpack(unsigned char tag, const unsigned char* p, const unsigned char*& next) {
    Cell c;
    if (tag == kTagNull) {
        next = p;
    } else if (tag <= 8) {
        // Rebuilds the number from its highest byte down, then shifts it to the top of the word
        // and back so that the sign bit spreads: the single byte 0xFF becomes -1, not 255.
        unsigned long long u = 0;
        for (int b = tag - 1; b >= 0; --b)
            u = (u << 8) | p[b];
        const int unused = 64 - 8 * tag;
        c.type = kInteger;
        c.i = unused > 0 ? static_cast<long long>(u << unused) >> unused : static_cast<long long>(u);
        next = p + tag;
    } else if (tag == kTagReal) {
        c.type = kReal;
        std::memcpy(&c.r, p, 8);
        next = p + 8;
    } else {
        size_t length = 0;
        if (tag >= kTagShortText)
            length = tag - kTagShortText;
        else
            p = getVarint(p, length);
        c.type = tag == kTagBlob ? kBlob : kText;
        c.bytes = reinterpret_cast<const char*>(p);
        c.length = static_cast<int>(length);
        next = p + length;
    }
    return c;
}

// Length of a packed value without decoding it, used to step over columns. For a long text or blob
// it includes the varint in front.
size_t packedSize(unsigned char tag, const unsigned char* p) {
    if (tag <= 8)
        return tag;
    if (tag == kTagReal)
        return 8;
    if (tag >= kTagShortText)
        return tag - kTagShortText;
    size_t length = 0;
    const unsigned char* after = getVarint(p, length);
    return size_t(after - p) + length;
}

} // namespace

// Copies text and blob bytes, so the Value no longer depends on the memory the Cell points into.
Value Value::of(const Cell& c) {
    Value v;
    v.type = c.type;
    if (c.type == kInteger)
        v.i = c.i;
    else if (c.type == kReal)
        v.r = c.r;
    else if (c.type == kText || c.type == kBlob)
        v.bytes.assign(c.bytes, static_cast<size_t>(c.length));
    return v;
}

// Hands out the next free bytes of the last block. A row never spans blocks: when the rest is too
// small it stays unused and a new block begins. A row larger than kBlock gets a block of exactly
// its size. Blocks are separately allocated, so growing blocks_ does not move rows already packed
// and the pointers in rows_ stay valid.
unsigned char* RowStore::room(size_t bytes) {
    if (blocks_.empty() || size_ - used_ < bytes) {
        size_ = std::max(kBlock, bytes);
        blocks_.push_back(std::make_unique<unsigned char[]>(size_));
        used_ = 0;
    }
    unsigned char* p = blocks_.back().get() + used_;
    used_ += bytes;
    return p;
}

// Steps the statement to its end and packs each row before the next step, which would invalidate
// the text and blob pointers held in `row`. rows_ and deleted_ grow together, as both are indexed
// by row number. The statement is neither reset nor finalized here.
void RowStore::readAll(sqlite3* db, sqlite3_stmt* st, const QString& sql) {
    std::vector<Pending> row(static_cast<size_t>(width_));
    for (;;) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE)
            return;
        if (rc != SQLITE_ROW)
            raise(db, rc, sql);
        for (int c = 0; c < width_; ++c)
            row[static_cast<size_t>(c)] = pendingOf(st, c);
        rows_.push_back(pack(row));
        deleted_.push_back(0);
    }
}

// Reads a column straight from the statement without packing it. Text and blob bytes still belong
// to SQLite and last only until the statement is stepped, reset or finalized.
Cell RowStore::cellOf(sqlite3_stmt* st, int c) {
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
    case SQLITE_TEXT:
        cell.type = kText;
        cell.bytes = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        cell.length = sqlite3_column_bytes(st, c);
        break;
    case SQLITE_BLOB: {
        cell.type = kBlob;
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, c));
        // SQLite returns a null pointer for a zero-length blob; the substitute lets later memcmp
        // and copy calls receive a valid pointer.
        cell.bytes = bytes != nullptr ? bytes : ""; // an empty blob has no bytes
        cell.length = sqlite3_column_bytes(st, c);
        break;
    }
    default:
        break;
    }
    return cell;
}

// `values` needs at least width_ entries, in column order; further ones are ignored.
unsigned char* RowStore::pack(const std::vector<Value>& values) {
    std::vector<Pending> row(static_cast<size_t>(width_));
    for (int c = 0; c < width_; ++c)
        row[static_cast<size_t>(c)] = pendingOf(values[static_cast<size_t>(c)]);
    return pack(row);
}

// Lays out the row in one reservation: the width_ type bytes first, then the values. With three
// columns holding 5, NULL and "ab", the tags are 1, 0, 14 and the data takes 1 + 0 + 2 bytes, 6 in
// all.
unsigned char* RowStore::pack(const std::vector<Pending>& row) {
    size_t bytes = static_cast<size_t>(width_);
    for (const Pending& v : row)
        bytes += v.size();
    unsigned char* start = room(bytes);
    unsigned char* p = start + width_;
    for (int c = 0; c < width_; ++c) {
        start[c] = row[static_cast<size_t>(c)].tag;
        p = row[static_cast<size_t>(c)].write(p);
    }
    return start;
}

int RowStore::appendRow(const std::vector<Value>& values) {
    rows_.push_back(pack(values));
    deleted_.push_back(0);
    return rowCount() - 1;
}

// Packs the new values elsewhere and redirects the row's pointer, since the new form may be
// longer. The old bytes stay in their block, and the row keeps its number and its deleted_ flag.
void RowStore::replaceRow(int row, const std::vector<Value>& values) {
    rows_[static_cast<size_t>(row)] = pack(values);
}

std::vector<Value> RowStore::rowValues(int row) const {
    std::vector<Value> out;
    out.reserve(static_cast<size_t>(width_));
    const unsigned char* tags = rows_[static_cast<size_t>(row)];
    const unsigned char* p = tags + width_;
    // Passing p twice works because unpack takes its position by value and writes the end of the
    // value back through the reference.
    for (int c = 0; c < width_; ++c)
        out.push_back(Value::of(unpack(tags[c], p, p)));
    return out;
}

// Values have no fixed offsets, so the columns before this one are stepped over one by one. To
// read a whole row, cells() does it in a single pass. `column` must be below width_; it is not
// checked.
Cell RowStore::at(int row, int column) const {
    const unsigned char* tags = rows_[static_cast<size_t>(row)];
    const unsigned char* p = tags + width_;
    for (int c = 0; c < column; ++c)
        p += packedSize(tags[c], p);
    const unsigned char* next = nullptr;
    return unpack(tags[column], p, next);
}

// Decodes the row into `out`, whose storage can be reused from row to row. Texts and blobs point
// into the row's block.
void RowStore::cells(int row, std::vector<Cell>& out) const {
    const unsigned char* tags = rows_[static_cast<size_t>(row)];
    const unsigned char* p = tags + width_;
    out.resize(static_cast<size_t>(width_));
    for (int c = 0; c < width_; ++c) {
        const unsigned char* next = nullptr;
        out[static_cast<size_t>(c)] = unpack(tags[c], p, next);
        p = next;
    }
}

QVariant RowStore::toVariant(const Cell& c) {
    switch (c.type) {
    case kInteger:
        return QVariant(static_cast<qlonglong>(c.i));
    case kReal:
        return QVariant(c.r);
    case kText:
        return QVariant(QString::fromUtf8(c.bytes, c.length));
    case kBlob:
        return QVariant(QByteArray(c.bytes, c.length));
    default:
        return {};
    }
}

namespace {

// Places values of different types in order: NULL, then numbers, then text, then blobs. Integers
// and reals share a rank so that they compare by value.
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

template <typename T> int threeWay(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareNumbers(const Cell& a, const Cell& b) {
    // Two integers compare exactly; through double, 9007199254740993 and 9007199254740992 would
    // come out equal.
    if (a.type == kInteger && b.type == kInteger)
        return threeWay(a.i, b.i);
    const double x = a.type == kInteger ? static_cast<double>(a.i) : a.r;
    const double y = b.type == kInteger ? static_cast<double>(b.i) : b.r;
    return threeWay(x, y);
}

// Identical bytes are settled by memcmp, which spares the costlier collation call in the common
// case of equal keys.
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
    // Integers are tried first to keep them exact. "1e3", or digits too many for a long long, fall
    // through to double; "12a" and blank text are no numbers, and "inf" or "nan" are turned away
    // by the isfinite test.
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

// Returns a negative, zero or positive number; for blobs its size means nothing, as it comes from
// memcmp. Blobs with a common beginning order by length.
int compareCells(const Cell& a, const Cell& b) {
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
        return compareText(a.bytes, a.length, b.bytes, b.length);
    default: {
        const int n = std::memcmp(a.bytes, b.bytes, static_cast<size_t>(std::min(a.length, b.length)));
        return n != 0 ? n : threeWay(a.length, b.length);
    }
    }
}

// Prepares the value in every form a row may call for, so that matching many rows does not convert
// it again. numberTyped_ means the value was given as a number; numeric_ is also set for a text
// that reads as one, such as "123".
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

// The sign is that of the cell against the term: negative when the cell is smaller. A number cell
// compares numerically if the term is numeric, otherwise as text. A text cell is parsed only when
// the term was given as a number: a stored "0123" equals the number 123 but not the text "123".
int CompiledTerm::compareTo(const Cell& c, bool& comparable) const {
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
            return compareText(t.constData(), static_cast<int>(t.size()), text_.constData(),
                               static_cast<int>(text_.size()));
        }
    case kText:
        if (numberTyped_) {
            bool integer = false;
            long long i = 0;
            double r = 0;
            if (parseNumber(QByteArray(c.bytes, c.length), integer, i, r)) {
                Cell theirs;
                theirs.type = integer ? kInteger : kReal;
                if (integer)
                    theirs.i = i;
                else
                    theirs.r = r;
                return compareNumbers(theirs, mine);
            }
        }
        return compareText(c.bytes, c.length, text_.constData(), static_cast<int>(text_.size()));
    // Blobs end here, so they satisfy no comparison with a non-null value, not even Ne.
    default:
        comparable = false;
        return 0;
    }
}

bool CompiledTerm::matches(const Cell& c) const {
    // Against a null value, Eq keeps the NULL cells and Ne the others; the remaining operators
    // match nothing. With a real value, a NULL cell fails every operator, Ne included.
    if (null_)
        return op_ == Op::Eq ? c.type == kNull : (op_ == Op::Ne && c.type != kNull);
    if (c.type == kNull)
        return false;
    if (op_ == Op::Like) {
        if (c.type == kText)
            return likeMatch(c.bytes, c.length, text_);
        if (c.type == kBlob)
            return false;
        // Numbers are matched through their text form, so 123 matches "12*".
        const QByteArray t = numberText(c);
        return likeMatch(t.constData(), static_cast<int>(t.size()), text_);
    }
    bool comparable = false;
    const int r = compareTo(c, comparable);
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

// Can be applied to single bytes of UTF-8, since the bytes of a multi-byte character are all 0x80
// or above and pass unchanged.
char foldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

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
    // A stray continuation byte counts as one character, so the scan still moves forward.
    return 1;
}

} // namespace

// Matches the whole text, without recursion, by returning to the last "*" on a mismatch. For
// "abcbd" and "a*bd", "*" first takes nothing, "b" matches but "d" meets "c"; "*" then grows to
// "b" and to "bc", after which "bd" fits. Earlier stars need no retry, as the last one can absorb
// whatever they would have.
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
            // Steps over a whole UTF-8 character, so "?" covers the three bytes of a kana.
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
    // The text may end while stars remain, and these match nothing: "たな*" accepts "たな" itself.
    while (pi < pn && p[pi] == '*')
        ++pi;
    return pi == pn && ti == textLength;
}

} // namespace db::detail
