// Window chrome: background, buttons, progress chunk and the maker's logo.
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>

#include "draw.h"

namespace draw {

QImage Canvas(QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // Without the fill, a new QImage's pixels are uninitialised.
  image.fill(Qt::transparent);
  return image;
}

// The hints apply to this painter only and last until it ends.
void Smooth(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Paints an opaque gradient over the whole canvas, then a lighter title band and a translucent
// dock strip over it, so no pixel of the result is transparent.
QImage Background(QSize size) {
  QImage image = Canvas(size);
  QPainter p(&image);
  const int w = size.width();
  const int h = size.height();

  // Runs from y 0 to the full height, so the top is the lighter shade.
  QLinearGradient body(0, 0, 0, h);
  body.setColorAt(0.0, QColor(44, 44, 48));
  body.setColorAt(1.0, QColor(27, 27, 30));
  p.fillRect(image.rect(), body);

  // Title bar band (the window's own title bar is 34 px under a 2 px frame).
  QLinearGradient title(0, 0, 0, 36);
  title.setColorAt(0.0, QColor(52, 52, 57));
  title.setColorAt(1.0, QColor(38, 38, 42));
  // 36 is the 2 px frame plus the 34 px title bar; the band covers the body gradient there.
  p.fillRect(QRect(0, 0, w, 36), title);

  // The dock along the bottom of every page (page y 310, window y 348).
  p.fillRect(QRect(0, 348, w, h - 348), QColor(22, 22, 25, 170));
  p.end();
  return image;
}

namespace {

// Linear blend of every channel, alpha included: t 0 gives a, t 1 gives b.
QColor Mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                          a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// Two gradient stops, the one-pixel outline and whether a light line is drawn under the top edge.
struct ButtonColours {
  QColor top;
  QColor bottom;
  QColor border;
  bool highlight;
};

// Dark returns from its own switch; any other tone falls to the orange table. Normal and hover get
// the highlight, disabled and pressed do not, and pressed reverses the gradient, its bottom
// lighter than its top.
ButtonColours ColoursFor(Tone tone, State state) {
  if (tone == Tone::Dark) {
    switch (state) {
      case State::Normal: return {{78, 78, 84}, {62, 62, 68}, {104, 104, 112}, true};
      case State::Hover: return {{98, 98, 106}, {80, 80, 88}, {136, 136, 146}, true};
      case State::Disabled: return {{46, 46, 49}, {42, 42, 45}, {60, 60, 64}, false};
      case State::Pressed: return {{54, 54, 59}, {64, 64, 70}, {92, 92, 100}, false};
    }
  }
  switch (state) {
    case State::Normal: return {{252, 124, 56}, {236, 90, 30}, {214, 78, 24}, true};
    case State::Hover: return {{255, 150, 86}, {248, 112, 48}, {234, 98, 38}, true};
    case State::Disabled: return {{124, 88, 70}, {110, 78, 62}, {98, 70, 56}, false};
    case State::Pressed: return {{206, 74, 20}, {222, 88, 30}, {176, 62, 16}, false};
  }
  return {};
}

// A rounded button face filling the whole canvas.
QImage ButtonFace(QSize size, Tone tone, State state) {
  const ButtonColours c = ColoursFor(tone, state);
  QImage image = Canvas(size);
  QPainter p(&image);
  Smooth(p);
  // Inset by half a pixel so the one-pixel outline falls on pixel centres inside the canvas
  // instead of being half clipped.
  const QRectF r = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient fill(0, 0, 0, size.height());
  fill.setColorAt(0.0, c.top);
  fill.setColorAt(1.0, c.bottom);
  p.setPen(QPen(c.border, 1.0));
  p.setBrush(fill);
  p.drawRoundedRect(r, 4, 4);
  if (c.highlight) {
    p.setPen(QPen(QColor(255, 255, 255, 46), 1.0));
    // Starts and ends 4 px in, matching the corner radius, just under the outline.
    p.drawLine(QPointF(4, 1.5), QPointF(size.width() - 4, 1.5));
  }
  p.end();
  return image;
}

}  // namespace

// Whole draws at the requested size; the caps and middle are cut from a 40 px face of the
// requested height, and QImage::copy fills any column past that face with transparent pixels.
QImage PushButton(QSize size, Tone tone, State state, Piece piece) {
  if (piece == Piece::Whole) return ButtonFace(size, tone, state);
  // The three-piece sets are cut from a wider face so the caps and the
  // middle column join seamlessly.
  const QImage face = ButtonFace(QSize(40, size.height()), tone, state);
  switch (piece) {
    case Piece::LeftCap: return face.copy(0, 0, size.width(), size.height());
    // An 8 px cap takes columns 32 to 39, the right rounded corners.
    case Piece::RightCap: return face.copy(40 - size.width(), 0, size.width(), size.height());
    // Middle, and any other piece, starts at column 20, the face's centre, away from the rounded
    // ends.
    default: return face.copy(20, 0, size.width(), size.height());
  }
}

// Hover and pressed first fill a red rounded box, darker when pressed, and turn the cross white;
// disabled only dims the cross.
QImage CloseButton(QSize size, State state) {
  QImage image = Canvas(size);
  QPainter p(&image);
  Smooth(p);
  const QRectF box = QRectF(image.rect()).adjusted(1, 1, -1, -1);
  QColor cross(196, 196, 202);
  if (state == State::Hover || state == State::Pressed) {
    p.setPen(Qt::NoPen);
    p.setBrush(state == State::Hover ? QColor(226, 54, 42) : QColor(166, 34, 26));
    p.drawRoundedRect(box, 3, 3);
    cross = Qt::white;
  } else if (state == State::Disabled) {
    cross = QColor(88, 88, 94);
  }
  p.setPen(QPen(cross, 1.8, Qt::SolidLine, Qt::RoundCap));
  // Ends sit 30% in from each edge: on 20 px the strokes run from 6 to 14. The margin comes from
  // the width alone and is used on both axes.
  const double m = size.width() * 0.3;
  p.drawLine(QPointF(m, m), QPointF(size.width() - m, size.height() - m));
  p.drawLine(QPointF(size.width() - m, m), QPointF(m, size.height() - m));
  p.end();
  return image;
}

// Same state scheme as the close button, but the hover colour depends on the glyph: red for close,
// grey for the others.
QImage TitleButton(QSize size, Glyph glyph, State state) {
  QImage image = Canvas(size);
  QPainter p(&image);
  Smooth(p);
  QColor ink(190, 190, 196);
  if (state == State::Hover || state == State::Pressed) {
    QColor back = glyph == Glyph::Close ? QColor(226, 54, 42) : QColor(86, 86, 94);
    // 30% black keeps 70% of each channel: red 226 becomes about 158.
    if (state == State::Pressed) back = Mix(back, Qt::black, 0.3);
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(image.rect()), 2, 2);
    ink = Qt::white;
  } else if (state == State::Disabled) {
    ink = QColor(84, 84, 90);
  }
  // Square caps for the maximize box and minimize bar; close switches to round caps below.
  p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::SquareCap));
  p.setBrush(Qt::NoBrush);
  const double w = size.width();
  const double h = size.height();
  switch (glyph) {
    case Glyph::Close:
      p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(w * 0.3, h * 0.3), QPointF(w * 0.7, h * 0.7));
      p.drawLine(QPointF(w * 0.7, h * 0.3), QPointF(w * 0.3, h * 0.7));
      break;
    // A box 44% of the size, centred because 0.28 + 0.44 + 0.28 = 1; the minimize bar spans the
    // same 0.28 to 0.72 at 66% of the height.
    case Glyph::Maximize: p.drawRect(QRectF(w * 0.28, h * 0.28, w * 0.44, h * 0.44)); break;
    case Glyph::Minimize: p.drawLine(QPointF(w * 0.28, h * 0.66), QPointF(w * 0.72, h * 0.66)); break;
  }
  p.end();
  return image;
}

