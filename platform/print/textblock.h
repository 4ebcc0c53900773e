#pragma once
// A label's or field's text broken into lines within its width, as the layout measures it and the
// painter draws it: both use this one breaking, so a text is drawn on the lines it was measured on.
// In the faces that stand in for the proportional design faces an ideographic space is two thirds
// of an em wide, as it is in those faces.

#include "platform/print/reportmodel.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QString>
#include <QTextLayout>

class QPainter;

namespace print {

class TextBlock {
public:
    // Breaks at the line ends of the text (CR LF, CR or LF) and, when `wraps`, where the width is
    // full, at a place where a line may break: Japanese text between most two characters, Latin
    // letters and digits at spaces only, so a date or number wider than its box runs over the
    // box's edge rather than being split. Without `wraps` each line runs on, aligned in the width.
    TextBlock(const QString& text, const QFont& font, int width, Align align, bool wraps = true);
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;

    // The height the text needs, as a block of it would have: a text of one line that fits is
    // measured by its advance alone (what most fields of a list hold).
    static int measure(const QString& text, const QFont& font, const QFontMetricsF& metrics, int width,
                       Align align, bool wraps);

    // How far a text of one line runs, as a block of it sets it.
    static double advance(const QString& text, const QFont& font, const QFontMetricsF& metrics);

    // The height of every line together.
    int height() const;
    // Draws the lines that fit whole into `height` below `topLeft` (at least the first line).
    void draw(QPainter& painter, const QPointF& topLeft, int height) const;
    // The outlines of the glyphs that draw() draws, where it draws them.
    QPainterPath outline(const QPointF& topLeft, int height) const;

private:
    QTextLayout layout_;
};

} // namespace print
