// The product library, unchanged, through whole updates against an emulated
// kernel: hidapi over hidraw, libusb over usbfs and the RTK SDK loaded from
// the library's own folder, with the simulated KT900's chip models answering.
// Each case is a CTest entry of its own under umockdev-wrapper; the product
// waits in real time, so the cases run in parallel.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "e2e/update_e2e_support.h"
#include "kt900_kernel.h"
#include "sim/kt900.h"
#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using update_e2e::Bytes;
using update_e2e::Package;
using update_e2e::PackageSpec;

const fs::path kProductLibrary = KT900_PRODUCT_LIB;

// The LDROM loader's erase is shortened: the product waits for it in real time.
// Every part one version behind the package.
const std::string kOlderDevice = "[ldrom]\nerase_ms = 200\n";
// Every part but the MCU at the package's versions.
const std::string kOnlyMcuOlder =
    "[rtk]\ncustomer_version = 1.0.0.5\nrescue_version = 12\n[ene]\nversion = 1,7,2,31\n[ldrom]\nerase_ms = 200\n";
// Every part at the package's versions.
const std::string kCurrentDevice =
    "[rtk]\ncustomer_version = 1.0.0.5\nrescue_version = 12\n[ene]\nversion = 1,7,2,31\n[mcu]\nversion = 1,0,0,12\n";
// Every part but the ENE chip at the package's versions.
const std::string kOnlyEneOlder = "[rtk]\ncustomer_version = 1.0.0.5\nrescue_version = 12\n[mcu]\nversion = 1,0,0,12\n";

const char* const kIspPath = "MCU FW update using new hub ic or old ld rom!";
const char* const kApromPath = "MCU FW update using old hub ic and new ld rom!";
const Bytes kMcuUpdated{1, 0, 0, 12};
// The external-MCU command that makes the MCU show its update interface.
const Bytes kSwitchCommand{2, 0x19, 0xC0};

// Without the right to override file permissions, as a user without the udev
// rule runs; a no-op for a process that never had it.
bool DropFileAccessOverride() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) data[cap / 32].effective &= ~(1u << (cap % 32));
  return syscall(SYS_capset, &header, data) == 0;
}

// The exported functions of the product library, by name.
struct Product {
  void* library = dlopen(kProductLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
  int (*getDeviceCount)() = Resolve<int (*)()>("getDeviceCount");
  bool (*getDeviceFullNameByIndex)(int, char16_t*) = Resolve<bool (*)(int, char16_t*)>("getDeviceFullNameByIndex");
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

std::vector<std::string> Matching(const std::vector<std::string>& labels, const std::string& prefix) {
  std::vector<std::string> out;
  std::copy_if(labels.begin(), labels.end(), std::back_inserter(out),
               [&](const std::string& label) { return label.starts_with(prefix); });
  return out;
}

bool StartsWith(const Bytes& whole, const Bytes& prefix) {
  return whole.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), whole.begin());
}

class ProductOnEmulatedKernel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kt900_kernel::Kt900Kernel::Emulated()) << "run under umockdev-wrapper";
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

  // A piece of the simulated device's state (docs/simulator.md).
  Bytes Item(const char* name) { return sim::Device().ReadItem(name).value_or(Bytes{}); }

  bool EneFlashHoldsImage() {
    const Bytes flash = Item("ene.flash");
    constexpr std::ptrdiff_t kBootArea = 0x1800;
    return flash.size() >= package_.ene.size() &&
           std::equal(package_.ene.begin() + kBootArea, package_.ene.end(), flash.begin() + kBootArea);
  }

  test_support::ScratchFolder scratch_;
  // Small images keep the real-time waits of each programming pass short.
  Package package_ = update_e2e::MakePackage(
      fs::path(scratch_.path()) / "app",
      {.fwSize = 0x800, .eneSize = 0x1900, .mcuSize = 0x400, .rescueSize = 0x800, .edidIndex = 2});
  std::vector<int> progress_;
};

