/*
 * Mirrors the simulated device bus into a umockdev testbed as Linux USB devices, so that code
 * under test finds sysfs records, usbfs nodes and hidraw children and talks to the sim models
 * through them. State owns the testbed, every Node it creates (kept until destruction), the
 * mirrored devices and the Traffic counters. A mirror thread calls Sync every 2 ms, which removes
 * devices whose bus paths have all left and adds a device for each new set of interfaces. Hidraw
 * writes and output-report ioctls go to the sim HID endpoint, and any report it then has is pushed
 * back for the host to read. Usbfs control URBs are parsed into setup packets, answered at once by
 * ControlRequest and queued until reaped, while KernelFaults can change those answers.
 */
#include "kt900_kernel.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <umockdev.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <set>
#include <span>
#include <thread>

#include "platform/rtk_sdk.h"
#include "sim/bus.h"
#include "sim/clock.h"
#include "sim/ene_chip.h"
#include "sim/kt900.h"
#include "sim/scenario.h"
#include "support/little_endian_bytes.h"

namespace kt900_kernel {

namespace {

using Bytes = std::vector<uint8_t>;

// Devices with this vendor id get node.ene set, and only those nodes pass vendor control requests
// on to the sim USB endpoint.
constexpr uint16_t kEneVendor = 0x0CF2;
// Only nodes with this product id are subject to the bootloader stall and gone faults in
// ControlRequest.
constexpr uint16_t kEneBootloaderProduct = 0x7501;
// The vendor request code placed in the BOS capability; a device-to-host vendor request with this
// code and wIndex 7 returns the MS OS 2.0 set.
constexpr uint8_t kMsOs20VendorCode = 0x20;
// Descriptor types as they appear in the high byte of wValue of GET_DESCRIPTOR.
constexpr uint8_t kDescriptorDevice = 1, kDescriptorConfig = 2, kDescriptorString = 3, kDescriptorBos = 0x0F;

using test_support::Put16;
using test_support::Put32;

void Append(Bytes& a, const Bytes& b) { a.insert(a.end(), b.begin(), b.end()); }

// Two lower-case digits per byte with no separator, e.g. {0x12, 0xAB} gives "12ab"; used for the
// "H:" attributes of the sysfs records.
std::string Hex(std::span<const uint8_t> bytes) {
  std::string out;
  char two[3];
  for (const uint8_t b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    out += two;
  }
  return out;
}

// Masks to 16 bits and prints four lower-case digits, e.g. 0x1D6B gives "1d6b"; callers take
// substr(2) where a one-byte value is wanted.
std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", value & 0xFFFF);
  return text;
}

// --- What a USB device tells about itself ------------------------------------

struct InterfaceSpec {
  uint8_t number = 0;
  // Class 3 makes ConfigDescriptor add a HID class descriptor and AddDevice add hid and hidraw
  // children.
  uint8_t interfaceClass = 0;
  Bytes reportDescriptor;  // HID interfaces: the hidraw child's descriptor
  std::string busPath;     // HID interfaces: the sim bus path behind it
};

struct UsbDeviceSpec {
  // 0x0200 unless set; Sync sets 0x0201 for devices that carry a BOS.
  uint16_t vendorId = 0, productId = 0, bcdUsb = 0x0200;
  // Class 9 makes AddDevice treat the device as the root hub, with address 1 and the syspath usb1.
  uint8_t deviceClass = 0;
  std::string product;
  std::vector<InterfaceSpec> interfaces;
  std::string interfaceGuid;  // announced in MS OS 2.0 descriptors; empty: none
  std::string busPath;        // the sim bus path behind a WinUSB device
  // Only with an interface of class 0x0E numbered 0 does AddDevice add a video4linux child record.
  bool videoChild = false;
};

// No GUID and no bus path, so the device gets no BOS and its usbfs node answers only standard
// descriptor requests.
UsbDeviceSpec PlainDevice(uint16_t vendorId, uint16_t productId, uint8_t deviceClass, std::string product,
                          std::vector<InterfaceSpec> interfaces) {
  UsbDeviceSpec spec;
  spec.vendorId = vendorId;
  spec.productId = productId;
  spec.deviceClass = deviceClass;
  spec.product = std::move(product);
  spec.interfaces = std::move(interfaces);
  return spec;
}

// The standard 18-byte device descriptor: protocol fields zero, max packet 64, bcdDevice 0x0100,
// manufacturer string 1, product string 2, no serial, one configuration; ControlRequest answers
// exactly string indices 1 and 2.
Bytes DeviceDescriptor(const UsbDeviceSpec& d) {
  Bytes b = {18, kDescriptorDevice};
  Put16(b, d.bcdUsb);
  for (const uint8_t v : {d.deviceClass, uint8_t{0}, uint8_t{0}, uint8_t{64}}) b.push_back(v);
  Put16(b, d.vendorId);
  Put16(b, d.productId);
  Put16(b, 0x0100);
  for (const uint8_t v : {1, 2, 0, 1}) b.push_back(v);
  return b;
}

// A 9-byte HID descriptor announcing one report descriptor (type 0x22) of reportLength bytes,
// which must match what HIDIOCGRDESC hands out.
Bytes HidClassDescriptor(std::size_t reportLength) {
  Bytes b = {9, 0x21, 0x11, 0x01, 0, 1, 0x22};
  Put16(b, reportLength);
  return b;
}

// Each interface gets a 9-byte descriptor with no endpoints; wTotalLength counts the 9-byte header
// plus the body, e.g. one HID interface gives 9 + 9 + 9 = 27, then configuration value 1,
// attributes 0x80 and max power 50.
Bytes ConfigDescriptor(const UsbDeviceSpec& d) {
  Bytes body;
  for (const auto& i : d.interfaces) {
    Append(body, {9, 4, i.number, 0, 0, i.interfaceClass, 0, 0, 0});
    if (i.interfaceClass == 3) Append(body, HidClassDescriptor(i.reportDescriptor.size()));
  }
  Bytes b = {9, kDescriptorConfig};
  Put16(b, 9 + body.size());
  for (const uint8_t v :
       {static_cast<uint8_t>(d.interfaces.size()), uint8_t{1}, uint8_t{0}, uint8_t{0x80}, uint8_t{50}})
    b.push_back(v);
  Append(b, body);
  return b;
}

// A vendor collection of one unnumbered report each way.
Bytes ReportDescriptor(uint16_t usagePage, uint16_t usage, uint16_t inputLength, uint16_t outputLength) {
  // Usage page as a two-byte item, usage truncated to its low byte, logical range 0 to 255, 8-bit
  // fields; each count is one less than the length, e.g. 65 gives 64, and a length of 1 or less
  // adds no item for that direction.
  Bytes b = {0x06};
  Put16(b, usagePage);
  Append(b, {0x09, static_cast<uint8_t>(usage), 0xA1, 0x01, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08});
  if (inputLength > 1) Append(b, {0x95, static_cast<uint8_t>(inputLength - 1), 0x09, 0x01, 0x81, 0x02});
  if (outputLength > 1) Append(b, {0x95, static_cast<uint8_t>(outputLength - 1), 0x09, 0x01, 0x91, 0x02});
  b.push_back(0xC0);
  return b;
}

// Widens each char as a byte to one little-endian 16-bit unit and ends with a zero unit, e.g. "ab"
// gives 61 00 62 00 00 00.
Bytes Utf16Z(std::string_view text) {
  Bytes b;
  for (const char c : text) Put16(b, static_cast<unsigned char>(c));
  Put16(b, 0);
  return b;
}

// The MS OS 2.0 descriptor set: WinUSB, and the device interface GUID.
Bytes MsOs20Set(const std::string& guid) {
  // A compatible-ID feature descriptor of 20 bytes, feature type 3, the ID padded with zeros to
  // eight bytes and an empty sub-compatible ID.
  Bytes compatibleId = {20, 0, 3, 0, 'W', 'I', 'N', 'U', 'S', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const Bytes name = Utf16Z("DeviceInterfaceGUIDs");
  Bytes value = Utf16Z(guid);
  // A second zero unit ends the multi-string list after the GUID's own terminator.
  Put16(value, 0);
  Bytes property;
  // 10 bytes of length, type, data type and the two size fields, plus the name and the value.
  Put16(property, 10 + name.size() + value.size());
  Put16(property, 4);
  Put16(property, 7);  // REG_MULTI_SZ
  Put16(property, name.size());
  Append(property, name);
  Put16(property, value.size());
  Append(property, value);
  Bytes set;
  // Set header: 10 bytes long, type 0, the same version value that Bos puts in its capability, and
  // a total length covering header, compatible ID and property.
  Put16(set, 10);
  Put16(set, 0);
  Put32(set, 0x06030000);
  Put16(set, 10 + compatibleId.size() + property.size());
  Append(set, compatibleId);
  Append(set, property);
  return set;
}

// One platform capability of 28 bytes whose fixed 16 bytes follow the reserved byte; then the
// version, the set length (which must equal MsOs20Set's size for a host to fetch it), the vendor
// code and a zero byte; the whole BOS is 5 + 28 = 33 bytes.
Bytes Bos(std::size_t msOs20SetLength) {
  Bytes cap = {28,   0x10, 0x05, 0,    0xDF, 0x60, 0xDD, 0xD8, 0x89, 0x45,
               0xC7, 0x4C, 0x9C, 0xD2, 0x65, 0x9D, 0x9E, 0x64, 0x8A, 0x9F};
  Put32(cap, 0x06030000);
  Put16(cap, msOs20SetLength);
  cap.push_back(kMsOs20VendorCode);
  cap.push_back(0);
  Bytes bos = {5, kDescriptorBos};
  Put16(bos, 5 + cap.size());
  bos.push_back(1);
  Append(bos, cap);
  return bos;
}

// The length byte is filled in last, e.g. "abc" gives 2 + 6 = 8.
Bytes StringDescriptor(std::string_view text) {
  Bytes b = {0, kDescriptorString};
  for (const char c : text) Put16(b, static_cast<unsigned char>(c));
  b[0] = static_cast<uint8_t>(b.size());
  return b;
}

// --- One emulated device node -----------------------------------------------

enum class NodeKind { Hidraw, Usbfs, Other };

// How a control request ended, in the kernel's terms.
enum class Completion { Done, Stall, Gone };

struct Node {
  NodeKind kind = NodeKind::Other;
  std::string devnode;  // "/dev/hidraw3"
  std::string label;    // "vvvv:pppp@address"
  std::string busPath;  // the sim bus path behind it; empty: the harness answers alone
  UsbDeviceSpec spec;
  Bytes deviceDescriptor, configDescriptor, reportDescriptor, bos, msOs20Set;
  bool hub = false;
  bool ene = false;
  // Stays null for denied products; the destructor detaches only nodes that have one.
  UMockdevIoctlBase* handler = nullptr;
  int deviceFd = -1;  // the emulated node's other end
  // Back-pointer through which the callbacks reach the faults, the traffic counters and the clock.
  Kt900Kernel::State* state = nullptr;

  // Guards deviceFd, reapable and gone, which callback threads and HangUp touch.
  std::mutex mutex;
  // Per client, the submitted URBs not yet reaped, each holding a reference released when reaped,
  // when the client vanishes or at destruction.
  std::map<UMockdevIoctlClient*, std::deque<UMockdevIoctlData*>> reapable;
  bool gone = false;  // a kernel fault took it away
  // A 1-based count of vendor transfers on this node, compared with the bootloader fault settings.
  std::atomic<int> vendorTransfers{0};
};

struct MirroredDevice {
  std::string label;
  std::string syspath;
  std::vector<std::string> childSyspaths;  // deepest last
  // Empty means untracked: Sync never removes such a device (the root hub and the device the
  // constructor adds).
  std::vector<std::string> busPaths;
  // Hung up before the device's records are removed.
  std::vector<Node*> hidraws;
};

}  // namespace

struct Kt900Kernel::State {
  KernelFaults faults;
  Traffic traffic;
  UMockdevTestbed* testbed = nullptr;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  std::mutex testbedMutex;                   // testbed changes and the node list
  std::vector<std::unique_ptr<Node>> nodes;  // kept to the end: late callbacks may still reach them
  std::vector<MirroredDevice> mirrored;
  // Labels in the order added, denied devices included; removal never takes one out.
  std::vector<std::string> arrivals;
  // Starts at 2 because the root hub has address 1; addresses are never reused.
  unsigned nextAddress = 2;
  unsigned nextPort = 1;
  unsigned nextHidraw = 0;
  unsigned nextHid = 1;

