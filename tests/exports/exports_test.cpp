// The built libraries show exactly their public names and nothing else.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

namespace {

// These twelve device functions plus the hidapi functions are the product library's whole export
// list.
const std::set<std::string> kPublicNames = {"closeDevice",
                                            "getBurningProgress",
                                            "getDeviceCount",
                                            "getDeviceFullNameByIndex",
                                            "getDeviceFwVer",
                                            "getDeviceFwVerIndex",
                                            "getDevicePnpIdByIndex",
                                            "openDevice",
                                            "openDeviceFullName",
                                            "setFirmwareFilePath",
                                            "startBurning",
                                            "stopBurning",
                                            "hid_close",
                                            "hid_enumerate",
                                            "hid_error",
                                            "hid_exit",
                                            "hid_free_enumeration",
                                            "hid_get_feature_report",
                                            "hid_get_indexed_string",
                                            "hid_get_manufacturer_string",
                                            "hid_get_product_string",
                                            "hid_get_serial_number_string",
                                            "hid_init",
                                            "hid_open",
                                            "hid_open_path",
                                            "hid_read",
                                            "hid_read_timeout",
                                            "hid_send_feature_report",
                                            "hid_set_nonblocking",
                                            "hid_write"};

std::string LibraryPath(const char* which) {
  // Both paths come from the build; any argument other than "product" selects the simulator
  // library.
  return std::string(which) == "product" ? KT900_PRODUCT_LIB : KT900_SIM_LIB;
}

// Names of the defined dynamic symbols of a shared object, as nm lists them.
std::set<std::string> DefinedDynamicSymbols(const std::string& path) {
  std::set<std::string> names;
  const std::string command = "nm -D --defined-only '" + path + "'";
  // popen runs nm through the shell, and the pclose deleter closes the pipe and waits for nm.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  // If nm cannot be started, the empty set that results fails the comparisons that follow.
  if (!pipe) return names;
  std::array<char, 512> line{};
  while (fgets(line.data(), line.size(), pipe.get()) != nullptr) {
    std::string l(line.data());
    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    // The name is the text after the last space. The type letter is at column 17, after a 16-digit
    // address and a space: "0000000000001234 T openDevice" has T there. A shorter line has an
    // empty type and is kept.
    const auto space = l.find_last_of(' ');
    const std::string type = l.size() > 17 ? l.substr(17, 1) : "";
    // Section markers of the linker (A) are no symbols of ours.
    if (space != std::string::npos && type != "A") names.insert(l.substr(space + 1));
  }
  return names;
}

TEST(Exports, ProductLibraryShowsExactlyThePublicNames) {
  const std::string path = LibraryPath("product");
  ASSERT_FALSE(path.empty());
  const auto names = DefinedDynamicSymbols(path);
  std::set<std::string> ours;
  for (const auto& n : names) {
    // Version-script nodes and sanitizer runtime hooks are not ours.
    if (n.rfind("__", 0) == 0) continue;
    ours.insert(n);
  }
  // Set equality fails both on an extra export and on a missing one.
  EXPECT_EQ(ours, kPublicNames);
}

TEST(Exports, EveryPublicNameResolvesInBothBuilds) {
  for (const char* variable : {"product", "sim"}) {
    const std::string path = LibraryPath(variable);
    ASSERT_FALSE(path.empty()) << variable;
    // RTLD_NOW binds all undefined symbols at load, so a library with an unresolvable dependency
    // fails here rather than at a later call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    for (const auto& name : kPublicNames) EXPECT_NE(dlsym(handle, name.c_str()), nullptr) << variable << " " << name;
    dlclose(handle);
  }
}

TEST(Exports, SimulatorBuildAddsOnlyItsControlFunctions) {
  const auto names = DefinedDynamicSymbols(LibraryPath("sim"));
  for (const auto& n : names) {
    if (n.rfind("__", 0) == 0 || kPublicNames.count(n) != 0) continue;
    // Any export that is neither public nor a "__" name must start with kt900_sim_.
    EXPECT_EQ(n.rfind("kt900_sim_", 0), 0u) << n;
  }
}

}  // namespace
