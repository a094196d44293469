// Package files that are no usable file (a folder, a FIFO, a link to an
// endless device, an empty file, a file over its part's bound, a file over
// 4 GiB) in the place of each image and of ToolSetting.ini: every call
// returns, within a few seconds of real time, with the failure of that step;
// the part is left untouched.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <optional>
#include <ostream>

#include "support/bad_files.h"
#include "tests/e2e/update_e2e_support.h"

namespace {

using namespace update_e2e;
using test_support::BadFile;
using test_support::kBadFiles;

constexpr std::chrono::seconds kLimit(10);
constexpr uint64_t kConfigCap = 1024 * 1024;
constexpr uint64_t kNoBound = 0;

std::u16string Wide(const std::string& s) { return {s.begin(), s.end()}; }

// The reason the library gives for refusing a file of `kind`.
std::string Problem(BadFile kind, uint64_t maxBytes) {
  switch (kind) {
    case BadFile::kFolder: return "is a folder";
    case BadFile::kFifo:
    case BadFile::kEndlessDevice: return "is not a regular file";
    case BadFile::kEmpty: return "is empty";
    case BadFile::kOverBound:
      return "holds " + std::to_string(maxBytes + 1) + " bytes, more than " + std::to_string(maxBytes);
    case BadFile::kOver4GiB:
      return "holds " + std::to_string(test_support::kOver4GiB) + " bytes, more than " + std::to_string(maxBytes);
  }
  return {};
}

// A part's image, and a device on which its step is the first one due.
struct ImageTarget {
  const char* name;
  const char* file;
  std::string scenario;
  uint64_t maxBytes;  // kNoBound: the part takes any non-empty file
  std::vector<std::string> failures;
  const char* recordPrefix;      // the record that names the refused file, if any
  int records;                   // how often it is written
  Bytes eneVersion, mcuVersion;  // what the device keeps
};

// Keeps the test's listed name short: the part, not the struct's bytes.
void PrintTo(const ImageTarget& target, std::ostream* out) { *out << target.name; }

const std::string kCurrentEneMcu = "[ene]\nversion = 1,7,2,31\n[mcu]\nversion = 1,0,0,12\n";
const std::string kOnlyMcuOlder = "[rtk]\ncustomer_version = 1.0.0.5\nrescue_version = 12\n[ene]\nversion = 1,7,2,31\n";

// clang-format off
const ImageTarget kImages[] = {
    {"ENE", "KT900_ene.bin", "", 0x1000000, {"ENE FW update Failed!"}, nullptr, 0, {1, 7, 2, 30}, {1, 0, 0, 1}},
    {"MCU through the ISP loader", "KT900_mcu.bin", kOnlyMcuOlder + "[mcu]\nswitch_shows = e731\n", 0x1000000,
     {"MCU FW update Failed!"}, "MCU image ", 1, {1, 7, 2, 31}, {1, 0, 0, 1}},
    {"MCU through the APROM updater", "KT900_mcu.bin", kOnlyMcuOlder + "[mcu]\nswitch_shows = fa19\n", 131072,
     {"MCU FW update Failed!"}, nullptr, 0, {1, 7, 2, 31}, {1, 0, 0, 1}},
    {"RTK main", "KT900_main.bin", "[rtk]\nrescue_version = 12\n" + kCurrentEneMcu, kNoBound,
     {"RTK FW update Failed! Retry !", "RTK FW update Failed!"}, "RTK main image ", 2, {1, 7, 2, 31}, {1, 0, 0, 12}},
    {"RTK rescue", "KT900_rescue.bin", "[rtk]\ncustomer_version = 1.0.0.5\n" + kCurrentEneMcu, kNoBound,
     {"RTK Rescue update Failed!", "RTK Rescue update retry Failed!"}, "RTK rescue image ", 2, {1, 7, 2, 31},
     {1, 0, 0, 12}},
};
// clang-format on

const std::vector<std::string> kFailureTexts{"ENE FW update Failed!",         "MCU FW update Failed!",
                                             "RTK FW update Failed! Retry !", "RTK FW update Failed!",
                                             "RTK Rescue update Failed!",     "RTK Rescue update retry Failed!"};

std::vector<std::string> FailureRecords(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  for (const auto& t : texts)
    if (CountOf(kFailureTexts, t) > 0) out.push_back(t);
  return out;
}

std::string ReadText(const fs::path& path) {
  const Bytes bytes = ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

void SetPackagePath(const Api& api, const CallerRun& run, Results& r) {
  const std::u16string folder = Wide(run.packageFolder().string() + "/");
  r["setPath"] = std::to_string(test_support::ReturnsWithin(
      kLimit, "setFirmwareFilePath", [&api, folder] { return api.setFirmwareFilePath(folder.c_str()); }));
}

// One table of bad files over the four images (the MCU image on both paths).
class BadImage : public ::testing::TestWithParam<ImageTarget> {};

TEST_P(BadImage, FailsItsStepAndLeavesThePartUntouched) {
  const ImageTarget& target = GetParam();
  for (const auto& row : kBadFiles) {
    if (row.kind == BadFile::kOverBound && target.maxBytes == kNoBound) continue;
    SCOPED_TRACE(std::string(target.name) + ", " + row.name);
    CallerRun run;
    MakePackage(run.packageFolder(), {});
    const fs::path image = run.packageFolder() / "FW" / target.file;
    fs::remove(image);
    test_support::MakeBadFile(image, row.kind, target.maxBytes);

    const Results r = run.Run(target.scenario, [&run](const Api& api, Results& out) {
      out["count"] = std::to_string(api.getDeviceCount());
      out["open"] = std::to_string(api.openDevice(0x3B6D, 0x0A19));
      SetPackagePath(api, run, out);
      out["from"] = std::to_string(run.TraceLineCount());
      out["ok"] =
          std::to_string(test_support::ReturnsWithin(kLimit, "startBurning", [&api] { return api.startBurning(); }));
      for (const char* item : {"ene.version", "mcu.version", "rtk.main.flash", "rtk.rescue.flash"}) run.Save(api, item);
    });

    ASSERT_EQ(r.at("open"), "1");
    EXPECT_EQ(r.at("setPath"), "1");
    EXPECT_EQ(r.at("ok"), "0");
    const auto texts = run.LogTexts();
    EXPECT_EQ(FailureRecords(texts), target.failures);
    // An RTK image over 4 GiB is a regular, non-empty file: the SDK is
    // handed it and refuses it (larger than the chip's flash).
    const bool handedToSdk = target.maxBytes == kNoBound && row.kind == BadFile::kOver4GiB;
    if (target.recordPrefix != nullptr) {
      // The folder is given as the tool gives it, followed by "/".
      const std::string named = run.packageFolder().string() + "//FW/" + target.file;
      const std::string record = target.recordPrefix + named + " " + Problem(row.kind, target.maxBytes);
      EXPECT_EQ(CountOf(texts, record), handedToSdk ? 0 : target.records) << record;
    }

    const auto trace = run.Trace(std::stoul(r.at("from")));
    const auto sdk = SdkCalls(trace);
    EXPECT_EQ(CountOf(sdk, "setDevice") > 0, handedToSdk);
    EXPECT_EQ(CountOf(sdk, "burnToFlash"), handedToSdk ? 2 : 0);
    // No register of the ENE chip written, the loader's port never opened, no
    // report sent to the MCU's application interface.
    std::size_t eneWrites = 0;
    for (const auto& line : OfChannel(trace, "usb", "ctrl"))
      eneWrites += wire_trace::IntField(line, "bRequest") == 0x80;
    EXPECT_EQ(eneWrites, 0u);
    EXPECT_TRUE(OfChannel(trace, "hid", "open").empty());
    EXPECT_TRUE(OfChannel(trace, "hidclass", "set_output").empty());
    EXPECT_EQ(run.Saved("ene.version"), target.eneVersion);
    EXPECT_EQ(run.Saved("mcu.version"), target.mcuVersion);
    EXPECT_EQ(run.Saved("rtk.main.flash"), Bytes{});
    EXPECT_EQ(run.Saved("rtk.rescue.flash"), Bytes{});
  }
}

std::string TargetName(const testing::TestParamInfo<ImageTarget>& info) {
  std::string name;
  for (const char c : std::string(info.param.name))
    if (std::isalnum(static_cast<unsigned char>(c))) name.push_back(c);
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryImage, BadImage, ::testing::ValuesIn(kImages), TargetName);

// The configuration as a caller of the built library sees it: setFirmwareFilePath
// returns as for a missing file (true, every value at its default), within
// the limit; a file that is there but unusable is named in a WARNING record.
class BadConfiguration : public ::testing::Test {
 protected:
  static std::string Warning(const CallerRun& run, BadFile kind) {
    return "Package configuration " + run.packageFolder().string() + "//FW/ToolSetting.ini " +
           Problem(kind, kConfigCap) + ", read as missing";
  }
  static void ExpectReadAsMissing(const std::string& printed) {
    for (const char* key :
         {"FW_VERSION", "ENE_VERSION", "ENEFileName", "MCU_VERSION", "MCUFileName", "RESCUE_VERSION", "RESCUEFileName"})
      EXPECT_NE(printed.find(std::string("[DLL] ") + key + "=> length:0;Read Data:\"\"\n"), std::string::npos)
          << key << " in " << printed;
  }
  static void MakeBadConfig(const CallerRun& run, BadFile kind) {
    test_support::MakeBadFile(run.packageFolder() / "FW" / "ToolSetting.ini", kind, kConfigCap);
  }
};

TEST_F(BadConfiguration, SimulatorBuildReadsItAsMissing) {
  for (const auto& row : kBadFiles) {
    SCOPED_TRACE(row.name);
    CallerRun run;
    MakeBadConfig(run, row.kind);
    const Results r = run.Run("", [&run](const Api& api, Results& out) { SetPackagePath(api, run, out); });
    EXPECT_EQ(r.at("setPath"), "1");
    ExpectReadAsMissing(ReadText(run.root() / "stdout.txt"));
    // An empty file is a configuration without keys, not a faulty one.
    EXPECT_EQ(CountOf(run.LogTexts(), Warning(run, row.kind)), row.kind == BadFile::kEmpty ? 0 : 1);
  }
}

// The product build needs no device for this: the library is loaded in a
// child process as the tool loads it, and its log file found by the child's
// process ID.
TEST_F(BadConfiguration, ProductBuildReadsItAsMissing) {
  for (const auto& row : kBadFiles) {
    SCOPED_TRACE(row.name);
    CallerRun run;
    MakeBadConfig(run, row.kind);
    const fs::path state = run.root() / "state";
    const auto started = fs::file_time_type::clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      if (std::freopen((run.root() / "stdout.txt").c_str(), "w", stdout) == nullptr) std::_Exit(5);
      setenv("XDG_STATE_HOME", state.c_str(), 1);
      void* library = dlopen(KT900_PRODUCT_LIB, RTLD_NOW | RTLD_LOCAL);
      auto setPath = library == nullptr
                         ? nullptr
                         : reinterpret_cast<bool (*)(const char16_t*)>(dlsym(library, "setFirmwareFilePath"));
      if (setPath == nullptr) std::_Exit(3);
      const std::u16string folder = Wide(run.packageFolder().string() + "/");
      const bool result =
          test_support::ReturnsWithin(kLimit, "setFirmwareFilePath", [&] { return setPath(folder.c_str()); });
      std::exit(result ? 0 : 6);  // the log writer drains at exit
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    ExpectReadAsMissing(ReadText(run.root() / "stdout.txt"));

    // The log folder is the machine's when it may be written, else the state folder given.
    // The machine's folder may still hold the log of an earlier process with
    // the same ID: the child's is the one written since the child started
    // (file times lag the clock by a tick, hence the second's grace).
    std::string log;
    for (const fs::path& folder :
         {fs::path("/var/lib/Quorvane/FirmwareUpdateTool"), state / "Quorvane" / "FirmwareUpdateTool"}) {
      std::error_code ec;
      for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->path().string().ends_with("-" + std::to_string(pid) + ".log")) continue;
        if (it->last_write_time(ec) >= started - std::chrono::seconds(1)) log = ReadText(it->path());
      }
    }
    ASSERT_NE(log.find("Entry [setFirmwareFilePathRun]"), std::string::npos) << "no log of the child";
    const std::string warning = "\tWARNING [package_config.cpp->setFirmwareFilePathRun:";
    const bool warned = log.find(warning) != std::string::npos && log.find(Warning(run, row.kind)) != std::string::npos;
    EXPECT_EQ(warned, row.kind != BadFile::kEmpty) << log;
  }
}

}  // namespace