  // Serializes FollowRealClock across callback threads, so two of them cannot both add the same
  // gap.
  std::mutex clockMutex;

  std::mutex stopMutex;
  std::condition_variable stopSignal;
  bool stopping = false;
  std::thread mirror;

  // The chip models keep virtual time; here it follows the real clock, so
  // that the waits they model (an erase) last as long as the product waits.
  void FollowRealClock() {
    // Virtual time only moves forward: if the models already advanced it past real time nothing
    // happens; e.g. 150 ms real and 100 ms virtual advance it by 50.
    std::lock_guard lock(clockMutex);
    const auto real = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    const uint64_t virtualNow = sim::clock::NowMs();
    if (real > virtualNow) sim::clock::Advance(static_cast<uint32_t>(real - virtualNow));
  }

  std::string AddDevice(const UsbDeviceSpec& spec);
  void RemoveDevice(const MirroredDevice& device);
  void Sync();
  Node* NewNode(NodeKind kind, const std::string& devnode, const std::string& label);
};

namespace {

// --- ioctl plumbing ------------------------------------------------------------

UMockdevIoctlData* Resolve(UMockdevIoctlData* data, std::size_t offset, std::size_t length) {
  // On failure the error is dropped and null comes back.
  GError* error = nullptr;
  UMockdevIoctlData* out = umockdev_ioctl_data_resolve(data, offset, length, &error);
  if (error != nullptr) g_error_free(error);
  return out;
}

// result becomes the ioctl's return value and error its errno.
void Complete(UMockdevIoctlClient* client, long result, int error) {
  umockdev_ioctl_client_complete(client, result, error);
}

// The size field is left out, so the models built with length 0 match a request of any buffer
// length; the handlers take the length from _IOC_SIZE.
bool SameIoctl(unsigned long request, unsigned long model) {
  return _IOC_TYPE(request) == _IOC_TYPE(model) && _IOC_NR(request) == _IOC_NR(model) &&
         _IOC_DIR(request) == _IOC_DIR(model);
}

// Pushes an input report into the node's other end, where the host's read finds it.
void PushInputReport(Node& node, std::span<const uint8_t> report) {
  std::lock_guard lock(node.mutex);
  // After HangUp deviceFd is -1, so reports for a removed device are dropped.
  if (node.deviceFd < 0 || report.empty()) return;
  const ssize_t n = write(node.deviceFd, report.data(), report.size());
  (void)n;  // a full queue drops the report, as hidraw does
}

// The device left: readers of the node see it hang up, as hidraw's do. The
// node's other end is swapped for /dev/null rather than closed, since the
// testbed still owns the descriptor.
void HangUp(Node& node) {
  // Under the node mutex, so no report is written into the descriptor while it is swapped.
  std::lock_guard lock(node.mutex);
  if (node.deviceFd < 0) return;
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null >= 0) {
    dup2(null, node.deviceFd);
    close(null);
  }
  // From here PushInputReport does nothing for this node.
  node.deviceFd = -1;
}

// After an output report the device may have an interrupt-in report ready.
void CollectInterruptReport(Node& node, sim::HidEndpoint& endpoint) {
  // Takes at most one report from the endpoint per call, in a buffer of 1024 bytes.
  uint8_t report[1024];
  const int n = endpoint.Read(report, 0);
  if (n > 0) PushInputReport(node, {report, static_cast<std::size_t>(n)});
}

// Every write is counted before the endpoint is looked up; a bus path that left gives ENODEV and a
// refused report EPIPE. With silentHidrawAfterWrites 0 every write may yield a report; with 3,
// writes 1 to 3 do and later ones complete without one. TRUE marks the request handled.
gboolean OnHidrawWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer userData) {
  Node& node = *static_cast<Node*>(userData);
  node.state->FollowRealClock();
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  const int writes = ++node.state->traffic.hidrawWrites;
  const auto endpoint = sim::Device().bus().FindHid(node.busPath);
  if (endpoint == nullptr) {
    Complete(client, -1, ENODEV);
    return TRUE;
  }
  // A negative data length is clamped to an empty report.
  const std::span<const uint8_t> report(arg->data, static_cast<std::size_t>(std::max(arg->data_len, 0)));
  if (!endpoint->Write(report)) {
    Complete(client, -1, EPIPE);
    return TRUE;
  }
  const int silentAfter = node.state->faults.silentHidrawAfterWrites;
  if (silentAfter == 0 || writes <= silentAfter) CollectInterruptReport(node, *endpoint);
  Complete(client, static_cast<long>(report.size()), 0);
  return TRUE;
}

