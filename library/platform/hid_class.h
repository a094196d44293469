// The HID class driver: the HID interfaces present, with their top-level
// collection and report lengths, and single reports sent and fetched on
// demand (SetOutputReport / GetInputReport): an input report is asked of the
// device, not taken from the reports its interrupt IN endpoint sent.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct HidClassInterface {
  std::string path;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  // Top-level collection.
  uint16_t usagePage = 0;
  uint16_t usage = 0;
  // Longest report of each kind in bytes, report ID byte included.
  uint16_t inputReportLength = 0;
  uint16_t outputReportLength = 0;
};

// Every HID interface present now, in the platform's order.
std::vector<HidClassInterface> ListHidClassInterfaces();

// An interface opened for fetching input reports / for sending output reports.
struct HidClassReader;
struct HidClassWriter;

// null: the interface cannot be opened (gone, no access).
HidClassReader* OpenHidClassReader(const std::string& path);
HidClassWriter* OpenHidClassWriter(const std::string& path);
void CloseHidClassReader(HidClassReader* reader);
void CloseHidClassWriter(HidClassWriter* writer);

// `report` starts with the report ID. false: the transfer failed.
bool SetOutputReport(HidClassWriter* writer, std::span<const uint8_t> report);
// Fills `report` (report ID first; report[0] names the report to fetch).
bool GetInputReport(HidClassReader* reader, std::span<uint8_t> report);

struct HidClassReaderCloser {
  void operator()(HidClassReader* reader) const { CloseHidClassReader(reader); }
};
struct HidClassWriterCloser {
  void operator()(HidClassWriter* writer) const { CloseHidClassWriter(writer); }
};
using HidClassReaderPtr = std::unique_ptr<HidClassReader, HidClassReaderCloser>;
using HidClassWriterPtr = std::unique_ptr<HidClassWriter, HidClassWriterCloser>;

}  // namespace platform
