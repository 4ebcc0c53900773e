// Printers: the printer list, the split of entries, the kept settings and their files.

#include "enginefixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

using namespace enginetest;

namespace {

// Filling the buffer with '#' makes a missing terminator show: strlen then runs on past the text
// and no longer matches the returned count. The count leaves the terminator out, so a full 5-byte
// buffer gives 4. The one-byte minimum keeps a zero size from making an empty buffer.
QByteArray datC(std::int32_t index, std::int32_t size = 256) {
    QByteArray buffer(size > 0 ? size : 1, '#');
    const std::int32_t n = TV_GetPrinterDatC(index, buffer.data(), size);
    EXPECT_EQ(n, std::int32_t(std::strlen(buffer.constData())));
    return buffer.left(n);
}

QByteArray displayC(std::int32_t index, std::int32_t size = 256) {
    QByteArray buffer(size, '#');
    const std::int32_t n = TV_GetPrinterC(index, buffer.data(), size);
    EXPECT_EQ(n, std::int32_t(std::strlen(buffer.constData())));
    return buffer.left(n);
}

// Copies the bytes before the engine's string is freed, and takes the length from the string
// itself, so a zero byte inside would not cut the copy.
QByteArray taken(tv_string s) {
    const QByteArray out(s, int(tv_string_length(s)));
    TV_FreeString(s);
    return out;
}

class Printers : public EngineTest {};

TEST_F(Printers, IndexesCountEveryPortOfEveryPrinterAfterTheDefault) {
    catalog().printers = {{"A", "drv,LPT1:,FILE:"}, {"B", "drv,LPT2:"}};
    struct Case {
        std::int32_t index;
        const char* entry;
        const char* display;
    };
    // Index 0 is the fixture's default entry. A's two ports then take 1 and 2 and B's only port 3;
    // -1 and 4, just outside on either side, give empty text.
    const Case cases[] = {
        {-1, "", ""},
        {0, "X,WINSPOOL,LPT1:", "X - LPT1:"},
        {1, "A,drv,LPT1:", "A - LPT1:"},
        {2, "A,drv,FILE:", "A - FILE:"},
        {3, "B,drv,LPT2:", "B - LPT2:"},
        {4, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(datC(c.index), c.entry);
        EXPECT_EQ(displayC(c.index), c.display);
        EXPECT_EQ(taken(TV_GetPrinterDat(std::int16_t(c.index))), c.entry);
        EXPECT_EQ(taken(TV_GetPrinter(std::int16_t(c.index))), c.display);
    }
    EXPECT_EQ(TV_GetPrinterC(0, nullptr, 10), 0);
}

TEST_F(Printers, PublishingPortsAloneGetNoIndex) {
    // A lone "pub:" drops its printer from the count, so Both starts at 1. With a second port
    // beside it, PUB: keeps an index of its own. The skipped one is in lower case, so the match
    // can't depend on capitals.
    catalog().printers = {{"Pub", "drv,pub:"}, {"Both", "drv,PUB:,LPT3:"}, {"C", "drv,COM1:"}};
    EXPECT_EQ(datC(1), "Both,drv,PUB:");
    EXPECT_EQ(datC(2), "Both,drv,LPT3:");
    EXPECT_EQ(datC(3), "C,drv,COM1:");
    EXPECT_EQ(datC(4), "");
}

TEST_F(Printers, AnEntryWithoutAPortIsListedButHasNoDisplayName) {
    catalog().printers = {{"NoPort", "drv"}, {"C", "drv,COM1:"}};
    // The entry takes index 1 although it has no port, which pushes C to 2.
    EXPECT_EQ(datC(1), "NoPort,drv");
    EXPECT_EQ(displayC(1), "");
    EXPECT_EQ(datC(2), "C,drv,COM1:");
}

TEST_F(Printers, ResultsAreCutToTheCallersBuffer) {
    catalog().defaultPrinter = "Printer1,drv,PORT12:"; // 20 bytes
    // Five bytes hold four of text and the terminator; one byte holds the terminator alone. Both
    // forms begin with the printer's name, so the same four letters are left.
    EXPECT_EQ(datC(0, 5), "Prin");
    EXPECT_EQ(displayC(0, 5), "Prin");
    EXPECT_EQ(datC(0, 1), "");
    EXPECT_EQ(TV_GetPrinterDatC(0, nullptr, 0), 0);
}

TEST_F(Printers, EntriesSplitIntoNameDriverAndPort) {
    struct Case {
        const char* entry;
        bool ok;
        const char* name;
        const char* driver;
        const char* port;
    };
    // The name ends at a comma and keeps its inner blank, but driver and port end at a blank too,
    // so "my driver" fills both and LPT1: is left over. Empty fields are passed over, and the
    // driver is cut to 15 bytes. A failed split still hands out the parts it found.
    const Case cases[] = {
        {"X,WINSPOOL,LPT1:", true, "X", "WINSPOOL", "LPT1:"},
        {" Office Laser , CUPS , queue: ", true, "Office Laser", "CUPS", "queue:"},
        {",,X,drv,,port", true, "X", "drv", "port"},
        {"X,my driver,LPT1:", true, "X", "my", "driver"},
        {"X,drv", false, "X", "drv", ""},
        {"", false, "", "", ""},
        {"X,DriverNameLongerThan15,P", true, "X", "DriverNameLonge", "P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        QByteArray name, driver, port;
        EXPECT_EQ(tavrin::splitPrinterString(c.entry, name, driver, port), c.ok);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(driver, c.driver);
        EXPECT_EQ(port, c.port);
    }
}

TEST_F(Printers, SettingsSavedAndLoadedComeBackTheSame) {
    catalog().printers = {{"B", "drv,LPT2:"}};
    // Answers in place of the user: true means accepted. The numbers differ from one another so
    // that two fields exchanged on the way to the file or back would show.
    catalog().dialog = [](tavrin::PrinterSettings& s) {
        s.device = "B";
        s.driver = "drv";
        s.port = "LPT2:";
        s.paperSize = 8;
        s.orientation = 2;
        s.duplex = 3;
        s.source = 7;
        return true;
    };
    QWidget owner;
    ASSERT_EQ(TV_PrinterSetupDlg(&owner), 1);
    QTemporaryDir dir;
    const QByteArray path = QDir(dir.path()).filePath(QStringLiteral("printer.dat")).toLocal8Bit();
    ASSERT_EQ(TV_SavePrinterSetting(path.constData()), 1);

    QFile file(QString::fromLocal8Bit(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The explicit length is needed because the terminator belongs to the 25-byte signature. After
    // it come a 4-byte size, low byte first, and at 29 the block it measures, which opens with the
    // device name.
    EXPECT_EQ(bytes.left(25), QByteArray("TAVRINES_PRINTER_SETTING\0", 25));
    EXPECT_EQ(bytes.mid(25, 4), QByteArray("\x9C\0\0\0", 4)); // 156
    EXPECT_EQ(bytes.mid(29, 2), QByteArray("B\0", 2));
    EXPECT_EQ(bytes.mid(29 + 44, 4), QByteArray("\x02\0\x08\0", 4)); // landscape, A3

    // Another process (a fresh engine) reads them back.
    SetUp();
    ASSERT_EQ(TV_LoadPrinterSetting(path.constData()), 1);
    tv_dc dc = TV_GetPrinterDC();
    ASSERT_NE(dc, nullptr);
    TV_DeleteDC(dc);
    ASSERT_EQ(catalog().created.size(), 2u); // the load's test and the context
    const tavrin::PrinterSettings& s = catalog().created[1];
    EXPECT_EQ(s.device, "B");
    EXPECT_EQ(s.driver, "drv");
    EXPECT_EQ(s.port, "LPT2:");
    EXPECT_EQ(s.paperSize, 8);
    EXPECT_EQ(s.orientation, 2);
    EXPECT_EQ(s.duplex, 3);
    EXPECT_EQ(s.source, 7);
}

TEST_F(Printers, WithoutKeptSettingsTheDefaultPrintersAreUsed) {
    tv_dc dc = TV_GetPrinterDC();
    ASSERT_NE(dc, nullptr);
    TV_DeleteDC(dc);
    ASSERT_EQ(catalog().created.size(), 1u);
    EXPECT_EQ(catalog().created[0].device, "X");
    EXPECT_TRUE(catalog().created[0].isDefault);

    // A second SetUp starts over without the context recorded above. With no kept settings and no
    // default entry nothing is left to open or to save, and the failed save must not leave an
    // empty file behind.
    SetUp();
    catalog().defaultPrinter.clear();
    EXPECT_EQ(TV_GetPrinterDC(), nullptr);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("none.dat"));
    EXPECT_EQ(TV_SavePrinterSetting(path.toLocal8Bit().constData()), 0);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(Printers, CancelledSetUpKeepsTheSettings) {
    // False is the cancel answer; devMode has to stay without a value, or later contexts would use
    // settings nobody accepted.
    catalog().dialog = [](tavrin::PrinterSettings&) { return false; };
    EXPECT_EQ(TV_PrinterSetupDlg(nullptr), 0);
    EXPECT_FALSE(tavrin::printerSetup().devMode.has_value());
}

TEST_F(Printers, LoadRefusesBadFilesAndKeepsWhatWasKept) {
    QTemporaryDir dir;
    const QString good = QDir(dir.path()).filePath(QStringLiteral("good.dat"));
    ASSERT_EQ(TV_SavePrinterSetting(good.toLocal8Bit().constData()), 1); // the default printer's
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // 29 bytes of signature and size, 156 of the first block and 4 of the second size put this
    // block at 189. It opens with four 16-bit offsets, then "WINSPOOL" with its terminator takes 9
    // bytes, so the device name stands at 8 + 9 = 17.
    const QByteArray devNames = bytes.mid(29 + 156 + 4);

    // f is closed when the lambda returns, so the content is written out before a load opens the
    // path.
    auto variant = [&](const QString& name, QByteArray content) {
        const QString path = QDir(dir.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path.toLocal8Bit();
    };
    QByteArray otherSignature = bytes;
    otherSignature[0] = 'X';
    QByteArray outsideOffset = bytes;
    outsideOffset[29 + 156 + 4 + 2] = char(0x7F); // device name offset past the block
    QByteArray hugeBlock = bytes;
    // Byte 28 is the high byte of the first size, which becomes 0x7F00009C while the file itself
    // stays small.
    hugeBlock[28] = char(0x7F); // N near 2 GB
    QByteArray unknownPrinter = bytes;
    // Swapping one byte for one byte keeps the sizes and offsets valid, so only the printer lookup
    // is left to refuse this file.
    unknownPrinter.replace(29 + 156 + 4 + 8 + 9, 1, "Y"); // the device name "X" -> "Y"

    catalog().noDevice.insert("Y");
    const QByteArray paths[] = {
        variant(QStringLiteral("signature.dat"), otherSignature),
        variant(QStringLiteral("offset.dat"), outsideOffset),
        variant(QStringLiteral("huge.dat"), hugeBlock),
        variant(QStringLiteral("unknown.dat"), unknownPrinter),
        variant(QStringLiteral("short.dat"), bytes.left(20)),
        QDir(dir.path()).filePath(QStringLiteral("missing.dat")).toLocal8Bit(),
    };
    ASSERT_EQ(devNames.mid(17, 1), "X");
    // A copy, so a load that changed the kept block before failing would be noticed.
    const std::optional<QByteArray> kept = tavrin::printerSetup().devNames;
    for (const QByteArray& path : paths) {
        SCOPED_TRACE(path.constData());
        EXPECT_EQ(TV_LoadPrinterSetting(path.constData()), 0);
        EXPECT_EQ(tavrin::printerSetup().devNames, kept);
    }
    // A file cut short after its sizes reads the missing bytes as zero.
    EXPECT_EQ(TV_LoadPrinterSetting(variant(QStringLiteral("cut.dat"), bytes.left(bytes.size() - 1)).constData()), 1);
}

TEST_F(Printers, ASaveThatCannotBeWrittenReportsFailureAndLeavesTheOldFile) {
    QTemporaryDir dir;
    // The default printer gives something to save, so each 0 comes from the path: a missing parent
    // folder, an empty name, and a folder in place of a file.
    EXPECT_EQ(TV_SavePrinterSetting(QDir(dir.path()).filePath(QStringLiteral("no/such/dir.dat")).toLocal8Bit().constData()), 0);
    EXPECT_EQ(TV_SavePrinterSetting(""), 0);
    EXPECT_EQ(TV_SavePrinterSetting(dir.path().toLocal8Bit().constData()), 0); // a folder
    EXPECT_TRUE(QDir(dir.path()).exists());
}

} // namespace

namespace {

// Whatever queues the machine has (often none), each lists as one whole entry.
TEST(SystemPrinters, QueuesListAsEntriesThatSplitWhole) {
    // Reads the machine's own queues, not the fixture's catalogue. Without queues the loop checks
    // nothing, and just the default entry and the unknown name are tested.
    std::unique_ptr<tavrin::PrinterCatalog> system = tavrin::makeSystemCatalog();
    for (const auto& [queue, value] : system->devices()) {
        QByteArray name, driver, port;
        EXPECT_TRUE(tavrin::splitPrinterString(queue + ',' + value, name, driver, port)) << queue.constData();
        EXPECT_EQ(name, queue.left(63)); // entries hold names of at most 63 bytes
        EXPECT_EQ(driver, "CUPS");
        // The colon is added before the cut, so a queue name of 63 bytes fills the port and loses
        // its colon.
        EXPECT_EQ(port, (queue + ':').left(63));
        EXPECT_TRUE(system->canOpen(queue));
    }
    const QByteArray fallback = system->defaultEntry();
    QByteArray name, driver, port;
    // An empty entry means there is no default printer, and it is the one case in which the split
    // may fail.
    EXPECT_EQ(tavrin::splitPrinterString(fallback, name, driver, port), !fallback.isEmpty());
    EXPECT_FALSE(system->canOpen("no such queue"));
}

} // namespace
