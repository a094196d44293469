// Image files read whole into memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ImageFileRecord {
  std::u16string path;
  uint32_t size = 0;
  uint16_t sum = 0;  // all bytes, modulo 65536
  std::vector<uint8_t> bytes;
};

// true when the path exists and is a folder.
bool IsDirectoryPath(const std::u16string& path);
// The file's size in bytes; 0 when it cannot be found.
int32_t FileSizeOf(const std::u16string& path);
// true when the path names a regular file that holds at least one byte.
bool IsNonEmptyRegularFile(const std::u16string& path);
// Reads the file whole into `record`. false for a folder (with a note on
// standard output), a file that cannot be opened (record unchanged) or a
// short read (the unread tail zero).
bool LoadImageFile(const std::u16string& path, ImageFileRecord& record);
// The first byte, or null when empty.
const uint8_t* VectorData(const std::vector<uint8_t>& bytes);
