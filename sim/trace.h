// The wire trace: one JSON object per line for everything that crosses the
// platform seam, in the order it happens, each with "t" (virtual ms) and "ch".
// Each line is written as it happens to the file named by $KT900_SIM_TRACE
// (appended), and kept in memory only while a test has asked for it (Clear).
// With neither, a record costs next to nothing: nothing is formatted.
//
//   sim::trace::Record("usb").Str("op", "ctrl").Int("wValue", 0).Hex("data", bytes);
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sim::trace {

class Record {
 public:
  explicit Record(std::string_view channel);
  ~Record();  // emits the line
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  // Each adds a field when someone reads the trace, else returns at once.
  Record& Str(std::string_view key, std::string_view value) {
    if (wanted_) AddStr(key, value);
    return *this;
  }
  Record& Int(std::string_view key, int64_t value) {
    if (wanted_) AddInt(key, value);
    return *this;
  }
  Record& Bool(std::string_view key, bool value) {
    if (wanted_) AddJson(key, value ? "true" : "false");
    return *this;
  }
  // Bytes as a lowercase hex string.
  Record& Hex(std::string_view key, std::span<const uint8_t> bytes) {
    if (wanted_) AddHex(key, bytes);
    return *this;
  }
  // A value that is already JSON (an array, say).
  Record& Json(std::string_view key, std::string_view json) {
    if (wanted_) AddJson(key, json);
    return *this;
  }

 private:
  void Key(std::string_view key);
  void AddStr(std::string_view key, std::string_view value);
  void AddInt(std::string_view key, int64_t value);
  void AddHex(std::string_view key, std::span<const uint8_t> bytes);
  void AddJson(std::string_view key, std::string_view json);
  bool wanted_;  // someone reads the trace: a file is set or a test keeps lines
  std::string line_;
};

// JSON string literal of `s` (quotes included).
std::string Quote(std::string_view s);
std::string HexString(std::span<const uint8_t> bytes);

// Tests: forget the lines kept so far and keep every line from now on, for
// Lines(). Until the first Clear nothing is kept in memory.
void Clear();
// The lines kept since the last Clear.
std::vector<std::string> Lines();

}  // namespace sim::trace