// Fixed-size requests are matched exactly, variable-length ones with SameIoctl; every branch
// completes the client, and a bus path that left fails all of them with ENODEV.
gboolean OnHidrawIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer userData) {
  Node& node = *static_cast<Node*>(userData);
  node.state->FollowRealClock();
  const unsigned long request = umockdev_ioctl_client_get_request(client);
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  const auto endpoint = sim::Device().bus().FindHid(node.busPath);
  if (endpoint == nullptr) {
    Complete(client, -1, ENODEV);
    return TRUE;
  }
  const std::size_t size = _IOC_SIZE(request);
  if (request == HIDIOCGRDESCSIZE) {
    UMockdevIoctlData* out = Resolve(arg, 0, sizeof(int));
    const int length = static_cast<int>(node.reportDescriptor.size());
    std::memcpy(out->data, &length, sizeof length);
    Complete(client, 0, 0);
  } else if (request == HIDIOCGRDESC) {
    UMockdevIoctlData* out = Resolve(arg, 0, sizeof(hidraw_report_descriptor));
    auto* descriptor = reinterpret_cast<hidraw_report_descriptor*>(out->data);
    // Copies no more than the size the caller put in the struct, nor more than the node's
    // descriptor holds.
    const std::size_t length = std::min<std::size_t>(descriptor->size, node.reportDescriptor.size());
    std::memcpy(descriptor->value, node.reportDescriptor.data(), length);
    Complete(client, 0, 0);
  } else if (request == HIDIOCGRAWINFO) {
    UMockdevIoctlData* out = Resolve(arg, 0, sizeof(hidraw_devinfo));
    // Bus type 3 is USB, with the device's vendor and product ids.
    hidraw_devinfo info{3, static_cast<__s16>(node.spec.vendorId), static_cast<__s16>(node.spec.productId)};
    std::memcpy(out->data, &info, sizeof info);
    Complete(client, 0, 0);
  } else if (SameIoctl(request, HIDIOCGINPUT(0))) {
    node.state->traffic.hidrawGetInputIoctls++;
    UMockdevIoctlData* buffer = Resolve(arg, 0, size);
    const bool ok = endpoint->GetInputReport({buffer->data, size});
    Complete(client, ok ? static_cast<long>(size) : -1, ok ? 0 : EPIPE);
  } else if (SameIoctl(request, HIDIOCSOUTPUT(0)) && node.state->faults.noOutputReportIoctl) {
    Complete(client, -1, ENOTTY);
  } else if (SameIoctl(request, HIDIOCSOUTPUT(0))) {
    // The output-report request reaches the device as a write() does.
    node.state->traffic.hidrawSetOutputIoctls++;
    UMockdevIoctlData* buffer = Resolve(arg, 0, size);
    const bool ok = endpoint->Write({buffer->data, size});
    if (ok) CollectInterruptReport(node, *endpoint);
    Complete(client, ok ? static_cast<long>(size) : -1, ok ? 0 : EPIPE);
  } else if (SameIoctl(request, HIDIOCSFEATURE(0)) || SameIoctl(request, HIDIOCGFEATURE(0))) {
    Complete(client, -1, EPIPE);  // the interfaces have no feature reports
  } else {
    Complete(client, -1, ENOTTY);
  }
  return TRUE;
}

