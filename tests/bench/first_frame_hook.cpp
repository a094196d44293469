// Preloaded into a Qt program (LD_PRELOAD) to time its start. At the first
// expose of one of its windows it lets the window paint and flush that frame,
// writes the CLOCK_MONOTONIC time in nanoseconds, as decimal text, to the file
// descriptor that KT900_FIRST_FRAME_FD names (when set) and ends the process
// at once, so that nothing after the first frame is counted.
#include <unistd.h>
#include <QCoreApplication>
#include <QEvent>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

[[noreturn]] void ReportAndExit() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (const char *fd = std::getenv("KT900_FIRST_FRAME_FD")) {
    char text[32];
    const int length =
        std::snprintf(text, sizeof text, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    if (write(std::atoi(fd), text, static_cast<size_t>(length)) != length) _exit(3);
  }
  _exit(0);
}

class FirstFrameFilter : public QObject {
 public:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::Expose || !watched->isWindowType()) return false;
    if (!static_cast<QWindow *>(watched)->isExposed()) return false;
    // The window's own handling paints the frame and hands it to the screen.
    watched->event(event);
    ReportAndExit();
  }
};

void InstallFilter() { QCoreApplication::instance()->installEventFilter(new FirstFrameFilter); }

// Runs when the program's application object is made.
[[maybe_unused]] const bool kRegistered = (qAddPreRoutine(InstallFilter), true);

}  // namespace
