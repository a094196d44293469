// Null buffers and folders given to the exports of both built libraries: each
// call gives false and writes nothing, and the caller's process lives on.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "support/scratch_folder.h"

namespace {

using Results = std::map<std::string, std::string>;

struct Row {
  const char* name;
  std::function<bool(void* library)> call;  // with a null pointer
};

template <typename F>
F Find(void* library, const char* name) {
  return reinterpret_cast<F>(dlsym(library, name));
}

const Row kRows[] = {
    {"getDeviceFullNameByIndex",
     [](void* l) { return Find<bool (*)(int, char16_t*)>(l, "getDeviceFullNameByIndex")(0, nullptr); }},
    {"getDeviceFwVer", [](void* l) { return Find<bool (*)(char16_t*)>(l, "getDeviceFwVer")(nullptr); }},
    {"getDeviceFwVerIndex",
     [](void* l) { return Find<bool (*)(int, char16_t*)>(l, "getDeviceFwVerIndex")(0, nullptr); }},
    {"setFirmwareFilePath", [](void* l) { return Find<bool (*)(const char16_t*)>(l, "setFirmwareFilePath")(nullptr); }},
};

// Loads `path` in a child process, lets `prepare` run, then makes every call of
// the table; returns what each gave ("crashed" when the child died).
Results RunTable(const std::string& path, const std::string& resultsFile, const std::function<void(void*)>& prepare) {
  const pid_t pid = fork();
  if (pid == 0) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) _exit(3);
    prepare(library);
    for (const Row& row : kRows) {
      // Written before each call, so that a crash shows which call it was.
      std::ofstream(resultsFile, std::ios::app) << row.name << "=crashed\n";
      const bool result = row.call(library);
      std::ofstream(resultsFile, std::ios::app) << row.name << "=" << result << "\n";
    }
    _exit(0);
  }
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << path << ": status " << status;
  Results results;
  std::ifstream in(resultsFile);
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    results[line.substr(0, eq)] = line.substr(eq + 1);  // the last line of a name holds
  }
  return results;
}

TEST(NullPointers, EveryExportRefusesThemInBothBuilds) {
  test_support::ScratchFolder scratch;
  const std::string appData = scratch.path() + "/appdata";
  const struct {
    const char* build;
    std::string path;
    std::function<void(void*)> prepare;
  } builds[] = {
      // No device on the product build: the calls are refused before anything.
      {"product", KT900_PRODUCT_LIB, [](void*) {}},
      // A device found and opened, so that each call has something it could write.
      {"simulator", KT900_SIM_LIB,
       [&](void* l) {
         Find<int (*)(const char*)>(l, "kt900_sim_reset")(("[host]\nappdata = " + appData + "\n").c_str());
         std::fclose(stdout);  // the library's console lines are no concern here
         if (Find<int (*)()>(l, "getDeviceCount")() != 1) _exit(6);
         if (!Find<bool (*)(uint32_t, uint32_t)>(l, "openDevice")(0x3B6D, 0x0A19)) _exit(7);
       }},
  };
  for (const auto& b : builds) {
    SCOPED_TRACE(b.build);
    const Results results = RunTable(b.path, scratch.path() + "/" + b.build + ".txt", b.prepare);
    for (const Row& row : kRows) EXPECT_EQ(results.count(row.name) ? results.at(row.name) : "", "0") << row.name;
  }
}

}  // namespace
