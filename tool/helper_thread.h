// Threads the tool starts beside the GUI thread to shorten its start.
//
// Linux places a new thread on its creator's CPU as often as not, and while
// the creator stays busy, as the GUI thread is at start, the new thread waits
// there for it, a millisecond or more, and then takes turns with it. A helper
// thread is therefore moved off the CPU its creator runs on as soon as it is
// made, so that it starts at once on an idle one and leaves the GUI thread its
// own.
#ifndef KT731N2_HELPER_THREAD_H
#define KT731N2_HELPER_THREAD_H

#include <future>
#include <system_error>
#include <thread>
#include <utility>

// Allows `thread` every CPU the process may use but the one the calling
// thread runs on; nothing when there is no other.
void keepOffCallersCpu(std::jthread &thread);

// Runs `work` on a new thread, kept off the calling thread's CPU; the thread
// is joined when the returned object goes. Throws std::system_error when no
// thread can be made.
template <typename Work>
std::jthread startHelperThread(Work &&work) {
  std::jthread thread(std::forward<Work>(work));
  keepOffCallersCpu(thread);
  return thread;
}

// A result computed by `work` on a helper thread (startHelperThread). When no
// thread can be made it holds none, and the caller does the work itself.
// The thread is joined when the object goes.
template <typename Result>
class HelperResult {
 public:
  template <typename Work>
  explicit HelperResult(Work &&work) {
    std::packaged_task<Result()> task(std::forward<Work>(work));
    std::future<Result> result = task.get_future();
    try {
      worker_ = startHelperThread(std::move(task));
      result_ = std::move(result);
    } catch (const std::system_error &) {
      // No thread to be had; the task went with it.
    }
  }

  bool started() const { return result_.valid(); }
  // Once, and only when started(): waits for the result (or its exception).
  Result take() {
    Result result = result_.get();
    worker_.join();
    return result;
  }

 private:
  std::future<Result> result_;
  std::jthread worker_;  // last, so that it is joined first
};

#endif  // KT731N2_HELPER_THREAD_H