// A standard or vendor control request on a USB device; `data` is the data stage.
Completion ControlRequest(Node& node, const sim::SetupPacket& setup, std::span<uint8_t> data, std::size_t& length) {
  Traffic& traffic = node.state->traffic;
  // Cuts the answer to the data stage, e.g. a 9-byte request for the configuration descriptor gets
  // only its header.
  const auto reply = [&](const Bytes& bytes) {
    length = std::min(bytes.size(), data.size());
    std::copy_n(bytes.begin(), length, data.begin());
    return Completion::Done;
  };
  // Counted per device label under the traffic mutex.
  const auto count = [&](std::map<std::string, int>& byDevice) {
    std::lock_guard lock(traffic.mutex);
    byDevice[node.label]++;
  };
  length = 0;
  // A standard device-to-host GET_DESCRIPTOR; any type or string index not handled here stalls.
  if (setup.bmRequestType == 0x80 && setup.bRequest == 6) {  // GET_DESCRIPTOR
    const uint8_t type = static_cast<uint8_t>(setup.wValue >> 8);
    const uint8_t index = static_cast<uint8_t>(setup.wValue);
    if (type == kDescriptorDevice) return reply(node.deviceDescriptor);
    if (type == kDescriptorConfig) return reply(node.configDescriptor);
    if (type == kDescriptorBos) {
      count(traffic.bosRequests);
      return node.bos.empty() ? Completion::Stall : reply(node.bos);
    }
    if (type == kDescriptorString) {
      // The language list, with the single language 0x0409.
      if (index == 0) return reply({4, kDescriptorString, 0x09, 0x04});
      if (index == 0xEE) {
        traffic.msOs10StringRequests++;
        count(traffic.msOsRequests);
        return Completion::Stall;  // no MS OS 1.0 descriptors
      }
      if (index == 2) return reply(StringDescriptor(node.spec.product));
      if (index == 1) return reply(StringDescriptor("Quorvane"));
    }
    return Completion::Stall;
  }
  // Only nodes given a GUID answer the MS OS 2.0 request; on others it falls through and stalls.
  if (setup.bmRequestType == 0xC0 && setup.bRequest == kMsOs20VendorCode && setup.wIndex == 7 &&
      !node.msOs20Set.empty()) {
    traffic.msOs20SetRequests++;
    count(traffic.msOsRequests);
    return reply(node.msOs20Set);
  }
  // Only vendor-type requests on ene nodes go on; every other request stalls.
  if ((setup.bmRequestType & 0x60) != 0x40 || !node.ene) return Completion::Stall;

  // The ENE chip's register window.
  traffic.eneVendorTransfers++;
  // Faults compare against this count, so a fault index that no transfer reaches never fires.
  const int index = ++node.vendorTransfers;
  const KernelFaults& faults = node.state->faults;
  if (node.spec.productId == kEneBootloaderProduct) {
    if (index == faults.bootloaderGoneAtTransfer) return Completion::Gone;
    if (index == faults.bootloaderStallAtTransfer) return Completion::Stall;
  }
  const auto endpoint = sim::Device().bus().FindUsb(node.busPath);
  if (endpoint == nullptr) return Completion::Gone;
  if (!endpoint->ControlTransfer(setup, data)) return Completion::Stall;
  // A successful transfer always reports the whole data stage as moved.
  length = data.size();
  return Completion::Done;
}

