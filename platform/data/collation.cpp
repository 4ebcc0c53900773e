#include "platform/data/collation.h"

#include "platform/data/error.h"

#include <sqlcipher/sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <QString>

#include <algorithm>
#include <cstring>

namespace db {

namespace {

UCollator* openJapanese() {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open("ja", &status);
    if (U_FAILURE(status))
        throw Error(kUnspecified, QStringLiteral("日本語の照合順序を用意できません。"));
    return c;
}

int compareWith(UCollator* coll, const char* a, int aLen, const char* b, int bLen) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(coll, a, aLen, b, bLen, &status);
    if (U_SUCCESS(status) && r != UCOL_EQUAL)
        return r == UCOL_LESS ? -1 : 1;
    const int n = std::memcmp(a, b, static_cast<size_t>(std::min(aLen, bLen)));
    if (n != 0)
        return n;
    return aLen < bLen ? -1 : (aLen > bLen ? 1 : 0);
}

// Digits and capital letters only: ICU orders them as their bytes (digits before letters, each in
// its own order, a prefix first), as case numbers such as "K0123" are written.
bool digitsAndCapitals(const char* s, int n) {
    for (int i = 0; i < n; ++i)
        if (!((s[i] >= '0' && s[i] <= '9') || (s[i] >= 'A' && s[i] <= 'Z')))
            return false;
    return true;
}

int byteOrder(const char* x, int xLen, const char* y, int yLen) {
    const int n = std::memcmp(x, y, static_cast<size_t>(std::min(xLen, yLen)));
    return n != 0 ? n : xLen - yLen;
}

// What SQLite calls: it must give an ordering, and no C++ exception may pass through SQLite's C
// frames; should anything fail, the texts are ordered by their bytes.
int collate(void* arg, int aLen, const void* a, int bLen, const void* b) noexcept {
    const auto* x = static_cast<const char*>(a);
    const auto* y = static_cast<const char*>(b);
    try {
        if (digitsAndCapitals(x, aLen) && digitsAndCapitals(y, bLen))
            return byteOrder(x, aLen, y, bLen);
        return compareWith(static_cast<UCollator*>(arg), x, aLen, y, bLen);
    } catch (...) {
        return byteOrder(x, aLen, y, bLen);
    }
}

void destroy(void* arg) noexcept {
    ucol_close(static_cast<UCollator*>(arg));
}

} // namespace

void registerCollation(sqlite3* db) {
    UCollator* c = openJapanese();
    const int rc = sqlite3_create_collation_v2(db, "ja", SQLITE_UTF8, c, collate, destroy);
    if (rc != SQLITE_OK) {
        ucol_close(c);
        raise(db, rc);
    }
}

namespace {
UCollator* threadCollator() {
    thread_local struct Holder {
        UCollator* c = openJapanese();
        ~Holder() { ucol_close(c); }
    } holder;
    return holder.c;
}
} // namespace

int compareJapanese(const char* a, int aLen, const char* b, int bLen) {
    return compareWith(threadCollator(), a, aLen, b, bLen);
}

void appendJapaneseSortKey(const char* text, int length, std::string& out) {
    // The text's UTF-16 in a buffer kept for the thread: no allocation per row.
    thread_local std::u16string units;
    units.resize(static_cast<size_t>(length) + 1);
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = 0;
    u_strFromUTF8Lenient(reinterpret_cast<UChar*>(units.data()), static_cast<int32_t>(units.size()), &n, text,
                         length, &status);
    if (U_FAILURE(status))
        n = 0;
    UCollator* coll = threadCollator();
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(n) * 4 + 16);
    auto* room = reinterpret_cast<uint8_t*>(out.data() + at);
    const auto* chars = reinterpret_cast<const UChar*>(units.data());
    int32_t size = ucol_getSortKey(coll, chars, n, room, static_cast<int32_t>(out.size() - at));
    if (size > static_cast<int32_t>(out.size() - at)) {
        out.resize(at + static_cast<size_t>(size));
        size = ucol_getSortKey(coll, chars, n, reinterpret_cast<uint8_t*>(out.data() + at), size);
    }
    out.resize(at + (size > 0 ? static_cast<size_t>(size) - 1 : 0)); // without its terminating zero
}

} // namespace db
