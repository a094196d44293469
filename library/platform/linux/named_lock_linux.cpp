// Machine-wide named locks on Linux: a lock file held with flock, so that the
// kernel frees it when its holder ends, however it ends.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/linux/named_lock_path.h"
#include "platform/named_lock.h"

namespace platform {

namespace named_lock_path {

std::string FileName(const std::string& name) {
  std::string out;
  for (const char c : name) {
    const bool plain =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    out.push_back(plain ? c : '_');
  }
  return out + ".lock";
}

std::string FolderFor(std::optional<mode_t> runLock) {
  // Every user must be able to make the file there, and, as the folder is
  // shared, no user may remove or replace another's file (sticky): a lock file
  // put in place of the one a process holds would let a second one in.
  constexpr mode_t everyone = S_IWOTH | S_IXOTH | S_ISVTX;
  return runLock && S_ISDIR(*runLock) && (*runLock & everyone) == everyone ? "/run/lock" : "/tmp";
}

std::string Folder() {
  // One answer for every process of the machine, whoever runs it and whatever
  // its environment: otherwise two processes could each take a lock of their
  // own and use the SDK at the same time.
  struct stat info {};
  return FolderFor(stat("/run/lock", &info) == 0 ? std::optional<mode_t>(info.st_mode) : std::nullopt);
}

}  // namespace named_lock_path

namespace {

// Opens the lock file, making it when it is not there. The folder is sticky
// and shared: an existing file is opened without O_CREAT (the kernel refuses
// O_CREAT on another user's file there) and never through a link.
int OpenLockFile(const std::string& path) {
  for (int round = 0; round < 3; ++round) {
    int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fchmod(fd, 0666);  // whatever the umask: every user takes the same lock
      return fd;
    }
    if (errno != EEXIST) return -1;
    // Another process made it in the meantime: open that one.
  }
  return -1;
}

}  // namespace

std::string NamedLockPlace(const std::string& name) {
  return named_lock_path::Folder() + "/" + named_lock_path::FileName(name);
}

int AcquireNamedLock(const std::string& name) {
  const int fd = OpenLockFile(NamedLockPlace(name));
  if (fd < 0) return -1;
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      close(fd);
      return -1;
    }
  }
  return fd;
}

void ReleaseNamedLock(int handle) {
  if (handle < 0) return;
  flock(handle, LOCK_UN);
  close(handle);
}

}  // namespace platform