// Every part at the package's versions: nothing is due only when all four
// versions were read right, through the SDK and over usbfs.
TEST_F(ProductOnEmulatedKernel, FindsTheKt900AndReadsEveryVersionSoThatNothingIsDue) {
  kt900_kernel::Kt900Kernel kernel(kCurrentDevice);
  const Product product;
  ASSERT_TRUE(product.complete()) << dlerror();
  ASSERT_EQ(product.getDeviceCount(), 1);
  char16_t name[260] = {};
  ASSERT_TRUE(product.getDeviceFullNameByIndex(0, name));
  EXPECT_NE(Narrow(name).find("vid_3b6d&pid_0a19"), std::string::npos) << Narrow(name);
  ASSERT_TRUE(product.openDevice(0x3B6D, 0x0A19));
  EXPECT_GT(kernel.traffic().eneVendorTransfers.load(), 0);  // the ENE version, over usbfs
  char16_t version[260] = {};
  ASSERT_TRUE(product.getDeviceFwVer(version));
  EXPECT_EQ(Narrow(version), "1.0.0.5");

  const Bytes eneFlash = Item("ene.flash");
  EXPECT_TRUE(Update(product));
  EXPECT_EQ(Item("ene.flash"), eneFlash);
  EXPECT_TRUE(Item("rtk.main.flash").empty());
  EXPECT_TRUE(Item("rtk.rescue.flash").empty());
  const Bytes commands = Item("mcu.commands");
  EXPECT_EQ(std::search(commands.begin(), commands.end(), kSwitchCommand.begin(), kSwitchCommand.end()),
            commands.end());
  EXPECT_EQ(kernel.traffic().hidrawWrites.load() + kernel.traffic().hidrawSetOutputIoctls.load(), 0);
}

TEST_F(ProductOnEmulatedKernel, UpdatesEveryPartWithTheMcuThroughTheIspLoader) {
  kt900_kernel::Kt900Kernel kernel(kOlderDevice + "[mcu]\nswitch_shows = e731\n");
  const Product product;
  ASSERT_TRUE(product.complete()) << dlerror();
  EXPECT_TRUE(Update(product));
  EXPECT_TRUE(EneFlashHoldsImage());
  EXPECT_EQ(Item("ene.version"), (Bytes{1, 7, 2, 31}));
  EXPECT_TRUE(StartsWith(Item("mcu.aprom"), package_.mcu));
  EXPECT_EQ(Item("mcu.version"), kMcuUpdated);
  EXPECT_EQ(Item("rtk.main.flash"), package_.fw);
  EXPECT_EQ(Item("rtk.rescue.flash"), package_.rescue);
  EXPECT_EQ(Item("rtk.edid_index"), Bytes{2});
  EXPECT_EQ(RecordsWith(kIspPath), 1);
  EXPECT_GT(kernel.traffic().hidrawWrites.load(), 0);  // the ISP loader takes interrupt-out reports
  // The poller saw the progress rise, short of 100 while the update ran (the
  // last sample may fall after its end).
  ASSERT_GE(progress_.size(), 2u);
  EXPECT_TRUE(std::is_sorted(progress_.begin(), progress_.end()));
  EXPECT_GT(progress_.back(), 0);
  EXPECT_LE(progress_[progress_.size() - 2], 99);
  EXPECT_EQ(product.getBurningProgress(), 100);
  // The ENE chip came back twice under a new address, the loader came and went.
  const auto arrivals = kernel.arrivals();
  EXPECT_EQ(Matching(arrivals, "0cf2:"), (std::vector<std::string>{"0cf2:7500@3", "0cf2:7501@4", "0cf2:7500@5"}));
  EXPECT_EQ(Matching(arrivals, "3b6d:e731").size(), 1u);
  EXPECT_EQ(Matching(kernel.present(), "3b6d:e731").size(), 0u);
  EXPECT_EQ(Matching(kernel.present(), "0cf2:"), (std::vector<std::string>{"0cf2:7500@5"}));
}

