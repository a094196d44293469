// The pictures of the tool's first frame, decoded on helper threads while the
// GUI thread takes the single-instance lock, loads the translation and sets
// the font, and handed to QPixmapCache for the forms and style sheets that
// name them.
#ifndef KT731N2_PICTURE_DECODING_H
#define KT731N2_PICTURE_DECODING_H

#include <QImage>
#include <QString>
#include <QStringList>
#include <future>
#include <utility>
#include <vector>

// The pictures of the window's first frame: its own, and those of the pages
// it opens on when it finds the device (the window's are needed first).
QStringList windowPictures();
QStringList startPagePictures();

// The key under which QPixmap(path) looks the file's pixmap up in
// QPixmapCache before it decodes the file itself, made as Qt 5 makes it. A Qt
// that made it otherwise would only miss the cache: the forms would then
// decode the pictures themselves, to the same look.
QString pixmapCacheKey(const QString &path);

// Decodes PNG pictures on a helper thread and hands them to QPixmapCache on
// the GUI thread, so that the forms and style sheets that name them find
// them there instead of decoding them once more. Start it only once the
// application object exists; the thread is joined before the object goes.
class PictureDecoding {
 public:
  explicit PictureDecoding(const QStringList &paths);
  ~PictureDecoding();
  PictureDecoding(const PictureDecoding &) = delete;
  PictureDecoding &operator=(const PictureDecoding &) = delete;

  // GUI thread, once: waits for the decoding and caches every picture it
  // read. Returns how many were cached.
  int provideToPixmapCache();

 private:
  std::future<std::vector<std::pair<QString, QImage>>> decoded_;
};

#endif  // KT731N2_PICTURE_DECODING_H
