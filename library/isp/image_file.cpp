#include "isp/image_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "text.h"

namespace {

bool StatOf(const std::u16string& path, struct stat& st) {
  return !path.empty() && stat(text::ToUtf8(path).c_str(), &st) == 0;
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

bool IsDirectoryPath(const std::u16string& path) {
  struct stat st {};
  return StatOf(path, st) && S_ISDIR(st.st_mode);
}

int32_t FileSizeOf(const std::u16string& path) {
  struct stat st {};
  return StatOf(path, st) ? static_cast<int32_t>(st.st_size) : 0;
}

bool IsNonEmptyRegularFile(const std::u16string& path) {
  struct stat st {};
  return StatOf(path, st) && S_ISREG(st.st_mode) && st.st_size > 0;
}

bool LoadImageFile(const std::u16string& path, ImageFileRecord& record) {
  if (IsDirectoryPath(path)) {
    std::printf("THis is a folder\n");
    std::fflush(stdout);
    return false;
  }
  std::unique_ptr<FILE, FileCloser> file(std::fopen(text::ToUtf8(path).c_str(), "rb"));
  if (!file) return false;
  std::fseek(file.get(), 0, SEEK_END);
  const long end = std::ftell(file.get());
  std::fseek(file.get(), 0, SEEK_SET);
  const auto size = static_cast<uint32_t>(end > 0 ? end : 0);
  record.path = path;
  record.size = size;
  record.bytes.assign(size, 0);
  std::size_t read = 0;
  if (size != 0) read = std::fread(record.bytes.data(), 1, size, file.get());
  uint16_t sum = 0;
  for (const uint8_t b : record.bytes) sum = static_cast<uint16_t>(sum + b);
  record.sum = sum;
  return read == size;
}

const uint8_t* VectorData(const std::vector<uint8_t>& bytes) { return bytes.empty() ? nullptr : bytes.data(); }
