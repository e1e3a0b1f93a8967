/*
 * Paints the installer's picture with vector shapes whose measures are fractions of the edge
 * length s. InstallerPicture prepares a transparent pixmap and lets DrawTile, DrawBubbles and
 * DrawBadge paint on it in turn, later shapes covering earlier ones. The helpers set their own pen
 * and brush, so they share nothing but the painter. InstallerIcon repeats the drawing for several
 * sizes instead of scaling one pixmap.
 */
#include "installer/installer_picture.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>

namespace {

// A rounded speech bubble in `box`, its tail pointing down from the left
// (tail_left) or the right corner.
QPainterPath Bubble(const QRectF& box, bool tail_left) {
  const qreal radius = box.height() * 0.28;
  QPainterPath path;
  path.addRoundedRect(box, radius, radius);
  // The tail starts one unit above the bottom edge, so it overlaps the box and united() gives one
  // outline without a seam.
  const qreal base = box.bottom() - 1;
  // For a box with left 14 and width 50, a left tail is centred at 14 + 11 = 25, its base runs
  // from 20.5 to 29.5 and its tip lies at 25 - 6 = 19.
  const qreal x = tail_left ? box.left() + box.width() * 0.22 : box.right() - box.width() * 0.22;
  const qreal dir = tail_left ? -1 : 1;
  QPolygonF tail;
  tail << QPointF(x - box.width() * 0.09, base) << QPointF(x + box.width() * 0.09, base)
       << QPointF(x + dir * box.width() * 0.12, box.bottom() + box.height() * 0.32);
  QPainterPath tail_path;
  tail_path.addPolygon(tail);
  return path.united(tail_path);
}

void DrawTile(QPainter& painter, qreal s) {
  const QRectF tile(s * 0.04, s * 0.04, s * 0.92, s * 0.92);
  QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
  fill.setColorAt(0, QColor(0x3a, 0x8e, 0xd6));
  fill.setColorAt(1, QColor(0x1d, 0x4e, 0x96));
  painter.setPen(QPen(QColor(0x15, 0x3a, 0x70), s / 64));
  painter.setBrush(fill);
  painter.drawRoundedRect(tile, s * 0.2, s * 0.2);
}

void DrawBubbles(QPainter& painter, qreal s) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xf6, 0xb2, 0x3e));
  // The rear bubble goes first because the white one overlaps its upper left corner.
  painter.drawPath(Bubble(QRectF(s * 0.38, s * 0.36, s * 0.44, s * 0.26), false));
  painter.setBrush(Qt::white);
  const QRectF front(s * 0.14, s * 0.16, s * 0.5, s * 0.3);
  painter.drawPath(Bubble(front, true));
  painter.setBrush(QColor(0x1d, 0x4e, 0x96));
  const qreal dot = s * 0.055;
  for (int i = 0; i < 3; ++i) {
    // The factors are 0.27, 0.50 and 0.73, so the middle dot sits in the centre of the bubble.
    const QPointF centre(front.left() + front.width() * (0.27 + 0.23 * i), front.center().y());
    painter.drawEllipse(centre, dot, dot);
  }
}

void DrawBadge(QPainter& painter, qreal s) {
  const QPointF centre(s * 0.72, s * 0.74);
  const qreal radius = s * 0.2;
  painter.setPen(QPen(Qt::white, s * 0.035));
  painter.setBrush(QColor(0x2e, 0xa0, 0x4f));
  painter.drawEllipse(centre, radius, radius);
  QPolygonF arrow;
  const qreal w = radius * 0.32;
  // Seven corners, clockwise from the shaft's top left. The shaft is 1.1 w wide and the head 3 w,
  // which is 0.96 of the radius, so the arrow stays inside the circle.
  arrow << QPointF(centre.x() - w * 0.55, centre.y() - radius * 0.55)
        << QPointF(centre.x() + w * 0.55, centre.y() - radius * 0.55)
        << QPointF(centre.x() + w * 0.55, centre.y() + radius * 0.02)
        << QPointF(centre.x() + w * 1.5, centre.y() + radius * 0.02)
        << QPointF(centre.x(), centre.y() + radius * 0.6)
        << QPointF(centre.x() - w * 1.5, centre.y() + radius * 0.02)
        << QPointF(centre.x() - w * 0.55, centre.y() + radius * 0.02);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawPolygon(arrow);
}

}  // namespace

QPixmap InstallerPicture(int size) {
  QPixmap picture(size, size);
  // A new pixmap has undefined contents, so it must be cleared before painting.
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  // Floating point keeps the fractions: the tile's pen s / 64 is 0.25 wide at 16 pixels, where
  // integers would give 0.
  const qreal s = size;
  DrawTile(painter, s);
  DrawBubbles(painter, s);
  DrawBadge(painter, s);
  return picture;
}

QIcon InstallerIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128}) icon.addPixmap(InstallerPicture(size));
  return icon;
}
