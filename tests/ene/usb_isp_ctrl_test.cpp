// The bootloader programmer's operations, one by one, against the simulated chip.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <utility>

#include "ene/usb_isp_ctrl.h"
#include "ene_sim_fixture.h"
#include "sim/clock.h"

namespace {

using ene_test::ChipMode;
using ene_test::Commands;
using ene_test::EneSimTest;
using ene_test::Field;
using ene_test::IntField;
using ene_test::Item;
using ene_test::UsbRecords;
using Mode = sim::EneChip::Mode;

// (register, value) of every single-byte write in the trace.
std::vector<std::pair<int, int>> ByteWrites() {
  std::vector<std::pair<int, int>> out;
  for (const auto& line : UsbRecords("ctrl")) {
    // Only single-byte writes pass this filter: bRequest 0x80 with wLength 1. wIndex is the
    // register and the data field is parsed as hex, so a record with wIndex 0x0201 and data "75"
    // gives (0x0201, 0x75). Longer writes, such as the program chunks, are skipped.
    if (IntField(line, "bRequest") != 0x80 || IntField(line, "wLength") != 1) continue;
    out.emplace_back(static_cast<int>(IntField(line, "wIndex")), std::stoi(*Field(line, "data"), nullptr, 16));
  }
  return out;
}

class UsbISPCtrlTest : public EneSimTest {
 protected:
  // CloseDevice(0) runs before the base teardown, so a test that stops on a failed ASSERT still
  // leaves no device open.
  void TearDown() override {
    ctrl_.CloseDevice(0);
    EneSimTest::TearDown();
  }

  // A chip in its bootloader, opened, with an image of `imageSize` bytes
  // loaded (none when the size is 0).
  void OpenBootloader(const std::string& scenario, std::size_t imageSize) {
    // The bootloader mode line comes first and the caller's lines follow it.
    UseScenario("mode = bootloader\n" + scenario);
    if (imageSize != 0) {
      // The image must be loaded before the scan; image_ keeps its bytes so that tests can compare
      // them with the simulated flash.
      image_ = WriteImage(imageSize, "");
      ASSERT_EQ(ctrl_.LoadFwFile(ImagePath16()), S_OK);
    }
    ASSERT_EQ(ctrl_.ReScanBLDevice(), 1);
    ASSERT_EQ(ctrl_.OpenDeviceByIndex(0), S_OK);
    // Clearing the trace here means that ByteWrites and UsbRecords see only what the test itself
    // does, not the scan or the open.
    sim::trace::Clear();
  }

  void OpenNormal(const std::string& scenario = "") {
    UseScenario(scenario);
    ASSERT_EQ(ctrl_.ScanNormalDevices(), 1);
    ASSERT_EQ(ctrl_.OpenDeviceByIndex(0), S_OK);
    sim::trace::Clear();
  }

