#include "picture_decoding.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <system_error>

QStringList windowPictures() {
  return {
      QStringLiteral(":/images/img_bg.png"),
      QStringLiteral(":/images/btn_closed_n.png"),
      QStringLiteral(":/images/btn_closed_d.png"),
      QStringLiteral(":/images/btn_closed_c.png"),
  };
}

QStringList startPagePictures() {
  // The pages the window opens on when it finds the device: upgrade offer,
  // downgrade and latest version. The no-device page has a larger picture
  // of its own, not worth the wait when that page is not shown.
  return {
      QStringLiteral(":/images/logo_QVX.png"),    QStringLiteral(":/images/btn_t_c_c.png"),
      QStringLiteral(":/images/btn_t_c_d.png"),   QStringLiteral(":/images/btn_t_o_c_n.png"),
      QStringLiteral(":/images/btn_t_o_c_d.png"), QStringLiteral(":/images/btn_t_o_c_c.png"),
      QStringLiteral(":/images/ico_info.png"),    QStringLiteral(":/images/ico_warning.png"),
  };
}

namespace {

// Each byte of the value as it lies in memory, low nibble first, as
// QPixmap writes the numbers of its cache key.
template <typename T>
void appendKeyHex(QString &key, T value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const auto *bytes = reinterpret_cast<const unsigned char *>(&value);
  for (size_t i = 0; i < sizeof value; ++i) {
    key += QLatin1Char(kDigits[bytes[i] & 0xf]);
    key += QLatin1Char(kDigits[bytes[i] >> 4]);
  }
}

}  // namespace

QString pixmapCacheKey(const QString &path) {
  const QFileInfo info(path);
  QString key = QLatin1String("qt_pixmap") + info.absoluteFilePath();
  appendKeyHex(key, static_cast<uint>(info.lastModified().toSecsSinceEpoch()));
  appendKeyHex(key, static_cast<quint64>(info.size()));
  appendKeyHex(key, static_cast<uint>(0));  // the pixel type of a pixmap, not of a bitmap
  return key;
}

namespace {

std::vector<std::pair<QString, QImage>> decodePictures(const QStringList &paths) {
  std::vector<std::pair<QString, QImage>> images;
  for (const QString &path : paths) {
    // Named as PNG and not left to guess, the reader takes Qt's own decoder
    // at once instead of loading every image-format plugin to ask it about
    // the data first.
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull()) continue;
    // Into the 32-bit form a pixmap keeps, so that making the pixmap on the
    // GUI thread finds little or nothing left to convert.
    const QImage::Format pixmapForm =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    image = std::move(image).convertToFormat(pixmapForm);
    images.emplace_back(path, std::move(image));
  }
  return images;
}

}  // namespace

PictureDecoding::PictureDecoding(const QStringList &paths) {
#ifdef KT900_WITHOUT_PICTURE_DECODING
  // The start-up benchmark's build of the tool without this device.
  return;
#endif
  try {
    decoded_ = std::async(std::launch::async, decodePictures, paths);
  } catch (const std::system_error &) {
    // No thread to be had: the forms decode their pictures themselves.
  }
}

PictureDecoding::~PictureDecoding() = default;  // the future joins the helper thread

int PictureDecoding::provideToPixmapCache() {
  if (!decoded_.valid()) return 0;
  std::vector<std::pair<QString, QImage>> images = decoded_.get();
  for (auto &[path, image] : images) QPixmapCache::insert(pixmapCacheKey(path), QPixmap::fromImage(std::move(image)));
  return static_cast<int>(images.size());
}
