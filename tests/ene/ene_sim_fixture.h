// Shared set-up of the ENE tests: a fresh simulated KT900 per test, a package
// folder with an ENE image, and readers of the wire trace and the console.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device_state.h"
#include "sim/ene_chip.h"
#include "sim/image_tag.h"
#include "sim/kt900.h"
#include "sim/scenario.h"
#include "sim/trace.h"
#include "support/wire_trace.h"
#include "text.h"

namespace ene_test {

inline std::optional<std::string> Field(const std::string& line, std::string_view key) {
  return wire_trace::FindField(line, key);
}
using wire_trace::IntField;

inline bool Is(const std::string& line, std::string_view channel, std::string_view op) {
  return Field(line, "ch") == channel && Field(line, "op") == op;
}

// The usb trace records of one kind ("ctrl", "open", "close", "enumerate").
inline std::vector<std::string> UsbRecords(std::string_view op) {
  std::vector<std::string> out;
  for (const auto& line : sim::trace::Lines()) {
    if (Is(line, "usb", op)) out.push_back(line);
  }
  return out;
}

// Control transfers that wrote the command block of a window (0xF0F1 / 0xF1F1).
struct Command {
  int window;
  uint32_t flashAddress;
  int count;
  int opcode;
};
inline std::vector<Command> Commands() {
  std::vector<Command> out;
  for (const auto& line : UsbRecords("ctrl")) {
    const auto index = IntField(line, "wIndex");
    if (IntField(line, "bRequest") != 0x80 || (index != 0xF0F1 && index != 0xF1F1)) continue;
    const std::string hex = Field(line, "data").value_or("");
    std::vector<int> b;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) b.push_back(std::stoi(hex.substr(i, 2), nullptr, 16));
    if (b.size() != 9) continue;
    out.push_back({index == 0xF1F1 ? 1 : 0, static_cast<uint32_t>((b[0] << 16) | (b[1] << 8) | b[2]), b[6], b[7]});
  }
  return out;
}

inline int64_t SleptMs() { return static_cast<int64_t>(wire_trace::PausedMs(sim::trace::Lines())); }

inline std::vector<uint8_t> Item(std::string_view name) { return sim::Device().ReadItem(name).value(); }
inline sim::EneChip::Mode ChipMode() { return static_cast<sim::EneChip::Mode>(Item("ene.mode").at(0)); }

class EneSimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = ::testing::TempDir() + "ene_pkgXXXXXX";
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    folder_ = templ;
    std::filesystem::create_directories(folder_ / "FW");
    gFirmwareFolder = text::FromUtf8(folder_.string());
    gEneFileName = u"ene.bin";
    SetProgress(gEneProgress, 0);
    UseScenario("");
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    gFirmwareFolder.clear();
    gEneFileName.clear();
  }

  // A fresh chip from the [ene] lines given, with an empty trace.
  static void UseScenario(std::string_view eneSection) {
    sim::Reset(sim::Scenario::Parse("[ene]\n" + std::string(eneSection)));
    sim::trace::Clear();
  }

  std::filesystem::path ImagePath() const { return folder_ / "FW" / "ene.bin"; }
  std::u16string ImagePath16() const { return text::FromUtf8(ImagePath().string()); }

  // Writes the package's ENE image and returns its bytes.
  std::vector<uint8_t> WriteImage(std::size_t size, std::string_view version = "01.07.02.31") const {
    auto image = sim::MakeImage(size, version, 42, version.empty() ? 0 : 0x1800);
    std::ofstream(ImagePath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    return image;
  }

  std::filesystem::path folder_;
};

}  // namespace ene_test
