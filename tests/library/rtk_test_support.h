// Helpers for the tests of the RTK chip access: a fresh simulated device per
// test, the wire trace read back by channel, and firmware images on disk.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "sim/image_tag.h"
#include "sim/kt900.h"
#include "sim/trace.h"
#include "support/wire_trace.h"

namespace rtk_test {

using wire_trace::Field;

inline std::vector<std::string> Channel(std::string_view channel) {
  std::vector<std::string> out;
  for (const auto& line : sim::trace::Lines()) {
    if (Field(line, "ch") == channel) out.push_back(line);
  }
  return out;
}

// The SDK functions called, in order.
inline std::vector<std::string> SdkCalls() {
  std::vector<std::string> out;
  for (const auto& line : Channel("sdk")) out.push_back(Field(line, "fn"));
  return out;
}

// SDK calls and lock changes in one sequence: "lock:acquire", "initialize", ...
inline std::vector<std::string> SdkAndLockEvents() {
  std::vector<std::string> out;
  for (const auto& line : sim::trace::Lines()) {
    const std::string ch = Field(line, "ch");
    if (ch == "sdk") out.push_back(Field(line, "fn"));
    if (ch == "lock") out.push_back("lock:" + Field(line, "op"));
  }
  return out;
}

inline std::vector<std::string> DebugTexts() {
  std::vector<std::string> out;
  for (const auto& line : Channel("debug")) out.push_back(Field(line, "text"));
  return out;
}

inline uint64_t PausedMs() { return wire_trace::PausedMs(sim::trace::Lines()); }

inline long Count(const std::vector<std::string>& items, std::string_view what) {
  return std::count(items.begin(), items.end(), what);
}

// Every SDK call happens while the lock is held.
inline void ExpectSdkOnlyUnderLock() {
  bool held = false;
  for (const auto& event : SdkAndLockEvents()) {
    if (event == "lock:acquire") {
      EXPECT_FALSE(held) << "lock taken twice by the process";
      held = true;
    } else if (event == "lock:release") {
      EXPECT_TRUE(held) << "lock released while not held";
      held = false;
    } else {
      EXPECT_TRUE(held) << event << " called without the lock";
    }
  }
  EXPECT_FALSE(held) << "lock still held at the end";
}

inline std::string ReadItemText(std::string_view item) {
  const auto bytes = sim::Device().ReadItem(item);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<no item>");
}

inline void ResetDevice(std::string_view scenario) {
  sim::Reset(sim::Scenario::Parse(scenario));
  sim::trace::Clear();
}

// Writes a firmware image carrying `version` (docs/simulator.md), making the
// folders on the way; returns its bytes.
inline std::vector<uint8_t> WriteImage(const std::filesystem::path& file, std::string_view version,
                                       std::size_t size = 4096) {
  std::filesystem::create_directories(file.parent_path());
  const auto image = sim::MakeImage(size, version, static_cast<uint32_t>(size + version.size()), 100);
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  return image;
}

}  // namespace rtk_test
