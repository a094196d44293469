// Shared fixture pieces of the APROM updater tests: a simulated MCU whose
// application interface is present, an image in a temporary package folder,
// and the HID class reports read back from the wire trace.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "device_state.h"
#include "sim/kt900.h"
#include "sim/mcu.h"
#include "sim/scenario.h"
#include "sim/trace.h"
#include "support/wire_trace.h"
#include "text.h"

namespace aprom_test {

using wire_trace::Field;
using wire_trace::FromHex;

// One HID class report as traced; `packet` is the 64 bytes behind the report ID.
struct Report {
  std::string op;  // "set_output" or "get_input"
  std::string dev;
  std::vector<uint8_t> packet;
  bool ok = false;

  uint32_t Word(std::size_t offset) const {
    uint32_t v = 0;
    for (std::size_t i = 4; i-- > 0;) v = (v << 8) | packet.at(offset + i);
    return v;
  }
  uint32_t command() const { return Word(0); }
  uint32_t number() const { return Word(4); }
};

inline std::vector<Report> HidClassReports() {
  std::vector<Report> out;
  for (const auto& line : sim::trace::Lines()) {
    if (Field(line, "ch") != "hidclass") continue;
    Report r{Field(line, "op"), Field(line, "dev"), FromHex(Field(line, "data")), Field(line, "ok") == "true"};
    if (!r.packet.empty()) r.packet.erase(r.packet.begin());  // report ID
    out.push_back(std::move(r));
  }
  return out;
}

inline std::vector<Report> Sent() {
  std::vector<Report> out;
  for (auto& r : HidClassReports()) {
    if (r.op == "set_output") out.push_back(std::move(r));
  }
  return out;
}

inline std::size_t CountOp(const std::string& op) {
  std::size_t n = 0;
  for (const auto& r : HidClassReports()) n += r.op == op ? 1 : 0;
  return n;
}

// Every pause of the library since the trace was cleared, in ms.
inline uint64_t SleptMs() { return wire_trace::PausedMs(sim::trace::Lines()); }

// The MCU's application interface shown under `productIds`, plus `extra` scenario lines.
inline void ResetDevice(const std::string& productIds = "fa19", const std::string& extra = "") {
  sim::Reset(sim::Scenario::Parse("[mcu]\nshown_at_start = true\nswitch_shows = " + productIds + "\n" + extra));
  sim::trace::Clear();
}

inline sim::Mcu& Mcu() { return sim::Device().mcu(); }

inline std::vector<uint8_t> Aprom() {
  std::lock_guard lock(Mcu().mutex());
  return Mcu().aprom();
}

// A package folder in the temporary directory, removed at the end of the test.
class PackageFolder {
 public:
  PackageFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("aprom-") + info->test_suite_name() + "-" + info->name();
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    root_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "FW");
  }
  ~PackageFolder() { std::filesystem::remove_all(root_); }
  PackageFolder(const PackageFolder&) = delete;
  PackageFolder& operator=(const PackageFolder&) = delete;

  // Writes FW/<name> and returns its path.
  std::filesystem::path Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const auto path = root_ / "FW" / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // Makes the package the library's: gFirmwareFolder and gMcuFileName.
  void UseAsMcuPackage(const std::string& imageName) const {
    gFirmwareFolder = text::FromUtf8(root_.string());
    gMcuFileName = text::FromUtf8(imageName);
  }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

inline std::u16string U16(const std::filesystem::path& p) { return text::FromUtf8(p.string()); }

}  // namespace aprom_test
