#include "platform/package_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

class Descriptor {
 public:
  Descriptor() = default;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

PackageFile Failed(PackageFileError error, int systemError = 0) {
  PackageFile file;
  file.error = error;
  file.systemError = systemError;
  return file;
}

// What a file's status says of it as a package file: its kind, then its size.
PackageFile Examined(const struct stat& st, FileSizeBounds bounds) {
  if (S_ISDIR(st.st_mode)) return Failed(PackageFileError::kFolder);
  if (!S_ISREG(st.st_mode)) return Failed(PackageFileError::kNotRegular);
  PackageFile file;
  file.size = static_cast<uint64_t>(st.st_size);
  if (file.size < bounds.min) file.error = PackageFileError::kTooSmall;
  if (file.size > bounds.max) file.error = PackageFileError::kTooLarge;
  return file;
}

// A stat or open that failed with `error`.
PackageFile FailedCall(int error) {
  return Failed(error == ENOENT || error == ENOTDIR ? PackageFileError::kMissing : PackageFileError::kUnreadable,
                error);
}

// Checks the path, then opens it and checks it again on the descriptor. A
// device, FIFO or socket is refused by its name and never opened: opening a
// device may act on it. The descriptor has the final word, for a file that
// was swapped in between. O_NONBLOCK keeps a FIFO without writer, or a
// device, from holding the caller in open; O_NOCTTY keeps a terminal from
// becoming the process's controlling one.
PackageFile OpenChecked(const std::string& path, FileSizeBounds bounds, Descriptor& fd) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return FailedCall(errno);
  if (PackageFile named = Examined(st, bounds); !named.ok()) return named;
  const int opened = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (opened < 0) return FailedCall(errno);
  fd.reset(opened);
  if (fstat(opened, &st) != 0) return Failed(PackageFileError::kUnreadable, errno);
  return Examined(st, bounds);
}

}  // namespace

PackageFile CheckPackageFile(const std::string& path, FileSizeBounds bounds) {
  Descriptor fd;
  return OpenChecked(path, bounds, fd);
}

PackageFile ReadPackageFile(const std::string& path, FileSizeBounds bounds) {
  Descriptor fd;
  PackageFile file = OpenChecked(path, bounds, fd);
  if (!file.ok()) return file;
  file.bytes.resize(static_cast<std::size_t>(file.size));
  std::size_t done = 0;
  while (done < file.bytes.size()) {
    const ssize_t n = read(fd.get(), file.bytes.data() + done, file.bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : 0;
      file.bytes.clear();
      file.error = PackageFileError::kShortRead;
      file.systemError = error;
      return file;
    }
    done += static_cast<std::size_t>(n);
  }
  return file;
}

std::string DescribeProblem(const PackageFile& file, FileSizeBounds bounds) {
  const std::string size = std::to_string(file.size);
  const std::string reason = file.systemError != 0 ? std::string(": ") + std::strerror(file.systemError) : "";
  switch (file.error) {
    case PackageFileError::kNone: return {};
    case PackageFileError::kMissing: return "is missing";
    case PackageFileError::kUnreadable: return "cannot be opened" + reason;
    case PackageFileError::kFolder: return "is a folder";
    case PackageFileError::kNotRegular: return "is not a regular file";
    case PackageFileError::kTooSmall:
      return file.size == 0 ? "is empty" : "holds " + size + " bytes, fewer than " + std::to_string(bounds.min);
    case PackageFileError::kTooLarge: return "holds " + size + " bytes, more than " + std::to_string(bounds.max);
    case PackageFileError::kShortRead: return "could not be read whole" + reason;
  }
  return {};
}

}  // namespace platform