  // One controller serves every case of a test, so each case calls CloseDevice(0) before the next
  // open.
  UsbISPCtrl ctrl_;
  std::vector<uint8_t> image_;
};

TEST_F(UsbISPCtrlTest, ScanKeepsOnlyTheKt900Chip) {
  struct Case {
    const char* scenario;
    int expected;
  } cases[] = {
      {"version = 1,7,2,31\n", 1}, {"version = 1,7,1,31\n", 0},  // third version field not 0x02
      {"chip_id = 0x74\n", 0},     {"present = false\n", 0},    {"enumerate_fails = true\n", 0},
  };
  for (const auto& c : cases) {
    UseScenario(c.scenario);
    // A fresh controller for each case, so deviceCount reflects only this one scan.
    UsbISPCtrl ctrl;
    EXPECT_EQ(ctrl.ScanNormalDevices(), c.expected) << c.scenario;
    EXPECT_EQ(ctrl.deviceCount(), c.expected) << c.scenario;
  }
}

TEST_F(UsbISPCtrlTest, RescanGivesUpAfterTenListings) {
  // The chip is in normal mode and enumeration succeeds, or enumeration fails outright. Either way
  // the rescan lists ten times, pauses 512 ms in total and returns 0.
  for (const char* scenario : {"", "enumerate_fails = true\n"}) {
    UseScenario(scenario);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ctrl_.ReScanBLDevice(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ReScanBLDevice=>Retry Connect to BL FAIL \n");
    EXPECT_EQ(UsbRecords("enumerate").size(), 10u) << scenario;
    EXPECT_EQ(ene_test::SleptMs(), 512) << scenario;
  }
  // Once the chip is in its bootloader, the first listing already finds it.
  UseScenario("mode = bootloader\n");
  EXPECT_EQ(ctrl_.ReScanBLDevice(), 1);
  EXPECT_EQ(UsbRecords("enumerate").size(), 1u);
}

TEST_F(UsbISPCtrlTest, EnterWritesTheWatchdogResetSequence) {
  OpenNormal();
  testing::internal::CaptureStdout();
  EXPECT_EQ(ctrl_.EnterBLCode(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "EnterBLCode=> Done \n");
  // The comparison is of whole vectors, so the order of the nine writes matters as well as their
  // values.
  const std::vector<std::pair<int, int>> expected = {{0x0201, 0x75}, {0x0600, 0x48}, {0x0606, 0xE1},
                                                     {0x0605, 0x75}, {0x0604, 0x00}, {0x0603, 0x0C},
                                                     {0x0602, 0x00}, {0x0601, 0x03}, {0x0600, 0x03}};
  EXPECT_EQ(ByteWrites(), expected);
  EXPECT_EQ(ChipMode(), Mode::Bootloader);
}

TEST_F(UsbISPCtrlTest, EnterFailures) {
  // Transfer 1 is the identification read of the scan, 2 the read of 0x0606.
  OpenNormal("fail_transfer = 2\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(ctrl_.EnterBLCode(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "EnterBLCode=>ReadRegs FAIL \n");
  EXPECT_TRUE(ByteWrites().empty());
  ctrl_.CloseDevice(0);

  // A failed write does not stop the others.
  OpenNormal("fail_transfer = 5\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(ctrl_.EnterBLCode(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "EnterBLCode=>WDTReset WriteRegs FAIL \n");
  EXPECT_EQ(UsbRecords("ctrl").size(), 10u);
}

TEST_F(UsbISPCtrlTest, ExitWritesTheResetSequenceAndReportsFailedSteps) {
  OpenBootloader("", 0x1801);
  EXPECT_EQ(ctrl_.ExitBLCode(), 0);
  const std::vector<std::pair<int, int>> expected = {{0x0201, 0x00}, {0x0606, 0x00}, {0x0605, 0x01}, {0x0604, 0x01},
                                                     {0x0603, 0x0A}, {0x0601, 0x03}, {0x0600, 0x03}};
  EXPECT_EQ(ByteWrites(), expected);
  EXPECT_EQ(ChipMode(), Mode::Normal);
  ctrl_.CloseDevice(0);

  // Transfers: 1 identification, 2-3 ready check, then the writes from 4 on.
  struct Case {
    int failingTransfer;
    const char* digits;
  } cases[] = {{4, "0000"}, {6, "1000"}, {9, "1100"}};
  for (const auto& c : cases) {
    OpenBootloader("fail_transfer = " + std::to_string(c.failingTransfer) + "\n", 0x1801);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ctrl_.ExitBLCode(), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("ExitBLCode=>CMD Reset WriteRegs FAIL \n") + c.digits + "\n");
    // The failed transfer is still traced, so the count stays seven whichever write fails.
    EXPECT_EQ(ByteWrites().size(), 7u) << "all seven are tried";
    ctrl_.CloseDevice(0);
  }
}

TEST_F(UsbISPCtrlTest, ConfirmTargetDevice) {
  OpenBootloader("", 0x1801);
  EXPECT_EQ(ctrl_.ConfirmTargetDevice(), 0);
  ctrl_.CloseDevice(0);

  OpenBootloader("target_id = 0x74\n", 0x1801);
  testing::internal::CaptureStdout();
  // A chip that answers with another target id is refused with -2. A failed read is refused with
  // -1.
  EXPECT_EQ(ctrl_.ConfirmTargetDevice(), -2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ConfirmTargetDevice=>This device is Not Target Device\n");
  ctrl_.CloseDevice(0);

  OpenBootloader("fail_transfer = 2\n", 0x1801);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ctrl_.ConfirmTargetDevice(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ConfirmTargetDevice=>ReadRegs() FAIL \n");
}

TEST_F(UsbISPCtrlTest, GetFreeRamPrefersWindowZero) {
  struct Case {
    const char* scenario;
    int window;
  } cases[] = {{"", 0}, {"never_ready = 1\n", 0}, {"never_ready = 0\n", 1}};
  for (const auto& c : cases) {
    OpenBootloader(c.scenario, 0x1801);
    EXPECT_EQ(ctrl_.GetFreeRam(), c.window) << c.scenario;
    ctrl_.CloseDevice(0);
  }
}

TEST_F(UsbISPCtrlTest, GetFreeRamGivesUpAfterTwoSecondsWithoutPausing) {
  OpenBootloader("never_ready = 0, 1\n", 0x1801);
  const auto start = sim::clock::NowMs();
  testing::internal::CaptureStdout();
  EXPECT_EQ(ctrl_.GetFreeRam(), -1);
  // The expected text holds two NUL bytes, so its length is given: 26 characters up to "buf0sts ",
  // a NUL, 8 more, a NUL and the newline make 37.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("GetFreeRam()Error buf0sts \0buf1sts \0\n", 37));
  // At least 2000 ms pass on the simulated clock while SleptMs stays 0, so the wait polls the
  // clock without calling the pause.
  EXPECT_GE(sim::clock::NowMs() - start, 2000u);
  EXPECT_EQ(ene_test::SleptMs(), 0);
  ctrl_.CloseDevice(0);

  OpenBootloader("fail_transfer = 3\n", 0x1801);  // the status read of window 1
  testing::internal::CaptureStdout();
  EXPECT_EQ(ctrl_.GetFreeRam(), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "GetRdyBuffer=>ReadRegs() FAIL \n");
}

TEST_F(UsbISPCtrlTest, ImageSizesGiveTheirCommands) {
  struct Case {
    std::size_t size;
    std::vector<int> eraseCounts, programCounts, verifyCounts;
  } cases[] = {
      {0x1801, {0x80}, {1}, {1}},
      {0x1800 + 129, {0x80, 0x80}, {128, 1}, {128, 1}},
      {0x1800 + 300, {0x80, 0x80, 0x80}, {128, 128, 44}, {128, 128, 44}},
  };
  for (const auto& c : cases) {
    OpenBootloader("", c.size);
    EXPECT_EQ(ctrl_.FlashPageErase(), 0);
    EXPECT_EQ(ctrl_.FlashProgram(), 0);
    EXPECT_EQ(ctrl_.FlashVerify(), 0);
    std::vector<int> counts[3];
    uint32_t expectedAddress[3] = {0x1800, 0x1800, 0x1800};
    for (const auto& cmd : Commands()) {
      // Opcode 0x11 counts as erase and 0x20 as program; any other opcode counts as verify.
      const int kind = cmd.opcode == 0x11 ? 0 : cmd.opcode == 0x20 ? 1 : 2;
      EXPECT_EQ(cmd.flashAddress, expectedAddress[kind]) << c.size;
      // Each kind's addresses start at 0x1800. Erase steps by a 128-byte page whatever its count;
      // program and verify step by their count. For 0x1800 + 300 this gives programs at 0x1800,
      // 0x1880 and 0x1900 with 128, 128 and 44 bytes.
      expectedAddress[kind] += kind == 0 ? 128 : static_cast<uint32_t>(cmd.count);
      counts[kind].push_back(cmd.count);
    }
    EXPECT_EQ(counts[0], c.eraseCounts) << c.size;
    EXPECT_EQ(counts[1], c.programCounts) << c.size;
    EXPECT_EQ(counts[2], c.verifyCounts) << c.size;
    // Data writes carry exactly the program chunks; every read-back reads 128 bytes.
    std::vector<int> dataWrites;
    int readBacks = 0;
    for (const auto& line : UsbRecords("ctrl")) {
      const auto index = IntField(line, "wIndex");
      // 0xF000 and 0xF100 are the two buffer windows; only transfers to them are data.
      if (index != 0xF000 && index != 0xF100) continue;
      if (IntField(line, "bRequest") == 0x80) dataWrites.push_back(static_cast<int>(IntField(line, "wLength")));
      if (IntField(line, "bRequest") == 0x81) {
        EXPECT_EQ(IntField(line, "wLength"), 128);
        ++readBacks;
      }
    }
    std::vector<int> nonEmptyChunks;
    for (const int n : c.programCounts) {
      // A chunk of zero bytes would cause no data write, so it is left out of the comparison.
      if (n > 0) nonEmptyChunks.push_back(n);
    }
    EXPECT_EQ(dataWrites, nonEmptyChunks) << c.size;
    EXPECT_EQ(readBacks, static_cast<int>(c.verifyCounts.size())) << c.size;
    const auto flash = Item("ene.flash");
    // The comparison starts at 0x1800 because the bytes below it are not programmed.
    EXPECT_TRUE(std::equal(image_.begin() + 0x1800, image_.end(), flash.begin() + 0x1800)) << c.size;
    ctrl_.CloseDevice(0);
  }
}

// No image, or a refused one: too short, or ending at the boot area with
// nothing to put in the first firmware page.
TEST_F(UsbISPCtrlTest, WithoutAnImageTheFlashStepsRefuseAfterClearingTheProtection) {
  // Size 0 loads nothing; 0x17FF and 0x1800 are refused by LoadFwFile.
  for (const std::size_t refused : {std::size_t{0}, std::size_t{0x17FF}, std::size_t{0x1800}}) {
    SCOPED_TRACE(refused);
    OpenBootloader("", 0);
    if (refused != 0) {
      WriteImage(refused, "");
      testing::internal::CaptureStdout();
      EXPECT_EQ(ctrl_.LoadFwFile(ImagePath16()), E_FAIL);
      // This call ends the capture; the refusal text is checked in the image-size test.
      testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(ctrl_.FlashPageErase(), -2);
    // Even without an image, the erase first writes 0 to these three registers, and only then
    // returns -2.
    const std::vector<std::pair<int, int>> cleared = {{0x0444, 0}, {0x044C, 0}, {0x0454, 0}};
    EXPECT_EQ(ByteWrites(), cleared);
    sim::trace::Clear();
    EXPECT_EQ(ctrl_.FlashProgram(), -2);
    EXPECT_EQ(ctrl_.FlashVerify(), -2);
    EXPECT_TRUE(UsbRecords("ctrl").empty());
    ctrl_.CloseDevice(0);
  }
}

TEST_F(UsbISPCtrlTest, ModeRegisterWithoutBootloaderBitsOnlyWarns) {
  // An image of 0x1900 bytes leaves 0x100 bytes past 0x1800, which is the two erase pages counted
  // below.
  OpenBootloader("reg_0606 = 0x03\n", 0x1900);
  testing::internal::CaptureStdout();
  EXPECT_EQ(ctrl_.FlashPageErase(), 0);
  // The message prints the raw register byte, here 0x03, rather than its hex digits. The erase
  // still goes on and returns 0.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Chk EnterBLCode=>reg_0606(\x03) != 0x07 FAIL \n");
  EXPECT_EQ(Commands().size(), 2u);
}

TEST_F(UsbISPCtrlTest, VerifyMismatchNamesAddressAndBytesInLowerCaseHex) {
  // A cell that keeps its content inside a page, at either end of one, and in
  // a last page shorter than 128 bytes.
  const std::pair<uint32_t, std::size_t> cases[] = {
      {0x1A05, 0x2000}, {0x1A00, 0x2000}, {0x1A7F, 0x2000}, {0x2004, 0x2005}, {0x1880, 0x1881}};
  for (const auto& [cell, imageSize] : cases) {
    std::ostringstream name;
    name << std::hex << "bad_cell = 0x" << cell << "\n";
    SCOPED_TRACE(name.str());
    OpenBootloader(name.str(), imageSize);
    // This is read before programming: the value the bad cell keeps.
    const uint8_t kept = Item("ene.flash").at(cell);
    // The cell must lack bits that the image byte has; otherwise programming would leave no
    // difference to report.
    ASSERT_NE(kept & image_[cell], image_[cell]) << "the fixture needs a cell that shows the fault";
    ASSERT_EQ(ctrl_.FlashPageErase(), 0);
    ASSERT_EQ(ctrl_.FlashProgram(), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ctrl_.FlashVerify(), -1);
    std::ostringstream expected;
    // int{} makes the uint8_t print as a number rather than a character.
    expected << "FlashVerify=>Error @0x" << std::hex << cell << " Read:0x" << int{kept} << " expert:0x"
             << int{image_[cell]} << "\n";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected.str());
    ctrl_.CloseDevice(0);
  }
  // The console stream is back to decimal afterwards.
  EXPECT_EQ(std::cout.flags() & std::ios::basefield, std::ios::dec);
}

TEST_F(UsbISPCtrlTest, LoadFwFileReadsWholeRegularFilesOnly) {
  const auto image = WriteImage(0x1900, "");
  EXPECT_EQ(ctrl_.LoadFwFile(ImagePath16()), S_OK);
  EXPECT_EQ(ctrl_.imageSize(), 0x1900u);

  std::ofstream(folder_ / "FW" / "empty.bin").close();
  std::filesystem::create_directories(folder_ / "FW" / "dir.bin");
  for (const char* name : {"missing.bin", "empty.bin", "dir.bin"}) {
    // A missing file, an empty one and a directory are all refused.
    EXPECT_EQ(ctrl_.LoadFwFile(text::FromUtf8((folder_ / "FW" / name).string())), E_FAIL) << name;
  }
  // The last refused load leaves the loaded size at 0.
  EXPECT_EQ(ctrl_.imageSize(), 0u);
}

TEST_F(UsbISPCtrlTest, ImageMustReachPastTheBootAreaAndFitTwentyFourBitAddresses) {
  // Sizes up to 0x1800 end at or inside the boot area, and 0x1801 is the smallest accepted.
  // kMaxImageSize is accepted and one byte more is refused.
  const std::pair<std::size_t, HRESULT> cases[] = {{0x17FF, E_FAIL},
                                                   {0x1800, E_FAIL},
                                                   {0x1801, S_OK},
                                                   {UsbISPCtrl::kMaxImageSize, S_OK},
                                                   {UsbISPCtrl::kMaxImageSize + 1, E_FAIL}};
  for (const auto& [size, result] : cases) {
    WriteImage(size, "");
    testing::internal::CaptureStdout();
    EXPECT_EQ(ctrl_.LoadFwFile(ImagePath16()), result) << size;
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(ctrl_.ImageFits(), result == S_OK) << size;
    EXPECT_EQ(ctrl_.imageSize(), result == S_OK ? size : 0u) << size;
    // A message is printed exactly when the load is refused.
    EXPECT_EQ(printed.empty(), result == S_OK) << printed;
  }
  testing::internal::CaptureStdout();
  ctrl_.LoadFwFile(ImagePath16() + u".missing");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "LoadFwFile=> " + text::ToUtf8(ImagePath16()) + ".missing is missing\n");
}

}  // namespace
