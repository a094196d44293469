// The log file: records are formatted on the caller's thread and written by
// spdlog's asynchronous worker (one background thread) into one file per
// process, "KT711N2UpdateToolLog.g3log.<start time>-<pid>.log".
#include "logging.h"

#include <spdlog/async_logger.h>
#include <spdlog/details/thread_pool.h>
#include <spdlog/sinks/base_sink.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include "platform/app_data.h"

namespace logging {

namespace {

constexpr const char* kFilePrefix = "KT711N2UpdateToolLog";
constexpr const char* kLoggerId = "g3log";
constexpr const char* kFolderBelowAppData = "/Quorvane/FirmwareUpdateTool/";
// A whole update writes a few dozen records; a caller that finds the queue
// full waits for the writer (no record is ever dropped).
constexpr std::size_t kQueuedRecords = 64;
// Guards waits for the writer: it never stalls this long unless it is gone.
constexpr auto kFlushLimit = std::chrono::seconds(10);

// One bit per level; a set bit switches the level off. DEBUG is off from the
// start so that no DEBUG text is ever built.
unsigned LevelBit(LogLevel level) {
  switch (level) {
    case LogLevel::DEBUG: return 1u << 0;
    case LogLevel::INFO: return 1u << 1;
    case LogLevel::WARNING: return 1u << 2;
    case LogLevel::ERROR: return 1u << 3;
    case LogLevel::FATAL: return 1u << 4;
  }
  return 0;
}
std::atomic<unsigned> gDisabledLevels{LevelBit(LogLevel::DEBUG)};

void DisableLevel(LogLevel level) { gDisabledLevels.fetch_or(LevelBit(level), std::memory_order_relaxed); }

spdlog::level::level_enum SpdlogLevel(LogLevel level) {
  switch (level) {
    case LogLevel::DEBUG: return spdlog::level::debug;
    case LogLevel::INFO: return spdlog::level::info;
    case LogLevel::WARNING: return spdlog::level::warn;
    case LogLevel::ERROR: return spdlog::level::err;
    case LogLevel::FATAL: return spdlog::level::critical;
  }
  return spdlog::level::info;
}

std::string_view BaseName(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Counts the records it has written, so that Flush can wait for them.
class CountingFileSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit CountingFileSink(std::FILE* file) : file_(file) {}
  ~CountingFileSink() override { std::fclose(file_); }
  CountingFileSink(const CountingFileSink&) = delete;
  CountingFileSink& operator=(const CountingFileSink&) = delete;

  // Blocks until `count` records have been written (true) or the guard expires.
  bool WaitForWritten(uint64_t count) {
    std::unique_lock lock(countMutex_);
    return countChanged_.wait_for(lock, kFlushLimit, [&] { return written_ >= count; });
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    try {
      spdlog::memory_buf_t line;
      formatter_->format(msg, line);
      // Written through at once: a record must survive a crash of the caller.
      std::fwrite(line.data(), 1, line.size(), file_);
      std::fflush(file_);
    } catch (...) {
      // No memory for its line: the record is dropped, and counted all the
      // same so that Flush does not wait for it.
    }
    {
      std::lock_guard lock(countMutex_);
      ++written_;
    }
    countChanged_.notify_all();
  }
  void flush_() override { std::fflush(file_); }

 private:
  std::FILE* file_;
  std::mutex countMutex_;
  std::condition_variable countChanged_;
  uint64_t written_ = 0;
};

class Writer {
 public:
  explicit Writer(std::FILE* file)
      : pool_(std::make_shared<spdlog::details::thread_pool>(kQueuedRecords, 1)),
        sink_(std::make_shared<CountingFileSink>(file)),
        logger_(std::make_shared<spdlog::async_logger>(kLoggerId, sink_, pool_, spdlog::async_overflow_policy::block)) {
    logger_->set_pattern("%Y/%m/%d %H:%M:%S.%f\t%v");
    logger_->set_level(spdlog::level::trace);  // levels are filtered before a record is built
    logger_->flush_on(spdlog::level::off);
  }
  // The writer thread ends, after the records still queued, before the sink
  // it writes to goes away.
  ~Writer() { pool_.reset(); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Throws when the record cannot be queued (no memory); it is not counted then.
  void Submit(LogLevel level, std::string_view record) {
    submitted_.fetch_add(1, std::memory_order_acq_rel);
    try {
      // Queued as it is: no formatting, and a failure comes back here rather
      // than to spdlog's error handler.
      logger_->log(SpdlogLevel(level), spdlog::string_view_t(record.data(), record.size()));
    } catch (...) {
      submitted_.fetch_sub(1, std::memory_order_acq_rel);
      throw;
    }
  }

  // Records are queued in the order they are counted, so once as many have
  // been written as had been counted, every record handed over is written.
  bool Flush() { return sink_->WaitForWritten(submitted_.load(std::memory_order_acquire)); }

 private:
  std::shared_ptr<spdlog::details::thread_pool> pool_;
  std::shared_ptr<CountingFileSink> sink_;
  std::shared_ptr<spdlog::async_logger> logger_;
  std::atomic<uint64_t> submitted_{0};
};

std::atomic<Writer*> gWriter{nullptr};

// Records still queued when the process ends would be lost with the writer
// thread; the caller's last records are often the ones that matter.
void FlushAtExit() {
  if (Writer* writer = gWriter.load(std::memory_order_acquire)) writer->Flush();
}

std::string StartTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
  return text.data();
}

}  // namespace

bool IsEnabled(LogLevel level) { return (gDisabledLevels.load(std::memory_order_relaxed) & LevelBit(level)) == 0; }

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::DEBUG: return "DEBUG";
    case LogLevel::INFO: return "INFO";
    case LogLevel::WARNING: return "WARNING";
    case LogLevel::ERROR: return "ERROR";
    case LogLevel::FATAL: return "FATAL";
  }
  return "";
}

