// The simulated chip refuses what a real one would: a reset block that is not
// one of the two restart sequences, and flash commands it cannot run.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ene/usb_isp_ctrl.h"
#include "ene_sim_fixture.h"

namespace {

using ene_test::ChipMode;
using ene_test::EneSimTest;
using ene_test::Item;
using Mode = sim::EneChip::Mode;
using Writes = std::vector<std::pair<uint32_t, uint8_t>>;

// kEnter is the register write sequence that restarts a normal-mode chip into its bootloader when
// written in this order. Cases in RestartsOnlyOnTheWholeSequence change or drop entries by index,
// so reordering entries would change which write each case alters.
const Writes kEnter = {{0x0201, 0x75}, {0x0600, 0x48}, {0x0606, 0xE1}, {0x0605, 0x75}, {0x0604, 0x00},
                       {0x0603, 0x0C}, {0x0602, 0x00}, {0x0601, 0x03}, {0x0600, 0x03}};
// kExit is the sequence that brings a bootloader-mode chip back to normal mode. Cases index it the
// same way; for example, step 2 is the 0x0605 write and step 4 is the 0x0603 write.
const Writes kExit = {{0x0201, 0x00}, {0x0606, 0x00}, {0x0605, 0x01}, {0x0604, 0x01},
                      {0x0603, 0x0A}, {0x0601, 0x03}, {0x0600, 0x03}};

// Counts trace lines on the "ene" channel that carry the given op. Callers clear the trace before
// writing, so the count covers only the writes of the current case.
int TraceCount(std::string_view op) {
  int n = 0;
  for (const auto& line : sim::trace::Lines()) n += ene_test::Is(line, "ene", op) ? 1 : 0;
  return n;
}

class EneChipStrictness : public EneSimTest {
 protected:
  // Closes the controller's device before the base tear-down removes the package folder and clears
  // the globals.
  void TearDown() override {
    ctrl_.CloseDevice(0);
    EneSimTest::TearDown();
  }

  // Opens the chip of a fresh scenario in the mode asked for.
  void Open(Mode mode) {
    // The previous loop case may still hold the device open, so it is closed before the scenario
    // is replaced.
    ctrl_.CloseDevice(0);
    // An empty section gives the default scenario, which these tests use as the normal-mode chip.
    UseScenario(mode == Mode::Bootloader ? "mode = bootloader\n" : "");
    if (mode == Mode::Bootloader) {
      // A bootloader chip is found by enumerating under the bootloader GUID, and a normal chip by
      // ScanNormalDevices. Either way exactly one device must be listed before index 0 is opened.
      ASSERT_EQ(ctrl_.EnumerateDevices(EneBootloaderInterfaceGuid), 1);
    } else {
      ASSERT_EQ(ctrl_.ScanNormalDevices(), 1);
    }
    ASSERT_EQ(ctrl_.OpenDeviceByIndex(0), S_OK);
  }

  // Sends each pair as its own one-byte write, in order, and ignores the results. A partial or
  // altered sequence therefore shows only in the chip's mode and in the trace.
  void WriteAll(const Writes& writes) {
    for (const auto& [reg, value] : writes) {
      const uint8_t byte = value;
      ctrl_.WriteRegs(reg, &byte, 1);
    }
  }

  UsbISPCtrl ctrl_;
};

TEST_F(EneChipStrictness, RestartsOnlyOnTheWholeSequence) {
  struct Case {
    const char* what;
    Mode from;
    Writes writes;
    bool restarts;
  };
  // Returns a copy with entry `step` set to a new value. at() throws on a bad index, so a mistyped
  // case fails instead of silently testing the whole sequence; with(kEnter, 3, 0x74) alters the
  // 0x0605 write.
  const auto with = [](Writes w, std::size_t step, uint8_t value) {
    w.at(step).second = value;
    return w;
  };
  // Returns a copy with entry `step` removed; without(kEnter, 0) drops the 0x0201 write, and later
  // entries shift down by one.
  const auto without = [](Writes w, std::size_t step) {
    w.erase(w.begin() + static_cast<std::ptrdiff_t>(step));
    return w;
  };
  const Case cases[] = {
      {"enter", Mode::Normal, kEnter, true},
      {"enter without the watchdog key", Mode::Normal, without(kEnter, 1), false},
      {"enter with 0x0606 missing bit 0x01", Mode::Normal, with(kEnter, 2, 0xE0), false},
      {"enter with 0x0605 not 0x75", Mode::Normal, with(kEnter, 3, 0x74), false},
      {"enter with 0x0603 = 0x0A", Mode::Normal, with(kEnter, 5, 0x0A), false},
      {"enter with 0x0601 = 0x01", Mode::Normal, with(kEnter, 7, 0x01), false},
      {"enter without 0x0201 = 0x75", Mode::Normal, without(kEnter, 0), false},
      {"exit", Mode::Bootloader, kExit, true},
      {"exit with 0x0605 left at 0x75", Mode::Bootloader, without(kExit, 2), false},
      {"exit with 0x0603 = 0x0C", Mode::Bootloader, with(kExit, 4, 0x0C), false},
      {"exit with 0x0606 left set", Mode::Bootloader, without(kExit, 1), false},
  };
  // Each case reopens a fresh scenario and clears the trace, so a restart in one case cannot
  // change the starting mode or the refusal count of the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.from);
    sim::trace::Clear();
    WriteAll(c.writes);
    const Mode other = c.from == Mode::Normal ? Mode::Bootloader : Mode::Normal;
    EXPECT_EQ(ChipMode(), c.restarts ? other : c.from);
    // A refused sequence must leave the mode unchanged and log exactly one reset_refused for the
    // whole sequence, not one per write.
    EXPECT_EQ(TraceCount("reset_refused"), c.restarts ? 0 : 1);
  }
}

