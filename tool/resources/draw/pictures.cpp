// The instruction pictures: plugging the device in, not pulling it out
// during an update, and pressing the computer's power button. Flat line art
// on a transparent background, so the page's dark colour shows through.
#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>

#include "draw.h"

namespace draw {

namespace {

const QColor kScreen(30, 30, 34);
const QColor kSocket(18, 18, 20);
const QColor kMetal(198, 198, 206);
const QColor kSkin(240, 198, 164);
const QColor kSkinEdge(186, 138, 106);
const QColor kForbidden(228, 44, 38);

// Pictures are drawn in the coordinates of their design size and scaled to
// the requested size.
struct PicturePainter {
  QImage image;
  QPainter p;
  PicturePainter(QSize size, QSizeF design) : image(Canvas(size)), p(&image) {
    Smooth(p);
    p.scale(size.width() / design.width(), size.height() / design.height());
  }
  QImage Done() {
    p.end();
    return image;
  }
};

QPen Outline(double width = 2.0) { return QPen(kLine, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

QLinearGradient PanelFill(const QRectF& r) {
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0.0, QColor(70, 70, 77));
  fill.setColorAt(1.0, QColor(50, 50, 56));
  return fill;
}

// A desktop tower seen from the front: drive bays at the top, vents below.
void Tower(QPainter& p, const QRectF& r) {
  p.setPen(Outline());
  p.setBrush(PanelFill(r));
  p.drawRoundedRect(r, 6, 6);
  p.setPen(Outline(1.4));
  p.setBrush(QColor(40, 40, 45));
  const double inset = r.width() * 0.16;
  p.drawRoundedRect(QRectF(r.left() + inset, r.top() + 12, r.width() - 2 * inset, 9), 2, 2);
  p.drawRoundedRect(QRectF(r.left() + inset, r.top() + 26, r.width() - 2 * inset, 9), 2, 2);
  p.setPen(QPen(QColor(96, 96, 104), 1.6, Qt::SolidLine, Qt::RoundCap));
  for (double y = r.bottom() - 34; y < r.bottom() - 10; y += 6) {
    p.drawLine(QPointF(r.left() + inset, y), QPointF(r.right() - inset, y));
  }
}

// The capture device: a low box with its name and an orange status light.
void CaptureBox(QPainter& p, const QRectF& r) {
  p.setPen(Outline());
  p.setBrush(PanelFill(r));
  p.drawRoundedRect(r, 8, 8);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setBold(true);
  font.setPixelSize(13);
  p.setFont(font);
  p.setPen(QColor(226, 226, 232));
  p.drawText(r.adjusted(12, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KT900"));
  p.setPen(Qt::NoPen);
  p.setBrush(kOrange);
  p.drawEllipse(QPointF(r.right() - 14, r.center().y()), 3.2, 3.2);
}

// A USB plug with its cable, the metal tip ending at tip_x.
void PlugAndCable(QPainter& p, QPointF cable_start, double tip_x, double y) {
  const double body_right = tip_x - 15;
  const double body_left = body_right - 30;
  QPainterPath cable;
  cable.moveTo(cable_start);
  cable.cubicTo(QPointF(cable_start.x() + 40, cable_start.y() + 28), QPointF(body_left - 40, y + 26),
                QPointF(body_left, y));
  p.setPen(QPen(kLine, 4.0, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(cable);

  p.setPen(Outline(1.6));
  p.setBrush(QColor(84, 84, 92));
  p.drawRoundedRect(QRectF(body_left, y - 9, body_right - body_left, 18), 4, 4);
  p.setBrush(kMetal);
  p.drawRect(QRectF(body_right, y - 6, tip_x - body_right, 12));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(120, 120, 128));
  p.drawRect(QRectF(body_right + 4, y - 3, 3, 2.5));
  p.drawRect(QRectF(body_right + 9, y - 3, 3, 2.5));
}

// A socket on the tower's left edge.
void Socket(QPainter& p, double x, double y) {
  p.setPen(Outline(1.4));
  p.setBrush(kSocket);
  p.drawRoundedRect(QRectF(x - 4, y - 7.5, 12, 15), 2, 2);
}

void Arrow(QPainter& p, QPointF from, QPointF to) {
  p.setPen(QPen(kOrange, 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawLine(from, to);
  const double dir = to.x() > from.x() ? -1.0 : 1.0;
  p.drawPolyline(QPolygonF({{to.x() + dir * 9, to.y() - 8}, to, {to.x() + dir * 9, to.y() + 8}}));
}

// The scene shared by the first two pictures: device, cable, plug, tower.
void PlugScene(QPainter& p, double tip_x) {
  const QRectF box(18, 50, 104, 42);
  const QRectF tower(300, 12, 78, 118);
  Tower(p, tower);
  Socket(p, tower.left(), 71);
  CaptureBox(p, box);
  PlugAndCable(p, QPointF(box.right(), box.center().y()), tip_x, 71);
}

void PowerSymbol(QPainter& p, QPointF c, double radius, const QColor& colour) {
  p.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  const QRectF r(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
  p.drawArc(r, 120 * 16, 300 * 16);
  p.drawLine(QPointF(c.x(), c.y() - radius - 2), QPointF(c.x(), c.y() - 1));
}

void Monitor(QPainter& p, const QRectF& screen) {
  p.setPen(Outline());
  p.setBrush(QColor(62, 62, 68));
  QPainterPath stand;
  stand.moveTo(screen.center().x() - 8, screen.bottom());
  stand.lineTo(screen.center().x() + 8, screen.bottom());
  stand.lineTo(screen.center().x() + 14, screen.bottom() + 20);
  stand.lineTo(screen.center().x() - 14, screen.bottom() + 20);
  stand.closeSubpath();
  p.drawPath(stand);
  p.drawRoundedRect(QRectF(screen.center().x() - 30, screen.bottom() + 20, 60, 6), 3, 3);
  p.setBrush(kScreen);
  p.drawRoundedRect(screen, 5, 5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 18));
  QPainterPath glare;
  glare.moveTo(screen.left() + 8, screen.top() + 6);
  glare.lineTo(screen.left() + 52, screen.top() + 6);
  glare.lineTo(screen.left() + 8, screen.bottom() - 22);
  glare.closeSubpath();
  p.drawPath(glare);
}

// A right hand coming from the right, index finger stretched to the left.
void PointingHand(QPainter& p, QPointF fingertip) {
  const double x = fingertip.x();
  const double y = fingertip.y();
  p.setPen(QPen(kSkinEdge, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(kSkin);
  // Curled fingers, then the palm over them, then the index finger on top.
  for (int i = 0; i < 3; ++i) {
    p.drawRoundedRect(QRectF(x + 62 + i * 4, y + 10 + i * 15, 56, 17), 8, 8);
  }
  p.drawRoundedRect(QRectF(x + 96, y - 22, 110, 90), 26, 26);
  p.drawRoundedRect(QRectF(x, y - 11, 128, 22), 11, 11);
  // Thumb resting on the finger.
  p.drawRoundedRect(QRectF(x + 80, y - 26, 58, 18), 9, 9);
  // Nail.
  p.setBrush(QColor(250, 222, 200));
  p.drawRoundedRect(QRectF(x + 4, y - 7, 16, 14), 5, 5);
}

}  // namespace

QImage PlugInPicture(QSize size) {
  PicturePainter pic(size, QSizeF(396, 140));
  PlugScene(pic.p, 262);
  Arrow(pic.p, QPointF(226, 38), QPointF(284, 38));
  return pic.Done();
}

QImage PullOutForbiddenPicture(QSize size) {
  PicturePainter pic(size, QSizeF(396, 140));
  PlugScene(pic.p, 232);
  Arrow(pic.p, QPointF(292, 18), QPointF(232, 18));

  const QPointF centre(252, 71);
  const double radius = 40;
  pic.p.setPen(QPen(kForbidden, 7.0));
  pic.p.setBrush(QColor(228, 44, 38, 40));
  pic.p.drawEllipse(centre, radius, radius);
  const double d = radius * 0.7071;
  pic.p.drawLine(QPointF(centre.x() - d, centre.y() - d), QPointF(centre.x() + d, centre.y() + d));
  return pic.Done();
}

QImage PowerButtonPicture(QSize size) {
  PicturePainter pic(size, QSizeF(481, 140));
  Monitor(pic.p, QRectF(40, 14, 140, 90));
  const QRectF tower(214, 10, 78, 122);
  Tower(pic.p, tower);

  const QPointF button(tower.center().x(), 70);
  QRadialGradient glow(button, 24);
  glow.setColorAt(0.0, QColor(246, 96, 36, 120));
  glow.setColorAt(1.0, QColor(246, 96, 36, 0));
  pic.p.setPen(Qt::NoPen);
  pic.p.setBrush(glow);
  pic.p.drawEllipse(button, 24, 24);
  pic.p.setPen(Outline(1.8));
  pic.p.setBrush(QColor(40, 40, 45));
  pic.p.drawEllipse(button, 12, 12);
  PowerSymbol(pic.p, button, 6, kOrange);

  // Press marks on the side away from the finger.
  pic.p.setPen(QPen(kOrange, 2.4, Qt::SolidLine, Qt::RoundCap));
  pic.p.drawLine(QPointF(button.x() - 18, button.y()), QPointF(button.x() - 26, button.y()));
  pic.p.drawLine(QPointF(button.x() - 15, button.y() - 11), QPointF(button.x() - 21, button.y() - 17));
  pic.p.drawLine(QPointF(button.x() - 15, button.y() + 11), QPointF(button.x() - 21, button.y() + 17));

  PointingHand(pic.p, QPointF(button.x() + 7, button.y()));
  return pic.Done();
}

}  // namespace draw
