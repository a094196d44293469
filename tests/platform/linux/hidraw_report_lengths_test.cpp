// Report lengths of hidraw interfaces, from report descriptors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/linux/hid_class_linux.h"

using platform::hidraw::ReportLengths;
using platform::hidraw::ReportLengthsFromDescriptor;
using platform::hidraw::ReportLengthsOfNode;

namespace {

// A vendor collection with one 64-byte input and one 64-byte output report, no report IDs.
const std::vector<uint8_t> kVendorDescriptor = {
    0x06, 0x00, 0xFF,  // Usage Page (0xFF00)
    0x09, 0x01,        // Usage (1)
    0xA1, 0x01,        // Collection (Application)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x40,        //   Report Count (64)
    0x09, 0x01,        //   Usage (1)
    0x81, 0x02,        //   Input
    0x95, 0x40,        //   Report Count (64)
    0x09, 0x01,        //   Usage (1)
    0x91, 0x02,        //   Output
    0xC0,              // End Collection
};

TEST(HidrawReportLengths, FromDescriptors) {
  struct Case {
    const char* name;
    std::vector<uint8_t> descriptor;
    uint16_t input;
    uint16_t output;
  };
  const Case cases[] = {
      {"vendor collection, no report IDs", kVendorDescriptor, 65, 65},
      {"numbered reports: the longest of each kind",
       {0x75, 0x08, 0x85, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x10, 0x91, 0x02,  // ID 1: in 8, out 16
        0x85, 0x02, 0x95, 0x03, 0x81, 0x02, 0x81, 0x02},                         // ID 2: in 3 + 3
       9,
       17},
      {"bits round up to whole bytes",
       {0x75, 0x01, 0x95, 0x03, 0x81, 0x02, 0x75, 0x05, 0x95, 0x01, 0x81, 0x03, 0x75, 0x01, 0x95, 0x09, 0x91, 0x02},
       2,
       3},
      {"pop restores the pushed sizes", {0x75, 0x08, 0x95, 0x04, 0xA4, 0x75, 0x10, 0x95, 0x20, 0xB4, 0x81, 0x02}, 5, 0},
      {"long items and feature reports do not count",
       {0xFE, 0x02, 0x10, 0xAA, 0xBB, 0x75, 0x08, 0x95, 0x02, 0xB1, 0x02, 0x81, 0x02},
       3,
       0},
      {"four-byte item data", {0x77, 0x08, 0x00, 0x00, 0x00, 0x97, 0x02, 0x00, 0x00, 0x00, 0x91, 0x02}, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lengths = ReportLengthsFromDescriptor(c.descriptor);
    ASSERT_TRUE(lengths.has_value());
    EXPECT_EQ(lengths->input, c.input);
    EXPECT_EQ(lengths->output, c.output);
  }
}

TEST(HidrawReportLengths, CutDescriptorIsRefused) {
  for (const std::vector<uint8_t>& descriptor :
       {std::vector<uint8_t>{0x75, 0x08, 0x26, 0xFF}, std::vector<uint8_t>{0xFE, 0x04, 0x10, 0x00}}) {
    EXPECT_FALSE(ReportLengthsFromDescriptor(descriptor).has_value());
  }
}

// The descriptor the kernel shows in sysfs; without one that can be read
// whole, the usual vendor report (ID + 64 bytes each way).
TEST(HidrawReportLengths, ReadsTheDescriptorFromSysfs) {
  const auto root = std::filesystem::temp_directory_path() / "hidraw-report-lengths-sysfs";
  std::filesystem::remove_all(root);
  const auto shows = [&](const char* node, const std::vector<uint8_t>& descriptor) {
    const auto device = root / "class" / "hidraw" / node / "device";
    std::filesystem::create_directories(device);
    std::ofstream(device / "report_descriptor", std::ios::binary)
        .write(reinterpret_cast<const char*>(descriptor.data()), static_cast<std::streamsize>(descriptor.size()));
  };
  // Numbered reports: the longest input 8 bytes, output 16.
  shows("hidraw7", {0x75, 0x08, 0x85, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x10, 0x91, 0x02});
  shows("hidraw8", {});
  shows("hidraw9", {0x75, 0x08, 0x26, 0xFF});  // cut short

  struct Case {
    const char* node;
    uint16_t input;
    uint16_t output;
  };
  const Case cases[] = {
      {"/dev/hidraw7", 9, 17},  {"/dev/hidraw8", 65, 65}, {"/dev/hidraw9", 65, 65},
      {"/dev/hidraw6", 65, 65}, {"/dev/ttyACM0", 65, 65},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node);
    const ReportLengths lengths = ReportLengthsOfNode(c.node, root.string());
    EXPECT_EQ(lengths.input, c.input);
    EXPECT_EQ(lengths.output, c.output);
  }
  std::filesystem::remove_all(root);
}

}  // namespace
