// HID class access on Linux: hidraw through hidapi. Output reports go out with
// hid_write (the interrupt-out or SET_REPORT path, as the kernel chooses),
// input reports are fetched with GET_REPORT (hid_get_input_report).
#include <hidapi.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "platform/hid.h"
#include "platform/hid_class.h"
#include "platform/linux/hid_class_linux.h"

struct platform::HidClassReader {
  hid_device* device;
};
struct platform::HidClassWriter {
  hid_device* device;
};

namespace platform {

namespace hidraw {

namespace {

struct GlobalState {
  uint32_t reportSize = 0;
  uint32_t reportCount = 0;
  uint32_t reportId = 0;
};

uint32_t LittleEndian(std::span<const uint8_t> bytes) {
  uint32_t value = 0;
  for (std::size_t i = bytes.size(); i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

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
    if (prefix == 0xFE) {  // long item: size, tag, data; none of ours
      if (pos + 2 >= descriptor.size()) return std::nullopt;
      pos += 3 + descriptor[pos + 1];
      if (pos > descriptor.size()) return std::nullopt;
      continue;
    }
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

std::optional<ReportLengths> ReportLengthsOfNode(const std::string& deviceNode, const std::string& sysfsRoot) {
  const auto slash = deviceNode.rfind('/');
  const std::string name = slash == std::string::npos ? deviceNode : deviceNode.substr(slash + 1);
  if (!name.starts_with("hidraw")) return std::nullopt;
  std::ifstream in(sysfsRoot + "/class/hidraw/" + name + "/device/report_descriptor", std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.empty()) return std::nullopt;
  return ReportLengthsFromDescriptor(bytes);
}

}  // namespace hidraw

std::vector<HidClassInterface> ListHidClassInterfaces() {
  std::vector<HidClassInterface> out;
  for (const hid::DeviceInfo& d : hid::Enumerate(0, 0)) {
    HidClassInterface info;
    info.path = d.path;
    info.vendorId = d.vendorId;
    info.productId = d.productId;
    info.usagePage = d.usagePage;
    info.usage = d.usage;
    // Without a readable descriptor, assume the usual vendor report: ID + 64.
    const auto lengths = hidraw::ReportLengthsOfNode(info.path).value_or(hidraw::ReportLengths{65, 65});
    info.inputReportLength = lengths.input;
    info.outputReportLength = lengths.output;
    out.push_back(std::move(info));
  }
  return out;
}

namespace {
// Each open handle holds one start of the HID library, counted with the HID
// seam's own users, so that none of them stops it under the others.
hid_device* OpenCounted(const std::string& path) {
  if (hid::Init() != 0) return nullptr;
  hid_device* device = hid_open_path(path.c_str());
  if (device == nullptr) hid::Exit();
  return device;
}

void CloseCounted(hid_device* device) {
  hid_close(device);
  hid::Exit();
}
}  // namespace

HidClassReader* OpenHidClassReader(const std::string& path) {
  hid_device* device = OpenCounted(path);
  return device != nullptr ? new HidClassReader{device} : nullptr;
}

HidClassWriter* OpenHidClassWriter(const std::string& path) {
  hid_device* device = OpenCounted(path);
  return device != nullptr ? new HidClassWriter{device} : nullptr;
}

void CloseHidClassReader(HidClassReader* reader) {
  if (reader == nullptr) return;
  CloseCounted(reader->device);
  delete reader;
}

void CloseHidClassWriter(HidClassWriter* writer) {
  if (writer == nullptr) return;
  CloseCounted(writer->device);
  delete writer;
}

bool SetOutputReport(HidClassWriter* writer, std::span<const uint8_t> report) {
  if (writer == nullptr || report.empty()) return false;
  return hid_write(writer->device, report.data(), report.size()) == static_cast<int>(report.size());
}

bool GetInputReport(HidClassReader* reader, std::span<uint8_t> report) {
  if (reader == nullptr || report.empty()) return false;
  return hid_get_input_report(reader->device, report.data(), report.size()) > 0;
}

}  // namespace platform
