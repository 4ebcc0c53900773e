// A printer that prints into a PDF file, for the engine's benchmarks: the engine's printer path as
// a queue takes it, without a print server.
#pragma once

#include "engine/catalog.h"
#include "engine/device.h"

#include <QPageSize>
#include <QPrinter>
#include <QString>

namespace bench {

class PdfCatalog : public tavrin::PrinterCatalog {
public:
    explicit PdfCatalog(QString file) : file_(std::move(file)) {}
    QByteArray defaultEntry() override { return "PDF,CUPS,PDF:"; }
    std::vector<std::pair<QByteArray, QByteArray>> devices() override { return {{"PDF", "CUPS,PDF:"}}; }
    bool canOpen(const QByteArray&) override { return true; }
    std::optional<tavrin::PrinterSettings> currentSettings(const QByteArray& name) override {
        tavrin::PrinterSettings s;
        s.device = name;
        return s;
    }
    std::unique_ptr<tavrin::OutputDevice> createDevice(const tavrin::PrinterSettings&) override {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file_);
        printer->setPageSize(QPageSize(QPageSize::A4));
        return tavrin::makePrinterDevice(std::move(printer));
    }
    bool setupDialog(QWidget*, tavrin::PrinterSettings&) override { return false; }

private:
    QString file_;
};

} // namespace bench
