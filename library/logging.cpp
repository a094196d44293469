// PLACEHOLDER until the logging work lands: no records are written.
#include "logging.h"

namespace logging {
bool IsEnabled(LogLevel) { return false; }
const char* LevelName(LogLevel) { return ""; }
LogCapture::LogCapture(const char* file, int line, const char* prettyFunction, LogLevel level)
    : file_(file), line_(line), prettyFunction_(prettyFunction), level_(level) {}
LogCapture::~LogCapture() = default;
}  // namespace logging

int MakeDirectories(std::string) { return -1; }
struct LogManager::Worker {};
LogManager::LogManager() = default;
LogManager::~LogManager() = default;
void LogManager::Flush() {}
