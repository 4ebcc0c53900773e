// Text and lines through the engine: a page of 100 wrapped text boxes and 50 lines recorded
// through the C interface and drawn at TV_EndPage on an A4 sheet at 600 dpi, beside the same boxes
// and lines drawn straight on a sheet of the same kind with QPainter (the floor). Both sheets are
// allocated and touched before the timing (and nothing drawn: a cold run's process draws its first
// text in the timing), cleared to white and drawn each time, then read back.
#include "bench/support/figures.h"
#include "engine/device.h"
#include "engine/job.h"
#include "engine/pagerecord.h"
#include "engine/tavrin32.h"
#include "engine/textfaces.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <memory>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QSize kSheet(4960, 7016); // A4 at 600 dpi
constexpr int kBoxes = 100;
constexpr int kLines = 50;
constexpr std::int32_t kPrintEachPage = 2 << 17;

const QString& boxText() {
    static const QString text = u"精神保健及び精神障害者福祉に関する法律の規定により届け出ます。\r\n"
                                "入院年月日：令和6年4月1日　病名：F20 統合失調症"_s;
    return text;
}

// Box i in millimetres: five columns of twenty rows.
QRectF boxMillimetres(int i) {
    return QRectF(10 + (i % 5) * 38, 10 + (i / 5) * 13.5, 36, 12);
}

void readSheet(const QImage& sheet) {
    const auto* words = reinterpret_cast<const quint32*>(sheet.constBits());
    benchmark::DoNotOptimize(std::accumulate(words, words + sheet.sizeInBytes() / 4, quint64(0)));
}

void enginePage(const QByteArray& text) {
    TV_SetFontSize(20, 0);
    for (int i = 0; i < kBoxes; ++i) {
        const QRectF b = boxMillimetres(i);
        TV_OutputFormat(float(b.left()), float(b.top()), float(b.right()), float(b.bottom()),
                        text.constData(), 1);
    }
    TV_SetPen(2);
    for (int i = 0; i < kLines; ++i)
        TV_Line(10, float(10 + i * 5), 200, float(10 + i * 5));
    TV_EndPage(); // drawn on the sheet
}

void painterPage(QImage& sheet, const QFont& font, const QString& text) {
    const double unitsPerMm = 600 / 25.4;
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
    painter.setPen(QPen(Qt::black, 4));
    for (int i = 0; i < kLines; ++i)
        painter.drawLine(QPointF(10 * unitsPerMm, (10 + i * 5) * unitsPerMm),
                         QPointF(200 * unitsPerMm, (10 + i * 5) * unitsPerMm));
}

} // namespace

int main(int argc, char** argv) {
    bench::useOffscreenPlatform();
    QApplication application(argc, argv);
    const bench::DataSet sheet{u"A4, 600 dpi"_s, 0, 0, {}, {}};
    // The engine's job and the floor's sheet, both allocated and touched (cleared to white) before
    // the timing; nothing is drawn before it, so that a cold run's process meets its fonts there.
    const QByteArray engineText = tavrin::toCp932(boxText());
    auto* dc = new tv_dc_s;
    auto device = std::make_unique<tavrin::ImageDevice>(kSheet, 600);
    const QImage& engineSheet = device->image();
    dc->device = std::move(device);
    TV_StartDC(nullptr, dc, "bench", kPrintEachPage);

    QImage floorSheet(kSheet, QImage::Format_RGB32);
    floorSheet.fill(Qt::white);
    QString text = boxText();
    text.replace(u"\r\n"_s, u"\n"_s);
    // The face the engine chooses for the same font record, as the floor's font.
    const auto floorFont = [] {
        tavrin::FontRecord record;
        record.face = tavrin::toCp932(u"ＭＳ 明朝"_s);
        record.height = 40;
        return tavrin::fontForRecord(record);
    };

    bench::figure(
        u"100 wrapped text boxes and 50 lines drawn and read back"_s, sheet,
        [&](bench::Timer& t) {
            t.start();
            enginePage(engineText);
            readSheet(engineSheet);
            t.stop();
        },
        [&](bench::Timer& t) {
            static const QFont font = floorFont();
            t.start();
            painterPage(floorSheet, font, text);
            readSheet(floorSheet);
            t.stop();
        });
    const int result = bench::runFigures(argc, argv, u"Print engine: text and lines"_s);
    TV_AbortDoc();
    return result;
}
