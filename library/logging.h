// The library's log: one file per process, written by a background thread.
//
//   LOG(INFO) << "Entry [" << __func__ << "]";
//
// A statement at a disabled level builds no text. Every record carries the
// time, the level name, the source file, the line and the function. Records
// are written once a LogManager exists; statements before that are dropped,
// and so is a record that memory runs out for.
#pragma once
#include <memory>
#include <source_location>
#include <sstream>
#include <string>
#include <string_view>

enum class LogLevel : int { DEBUG = 100, INFO = 300, WARNING = 500, ERROR = 700, FATAL = 1000 };

namespace logging {

bool IsEnabled(LogLevel level);
// Level name as written in records: "DEBUG", "INFO", "WARNING", "ERROR", "FATAL".
const char* LevelName(LogLevel level);
// The function's name from __PRETTY_FUNCTION__, without return type and
// parameters: "startBurningRun", "ISPLdCMD::UpdateAPROM".
std::string FunctionName(std::string_view prettyFunction);

// Builds one record; the destructor hands it to the writer, or drops it when
// memory runs out (it never throws).
class LogCapture {
 public:
  LogCapture(const char* file, int line, const char* prettyFunction, LogLevel level);
  virtual ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::ostringstream& stream() { return stream_; }

 private:
  const char* file_;
  int line_;
  const char* prettyFunction_;
  LogLevel level_;
  std::ostringstream stream_;
};

// One record written by a helper on behalf of its caller: `function` names the
// function the record belongs to and `where` is the caller's place. Nothing is
// built when the level is off.
void RecordFor(LogLevel level, const char* function, const std::source_location& where, std::string_view text);

struct Voidify {
  void operator&(std::ostream&) {}
};

}  // namespace logging

#define LOG(level)                         \
  !::logging::IsEnabled(::LogLevel::level) \
      ? (void)0                            \
      : ::logging::Voidify() &             \
            ::logging::LogCapture(__FILE__, __LINE__, __PRETTY_FUNCTION__, ::LogLevel::level).stream()

// Creates every missing folder along `path` up to its last separator ('/' or
// '\\'). 0 on success, -1 when a folder cannot be made or the path is 256
// bytes or longer.
int MakeDirectories(std::string path);

// Sets up the process's log file in the log folder; never destroyed.
class LogManager {
 public:
  LogManager();
  virtual ~LogManager();
  LogManager(const LogManager&) = delete;
  LogManager& operator=(const LogManager&) = delete;

  // "<common application-data folder>/Quorvane/FirmwareUpdateTool/"
  const std::string& folder() const { return folder_; }
  // Full path of this process's log file; empty when it could not be opened.
  const std::string& file() const { return file_; }
  // Waits until every record handed over so far is in the file (for tests);
  // false when the writer did not get there in time.
  bool Flush();

 private:
  struct Worker;
  std::string folder_;
  std::string file_;
  std::unique_ptr<Worker> worker_;
};
