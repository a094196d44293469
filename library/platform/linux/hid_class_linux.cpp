// HID class access on Linux through the hidraw node itself: output reports
// go out with the kernel's output-report request (on the interface's
// interrupt OUT endpoint when it has one, else on the control pipe), input
// reports are fetched with GET_REPORT(Input) on the control pipe. hidapi
// lists the interfaces.
#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "platform/hid.h"
#include "platform/hid_class.h"
#include "platform/linux/hid_class_linux.h"
#include "platform/linux/os_error.h"

namespace {
// The open node behind a reader or writer: the descriptor every request goes to, and the path each
// failure puts in front of its last-device-error text.
struct HidrawNode {
  int fd = -1;
  std::string path;
};
}  // namespace

// Reader and writer share one layout but stay distinct types, so a handle opened for one kind
// cannot be passed where the other is expected.
struct platform::HidClassReader : HidrawNode {};
struct platform::HidClassWriter : HidrawNode {};

namespace platform {

namespace hidraw {

namespace {

// The global items that decide a report's length; a Main item reads them as they stand, and Push
// and Pop save and restore all three together.
struct GlobalState {
  uint32_t reportSize = 0;
  uint32_t reportCount = 0;
  uint32_t reportId = 0;
};

// Item data is little-endian and 0 to 4 bytes long; reading from the last byte down, {0x34, 0x12}
// gives 0x1234 and an empty span gives 0.
uint32_t LittleEndian(std::span<const uint8_t> bytes) {
  uint32_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

// Bits are rounded up to whole bytes, plus one byte for the report ID: ID 0 with 64 fields of 8
// bits is 512 bits, 64 bytes, 65. No report of the kind gives 0, and anything above 0xFFFF is
// clamped.
uint16_t LongestReport(const std::map<uint32_t, uint64_t>& bitsById) {
  uint64_t longest = 0;
  for (const auto& [id, bits] : bitsById) longest = std::max(longest, (bits + 7) / 8 + 1);
  return static_cast<uint16_t>(std::min<uint64_t>(longest, 0xFFFF));
}

}  // namespace

std::optional<ReportLengths> ReportLengthsFromDescriptor(std::span<const uint8_t> descriptor) {
  constexpr uint8_t kMain = 0, kGlobal = 1;
  constexpr uint8_t kInput = 0x8, kOutput = 0x9;
  constexpr uint8_t kReportSize = 0x7, kReportId = 0x8, kReportCount = 0x9, kPush = 0xA, kPop = 0xB;

  GlobalState global;
  std::vector<GlobalState> stack;
  std::map<uint32_t, uint64_t> inputBits;
  std::map<uint32_t, uint64_t> outputBits;
  std::size_t pos = 0;
  while (pos < descriptor.size()) {
    const uint8_t prefix = descriptor[pos];
    // A long item needs its size and tag bytes before its data can be skipped; a size or data
    // running past the end means the descriptor is cut short.
    if (prefix == 0xFE) {  // long item: size, tag, data; none of ours
      if (pos + 2 >= descriptor.size()) return std::nullopt;
      pos += 3 + descriptor[pos + 1];
      if (pos > descriptor.size()) return std::nullopt;
      continue;
    }
    // The low two bits give 0, 1, 2 or 4 data bytes, the next two the type, the high four the tag:
    // 0x75 is a global Report Size with one data byte.
    const std::size_t size = (prefix & 3) == 3 ? 4 : (prefix & 3);
    const uint8_t type = (prefix >> 2) & 3;
    const uint8_t tag = prefix >> 4;
    if (pos + 1 + size > descriptor.size()) return std::nullopt;
    const uint32_t value = LittleEndian(descriptor.subspan(pos + 1, size));
    pos += 1 + size;

    if (type == kGlobal) {
      switch (tag) {
        case kReportSize: global.reportSize = value; break;
        case kReportCount: global.reportCount = value; break;
        case kReportId: global.reportId = value; break;
        case kPush: stack.push_back(global); break;
        case kPop:
          if (!stack.empty()) {
            global = stack.back();
            stack.pop_back();
          }
          break;
        default: break;
      }
    } else if (type == kMain && (tag == kInput || tag == kOutput)) {
      auto& bits = tag == kInput ? inputBits : outputBits;
      bits[global.reportId] += static_cast<uint64_t>(global.reportSize) * global.reportCount;
    }
  }
  return ReportLengths{LongestReport(inputBits), LongestReport(outputBits)};
}

// Only the last path component is used, so any node named hidrawN finds its sysfs folder; any
// other name, or a descriptor file that is missing, empty or cut short, gives the 65-byte default.
ReportLengths ReportLengthsOfNode(const std::string& deviceNode, const std::string& sysfsRoot) {
  constexpr ReportLengths kUsualVendorReport{65, 65};
  const auto slash = deviceNode.rfind('/');
  const std::string name = slash == std::string::npos ? deviceNode : deviceNode.substr(slash + 1);
  if (!name.starts_with("hidraw")) return kUsualVendorReport;
  std::ifstream in(sysfsRoot + "/class/hidraw/" + name + "/device/report_descriptor", std::ios::binary);
  if (!in) return kUsualVendorReport;
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.empty()) return kUsualVendorReport;
  return ReportLengthsFromDescriptor(bytes).value_or(kUsualVendorReport);
}

}  // namespace hidraw

// Every HID interface hidapi finds (vendor and product 0 ask for all), each with report lengths
// read for its node from the sysfs tree under /sys.
std::vector<HidClassInterface> ListHidClassInterfaces() {
  std::vector<HidClassInterface> out;
  for (const hid::DeviceInfo& d : hid::Enumerate(0, 0)) {
    HidClassInterface info;
    info.path = d.path;
    info.vendorId = d.vendorId;
    info.productId = d.productId;
    info.usagePage = d.usagePage;
    info.usage = d.usage;
    const auto lengths = hidraw::ReportLengthsOfNode(info.path);
    info.inputReportLength = lengths.input;
    info.outputReportLength = lengths.output;
    out.push_back(std::move(info));
  }
  return out;
}

namespace {

// Plain functions, so the kernel's calls fit the function pointers of a constant NodeCalls.
int IoctlCall(int fd, unsigned long request, void* argument) { return ::ioctl(fd, request, argument); }
ssize_t WriteCall(int fd, const void* data, std::size_t length) { return ::write(fd, data, length); }

// Opens the node read-write; -1 keeps the reason as the last device error.
int OpenNode(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    SetErrnoDeviceError(path, errno);
    return -1;
  }
  return fd;
}

template <typename Handle>
Handle* OpenHandle(const std::string& path) {
  const int fd = OpenNode(path);
  if (fd < 0) return nullptr;
  // The caller owns the handle until it passes it to CloseHandle, which closes the descriptor and
  // frees it.
  auto* handle = new Handle;
  handle->fd = fd;
  handle->path = path;
  return handle;
}

template <typename Handle>
void CloseHandle(Handle* handle) {
  if (handle == nullptr) return;
  ::close(handle->fd);
  delete handle;
}

// A report call, asked again when a signal cut it short.
template <typename Call>
ssize_t Retrying(Call call) {
  ssize_t result;
  do {
    result = call();
  } while (result < 0 && errno == EINTR);
  return result;
}

// A report request carries its length in the request code itself.
bool FitsRequest(const std::string& path, std::size_t length) {
  // _IOC_SIZEMASK is the largest length the request code's size field can hold; a longer report
  // could not be stated in the code.
  if (length <= _IOC_SIZEMASK) return true;
  SetLastDeviceError(DeviceError::kOther, path + ": report too long for one request");
  return false;
}

}  // namespace

