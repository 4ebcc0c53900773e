/*
 * Turns texts at tab columns into drawing calls on a device, advancing a current position as it
 * goes. Output passes through ensureJob(), which begins a job when none is running and reports
 * whether drawing is possible. After a failure the position still advances, so a caller's layout
 * arithmetic runs the same without a printer. The first failure is kept for the object's lifetime,
 * and no later job begins.
 */
#include "platform/print/lineprinter.h"

namespace print {

LinePrinter::LinePrinter(std::shared_ptr<LineDevice> device) : device_(std::move(device)) {}

void LinePrinter::setPage(QPageSize::PageSizeId size, QPageLayout::Orientation orientation) {
    if (device_)
        device_->setPage(size, orientation);
}

QSizeF LinePrinter::pageSize() const {
    return device_ ? device_->paperSize() : QSizeF();
}

// The returned reference holds only until a call made after a font change, which replaces the
// cached measures.
const LinePrinter::Measures& LinePrinter::measures() const {
    // A long text is printed character by character: measure each font once.
    if (!measures_ || measures_->font != font_) {
        const QFontMetricsF m = lineFontMetrics(font_);
        measures_.emplace(Measures{font_, m, m.averageCharWidth()});
    }
    return *measures_;
}

double LinePrinter::textWidth(const QString& text) const {
    return shapeLineText(font_, text).width;
}

double LinePrinter::lineHeight() const {
    return measures().metrics.height();
}

double LinePrinter::columnWidth() const {
    return measures().columnWidth;
}

bool LinePrinter::ensureJob() {
    if (failure_ != Failure::None)
        return false;
    if (!device_) {
        failure_ = Failure::NoPrinter;
        return false;
    }
    if (!inJob_) {
        if (!device_->begin()) {
            failure_ = Failure::Refused;
            return false;
        }
        inJob_ = true;
    }
    return true;
}

void LinePrinter::tab(int column) {
    // With columns 90 twips wide, column 11 begins at 900: from x = 950 the line ends first, while
    // exactly 900 stays on the same line.
    const double at = (column - 1) * columnWidth();
    if (x_ > at)
        endLine();
    x_ = at;
}

void LinePrinter::print(const QString& text) {
    // Even an empty text starts the job.
    const bool printing = ensureJob();
    if (!text.contains(u'\n')) { // most items: one part, the text itself
        if (!text.isEmpty()) {
            const LineText shaped = shapeLineText(font_, text);
            if (printing)
                device_->drawText(QPointF(x_, y_), font_, shaped);
            x_ += shaped.width;
        }
        return;
    }
    // For "AB\nCD" the first pass prints "AB" and ends the line, and the second starts at 3, finds
    // no feed and prints the rest. A trailing feed leaves x at 0 on the new line.
    qsizetype start = 0;
    for (;;) {
        const qsizetype feed = text.indexOf(u'\n', start);
        const QString part = text.mid(start, feed < 0 ? -1 : feed - start);
        if (!part.isEmpty()) {
            // Shaped once: drawn and measured from the same glyphs.
            const LineText shaped = shapeLineText(font_, part);
            if (printing)
                device_->drawText(QPointF(x_, y_), font_, shaped);
            x_ += shaped.width;
        }
        if (feed < 0)
            return;
        endLine();
        start = feed + 1;
    }
}

void LinePrinter::endLine() {
    ensureJob();
    y_ += lineHeight();
    x_ = 0;
}

void LinePrinter::printLine(const QList<Item>& items) {
    for (const Item& item : items) {
        tab(item.column);
        print(item.text);
    }
    endLine();
}

void LinePrinter::newPage() {
    if (ensureJob() && !device_->newPage())
        failure_ = Failure::Refused;
    x_ = 0;
    y_ = 0;
}

void LinePrinter::endDoc() {
    if (!inJob_)
        return;
    // Cleared before the device ends the job, so even a failed end is not attempted twice. The
    // position and font stay as they are.
    inJob_ = false;
    if (!device_->end() && failure_ == Failure::None)
        failure_ = Failure::Refused;
}

} // namespace print
