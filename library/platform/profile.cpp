#include "platform/profile.h"

#include <algorithm>
#include <climits>

#include "platform/utf.h"

namespace platform {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f'; }

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::u16string Lower(std::u16string_view s) {
  std::u16string out(s);
  for (auto& c : out)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return out;
}

std::u16string Decode(std::span<const uint8_t> bytes) {
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    std::u16string out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      out.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return out;
  }
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) bytes = bytes.subspan(3);
  return platform::FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::u16string_view Unquote(std::u16string_view v) {
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

ProfileFile ProfileFile::Parse(std::span<const uint8_t> bytes) {
  ProfileFile file;
  const std::u16string text = Decode(bytes);
  Group* current = nullptr;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find_first_of(u"\r\n", pos);
    const std::u16string_view line =
        Trim(std::u16string_view(text).substr(pos, end == std::u16string::npos ? std::u16string::npos : end - pos));
    pos = end == std::u16string::npos ? text.size() : end + 1;
    if (line.empty() || line.front() == u';') continue;
    if (line.front() == u'[') {
      const std::size_t close = line.rfind(u']');
      if (close == std::u16string_view::npos) continue;
      const std::u16string name = Lower(Trim(line.substr(1, close - 1)));
      auto it = std::find_if(file.groups_.begin(), file.groups_.end(), [&](const Group& g) { return g.name == name; });
      // A repeated group adds nothing: its first occurrence is the one read.
      current = it == file.groups_.end() ? &file.groups_.emplace_back(Group{name, {}}) : nullptr;
      continue;
    }
    const std::size_t equals = line.find(u'=');
    if (current == nullptr || equals == std::u16string_view::npos) continue;
    current->keys.emplace_back(Lower(Trim(line.substr(0, equals))), std::u16string(Trim(line.substr(equals + 1))));
  }
  return file;
}

std::optional<std::u16string> ProfileFile::Find(std::u16string_view group, std::u16string_view key) const {
  const std::u16string g = Lower(Trim(group));
  const std::u16string k = Lower(Trim(key));
  for (const auto& candidate : groups_) {
    if (candidate.name != g) continue;
    for (const auto& [name, value] : candidate.keys)
      if (name == k) return std::u16string(Unquote(value));
    return std::nullopt;
  }
  return std::nullopt;
}

uint32_t ReadProfileString(std::u16string_view group, std::u16string_view key, std::u16string_view fallback,
                           char16_t* out, uint32_t size, const ProfileFile& file) {
  if (out == nullptr || size == 0) return 0;
  const auto value = file.Find(group, key);
  std::u16string_view v = value ? std::u16string_view(*value) : fallback;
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
    if (c < u'0' || c > u'9') break;
    magnitude = std::min<long long>(magnitude * 10 + (c - u'0'), static_cast<long long>(INT_MAX) + 1);
  }
  const long long result = negative ? -magnitude : magnitude;
  return static_cast<int>(std::clamp<long long>(result, INT_MIN, INT_MAX));
}

int ReadProfileInt(std::u16string_view group, std::u16string_view key, int fallback, const ProfileFile& file) {
  const auto value = file.Find(group, key);
  if (!value || Trim(*value).empty()) return fallback;
  return ProfileIntOf(*value);
}

}  // namespace platform
