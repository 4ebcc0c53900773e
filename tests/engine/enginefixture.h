// A fresh engine for each test: a fake printer catalog (default printer "X"), error boxes
// recorded instead of shown, and everything released afterwards as an unload would.
#pragma once

#include "engine/catalog.h"
#include "engine/job.h"
#include "engine/tavrin32.h"
#include "fakecatalog.h"

#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace enginetest {

struct ShownBox {
    QWidget* owner;
    QString caption;
    QString text;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        tavrin::releaseEngine();
        // No preview window and no metafile files unless a test asks for them.
        tavrin::setPreviewHook({});
        tavrin::setMetaFileWriter({});
        boxes_.clear();
        auto fake = std::make_unique<FakeCatalog>();
        fake->defaultPrinter = "X,WINSPOOL,LPT1:";
        fake->printers = {{"X", "WINSPOOL,LPT1:"}};
        catalog_ = fake.get();
        tavrin::setPrinterCatalog(std::move(fake));
        tavrin::setMessageHook([this](QWidget* owner, const QString& caption, const QString& text) {
            boxes_.push_back({owner, caption, text});
        });
    }
    void TearDown() override {
        tavrin::releaseEngine();
        tavrin::setMessageHook({});
        tavrin::setPreviewHook({});
        tavrin::setMetaFileWriter({});
    }

    FakeCatalog& catalog() { return *catalog_; }
    tavrin::DeviceLog& printed() { return *catalog_->log; }
    tavrin::PrintJob& job() { return *tavrin::currentJob(); }

    // Records a page's worth of drawing: opens the page and puts one line on it.
    void draw(int x = 0) {
        tavrin::openPage(0);
        tavrin::page(job()).append(tavrin::LineToRecord{QPoint(x, x)});
    }

    std::vector<ShownBox> boxes_;

private:
    FakeCatalog* catalog_ = nullptr;
};

// Flags of TV_Start for each output mode.
inline constexpr std::int32_t kPreview = 0;
inline constexpr std::int32_t kPrintAtEnd = 1 << 17;
inline constexpr std::int32_t kPrintEachPage = 2 << 17;
inline constexpr std::int32_t kRecord = 3 << 17;

} // namespace enginetest
