// A layout of 150 objects (100 text fields, 50 rules) loaded, filled with 100 texts and played,
// beside writing the same 100 texts and rules with TV_OutputFormat and TV_Line directly (the
// floor). Both pages end with TV_EndPage, which draws them on an A4 sheet at 600 dpi, and the
// sheet is read back (every pixel summed), so that what is measured is drawn.
#include "bench/support/figures.h"
#include "engine/device.h"
#include "engine/job.h"
#include "engine/tavrin32.h"
#include "tools/tvrsource.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize kSheet(4960, 7016); // A4 at 600 dpi
constexpr int kFields = 100;
constexpr int kRules = 50;
constexpr std::int32_t kPrintEachPage = 2 << 17; // each page drawn on the device at TV_EndPage

const std::string& fieldText() {
    static const std::string text =
        tvrc::toCp932("精神保健及び精神障害者福祉に関する法律の規定により届け出ます。\r\n"
                      "入院年月日：令和6年4月1日　病名：F20 統合失調症");
    return text;
}

// Field i in millimetres: five columns of twenty rows.
struct Box {
    float left, top, right, bottom;
};
Box field(int i) {
    const float left = 10.0f + static_cast<float>(i % 5) * 38.0f;
    const float top = 10.0f + static_cast<float>(i / 5) * 13.5f;
    return {left, top, left + 36.0f, top + 12.0f};
}

std::string fieldName(int i) {
    std::string name = "f";
    name += std::to_string(i);
    return name;
}

std::string layoutSource() {
    std::ostringstream s;
    s << "unit mm\ndefault height 20dot capacity 200\n";
    for (int i = 0; i < kFields; ++i) {
        const Box b = field(i);
        s << "text " << fieldName(i) << " at " << b.left << " " << b.top << " to " << b.right << " "
          << b.bottom << " centre\n";
    }
    for (int i = 0; i < kRules; ++i)
        s << "line r" << i << " from 10 " << 10 + i * 5 << " to 200 " << 10 + i * 5 << " pen 2dot\n";
    return s.str();
}

// A job on an A4 sheet; returns the sheet the pages are drawn on.
const QImage* startJob() {
    auto* dc = new tv_dc_s;
    auto device = std::make_unique<tavrin::ImageDevice>(kSheet, 600);
    const QImage* sheet = &device->image();
    dc->device = std::move(device);
    TV_StartDC(nullptr, dc, "bench", kPrintEachPage);
    return sheet;
}

// Reads the drawn sheet back.
void readSheet(const QImage& sheet) {
    const auto* words = reinterpret_cast<const quint32*>(sheet.constBits());
    benchmark::DoNotOptimize(std::accumulate(words, words + sheet.sizeInBytes() / 4, quint64(0)));
}

QString layoutPath() {
    static QTemporaryDir dir;
    const QString path = dir.filePath(u"bench.TVR"_s);
    if (!QFile::exists(path)) {
        const std::vector<unsigned char> bytes = tvrc::compile(layoutSource());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
    return path;
}

void layoutPage(const std::string& path, const std::vector<std::string>& names) {
    TV_LoadReport(0, 0, path.c_str());
    for (const std::string& n : names)
        TV_RepSetText(n.c_str(), fieldText().c_str());
    TV_PlayReport();
    TV_EndPage();
}

void directPage() {
    std::vector<char> text(fieldText().begin(), fieldText().end());
    text.push_back('\0');
    TV_SetFontSize(20, 0);
    for (int i = 0; i < kFields; ++i) {
        // TV_OutputFormat overwrites the line breaks it consumes, as playing a layout does.
        std::vector<char> scratch = text;
        const Box b = field(i);
        TV_OutputFormat(b.left, b.top, b.right, b.bottom, scratch.data(), 1);
    }
    TV_SetPen(2);
    for (int i = 0; i < kRules; ++i)
        TV_Line(10, static_cast<float>(10 + i * 5), 200, static_cast<float>(10 + i * 5));
    TV_EndPage();
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenPlatform();
    QApplication application(argc, argv);
    const bench::DataSet sheet{u"A4, 600 dpi"_s, 0, 0, {}, {}};
    const std::string path = layoutPath().toStdString();
    std::vector<std::string> names;
    for (int i = 0; i < kFields; ++i)
        names.push_back(fieldName(i));
    // One job for both sides: the sheet is allocated and touched (cleared to white) once, before the
    // timing; nothing is drawn before it, so that a cold run's process meets its fonts there.
    const QImage* image = startJob();
    fieldText(); // the texts both sides write, made before the timing
    bench::figure(
        u"a page of 100 texts and 50 rules drawn and read back"_s, sheet,
        [&](bench::Timer& t) {
            t.start();
            layoutPage(path, names);
            readSheet(*image);
            t.stop();
        },
        [&](bench::Timer& t) {
            t.start();
            directPage();
            readSheet(*image);
            t.stop();
        });
    const int result = bench::runFigures(argc, argv, u"Print engine: a layout loaded, filled and played"_s);
    TV_AbortDoc();
    return result;
}
