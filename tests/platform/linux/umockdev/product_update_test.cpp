// The product library, unchanged, through whole updates against an emulated
// kernel: hidapi over hidraw, libusb over usbfs and the RTK SDK loaded from
// the library's own folder, with the simulated KT900's chip models answering.
// Each case is a CTest entry of its own under umockdev-wrapper; the product
// waits in real time, so the cases run in parallel.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/update_e2e_support.h"
#include "kt900_kernel.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using update_e2e::Bytes;
using update_e2e::Package;
using update_e2e::PackageSpec;

const fs::path kProductLibrary = KT900_PRODUCT_LIB;

// Every part one version behind the package.
const std::string kOlderDevice = "[ldrom]\nerase_ms = 200\n";
// Every part but the MCU at the package's versions.
const std::string kOnlyMcuOlder =
    "[rtk]\ncustomer_version = 1.0.0.5\nrescue_version = 12\n[ene]\nversion = 1,7,2,31\n[ldrom]\nerase_ms = 200\n";
// Every part but the ENE chip at the package's versions.
const std::string kOnlyEneOlder = "[rtk]\ncustomer_version = 1.0.0.5\nrescue_version = 12\n[mcu]\nversion = 1,0,0,12\n";

const char* const kIspPath = "MCU FW update using new hub ic or old ld rom!";
const char* const kApromPath = "MCU FW update using old hub ic and new ld rom!";

// The exported functions of the product library, by name.
struct Product {
  void* library = dlopen(kProductLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
  int (*getDeviceCount)() = Resolve<int (*)()>("getDeviceCount");
  bool (*getDeviceFullNameByIndex)(int, char16_t*) =
      Resolve<bool (*)(int, char16_t*)>("getDeviceFullNameByIndex");
  bool (*openDevice)(uint32_t, uint32_t) = Resolve<bool (*)(uint32_t, uint32_t)>("openDevice");
  bool (*getDeviceFwVer)(char16_t*) = Resolve<bool (*)(char16_t*)>("getDeviceFwVer");
  bool (*setFirmwareFilePath)(const char16_t*) = Resolve<bool (*)(const char16_t*)>("setFirmwareFilePath");
  bool (*startBurning)() = Resolve<bool (*)()>("startBurning");
  int (*getBurningProgress)() = Resolve<int (*)()>("getBurningProgress");

  template <typename F>
  F Resolve(const char* name) const {
    return library == nullptr ? nullptr : reinterpret_cast<F>(dlsym(library, name));
  }
  bool complete() const {
    return getDeviceCount && getDeviceFullNameByIndex && openDevice && getDeviceFwVer && setFirmwareFilePath &&
           startBurning && getBurningProgress;
  }
};

std::string Narrow(const char16_t* text) {
  std::string out;
  for (; *text != 0; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

std::u16string Widen(const std::string& text) { return {text.begin(), text.end()}; }

bool StartsWith(const Bytes& whole, const Bytes& prefix) {
  return whole.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), whole.begin());
}

class ProductOnEmulatedKernel : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without /var/lib to write to, the log goes to the state folder named here.
    setenv("XDG_STATE_HOME", (fs::path(scratch_.path()) / "state").c_str(), 1);
    ASSERT_TRUE(kt900_kernel::Kt900Kernel::BindRtkSdk((kProductLibrary.parent_path() / "libRTICE_SDK_x86.so")))
        << dlerror();
  }

  void TearDown() override {
    // The product's log of this process, when it went to the machine's folder.
    std::error_code ignored;
    for (const auto& file : LogFiles())
      if (file.string().starts_with("/var/lib/")) fs::remove(file, ignored);
  }

  std::vector<fs::path> LogFiles() const {
    std::vector<fs::path> out;
    const std::string suffix = "-" + std::to_string(getpid()) + ".log";
    for (const fs::path& folder : {fs::path("/var/lib"), fs::path(scratch_.path()) / "state"}) {
      std::error_code ec;
      for (fs::directory_iterator it(folder / "Quorvane" / "FirmwareUpdateTool", ec), end; !ec && it != end;
           it.increment(ec))
        if (it->path().string().ends_with(suffix)) out.push_back(it->path());
    }
    return out;
  }

  // "LEVEL\ttext" of every record of this process's log.
  std::vector<std::string> LogRecords() const {
    std::vector<std::string> out;
    for (const auto& file : LogFiles()) {
      std::ifstream in(file);
      for (std::string line; std::getline(in, line);) out.push_back(line);
    }
    return out;
  }

  long RecordsWith(const std::string& text) const {
    const auto records = LogRecords();
    return std::count_if(records.begin(), records.end(),
                         [&](const std::string& r) { return r.find(text) != std::string::npos; });
  }

  // The tool's calls before an update, then startBurning on a worker while
  // this thread polls, as the tool does. The result of startBurning.
  bool Update(const Product& product) {
    EXPECT_EQ(product.getDeviceCount(), 1);
    EXPECT_TRUE(product.openDevice(0x3B6D, 0x0A19));
    const std::u16string folder = Widen(package_.folder.string() + "/");
    EXPECT_TRUE(product.setFirmwareFilePath(folder.c_str()));
    std::atomic<bool> done{false};
    bool ok = false;
    std::thread worker([&] {
      ok = product.startBurning();
      done = true;
    });
    while (!done) {
      progress_.push_back(product.getBurningProgress());
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    worker.join();
    return ok;
  }

  Bytes Item(const char* name) { return sim::Device().ReadItem(name).value_or(Bytes{}); }

  bool EneFlashHoldsImage() {
    const Bytes flash = Item("ene.flash");
    constexpr std::ptrdiff_t kBootArea = 0x1800;
    return flash.size() >= package_.ene.size() &&
           std::equal(package_.ene.begin() + kBootArea, package_.ene.end(), flash.begin() + kBootArea);
  }

  test_support::ScratchFolder scratch_;
  // Small images keep the real-time waits of each programming pass short.
  Package package_ = update_e2e::MakePackage(fs::path(scratch_.path()) / "app",
                                             {.fwSize = 0x800, .eneSize = 0x1900, .mcuSize = 0x400,
                                              .rescueSize = 0x800, .edidIndex = 2});
  std::vector<int> progress_;
};