// The application interface the MCU shows decides the product ID the APROM
// updater finds; the sequence probes e2c4 before e731, fa19 first of all.
class ApromUpdate : public ProductOnEmulatedKernel {
 protected:
  void UpdateThrough(const char* shows, kt900_kernel::KernelFaults faults = {}) {
    kt900_kernel::Kt900Kernel kernel(kOnlyMcuOlder + "[mcu]\nswitch_shows = " + shows + "\n", faults);
    const Product product;
    ASSERT_TRUE(product.complete()) << dlerror();
    EXPECT_TRUE(Update(product));
    EXPECT_EQ(RecordsWith(kApromPath), 1);
    EXPECT_EQ(RecordsWith(kIspPath), 0);
    EXPECT_TRUE(StartsWith(Item("mcu.aprom"), package_.mcu));
    EXPECT_EQ(Item("mcu.version"), kMcuUpdated);
    // Output reports with the kernel's output-report request (HIDIOCSOUTPUT),
    // as writes only where the kernel lacks it; input reports fetched with
    // GET_REPORT(Input).
    const auto& traffic = kernel.traffic();
    const bool ioctl = !faults.noOutputReportIoctl;
    EXPECT_EQ(traffic.hidrawSetOutputIoctls.load() > 0, ioctl);
    EXPECT_EQ(traffic.hidrawWrites.load() > 0, !ioctl);
    EXPECT_GT(traffic.hidrawGetInputIoctls.load(), 0);
  }
};

TEST_F(ApromUpdate, ThroughTheFa19Interface) { UpdateThrough("fa19"); }
TEST_F(ApromUpdate, ThroughTheE2c4Interface) { UpdateThrough("e2c4"); }

// A kernel without HIDIOCSOUTPUT: the output reports go out as writes.
TEST_F(ApromUpdate, OnAKernelWithoutTheOutputReportIoctl) {
  kt900_kernel::KernelFaults faults;
  faults.noOutputReportIoctl = true;
  UpdateThrough("fa19", faults);
}

// A whole ENE step asks each USB device for its Microsoft OS descriptors at
// most once, and never opens a hub. Only a device of USB 2.01 or later is
// asked for its BOS.
TEST_F(ProductOnEmulatedKernel, AnEneStepAsksEachDeviceForItsDescriptorsOnce) {
  kt900_kernel::Kt900Kernel kernel(kOnlyEneOlder);
  const Product product;
  ASSERT_TRUE(product.complete()) << dlerror();
  EXPECT_TRUE(Update(product));
  EXPECT_TRUE(EneFlashHoldsImage());
  const auto requests = kernel.traffic().msOsRequestsByDevice();
  // The KT900, and the ENE chip in its firmware and in its bootloader (the
  // step does not look for it once it restarts into its firmware again).
  EXPECT_EQ(requests, (std::map<std::string, int>{{"3b6d:0a19@2", 1}, {"0cf2:7500@3", 1}, {"0cf2:7501@4", 1}}));
  // The KT900 has no BOS and is asked for the 0xEE string; the ENE chip
  // announces itself in MS OS 2.0 and is never asked for it.
  EXPECT_EQ(kernel.traffic().msOs10StringRequests.load(), 1);
  EXPECT_EQ(kernel.traffic().msOs20SetRequests.load(), 2);
  EXPECT_EQ(kernel.traffic().hubOpens.load(), 0);
  // The ENE chip is a USB 2.01 device, the KT900 a 2.00 one.
  std::vector<std::string> askedForBos;
  for (const auto& [device, times] : kernel.traffic().bosRequestsByDevice()) askedForBos.push_back(device);
  EXPECT_EQ(askedForBos, (std::vector<std::string>{"0cf2:7500@3", "0cf2:7501@4"}));
}

