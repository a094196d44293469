/*
 * Formats trace records as single-line JSON objects and routes each finished line to a shared
 * sink. The sink is a file opened once from the environment variable, an in-memory list that Clear
 * switches on, or both. A Record builds its text field by field and hands it to Emit from its
 * destructor. When neither destination is active at construction, the Record formats nothing.
 * Emit's mutex keeps lines from concurrent threads whole, and in the same order for the file and
 * the list.
 */
#include "sim/trace.h"

#include <array>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "sim/clock.h"

namespace sim::trace {

namespace {
constexpr char kHexDigits[] = "0123456789abcdef";

struct Sink {
  Sink() {
    if (const char* path = std::getenv("KT900_SIM_TRACE"); path != nullptr && *path != '\0') {
      // Opens in append mode, so several runs add to one file. If fopen fails, file stays null and
      // only the in-memory list can receive lines.
      file = std::fopen(path, "a");
    }
  }
  FILE* file = nullptr;  // set once, before any record
  std::atomic<bool> keeping{false};
  std::mutex mutex;
  std::vector<std::string> lines;
};

Sink& TheSink() {
  static Sink* sink = new Sink;  // lives until the process ends: traces may come late
  return *sink;
}

bool Wanted() {
  const Sink& sink = TheSink();
  return sink.file != nullptr || sink.keeping.load(std::memory_order_relaxed);
}

// `line` ends with its newline: the file gets it in one write, the kept copy without it.
void Emit(std::string& line) {
  Sink& sink = TheSink();
  std::lock_guard lock(sink.mutex);
  if (sink.file != nullptr) {
    std::fwrite(line.data(), 1, line.size(), sink.file);
    std::fflush(sink.file);  // a reader may look while the process still runs
  }
  if (sink.keeping.load(std::memory_order_relaxed)) {
    // Drops the trailing newline. The moved-from line_ is not used again, because Emit runs from
    // Record's destructor.
    line.pop_back();
    sink.lines.push_back(std::move(line));
  }
}

// Bytes of 0x80 and above pass unescaped, so UTF-8 text is written as it is.
bool NeedsEscape(char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; }

void AppendEscaped(std::string& out, char c) {
  switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default: {
      const auto u = static_cast<unsigned char>(c);
      out += "\\u00";
      out += kHexDigits[u >> 4];
      out += kHexDigits[u & 0xF];
    }
  }
}

// Plain runs are appended whole: most texts need no escape at all.
void AppendQuoted(std::string& out, std::string_view s) {
  out += '"';
  std::size_t plain = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!NeedsEscape(s[i])) continue;
    out.append(s.data() + plain, i - plain);
    AppendEscaped(out, s[i]);
    plain = i + 1;
  }
  out.append(s.data() + plain, s.size() - plain);
  out += '"';
}

void AppendInt(std::string& out, int64_t value) {
  // 24 characters hold any int64, whose longest form, sign included, is 20.
  std::array<char, 24> digits;
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  out.append(digits.data(), end);
}

void AppendHex(std::string& out, std::span<const uint8_t> bytes) {
  const std::size_t at = out.size();
  // Sized once, then filled in place, so {0xAB, 0x01} gives "ab01".
  out.resize(at + bytes.size() * 2);
  char* digit = out.data() + at;
  for (const uint8_t b : bytes) {
    *digit++ = kHexDigits[b >> 4];
    *digit++ = kHexDigits[b & 0xF];
  }
}
}  // namespace

std::string Quote(std::string_view s) {
  std::string out;
  AppendQuoted(out, s);
  return out;
}

std::string HexString(std::span<const uint8_t> bytes) {
  std::string out;
  AppendHex(out, bytes);
  return out;
}

// wanted_ is decided once here, so a Clear that comes after construction does not make this record
// keep its line.
Record::Record(std::string_view channel) : wanted_(Wanted()) {
  if (!wanted_) return;
  line_.reserve(128);
  line_ = "{\"t\":";
  AppendInt(line_, static_cast<int64_t>(clock::NowMs()));
  line_ += ",\"ch\":";
  AppendQuoted(line_, channel);
}

Record::~Record() {
  if (!wanted_) return;
  line_ += "}\n";
  Emit(line_);
}

void Record::Key(std::string_view key) {
  // A leading comma is right for every field, because the constructor always writes "t" and "ch"
  // first.
  line_ += ',';
  AppendQuoted(line_, key);
  line_ += ':';
}

void Record::AddStr(std::string_view key, std::string_view value) {
  Key(key);
  AppendQuoted(line_, value);
}

void Record::AddInt(std::string_view key, int64_t value) {
  Key(key);
  AppendInt(line_, value);
}

void Record::AddHex(std::string_view key, std::span<const uint8_t> bytes) {
  Key(key);
  line_.reserve(line_.size() + bytes.size() * 2 + 2);
  line_ += '"';
  AppendHex(line_, bytes);  // hex digits need no escaping
  line_ += '"';
}

void Record::AddJson(std::string_view key, std::string_view json) {
  Key(key);
  // Inserted as is: the text is not checked to be JSON.
  line_ += json;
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
  // Nothing turns keeping off again, so after the first Clear every line stays in memory until the
  // next Clear.
  sink.keeping.store(true, std::memory_order_relaxed);
}

}  // namespace sim::trace
