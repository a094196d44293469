// Work of the tool's start that needs nothing from the GUI thread's order,
// done on helper threads while that thread makes the application object,
// takes the single-instance lock and loads the translation. The GUI thread
// waits for each result right before it first needs it.
#ifndef KT731N2_STARTUP_WARMUP_H
#define KT731N2_STARTUP_WARMUP_H

#include <QImage>
#include <QString>
#include <QStringList>
#include <future>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "helper_thread.h"

// From the moment it is made, a helper thread loads fontconfig's
// configuration and font caches (fontconfig is thread-safe). Handed the
// application font's family, it goes on, as soon as the configuration is
// loaded, to fill Qt's font database and to resolve the family to the
// installed one it stands for: Qt keeps both for every thread, under a lock
// of its own, so the GUI thread finds them done.
class FontWarmup {
 public:
  FontWarmup();
  ~FontWarmup();  // joins the helper thread
  FontWarmup(const FontWarmup &) = delete;
  FontWarmup &operator=(const FontWarmup &) = delete;

  // Returns once fontconfig has its configuration. Call it before the first
  // font is resolved: a second thread that reaches fontconfig unloaded loads
  // it once more instead of waiting.
  void waitForConfiguration();
  // GUI thread, once the application object exists: goes on with `family`.
  // Only the first call counts.
  void prepare(const QString &family);
  // Waits for the helper thread; call it before the application object goes.
  void finish();

 private:
  std::promise<void> configured_;
  std::shared_future<void> configuredReady_;
  std::promise<std::optional<QString>> family_;
  bool familyHanded_ = false;
  std::jthread worker_;
};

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
// application object exists; it is joined before it is destroyed.
class PictureDecoding {
 public:
  explicit PictureDecoding(const QStringList &paths);
  ~PictureDecoding();
  PictureDecoding(const PictureDecoding &) = delete;
  PictureDecoding &operator=(const PictureDecoding &) = delete;

  // GUI thread: waits for the decoding and caches every picture it read.
  // Returns how many were cached.
  int provideToPixmapCache();

 private:
  HelperResult<std::vector<std::pair<QString, QImage>>> decoded_;
};

#endif  // KT731N2_STARTUP_WARMUP_H
