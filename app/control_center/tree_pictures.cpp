/*
 * Paints an icon for each node kind and keeps it for later requests. TreePicture turns away
 * indexes that IsKind does not list, then fills the kind's slot on first use through Render, which
 * scales the painter so that DrawKind can work in 16-unit coordinates at either pixel size.
 * DrawKind combines the shared shapes with details of its own. Pen and brush stay set on the
 * painter from one shape to the next, so the order of the calls matters.
 */
#include "app/control_center/tree_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace {

// Every picture is drawn on a 16 by 16 grid.
using Painter = QPainter;

const QColor kInk(0x33, 0x3a, 0x48);
const QColor kPaper(0xfd, 0xfd, 0xf8);
const QColor kBlue(0x2f, 0x6d, 0xb5);
const QColor kGreen(0x2e, 0x9d, 0x4a);
const QColor kAmber(0xe8, 0xa3, 0x1d);
const QColor kRed(0xc8, 0x3c, 0x32);
const QColor kTeal(0x1f, 0x8f, 0x95);
const QColor kViolet(0x7a, 0x4f, 0xb0);

// Sets the pen only; the brush stays as it was. The width is in grid units, so 1.0 becomes two
// pixels in the 32-pixel picture.
void Outline(Painter& p, const QColor& colour, qreal width = 1.0) {
  p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// A folder in the container's colour with a small emblem on it.
void Folder(Painter& p, const QColor& colour) {
  // Coordinates ending in .5 put the edges of a one-unit line on whole units: at x 1.5 it covers 1
  // to 2 and stays sharp.
  Outline(p, colour.darker(160));
  p.setBrush(colour.lighter(130));
  QPainterPath tab;
  tab.moveTo(1.5, 4.5);
  tab.lineTo(1.5, 2.5);
  tab.lineTo(6, 2.5);
  tab.lineTo(7.5, 4.5);
  // The path is left open at the bottom, where the body drawn next covers the join.
  p.drawPath(tab);
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9.5), 1.2, 1.2);
}

void Envelope(Painter& p, const QRectF& r, const QColor& flap) {
  Outline(p, kInk);
  p.setBrush(kPaper);
  p.drawRect(r);
  Outline(p, flap, 1.2);
  // The flap's lines meet half a unit below the centre: at (8, 8.5) for the large envelope of a
  // single message.
  p.drawLine(r.topLeft(), QPointF(r.center().x(), r.center().y() + 0.5));
  p.drawLine(r.topRight(), QPointF(r.center().x(), r.center().y() + 0.5));
}

// A tower server with its drive slots, and an arrow in or out.
void Server(Painter& p, const QColor& colour, bool upward) {
  Outline(p, kInk);
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(2.5, 1.5, 7, 13), 1, 1);
  Outline(p, kPaper);
  p.drawLine(QPointF(4, 4.5), QPointF(8, 4.5));
  p.drawLine(QPointF(4, 7), QPointF(8, 7));
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen.lighter(140));
  p.drawEllipse(QPointF(6, 11.5), 1, 1);
  Outline(p, kInk, 1.4);
  // y grows downward, so an upward arrow has its tip at 3 and its barbs end at 5.5; a downward one
  // has 13 and 10.5.
  const qreal tip = upward ? 3 : 13;
  const qreal tail = upward ? 13 : 3;
  const qreal head = upward ? 2.5 : -2.5;
  p.drawLine(QPointF(13, tail), QPointF(13, tip));
  p.drawLine(QPointF(13, tip), QPointF(11, tip + head));
  p.drawLine(QPointF(13, tip), QPointF(15, tip + head));
}

