// kt900-mkimage OUT SIZE VERSION [TAG_OFFSET]
//
// Writes a firmware image for the simulated KT900: SIZE bytes of filler with
// the version tag "KT900-VERSION=<VERSION>" at TAG_OFFSET (default 0). Sizes and
// offsets are decimal or 0x-hexadecimal. An empty VERSION writes no tag.
#include <cstdio>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "sim/image_tag.h"

namespace {

// Decimal or 0x-hexadecimal, the whole text.
std::optional<int64_t> ParseSize(const std::string& text) {
  try {
    std::size_t used = 0;
    const long long value = std::stoll(text, &used, 0);
    if (used != text.size() || value < 0) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

int Usage() {
  std::fprintf(stderr, "usage: kt900-mkimage OUT SIZE VERSION [TAG_OFFSET]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) return Usage();
  const auto size = ParseSize(argv[2]);
  const auto offset = argc == 5 ? ParseSize(argv[4]) : std::optional<int64_t>(0);
  if (!size || !offset || *size == 0) return Usage();
  try {
    const auto image = sim::MakeImage(static_cast<std::size_t>(*size), argv[3], 1, static_cast<std::size_t>(*offset));
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    if (!out) {
      std::fprintf(stderr, "kt900-mkimage: cannot write %s\n", argv[1]);
      return 1;
    }
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "kt900-mkimage: %s\n", e.what());
    return 1;
  }
  return 0;
}
