#include "separator_line_style.h"

#include <QApplication>
#include <QFrame>
#include <QPainter>
#include <QStyleOptionFrame>

namespace {

// The one case the fills stand for: a line of one pixel per shade, on an
// untransformed painter at one device pixel per pixel, in opaque colours.
bool isPlainShadeLine(const QStyleOptionFrame &frame, const QPainter &painter) {
  const bool line = frame.frameShape == QFrame::HLine || frame.frameShape == QFrame::VLine;
  const bool shaded = (frame.state & (QStyle::State_Sunken | QStyle::State_Raised)) != 0;
  if (!line || !shaded || frame.lineWidth != 1 || frame.midLineWidth != 0) return false;
  if (painter.transform().type() > QTransform::TxTranslate) return false;
  if (painter.testRenderHint(QPainter::Antialiasing)) return false;
  if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0) return false;
  if (painter.device() == nullptr || painter.device()->devicePixelRatioF() != 1.0) return false;
  const int length = frame.frameShape == QFrame::HLine ? frame.rect.width() : frame.rect.height();
  if (length < 2) return false;  // the toolkit draws shorter ones its own way
  return frame.palette.color(QPalette::Dark).alpha() == 255 && frame.palette.color(QPalette::Light).alpha() == 255;
}

// The pixels the toolkit's shade line leaves for the line through the middle
// of `rect`: the first shade along the top (left) pixel row (column) of the
// two, the second along the other, one pixel short at the far end; a
// vertical line's second column starts with a pixel of the first shade.
void fillShadeLine(QPainter &painter, const QStyleOptionFrame &frame) {
  const bool sunken = (frame.state & QStyle::State_Sunken) != 0;
  const QColor first = frame.palette.color(sunken ? QPalette::Dark : QPalette::Light);
  const QColor second = frame.palette.color(sunken ? QPalette::Light : QPalette::Dark);
  const QRect &r = frame.rect;
  if (frame.frameShape == QFrame::HLine) {
    const int y = r.y() + r.height() / 2 - 1;
    painter.fillRect(QRect(r.x(), y, r.width(), 1), first);
    if (r.width() > 1) painter.fillRect(QRect(r.x(), y + 1, r.width() - 1, 1), second);
  } else {
    const int x = r.x() + r.width() / 2 - 1;
    painter.fillRect(QRect(x, r.y(), 1, r.height()), first);
    painter.fillRect(QRect(x + 1, r.y(), 1, 1), first);
    if (r.height() > 2) painter.fillRect(QRect(x + 1, r.y() + 1, 1, r.height() - 2), second);
  }
}

}  // namespace

SeparatorLineStyle::SeparatorLineStyle(QStyle *base) : QProxyStyle(base) {}

void SeparatorLineStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const {
  if (element == CE_ShapedFrame && painter != nullptr) {
    if (const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option)) {
      if (isPlainShadeLine(*frame, *painter)) {
        fillShadeLine(*painter, *frame);
        return;
      }
    }
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

void useSeparatorLineStyle() { QApplication::setStyle(new SeparatorLineStyle(QApplication::style())); }
