#include "sim/trace.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "sim/clock.h"

namespace sim::trace {

namespace {
struct Sink {
  std::mutex mutex;
  std::vector<std::string> lines;
  FILE* file = nullptr;
  bool opened = false;
};

Sink& TheSink() {
  static Sink* sink = new Sink;  // lives until the process ends: traces may come late
  return *sink;
}

void Emit(std::string line) {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  if (!sink.opened) {
    sink.opened = true;
    if (const char* path = std::getenv("KT900_SIM_TRACE"); path != nullptr && *path != '\0') {
      sink.file = std::fopen(path, "a");
    }
  }
  if (sink.file != nullptr) {
    std::fputs(line.c_str(), sink.file);
    std::fputc('\n', sink.file);
    std::fflush(sink.file);
  }
  sink.lines.push_back(std::move(line));
}
}  // namespace

std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (const char c : s) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", u);
          out += buf;
        } else {
          out.push_back(c);
        }
    }
  }
  return out + "\"";
}

std::string HexString(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const uint8_t b : bytes) {
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0xF]);
  }
  return out;
}

Record::Record(std::string_view channel) {
  line_ = "{\"t\":" + std::to_string(clock::NowMs()) + ",\"ch\":" + Quote(channel);
}

Record::~Record() { Emit(line_ + "}"); }

void Record::Key(std::string_view key) {
  // Appended piece by piece: GCC 12 at -O2 warns falsely on "," + std::string.
  line_ += ',';
  line_ += Quote(key);
  line_ += ':';
}

Record& Record::Str(std::string_view key, std::string_view value) {
  Key(key);
  line_ += Quote(value);
  return *this;
}

Record& Record::Int(std::string_view key, int64_t value) {
  Key(key);
  line_ += std::to_string(value);
  return *this;
}

Record& Record::Bool(std::string_view key, bool value) {
  Key(key);
  line_ += value ? "true" : "false";
  return *this;
}

Record& Record::Hex(std::string_view key, std::span<const uint8_t> bytes) {
  return Str(key, HexString(bytes));
}

Record& Record::Json(std::string_view key, std::string_view json) {
  Key(key);
  line_ += json;
  return *this;
}

std::vector<std::string> Lines() {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  return sink.lines;
}

void Clear() {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  sink.lines.clear();
}

}  // namespace sim::trace
