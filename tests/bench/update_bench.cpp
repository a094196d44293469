// What a whole update costs on this machine, against the simulated KT900 and
// its virtual clock: every pause and device duration passes at once, so the
// time measured is the work of the library (and of the simulator's models,
// which stand in for the hardware). The package: a 128 KiB MCU image, a
// 256 KiB ENE image and 1 MiB RTK main and rescue images, every part one
// version behind it. A third case brings a 16 MiB ENE image and reports the
// process's peak resident memory, which grows with the image only by the
// image itself.
//
//   update_bench [--benchmark_repetitions=N]    (see docs/performance.md)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "qvxfwupdater.h"
#include "sim/clock.h"
#include "sim/image_tag.h"
#include "sim/kt900.h"
#include "sim/scenario.h"
#include "text.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMcuImageBytes = 128 * 1024;
constexpr std::size_t kEneImageBytes = 256 * 1024;
constexpr std::size_t kLargeEneImageBytes = 16 * 1024 * 1024;
constexpr std::size_t kRtkImageBytes = 1024 * 1024;

void WriteImage(const fs::path& file, std::size_t size, std::string_view version, uint32_t seed,
                std::size_t tagOffset) {
  const auto image = sim::MakeImage(size, version, seed, tagOffset);
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
}

// The package and the log folder, below a scratch folder removed at exit.
class Workspace {
 public:
  explicit Workspace(std::size_t eneBytes) : eneBytes_(eneBytes) {
    std::string pattern = (fs::temp_directory_path() / "kt900-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    root_ = pattern;
    const fs::path fw = root_ / "FW";
    fs::create_directories(fw);
    WriteImage(fw / "KT900_main.bin", kRtkImageBytes, "1.0.0.5", 11, 0x100);
    WriteImage(fw / "KT900_rescue.bin", kRtkImageBytes, "12", 12, 0x100);
    WriteImage(fw / "KT900_ene.bin", eneBytes, "01.07.02.31", 13, 0x1800);
    WriteImage(fw / "KT900_mcu.bin", kMcuImageBytes, "01000012", 14, 0x100);
    std::ofstream(fw / "ToolSetting.ini") << "[KT900]\nFW_VERSION=1.0.0.5\nFW_FileName=KT900_main.bin\n"
                                             "ENE_VERSION=01.07.02.31\nENE_FileName=KT900_ene.bin\n"
                                             "MCU_VERSION=01000012\nMCU_FileName=KT900_mcu.bin\n"
                                             "RESCUE_VERSION=12\nRESCUE_FileName=KT900_rescue.bin\nEDID_INDEX=0\n";
  }
  ~Workspace() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // A device with every part one version behind; the ENE flash holds the image.
  std::string Scenario(const char* mcuShows) const {
    return "[host]\nappdata = " + (root_ / "appdata").string() + "\n[ene]\nflash_size = " + std::to_string(eneBytes_) +
           "\n[mcu]\nswitch_shows = " + mcuShows + "\n";
  }
  std::u16string PackageFolder() const { return text::FromUtf8(root_.string() + "/"); }

 private:
  std::size_t eneBytes_;
  fs::path root_;
};

// One workspace per ENE image size, made on first use and removed at exit.
const Workspace& WorkspaceFor(std::size_t eneBytes) {
  static std::map<std::size_t, std::unique_ptr<Workspace>> workspaces;
  auto& workspace = workspaces[eneBytes];
  if (!workspace) workspace = std::make_unique<Workspace>(eneBytes);
  return *workspace;
}

double PeakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

// The library's console output goes to /dev/null while it runs (it is still
// formatted and written); the reporter's keeps the terminal.
class ConsoleToNull {
 public:
  ConsoleToNull() : saved_(dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  ~ConsoleToNull() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  ConsoleToNull(const ConsoleToNull&) = delete;
  ConsoleToNull& operator=(const ConsoleToNull&) = delete;

 private:
  int saved_;
};

// One update as a caller makes it, through the exported functions: count,
// open, package, burn.
void FullUpdate(benchmark::State& state, const char* mcuShows, std::size_t eneBytes = kEneImageBytes) {
  const Workspace& workspace = WorkspaceFor(eneBytes);
  const std::string scenario = workspace.Scenario(mcuShows);
  uint64_t deviceMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sim::Reset(sim::Scenario::Parse(scenario));
    const uint64_t start = sim::clock::NowMs();
    state.ResumeTiming();

    bool ok = false;
    {
      const ConsoleToNull quiet;
      ok = getDeviceCount() == 1 && openDevice(0x3B6D, 0x0A19) &&
           setFirmwareFilePath(workspace.PackageFolder().c_str()) && startBurning();
    }

    state.PauseTiming();
    deviceMs += sim::clock::NowMs() - start;
    if (!ok) state.SkipWithError("the update failed");
    state.ResumeTiming();
  }
  // Virtual seconds one update takes on the device, for comparison.
  state.counters["device_s"] =
      benchmark::Counter(static_cast<double>(deviceMs) / 1000.0, benchmark::Counter::kAvgIterations);
  state.counters["peak_rss_MiB"] = PeakRssMiB();
}

void BM_FullUpdateIspLoader(benchmark::State& state) { FullUpdate(state, "e731"); }
void BM_FullUpdateApromUpdater(benchmark::State& state) { FullUpdate(state, "fa19"); }
void BM_FullUpdateLargeEneImage(benchmark::State& state) { FullUpdate(state, "e731", kLargeEneImageBytes); }

// The log writer and the SDK's progress thread count in the CPU time too.
BENCHMARK(BM_FullUpdateIspLoader)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_FullUpdateApromUpdater)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();
// Peak memory is the process's: run this case alone (--benchmark_filter=LargeEne) to read it.
BENCHMARK(BM_FullUpdateLargeEneImage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
