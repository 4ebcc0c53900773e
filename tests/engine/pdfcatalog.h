// A printer that prints into a PDF file, as a PDF queue does, and the first page of what it printed
// as a picture (pdftoppm).
#pragma once

#include "fakecatalog.h"

#include "engine/device.h"

#include <QImage>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>

#include <gtest/gtest.h>

namespace enginetest {

class PdfCatalog : public FakeCatalog {
public:
    QString file;
    std::unique_ptr<tavrin::OutputDevice> createDevice(const tavrin::PrinterSettings&) override {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        printer->setPageSize(QPageSize(QPageSize::A4));
        return tavrin::makePrinterDevice(std::move(printer));
    }
};

// Page 1 of a PDF file at `dpi`; a null picture (and a failure naming what is missing) when it
// cannot be made.
inline QImage firstPage(const QString& pdf, int dpi, const QString& stem) {
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                         QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, stem});
    const bool ran = p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    EXPECT_TRUE(ran) << "pdftoppm (poppler-utils) turns the printed page into a picture: "
                     << p.errorString().toStdString() << p.readAllStandardError().toStdString();
    return ran ? QImage(stem + QStringLiteral(".png")) : QImage();
}

} // namespace enginetest
