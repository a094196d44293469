// Draws every image of the update tool into one folder:
//   kt731n2-draw-images <output folder>
// Run it on the offscreen platform (QT_QPA_PLATFORM=offscreen); the logo needs
// the font machinery of QGuiApplication.
#include <QDir>
#include <QGuiApplication>
#include <QSet>
#include <QString>
#include <QVector>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "draw.h"

namespace {

using draw::Glyph;
using draw::Piece;
using draw::State;
using draw::Tone;

struct ImageSpec {
  QString name;
  QSize size;
  std::function<QImage(QSize)> paint;
};

struct StateSuffix {
  const char* suffix;
  State state;
};
constexpr StateSuffix kStates[] = {
    {"_n", State::Normal}, {"_m", State::Hover}, {"_d", State::Disabled}, {"_c", State::Pressed}};

// One image per state: base + "_n", "_m", "_d", "_c".
void AddStateSet(std::vector<ImageSpec>& out, const QString& base, QSize size,
                 const std::function<QImage(QSize, State)>& paint) {
  for (const StateSuffix& s : kStates) {
    const State state = s.state;
    out.push_back({base + s.suffix, size, [paint, state](QSize sz) { return paint(sz, state); }});
  }
}

void AddButtonSet(std::vector<ImageSpec>& out, const QString& base, QSize size, Tone tone, Piece piece = Piece::Whole) {
  AddStateSet(out, base, size, [tone, piece](QSize sz, State st) { return draw::PushButton(sz, tone, st, piece); });
}

std::vector<ImageSpec> Inventory() {
  std::vector<ImageSpec> specs;
  specs.push_back({"img_bg", {630, 411}, draw::Background});
  AddStateSet(specs, "btn_closed", {22, 22}, draw::CloseButton);
  specs.push_back({"logo_QVX", {114, 17}, draw::Logo});

  // The forms' dark buttons show btn_t_c_c at rest; btn_t_c_n is kept for completeness.
  AddButtonSet(specs, "btn_t_c", {116, 32}, Tone::Dark);
  AddButtonSet(specs, "btn_t_o_c", {116, 32}, Tone::Orange);
  AddButtonSet(specs, "btn_c", {100, 32}, Tone::Dark);
  AddButtonSet(specs, "btn_o_c", {100, 32}, Tone::Orange);
  AddButtonSet(specs, "btn_l", {7, 32}, Tone::Dark, Piece::LeftCap);
  AddButtonSet(specs, "btn_r", {7, 32}, Tone::Dark, Piece::RightCap);
  AddButtonSet(specs, "btn_px", {1, 32}, Tone::Dark, Piece::Middle);
  AddButtonSet(specs, "btn_o_l", {7, 32}, Tone::Orange, Piece::LeftCap);
  AddButtonSet(specs, "btn_o_r", {7, 32}, Tone::Orange, Piece::RightCap);
  AddButtonSet(specs, "btn_o_px", {1, 32}, Tone::Orange, Piece::Middle);
  specs.push_back({"progress_bar_style", {9, 10}, draw::ProgressChunk});

  const std::pair<const char*, Glyph> title_buttons[] = {{"tittle_button_close", Glyph::Close},
                                                         {"tittle_button_max", Glyph::Maximize},
                                                         {"tittle_button_min", Glyph::Minimize}};
  for (const auto& [base, glyph] : title_buttons) {
    const Glyph g = glyph;
    AddStateSet(specs, base, {18, 18}, [g](QSize sz, State st) { return draw::TitleButton(sz, g, st); });
  }

  specs.push_back({"ico_failed", {48, 48}, draw::FailedIcon});
  specs.push_back({"ico_info", {48, 48}, draw::InfoIcon});
  specs.push_back({"ico_warning", {48, 48}, draw::WarningIcon});
  specs.push_back({"ico_fw_upgrade", {48, 48}, draw::UpgradeIcon});
  specs.push_back({"ico_complete", {48, 48}, draw::CompleteIcon});
  specs.push_back({"img_example01", {396, 140}, draw::PlugInPicture});
  specs.push_back({"img_example02", {396, 140}, draw::PullOutForbiddenPicture});
  specs.push_back({"img_example03", {481, 140}, draw::PowerButtonPicture});
  return specs;
}

// A picture of at most 256 colours is stored with a palette: the same pixels,
// which the tool decodes in a third of the time at start-up (the window's
// background most of all). Others keep 8-bit RGBA.
QImage WithPaletteWherePossible(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  QVector<QRgb> colours;
  QSet<QRgb> seen;
  for (int y = 0; y < argb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) {
      if (seen.contains(line[x])) continue;
      if (colours.size() == 256) return image;
      seen.insert(line[x]);
      colours.push_back(line[x]);
    }
  }
  // Every colour is in the table, so each pixel maps to itself.
  return argb.convertToFormat(QImage::Format_Indexed8, colours, Qt::ThresholdDither | Qt::AvoidDither);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.mkpath(".")) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }

  int written = 0;
  for (const ImageSpec& spec : Inventory()) {
    const QImage image = spec.paint(spec.size);
    const QString path = out.filePath(spec.name + ".png");
    if (image.size() != spec.size || !WithPaletteWherePossible(image).save(path, "PNG")) {
      std::fprintf(stderr, "cannot draw %s\n", path.toLocal8Bit().constData());
      return 1;
    }
    ++written;
  }
  std::printf("%d images written to %s\n", written, out.absolutePath().toLocal8Bit().constData());
  return 0;
}