// Fills all but the last column with the orange gradient: a 10 px chunk paints columns 0 to 8.
QImage ProgressChunk(QSize size) {
  QImage image = Canvas(size);
  QPainter p(&image);
  QLinearGradient fill(0, 0, 0, size.height());
  fill.setColorAt(0.0, QColor(255, 120, 70));
  fill.setColorAt(1.0, QColor(226, 60, 26));
  // One transparent column on the right separates neighbouring chunks.
  p.fillRect(QRect(0, 0, size.width() - 1, size.height()), fill);
  p.end();
  return image;
}

// A ring with a diagonal tail, then the word fitted to the remaining width by tightening its
// letter spacing.
QImage Logo(QSize size) {
  QImage image = Canvas(size);
  QPainter p(&image);
  Smooth(p);
  const double h = size.height();

  // The mark: an orange ring with a tail, a stylised Q.
  const double d = h - 3;
  // Diameter height minus 3 with a 1.5 px inset keeps the 2.6 px pen inside: on 24 px the ring
  // spans 1.5 to 22.5, its stroke 0.2 to 23.8.
  const QRectF ring(1.5, 1.5, d, d);
  p.setPen(QPen(kOrange, 2.6));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(ring);
  p.setPen(QPen(kOrange, 2.6, Qt::SolidLine, Qt::RoundCap));
  // The tail starts 18% of the diameter right and down from the centre and ends 1 px past the
  // ring's bottom-right bounding corner.
  p.drawLine(QPointF(ring.center().x() + d * 0.18, ring.center().y() + d * 0.18),
             QPointF(ring.right() + 1.0, ring.bottom() + 1.0));

  // The word, spaced out to fill the rest of the width.
  const double text_left = ring.right() + 5;
  // The width right of the ring and its 5 px gap, less one pixel at the canvas edge.
  const double room = size.width() - text_left - 1;
  const QString word = QStringLiteral("QUORVANE");
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setBold(true);
  font.setPixelSize(13);
  double spacing = 2.0;
  // Spacing starts at 2 px and drops by 0.25 until the word fits, at most 13 tries; at -1 the loop
  // stops and the word is drawn whether or not it fits.
  for (;; spacing -= 0.25) {
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    if (QFontMetricsF(font).horizontalAdvance(word) <= room || spacing <= -1.0) break;
  }
  p.setFont(font);
  p.setPen(QColor(236, 236, 240));
  // Widened by the final spacing (narrowed when it is negative), left-aligned and centred on the
  // full height.
  p.drawText(QRectF(text_left, 0, room + spacing, h), Qt::AlignLeft | Qt::AlignVCenter, word);
  p.end();
  return image;
}

}  // namespace draw
