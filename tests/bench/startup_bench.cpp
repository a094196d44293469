// How long the update tool takes from exec to its first frame on the screen,
// side by side with an empty Qt window of the same size: each iteration starts
// the empty window, then the tool, on the offscreen platform. A preloaded hook
// (first_frame_hook.cpp) notes the time of the first painted frame and ends
// the program there.
//
// The tool starts as a user starts it: from a folder of its own with the
// simulator build of the library beside it and a package (FW_VERSION 1.0.0.5)
// for the simulated KT900 (1.0.0.1), so it opens on the upgrade-offer page.
//
//   startup_bench [--benchmark_repetitions=N]    (see docs/performance.md)
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;

constexpr int kFrameTimeoutMs = 30000;

int64_t MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The tool's folder as installed, below a scratch folder removed at exit; its
// temporary folder (the single-instance lock) lies inside it too.
class Workspace {
 public:
  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "kt900-startup-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
    root_ = pattern;
    fs::create_directories(root_ / "FW");
    fs::create_directories(root_ / "tmp");
    // A copy, not a link: the tool looks for its library and package beside
    // its own resolved path.
    fs::copy_file(KT900_TOOL_PROGRAM, Tool());
    fs::copy_file(KT900_SIM_LIB, root_ / "libqvxfwupdater.so");
    std::ofstream(root_ / "FW" / "ToolSetting.ini") << "[KT900]\nFW_VERSION=1.0.0.5\nFW_FileName=KT900_main.bin\n";
    std::ofstream(root_ / "FW" / "KT900_main.bin") << "image";
    std::ofstream(root_ / "kt900-sim.ini") << "[host]\nappdata = appdata\n";
  }
  ~Workspace() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  Workspace(const Workspace &) = delete;
  Workspace &operator=(const Workspace &) = delete;

  fs::path Tool() const { return root_ / "KT731N2FwUpdateTool"; }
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

// Alternates the empty window and the tool, so that both meet the same state
// of the machine; the time reported is the tool's.
void BM_ToolStartupAgainstBareWindow(benchmark::State &state) {
  static const Workspace workspace;
  // Once each beforehand, so that neither pays for loading the files from disk.
  (void)TimeToFirstFrame(KT900_BARE_WINDOW, workspace.Temp());
  (void)TimeToFirstFrame(workspace.Tool(), workspace.Temp());

  int64_t bareNs = 0;
  int64_t toolNs = 0;
  for (auto _ : state) {
    const auto bare = TimeToFirstFrame(KT900_BARE_WINDOW, workspace.Temp());
    const auto tool = TimeToFirstFrame(workspace.Tool(), workspace.Temp());
    if (!bare || !tool) {
      state.SkipWithError("a program showed no frame");
      break;
    }
    bareNs += *bare;
    toolNs += *tool;
    state.SetIterationTime(static_cast<double>(*tool) / 1e9);
  }
  if (bareNs == 0) return;
  const auto ms = [&](int64_t ns) { return static_cast<double>(ns) / 1e6 / static_cast<double>(state.iterations()); };
  state.counters["bare_ms"] = ms(bareNs);
  state.counters["tool_ms"] = ms(toolNs);
  state.counters["ratio"] = static_cast<double>(toolNs) / static_cast<double>(bareNs);
}

BENCHMARK(BM_ToolStartupAgainstBareWindow)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
