/*
 * Tests platform::ReadPackageFile and platform::CheckPackageFile, which classify a path as
 * missing, a folder, not a regular file, too small, too large or acceptable; ReadPackageFile also
 * returns the bytes of an acceptable file, CheckPackageFile never any. DescribeProblem turns a
 * result and the same bounds into the phrase used in messages, empty when there is no problem. Bad
 * files come from test_support helpers, calls that could block run under a time limit, and a
 * FileWatch on IN_OPEN shows that devices, FIFOs and sockets are refused without being opened.
 */
#include "platform/package_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/bad_files.h"
#include "support/file_watch.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::PackageFileError;

// A file's size against bounds of 4 to 8 bytes: the bounds are inclusive, and
// a refused file is neither read nor kept.
TEST(PackageFile, SizeBoundsAreInclusiveAndCheckedBeforeReading) {
  test_support::ScratchFolder scratch;
  const platform::FileSizeBounds bounds{4, 8};
  const struct {
    std::size_t size;
    PackageFileError error;
    const char* problem;
  } cases[] = {
      {0, PackageFileError::kTooSmall, "is empty"},
      {3, PackageFileError::kTooSmall, "holds 3 bytes, fewer than 4"},
      {4, PackageFileError::kNone, ""},
      {8, PackageFileError::kNone, ""},
      {9, PackageFileError::kTooLarge, "holds 9 bytes, more than 8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string path = scratch.path() + "/image.bin";
    std::vector<uint8_t> bytes(c.size);
    // Distinct bytes 0xA0, 0xA1 and so on, so a read at a wrong offset or in a wrong order shows
    // in the comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(0xA0 + i);
    // Truncating makes each case replace the previous file at the same path instead of leaving a
    // longer one behind.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    const auto read = platform::ReadPackageFile(path, bounds);
    EXPECT_EQ(read.error, c.error);
    // The size is reported even for a refused file, for example 9 for the one above the bound.
    EXPECT_EQ(read.size, c.size);
    EXPECT_EQ(read.bytes, c.error == PackageFileError::kNone ? bytes : std::vector<uint8_t>{});
    EXPECT_EQ(platform::DescribeProblem(read, bounds), c.problem);

    // Gives the same verdict as the read but no bytes, even for sizes it accepts.
    const auto checked = platform::CheckPackageFile(path, bounds);
    EXPECT_EQ(checked.error, c.error);
    EXPECT_TRUE(checked.bytes.empty());
  }
}

TEST(PackageFile, WhatIsNoRegularFileIsNamedAsSuch) {
  test_support::ScratchFolder scratch;
  using test_support::BadFile;
  const struct {
    const char* name;
    std::optional<BadFile> kind;
    PackageFileError error;
    const char* problem;
  } cases[] = {
      {"missing", std::nullopt, PackageFileError::kMissing, "is missing"},
      {"folder", BadFile::kFolder, PackageFileError::kFolder, "is a folder"},
      {"fifo", BadFile::kFifo, PackageFileError::kNotRegular, "is not a regular file"},
      {"zero", BadFile::kEndlessDevice, PackageFileError::kNotRegular, "is not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = fs::path(scratch.path()) / c.name;
    if (c.kind) test_support::MakeBadFile(path, *c.kind, 0);
    // Opening a FIFO that has no writer or reading an endless device would not return, so the read
    // runs under a five-second limit; the empty braces leave the size bounds at their defaults.
    const auto read = test_support::ReturnsWithin(std::chrono::seconds(5), "ReadPackageFile",
                                                  [&] { return platform::ReadPackageFile(path, {}); });
    EXPECT_EQ(read.error, c.error);
    EXPECT_TRUE(read.bytes.empty());
    EXPECT_EQ(platform::DescribeProblem(read, {}), c.problem);
  }
  // A path through a file is no file either.
  std::ofstream(scratch.path() + "/plain").close();
  // "plain" is a regular file, so a path below it cannot exist and counts as missing rather than
  // as another kind of error.
  EXPECT_EQ(platform::ReadPackageFile(scratch.path() + "/plain/below", {}).error, PackageFileError::kMissing);
}

// A FIFO, a terminal or a socket where a package file belongs, by name or
// through a link: refused by its name, never opened (opening a device may act
// on it).
TEST(PackageFile, DeviceFifoOrSocketIsRefusedWithoutBeingOpened) {
  test_support::ScratchFolder scratch;
  const std::string folder = scratch.path();
  // A pseudo-terminal pair: once granted and unlocked, ptsname gives the path of its other end, a
  // terminal device a link can point at.
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  const std::string terminalPath = ptsname(terminal);
  // Bound only in the socket case, which creates the socket file at the package path.
  const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socketFd, 0);

  // Each makes the file at `path` and gives the file to watch for opening,
  // or "" when the kind cannot be opened at all.
  const struct {
    const char* name;
    // Link cases return their target, since an open through a link is seen on the target; the
    // socket case returns "" because open cannot open a socket file.
    std::function<std::string(const std::string&)> make;
  } cases[] = {
      {"FIFO",
       [](const std::string& path) {
         EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
         return path;
       }},
      {"link to a FIFO",
       [&](const std::string& path) {
         const std::string fifo = folder + "/elsewhere";
         EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
         EXPECT_EQ(symlink(fifo.c_str(), path.c_str()), 0);
         return fifo;
       }},
      {"link to a terminal",
       [&](const std::string& path) {
         EXPECT_EQ(symlink(terminalPath.c_str(), path.c_str()), 0);
         return terminalPath;
       }},
      {"socket",
       [&](const std::string& path) {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // sun_path has a fixed length, so a longer scratch path could not be bound.
         EXPECT_LT(path.size(), sizeof address.sun_path);
         std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
         EXPECT_EQ(bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         return std::string();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + "/image.bin";
    const std::string watched = c.make(path);
    std::optional<test_support::FileWatch> opens;
    // The watch starts after the file exists, so only openings by the two calls below are counted.
    if (!watched.empty()) opens.emplace(watched, IN_OPEN);

    EXPECT_EQ(platform::ReadPackageFile(path, {}).error, PackageFileError::kNotRegular);
    EXPECT_EQ(platform::CheckPackageFile(path, {}).error, PackageFileError::kNotRegular);
    if (opens) {
      EXPECT_EQ(opens->Count(), 0);
      // The watch sees an opening when there is one.
      const int fd = open(watched.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
      EXPECT_GE(fd, 0);
      close(fd);
      EXPECT_EQ(opens->Count(), 1);
    }
    // Both names are removed so the next case can make its file at the same paths, since mkfifo,
    // symlink and bind fail on an existing name.
    std::filesystem::remove(path);
    std::filesystem::remove(folder + "/elsewhere");
  }
  close(socketFd);
  close(terminal);
}

}  // namespace
