// The simulator build loaded as a caller loads it, in a child process per run,
// so that each run starts its log from scratch and ends as a process ends.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Loads the simulator build when constructed and keeps the handle for the object's lifetime; Get
// looks exported names up through that handle.
class Library {
 public:
  // RTLD_NOW resolves every symbol at load time, so an unresolved dependency makes dlopen return
  // null here rather than failing at a later call.
  Library() : handle_(dlopen(KT900_SIM_LIB, RTLD_NOW | RTLD_LOCAL)) {}
  template <typename F>
  F Get(const char* name) const {
    // A failed load gives null for every name, the same as a name the library does not export.
    return handle_ == nullptr ? nullptr : reinterpret_cast<F>(dlsym(handle_, name));
  }

 private:
  void* handle_;
};

// Narrows each UTF-16 unit with a plain cast, so only ASCII text comes through intact; the input
// must be zero-terminated.
std::string Utf8OfAscii(const char16_t* s) {
  std::string out;
  for (; *s != 0; ++s) out.push_back(static_cast<char>(*s));
  return out;
}

class LibraryStartup : public ::testing::Test {
 protected:
  // root_ is initialised from scratch_, so scratch_ must stay declared before root_.
  LibraryStartup() : root_(scratch_.path()) {}

  std::string appData() const { return root_ + "/state dir"; }
  std::string logFolder() const { return appData() + "/Quorvane/FirmwareUpdateTool"; }

