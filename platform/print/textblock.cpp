#include "platform/print/textblock.h"

#include <QPainter>
#include <QTextOption>

#include <cmath>

namespace print {

namespace {

QString withLineSeparators(QString text) {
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

} // namespace

TextBlock::TextBlock(const QString& text, const QFont& font, int width, Align align, bool wraps)
    : layout_(withLineSeparators(text), font) {
    QTextOption option(alignmentOf(align));
    option.setWrapMode(wraps ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout_.setTextOption(option);
    layout_.setCacheEnabled(true);
    layout_.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout_.endLayout();
}

int TextBlock::measure(const QString& text, const QFont& font, const QFontMetricsF& metrics, int width,
                       Align align, bool wraps) {
    const bool oneLine = !text.contains(u'\n') && !text.contains(u'\r');
    if (oneLine && (!wraps || metrics.horizontalAdvance(text) <= width))
        return static_cast<int>(std::ceil(metrics.ascent() + metrics.descent()));
    return TextBlock(text, font, width, align, wraps).height();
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
        if (i > 0 && line.y() + line.height() > height + 0.5)
            break;
        line.draw(&painter, topLeft);
    }
}

} // namespace print
