// The 48 x 48 state icons shown left of each page's title.
#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>

#include "draw.h"

namespace draw {

namespace {

// Icons are drawn on a 48-unit grid and scaled to the requested size.
constexpr double kGrid = 48.0;

// Draws one icon on a canvas of the requested size. `image` is declared before `p`, so the image
// exists when `p` begins on it in the initialiser list. The scale maps the 48-unit grid onto the
// size: 48 gives a scale of 1, and 96 gives 2.
struct IconPainter {
  QImage image;
  QPainter p;
  explicit IconPainter(QSize size) : image(Canvas(size)), p(&image) {
    Smooth(p);
    p.scale(size.width() / kGrid, size.height() / kGrid);
  }
  // Ends the painter before handing back the image, so every stroke is in it and no painter is
  // still active on it.
  QImage Done() {
    p.end();
    return image;
  }
};

// A 42-unit disc inset 3 units from each side of the grid, shaded from `light` at its top edge to
// `dark` at its bottom. It leaves the pen off, so callers set their own pen afterwards.
void Disc(QPainter& p, const QColor& light, const QColor& dark) {
  QLinearGradient fill(0, 3, 0, 45);
  fill.setColorAt(0.0, light);
  fill.setColorAt(1.0, dark);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawEllipse(QRectF(3, 3, 42, 42));
}

// Round caps and joins give the line ends and polyline corners rounded ends.
QPen Stroke(const QColor& colour, double width) {
  return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

}  // namespace

QImage FailedIcon(QSize size) {
  IconPainter icon(size);
  Disc(icon.p, QColor(240, 84, 70), QColor(198, 40, 34));
  icon.p.setPen(Stroke(Qt::white, 4.5));
  // The two diagonals cross at the grid's centre, (24, 24).
  icon.p.drawLine(QPointF(17, 17), QPointF(31, 31));
  icon.p.drawLine(QPointF(31, 17), QPointF(17, 31));
  return icon.Done();
}

QImage InfoIcon(QSize size) {
  IconPainter icon(size);
  Disc(icon.p, QColor(74, 156, 246), QColor(30, 104, 206));
  icon.p.setPen(Qt::NoPen);
  icon.p.setBrush(Qt::white);
  // The dot and the bar are both centred on x = 24: the bar runs from 21.2 to 26.8.
  icon.p.drawEllipse(QPointF(24, 14.5), 3.2, 3.2);
  icon.p.drawRoundedRect(QRectF(21.2, 20.5, 5.6, 15.5), 1.6, 1.6);
  return icon.Done();
}

QImage WarningIcon(QSize size) {
  IconPainter icon(size);
  QPainterPath triangle;
  triangle.moveTo(24, 4);
  triangle.lineTo(45, 42);
  triangle.lineTo(3, 42);
  triangle.closeSubpath();
  QLinearGradient fill(0, 4, 0, 42);
  fill.setColorAt(0.0, QColor(255, 214, 72));
  fill.setColorAt(1.0, QColor(240, 172, 20));
  // The outline has the same colour as the bottom of the fill, and its round joins round off the
  // triangle's corners.
  icon.p.setPen(QPen(QColor(240, 172, 20), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  icon.p.setBrush(fill);
  icon.p.drawPath(triangle);
  const QColor ink(48, 40, 20);
  icon.p.setPen(Stroke(ink, 4.2));
  icon.p.drawLine(QPointF(24, 17), QPointF(24, 29));
  icon.p.setPen(Qt::NoPen);
  icon.p.setBrush(ink);
  icon.p.drawEllipse(QPointF(24, 35.5), 2.4, 2.4);
  return icon.Done();
}

QImage UpgradeIcon(QSize size) {
  IconPainter icon(size);
  QLinearGradient fill(0, 3, 0, 45);
  fill.setColorAt(0.0, QColor(104, 104, 112));
  fill.setColorAt(1.0, QColor(72, 72, 80));
  icon.p.setPen(Qt::NoPen);
  icon.p.setBrush(fill);
  icon.p.drawRoundedRect(QRectF(3, 3, 42, 42), 9, 9);

  // Tray.
  icon.p.setPen(Stroke(Qt::white, 3.2));
  icon.p.setBrush(Qt::NoBrush);
  // An open polyline draws the tray's sides and bottom without a top.
  icon.p.drawPolyline(QPolygonF({{12, 27}, {12, 35}, {36, 35}, {36, 27}}));

  // Download arrow.
  icon.p.setPen(Stroke(kOrange, 3.6));
  icon.p.drawLine(QPointF(24, 10), QPointF(24, 28));
  icon.p.drawPolyline(QPolygonF({{17, 21.5}, {24, 28.5}, {31, 21.5}}));
  return icon.Done();
}

QImage CompleteIcon(QSize size) {
  IconPainter icon(size);
  Disc(icon.p, QColor(76, 196, 108), QColor(34, 150, 70));
  icon.p.setPen(Stroke(Qt::white, 4.5));
  icon.p.setBrush(Qt::NoBrush);
  // The check runs down from the left to (21.5, 31.5), then up to the right.
  icon.p.drawPolyline(QPolygonF({{14.5, 24.5}, {21.5, 31.5}, {34, 17.5}}));
  return icon.Done();
}

}  // namespace draw
