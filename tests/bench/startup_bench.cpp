// How long the update tool takes from exec to its first frame on the screen,
// side by side with an empty Qt window of the same size and with any other
// builds of the tool named on the command line. Each round starts every program
// once, in an order that moves on by one program per round, on the offscreen
// platform; a preloaded hook (first_frame_hook.cpp) notes the time of the
// first painted frame and ends the program there. The figures are medians
// over the rounds.
//
// Each tool starts as a user starts it: from a folder of its own with the
// simulator build of the library beside it and a package (FW_VERSION 1.0.0.5)
// for the simulated KT900 (1.0.0.1), so it opens on the upgrade-offer page.
//
//   startup_bench [--rounds=N] [NAME=PROGRAM ...] [benchmark options]
//
// NAME=PROGRAM adds another build of the tool (from another checkout, say).
// See docs/performance.md.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;

constexpr int kFrameTimeoutMs = 30000;
constexpr int kDefaultRounds = 60;
constexpr std::string_view kRoundsOption = "--rounds=";

int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// A scratch folder removed at exit; the programs' temporary folder (the
// single-instance lock) lies inside it.
class Workspace {
 public:
  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "kt900-startup-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    root_ = pattern;
    fs::create_directories(Temp());
  }
  ~Workspace() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  Workspace(const Workspace &) = delete;
  Workspace &operator=(const Workspace &) = delete;

  // The tool's folder as installed, named `name`. A copy, not a link: the
  // tool looks for its library and package beside its own resolved path.
  fs::path InstallTool(const std::string &name, const fs::path &program) const {
    const fs::path folder = root_ / "tools" / name;
    fs::create_directories(folder / "FW");
    fs::copy_file(program, folder / "KT731N2FwUpdateTool");
    fs::copy_file(KT900_SIM_LIB, folder / "libqvxfwupdater.so");
    std::ofstream(folder / "FW" / "ToolSetting.ini") << "[KT900]\nFW_VERSION=1.0.0.5\nFW_FileName=KT900_main.bin\n";
    std::ofstream(folder / "FW" / "KT900_main.bin") << "image";
    std::ofstream(folder / "kt900-sim.ini") << "[host]\nappdata = appdata\n";
    return folder / "KT731N2FwUpdateTool";
  }
  fs::path Temp() const { return root_ / "tmp"; }

 private:
  fs::path root_;
};

// Starts `program` with the hook and returns the nanoseconds from exec to its
// first frame, or nothing when it shows none in time.
std::optional<int64_t> TimeToFirstFrame(const fs::path &program, const fs::path &temp) {
  // Only the write end reaches the program, as its descriptor 3.
  int frame[2];
  if (pipe2(frame, O_CLOEXEC) != 0) return std::nullopt;
  std::vector<std::string> settings = {"QT_QPA_PLATFORM=offscreen", "LD_PRELOAD=" KT900_FIRST_FRAME_HOOK,
                                       "KT900_FIRST_FRAME_FD=3", "TMPDIR=" + temp.string()};
  std::vector<char *> env;
  for (char **e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.starts_with("QT_QPA_PLATFORM=") || entry.starts_with("LD_PRELOAD=") || entry.starts_with("TMPDIR="))
      continue;
    env.push_back(*e);
  }
  for (auto &s : settings) env.push_back(s.data());
  env.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, frame[1], 3);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string path = program.string();
  char *argv[] = {path.data(), nullptr};

  pid_t child = 0;
  const int64_t start = MonotonicNs();
  const int spawned = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(frame[1]);
  if (spawned != 0) {
    close(frame[0]);
    return std::nullopt;
  }

  std::string text;
  pollfd ready{frame[0], POLLIN, 0};
  char buffer[64];
  while (poll(&ready, 1, kFrameTimeoutMs) == 1) {
    const ssize_t got = read(frame[0], buffer, sizeof buffer);
    if (got <= 0) break;
    text.append(buffer, static_cast<size_t>(got));
  }
  close(frame[0]);
  if (text.empty()) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  // The hook ends the program before the single-instance lock is released.
  std::error_code ignored;
  fs::remove(temp / "com.quorvane.rd208.lock", ignored);
  if (text.empty() || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return std::stoll(text) - start;
}

