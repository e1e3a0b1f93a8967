/*
 * Paints the program's icons at run time instead of loading image files. The name given picks a
 * background colour, and the same mark is then drawn on it at three sizes and gathered into one
 * QIcon.
 */
#include "app/program_icons.h"

#include <QPainter>
#include <QPixmap>

#include <cstring>

namespace {

// An envelope on a rounded square: the program's mark. The colour tells the
// state: green while the agent runs, blue when idle.
QPixmap DrawMark(int size, const QColor& background) {
  QPixmap pixmap(size, size);
  // A new pixmap's content is undefined, so without this the corners outside the rounded square
  // could show stray pixels.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(background);
  painter.drawRoundedRect(QRectF(0, 0, size, size), size / 5.0, size / 5.0);
  const QRectF letter(size * 0.18, size * 0.3, size * 0.64, size * 0.42);
  painter.setBrush(Qt::white);
  painter.drawRect(letter);
  // The added half pixel keeps the flap visible when small: 1.5 wide at size 16, 3.5 at 48.
  painter.setPen(QPen(background.darker(150), size / 16.0 + 0.5));
  painter.drawLine(letter.topLeft(), QPointF(letter.center().x(), letter.center().y() + size * 0.04));
  painter.drawLine(letter.topRight(), QPointF(letter.center().x(), letter.center().y() + size * 0.04));
  return pixmap;
}

QIcon DrawIcon(const QColor& background) {
  QIcon icon;
  for (int size : {16, 32, 48}) icon.addPixmap(DrawMark(size, background));
  return icon;
}

}  // namespace

QIcon ProgramIcon(const char* name) {
  if (std::strcmp(name, "MAINICON") == 0) return DrawIcon(QColor(0x2e, 0x9d, 0x4a));
  if (std::strcmp(name, "MAINICON2") == 0) return DrawIcon(QColor(0x2f, 0x6d, 0xb5));
  if (std::strcmp(name, "WINICON_STATUS") == 0) return DrawIcon(QColor(0x4a, 0x55, 0x68));
  return DrawIcon(QColor(0x2f, 0x6d, 0xb5));
}
