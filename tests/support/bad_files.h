// Package files that are not what a package should hold, as a package copied
// by hand, half extracted or with a link left pointing elsewhere may hold
// them; and a bounded wait for calls that must not block on them.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace test_support {

enum class BadFile { kFolder, kFifo, kEndlessDevice, kEmpty, kOverBound, kOver4GiB };

struct BadFileRow {
  BadFile kind;
  const char* name;
};

inline constexpr BadFileRow kBadFiles[] = {
    {BadFile::kFolder, "folder"},
    {BadFile::kFifo, "FIFO"},
    {BadFile::kEndlessDevice, "link to /dev/zero"},
    {BadFile::kEmpty, "empty"},
    {BadFile::kOverBound, "one byte over the bound (sparse)"},
    {BadFile::kOver4GiB, "4 GiB + 1 KiB (sparse)"},
};

inline constexpr uint64_t kOver4GiB = (uint64_t{4} << 30) + 1024;

// Puts a bad file of `kind` at `path`; kOverBound makes a sparse file of
// maxBytes + 1 bytes. The parent folders are made.
inline void MakeBadFile(const std::filesystem::path& path, BadFile kind, uint64_t maxBytes) {
  namespace fs = std::filesystem;
  fs::create_directories(path.parent_path());
  switch (kind) {
    case BadFile::kFolder: fs::create_directories(path); break;
    case BadFile::kFifo: ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path; break;
    case BadFile::kEndlessDevice: fs::create_symlink("/dev/zero", path); break;
    case BadFile::kEmpty: std::ofstream(path, std::ios::binary).close(); break;
    case BadFile::kOverBound:
    case BadFile::kOver4GiB:
      std::ofstream(path, std::ios::binary).close();
      fs::resize_file(path, kind == BadFile::kOver4GiB ? kOver4GiB : maxBytes + 1);
      break;
  }
}

// Runs `call` on a thread of its own and returns its result. A call that has
// not returned within `limit` of real time fails the test and ends the test
// process there (the call would hold the suite forever; nothing can stop it).
template <typename Call>
auto ReturnsWithin(std::chrono::seconds limit, const std::string& what, Call call) {
  auto task = std::make_shared<std::packaged_task<decltype(call())()>>(std::move(call));
  auto result = task->get_future();
  std::thread worker([task] { (*task)(); });
  if (result.wait_for(limit) != std::future_status::ready) {
    std::fprintf(stderr, "%s has not returned within %lld s\n", what.c_str(), static_cast<long long>(limit.count()));
    std::fflush(nullptr);
    std::_Exit(EXIT_FAILURE);
  }
  worker.join();
  return result.get();
}

}  // namespace test_support
