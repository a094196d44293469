// Profile (INI) files, read by the rules of the Windows profile functions that
// packages are written for:
// - "[group]" lines, then "key=value" lines; group and key names compare
//   without regard to letter case; blanks around names and values are trimmed;
// - one pair of matching quotes ('' or "") around a value is removed;
// - a line whose first non-blank character is ';' is a comment; a ';' inside a
//   value is part of it; there are no continuation lines; lines of any length;
// - a line without '=' gives no value; the first group of a name and the first
//   key of a name in it count;
// - UTF-8 with or without byte-order mark, or UTF-16LE with byte-order mark.
// Debian's inih does not fit: it is built with a 200-byte line limit, inline
// comments and continuation lines.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ProfileFile {
 public:
  // A default-constructed file (missing or unusable) holds no keys.
  static ProfileFile Parse(std::span<const uint8_t> bytes);

  // The value (trimmed, quotes removed), or nullopt when the key is absent.
  std::optional<std::u16string> Find(std::u16string_view group, std::u16string_view key) const;

 private:
  // A name or value: text_.substr(begin, size).
  struct Span {
    std::size_t begin = 0;
    std::size_t size = 0;
  };
  struct Group {
    Span name;
    std::size_t firstKey = 0;  // its keys are keys_[firstKey, endKey)
    std::size_t endKey = 0;
  };
  struct Key {
    Span name;
    Span value;
  };
  std::u16string_view View(Span span) const { return std::u16string_view(text_).substr(span.begin, span.size); }

  // Parsed once, without a copy of any name or value: a file of many groups
  // or keys costs time and memory in proportion to its size.
  std::u16string text_;
  std::vector<Group> groups_;  // every group line in file order
  std::vector<Key> keys_;      // every key line below a group, in file order
};

// The value of `key` into `out` (`size` units, terminator included), or
// `fallback` when the key is absent; a longer text keeps its first size - 1
// units (a surrogate pair is not split). Returns the number of units stored.
uint32_t ReadProfileString(std::u16string_view group, std::u16string_view key, std::u16string_view fallback,
                           char16_t* out, uint32_t size, const ProfileFile& file);

// The value of `key` read as a decimal integer: an optional sign, then digits
// up to the first other character (none: 0; beyond int: clamped). `fallback`
// when the key is absent or its value empty.
int ReadProfileInt(std::u16string_view group, std::u16string_view key, int fallback, const ProfileFile& file);
int ProfileIntOf(std::u16string_view value);

}  // namespace platform
