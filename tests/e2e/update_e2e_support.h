// A caller of the simulator build, as the update tool is one: each run is a
// child process that sets the wire trace file, loads the library with dlopen,
// resolves the exported names and calls them. The parent reads back what the
// child reported, the log file, the wire trace and the device items the child
// saved.
#pragma once
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "sim/image_tag.h"
#include "support/scratch_folder.h"
#include "support/wire_trace.h"

namespace update_e2e {

using wire_trace::Field;
using wire_trace::OfChannel;
using wire_trace::PausedMs;

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The exported functions and the simulator's control functions, by name.
struct Api {
  int (*getDeviceCount)() = nullptr;
  bool (*openDevice)(uint32_t, uint32_t) = nullptr;
  bool (*getDeviceFwVer)(char16_t*) = nullptr;
  bool (*setFirmwareFilePath)(const char16_t*) = nullptr;
  bool (*startBurning)() = nullptr;
  int (*getBurningProgress)() = nullptr;
  int (*simReset)(const char*) = nullptr;
  uint64_t (*simNowMs)() = nullptr;
  long (*simRead)(const char*, unsigned char*, size_t) = nullptr;

  explicit Api(void* library) {
    Resolve(library, "getDeviceCount", getDeviceCount);
    Resolve(library, "openDevice", openDevice);
    Resolve(library, "getDeviceFwVer", getDeviceFwVer);
    Resolve(library, "setFirmwareFilePath", setFirmwareFilePath);
    Resolve(library, "startBurning", startBurning);
    Resolve(library, "getBurningProgress", getBurningProgress);
    Resolve(library, "kt900_sim_reset", simReset);
    Resolve(library, "kt900_sim_now_ms", simNowMs);
    Resolve(library, "kt900_sim_read", simRead);
  }
  bool complete() const { return complete_; }

  Bytes Read(const char* item) const {
    const long size = simRead(item, nullptr, 0);
    if (size <= 0) return {};
    Bytes out(static_cast<std::size_t>(size));
    simRead(item, out.data(), out.size());
    return out;
  }
  // The RTK main version as getDeviceFwVer gives it; "<false>" when it fails.
  std::string FwVersion() const {
    char16_t buffer[260] = {};
    if (!getDeviceFwVer(buffer)) return "<false>";
    std::string out;
    for (const char16_t* c = buffer; *c != 0; ++c) out.push_back(static_cast<char>(*c));
    return out;
  }

 private:
  template <typename F>
  void Resolve(void* library, const char* name, F& f) {
    f = reinterpret_cast<F>(dlsym(library, name));
    complete_ = complete_ && f != nullptr;
  }
  bool complete_ = true;
};

// What a child reported: key = value lines.
using Results = std::map<std::string, std::string>;

template <typename T>
std::string Join(const std::vector<T>& values) {
  std::ostringstream out;
  for (std::size_t i = 0; i < values.size(); ++i) out << (i == 0 ? "" : ",") << values[i];
  return out.str();
}

inline std::vector<int> SplitInts(const std::string& text) {
  std::vector<int> out;
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, ',');) out.push_back(std::stoi(item));
  return out;
}

inline Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A firmware package: FW/ToolSetting.ini and the four images it names, each
// tagged with the version it brings.
struct PackageSpec {
  std::string fw = "1.0.0.5", ene = "01.07.02.31", mcu = "01000012", rescue = "12";
  std::size_t fwSize = 0x4000, eneSize = 0x3000, mcuSize = 0x2000, rescueSize = 0x4000;
  int edidIndex = -1;
};

struct Package {
  fs::path folder;  // holds FW/
  Bytes fw, ene, mcu, rescue;
};

inline Package MakePackage(const fs::path& folder, const PackageSpec& spec) {
  Package p{folder, sim::MakeImage(spec.fwSize, spec.fw, 11, 0x100), sim::MakeImage(spec.eneSize, spec.ene, 12, 0x1800),
            sim::MakeImage(spec.mcuSize, spec.mcu, 13, 0x100), sim::MakeImage(spec.rescueSize, spec.rescue, 14, 0x100)};
  WriteFile(folder / "FW" / "KT900_main.bin", p.fw);
  WriteFile(folder / "FW" / "KT900_ene.bin", p.ene);
  WriteFile(folder / "FW" / "KT900_mcu.bin", p.mcu);
  WriteFile(folder / "FW" / "KT900_rescue.bin", p.rescue);
  std::ofstream ini(folder / "FW" / "ToolSetting.ini");
  ini << "[KT900]\nFW_VERSION=" << spec.fw << "\nFW_FileName=KT900_main.bin\nENE_VERSION=" << spec.ene
      << "\nENE_FileName=KT900_ene.bin\nMCU_VERSION=" << spec.mcu
      << "\nMCU_FileName=KT900_mcu.bin\nRESCUE_VERSION=" << spec.rescue << "\nRESCUE_FileName=KT900_rescue.bin\n";
  if (spec.edidIndex >= 0) ini << "EDID_INDEX=" << spec.edidIndex << "\n";
  return p;
}

