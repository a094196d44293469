// Sees whether a file (or anything in a folder) was opened or read, through
// the kernel's inotify: what the code under test did, not how long it took.
#pragma once
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace test_support {

class FileWatch {
 public:
  // `events`: IN_OPEN, IN_ACCESS, ...; a link is followed to its target.
  FileWatch(const std::string& path, uint32_t events) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    EXPECT_GE(inotify_add_watch(fd_, path.c_str(), events), 0) << path;
  }
  ~FileWatch() {
    if (fd_ >= 0) close(fd_);
  }
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // The events seen since the last call.
  int Count() const {
    int count = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < got; ++count) {
        at += static_cast<ssize_t>(sizeof(inotify_event) + reinterpret_cast<const inotify_event*>(buffer + at)->len);
      }
    }
    return count;
  }

 private:
  int fd_;
};

}  // namespace test_support