namespace hidraw {

const NodeCalls& KernelCalls() {
  static constexpr NodeCalls kKernel{IoctlCall, WriteCall};
  return kKernel;
}

bool SendOutputReport(int fd, const std::string& path, std::span<const uint8_t> report, const NodeCalls& calls) {
  if (!FitsRequest(path, report.size())) return false;
  // The kernel only reads the buffer of an output report.
  auto* data = const_cast<uint8_t*>(report.data());
  ssize_t sent = Retrying([&] { return calls.ioctl(fd, HIDIOCSOUTPUT(report.size()), data); });
  // ENOTTY means the kernel does not know HIDIOCSOUTPUT; the same bytes then go through write(),
  // also retried on EINTR. Any other error is kept as it stands.
  if (sent < 0 && errno == ENOTTY) sent = Retrying([&] { return calls.write(fd, report.data(), report.size()); });
  if (sent < 0) {
    SetErrnoDeviceError(path, errno);
    return false;
  }
  // A short count gets a text of its own, since no errno comes with it.
  if (static_cast<std::size_t>(sent) != report.size()) {
    SetLastDeviceError(DeviceError::kOther, path + ": output report cut short");
    return false;
  }
  return true;
}

bool FetchInputReport(int fd, const std::string& path, std::span<uint8_t> report, const NodeCalls& calls) {
  if (!FitsRequest(path, report.size())) return false;
  // The kernel fills the caller's buffer for the report named by report[0]; any positive count,
  // even one below the buffer's length, is taken as success.
  const ssize_t got = Retrying([&] { return calls.ioctl(fd, HIDIOCGINPUT(report.size()), report.data()); });
  if (got < 0) {
    SetErrnoDeviceError(path, errno);
    return false;
  }
  // Zero bytes is treated as no report at all.
  if (got == 0) {
    SetLastDeviceError(DeviceError::kOther, path + ": empty input report");
    return false;
  }
  return true;
}

}  // namespace hidraw

HidClassReader* OpenHidClassReader(const std::string& path) { return OpenHandle<HidClassReader>(path); }
HidClassWriter* OpenHidClassWriter(const std::string& path) { return OpenHandle<HidClassWriter>(path); }
void CloseHidClassReader(HidClassReader* reader) { CloseHandle(reader); }
void CloseHidClassWriter(HidClassWriter* writer) { CloseHandle(writer); }

bool SetOutputReport(HidClassWriter* writer, std::span<const uint8_t> report) {
  // A null writer or an empty report fails before any request and leaves the last device error
  // untouched.
  if (writer == nullptr || report.empty()) return false;
  return hidraw::SendOutputReport(writer->fd, writer->path, report);
}

bool GetInputReport(HidClassReader* reader, std::span<uint8_t> report) {
  if (reader == nullptr || report.empty()) return false;
  return hidraw::FetchInputReport(reader->fd, reader->path, report);
}

}  // namespace platform
