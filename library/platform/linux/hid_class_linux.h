// Report lengths of a hidraw interface, as the HID class driver would give
// them: hidapi lists the collection but not the lengths, so they are worked
// out from the report descriptor the kernel shows in sysfs.
#pragma once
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

// For the device node "/dev/hidrawN": reads
// <sysfsRoot>/class/hidraw/hidrawN/device/report_descriptor.
std::optional<ReportLengths> ReportLengthsOfNode(const std::string& deviceNode, const std::string& sysfsRoot = "/sys");

}  // namespace platform::hidraw
