// The separator-line style paints every line exactly as the toolkit's style
// it wraps, and leaves all else to it.
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QtTest>
#include <memory>

#include "separator_line_style.h"

class SeparatorLineStyleTest : public QObject {
  Q_OBJECT

 private slots:
  void paintsWhatTheToolkitPaints_data();
  void paintsWhatTheToolkitPaints();
  void leavesOtherPaintersToTheToolkit_data();
  void leavesOtherPaintersToTheToolkit();
};

namespace {

// `frame` painted with `style`, at an offset into a larger picture, so that
// a painter that is translated is covered as well.
QImage paintWith(QFrame &frame, QStyle *style) {
  // The style is set before rendering so that every pixel comes from the style under test, and the
  // frame's own size is kept.
  frame.setStyle(style);
  // The picture is 9 by 7 pixels larger than the frame, and the frame is drawn at (4, 3), which
  // leaves a white margin of 4 and 5 pixels across and 3 and 4 down. Any pixel a style paints
  // outside the frame's rectangle then shows up in the comparison.
  QImage picture(frame.size() + QSize(9, 7), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::white);
  frame.render(&picture, QPoint(4, 3));
  return picture;
}

// The toolkit's style, and the separator-line style over an instance of its
// own.
struct Styles {
  // Both styles are built by name from the style the application runs with, so each side gets a
  // fresh instance of the same kind. `QStyleFactory::create` returns null for an unknown name,
  // which the test checks before use.
  std::unique_ptr<QStyle> toolkit{QStyleFactory::create(QApplication::style()->objectName())};
  SeparatorLineStyle lines{QStyleFactory::create(QApplication::style()->objectName())};
};

}  // namespace

// Each row sets a frame's shape, shadow, size, line width and style sheet. Every row is checked
// the same way (pixel equality), whichever painter ends up drawing it.
void SeparatorLineStyleTest::paintsWhatTheToolkitPaints_data() {
  QTest::addColumn<int>("shape");
  QTest::addColumn<int>("shadow");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<int>("lineWidth");
  QTest::addColumn<QString>("styleSheet");
  const QString grey = QStringLiteral("background-color:rgb(120,120,120);");
  struct Case {
    const char *name;
    QFrame::Shape shape;
    QFrame::Shadow shadow;
    QSize size;
    int lineWidth;
    QString styleSheet;
  };
  const Case cases[] = {
      // The lines of the window and its pages.
      {"window edge", QFrame::HLine, QFrame::Sunken, {630, 2}, 1, grey},
      {"title bar", QFrame::HLine, QFrame::Sunken, {626, 2}, 1, grey},
      {"page split", QFrame::HLine, QFrame::Sunken, {596, 3}, 1, QStringLiteral("background-color:rgb(70,70,70);")},
      {"window side", QFrame::VLine, QFrame::Sunken, {2, 411}, 1, grey},
      // Other shapes the fills must match as well.
      {"raised horizontal", QFrame::HLine, QFrame::Raised, {40, 5}, 1, QString()},
      {"raised vertical", QFrame::VLine, QFrame::Raised, {4, 33}, 1, QString()},
      {"sunken, no sheet", QFrame::HLine, QFrame::Sunken, {17, 1}, 1, QString()},
      {"two pixels long", QFrame::HLine, QFrame::Sunken, {2, 2}, 1, QString()},
      {"two pixels tall", QFrame::VLine, QFrame::Sunken, {2, 2}, 1, QString()},
      {"three pixels tall", QFrame::VLine, QFrame::Raised, {3, 3}, 1, QString()},
      // Left to the toolkit.
      {"no length", QFrame::HLine, QFrame::Sunken, {0, 2}, 1, QString()},
      {"one pixel long", QFrame::HLine, QFrame::Sunken, {1, 2}, 1, QString()},
      {"one pixel tall", QFrame::VLine, QFrame::Raised, {2, 1}, 1, QString()},
      {"wider shades", QFrame::HLine, QFrame::Sunken, {50, 6}, 2, QString()},
      {"plain", QFrame::VLine, QFrame::Plain, {3, 20}, 1, QString()},
      {"box, no line", QFrame::Box, QFrame::Sunken, {30, 20}, 1, QString()},
      {"translucent shades",
       QFrame::HLine,
       QFrame::Sunken,
       {30, 2},
       1,
       QStringLiteral("QFrame { background-color: rgba(120,120,120,40%); }")},
  };
  for (const Case &c : cases) {
    // The shape and shadow enums travel as int columns and are cast back when fetched.
    QTest::newRow(c.name) << static_cast<int>(c.shape) << static_cast<int>(c.shadow) << c.size << c.lineWidth
                          << c.styleSheet;
  }
}

