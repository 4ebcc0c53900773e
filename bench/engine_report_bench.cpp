// A layout of 150 objects (100 text fields, 50 rules) loaded, filled with 100 texts and played,
// beside writing the same 100 texts and rules with TV_OutputFormat and TV_Line directly (the floor).
#include "engine/device.h"
#include "engine/job.h"
#include "engine/tavrin32.h"
#include "tools/tvrsource.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr QSize kSheet(4960, 7016); // A4 at 600 dpi
constexpr int kFields = 100;
constexpr int kRules = 50;

const std::string& fieldText() {
    static const std::string text = tvrc::toCp932("精神保健及び精神障害者福祉に関する法律の規定により届け出ます。\r\n"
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
        s << "text " << fieldName(i) << " at " << b.left << " " << b.top << " to " << b.right << " " << b.bottom
          << " centre\n";
    }
    for (int i = 0; i < kRules; ++i)
        s << "line r" << i << " from 10 " << 10 + i * 5 << " to 200 " << 10 + i * 5 << " pen 2dot\n";
    return s.str();
}

void startJob() {
    auto* dc = new tv_dc_s;
    dc->device = std::make_unique<tavrin::ImageDevice>(kSheet, 600);
    TV_StartDC(nullptr, dc, "bench", 3 << 17);
}

void BM_LayoutLoadFillPlay(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("bench.TVR")).toStdString();
    {
        const std::vector<unsigned char> bytes = tvrc::compile(layoutSource());
        QFile f(QString::fromStdString(path));
        f.open(QIODevice::WriteOnly);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }
    std::vector<std::string> names;
    for (int i = 0; i < kFields; ++i)
        names.push_back(fieldName(i));
    const std::string& text = fieldText();
    startJob();
    for (auto _ : state) {
        if (TV_LoadReport(0, 0, path.c_str()) != 0) {
            state.SkipWithError("the layout did not load");
            break;
        }
        for (const std::string& n : names)
            TV_RepSetText(n.c_str(), text.c_str());
        TV_PlayReport();
        TV_AbortPage();
    }
    TV_AbortDoc();
}
BENCHMARK(BM_LayoutLoadFillPlay)->Unit(benchmark::kMillisecond);

void BM_OutputFormatDirect(benchmark::State& state) {
    std::vector<char> text(fieldText().begin(), fieldText().end());
    text.push_back('\0');
    std::vector<char> scratch = text;
    startJob();
    for (auto _ : state) {
        TV_SetFontSize(20, 0);
        for (int i = 0; i < kFields; ++i) {
            // TV_OutputFormat overwrites the line breaks it consumes, as playing a layout does.
            scratch = text;
            const Box b = field(i);
            TV_OutputFormat(b.left, b.top, b.right, b.bottom, scratch.data(), 1);
        }
        TV_SetPen(2);
        for (int i = 0; i < kRules; ++i)
            TV_Line(10, static_cast<float>(10 + i * 5), 200, static_cast<float>(10 + i * 5));
        TV_AbortPage();
    }
    TV_AbortDoc();
}
BENCHMARK(BM_OutputFormatDirect)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
