// The hidraw side of the HID class driver. Report lengths of an interface,
// as the class driver would give them: hidapi lists the collection but not
// the lengths, so they are worked out from the report descriptor the kernel
// shows in sysfs. Single reports on demand, through the node's own requests.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace platform::hidraw {

struct ReportLengths {
  // Longest report of each kind in bytes, report ID byte included (also when
  // the device does not number its reports); 0 when it has none of the kind.
  uint16_t input = 0;
  uint16_t output = 0;
};

// nullopt: the descriptor is cut short.
std::optional<ReportLengths> ReportLengthsFromDescriptor(std::span<const uint8_t> descriptor);

// For the device node "/dev/hidrawN": from
// <sysfsRoot>/class/hidraw/hidrawN/device/report_descriptor. Without a
// descriptor that can be read whole, the usual vendor report: ID + 64 bytes
// each way.
ReportLengths ReportLengthsOfNode(const std::string& deviceNode, const std::string& sysfsRoot = "/sys");

// The calls a node is driven with: the kernel's, or a test's own.
struct NodeCalls {
  int (*ioctl)(int fd, unsigned long request, void* argument);
  ssize_t (*write)(int fd, const void* data, std::size_t length);
};
const NodeCalls& KernelCalls();

// The kernel's output-report request (HIDIOCSOUTPUT). The kernel sends the
// report as it sends a write(): on the interface's interrupt OUT endpoint
// when it has one, else as SET_REPORT(Output) on the control pipe. A kernel
// that does not know the request (ENOTTY, before Linux 5.11) gets the report
// as hid_write sends it, with write(). `report` starts with the report ID; a
// failure keeps "<path>: <strerror>" as the last device error, a report the
// kernel took short "<path>: output report cut short".
bool SendOutputReport(int fd, const std::string& path, std::span<const uint8_t> report,
                      const NodeCalls& calls = KernelCalls());
// GET_REPORT(Input) on the control pipe (HIDIOCGINPUT); report[0] names the
// report. true when the device sent a report.
bool FetchInputReport(int fd, const std::string& path, std::span<uint8_t> report,
                      const NodeCalls& calls = KernelCalls());

}  // namespace platform::hidraw