  // Runs `calls` in a child process that loads the library, points the
  // simulator's application-data folder into the scratch folder and ends with
  // exit(0). What the calls report goes to `results` as key=value lines.
  std::map<std::string, std::string> RunChild(
      const std::function<void(const Library&, std::map<std::string, std::string>&)>& calls) {
    // The file lives in the scratch folder because the child's memory is lost when it exits; the
    // parent reads the results back from the file.
    const std::string resultsFile = root_ + "/results.txt";
    const pid_t pid = fork();
    // The child loads the library itself, so each run starts from fresh library state and the
    // parent never loads it.
    if (pid == 0) {
      Library lib;
      std::map<std::string, std::string> results;
      // The reset runs before any test call, so the log folder it sets applies from the first call
      // onward.
      if (auto reset = lib.Get<int (*)(const char*)>("kt900_sim_reset"))
        reset(("[host]\nappdata = " + appData() + "\n").c_str());
      calls(lib, results);
      std::ofstream out(resultsFile, std::ios::trunc);
      for (const auto& [k, v] : results) out << k << "=" << v << "\n";
      out.close();
      // std::exit runs static destructors and exit handlers, which the queued-records check at the
      // end of the first test depends on.
      std::exit(0);
    }
    int status = 0;
    // EXPECT rather than ASSERT: a failed child still lets the parent read whatever results the
    // child wrote.
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::map<std::string, std::string> results;
    std::ifstream in(resultsFile);
    for (std::string line; std::getline(in, line);) {
      // A line with no '=' gives npos, so the key is the whole line and eq + 1 wraps to 0, which
      // makes the value the whole line too.
      const auto eq = line.find('=');
      results[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return results;
  }

  std::vector<fs::path> LogFiles() const {
    std::vector<fs::path> files;
    std::error_code ec;
    // The error_code form turns a missing log folder into an empty list instead of an exception.
    for (fs::directory_iterator it(logFolder(), ec), end; !ec && it != end; it.increment(ec))
      files.push_back(it->path());
    // directory_iterator has no fixed order, so sorting makes files[0] and the two-file loop
    // deterministic.
    std::sort(files.begin(), files.end());
    return files;
  }

  // The texts of the records of a log file (what follows the last tab).
  static std::vector<std::string> Texts(const fs::path& file) {
    std::vector<std::string> texts;
    std::ifstream in(file);
    // With no tab, rfind gives npos and npos + 1 is 0, so the whole line is kept.
    for (std::string line; std::getline(in, line);) texts.push_back(line.substr(line.rfind('\t') + 1));
    return texts;
  }

  test_support::ScratchFolder scratch_;
  const std::string root_;
};

TEST_F(LibraryStartup, FirstWorkingCallCreatesTheLogAndLaterCallsAddToIt) {
  const auto results = RunChild([this](const Library& lib, std::map<std::string, std::string>& r) {
    using BoolCall = bool (*)();
    r["stopBurning"] = std::to_string(lib.Get<BoolCall>("stopBurning")());
    r["openDeviceFullName"] = std::to_string(lib.Get<BoolCall>("openDeviceFullName")());
    r["getDevicePnpIdByIndex"] = std::to_string(lib.Get<BoolCall>("getDevicePnpIdByIndex")());
    r["getBurningProgress"] = std::to_string(lib.Get<int (*)()>("getBurningProgress")());
    // The four calls above fail without creating the log folder; closeDevice is the first call
    // that creates it.
    r["folderBeforeFirstWorkingCall"] = std::to_string(fs::exists(logFolder()));

    r["closeDevice"] = std::to_string(lib.Get<BoolCall>("closeDevice")());
    r["folderAfterCloseDevice"] = std::to_string(fs::is_directory(logFolder()));

    char16_t buffer[260];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    r["getDeviceFwVer"] = std::to_string(lib.Get<bool (*)(char16_t*)>("getDeviceFwVer")(buffer));
    // Index 7 has no device, so the buffer must stay all '#', as checked just below.
    r["getDeviceFwVerIndex"] = std::to_string(lib.Get<bool (*)(int, char16_t*)>("getDeviceFwVerIndex")(7, buffer));
    r["bufferUntouched"] =
        std::to_string(std::all_of(std::begin(buffer), std::end(buffer), [](char16_t c) { return c == u'#'; }));

    r["getDeviceCount"] = std::to_string(lib.Get<int (*)()>("getDeviceCount")());
    const auto fullName = lib.Get<bool (*)(int, char16_t*)>("getDeviceFullNameByIndex");
    r["fullName0"] = fullName(0, buffer) ? Utf8OfAscii(buffer) : "false";
    r["fullName1"] = std::to_string(fullName(1, buffer));

    // Records still queued when the process ends reach the file all the same.
    for (int i = 0; i < 500; ++i) lib.Get<BoolCall>("closeDevice")();
  });

  const std::map<std::string, std::string> expected = {
      {"stopBurning", "0"},
      {"openDeviceFullName", "0"},
      {"getDevicePnpIdByIndex", "0"},
      {"getBurningProgress", "0"},
      {"folderBeforeFirstWorkingCall", "0"},
      {"closeDevice", "0"},
      {"folderAfterCloseDevice", "1"},
      {"getDeviceFwVer", "0"},
      {"getDeviceFwVerIndex", "0"},
      {"bufferUntouched", "1"},
      {"getDeviceCount", "1"},
      {"fullName0",
       "\\\\?\\usb#vid_3b6d&pid_0a19&mi_00#7&1a2b3c4d&0&0000#{e5323777-f976-4f5b-9b55-b94699c46e44}\\global"},
      {"fullName1", "0"},
  };
  EXPECT_EQ(results, expected);

  const auto files = LogFiles();
  ASSERT_EQ(files.size(), 1u);
  auto texts = Texts(files[0]);
  // 8 records from the calls above plus one per closeDevice in the loop.
  ASSERT_EQ(texts.size(), 8u + 500u);
  // Only closeDevice, the two version reads, getDeviceCount and the two full-name lookups leave
  // records; the earlier failing calls leave none.
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 8),
            (std::vector<std::string>{
                "Entry [closeDeviceRun]", "gDeviceFwVersion is empty", "gDeviceFwVersion is empty",
                "Entry [getDeviceCountRun]", "Entry [GetVideoDevicesRun]", "Entry [getDeviceFullNameByIndexRun]",
                "Entry [GetVideoDeviceAttributeSourceNamesRun]", "Entry [getDeviceFullNameByIndexRun]"}));
  EXPECT_TRUE(
      std::all_of(texts.begin() + 8, texts.end(), [](const std::string& t) { return t == "Entry [closeDeviceRun]"; }));
}

TEST_F(LibraryStartup, EachProcessWritesItsOwnFileInTheSameFolder) {
  // Two separate children share one log folder, so the check below expects one file per process.
  for (int run = 0; run < 2; ++run)
    RunChild([](const Library& lib, std::map<std::string, std::string>&) { lib.Get<bool (*)()>("closeDevice")(); });
  const auto files = LogFiles();
  ASSERT_EQ(files.size(), 2u);
  for (const auto& f : files) {
    EXPECT_TRUE(f.filename().string().starts_with("KT711N2UpdateToolLog.g3log.")) << f;
    EXPECT_EQ(Texts(f), std::vector<std::string>{"Entry [closeDeviceRun]"});
  }
}

}  // namespace