TEST_F(ProductOnEmulatedKernel, FindsTheKt900AndReadsItsVersions) {
  kt900_kernel::Kt900Kernel kernel(kOlderDevice);
  const Product product;
  ASSERT_TRUE(product.complete()) << dlerror();
  ASSERT_EQ(product.getDeviceCount(), 1);
  char16_t name[260] = {};
  ASSERT_TRUE(product.getDeviceFullNameByIndex(0, name));
  EXPECT_NE(Narrow(name).find("vid_3b6d&pid_0a19"), std::string::npos) << Narrow(name);
  ASSERT_TRUE(product.openDevice(0x3B6D, 0x0A19));
  char16_t version[260] = {};
  ASSERT_TRUE(product.getDeviceFwVer(version));
  EXPECT_EQ(Narrow(version), "1.0.0.1");
}

TEST_F(ProductOnEmulatedKernel, UpdatesEveryPartWithTheMcuThroughTheIspLoader) {
  kt900_kernel::Kt900Kernel kernel(kOlderDevice + "[mcu]\nswitch_shows = e731\n");
  const Product product;
  ASSERT_TRUE(product.complete()) << dlerror();
  EXPECT_TRUE(Update(product));
  EXPECT_TRUE(EneFlashHoldsImage());
  EXPECT_EQ(Item("ene.version"), (Bytes{1, 7, 2, 31}));
  EXPECT_TRUE(StartsWith(Item("mcu.aprom"), package_.mcu));
  EXPECT_EQ(Item("mcu.version"), (Bytes{1, 0, 0, 12}));
  EXPECT_EQ(Item("rtk.main.flash"), package_.fw);
  EXPECT_EQ(Item("rtk.rescue.flash"), package_.rescue);
  EXPECT_EQ(Item("rtk.edid_index"), Bytes{2});
  EXPECT_EQ(RecordsWith(kIspPath), 1);
  EXPECT_EQ(product.getBurningProgress(), 100);
}

}  // namespace
