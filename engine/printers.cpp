// The printer list: entries "name,driver,port" numbered as the engine's callers know them
// (0 the default printer, then one index per printer and port), and their display names.

#include "engine/catalog.h"
#include "engine/job.h"
#include "engine/tavrin32.h"

#include <cstring>

namespace tavrin {

namespace {

// Names beyond this many bytes of the printer list are not listed.
constexpr int kNameListLimit = 4095;

// The entry of index n (n >= 1) walked over the printers and their ports.
QByteArray listedEntry(std::int32_t n) {
    const auto devices = printerCatalog().devices();
    std::int32_t i = 0;
    int namesBytes = 0;
    QByteArray result;
    for (const auto& [key, value] : devices) {
        if (i >= n)
            break;
        namesBytes += int(key.size()) + 1;
        if (namesBytes > kNameListLimit)
            break;
        const QByteArray entry = cut(key + ',' + cut(value, 127), 127);
        const int first = int(entry.indexOf(','));
        const int second = first >= 0 ? int(entry.indexOf(',', first + 1)) : -1;
        const QByteArray head = second >= 0 ? entry.left(second + 1) : entry;
        QByteArray ports = second >= 0 ? entry.mid(second + 1) : QByteArray();
        if (ports.toLower() == "pub:")
            continue;
        while (ports.contains(',') && i + 1 < n) {
            ports = ports.mid(ports.indexOf(',') + 1);
            ++i;
        }
        if (const auto comma = ports.indexOf(','); comma >= 0)
            ports.truncate(comma);
        ++i;
        result = head + ports;
    }
    return i == n ? result : QByteArray();
}

// Copies text into a caller's buffer of `size` bytes, cut to size - 1; gives the length.
std::int32_t copyOut(const QByteArray& text, char* buffer, std::int32_t size) {
    if (!buffer || size <= 0)
        return 0;
    const QByteArray part = cut(text, size - 1);
    std::memcpy(buffer, part.constData(), std::size_t(part.size()));
    buffer[part.size()] = '\0';
    return std::int32_t(part.size());
}

// The next run of bytes not in `delimiters`, after skipping those, from `pos` (as strtok).
QByteArray nextPiece(const QByteArray& text, int& pos, const char* delimiters) {
    auto isDelimiter = [&](char c) { return std::strchr(delimiters, c) != nullptr; };
    while (pos < text.size() && isDelimiter(text[pos]))
        ++pos;
    const int start = pos;
    while (pos < text.size() && !isDelimiter(text[pos]))
        ++pos;
    const QByteArray piece = text.mid(start, pos - start);
    if (pos < text.size())
        ++pos; // the delimiter that ended it
    return piece;
}

QByteArray trimBlanks(const QByteArray& text) {
    int b = 0;
    int e = int(text.size());
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    return text.mid(b, e - b);
}

QByteArray entryOf(std::int32_t index) {
    if (index < 0)
        return {};
    if (index == 0)
        return printerCatalog().defaultEntry();
    return listedEntry(index);
}

QByteArray displayName(std::int32_t index) {
    QByteArray name, driver, port;
    if (!splitPrinterString(printerEntry(index), name, driver, port))
        return {};
    return name + " - " + port;
}

} // namespace

bool splitPrinterString(const QByteArray& entry, QByteArray& name, QByteArray& driver, QByteArray& port) {
    int pos = 0;
    name = cut(trimBlanks(nextPiece(entry, pos, ",")), 63);
    driver = cut(trimBlanks(nextPiece(entry, pos, ", ")), 15);
    port = cut(trimBlanks(nextPiece(entry, pos, ", ")), 63);
    return !name.isEmpty() && !driver.isEmpty() && !port.isEmpty();
}

QByteArray printerEntry(std::int32_t index) {
    return cut(entryOf(index), 127);
}

} // namespace tavrin

using namespace tavrin;

extern "C" {

int32_t TV_GetPrinterDatC(int32_t index, char* buffer, int32_t size) try {
    ensureApplication();
    return copyOut(entryOf(index), buffer, size);
} catch (...) {
    return tavrin::failedText(buffer, size);
}

tv_string TV_GetPrinterDat(int16_t index) try {
    ensureApplication();
    return newString(printerEntry(index));
} catch (...) {
    tavrin::failedCall();
    return nullptr;
}

int32_t TV_GetPrinterC(int32_t index, char* buffer, int32_t size) try {
    ensureApplication();
    return copyOut(displayName(index), buffer, size);
} catch (...) {
    return tavrin::failedText(buffer, size);
}

tv_string TV_GetPrinter(int16_t index) try {
    ensureApplication();
    return newString(cut(displayName(index), 127));
} catch (...) {
    tavrin::failedCall();
    return nullptr;
}

} // extern "C"
