// Reading the simulator's wire trace in tests: one JSON object per line.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wire_trace {

// The value of `key` in one trace line: a string without its quotes (escapes
// undone), or the raw JSON of any other value (a number, true, an array).
inline std::optional<std::string> FindField(const std::string& line, std::string_view key) {
  const std::string needle = "\"" + std::string(key) + "\":";
  const auto at = line.find(needle);
  if (at == std::string::npos) return std::nullopt;
  const auto begin = at + needle.size();
  if (begin < line.size() && line[begin] == '"') {
    std::string out;
    for (auto i = begin + 1; i < line.size() && line[i] != '"'; ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) ++i;
      out.push_back(line[i]);
    }
    return out;
  }
  int depth = 0;
  auto end = begin;
  for (; end < line.size(); ++end) {
    const char c = line[end];
    if (c == '[' || c == '{') ++depth;
    if (c == ']' || c == '}') {
      if (depth == 0) break;
      --depth;
    }
    if (c == ',' && depth == 0) break;
  }
  return line.substr(begin, end - begin);
}

// As FindField; empty when absent.
inline std::string Field(const std::string& line, std::string_view key) {
  return FindField(line, key).value_or(std::string());
}

// A numeric field; -1 when absent.
inline int64_t IntField(const std::string& line, std::string_view key) {
  const auto value = FindField(line, key);
  return value && !value->empty() ? std::stoll(*value) : -1;
}

inline std::vector<uint8_t> FromHex(std::string_view hex) {
  std::vector<uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

// The lines of one channel (and op, when given), in order.
inline std::vector<std::string> OfChannel(const std::vector<std::string>& lines, std::string_view channel,
                                          std::string_view op = {}) {
  std::vector<std::string> out;
  for (const auto& line : lines) {
    if (Field(line, "ch") != channel) continue;
    if (!op.empty() && Field(line, "op") != op) continue;
    out.push_back(line);
  }
  return out;
}

// Milliseconds of all pauses among `lines`.
inline uint64_t PausedMs(const std::vector<std::string>& lines) {
  uint64_t total = 0;
  for (const auto& line : OfChannel(lines, "sleep")) total += static_cast<uint64_t>(IntField(line, "ms"));
  return total;
}

}  // namespace wire_trace