TEST_F(EneChipStrictness, DropsFlashCommandsItCannotRun) {
  // The blocks below start with 0x00 0x18 0x00, which Commands() in the fixture reads as flash
  // address 0x001800, this page.
  constexpr uint32_t kPage = 0x1800;
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
    bool runs;
  } cases[] = {
      {"erase", {0x00, 0x18, 0x00, 0, 0, 0, 0x80, 0x11, 0}, true},
      {"reserved byte set", {0x00, 0x18, 0x00, 0, 1, 0, 0x80, 0x11, 0}, false},
      {"status byte not 0", {0x00, 0x18, 0x00, 0, 0, 0, 0x80, 0x11, 0x02}, false},
      {"erase of half a page", {0x00, 0x18, 0x00, 0, 0, 0, 0x40, 0x11, 0}, false},
      {"erase off a page boundary", {0x00, 0x18, 0x40, 0, 0, 0, 0x80, 0x11, 0}, false},
      {"program beyond a page", {0x00, 0x18, 0x00, 0, 0, 0, 0x81, 0x20, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open(Mode::Bootloader);
    // Writes zero to these three registers before any command; the update test labels the 0x044C
    // write as clearing the write protection.
    WriteAll({{0x0444, 0}, {0x044C, 0}, {0x0454, 0}});
    const std::vector<uint8_t> data(128, 0x00);
    // Fills the 128-byte data window at 0xF000 with zeros before the command block is written.
    ASSERT_TRUE(ctrl_.WriteRegs(0xF000, data.data(), 128));
    const auto before = Item("ene.flash");
    // If the page already read 0xFF, a successful erase would leave the flash unchanged, and the
    // first case could not tell running from refusal.
    ASSERT_NE(before.at(kPage), 0xFF) << "the fixture needs a page that an erase changes";
    // Writing the 9-byte block at 0xF0F1 issues the command. Commands() reads bytes 0-2 as the
    // address, byte 6 as the count and byte 7 as the opcode. The refused cases change byte 4, byte
    // 8, the count (0x40, 0x81) or the address low byte (0x40).
    ASSERT_TRUE(ctrl_.WriteRegs(0xF0F1, c.block.data(), 9));
    // A command that ran changes the flash image; a refused one leaves it equal and logs one
    // command_refused.
    EXPECT_EQ(Item("ene.flash") != before, c.runs);
    EXPECT_EQ(TraceCount("command_refused"), c.runs ? 0 : 1);
  }
}

TEST_F(EneChipStrictness, CommandOnABusyWindowIsLost) {
  Open(Mode::Bootloader);
  WriteAll({{0x0444, 0}, {0x044C, 0}, {0x0454, 0}});
  const uint8_t first[9] = {0x00, 0x18, 0x00, 0, 0, 0, 0x80, 0x11, 0};
  const uint8_t second[9] = {0x00, 0x18, 0x80, 0, 0, 0, 0x80, 0x11, 0};
  ASSERT_TRUE(ctrl_.WriteRegs(0xF0F1, first, 9));
  // The second erase targets 0x1880 and is sent while the window is still busy with the first.
  ASSERT_TRUE(ctrl_.WriteRegs(0xF0F1, second, 9));  // without waiting for the window
  const auto flash = Item("ene.flash");
  // The first erase ran, so 0x1800 reads 0xFF.
  EXPECT_EQ(flash.at(0x1800), 0xFF);
  // The second erase was dropped, so 0x1880 keeps its earlier contents, and the single
  // command_refused belongs to it.
  EXPECT_NE(flash.at(0x1880), 0xFF);
  EXPECT_EQ(TraceCount("command_refused"), 1);
}

}  // namespace
