#include "platform/print/reportpaint.h"

#include "platform/print/textblock.h"

#include <QPainter>
#include <QPrinter>
#include <QRawFont>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace print {

namespace {

// Lines and borders: about 0.18 mm, so that they stay visible on paper.
constexpr int kPenTwips = 10;

QPen linePen(LineStyle style) {
    QPen pen(Qt::black, kPenTwips);
    pen.setCapStyle(Qt::FlatCap);
    if (style == LineStyle::Dotted)
        pen.setDashPattern({2.0, 3.0}); // in pen widths: dots of 20 twips, gaps of 30
    return pen;
}

// Whether the face a font resolves to is a bold one of its own (the bold flag of its OS/2 or head
// table, as the font rasterizer reads it).
bool boldFace(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    const QByteArray head = raw.fontTable("head");
    constexpr qsizetype kSelection = 62; // OS/2 fsSelection, bit 5: bold
    constexpr qsizetype kMacStyle = 44;  // head macStyle, bit 0: bold
    const bool byOs2 =
        os2.size() >= kSelection + 2 && (qFromBigEndian<quint16>(os2.constData() + kSelection) & 0x20);
    const bool byHead =
        head.size() >= kMacStyle + 2 && (qFromBigEndian<quint16>(head.constData() + kMacStyle) & 0x01);
    return byOs2 || byHead;
}

} // namespace

void paintPage(const LaidOutPage& page, int pageCount, Canvas& canvas) {
    for (const PlacedItem& item : page.items)
        canvas.draw(item, item.pageCount
                              ? QString(item.text).replace(QStringLiteral("%P"), QString::number(pageCount))
                              : item.text);
}

void paintReport(const LaidOutReport& report, Canvas& canvas) {
    const int pages = static_cast<int>(report.pages.size());
    for (int p = 0; p < pages; ++p) {
        canvas.beginPage(p + 1);
        paintPage(report.pages[p], pages, canvas);
    }
}

PainterCanvas::PainterCanvas(QPainter& painter, const LaidOutReport& report, double scale,
                             std::function<void()> newPage)
    : painter_(painter), base_(painter.worldTransform()), fonts_(report.fonts), scale_(scale),
      newPage_(std::move(newPage)) {}

PainterCanvas::PainterCanvas(QPainter& painter, const PagedReport& report, double scale,
                             std::function<void()> newPage)
    : PainterCanvas(painter, report.fonts(), scale, std::move(newPage)) {}

void PainterCanvas::beginPage(int number) {
    if (number > 1 && newPage_)
        newPage_();
    // Again on every page: a new page may be a painter begun afresh on another device.
    painter_.setWorldTransform(QTransform::fromScale(scale_, scale_) * base_);
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::TextAntialiasing);
}

// The faces standing in for the design faces have no bold. Left to the paint engine, bold in them
// is made differently on each device: the PDF writer (every printer here) draws the text a second
// time half a stroke to the left, while the screen's rasterizer makes no bold at all of a face as
// large as a report's fonts in twips, so the preview showed regular what prints bold. The canvas
// draws that bold itself, the same on every device: the regular face, and its outlines again half
// the face's stroke to the left, as the PDF writer did. Drawn as outlines, the second copy is no
// text: a PDF's text reads each character once.
const PainterCanvas::DrawingFont& PainterCanvas::drawingFont(int index) {
    if (const auto found = drawingFonts_.constFind(index); found != drawingFonts_.cend())
        return *found;
    DrawingFont drawing{fonts_[index], 0};
    if (drawing.font.bold() && !boldFace(drawing.font)) {
        drawing.overstrike = QFontMetricsF(drawing.font).lineWidth() / 2;
        drawing.font.setBold(false);
    }
    return *drawingFonts_.insert(index, drawing);
}

void PainterCanvas::draw(const PlacedItem& item, const QString& text) {
    const bool cut = item.rect.top() < item.clip.top() ||
                     item.rect.top() + item.rect.height() > item.clip.top() + item.clip.height();
    if (cut) {
        painter_.save();
        painter_.setClipRect(item.clip);
    }
    switch (item.kind) {
    case ControlKind::Label:
    case ControlKind::Field:
    case ControlKind::Mark:
        if (!text.isEmpty()) {
            const DrawingFont& drawing = drawingFont(item.font);
            painter_.setPen(Qt::black);
            const TextBlock block(text, drawing.font, item.rect.width(), item.align, item.wraps);
            block.draw(painter_, item.rect.topLeft(), item.rect.height());
            if (drawing.overstrike > 0) // the second time as outlines: the text is there once
                painter_.fillPath(
                    block.outline(item.rect.topLeft() - QPointF(drawing.overstrike, 0), item.rect.height()),
                    Qt::black);
        }
        break;
    case ControlKind::Line:
        painter_.setPen(linePen(item.style));
        painter_.drawLine(item.rect.topLeft(),
                          item.rect.topLeft() + QPoint(item.rect.width(), item.rect.height()));
        break;
    case ControlKind::Box:
        if (item.border.isValid()) {
            QPen pen(item.border, kPenTwips);
            pen.setJoinStyle(Qt::MiterJoin);
            painter_.setPen(pen);
        } else {
            painter_.setPen(Qt::NoPen);
        }
        painter_.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
        painter_.drawRect(item.rect);
        painter_.setBrush(Qt::NoBrush);
        break;
    }
    if (cut)
        painter_.restore();
}

QSize paperTwips(const QPrinter& printer) {
    const QRectF points = printer.pageLayout().fullRect(QPageLayout::Point);
    return QSize(static_cast<int>(std::lround(points.width() * 20)),
                 static_cast<int>(std::lround(points.height() * 20)));
}

void printReport(const PagedReport& report, QPrinter& printer) {
    printer.setFullPage(true);
    int first = 1;
    int last = report.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    QPainter painter(&printer);
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const double scale = report.paper().width() > 0 ? paper.width() / double(report.paper().width()) : 1.0;
    PainterCanvas canvas(painter, report, scale, [&printer] { printer.newPage(); });
    for (int number = first; number <= last; ++number) {
        canvas.beginPage(number - first + 1);
        paintPage(report.page(number - 1), report.pageCount(), canvas);
    }
}

void printReport(const LaidOutReport& report, QPrinter& printer) {
    printer.setFullPage(true);
    QPainter painter(&printer);
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const double scale = report.paper.width() > 0 ? paper.width() / double(report.paper.width()) : 1.0;
    PainterCanvas canvas(painter, report, scale, [&printer] { printer.newPage(); });
    paintReport(report, canvas);
}

} // namespace print
