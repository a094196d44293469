/*
 * Builds test flash images and reads version tags back out of them. MakeImage fills an image with
 * seeded pseudo-random bytes and, for a non-empty version, places kVersionTag, the text and a zero
 * byte at tagOffset. FindVersionTag returns the text after the first tag, and VersionBytes turns
 * an eight-digit dotted version into four bytes.
 */
#include "sim/image_tag.h"

#include <algorithm>
#include <stdexcept>

namespace sim {

std::vector<uint8_t> MakeImage(std::size_t size, std::string_view version, uint32_t seed, std::size_t tagOffset) {
  std::vector<uint8_t> image(size);
  // A zero seed would keep xorshift at 0 forever, so it becomes 1.
  uint32_t x = seed == 0 ? 1 : seed;
  for (auto& b : image) {
    // xorshift32: cheap filler that is never mistaken for a tag.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x >> 24);
    if (b == 'K') b = 0x4A;
  }
  if (!version.empty()) {
    const std::size_t tagSize = kVersionTag.size() + version.size() + 1;
    // A 3-character version needs the tag's length plus 4 bytes from tagOffset; otherwise this
    // throws.
    if (tagOffset + tagSize > size) throw std::invalid_argument("version tag does not fit in the image");
    std::copy(kVersionTag.begin(), kVersionTag.end(), image.begin() + static_cast<std::ptrdiff_t>(tagOffset));
    std::copy(version.begin(), version.end(),
              image.begin() + static_cast<std::ptrdiff_t>(tagOffset + kVersionTag.size()));
    image[tagOffset + tagSize - 1] = 0;
  }
  return image;
}

std::optional<std::string> FindVersionTag(std::span<const uint8_t> bytes) {
  const auto it = std::search(bytes.begin(), bytes.end(), kVersionTag.begin(), kVersionTag.end());
  if (it == bytes.end()) return std::nullopt;
  std::string version;
  for (auto p = it + static_cast<std::ptrdiff_t>(kVersionTag.size()); p != bytes.end() && *p != 0; ++p) {
    // More than 64 characters without a zero byte is rejected, but reaching the end of bytes ends
    // the version without a terminator.
    if (version.size() >= 64) return std::nullopt;  // no terminator nearby: not a tag
    version.push_back(static_cast<char>(*p));
  }
  return version;
}

std::optional<std::vector<uint8_t>> VersionBytes(std::string_view version) {
  std::string digits;
  for (const char c : version) {
    if (c == '.') continue;
    if (c < '0' || c > '9') return std::nullopt;
    digits.push_back(c);
  }
  if (digits.size() != 8) return std::nullopt;
  std::vector<uint8_t> out;
  for (std::size_t i = 0; i < 8; i += 2) {
    out.push_back(static_cast<uint8_t>((digits[i] - '0') * 10 + (digits[i + 1] - '0')));
  }
  return out;
}

}  // namespace sim