// Faults of the kernel end the step false, within bounds, with the reason in
// a WARNING record.
struct KernelFaultCase {
  const char* name;
  std::string scenario;
  kt900_kernel::KernelFaults faults;
  const char* failure;              // the step's failure record
  std::vector<std::string> reason;  // texts of one WARNING record
};

void PrintTo(const KernelFaultCase& c, std::ostream* out) { *out << c.name; }

class KernelFault : public ProductOnEmulatedKernel, public ::testing::WithParamInterface<KernelFaultCase> {};

TEST_P(KernelFault, EndsTheStepFalseWithItsReason) {
  const KernelFaultCase& c = GetParam();
  if (!c.faults.deniedProducts.empty()) {
    ASSERT_TRUE(DropFileAccessOverride());
  }
  kt900_kernel::Kt900Kernel kernel(c.scenario, c.faults);
  const Product product;
  ASSERT_TRUE(product.complete()) << dlerror();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Update(product));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(90));
  EXPECT_EQ(RecordsWith(c.failure), 1);
  const auto records = LogRecords();
  const bool reasoned = std::any_of(records.begin(), records.end(), [&](const std::string& r) {
    return r.find("WARNING") != std::string::npos &&
           std::all_of(c.reason.begin(), c.reason.end(),
                       [&](const std::string& text) { return r.find(text) != std::string::npos; });
  });
  EXPECT_TRUE(reasoned) << ::testing::PrintToString(records);
}

kt900_kernel::KernelFaults Denied(uint16_t productId) {
  kt900_kernel::KernelFaults f;
  f.deniedProducts = {productId};
  return f;
}
kt900_kernel::KernelFaults BootloaderGoneAt(int transfer) {
  kt900_kernel::KernelFaults f;
  f.bootloaderGoneAtTransfer = transfer;
  return f;
}
kt900_kernel::KernelFaults BootloaderStallAt(int transfer) {
  kt900_kernel::KernelFaults f;
  f.bootloaderStallAtTransfer = transfer;
  return f;
}
kt900_kernel::KernelFaults SilentHidraw() {
  kt900_kernel::KernelFaults f;
  f.silentHidrawAfterWrites = 2;
  return f;
}

// Transfer 10 to the bootloader lies in its first page walk.
INSTANTIATE_TEST_SUITE_P(
    Cases, KernelFault,
    ::testing::Values(
        KernelFaultCase{"HidrawPermissionDenied",
                        kOnlyMcuOlder + "[mcu]\nswitch_shows = fa19\n",
                        Denied(0xFA19),
                        "MCU FW update Failed!",
                        {"/dev/hidraw", "Permission denied"}},
        KernelFaultCase{
            "UsbfsPermissionDenied", kOnlyEneOlder, Denied(0x7500), "ENE FW update Failed!", {"LIBUSB_ERROR_ACCESS"}},
        KernelFaultCase{"EneGoneMidTransfer",
                        kOnlyEneOlder,
                        BootloaderGoneAt(10),
                        "ENE FW update Failed!",
                        {"LIBUSB_ERROR_NO_DEVICE"}},
        KernelFaultCase{"EneControlTransferStalls",
                        kOnlyEneOlder,
                        BootloaderStallAt(10),
                        "ENE FW update Failed!",
                        {"LIBUSB_ERROR_PIPE"}},
        KernelFaultCase{"HidrawDeviceGoneMidTransfer",
                        kOnlyMcuOlder + "[mcu]\nswitch_shows = e731\n[isp]\nvanish_after_packets = 2\n",
                        {},
                        "MCU FW update Failed!",
                        {"/dev/hidraw", "device disconnected"}},
        KernelFaultCase{"HidrawReadTimesOut",
                        kOnlyMcuOlder + "[mcu]\nswitch_shows = e731\n",
                        SilentHidraw(),
                        "MCU FW update Failed!",
                        {"/dev/hidraw", "no report within"}}),
    [](const ::testing::TestParamInfo<KernelFaultCase>& param) { return std::string(param.param.name); });

}  // namespace
