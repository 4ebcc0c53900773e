// A printer catalog written by the test: its default printer, its printer list, which printers
// open, and recording devices whose output the test reads back.
#pragma once

#include "engine/catalog.h"
#include "engine/device.h"

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace enginetest {

class FakeCatalog : public tavrin::PrinterCatalog {
public:
    QByteArray defaultPrinter;
    std::vector<std::pair<QByteArray, QByteArray>> printers;
    std::set<QByteArray> unopenable;  // names the spooler cannot open
    std::set<QByteArray> noDevice;    // names whose device cannot be created
    tavrin::DeviceMetrics metrics = a4At600();
    std::shared_ptr<tavrin::DeviceLog> log = std::make_shared<tavrin::DeviceLog>();
    std::vector<tavrin::PrinterSettings> created; // settings of every device created
    std::function<bool(tavrin::PrinterSettings&)> dialog; // the user's answer to the set-up dialog

    static tavrin::DeviceMetrics a4At600() {
        tavrin::DeviceMetrics m;
        m.dpiX = m.dpiY = 600;
        m.physicalPixels = QSize(4960, 7016);
        m.offsetPixels = QPoint(100, 100);
        m.printablePixels = QSize(4760, 6816);
        return m;
    }

    QByteArray defaultEntry() override { return defaultPrinter; }
    std::vector<std::pair<QByteArray, QByteArray>> devices() override { return printers; }
    bool canOpen(const QByteArray& name) override { return !unopenable.count(name); }
    std::optional<tavrin::PrinterSettings> currentSettings(const QByteArray& name) override {
        tavrin::PrinterSettings s;
        s.device = name;
        s.paperSize = 1; // the driver's own paper, which a job's settings replace
        return s;
    }
    std::unique_ptr<tavrin::OutputDevice> createDevice(const tavrin::PrinterSettings& s) override {
        if (noDevice.count(s.device))
            return nullptr;
        created.push_back(s);
        return std::make_unique<tavrin::RecordingDevice>(log, metrics);
    }
    bool setupDialog(QWidget*, tavrin::PrinterSettings& s) override { return dialog && dialog(s); }
};

} // namespace enginetest
