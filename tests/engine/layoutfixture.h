// A drawing job with layout files at hand: sources compiled by the layout compiler into a
// temporary folder, hand-made files beside them, and the error boxes recorded.
#pragma once

#include "drawfixture.h"

#include "engine/report.h"
#include "tools/tvrsource.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace enginetest {

class LayoutJob : public DrawJob {
protected:
    void SetUp() override {
        tavrin::setMessageHook([this](QWidget*, const QString& caption, const QString&) { boxes_.push_back(caption); });
        DrawJob::SetUp();
    }
    void TearDown() override {
        DrawJob::TearDown();
        tavrin::setMessageHook({});
    }

    // The path of a file of the temporary folder (its path is plain ASCII, so CP932 as it is).
    std::string path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)).toStdString(); }

    std::string writeFile(const char* name, const std::vector<unsigned char>& bytes) {
        QFile f(QString::fromStdString(path(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        return path(name);
    }
    // Compiles a layout source into name.
    std::string layout(const std::string& source, const char* name = "form.TVR") {
        return writeFile(name, tvrc::compile(source));
    }
    std::string load(const std::string& source, float x = 0, float y = 0) {
        const std::string p = layout(source);
        EXPECT_EQ(TV_LoadReport(x, y, p.c_str()), 0);
        return p;
    }
    tvr::Body body() { return tavrin::loadedLayout(*tavrin::currentJob()); }
    std::int16_t lastError() { return TV_LastError(); }

    QTemporaryDir dir_;
    std::vector<QString> boxes_;
};

} // namespace enginetest