void SeparatorLineStyleTest::paintsWhatTheToolkitPaints() {
  QFETCH(int, shape);
  QFETCH(int, shadow);
  QFETCH(QSize, size);
  QFETCH(int, lineWidth);
  QFETCH(QString, styleSheet);
  QFrame frame;
  frame.setFrameShape(static_cast<QFrame::Shape>(shape));
  frame.setFrameShadow(static_cast<QFrame::Shadow>(shadow));
  frame.setLineWidth(lineWidth);
  // A style sheet applies on top of whichever style is set, so rows with a sheet compare both
  // styles under the same sheet. An empty string leaves the frame without one.
  frame.setStyleSheet(styleSheet);
  frame.resize(size);

  Styles styles;
  QVERIFY(styles.toolkit != nullptr);
  // Both pictures come from the same frame in turn, so only the style differs between them.
  const QImage expected = paintWith(frame, styles.toolkit.get());
  const QImage painted = paintWith(frame, &styles.lines);
  // The frame is declared before `styles`, so it is destroyed after both styles; handing it back
  // the application style here keeps it from pointing at a style that is already gone when it is
  // destroyed.
  frame.setStyle(nullptr);
  QCOMPARE(painted, expected);
}

void SeparatorLineStyleTest::leavesOtherPaintersToTheToolkit_data() {
  QTest::addColumn<qreal>("opacity");
  QTest::addColumn<qreal>("scale");
  QTest::addColumn<bool>("antialiased");
  QTest::newRow("half opaque") << 0.5 << 1.0 << false;
  QTest::newRow("scaled") << 1.0 << 1.5 << false;
  QTest::newRow("antialiased") << 1.0 << 1.0 << true;
}

// A line painted by a painter the fills do not stand for is painted as the
// toolkit paints it.
void SeparatorLineStyleTest::leavesOtherPaintersToTheToolkit() {
  // Each row changes exactly one painter property away from a plain painter: opacity 0.5, scale
  // 1.5, or antialiasing on.
  QFETCH(qreal, opacity);
  QFETCH(qreal, scale);
  QFETCH(bool, antialiased);
  QFrame frame;
  frame.setFrameShape(QFrame::HLine);
  frame.setFrameShadow(QFrame::Sunken);
  frame.resize(40, 2);
  // The option is filled by hand because `drawControl` is called directly rather than through
  // `render`. It describes the same sunken 40 by 2 horizontal line with line width 1 and no mid
  // line.
  QStyleOptionFrame option;
  option.initFrom(&frame);
  option.frameShape = QFrame::HLine;
  option.state |= QStyle::State_Sunken;
  option.lineWidth = 1;
  option.midLineWidth = 0;
  const auto paint = [&](QStyle *style) {
    QImage picture(80, 12, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setOpacity(opacity);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    // The translation is applied after the scale, so the line lands at (3, 2) in painter units;
    // with scale 1.5 that is (4.5, 3) in the picture.
    painter.translate(3, 2);
    style->drawControl(QStyle::CE_ShapedFrame, &option, &painter, &frame);
    // Painting is ended before the image is returned, so the painter no longer works on it when it
    // is copied out.
    painter.end();
    return picture;
  };
  Styles styles;
  // Each call builds its own picture from the same option and frame. The unspecified order in
  // which the two arguments are evaluated cannot change the outcome.
  QCOMPARE(paint(&styles.lines), paint(styles.toolkit.get()));
}

QTEST_MAIN(SeparatorLineStyleTest)
#include "tool_separator_line_style_test.moc"
