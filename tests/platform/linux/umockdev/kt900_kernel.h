// The simulated KT900 seen through an emulated Linux kernel (umockdev): sysfs
// records, /dev/video, /dev/hidraw and /dev/bus/usb nodes, whose ioctls,
// writes and USB request blocks reach the chip models of sim/. The process
// must run under umockdev-wrapper.
//
// A mirror thread follows the simulated bus: when the MCU switches into a
// loader or the ENE chip restarts, the old USB device leaves the emulated
// kernel and the new one arrives under a new address, with uevents, as on a
// real bus.
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kt900_kernel {

// Faults of the kernel itself, as opposed to the chip models' own.
struct KernelFaults {
  // USB product IDs whose device nodes (hidraw and usbfs) refuse to open.
  std::vector<uint16_t> deniedProducts;
  // The Nth vendor control transfer (from 1) to the ENE chip's bootloader
  // ends as the kernel ends it when the device leaves: the URB completes with
  // -ENODEV, and every later request on that node fails with ENODEV.
  int bootloaderGoneAtTransfer = 0;
  // The Nth vendor control transfer to the ENE chip's bootloader stalls (-EPIPE).
  int bootloaderStallAtTransfer = 0;
  // hidraw answers HIDIOCSOUTPUT with ENOTTY, as kernels before 5.11 do.
  bool noOutputReportIoctl = false;
  // After this many output reports on hidraw nodes (0: never), the device
  // sends no more input reports: every read times out.
  int silentHidrawAfterWrites = 0;
};

// What crossed the emulated kernel.
struct Traffic {
  std::atomic<int> msOs10StringRequests{0};  // GET_DESCRIPTOR string 0xEE
  std::atomic<int> msOs20SetRequests{0};     // the MS OS 2.0 vendor request
  std::atomic<int> hubOpens{0};
  std::atomic<int> hidrawWrites{0};
  std::atomic<int> hidrawSetOutputIoctls{0};
  std::atomic<int> hidrawGetInputIoctls{0};
  std::atomic<int> eneVendorTransfers{0};
  // Per USB device (vvvv:pppp@address): how often it was asked for its
  // Microsoft OS descriptors (the 0xEE string, or the MS OS 2.0 set that its
  // BOS points to), and for its BOS descriptor.
  std::map<std::string, int> msOsRequestsByDevice() const;
  std::map<std::string, int> bosRequestsByDevice() const;

  mutable std::mutex mutex;
  std::map<std::string, int> msOsRequests;
  std::map<std::string, int> bosRequests;
};

class Kt900Kernel {
 public:
  // Builds the simulated device from `scenario` and the emulated kernel
  // around it: a root hub, the KT900 (capture node), and whatever the chip
  // models show on their bus now.
  explicit Kt900Kernel(const std::string& scenario, KernelFaults faults = {});
  ~Kt900Kernel();
  Kt900Kernel(const Kt900Kernel&) = delete;
  Kt900Kernel& operator=(const Kt900Kernel&) = delete;

  const Traffic& traffic() const;
  // "vvvv:pppp@address" of every USB device that arrived, in order, and of
  // those present now.
  std::vector<std::string> arrivals() const;
  std::vector<std::string> present() const;
  // true under umockdev-wrapper; elsewhere the product would reach the
  // machine's real devices.
  static bool Emulated();
  // Binds the test SDK beside the product library to the simulated RTK chip.
  // false: the stand-in library could not be loaded.
  static bool BindRtkSdk(const std::string& sdkLibraryPath);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace kt900_kernel
