// The printer settings kept for the process: the set-up dialog, a device made from them, the
// printer-setting files, and the paper queries of the current job's device.

#include "engine/catalog.h"
#include "engine/job.h"
#include "engine/tavrin32.h"

#include <QFile>
#include <QSaveFile>

#include <cstring>

namespace tavrin {

namespace {

constexpr char kSignature[25] = "TAVRINES_PRINTER_SETTING";
// A block larger than this in a setting file is refused rather than allocated.
constexpr std::uint32_t kMaxBlock = 1u << 20;

enum : std::uint32_t {
    kFieldOrientation = 0x1,
    kFieldPaperSize = 0x2,
    kFieldPaperLength = 0x4,
    kFieldPaperWidth = 0x8,
    kFieldCopies = 0x100,
    kFieldSource = 0x200,
    kFieldColor = 0x800,
    kFieldDuplex = 0x1000,
};

void put16(QByteArray& b, int at, std::int64_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    b[at] = char(u & 0xFF);
    b[at + 1] = char(u >> 8);
}

void put32(QByteArray& b, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

std::uint16_t get16(const QByteArray& b, int at) {
    return std::uint16_t(std::uint8_t(b[at]) | (std::uint8_t(b[at + 1]) << 8));
}

std::uint32_t get32(const QByteArray& b, int at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | std::uint8_t(b[at + i]);
    return v;
}

QByteArray le32(std::uint32_t v) {
    QByteArray b(4, '\0');
    put32(b, 0, v);
    return b;
}

// The NUL-terminated name at `offset` of the block; false when it does not lie inside it.
bool nameAt(const QByteArray& block, int offset, QByteArray& name) {
    if (offset < 8 || offset >= block.size())
        return false;
    const int end = int(block.indexOf('\0', offset));
    if (end < 0)
        return false;
    name = block.mid(offset, end - offset);
    return true;
}

// The kept settings, or the default printer's when none are kept yet; false when neither.
bool ensureSettings() {
    PrinterSetup& setup = printerSetup();
    if (setup.devMode && setup.devNames)
        return true;
    QByteArray name, driver, port;
    PrinterCatalog& catalog = printerCatalog();
    if (!splitPrinterString(printerEntry(0), name, driver, port))
        return false;
    std::optional<PrinterSettings> s = catalog.currentSettings(name);
    if (!s)
        return false;
    s->device = name;
    s->driver = driver;
    s->port = port;
    s->isDefault = true;
    setup.devMode = encodeDevMode(*s);
    setup.devNames = encodeDevNames(*s);
    return true;
}

tv_dc deviceFor(const QByteArray& devMode, const QByteArray& devNames) {
    PrinterSettings s;
    if (!decodeSettings(devMode, devNames, s))
        return nullptr;
    std::unique_ptr<OutputDevice> device = printerCatalog().createDevice(s);
    if (!device)
        return nullptr;
    return new tv_dc_s{std::move(device), QFont()};
}

// Reads up to n bytes; missing bytes at the end of the file stay zero.
QByteArray readZeroFilled(QFile& file, std::uint32_t n) {
    QByteArray block(qsizetype(n), '\0');
    const qint64 got = file.read(block.data(), n);
    Q_UNUSED(got);
    return block;
}

std::uint32_t readSize(QFile& file) {
    return get32(readZeroFilled(file, 4), 0);
}

} // namespace

QByteArray encodeDevMode(const PrinterSettings& s) {
    QByteArray b(kDevModeSize, '\0');
    const QByteArray name = cut(s.device, 31);
    std::memcpy(b.data(), name.constData(), std::size_t(name.size()));
    put16(b, 36, kDevModeSize);
    std::uint32_t fields = kFieldOrientation | kFieldPaperSize | kFieldCopies;
    if (s.paperSize == 256)
        fields |= kFieldPaperLength | kFieldPaperWidth;
    if (s.source != 0)
        fields |= kFieldSource;
    if (s.color != 0)
        fields |= kFieldColor;
    if (s.duplex != 0)
        fields |= kFieldDuplex;
    put32(b, 40, fields);
    put16(b, 44, s.orientation);
    put16(b, 46, s.paperSize);
    put16(b, 48, s.paperLength);
    put16(b, 50, s.paperWidth);
    put16(b, 54, s.copies);
    put16(b, 56, s.source);
    put16(b, 60, s.color);
    put16(b, 62, s.duplex);
    return b;
}

QByteArray encodeDevNames(const PrinterSettings& s) {
    QByteArray b(8, '\0');
    const int driverAt = int(b.size());
    b += s.driver + '\0';
    const int deviceAt = int(b.size());
    b += s.device + '\0';
    const int outputAt = int(b.size());
    b += s.port + '\0';
    put16(b, 0, driverAt);
    put16(b, 2, deviceAt);
    put16(b, 4, outputAt);
    put16(b, 6, s.isDefault ? 1 : 0);
    return b;
}

bool decodeSettings(const QByteArray& devMode, const QByteArray& devNames, PrinterSettings& s) {
    if (devMode.size() < 64 || devNames.size() < 8)
        return false;
    if (!nameAt(devNames, get16(devNames, 0), s.driver) || !nameAt(devNames, get16(devNames, 2), s.device) ||
        !nameAt(devNames, get16(devNames, 4), s.port))
        return false;
    s.isDefault = get16(devNames, 6) & 1;
    const std::uint32_t fields = get32(devMode, 40);
    auto field = [&](std::uint32_t bit, int at, std::int16_t otherwise) {
        return (fields & bit) ? std::int16_t(get16(devMode, at)) : otherwise;
    };
    s.orientation = field(kFieldOrientation, 44, 1);
    s.paperSize = field(kFieldPaperSize, 46, 9);
    s.paperLength = field(kFieldPaperLength, 48, 0);
    s.paperWidth = field(kFieldPaperWidth, 50, 0);
    s.copies = field(kFieldCopies, 54, 1);
    s.source = field(kFieldSource, 56, 0);
    s.color = field(kFieldColor, 60, 0);
    s.duplex = field(kFieldDuplex, 62, 0);
    return true;
}

} // namespace tavrin

using namespace tavrin;

extern "C" {

int16_t TV_PrinterSetupDlg(void* ownerWindow) try {
    ensureApplication();
    PrinterSetup& setup = printerSetup();
    setup.owner = static_cast<QWidget*>(ownerWindow);
    PrinterSettings s;
    if (!(setup.devMode && setup.devNames && decodeSettings(*setup.devMode, *setup.devNames, s))) {
        QByteArray name, driver, port;
        if (splitPrinterString(printerEntry(0), name, driver, port))
            s = printerCatalog().currentSettings(name).value_or(PrinterSettings{});
    }
    if (!printerCatalog().setupDialog(setup.owner, s))
        return 0;
    setup.devMode = encodeDevMode(s);
    setup.devNames = encodeDevNames(s);
    return 1;
} catch (...) {
    tavrin::failedCall();
    return 0;
}

tv_dc TV_GetPrinterDC(void) try {
    ensureApplication();
    if (!ensureSettings())
        return nullptr;
    const PrinterSetup& setup = printerSetup();
    return deviceFor(*setup.devMode, *setup.devNames);
} catch (...) {
    tavrin::failedCall();
    return nullptr;
}

int16_t TV_SavePrinterSetting(const char* path) try {
    ensureApplication();
    if (!ensureSettings())
        return 0;
    const PrinterSetup& setup = printerSetup();
    // Written beside the target and renamed over it only when every byte went out.
    QSaveFile file(fromCp932(cText(path)));
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    QByteArray data(kSignature, sizeof kSignature);
    data += le32(std::uint32_t(setup.devMode->size()));
    data += *setup.devMode;
    data += le32(std::uint32_t(setup.devNames->size()));
    data += *setup.devNames;
    if (file.write(data) != data.size())
        return 0;
    return file.commit() ? 1 : 0;
} catch (...) {
    tavrin::failedCall();
    return 0;
}

int16_t TV_LoadPrinterSetting(const char* path) try {
    ensureApplication();
    QFile file(fromCp932(cText(path)));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    if (readZeroFilled(file, sizeof kSignature) != QByteArray(kSignature, sizeof kSignature))
        return 0;
    const std::uint32_t n = readSize(file);
    if (n > kMaxBlock)
        return 0;
    const QByteArray devMode = readZeroFilled(file, n);
    const std::uint32_t m = readSize(file);
    if (m > kMaxBlock)
        return 0;
    const QByteArray devNames = readZeroFilled(file, m);
    file.close();
    tv_dc test = deviceFor(devMode, devNames);
    if (!test)
        return 0;
    delete test;
    PrinterSetup& setup = printerSetup();
    setup.devMode = devMode;
    setup.devNames = devNames;
    return 1;
} catch (...) {
    tavrin::failedCall();
    return 0;
}

void TV_GetPaperSize(int16_t* width, int16_t* height) try {
    PrintJob* j = currentJob();
    if (!j)
        return;
    std::int16_t w = wrap16(j->pageWidth / 2);
    std::int16_t h = wrap16(j->pageHeight / 2);
    if (j->deviceDC && j->deviceDC->device) {
        const DeviceMetrics m = j->deviceDC->device->metrics();
        if (m.hasPage && j->dotsPerInchX > 0 && j->dotsPerInchY > 0) {
            w = wrap16(std::int64_t(m.physicalPixels.width()) * 300 / j->dotsPerInchX);
            h = wrap16(std::int64_t(m.physicalPixels.height()) * 300 / j->dotsPerInchY);
        }
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
    j->lastError = kOk;
} catch (...) {
    tavrin::failedCall();
}

void TV_GetPaperMargin(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom) try {
    PrintJob* j = currentJob();
    if (!j)
        return;
    std::int64_t l = 0, t = 0, r = 0, b = 0;
    if (j->deviceDC && j->deviceDC->device) {
        const DeviceMetrics m = j->deviceDC->device->metrics();
        if (m.hasPage && j->dotsPerInchX > 0 && j->dotsPerInchY > 0) {
            l = std::int64_t(m.offsetPixels.x()) * 300 / j->dotsPerInchX;
            t = std::int64_t(m.offsetPixels.y()) * 300 / j->dotsPerInchY;
            r = std::int64_t(m.physicalPixels.width() - m.printablePixels.width()) * 300 / j->dotsPerInchX - l;
            b = std::int64_t(m.physicalPixels.height() - m.printablePixels.height()) * 300 / j->dotsPerInchY - t;
        }
    }
    if (left)
        *left = wrap16(l);
    if (top)
        *top = wrap16(t);
    if (right)
        *right = wrap16(r);
    if (bottom)
        *bottom = wrap16(b);
    j->lastError = kOk;
} catch (...) {
    tavrin::failedCall();
}

} // extern "C"
