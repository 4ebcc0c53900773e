#pragma once
// The printer object the ward lists print through: a current position and a font that stay
// until set again (also across pages), lines of items at tab columns, single items, empty lines,
// new pages and the end of the document. Positions are twips from the top-left corner of the
// printable area; x grows to the right, y downwards, and y is the top of the line.
//
// The first output starts the job. A job that cannot start (no printer, or one the system refuses)
// draws nothing, and every later call is quietly skipped; failure() says why afterwards.

#include "platform/print/linedevice.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace print {

class LinePrinter {
public:
    enum class Failure { None, NoPrinter, Refused };

    // `device` nullptr: there is no printer.
    explicit LinePrinter(std::shared_ptr<LineDevice> device);

    // ---- Paper
    void setPage(QPageSize::PageSizeId size, QPageLayout::Orientation orientation);
    // The paper in twips (empty without a printer).
    QSizeF pageSize() const;

    // ---- Font (the printer's own font until the first setting: "ＭＳ ゴシック" at 9 points)
    const LineFont& font() const { return font_; }
    void setFontName(const QString& face) { font_.face = face; }
    void setFontSize(double points) { font_.points = points; }
    void setBold(bool on) { font_.bold = on; }
    void setUnderline(bool on) { font_.underline = on; }

    // ---- Position
    double currentX() const { return x_; }
    double currentY() const { return y_; }
    void setCurrentX(double x) { x_ = x; }
    void setCurrentY(double y) { y_ = y; }

    // ---- Measures in the current font
    double textWidth(const QString& text) const;
    double lineHeight() const;
    // The width of a tab column: the font's average character.
    double columnWidth() const;

    // ---- Output
    // Moves to tab column n (1-based: column n begins n - 1 column widths from x = 0); when the
    // position already lies beyond it, to column n of the next line.
    void tab(int column);
    // Prints an item at the current position without ending the line; a line feed in it ends the
    // line, and the text goes on at the left edge.
    void print(const QString& text);
    // Ends the line: y moves down by one line height, x returns to 0. On its own, an empty line.
    void endLine();

    struct Item {
        int column;
        QString text;
    };
    // Every item at its tab column, then the end of the line.
    void printLine(const QList<Item>& items);

    void newPage();
    // Hands the job to the printer. The next output starts a new job.
    void endDoc();

    Failure failure() const { return failure_; }

private:
    bool ensureJob();

    std::shared_ptr<LineDevice> device_;
    LineFont font_{QStringLiteral("ＭＳ ゴシック"), 9, false, false};
    double x_ = 0;
    double y_ = 0;
    bool inJob_ = false;
    Failure failure_ = Failure::None;
    struct Measures {
        LineFont font;
        QFontMetricsF metrics;
        double columnWidth;
    };
    const Measures& measures() const;
    mutable std::optional<Measures> measures_;
};

} // namespace print
