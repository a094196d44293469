// kt900-demo-driver PACKAGE_FOLDER [LIBRARY]
//
// Loads the library (by default the simulator build), looks for KT900s and
// reads the firmware package in PACKAGE_FOLDER (the folder that holds FW/), as
// the update tool does before an update.
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "text.h"

namespace {

template <typename F>
F Resolve(void* library, const char* name) {
  auto f = reinterpret_cast<F>(dlsym(library, name));
  if (f == nullptr) std::fprintf(stderr, "kt900-demo-driver: %s is missing\n", name);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: kt900-demo-driver PACKAGE_FOLDER [LIBRARY]\n");
    return 2;
  }
  const char* libraryPath = argc == 3 ? argv[2] : KT900_DEMO_LIBRARY;
  void* library = dlopen(libraryPath, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "kt900-demo-driver: %s\n", dlerror());
    return 1;
  }
  const auto getDeviceCount = Resolve<int (*)()>(library, "getDeviceCount");
  const auto getDeviceFullNameByIndex = Resolve<bool (*)(int, char16_t*)>(library, "getDeviceFullNameByIndex");
  const auto setFirmwareFilePath = Resolve<bool (*)(const char16_t*)>(library, "setFirmwareFilePath");
  if (getDeviceCount == nullptr || getDeviceFullNameByIndex == nullptr || setFirmwareFilePath == nullptr) return 1;

  std::printf("Library: %s\n", libraryPath);
  const int count = getDeviceCount();
  std::printf("KT900 devices found: %d\n", count);
  for (int i = 0; i < count; ++i) {
    char16_t name[260] = {};
    if (getDeviceFullNameByIndex(i, name)) std::printf("  device %d: %s\n", i, text::ToUtf8(name).c_str());
  }

  // The tool passes its application folder followed by "/".
  const std::u16string folder = text::FromUtf8(std::string(argv[1]) + "/");
  std::printf("Reading the package in %s\n", argv[1]);
  const bool read = setFirmwareFilePath(folder.c_str());
  std::printf("setFirmwareFilePath: %s\n", read ? "true" : "false");
  return count > 0 && read ? 0 : 1;
}