// Later calls paint over earlier ones, so a folder comes before its emblem. A kind without a case
// would leave the picture transparent.
void DrawKind(Painter& p, node::Kind kind) {
  switch (kind) {
    case node::kMessages:
      Folder(p, kBlue);
      Envelope(p, QRectF(5.5, 7, 7, 5), kBlue);
      break;
    case node::kSites:
      Folder(p, kGreen);
      Outline(p, kPaper, 1.1);
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(9, 9.3), 3, 3);
      p.drawLine(QPointF(6, 9.3), QPointF(12, 9.3));
      p.drawEllipse(QRectF(7.8, 6.3, 2.4, 6));
      break;
    case node::kQuestions:
      Folder(p, kAmber);
      Outline(p, kInk, 1.2);
      p.setBrush(kPaper);
      p.drawRoundedRect(QRectF(5.5, 6.5, 7, 5.5), 1, 1);
      p.drawLine(QPointF(7, 8.5), QPointF(11, 8.5));
      p.drawLine(QPointF(7, 10.3), QPointF(10, 10.3));
      break;
    case node::kMailbox:
      Server(p, kBlue, false);
      break;
    case node::kUploadServer:
      Server(p, kTeal, true);
      break;
    case node::kDialUp: {
      // A telephone receiver over a dial.
      Outline(p, kInk);
      p.setBrush(kViolet);
      p.drawRoundedRect(QRectF(2.5, 7.5, 11, 6.5), 2, 2);
      p.setBrush(kPaper);
      p.drawEllipse(QPointF(8, 10.8), 2, 2);
      QPainterPath handset;
      handset.moveTo(1.5, 6);
      // The curve does not reach its control points: its top lies at y 2.625, and that of the
      // inner curve below at 4.875.
      handset.cubicTo(1.5, 1.5, 14.5, 1.5, 14.5, 6);
      handset.lineTo(11.5, 6);
      handset.cubicTo(11, 4.5, 5, 4.5, 4.5, 6);
      handset.closeSubpath();
      p.setBrush(kViolet.darker(120));
      p.drawPath(handset);
      break;
    }
    case node::kSchedule:
      Outline(p, kInk);
      p.setBrush(kPaper);
      p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
      Outline(p, kRed, 1.4);
      p.drawLine(QPointF(8, 8), QPointF(8, 3.5));
      Outline(p, kInk, 1.4);
      p.drawLine(QPointF(8, 8), QPointF(11, 10));
      break;
    case node::kDocument: {
      // A page with a folded corner and lines of text.
      QPainterPath page;
      page.moveTo(3.5, 1.5);
      page.lineTo(10, 1.5);
      page.lineTo(12.5, 4);
      page.lineTo(12.5, 14.5);
      page.lineTo(3.5, 14.5);
      page.closeSubpath();
      Outline(p, kInk);
      p.setBrush(kPaper);
      p.drawPath(page);
      p.drawLine(QPointF(10, 1.5), QPointF(10, 4));
      p.drawLine(QPointF(10, 4), QPointF(12.5, 4));
      Outline(p, kBlue);
      // The last line is shorter, like the end of a paragraph. The comparison is exact because
      // these halves have exact binary values.
      for (qreal y : {6.5, 8.5, 10.5, 12.5}) p.drawLine(QPointF(5.5, y), QPointF(y == 12.5 ? 8.5 : 10.5, y));
      break;
    }
    case node::kMessage:
      Envelope(p, QRectF(1.5, 3.5, 13, 9), kBlue);
      break;
    case node::kLink: {
      // Two chain links.
      Outline(p, kGreen.darker(130), 1.8);
      p.setBrush(Qt::NoBrush);
      // The turn about the centre is undone by restore. Before it, the links span -6.5 to 0.5 and
      // -0.5 to 6.5, so they overlap by one unit.
      p.save();
      p.translate(8, 8);
      p.rotate(-45);
      p.drawRoundedRect(QRectF(-6.5, -2.2, 7, 4.4), 2.2, 2.2);
      p.drawRoundedRect(QRectF(-0.5, -2.2, 7, 4.4), 2.2, 2.2);
      p.restore();
      break;
    }
    case node::kQuestion: {
      Outline(p, kInk);
      p.setBrush(kAmber);
      p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
      QFont font;
      font.setBold(true);
      // The size is scaled with the painter too: 11 units become 22 pixels in the large picture.
      font.setPixelSize(11);
      p.setFont(font);
      p.setPen(kPaper);
      p.drawText(QRectF(0, 0.5, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
    case node::kAnswers:
      // A small bar chart: the answers' votes.
      Outline(p, kInk);
      p.setBrush(kPaper);
      p.drawRect(QRectF(1.5, 1.5, 13, 13));
      p.setPen(Qt::NoPen);
      p.setBrush(kRed);
      // The three bars share the baseline y 13: 8 + 5, 4 + 9 and 6.5 + 6.5.
      p.drawRect(QRectF(3.5, 8, 2.5, 5));
      p.setBrush(kGreen);
      p.drawRect(QRectF(6.8, 4, 2.5, 9));
      p.setBrush(kBlue);
      p.drawRect(QRectF(10, 6.5, 2.5, 6.5));
      break;
    case node::kAnswer:
      // A ticked ballot box.
      Outline(p, kInk);
      p.setBrush(kPaper);
      p.drawRoundedRect(QRectF(2.5, 4.5, 10, 10), 1, 1);
      Outline(p, kGreen, 2);
      p.drawLine(QPointF(4.5, 9.5), QPointF(7, 12));
      p.drawLine(QPointF(7, 12), QPointF(14, 2.5));
      break;
  }
}

QPixmap Render(node::Kind kind, int size) {
  QPixmap pixmap(size, size);
  // A new pixmap has undefined content, so it must be cleared before painting.
  pixmap.fill(Qt::transparent);
  Painter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 16.0, size / 16.0);
  DrawKind(painter, kind);
  return pixmap;
}

// A new kind needs a case both here and in DrawKind; without one here it gets an empty icon.
bool IsKind(int index) {
  switch (index) {
    case node::kUploadServer: case node::kMailbox: case node::kMessage: case node::kDialUp:
    case node::kDocument: case node::kLink: case node::kSites: case node::kMessages:
    case node::kQuestions: case node::kQuestion: case node::kAnswers: case node::kAnswer:
    case node::kSchedule:
      return true;
    default:
      return false;
  }
}

}  // namespace

QIcon TreePicture(node::Kind kind) {
  // This test must come before the array is indexed, since it keeps unlisted values away from the
  // subscript.
  if (!IsKind(kind)) return QIcon();
  // Drawn once per kind: a forum of thousands of messages shares one.
  static std::array<QIcon, node::kPictureCount> drawn;
  // A reference, so that the pixmaps added below stay in the array.
  QIcon& icon = drawn[kind];
  if (icon.isNull()) {
    for (int size : {16, 32}) icon.addPixmap(Render(kind, size));
  }
  return icon;
}
