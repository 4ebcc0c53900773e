#pragma once
// The second pass of a report: its laid-out pages drawn with the number of pages known, onto a
// canvas. The painter canvas draws on a QPainter (a printer, the preview, a PDF file); tests
// record what is drawn with a canvas of their own.

#include "platform/print/reportlayout.h"

#include <QFont>
#include <QHash>
#include <QTransform>

#include <functional>

class QPainter;
class QPrinter;

namespace print {

class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void beginPage(int number) = 0; // 1-based
    // An item of the page; `text` is its final text (page codes replaced).
    virtual void draw(const PlacedItem& item, const QString& text) = 0;
};

void paintReport(const LaidOutReport& report, Canvas& canvas);
// One page of a report of `pageCount` pages: its items, %P replaced (the canvas's page begun).
void paintPage(const LaidOutPage& page, int pageCount, Canvas& canvas);

// Draws twips on a painter whose device holds the report's paper: `scale` device units per twip.
class PainterCanvas : public Canvas {
public:
    // `newPage` is called before every page but the first (it may end the painter and begin it on
    // the next page's device).
    PainterCanvas(QPainter& painter, const LaidOutReport& report, double scale,
                  std::function<void()> newPage);
    // The fonts of `report` (the pages are not looked at).
    PainterCanvas(QPainter& painter, const PagedReport& report, double scale, std::function<void()> newPage);
    void beginPage(int number) override;
    void draw(const PlacedItem& item, const QString& text) override;

private:
    // A font as the canvas draws it: bold in a face without a bold of its own is the face's
    // regular drawn twice, the second time `overstrike` twips to the left.
    struct DrawingFont {
        QFont font;
        double overstrike = 0;
    };
    const DrawingFont& drawingFont(int index);

    QPainter& painter_;
    QTransform base_;           // what the painter held when the canvas was made: the page's place
    const QList<QFont>& fonts_; // the report's: a page built later may add a font
    QHash<int, DrawingFont> drawingFonts_;
    double scale_;
    std::function<void()> newPage_;
};

// The paper of a printer in twips, turned as the printer's orientation is.
QSize paperTwips(const QPrinter& printer);

// Prints every page on the printer (the whole paper is the page: the report keeps its own margins).
void printReport(const LaidOutReport& report, QPrinter& printer);
// Prints the pages of the printer's range (every page when it has none), each built as it is
// printed and let go after it.
void printReport(const PagedReport& report, QPrinter& printer);

} // namespace print
