// How a firmware image tells the simulator which version it carries.
//
// An image carries the ASCII tag "KT900-VERSION=" followed by the version text
// and a zero byte, anywhere in the bytes that get programmed. A chip that has
// been programmed with such an image reports that version afterwards; an image
// without a tag leaves the reported version as it was. Version texts are the
// ones the library reads: "1.0.0.5" (RTK main), "12" (RTK rescue),
// "01.07.02.31" (ENE), "01000012" (MCU).
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

inline constexpr std::string_view kVersionTag = "KT900-VERSION=";

// An image of `size` bytes of pseudo-random filler (from `seed`) with the tag at
// `tagOffset`. An empty version writes no tag. The tag must fit.
std::vector<uint8_t> MakeImage(std::size_t size, std::string_view version, uint32_t seed = 1,
                               std::size_t tagOffset = 0);
// The version of the first tag in `bytes`, if any.
std::optional<std::string> FindVersionTag(std::span<const uint8_t> bytes);
// Splits "01.07.02.31" or "01000012" into its four two-digit fields.
std::optional<std::vector<uint8_t>> VersionBytes(std::string_view version);

}  // namespace sim
