/*
 * Breaks a text into lines of a given width and then measures, draws or outlines them. The
 * constructor does the whole layout and gives each line its position; the other members read those
 * lines, so what is measured is what is drawn. Ideographic spaces of certain faces are narrowed,
 * in the layout and in the plain width calculation alike.
 */
#include "platform/print/textblock.h"

#include "engine/facenames.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextOption>

#include <cmath>

namespace print {

namespace {

QString withLineSeparators(QString text) {
    // The pair goes first: otherwise "\r\n" would turn into two separators and leave an empty
    // line. QTextLayout breaks a line at this separator.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\r', QChar::LineSeparator);
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

Qt::Alignment alignmentOf(Align a) {
    switch (a) {
    case Align::Right:
        return Qt::AlignRight;
    case Align::Centre:
        return Qt::AlignHCenter;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

// The proportional faces the layouts were designed with give the ideographic space about two thirds
// of an em, and the layouts count on it: a mark placed over an item's number after a run of such
// spaces, a label just wide enough for its line. The installed faces that stand in for them give it
// a whole em, so their ideographic spaces are narrowed by a third.
double ideographicSpaceNarrowing(const QFont& font) {
    // Looked up once, on the first call. The size has to be set in pixels: at 180 pixels a space
    // loses 60 and keeps 120.
    static const QString proportional[] = {tavrin::installedFamily(QStringLiteral("ＭＳ Ｐ明朝")),
                                           tavrin::installedFamily(QStringLiteral("ＭＳ Ｐゴシック"))};
    const QString family = font.family();
    for (const QString& f : proportional)
        if (family == f)
            return font.pixelSize() / 3.0;
    return 0.0;
}

constexpr char16_t kIdeographicSpace = u'\u3000';

} // namespace

TextBlock::TextBlock(const QString& text, const QFont& font, int width, Align align, bool wraps)
    : layout_(withLineSeparators(text), font) {
    QTextOption option(alignmentOf(align));
    // Without wrapping, the text still breaks at its line separators.
    option.setWrapMode(wraps ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout_.setTextOption(option);
    if (const double narrowing = ideographicSpaceNarrowing(font); narrowing > 0) {
        QList<QTextLayout::FormatRange> spaces;
        const QString& laidOut = layout_.text();
        for (qsizetype i = 0; i < laidOut.size(); ++i) {
            if (laidOut[i] != kIdeographicSpace)
                continue;
            QTextLayout::FormatRange r;
            // Each space gets a range of its own with negative letter spacing, so the characters
            // around it keep their widths.
            r.start = static_cast<int>(i);
            r.length = 1;
            r.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            r.format.setFontLetterSpacing(-narrowing);
            spaces.append(r);
        }
        // Set before the lines are made, so the narrowed widths count when the text is wrapped and
        // aligned.
        layout_.setFormats(spaces);
    }
    layout_.setCacheEnabled(true);
    layout_.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
        // The width decides how much text the line takes, so it is set before the height is read.
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout_.endLayout();
}

// Gives the height without a layout when the text is sure to be one line. `metrics` must be those
// of `font`, or the shortcut and the full layout disagree.
int TextBlock::measure(const QString& text, const QFont& font, const QFontMetricsF& metrics, int width,
                       Align align, bool wraps) {
    const bool oneLine = !text.contains(u'\n') && !text.contains(u'\r');
    if (oneLine && (!wraps || advance(text, font, metrics) <= width))
        return static_cast<int>(std::ceil(metrics.ascent() + metrics.descent()));
    return TextBlock(text, font, width, align, wraps).height();
}

double TextBlock::advance(const QString& text, const QFont& font, const QFontMetricsF& metrics) {
    // Takes off the same amount the constructor does: two such spaces at 180 pixels make the text
    // 120 narrower.
    return metrics.horizontalAdvance(text) - ideographicSpaceNarrowing(font) * text.count(kIdeographicSpace);
}

int TextBlock::height() const {
    const int n = layout_.lineCount();
    if (n == 0)
        return 0;
    const QTextLine last = layout_.lineAt(n - 1);
    return static_cast<int>(std::ceil(last.y() + last.height()));
}

void TextBlock::draw(QPainter& painter, const QPointF& topLeft, int height) const {
    for (int i = 0; i < layout_.lineCount(); ++i) {
        const QTextLine line = layout_.lineAt(i);
        // The first line is drawn even when it is too high; later ones are drawn whole or not at
        // all. Lines of 180 in a height of 400 end at 180, 360 and 540, so two appear. The half
        // unit allows for rounding.
        if (i > 0 && line.y() + line.height() > height + 0.5)
            break;
        line.draw(&painter, topLeft);
    }
}

QPainterPath TextBlock::outline(const QPointF& topLeft, int height) const {
    QPainterPath out;
    // With winding fill, glyphs that overlap stay filled where an odd-even fill would leave holes.
    out.setFillRule(Qt::WindingFill);
    for (int i = 0; i < layout_.lineCount(); ++i) {
        const QTextLine line = layout_.lineAt(i);
        // The same rule as in draw(), so the outline holds the same lines.
        if (i > 0 && line.y() + line.height() > height + 0.5)
            break;
        for (const QGlyphRun& run : line.glyphRuns()) {
            // Glyph indexes mean something only in their own run's font, and one line may mix
            // fonts when a character is missing from the main one.
            const QRawFont font = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype g = 0; g < glyphs.size(); ++g)
                out.addPath(font.pathForGlyph(glyphs[g]).translated(topLeft + positions[g]));
        }
    }
    return out;
}

} // namespace print
