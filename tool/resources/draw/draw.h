// Painters for the update tool's images. Every function draws one image of
// the given size on a transparent canvas (the background is opaque).
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>

namespace draw {

// Button states, in the order of the image suffixes _n, _m, _d, _c.
enum class State { Normal, Hover, Disabled, Pressed };

enum class Tone { Dark, Orange };
enum class Piece { Whole, LeftCap, RightCap, Middle };
enum class Glyph { Close, Maximize, Minimize };

// Colours shared by several images.
inline const QColor kOrange{246, 96, 36};
inline const QColor kLine{176, 176, 184};
inline const QColor kPanel{58, 58, 64};

// A cleared ARGB canvas and a painter with antialiasing on.
QImage Canvas(QSize size);
void Smooth(QPainter& p);

// chrome.cpp
QImage Background(QSize size);
QImage CloseButton(QSize size, State state);
QImage TitleButton(QSize size, Glyph glyph, State state);
QImage PushButton(QSize size, Tone tone, State state, Piece piece = Piece::Whole);
QImage ProgressChunk(QSize size);
QImage Logo(QSize size);

// icons.cpp: the 48 x 48 state icons.
QImage FailedIcon(QSize size);
QImage InfoIcon(QSize size);
QImage WarningIcon(QSize size);
QImage UpgradeIcon(QSize size);
QImage CompleteIcon(QSize size);

// pictures.cpp: the instruction pictures of the pages.
QImage PlugInPicture(QSize size);
QImage PullOutForbiddenPicture(QSize size);
QImage PowerButtonPicture(QSize size);

}  // namespace draw