// One caller run: its scratch folder, its trace file and its log folder.
class CallerRun {
 public:
  CallerRun() : root_(scratch_.path()) {}
  CallerRun(const CallerRun&) = delete;
  CallerRun& operator=(const CallerRun&) = delete;

  fs::path root() const { return root_; }
  fs::path packageFolder() const { return root_ / "app"; }
  fs::path traceFile() const { return root_ / "trace.jsonl"; }

  // Runs `calls` in a child process against a device made from `scenario`.
  // The child may save device items with Save and mark trace positions with
  // Mark; both are read back by the parent.
  Results Run(const std::string& scenario, const std::function<void(const Api&, Results&)>& calls) {
    const pid_t pid = fork();
    if (pid == 0) {
      // The library's console output goes to a file of the run.
      if (std::freopen((root_ / "stdout.txt").c_str(), "w", stdout) == nullptr) std::_Exit(5);
      // The trace file is named before the library first traces.
      setenv("KT900_SIM_TRACE", traceFile().c_str(), 1);
      void* library = dlopen(KT900_SIM_LIB, RTLD_NOW | RTLD_LOCAL);
      if (library == nullptr) std::_Exit(3);
      const Api api(library);
      if (!api.complete()) std::_Exit(4);
      api.simReset((scenario + "\n[host]\nappdata = " + (root_ / "appdata").string() + "\n").c_str());
      Results results;
      calls(api, results);
      std::ofstream out(root_ / "results.txt", std::ios::trunc);
      for (const auto& [k, v] : results) out << k << "=" << v << "\n";
      out.close();
      std::exit(0);  // the log writer drains at exit
    }
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    Results results;
    std::ifstream in(root_ / "results.txt");
    for (std::string line; std::getline(in, line);) {
      const auto eq = line.find('=');
      results[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return results;
  }

  // In the child: keeps a device item for the parent.
  void Save(const Api& api, const char* item) const { WriteFile(root_ / "items" / item, api.Read(item)); }
  // In the parent: an item the child kept.
  Bytes Saved(const char* item) const { return ReadFile(root_ / "items" / item); }

  // In the child: the number of trace lines written so far.
  std::size_t TraceLineCount() const { return Trace().size(); }

  // The trace lines from `from` on (a count the child took with TraceLineCount).
  std::vector<std::string> Trace(std::size_t from = 0, std::size_t to = SIZE_MAX) const {
    std::vector<std::string> lines;
    std::ifstream in(traceFile());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    to = std::min(to, lines.size());
    from = std::min(from, to);
    return {lines.begin() + static_cast<std::ptrdiff_t>(from), lines.begin() + static_cast<std::ptrdiff_t>(to)};
  }

  // The texts of the log records (the child's one log file).
  std::vector<std::string> LogTexts() const {
    std::vector<std::string> texts;
    std::error_code ec;
    for (fs::directory_iterator it(root_ / "appdata" / "Quorvane" / "FirmwareUpdateTool", ec), end; !ec && it != end;
         it.increment(ec)) {
      std::ifstream in(it->path());
      for (std::string line; std::getline(in, line);) texts.push_back(line.substr(line.rfind('\t') + 1));
    }
    return texts;
  }

 private:
  test_support::ScratchFolder scratch_;
  const fs::path root_;
};

inline std::vector<std::string> DebugTexts(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& line : OfChannel(lines, "debug")) out.push_back(Field(line, "text"));
  return out;
}

// The functions of the SDK called, in order.
inline std::vector<std::string> SdkCalls(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& line : OfChannel(lines, "sdk")) out.push_back(Field(line, "fn"));
  return out;
}

inline long CountOf(const std::vector<std::string>& items, std::string_view what) {
  return std::count(items.begin(), items.end(), what);
}

}  // namespace update_e2e
