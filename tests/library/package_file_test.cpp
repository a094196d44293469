#include "platform/package_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/bad_files.h"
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
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(0xA0 + i);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    const auto read = platform::ReadPackageFile(path, bounds);
    EXPECT_EQ(read.error, c.error);
    EXPECT_EQ(read.size, c.size);
    EXPECT_EQ(read.bytes, c.error == PackageFileError::kNone ? bytes : std::vector<uint8_t>{});
    EXPECT_EQ(platform::DescribeProblem(read, bounds), c.problem);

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
    const auto read = test_support::ReturnsWithin(std::chrono::seconds(5), "ReadPackageFile",
                                                  [&] { return platform::ReadPackageFile(path, {}); });
    EXPECT_EQ(read.error, c.error);
    EXPECT_TRUE(read.bytes.empty());
    EXPECT_EQ(platform::DescribeProblem(read, {}), c.problem);
  }
  // A path through a file is no file either.
  std::ofstream(scratch.path() + "/plain").close();
  EXPECT_EQ(platform::ReadPackageFile(scratch.path() + "/plain/below", {}).error, PackageFileError::kMissing);
}

}  // namespace