std::string FunctionName(std::string_view pretty) {
  std::string_view s = pretty;
  if (const auto with = s.find(" [with "); with != std::string_view::npos) s = s.substr(0, with);
  // Trailing qualifiers of member functions.
  for (bool stripped = true; stripped;) {
    stripped = false;
    for (std::string_view q : {" const", " volatile", " &&", " &", " noexcept"}) {
      if (s.ends_with(q)) {
        s.remove_suffix(q.size());
        stripped = true;
      }
    }
  }
  // Parameters: the bracket group that ends the text.
  if (!s.empty() && s.back() == ')') {
    int depth = 0;
    for (std::size_t i = s.size(); i-- > 0;) {
      if (s[i] == ')') ++depth;
      if (s[i] == '(' && --depth == 0) {
        s = s.substr(0, i);
        break;
      }
    }
  }
  // Return type: everything up to the last blank outside brackets.
  int depth = 0;
  for (std::size_t i = s.size(); i-- > 0;) {
    const char c = s[i];
    if (c == '>' || c == ')') ++depth;
    if (c == '<' || c == '(') --depth;
    // The blank of "operator bool" or "operator new" belongs to the name.
    if (c == ' ' && depth == 0 && !s.substr(0, i).ends_with("operator")) return std::string(s.substr(i + 1));
  }
  return std::string(s);
}

LogCapture::LogCapture(const char* file, int line, const char* prettyFunction, LogLevel level)
    : file_(file), line_(line), prettyFunction_(prettyFunction), level_(level) {}

LogCapture::~LogCapture() {
  Writer* writer = gWriter.load(std::memory_order_acquire);
  // A text that could not be streamed whole (no memory) is dropped, not
  // written cut short.
  if (writer == nullptr || stream_.fail()) return;
  try {
    std::string record = LevelName(level_);
    record += " [";
    record += BaseName(file_);
    record += "->";
    record += FunctionName(prettyFunction_);
    record += ':';
    record += std::to_string(line_);
    record += "]\t";
    record += stream_.view();
    writer->Submit(level_, record);
    // A fatal record is on disk before the caller goes on.
    if (level_ == LogLevel::FATAL) writer->Flush();
  } catch (...) {
    // No memory to build or queue it: the record is dropped and the caller
    // goes on (nothing may leave a destructor).
  }
}

void RecordFor(LogLevel level, const char* function, const std::source_location& where, std::string_view text) {
  if (!IsEnabled(level)) return;
  LogCapture(where.file_name(), static_cast<int>(where.line()), function, level).stream() << text;
}

}  // namespace logging

int MakeDirectories(std::string path) {
  constexpr std::size_t kBufferSize = 256;
  if (path.size() >= kBufferSize) return -1;
  std::string prefix;
  prefix.reserve(path.size());
  for (const char c : path) {
    if (c != '/' && c != '\\') {
      prefix.push_back(c);
      continue;
    }
    // Both separators mean a folder boundary; Linux itself knows only '/'.
    prefix.push_back('/');
    if (access(prefix.c_str(), F_OK) == 0) continue;
    // Another process may make the same folder at the same moment.
    if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return -1;
  }
  return 0;
}

struct LogManager::Worker {
  std::unique_ptr<logging::Writer> writer;
  logging::Writer* previous = nullptr;  // the writer in use before this one, restored at the end
};

LogManager::LogManager() : worker_(std::make_unique<Worker>()) {
  folder_ = platform::CommonAppDataFolder() + logging::kFolderBelowAppData;
  MakeDirectories(folder_);  // a folder that cannot be made leaves the log without a file
  logging::DisableLevel(LogLevel::DEBUG);

  const std::string path = folder_ + logging::kFilePrefix + "." + logging::kLoggerId + "." + logging::StartTimestamp() +
                           "-" + std::to_string(getpid()) + ".log";
  std::FILE* file = std::fopen(path.c_str(), "ae");
  if (file == nullptr) {
    // Without it every record is dropped: say so once, where a user may see it.
    std::fprintf(stderr, "qvxfwupdater: cannot open the log file %s: %s\n", path.c_str(), std::strerror(errno));
    return;
  }
  file_ = path;
  worker_->writer = std::make_unique<logging::Writer>(file);
  worker_->previous = logging::gWriter.exchange(worker_->writer.get(), std::memory_order_acq_rel);
  static const bool flushAtExit = std::atexit(logging::FlushAtExit) == 0;
  (void)flushAtExit;
}

LogManager::~LogManager() {
  logging::Writer* mine = worker_->writer.get();
  if (mine == nullptr) return;
  mine->Flush();
  logging::gWriter.compare_exchange_strong(mine, worker_->previous, std::memory_order_acq_rel);
}

bool LogManager::Flush() { return worker_->writer == nullptr || worker_->writer->Flush(); }
