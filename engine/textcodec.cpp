#include "engine/textcodec.h"

#include <QStringDecoder>

#include <array>

namespace tavrin {
namespace {

constexpr char16_t kDefaultChar = u'\u30FB';

// Every double-byte code decoded once, so that drawing a page never goes back to the converter.
struct Cp932Table {
    std::array<char16_t, 256> single{};
    std::array<char16_t, 256 * 256> pair{};

    Cp932Table() {
        QStringDecoder decoder("windows-31j", QStringDecoder::Flag::Stateless);
        for (int b = 0; b < 0x80; ++b)
            single[b] = char16_t(b);
        for (int b = 0xA1; b <= 0xDF; ++b)
            single[b] = char16_t(0xFF61 + (b - 0xA1));
        for (int b = 0x80; b < 0x100; ++b)
            if (single[b] == 0)
                single[b] = kDefaultChar;
        pair.fill(kDefaultChar);
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F)
                    continue;
                const char bytes[2] = {char(lead), char(trail)};
                const QString s = decoder.decode(QByteArrayView(bytes, 2));
                decoder.resetState();
                if (s.size() != 1)
                    continue;
                const char16_t c = s.front().unicode();
                // Undefined codes come back as the replacement or substitute character; user-defined
                // ones as private-use characters that no installed face holds.
                if (c == 0xFFFD || c == 0x1A || (c >= 0xE000 && c <= 0xF8FF))
                    continue;
                pair[(lead << 8) | trail] = c;
            }
        }
    }
};

const Cp932Table& table() {
    static const Cp932Table t;
    return t;
}

} // namespace

QString decodeCp932(const char* bytes, int count) {
    QString out;
    if (!bytes || count <= 0)
        return out;
    const Cp932Table& t = table();
    out.reserve(count);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    for (int i = 0; i < count; ++i) {
        const unsigned char b = p[i];
        if (!isLeadByte(b)) {
            out.append(QChar(t.single[b]));
            continue;
        }
        if (i + 1 >= count)
            break; // a lead byte without its second half
        const unsigned char trail = p[i + 1];
        if (trail < 0x40) {
            // Not a second half: the lead byte stands alone and the next byte is read on its own.
            out.append(QChar(kDefaultChar));
            continue;
        }
        out.append(QChar(t.pair[(b << 8) | trail]));
        ++i;
    }
    return out;
}

} // namespace tavrin
