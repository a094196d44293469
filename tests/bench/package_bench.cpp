// What reading the package configuration costs for the worst files the
// library accepts, ToolSetting.ini files of 1 MiB:
// - all short group lines, each a group of its own ("[0]" .. "[zzzz]"), with
//   the group KT900 and its keys at the very end;
// - the group KT900 with one empty key line after another ("=") before its
//   real keys: the most lines a reader keeps, each looked through by every
//   key read.
// Each case calls setFirmwareFilePath as a caller does.
//
//   package_bench [--benchmark_repetitions=N]    (see docs/performance.md)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "device_state.h"
#include "platform/package_file.h"
#include "qvxfwupdater.h"
#include "sim/kt900.h"
#include "sim/scenario.h"
#include "text.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kGroup = "[KT900]\n";
constexpr std::string_view kKeys =
    "FW_VERSION=1.0.0.5\nFW_FileName=KT900_main.bin\nENE_VERSION=01.07.02.31\nENE_FileName=KT900_ene.bin\n"
    "MCU_VERSION=01000012\nMCU_FileName=KT900_mcu.bin\nRESCUE_VERSION=12\nRESCUE_FileName=KT900_rescue.bin\n"
    "EDID_INDEX=0\n";

// The n-th of the shortest names of digits and small letters.
std::string GroupName(std::size_t n) {
  constexpr std::string_view kDigits = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::size_t length = 1;
  std::size_t count = kDigits.size();
  while (n >= count) {
    n -= count;
    count *= kDigits.size();
    ++length;
  }
  std::string name(length, '0');
  for (std::size_t i = length; i-- > 0; n /= kDigits.size()) name[i] = kDigits[n % kDigits.size()];
  return name;
}

// `head`, then the lines `line(0)`, `line(1)` ... that fit, then `tail`: 1 MiB.
template <typename Line>
std::string FileOfLines(std::string_view head, Line line, std::string_view tail) {
  const std::size_t limit = platform::kToolSettingBounds.max;
  std::string ini(head);
  ini.reserve(limit);
  for (std::size_t n = 0;; ++n) {
    const std::string next = line(n);
    if (ini.size() + next.size() + tail.size() > limit) break;
    ini += next;
  }
  ini.append(limit - ini.size() - tail.size(), '\n');
  return ini.append(tail);
}

std::string ManyGroups() {
  return FileOfLines(
      "", [](std::size_t n) { return "[" + GroupName(n) + "]\n"; }, std::string(kGroup).append(kKeys));
}

std::string ManyKeys() {
  return FileOfLines(
      kGroup, [](std::size_t) { return std::string("=\n"); }, kKeys);
}

// The package and the log folder, below a scratch folder removed at the end.
class Workspace {
 public:
  explicit Workspace(const std::string& toolSetting) {
    std::string pattern = (fs::temp_directory_path() / "kt900-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    root_ = pattern;
    fs::create_directories(root_ / "FW");
    std::ofstream(root_ / "FW" / "ToolSetting.ini", std::ios::binary) << toolSetting;
    sim::Reset(sim::Scenario::Parse("[host]\nappdata = " + (root_ / "appdata").string() + "\n"));
  }
  ~Workspace() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  std::u16string PackageFolder() const { return text::FromUtf8(root_.string() + "/"); }

 private:
  fs::path root_;
};

void ReadPackage(benchmark::State& state, const std::string& toolSetting) {
  const Workspace workspace(toolSetting);
  const std::u16string folder = workspace.PackageFolder();
  // The echo lines go to /dev/null (still formatted and written); the
  // reporter's output keeps the terminal.
  std::fflush(stdout);
  const int console = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  close(null);
  bool read = true;
  for (auto _ : state) read = setFirmwareFilePath(folder.c_str()) && read;
  std::fflush(stdout);
  dup2(console, STDOUT_FILENO);
  close(console);
  if (!read || std::u16string(gIniFwVersion) != u"1.0.0.5" || gRescueFileName != u"KT900_rescue.bin" || gEdidIndex != 0)
    state.SkipWithError("the keys were not read");
}

void BM_ToolSettingOfManyGroups(benchmark::State& state) { ReadPackage(state, ManyGroups()); }
void BM_ToolSettingOfManyKeys(benchmark::State& state) { ReadPackage(state, ManyKeys()); }

BENCHMARK(BM_ToolSettingOfManyGroups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToolSettingOfManyKeys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