// The URB completes before the ioctl returns; the submit itself succeeds even when the transfer
// failed, with the failure carried in the URB's status for the reap to report.
void SubmitUrb(Node& node, UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  UMockdevIoctlData* urbData = Resolve(arg, 0, sizeof(usbdevfs_urb));
  if (urbData == nullptr) return Complete(client, -1, EFAULT);
  auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData->data);
  // Only control URBs with room for the 8-byte setup packet are accepted.
  if (urb->type != USBDEVFS_URB_TYPE_CONTROL || urb->buffer_length < 8) return Complete(client, -1, EINVAL);
  UMockdevIoctlData* buffer =
      Resolve(urbData, offsetof(usbdevfs_urb, buffer), static_cast<std::size_t>(urb->buffer_length));
  if (buffer == nullptr) return Complete(client, -1, EFAULT);
  const uint8_t* s = buffer->data;
  const sim::SetupPacket setup{s[0], s[1], static_cast<uint16_t>(s[2] | (s[3] << 8)),
                               static_cast<uint16_t>(s[4] | (s[5] << 8)), static_cast<uint16_t>(s[6] | (s[7] << 8))};
  // The data stage is the smaller of wLength and what follows the setup bytes, e.g. buffer_length
  // 72 and wLength 255 give 64.
  const std::size_t stage = std::min<std::size_t>(setup.wLength, static_cast<std::size_t>(urb->buffer_length) - 8);
  std::size_t length = 0;
  const Completion completion = ControlRequest(node, setup, {buffer->data + 8, stage}, length);
  urb->actual_length = static_cast<int>(length);
  urb->status = completion == Completion::Done ? 0 : completion == Completion::Stall ? -EPIPE : -ENODEV;
  {
    std::lock_guard lock(node.mutex);
    // A gone device fails every later ioctl except reaping with ENODEV.
    if (completion == Completion::Gone) node.gone = true;
    // The extra reference keeps the URB's data alive after this ioctl completes, until ReapUrb
    // hands it back.
    node.reapable[client].push_back(static_cast<UMockdevIoctlData*>(g_object_ref(urbData)));
  }
  Complete(client, 0, 0);
}

// Hands out the client's oldest completed URB; neither reap request ever blocks: an empty queue
// gives EAGAIN, or ENODEV once the device is gone.
void ReapUrb(Node& node, UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
  UMockdevIoctlData* urbData = nullptr;
  {
    std::lock_guard lock(node.mutex);
    auto& queue = node.reapable[client];
    if (!queue.empty()) {
      urbData = queue.front();
      queue.pop_front();
    }
  }
  if (urbData == nullptr) return Complete(client, -1, node.gone ? ENODEV : EAGAIN);
  UMockdevIoctlData* slot = Resolve(arg, 0, sizeof(void*));
  if (slot == nullptr) {
    g_object_unref(urbData);
    return Complete(client, -1, EFAULT);
  }
  // Puts the URB's pointer into the caller's slot, then drops the queue's reference.
  umockdev_ioctl_data_set_ptr(slot, 0, urbData);
  g_object_unref(urbData);
  Complete(client, 0, 0);
}

gboolean OnUsbfsIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer userData) {
  Node& node = *static_cast<Node*>(userData);
  node.state->FollowRealClock();
  const unsigned long request = umockdev_ioctl_client_get_request(client);
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  bool gone = false;
  {
    std::lock_guard lock(node.mutex);
    gone = node.gone;
  }
  // Reaping comes before the gone check, so URBs completed before the device left can still be
  // collected.
  if (request == USBDEVFS_REAPURBNDELAY || request == USBDEVFS_REAPURB) {
    ReapUrb(node, client, arg);
  } else if (gone || (node.ene && sim::Device().bus().FindUsb(node.busPath) == nullptr)) {
    Complete(client, -1, ENODEV);
  } else if (request == USBDEVFS_SUBMITURB) {
    SubmitUrb(node, client, arg);
  } else if (request == USBDEVFS_GET_CAPABILITIES) {
    UMockdevIoctlData* out = Resolve(arg, 0, sizeof(uint32_t));
    // No optional usbfs capabilities are announced.
    const uint32_t caps = 0;
    std::memcpy(out->data, &caps, sizeof caps);
    Complete(client, 0, 0);
  } else if (request == USBDEVFS_CLAIMINTERFACE || request == USBDEVFS_RELEASEINTERFACE ||
             request == USBDEVFS_DISCONNECT_CLAIM || request == USBDEVFS_SETCONFIGURATION) {
    // Accepted and ignored, since transfers never depend on a claim or configuration.
    Complete(client, 0, 0);
  } else if (request == USBDEVFS_GETDRIVER || request == USBDEVFS_IOCTL) {
    Complete(client, -1, ENODATA);  // no kernel driver bound
  } else if (request == USBDEVFS_DISCARDURB) {
    Complete(client, -1, EINVAL);  // every URB completes at once
  } else {
    Complete(client, -1, ENOTTY);
  }
  return TRUE;
}

// Only opens of the root hub's node are counted.
void OnClientConnected(UMockdevIoctlBase*, UMockdevIoctlClient*, gpointer userData) {
  Node& node = *static_cast<Node*>(userData);
  if (node.hub) node.state->traffic.hubOpens++;
}

// A client that closed the node without reaping leaves queued URBs, whose references are dropped
// here.
void OnClientVanished(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer userData) {
  Node& node = *static_cast<Node*>(userData);
  std::lock_guard lock(node.mutex);
  const auto it = node.reapable.find(client);
  if (it == node.reapable.end()) return;
  for (UMockdevIoctlData* data : it->second) g_object_unref(data);
  node.reapable.erase(it);
}

// --- sysfs records -------------------------------------------------------------

std::string Record(const std::string& path, const std::vector<std::string>& lines) {
  // One record in the text form umockdev_testbed_add_from_string reads: a "P:" line, its lines and
  // a blank line.
  std::string out = "P: " + path + "\n";
  for (const auto& line : lines) out += line + "\n";
  return out + "\n";
}

}  // namespace

// The node stays owned by nodes until State is destroyed, so the pointer stays valid; callers hold
// testbedMutex.
Node* Kt900Kernel::State::NewNode(NodeKind kind, const std::string& devnode, const std::string& label) {
  auto node = std::make_unique<Node>();
  node->kind = kind;
  node->devnode = devnode;
  node->label = label;
  node->state = this;
  nodes.push_back(std::move(node));
  return nodes.back().get();
}