struct Program {
  std::string name;
  fs::path path;
  std::vector<double> ms;  // one time per round
};

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const double at = fraction * static_cast<double>(values.size() - 1);
  const auto below = static_cast<size_t>(at);
  const size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (values[above] - values[below]) * (at - static_cast<double>(below));
}

double Median(const std::vector<double> &values) { return Percentile(values, 0.5); }

std::vector<Program> gPrograms;  // [0] the empty window, [1] the tool
int gRounds = kDefaultRounds;

void BM_FirstFrame(benchmark::State &state) {
  static const Workspace workspace;
  static bool installed = false;
  if (!installed) {
    for (size_t i = 1; i < gPrograms.size(); ++i)
      gPrograms[i].path = workspace.InstallTool(gPrograms[i].name, gPrograms[i].path);
    installed = true;
  }
  // Once each beforehand, so that none pays for loading its files from disk.
  for (Program &program : gPrograms) {
    program.ms.clear();
    (void)TimeToFirstFrame(program.path, workspace.Temp());
  }

  size_t round = 0;
  for (auto _ : state) {
    double toolMs = 0;
    for (size_t k = 0; k < gPrograms.size(); ++k) {
      Program &program = gPrograms[(round + k) % gPrograms.size()];
      const auto ns = TimeToFirstFrame(program.path, workspace.Temp());
      if (!ns) {
        state.SkipWithError(("no frame from " + program.name).c_str());
        return;
      }
      program.ms.push_back(static_cast<double>(*ns) / 1e6);
      if (&program == &gPrograms[1]) toolMs = program.ms.back();
    }
    state.SetIterationTime(toolMs / 1e3);
    ++round;
  }
  for (const Program &program : gPrograms) state.counters[program.name + "_ms"] = Median(program.ms);
}

// The medians, and for each other build of the tool how much later (+) or
// sooner (-) its median frame comes than the tool's.
void PrintTable() {
  if (gPrograms[1].ms.empty()) return;
  const double tool = Median(gPrograms[1].ms);
  std::printf("\nfirst frame after exec, %zu rounds (ms)\n", gPrograms[1].ms.size());
  std::printf("%-28s %8s %8s %8s %10s\n", "program", "median", "p25", "p75", "vs tool");
  for (size_t i = 0; i < gPrograms.size(); ++i) {
    const Program &program = gPrograms[i];
    const double median = Median(program.ms);
    std::printf("%-28s %8.2f %8.2f %8.2f", program.name.c_str(), median, Percentile(program.ms, 0.25),
                Percentile(program.ms, 0.75));
    if (i > 1) std::printf(" %+10.2f", median - tool);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char **argv) {
  gPrograms.push_back({"empty_window", KT900_BARE_WINDOW, {}});
  gPrograms.push_back({"tool", KT900_TOOL_PROGRAM, {}});

  // Our own arguments first; the rest goes to the benchmark library.
  std::vector<char *> rest = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const size_t equals = arg.find('=');
    if (arg.starts_with(kRoundsOption)) {
      gRounds = std::max(1, std::atoi(argv[i] + kRoundsOption.size()));
    } else if (!arg.starts_with("-") && equals != std::string_view::npos) {
      gPrograms.push_back({std::string(arg.substr(0, equals)), fs::path(arg.substr(equals + 1)), {}});
    } else {
      rest.push_back(argv[i]);
    }
  }
  int restCount = static_cast<int>(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  benchmark::RegisterBenchmark("BM_FirstFrame", BM_FirstFrame)
      ->Iterations(gRounds)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintTable();
  return 0;
}
