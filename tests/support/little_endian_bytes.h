// Byte strings of USB descriptors for tests: little-endian fields appended.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace test_support {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, std::size_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(Bytes& b, std::size_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

}  // namespace test_support
