// The wire trace: one JSON object per line for everything that crosses the
// platform seam, in the order it happens, each with "t" (virtual ms) and "ch".
// Written to the file named by $KT900_SIM_TRACE (appended) and kept in memory
// for tests.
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

  Record& Str(std::string_view key, std::string_view value);
  Record& Int(std::string_view key, int64_t value);
  Record& Bool(std::string_view key, bool value);
  // Bytes as a lowercase hex string.
  Record& Hex(std::string_view key, std::span<const uint8_t> bytes);
  // A value that is already JSON (an array, say).
  Record& Json(std::string_view key, std::string_view json);

 private:
  void Key(std::string_view key);
  std::string line_;
};

// JSON string literal of `s` (quotes included).
std::string Quote(std::string_view s);
std::string HexString(std::span<const uint8_t> bytes);

// Lines recorded since the last Clear (tests).
std::vector<std::string> Lines();
void Clear();

}  // namespace sim::trace
