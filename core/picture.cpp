/*
 * Draws a square picture of the given side with a transparent ground, a rounded tile and two
 * leaves on it, scaled from fractions of the side.
 */
#include "core/picture.h"

#include <QPainter>
#include <QPainterPath>

namespace core {

QPixmap productPicture(int side) {
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The side as a real number keeps the products below unrounded: a side of 64 gives a corner
    // radius of 11.52.
    const qreal s = side;
    // A rounded tile with two leaves: the department's quiet colours.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0x6f, 0x8e));
    p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
    p.setBrush(QColor(0xe8, 0xf4, 0xea));
    QPainterPath left;
    // Two curves, up one edge and back down the other, end where they began and so close the leaf.
    left.moveTo(s * 0.50, s * 0.82);
    left.cubicTo(s * 0.10, s * 0.70, s * 0.12, s * 0.30, s * 0.44, s * 0.18);
    left.cubicTo(s * 0.50, s * 0.42, s * 0.54, s * 0.62, s * 0.50, s * 0.82);
    p.drawPath(left);
    p.setBrush(QColor(0x9f, 0xd3, 0xa8));
    QPainterPath right;
    right.moveTo(s * 0.52, s * 0.82);
    right.cubicTo(s * 0.90, s * 0.72, s * 0.90, s * 0.40, s * 0.64, s * 0.26);
    right.cubicTo(s * 0.60, s * 0.46, s * 0.56, s * 0.64, s * 0.52, s * 0.82);
    p.drawPath(right);
    return pixmap;
}

} // namespace core
