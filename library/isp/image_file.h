// Image files read whole into memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/package_file.h"

struct ImageFileRecord {
  std::u16string path;
  uint32_t size = 0;
  uint16_t sum = 0;  // all bytes, modulo 65536
  std::vector<uint8_t> bytes;
};

// The sizes an ISP loader image may have. It is read whole into memory: a
// file far larger than any MCU's flash is no image, and is refused unread.
inline constexpr platform::FileSizeBounds kIspImageBounds{1, 16 * 1024 * 1024};

// Reads the file whole into `record` when it is a regular file within
// `bounds` (at most UINT32_MAX bytes). A folder is refused with a note on
// standard output. On refusal the record is unchanged and `problem`, when
// given, says why.
bool LoadImageFile(const std::u16string& path, ImageFileRecord& record,
                   platform::FileSizeBounds bounds = kIspImageBounds, std::string* problem = nullptr);
// The first byte, or null when empty.
const uint8_t* VectorData(const std::vector<uint8_t>& bytes);
