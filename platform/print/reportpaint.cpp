#include "platform/print/reportpaint.h"

#include "platform/print/textblock.h"

#include <QPainter>
#include <QPrinter>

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
            const QFont& font = fonts_[item.font];
            painter_.setPen(Qt::black);
            const bool wider = item.firstWidth > 0;
            TextBlock(text, font, wider ? item.firstWidth : item.rect.width(), item.align, item.wraps,
                      wider ? item.rect.width() : 0)
                .draw(painter_, item.rect.topLeft(), item.rect.height());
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
