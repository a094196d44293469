// The application's style: the toolkit's own, except that the forms'
// separator lines are painted with two rectangle fills.
//
// A separator line is a QFrame shaped as a horizontal or vertical line, sunken
// or raised, one pixel per shade. The toolkit paints it as polylines of its
// two shades, which its raster engine draws pixel by pixel: 0.16 ms for one
// line of 630 pixels, about a third of the window's first paint. The fills
// give the same pixels; every case they are not shown to match (a wider or
// plain line, a transformed, antialiased, translucent or high-DPI painter, a
// colour that is not opaque, a line shorter than two pixels) is left to the
// toolkit.
#ifndef KT731N2_SEPARATOR_LINE_STYLE_H
#define KT731N2_SEPARATOR_LINE_STYLE_H

#include <QProxyStyle>

class SeparatorLineStyle : public QProxyStyle {
  Q_OBJECT

 public:
  // Takes `base` over, as QProxyStyle does.
  explicit SeparatorLineStyle(QStyle *base);

  void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                   const QWidget *widget = nullptr) const override;
};

// Makes the application's current style the base of a SeparatorLineStyle and
// sets that as the application's style. Call it before the first window is
// made.
void useSeparatorLineStyle();

#endif  // KT731N2_SEPARATOR_LINE_STYLE_H
