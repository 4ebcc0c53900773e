#pragma once
// Printers: the catalog the engine lists and opens them through (the system's CUPS queues, or
// a fake in tests), the printer settings it keeps per process, and the DEVMODE / DEVNAMES
// blocks of the printer-setting files (layout in tavrin32.h).

#include "engine/device.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace tavrin {

struct PrinterSettings {
    QByteArray device; // the printer's name (CP932)
    QByteArray driver;
    QByteArray port;
    bool isDefault = false;
    std::int16_t orientation = 1; // 1 portrait, 2 landscape
    std::int16_t paperSize = 9;   // paper code, 256 = custom
    std::int16_t paperLength = 0; // 0.1 mm, custom paper
    std::int16_t paperWidth = 0;
    std::int16_t copies = 1;
    std::int16_t source = 0; // 0 = the driver's default
    std::int16_t color = 0;
    std::int16_t duplex = 0;
};

constexpr int kDevModeSize = 156;
QByteArray encodeDevMode(const PrinterSettings& s);
QByteArray encodeDevNames(const PrinterSettings& s);
// Reads the settings of the blocks into `s`. False when a block is too short for what it must
// hold or a DEVNAMES offset points outside its block.
bool decodeSettings(const QByteArray& devMode, const QByteArray& devNames, PrinterSettings& s);

class PrinterCatalog {
public:
    virtual ~PrinterCatalog() = default;
    // The default printer's entry "name,driver,port"; "" when there is none.
    virtual QByteArray defaultEntry() = 0;
    // One (name, "driver,port[,port...]") per printer, in order.
    virtual std::vector<std::pair<QByteArray, QByteArray>> devices() = 0;
    // Whether the printer of that name can be opened (as the spooler opens it).
    virtual bool canOpen(const QByteArray& name) = 0;
    // The printer's current settings as its driver gives them; none when unknown.
    virtual std::optional<PrinterSettings> currentSettings(const QByteArray& name) = 0;
    // A device for the settings; null when none can be created.
    virtual std::unique_ptr<OutputDevice> createDevice(const PrinterSettings& s) = 0;
    // The print set-up dialog, starting from `s`; true and the chosen settings in `s` when
    // the user confirmed it.
    virtual bool setupDialog(QWidget* owner, PrinterSettings& s) = 0;
};

// The catalog in use: the system's unless a test set another. Null restores the system's.
PrinterCatalog& printerCatalog();
void setPrinterCatalog(std::unique_ptr<PrinterCatalog> catalog);
std::unique_ptr<PrinterCatalog> makeSystemCatalog();

// The printer settings kept for the process (none at first).
struct PrinterSetup {
    QWidget* owner = nullptr;
    std::optional<QByteArray> devMode;
    std::optional<QByteArray> devNames;
};
PrinterSetup& printerSetup();

// "name,driver,port" split as the engine splits entries; true when all three are non-empty.
bool splitPrinterString(const QByteArray& entry, QByteArray& name, QByteArray& driver, QByteArray& port);
// The entry of a printer index (0 = the default printer), at most 127 bytes; "" for none.
QByteArray printerEntry(std::int32_t index);

} // namespace tavrin
