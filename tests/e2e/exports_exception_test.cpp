// An exception thrown below each export of the simulator build ([host]
// throw_in): the export gives its failure value, the caller's process lives
// on, and the next call works as ever.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/update_e2e_support.h"

namespace {

using namespace update_e2e;

// The exports that the end-to-end Api does not resolve.
struct MoreExports {
  bool (*closeDevice)() = nullptr;
  bool (*getDeviceFwVerIndex)(int, char16_t*) = nullptr;
  bool (*getDeviceFullNameByIndex)(int, char16_t*) = nullptr;

  MoreExports() {
    void* library = dlopen(KT900_SIM_LIB, RTLD_NOW | RTLD_NOLOAD);
    closeDevice = reinterpret_cast<decltype(closeDevice)>(dlsym(library, "closeDevice"));
    getDeviceFwVerIndex = reinterpret_cast<decltype(getDeviceFwVerIndex)>(dlsym(library, "getDeviceFwVerIndex"));
    getDeviceFullNameByIndex =
        reinterpret_cast<decltype(getDeviceFullNameByIndex)>(dlsym(library, "getDeviceFullNameByIndex"));
  }
};

using Call = std::function<std::string(const Api&, const MoreExports&)>;

// A buffer call: its result, and "+" when it wrote into the buffer.
std::string WithBuffer(const std::function<bool(char16_t*)>& call) {
  char16_t buffer[260];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  const bool ok = call(buffer);
  return std::to_string(ok) + (buffer[0] != u'#' ? "+" : "");
}

std::u16string FolderText(const fs::path& folder) {
  std::u16string out;
  for (const char c : folder.string() + "/") out.push_back(static_cast<char16_t>(c));
  return out;
}

class ExportsUnderException : public ::testing::Test {
 protected:
  // The caller's usual calls before an update, on a device whose parts are all
  // at the package's versions; `burn` runs the (empty) update too.
  void Prepare(const Api& api, bool burn) const {
    api.getDeviceCount();
    api.openDevice(0x3B6D, 0x0A19);
    api.setFirmwareFilePath(FolderText(run_.packageFolder()).c_str());
    if (burn) api.startBurning();
  }

  CallerRun run_;
  Package package_ = MakePackage(run_.packageFolder(), PackageSpec{});
};

TEST_F(ExportsUnderException, EachExportGivesItsFailureValueAndTheNextCallWorks) {
  const std::string kCurrentDevice =
      "[rtk]\ncustomer_version = 1.0.0.5\nrescue_version = 12\n[ene]\nversion = 1,7,2,31\n[mcu]\nversion = 1,0,0,12\n";
  enum Before { kNothing, kPrepared, kUpdated };
  const struct {
    const char* name;
    Before before;  // kNothing: the call below sets up the log and throws there
    const char* seam;
    Call call;
    const char* failure;  // the first call's result
    const char* after;    // the second call's result, once the fault is spent
  } cases[] = {
      {"closeDevice", kNothing, "appdata",
       [](const Api&, const MoreExports& m) { return std::to_string(m.closeDevice()); }, "0", "0"},
      {"getDeviceFwVer", kNothing, "appdata",
       [](const Api& a, const MoreExports&) { return WithBuffer(a.getDeviceFwVer); }, "0", "0"},
      {"getDeviceFwVerIndex", kNothing, "appdata",
       [](const Api&, const MoreExports& m) {
         return WithBuffer([&](char16_t* b) { return m.getDeviceFwVerIndex(0, b); });
       },
       "0", "0"},
      {"getDeviceFullNameByIndex", kNothing, "appdata",
       [](const Api&, const MoreExports& m) {
         return WithBuffer([&](char16_t* b) { return m.getDeviceFullNameByIndex(0, b); });
       },
       "0", "0"},
      {"setFirmwareFilePath", kNothing, "appdata",
       [this](const Api& a, const MoreExports&) {
         return std::to_string(a.setFirmwareFilePath(FolderText(run_.packageFolder()).c_str()));
       },
       "0", "1"},
      {"getDeviceCount", kNothing, "capture",
       [](const Api& a, const MoreExports&) { return std::to_string(a.getDeviceCount()); }, "0", "1"},
      {"openDevice", kPrepared, "sdk",
       [](const Api& a, const MoreExports&) { return std::to_string(a.openDevice(0x3B6D, 0x0A19)); }, "0", "1"},
      {"startBurning", kPrepared, "clock",
       [](const Api& a, const MoreExports&) { return std::to_string(a.startBurning()); }, "0", "1"},
      {"getBurningProgress", kUpdated, "clock",
       [](const Api& a, const MoreExports&) { return std::to_string(a.getBurningProgress()); }, "0", "100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CallerRun run;
    const std::string fault = std::string("[host]\nthrow_in = ") + c.seam +
                              "\nthrow_times = 1\nappdata = " + (run.root() / "appdata").string() + "\n";
    const Results r = run.Run(kCurrentDevice, [&](const Api& api, Results& out) {
      const MoreExports more;
      if (c.before != kNothing) Prepare(api, c.before == kUpdated);
      api.simReset((kCurrentDevice + fault).c_str());
      out["first"] = c.call(api, more);
      out["second"] = c.call(api, more);
    });
    const auto result = [&r](const char* key) { return r.count(key) != 0 ? r.at(key) : "<no result>"; };
    EXPECT_EQ(result("first"), c.failure);
    EXPECT_EQ(result("second"), c.after);
    // The fault did fire, once, in the seam named.
    const auto faults = OfChannel(run.Trace(), "fault");
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(Field(faults[0], "seam"), c.seam);
    // An ERROR record names the export where the log was set up before the
    // throw; a throw in the log's own set-up leaves none.
    const auto errors = run.LogTexts();
    const std::string record = std::string(c.name) + " aborted: std::bad_alloc";
    EXPECT_EQ(CountOf(errors, record), c.before == kNothing && std::string(c.seam) == "appdata" ? 0 : 1);
  }
}

}  // namespace