// Adds a USB device with its interfaces and their children; returns its syspath.
std::string Kt900Kernel::State::AddDevice(const UsbDeviceSpec& spec) {
  // e.g. the first non-hub device gets address 2, port "1-1", the node /dev/bus/usb/001/002 and,
  // for ids 3b6d and 0a19, the label "3b6d:0a19@2".
  const bool hub = spec.deviceClass == 9;
  const unsigned address = hub ? 1 : nextAddress++;
  const std::string port = hub ? "usb1" : "1-" + std::to_string(nextPort++);
  const std::string path = "/devices/pci0000:00/0000:00:14.0/usb1" + (hub ? "" : "/" + port);
  char busnode[32];
  std::snprintf(busnode, sizeof busnode, "bus/usb/001/%03u", address);
  const std::string label = Hex4(spec.vendorId) + ":" + Hex4(spec.productId) + "@" + std::to_string(address);

  Node* usb = NewNode(NodeKind::Usbfs, std::string("/dev/") + busnode, label);
  usb->spec = spec;
  usb->hub = hub;
  usb->ene = spec.vendorId == kEneVendor;
  usb->busPath = spec.busPath;
  usb->deviceDescriptor = DeviceDescriptor(spec);
  usb->configDescriptor = ConfigDescriptor(spec);
  // A BOS and an MS OS 2.0 set only for devices given a GUID; others stall the BOS request.
  if (!spec.interfaceGuid.empty()) {
    usb->msOs20Set = MsOs20Set(spec.interfaceGuid);
    usb->bos = Bos(usb->msOs20Set.size());
  }
  Bytes descriptors = usb->deviceDescriptor;
  Append(descriptors, usb->configDescriptor);
  char version[8];
  // Pads the major part to two columns, e.g. 0x0201 gives " 2.01".
  std::snprintf(version, sizeof version, "%2x.%02x", spec.bcdUsb >> 8, spec.bcdUsb & 0xFF);

  std::string text = Record(path, {
                                      "N: " + std::string(busnode),
                                      "E: SUBSYSTEM=usb",
                                      "E: DEVTYPE=usb_device",
                                      "E: DEVNAME=/dev/" + std::string(busnode),
                                      "E: PRODUCT=" + Hex4(spec.vendorId) + "/" + Hex4(spec.productId) + "/100",
                                      "E: BUSNUM=001",
                                      "E: DEVNUM=" + std::string(busnode).substr(std::string(busnode).size() - 3),
                                      "A: idVendor=" + Hex4(spec.vendorId),
                                      "A: idProduct=" + Hex4(spec.productId),
                                      "A: bDeviceClass=" + Hex4(spec.deviceClass).substr(2),
                                      "A: bcdDevice=0100",
                                      "A: version=" + std::string(version),
                                      "A: busnum=1",
                                      "A: devnum=" + std::to_string(address),
                                      "A: speed=480",
                                      "A: bConfigurationValue=1",
                                      "A: bNumConfigurations=1",
                                      "A: bNumInterfaces=" + std::to_string(spec.interfaces.size()),
                                      "A: manufacturer=Quorvane",
                                      "A: product=" + spec.product,
                                      "H: descriptors=" + Hex(descriptors),
                                  });
  MirroredDevice device{label, "/sys" + path, {}, {}, {}};
  std::vector<Node*> hidraws;
  for (const auto& i : spec.interfaces) {
    // The hub's interfaces hang under "1-0", others under their port, e.g. ".../usb1/1-1/1-1:1.0".
    const std::string interfacePath = path + "/" + (hub ? "1-0" : port) + ":1." + std::to_string(i.number);
    char classes[16];
    std::snprintf(classes, sizeof classes, "%u/0/0", i.interfaceClass);
    char number[4];
    std::snprintf(number, sizeof number, "%02x", i.number);
    text += Record(interfacePath, {"E: SUBSYSTEM=usb", "E: DEVTYPE=usb_interface",
                                   "E: INTERFACE=" + std::string(classes), "A: bInterfaceNumber=" + std::string(number),
                                   "A: bInterfaceClass=" + Hex4(i.interfaceClass).substr(2)});
    device.childSyspaths.push_back("/sys" + interfacePath);
    if (spec.videoChild && i.interfaceClass == 0x0E && i.number == 0) {
      const std::string video = interfacePath + "/video4linux/video0";
      text += Record(video, {"N: video0", "E: SUBSYSTEM=video4linux", "E: DEVNAME=/dev/video0",
                             "A: name=" + spec.product, "A: index=0", "L: device=../../"});
      device.childSyspaths.push_back("/sys" + video);
    }
    // Only HID interfaces get hid and hidraw records and a hidraw node.
    if (i.interfaceClass != 3) continue;
    char hidName[32];
    // Upper-case ids and a sequence number, e.g. the first for 3b6d:0a19 is "0003:3B6D:0A19.0001".
    std::snprintf(hidName, sizeof hidName, "0003:%04X:%04X.%04X", spec.vendorId, spec.productId, nextHid++);
    const std::string hidPath = interfacePath + "/" + hidName;
    const std::string hidrawName = "hidraw" + std::to_string(nextHidraw++);
    const std::string hidrawPath = hidPath + "/hidraw/" + hidrawName;
    text += Record(hidPath, {"E: SUBSYSTEM=hid", "E: DRIVER=hid-generic",
                             "E: HID_ID=0003:0000" + Hex4(spec.vendorId) + ":0000" + Hex4(spec.productId),
                             "E: HID_NAME=Quorvane " + spec.product,
                             "E: HID_PHYS=usb-0000:00:14.0-" + port + "/input" + std::to_string(i.number),
                             "E: HID_UNIQ=", "H: report_descriptor=" + Hex(i.reportDescriptor)});
    text += Record(hidrawPath,
                   {"N: " + hidrawName, "E: SUBSYSTEM=hidraw", "E: DEVNAME=/dev/" + hidrawName, "L: device=../../"});
    device.childSyspaths.push_back("/sys" + hidPath);
    device.childSyspaths.push_back("/sys" + hidrawPath);
    // The hidraw node shares the USB device's label, so counts kept by label add up both.
    Node* hidraw = NewNode(NodeKind::Hidraw, "/dev/" + hidrawName, label);
    hidraw->spec = spec;
    hidraw->reportDescriptor = i.reportDescriptor;
    hidraw->busPath = i.busPath;
    hidraws.push_back(hidraw);
  }

  GError* error = nullptr;
  // On failure nothing is mirrored or announced; the nodes already made stay in nodes without a
  // handler, and Sync sees the empty syspath and sets no bus paths.
  if (!umockdev_testbed_add_from_string(testbed, text.c_str(), &error)) {
    std::fprintf(stderr, "umockdev: cannot add %s: %s\n", label.c_str(), error->message);
    g_error_free(error);
    return {};
  }
  const auto attach = [&](Node* node, bool hidraw) {
    node->handler = umockdev_ioctl_base_new();
    if (hidraw) {
      g_signal_connect(node->handler, "handle-ioctl", G_CALLBACK(OnHidrawIoctl), node);
      g_signal_connect(node->handler, "handle-write", G_CALLBACK(OnHidrawWrite), node);
    } else {
      g_signal_connect(node->handler, "handle-ioctl", G_CALLBACK(OnUsbfsIoctl), node);
    }
    g_signal_connect(node->handler, "client-connected", G_CALLBACK(OnClientConnected), node);
    g_signal_connect(node->handler, "client-vanished", G_CALLBACK(OnClientVanished), node);
    GError* attachError = nullptr;
    if (!umockdev_testbed_attach_ioctl(testbed, node->devnode.c_str(), node->handler, &attachError)) {
      std::fprintf(stderr, "umockdev: cannot attach %s: %s\n", node->devnode.c_str(), attachError->message);
      g_error_free(attachError);
    }
    // The testbed's end of the emulated node, into which PushInputReport writes.
    node->deviceFd = umockdev_testbed_get_dev_fd(testbed, node->devnode.c_str());
    if (node->deviceFd >= 0) {
      // Reports pass byte for byte; a report nobody reads never blocks the device.
      termios raw{};
      // Raw mode passes report bytes unchanged; non-blocking means a full buffer drops a report
      // instead of stalling the callback.
      if (tcgetattr(node->deviceFd, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(node->deviceFd, TCSANOW, &raw);
      }
      fcntl(node->deviceFd, F_SETFL, fcntl(node->deviceFd, F_GETFL) | O_NONBLOCK);
    }
  };
  const bool denied = std::find(faults.deniedProducts.begin(), faults.deniedProducts.end(), spec.productId) !=
                      faults.deniedProducts.end();
  if (denied) {
    // No access for anyone without the right to override it. Left without a
    // handler: an open that fails never reaches one.
    gchar* root = umockdev_testbed_get_root_dir(testbed);
    // Mode 0 on the files under the testbed root makes every open fail for a user without the
    // right to override it.
    chmod((std::string(root) + usb->devnode).c_str(), 0);
    for (Node* hidraw : hidraws) chmod((std::string(root) + hidraw->devnode).c_str(), 0);
    g_free(root);
  } else {
    attach(usb, false);
    for (Node* hidraw : hidraws) attach(hidraw, true);
  }
  // The device's uevent goes first, then its children in the order added.
  umockdev_testbed_uevent(testbed, device.syspath.c_str(), "add");
  for (const auto& child : device.childSyspaths) umockdev_testbed_uevent(testbed, child.c_str(), "add");
  arrivals.push_back(label);
  device.hidraws = hidraws;
  mirrored.push_back(device);
  return device.syspath;
}

// Hidraw readers are hung up first; children are removed deepest first, then the device; the Nodes
// stay in nodes for late callbacks.
void Kt900Kernel::State::RemoveDevice(const MirroredDevice& device) {
  for (Node* hidraw : device.hidraws) HangUp(*hidraw);
  for (auto it = device.childSyspaths.rbegin(); it != device.childSyspaths.rend(); ++it) {
    umockdev_testbed_uevent(testbed, it->c_str(), "remove");
    umockdev_testbed_remove_device(testbed, it->c_str());
  }
  umockdev_testbed_uevent(testbed, device.syspath.c_str(), "remove");
  umockdev_testbed_remove_device(testbed, device.syspath.c_str());
}

// Mirrors the simulated bus: devices whose interfaces all left go, new
// interfaces arrive as new USB devices (one per vendor and product).
void Kt900Kernel::State::Sync() {
  // The whole pass holds testbedMutex, so arrivals and present never see it half done.
  std::lock_guard lock(testbedMutex);
  sim::Bus& bus = sim::Device().bus();
  std::set<std::string> present;
  const auto hids = bus.HidInterfaces();
  for (const auto& h : hids) present.insert(h.path);
  std::vector<sim::UsbInterfaceInfo> usbs;
  std::vector<std::string> usbGuids;
  // usbGuids runs parallel to usbs, giving each USB interface the GUID it was found under.
  for (const char* guid : {sim::EneChip::kNormalGuid, sim::EneChip::kBootloaderGuid}) {
    for (auto& u : bus.UsbInterfaces(guid)) {
      present.insert(u.path);
      usbs.push_back(u);
      usbGuids.push_back(guid);
    }
  }

  std::set<std::string> shown;
  for (auto it = mirrored.begin(); it != mirrored.end();) {
    // Untracked devices are never removed.
    const bool tracked = !it->busPaths.empty();
    const bool anyLeft = std::any_of(it->busPaths.begin(), it->busPaths.end(),
                                     [&](const std::string& p) { return present.contains(p); });
    if (tracked && !anyLeft) {
      RemoveDevice(*it);
      it = mirrored.erase(it);
      continue;
    }
    shown.insert(it->busPaths.begin(), it->busPaths.end());
    ++it;
  }

  // Interfaces with the same vendor and product ids become one USB device; the map adds them in
  // ascending id order. An id pair already shown that gains an interface gets a second device.
  std::map<std::pair<uint16_t, uint16_t>, std::vector<sim::HidInterfaceInfo>> newHid;
  for (const auto& h : hids) {
    if (!shown.contains(h.path)) newHid[{h.vendorId, h.productId}].push_back(h);
  }
  for (const auto& [ids, interfaces] : newHid) {
    UsbDeviceSpec spec;
    spec.vendorId = ids.first;
    spec.productId = ids.second;
    spec.product = "KT900 MCU " + Hex4(ids.second);
    std::vector<std::string> paths;
    for (const auto& h : interfaces) {
      spec.interfaces.push_back({static_cast<uint8_t>(h.interfaceNumber), 3,
                                 ReportDescriptor(h.usagePage, h.usage, h.inputReportLength, h.outputReportLength),
                                 h.path});
      paths.push_back(h.path);
    }
    // Setting the bus paths is what lets a later Sync remove the device.
    if (!AddDevice(spec).empty()) mirrored.back().busPaths = paths;
  }
  for (std::size_t i = 0; i < usbs.size(); ++i) {
    if (shown.contains(usbs[i].path)) continue;
    UsbDeviceSpec spec;
    spec.vendorId = usbs[i].vendorId;
    spec.productId = usbs[i].productId;
    spec.bcdUsb = 0x0201;  // the first version with a BOS
    spec.product = "ENE";
    // One vendor-class interface and no HID child; all traffic goes through control transfers.
    spec.interfaces.push_back({0, 0xFF, {}, {}});
    spec.interfaceGuid = usbGuids[i];
    spec.busPath = usbs[i].path;
    if (!AddDevice(spec).empty()) mirrored.back().busPaths = {usbs[i].path};
  }
}

// A copy taken under the mutex, since callbacks update the map from other threads.
std::map<std::string, int> Traffic::msOsRequestsByDevice() const {
  std::lock_guard lock(mutex);
  return msOsRequests;
}

std::map<std::string, int> Traffic::bosRequestsByDevice() const {
  std::lock_guard lock(mutex);
  return bosRequests;
}

// Resets the sim with the scenario, adds the root hub and, unless the scenario says the device is
// not attached, the video device, then runs one Sync before the mirror thread starts, so the bus
// is mirrored when the constructor returns.
Kt900Kernel::Kt900Kernel(const std::string& scenario, KernelFaults faults) : state_(std::make_unique<State>()) {
  sim::Reset(sim::Scenario::Parse(scenario));
  state_->faults = std::move(faults);
  state_->testbed = umockdev_testbed_new();
  {
    std::lock_guard lock(state_->testbedMutex);
    // The root hub: a hub is never a WinUSB device, and is never opened to ask.
    state_->AddDevice(PlainDevice(0x1D6B, 0x0002, 9, "xHCI Host Controller", {{0, 9, {}, {}}}));
    // The KT900: video control and streaming interfaces, and its capture node.
    if (sim::Device().scenario().GetBool("device", "attached", true)) {
      // Class 0xEF with video control and streaming interfaces; its interface 0 gets the
      // video4linux child.
      UsbDeviceSpec kt900 = PlainDevice(0x3B6D, 0x0A19, 0xEF, "KT900", {{0, 0x0E, {}, {}}, {1, 0x0E, {}, {}}});
      kt900.videoChild = true;
      state_->AddDevice(kt900);
    }
  }
  state_->Sync();
  state_->mirror = std::thread([state = state_.get()] {
    std::unique_lock lock(state->stopMutex);
    // wait_for returns true once stopping is set, and otherwise times out every 2 ms; the lock is
    // released during Sync so the destructor can set the flag.
    while (!state->stopSignal.wait_for(lock, std::chrono::milliseconds(2), [&] { return state->stopping; })) {
      lock.unlock();
      state->Sync();
      lock.lock();
    }
  });
}

// The mirror thread is joined first so no Sync runs during teardown; only nodes with a handler are
// detached, their queued URB references are dropped, and the testbed goes last.
Kt900Kernel::~Kt900Kernel() {
  {
    std::lock_guard lock(state_->stopMutex);
    state_->stopping = true;
  }
  state_->stopSignal.notify_all();
  state_->mirror.join();
  for (const auto& node : state_->nodes) {
    if (node->handler == nullptr) continue;
    umockdev_testbed_detach_ioctl(state_->testbed, node->devnode.c_str(), nullptr);
    g_object_unref(node->handler);
    for (auto& [client, queue] : node->reapable) {
      for (UMockdevIoctlData* data : queue) g_object_unref(data);
    }
  }
  g_object_unref(state_->testbed);
}

std::vector<std::string> Kt900Kernel::arrivals() const {
  std::lock_guard lock(state_->testbedMutex);
  return state_->arrivals;
}

std::vector<std::string> Kt900Kernel::present() const {
  std::lock_guard lock(state_->testbedMutex);
  std::vector<std::string> out;
  for (const auto& device : state_->mirrored) out.push_back(device.label);
  return out;
}
// Returned without taking testbedMutex.
const Traffic& Kt900Kernel::traffic() const { return state_->traffic; }

// True only when LD_PRELOAD names the umockdev preload library.
bool Kt900Kernel::Emulated() {
  // The wrapper preloads the library that redirects /sys and /dev; the
  // testbed itself comes later.
  const char* preload = std::getenv("LD_PRELOAD");
  return preload != nullptr && std::strstr(preload, "libumockdev-preload") != nullptr;
}

// False when the library cannot be loaded or lacks the bind symbol; otherwise the library is
// handed this process's RtkSdkTable.
bool Kt900Kernel::BindRtkSdk(const std::string& sdkLibraryPath) {
  // The product loads the same file by path, and so shares this instance.
  void* library = dlopen(sdkLibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  using Bind = void (*)(const platform::RtkSdk*);
  const auto bind = reinterpret_cast<Bind>(dlsym(library, "kt900_test_bind_rtk_sdk"));
  if (bind == nullptr) return false;
  bind(&platform::RtkSdkTable());
  return true;
}

}  // namespace kt900_kernel
