/*
 * Loads a file whole into an ImageFileRecord with its size and a 16-bit byte sum, and gives a
 * vector's first byte or null when it is empty.
 */
#include "isp/image_file.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <utility>

#include "text.h"

bool LoadImageFile(const std::u16string& path, ImageFileRecord& record, platform::FileSizeBounds bounds,
                   std::string* problem) {
  // The upper bound is capped at UINT32_MAX so that the size fits the record's 32-bit field.
  bounds.max = std::min<uint64_t>(bounds.max, UINT32_MAX);
  platform::PackageFile file = platform::ReadPackageFile(text::ToUtf8(path), bounds);
  if (!file.ok()) {
    if (file.error == platform::PackageFileError::kFolder) {
      std::printf("THis is a folder\n");
      std::fflush(stdout);
    }
    if (problem != nullptr) *problem = platform::DescribeProblem(file, bounds);
    return false;
  }
  record.path = path;
  record.size = static_cast<uint32_t>(file.size);
  // The sum is taken before the bytes are moved out of `file`, and it wraps at 65536: bytes 0xFF
  // and 0x02 give 0x0101.
  record.sum = std::accumulate(file.bytes.begin(), file.bytes.end(), uint16_t{0},
                               [](uint16_t sum, uint8_t b) { return static_cast<uint16_t>(sum + b); });
  record.bytes = std::move(file.bytes);
  return true;
}

const uint8_t* VectorData(const std::vector<uint8_t>& bytes) { return bytes.empty() ? nullptr : bytes.data(); }
