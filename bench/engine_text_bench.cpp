// Text and lines through the engine: a page of 100 wrapped text boxes and 50 lines recorded
// through the C interface and played onto a 600-dpi sheet, beside the same boxes and lines
// drawn straight with QPainter (the floor).
#include "engine/device.h"
#include "engine/job.h"
#include "engine/pagerecord.h"
#include "engine/tavrin32.h"
#include "engine/textfaces.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QSize kSheet(4960, 7016); // A4 at 600 dpi
constexpr int kBoxes = 100;
constexpr int kLines = 50;

const QString& boxText() {
    static const QString text = u"精神保健及び精神障害者福祉に関する法律の規定により届け出ます。\r\n"
                                "入院年月日：令和6年4月1日　病名：F20 統合失調症"_s;
    return text;
}

// Box i in millimetres: five columns of twenty rows.
QRectF boxMillimetres(int i) { return QRectF(10 + (i % 5) * 38, 10 + (i / 5) * 13.5, 36, 12); }

void startJob() {
    auto* dc = new tv_dc_s;
    dc->device = std::make_unique<tavrin::ImageDevice>(kSheet, 600);
    TV_StartDC(nullptr, dc, "bench", 3 << 17);
}

void drawPage(const QByteArray& text) {
    TV_SetFontSize(20, 0);
    for (int i = 0; i < kBoxes; ++i) {
        const QRectF b = boxMillimetres(i);
        TV_OutputFormat(float(b.left()), float(b.top()), float(b.right()), float(b.bottom()),
                        text.constData(), 1);
    }
    TV_SetPen(2);
    for (int i = 0; i < kLines; ++i)
        TV_Line(10, float(10 + i * 5), 200, float(10 + i * 5));
}

void BM_RecordPage(benchmark::State& state) {
    const QByteArray text = tavrin::toCp932(boxText());
    startJob();
    for (auto _ : state) {
        drawPage(text);
        TV_AbortPage();
    }
    TV_AbortDoc();
}
BENCHMARK(BM_RecordPage)->Unit(benchmark::kMillisecond);

void BM_ReplayRecordedPage(benchmark::State& state) {
    startJob();
    drawPage(tavrin::toCp932(boxText()));
    const tavrin::PageRecord page = *tavrin::currentJob()->pageDC;
    TV_AbortDoc();
    QImage sheet(kSheet, QImage::Format_RGB32);
    for (auto _ : state) {
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        page.replay(painter, 1.0);
    }
    state.counters["records"] = double(page.records().size());
}
BENCHMARK(BM_ReplayRecordedPage)->Unit(benchmark::kMillisecond);

void BM_DirectPainter(benchmark::State& state) {
    tavrin::FontRecord record;
    record.face = tavrin::toCp932(u"ＭＳ 明朝"_s);
    record.height = 40;
    const QFont font = tavrin::fontForRecord(record);
    const double unitsPerMm = 600 / 25.4;
    QImage sheet(kSheet, QImage::Format_RGB32);
    QString text = boxText();
    text.replace(u"\r\n"_s, u"\n"_s);
    for (auto _ : state) {
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int i = 0; i < kBoxes; ++i) {
            const QRectF b = boxMillimetres(i);
            const QRectF box(b.left() * unitsPerMm, b.top() * unitsPerMm, b.width() * unitsPerMm,
                             b.height() * unitsPerMm);
            painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere, text);
        }
        QPen pen(Qt::black, 4);
        painter.setPen(pen);
        for (int i = 0; i < kLines; ++i)
            painter.drawLine(QPointF(10 * unitsPerMm, (10 + i * 5) * unitsPerMm),
                             QPointF(200 * unitsPerMm, (10 + i * 5) * unitsPerMm));
    }
}
BENCHMARK(BM_DirectPainter)->Unit(benchmark::kMillisecond);

// What both of the above spend on the sheet itself, to read their difference against.
void BM_BlankSheet(benchmark::State& state) {
    QImage sheet(kSheet, QImage::Format_RGB32);
    for (auto _ : state) {
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
    }
}
BENCHMARK(BM_BlankSheet)->Unit(benchmark::kMillisecond);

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
