/*
 * Decodes a profile file's bytes to UTF-16 once and splits them into lines. Each group and key is
 * stored as a pair of offsets into that decoded text. Parse builds the groups and keys in one
 * pass. Each group owns a contiguous run of keys in keys_. Find searches groups and then that run
 * by case-folded name, and ReadProfileString and ReadProfileInt build their results on Find.
 */
#include "platform/profile.h"

#include <algorithm>
#include <climits>

#include "platform/utf.h"

namespace platform {

namespace {

// Carriage return and line feed are not blanks here, because Parse splits lines on them before any
// trimming.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f'; }

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Folds only ASCII A to Z, so letters outside ASCII must match exactly.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Names compare without regard to letter case.
bool SameName(std::u16string_view a, std::u16string_view b) {
  // The four-iterator form also compares lengths, so a name never matches a mere prefix of
  // another.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char16_t x, char16_t y) { return Lower(x) == Lower(y); });
}

std::u16string Decode(std::span<const uint8_t> bytes) {
  // A UTF-16LE byte-order mark selects little-endian pairs; the i + 1 bound drops an odd trailing
  // byte.
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    std::u16string out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      out.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return out;
  }
  // A UTF-8 mark is skipped; anything else, including no mark at all, is read as UTF-8, with bad
  // sequences becoming U+FFFD.
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) bytes = bytes.subspan(3);
  return platform::FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::u16string_view Unquote(std::u16string_view v) {
  // Only one pair of matching quotes is removed, so "'a'" gives 'a', while a lone quote as in "a
  // stays.
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

ProfileFile ProfileFile::Parse(std::span<const uint8_t> bytes) {
  ProfileFile file;
  file.text_ = Decode(bytes);
  const std::u16string_view text = file.text_;
  // Names and values are kept as offsets rather than views, so they stay valid after the returned
  // file is moved.
  const auto span = [&](std::u16string_view part) {
    return Span{static_cast<std::size_t>(part.data() - text.data()), part.size()};
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    // With no line end left, npos is clamped to the text size; a \r\n pair yields an empty line
    // between them, which the next check skips.
    const std::size_t end = std::min(text.find_first_of(u"\r\n", pos), text.size());
    const std::u16string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line.front() == u';') continue;
    if (line.front() == u'[') {
      // The name runs to the last ']', so [a]b] names a]b, and text after it is ignored.
      const std::size_t close = line.rfind(u']');
      if (close == std::u16string_view::npos) continue;
      // A new group starts with an empty key range at the current key count.
      file.groups_.push_back(Group{span(Trim(line.substr(1, close - 1))), file.keys_.size(), file.keys_.size()});
      continue;
    }
    const std::size_t equals = line.find(u'=');
    // Keys before any group and lines without '=' are dropped; the split is at the first '=', so
    // a=b=c has value b=c.
    if (file.groups_.empty() || equals == std::u16string_view::npos) continue;
    file.keys_.push_back(Key{span(Trim(line.substr(0, equals))), span(Trim(line.substr(equals + 1)))});
    // Extending only the last group keeps each group's keys contiguous in keys_.
    file.groups_.back().endKey = file.keys_.size();
  }
  return file;
}

std::optional<std::u16string> ProfileFile::Find(std::u16string_view group, std::u16string_view key) const {
  // The query is trimmed like the stored names, so " Main " finds [main].
  group = Trim(group);
  key = Trim(key);
  // The first group of a name counts: a repeated one adds nothing.
  const auto found =
      std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) { return SameName(View(g.name), group); });
  if (found == groups_.end()) return std::nullopt;
  // So does the first key of a name in it.
  for (std::size_t i = found->firstKey; i < found->endKey; ++i)
    if (SameName(View(keys_[i].name), key)) return std::u16string(Unquote(View(keys_[i].value)));
  return std::nullopt;
}

uint32_t ReadProfileString(std::u16string_view group, std::u16string_view key, std::u16string_view fallback,
                           char16_t* out, uint32_t size, const ProfileFile& file) {
  // With no room even for a terminator, nothing is written and 0 is returned.
  if (out == nullptr || size == 0) return 0;
  const auto value = file.Find(group, key);
  std::u16string_view v = value ? std::u16string_view(*value) : fallback;
  // Example: size 4 with value abcd stores abc and a terminator and returns 3; had the third unit
  // been a high surrogate, only ab would be kept and 2 returned.
  if (v.size() > size - 1) {
    v = v.substr(0, size - 1);
    if (!v.empty() && v.back() >= 0xD800 && v.back() <= 0xDBFF) v.remove_suffix(1);
  }
  std::copy(v.begin(), v.end(), out);
  out[v.size()] = u'\0';
  return static_cast<uint32_t>(v.size());
}

int ProfileIntOf(std::u16string_view value) {
  value = Trim(value);
  bool negative = false;
  if (!value.empty() && (value.front() == u'+' || value.front() == u'-')) {
    negative = value.front() == u'-';
    value.remove_prefix(1);
  }
  long long magnitude = 0;
  for (const char16_t c : value) {
    // Digits end at the first other character, so 12ab gives 12, and a bare - or x gives 0.
    if (c < u'0' || c > u'9') break;
    // The cap of INT_MAX + 1 prevents overflow on long digit runs and still lets -2147483648 reach
    // INT_MIN; the clamp then turns +99999999999 into INT_MAX.
    magnitude = std::min<long long>(magnitude * 10 + (c - u'0'), static_cast<long long>(INT_MAX) + 1);
  }
  const long long result = negative ? -magnitude : magnitude;
  return static_cast<int>(std::clamp<long long>(result, INT_MIN, INT_MAX));
}

int ReadProfileInt(std::u16string_view group, std::u16string_view key, int fallback, const ProfileFile& file) {
  const auto value = file.Find(group, key);
  // A value of only quoted blanks, such as " ", is empty after trimming and also gives the
  // fallback.
  if (!value || Trim(*value).empty()) return fallback;
  return ProfileIntOf(*value);
}

}  // namespace platform
