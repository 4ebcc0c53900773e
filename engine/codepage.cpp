// CP932 at the engine's boundary: printer names, document names and texts pass as bytes.

#include "engine/job.h"
#include "engine/textcodec.h"

#include <unicode/ucnv.h>

#include <vector>

namespace tavrin {

namespace {

struct Converter {
    UConverter* c = nullptr;
    Converter() {
        UErrorCode status = U_ZERO_ERROR;
        c = ucnv_open("windows-31j", &status);
        if (U_FAILURE(status))
            c = nullptr;
    }
    ~Converter() {
        if (c)
            ucnv_close(c);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
};

// Characters that Linux input produces where the code page has a neighbour.
char16_t mapForCp932(char16_t ch) {
    switch (ch) {
    case 0x301C: return 0xFF5E;
    case 0x2212: return 0xFF0D;
    case 0x2016: return 0x2225;
    case 0x00A2: return 0xFFE0;
    case 0x00A3: return 0xFFE1;
    case 0x00AC: return 0xFFE2;
    case 0x2014: return 0x2015;
    default: return ch;
    }
}

} // namespace

// One decoder for every text the engine is given, drawn or not: see textcodec.
QString fromCp932(const QByteArray& bytes) { return decodeCp932(bytes.constData(), int(bytes.size())); }

QByteArray toCp932(const QString& text) {
    if (text.isEmpty())
        return {};
    Converter conv;
    if (!conv.c)
        return text.toLatin1();
    // "〓" stands for what the code page cannot hold.
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setSubstChars(conv.c, "\x81\xAC", 2, &status);
    std::vector<UChar> in;
    in.reserve(std::size_t(text.size()));
    for (QChar ch : text)
        in.push_back(mapForCp932(ch.unicode()));
    std::vector<char> out(in.size() * 2 + 2);
    status = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(conv.c, out.data(), int32_t(out.size()), in.data(), int32_t(in.size()), &status);
    if (U_FAILURE(status))
        return {};
    return QByteArray(out.data(), n);
}

QByteArray cText(const char* text) {
    return text ? QByteArray(text) : QByteArray();
}

QByteArray cut(const QByteArray& bytes, int limit) {
    return limit <= 0 ? QByteArray() : bytes.left(limit);
}

} // namespace tavrin
