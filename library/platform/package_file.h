// Files of the firmware package (the images and ToolSetting.ini), read the
// one safe way: checked by name, so that only a regular file is ever opened,
// then opened without blocking and checked again on the open descriptor
// (regular files only, size within the part's bounds) before anything is
// allocated, then read from that same descriptor. A package copied by hand
// may hold a folder, a FIFO, a link to a device or a huge file where a small
// image belongs; none of them is opened, blocks, grows memory or is read as
// an image.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Inclusive bounds of a file's size in bytes.
struct FileSizeBounds {
  uint64_t min = 0;
  uint64_t max = UINT64_MAX;
};

// ToolSetting.ini is a few hundred bytes; anything over this reads as missing
// (for the library and the tool alike, which both read it through this file).
inline constexpr FileSizeBounds kToolSettingBounds{0, 1024 * 1024};

enum class PackageFileError {
  kNone,
  kMissing,     // no such file (or a path through something that is no folder)
  kUnreadable,  // exists but cannot be opened or examined
  kFolder,
  kNotRegular,  // a FIFO, socket or device
  kTooSmall,
  kTooLarge,
  kShortRead,  // shrank or failed while it was read
};

struct PackageFile {
  PackageFileError error = PackageFileError::kNone;
  int systemError = 0;         // errno of a failed open, examination or read
  uint64_t size = 0;           // as the open descriptor reports it
  std::vector<uint8_t> bytes;  // the whole file; filled by ReadPackageFile only
  bool ok() const { return error == PackageFileError::kNone; }
};

// Reads the file whole when it is a regular file within `bounds`.
PackageFile ReadPackageFile(const std::string& path, FileSizeBounds bounds);

// The same checks without reading, for a file that another component opens by
// its path.
PackageFile CheckPackageFile(const std::string& path, FileSizeBounds bounds);

// Why the file was refused, for a record or a trace: "is a folder",
// "holds 3221225472 bytes, more than 16777216", ...; empty when it is sound.
std::string DescribeProblem(const PackageFile& file, FileSizeBounds bounds);

}  // namespace platform
