// The whole ENE update against the simulated chip, its refusals and faults,
// and the version read at device opening.
#include <gtest/gtest.h>

#include <functional>

#include "control.h"
#include "ene/usb_isp_ctrl.h"
#include "ene_sim_fixture.h"
#include "ene_version.h"

namespace {

using ene_test::ChipMode;
using ene_test::Commands;
using ene_test::EneSimTest;
using ene_test::IntField;
using ene_test::Item;
using ene_test::UsbRecords;
using Mode = sim::EneChip::Mode;

// The first 0x1800 bytes of flash. The update must leave them as they were and write the image
// only from this offset onward.
constexpr std::size_t kBootArea = 0x1800;

class EneUpdateTest : public EneSimTest {
 protected:
  // Runs the update; checks what must hold however it ends.
  bool Update() {
    // Stdout is captured around the update so tests can match its console lines; the capture is
    // read back whether the update succeeds or fails.
    testing::internal::CaptureStdout();
    const bool ok = DoEneUpdate(0);
    console_ = testing::internal::GetCapturedStdout();
    // However the update ends, both controller globals must be released and every traced open
    // matched by a close.
    EXPECT_EQ(gUsbISPCtrl, nullptr);
    EXPECT_EQ(gUsbISPCtrlBL, nullptr);
    EXPECT_EQ(UsbRecords("open").size(), UsbRecords("close").size()) << "a device was left open";
    return ok;
  }

  // Reports whether any control transfer used bRequest 0x80, the request of the command-block
  // writes that Commands() decodes. The read of the identification uses 0x81 instead.
  static bool AnyWrite() {
    for (const auto& line : UsbRecords("ctrl")) {
      if (IntField(line, "bRequest") == 0x80) return true;
    }
    return false;
  }

  std::string console_;
};

TEST_F(EneUpdateTest, ProgramsAChipInEitherMode) {
  // Both starting modes must end the same way: the chip in normal mode, the version taken from the
  // image tag, and flash past the boot area equal to the image.
  for (const char* scenario : {"mode = normal\n", "mode = bootloader\n"}) {
    UseScenario(std::string(scenario) + "version = 1,7,2,30\n");
    const auto before = Item("ene.flash");
    const auto image = WriteImage(0x4321, "01.07.02.31");

    ASSERT_TRUE(Update()) << scenario << console_;
    EXPECT_EQ(GetProgress(gEneProgress), 100);
    EXPECT_EQ(ChipMode(), Mode::Normal);
    EXPECT_EQ(Item("ene.version"), (std::vector<uint8_t>{1, 7, 2, 31}));
    const auto after = Item("ene.flash");
    EXPECT_TRUE(std::equal(image.begin() + kBootArea, image.end(), after.begin() + kBootArea)) << scenario;
    // The boot area of the flash must match its contents from before the update.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + kBootArea, after.begin())) << scenario;
    // No command block may address flash below the boot area.
    for (const auto& cmd : Commands()) EXPECT_GE(cmd.flashAddress, kBootArea);
    EXPECT_NE(console_.find("EnterBLCode=> Done \n"), std::string::npos);
  }
}

TEST_F(EneUpdateTest, PausesBetweenTheSteps) {
  WriteImage(0x2000);
  ASSERT_TRUE(Update());
  // 1 s before the re-scan, its 512 ms, 1 s after it, 1 s after each of the four flash steps.
  EXPECT_EQ(ene_test::SleptMs(), 1000 + 512 + 1000 + 4 * 1000);
}

TEST_F(EneUpdateTest, SmallestImage) {
  // A one-byte image past the boot area with no version tag is still programmed. The chip keeps
  // the version it had, which the check expects to be 1,7,2,30.
  const auto image = WriteImage(kBootArea + 1, "");
  ASSERT_TRUE(Update());
  const auto flash = Item("ene.flash");
  EXPECT_TRUE(std::equal(image.begin() + kBootArea, image.end(), flash.begin() + kBootArea));
  EXPECT_EQ(Item("ene.version"), (std::vector<uint8_t>{1, 7, 2, 30})) << "no tag: version unchanged";
}

TEST_F(EneUpdateTest, UnusableImageLeavesTheChipAsItWas) {
  // Each entry sets up one unusable image: no file, an empty file, a directory in its place, less
  // than or exactly the boot area, or one byte over kMaxImageSize. All must be rejected before any
  // register write.
  const std::function<void()> images[] = {
      [] {},  // no file
      [this] { std::ofstream(ImagePath()).close(); },
      [this] { std::filesystem::create_directories(ImagePath()); },
      [this] { WriteImage(kBootArea - 1, ""); },
      [this] { WriteImage(kBootArea, ""); },  // nothing past the boot area
      [this] { WriteImage(UsbISPCtrl::kMaxImageSize + 1, ""); },
  };
  for (std::size_t i = 0; i < std::size(images); ++i) {
    UseScenario("");
    // Removes the file or directory left by the previous case, so each case sees only its own
    // image.
    std::filesystem::remove_all(ImagePath());
    images[i]();
    EXPECT_FALSE(Update()) << i;
    EXPECT_FALSE(AnyWrite()) << i;
    EXPECT_EQ(ChipMode(), Mode::Normal) << i;
    EXPECT_EQ(GetProgress(gEneProgress), 0) << i;
  }
}

TEST_F(EneUpdateTest, NoChipAtAll) {
  UseScenario("present = false\n");
  EXPECT_FALSE(Update());
  // With no chip present, the test expects eleven enumerations, 512 ms of pauses and only the
  // rescan failure message on the console.
  EXPECT_EQ(UsbRecords("enumerate").size(), 1u + 10u);
  EXPECT_EQ(ene_test::SleptMs(), 512);
  EXPECT_EQ(console_, "ReScanBLDevice=>Retry Connect to BL FAIL \n");
  EXPECT_EQ(GetProgress(gEneProgress), 0);
}

TEST_F(EneUpdateTest, NonTargetChipStopsAtTenPercent) {
  // A chip answering with another target id is rejected after entering its bootloader. The update
  // stops at 10 percent with no command block sent and leaves the chip in the bootloader.
  UseScenario("target_id = 0x55\n");
  WriteImage(0x2000);
  EXPECT_FALSE(Update());
  EXPECT_EQ(GetProgress(gEneProgress), 10);
  EXPECT_NE(console_.find("ConfirmTargetDevice=>This device is Not Target Device\n"), std::string::npos);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(ChipMode(), Mode::Bootloader);
}

// The number (from 1) of the first transfer of a clean update that matches,
// skipping `skip` earlier matches.
int TransferNumber(const std::function<bool(const std::string&)>& match, int skip = 0) {
  // Numbers transfers from 1 over the ctrl records of the last update. `skip-- == 0` makes the
  // (skip+1)th match win, so skip = 1 returns the second match, and fewer matches give -1.
  const auto transfers = UsbRecords("ctrl");
  for (std::size_t i = 0; i < transfers.size(); ++i) {
    if (match(transfers[i]) && skip-- == 0) return static_cast<int>(i) + 1;
  }
  return -1;
}

std::function<bool(const std::string&)> At(int wIndex, int bRequest) {
  return [=](const std::string& line) {
    return IntField(line, "wIndex") == wIndex && IntField(line, "bRequest") == bRequest;
  };
}

// Matches a 9-byte block written to 0xF0F1: 18 hex characters, where characters 14-15 are byte 7,
// the opcode.
std::function<bool(const std::string&)> CommandOf(int opcode) {
  return [=](const std::string& line) {
    const std::string data = ene_test::Field(line, "data").value_or("");
    return IntField(line, "wIndex") == 0xF0F1 && data.size() == 18 &&
           std::stoi(data.substr(14, 2), nullptr, 16) == opcode;
  };
}

TEST_F(EneUpdateTest, FailedFlashStepLeavesTheChipInItsBootloader) {
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> match;
    int skip;
  } cases[] = {
      {"mode check before erasing", At(0x0606, 0x81), 1},
      {"clearing the write protection", At(0x044C, 0x80), 0},
      {"erase command", CommandOf(0x11), 1},
      {"program data", At(0xF000, 0x80), 2},
      {"program command", CommandOf(0x20), 0},
      {"read-back command", CommandOf(0x30), 3},
      {"read-back data", At(0xF000, 0x81), 0},
      {"window status", At(0xF1F9, 0x81), 40},
  };
  // The image file stays in the folder across UseScenario, which resets only the chip and the
  // trace.
  WriteImage(0x2345);
  UseScenario("");
  ASSERT_TRUE(Update());
  std::vector<std::pair<const char*, int>> failures;
  // The transfer number of each step is taken from a single clean update. Each rerun then fails
  // that transfer, which relies on a failing run issuing the same transfers up to that point.
  for (const auto& c : cases) failures.emplace_back(c.what, TransferNumber(c.match, c.skip));

  for (const auto& [what, number] : failures) {
    // A step missing from the clean run would give -1 and test nothing.
    ASSERT_GT(number, 0) << what;
    UseScenario("fail_transfer = " + std::to_string(number) + "\n");
    EXPECT_FALSE(Update()) << what;
    EXPECT_EQ(ChipMode(), Mode::Bootloader) << what;
    // Every failure must come before progress reaches 90.
    EXPECT_LT(GetProgress(gEneProgress), 90) << what;
    // Nothing after the failed step: no restart sequence.
    EXPECT_EQ(TransferNumber(At(0x0201, 0x80), 1), -1) << what;
  }
}

// Each scenario injects a chip fault. The console text names the check that stopped the update,
// and the chip must be left in its bootloader.
TEST_F(EneUpdateTest, ChipFaultsEndTheUpdateInTheBootloader) {
  struct Case {
    const char* scenario;
    const char* console;
  } cases[] = {
      {"never_ready = 0, 1\n", "GetFreeRam()Error buf0sts "},
      {"bad_cell = 0x1a05\n", "FlashVerify=>Error @0x1a05 Read:0x"},
  };
  for (const auto& c : cases) {
    UseScenario(c.scenario);
    WriteImage(0x2000);
    EXPECT_FALSE(Update()) << c.scenario;
    EXPECT_NE(console_.find(c.console), std::string::npos) << console_;
    EXPECT_EQ(ChipMode(), Mode::Bootloader) << c.scenario;
  }
}

TEST_F(EneUpdateTest, FailedRestartStepsReportFailure) {
  WriteImage(0x2000);
  ASSERT_TRUE(Update());
  // The 0x0604 write appears once in the enter sequence and once in the exit sequence, so skip 0
  // finds the enter and skip 1 the exit.
  const int enterWrite = TransferNumber(At(0x0604, 0x80), 0);
  const int exitWrite = TransferNumber(At(0x0604, 0x80), 1);
  for (const int number : {enterWrite, exitWrite}) {
    UseScenario("fail_transfer = " + std::to_string(number) + "\n");
    EXPECT_FALSE(Update()) << number;
    EXPECT_NE(GetProgress(gEneProgress), 100);
  }
}

TEST_F(EneUpdateTest, IdentificationFailureWithinTheRescansIsAbsorbed) {
  WriteImage(0x2000);
  ASSERT_TRUE(Update());
  // The second identification read at 0xB500 happens during the re-scans. Failing it must not fail
  // the update: the next re-scan lists the bootloader again, giving two listings under its GUID.
  const int secondIdentification = TransferNumber(At(0xB500, 0x81), 1);
  UseScenario("fail_transfer = " + std::to_string(secondIdentification) + "\n");
  EXPECT_TRUE(Update());
  EXPECT_EQ(GetProgress(gEneProgress), 100);
  int bootloaderListings = 0;
  for (const auto& line : UsbRecords("enumerate")) {
    if (ene_test::Field(line, "guid") == EneBootloaderInterfaceGuid) ++bootloaderListings;
  }
  EXPECT_EQ(bootloaderListings, 2);
}

// Each part is printed as at least two decimal digits, so 0x1F gives 31 and 100 stays three
// digits. When nothing is found, as with no chip or a 1,7,1,5 chip, the call returns false and
// leaves the string untouched.
TEST_F(EneUpdateTest, ReadEneVersionFormatsTheFirstChip) {
  struct Case {
    const char* scenario;
    bool found;
    std::u16string version;
  } cases[] = {
      {"version = 1,7,2,0x1F\n", true, u"01.07.02.31"},
      {"version = 100,7,2,5\n", true, u"100.07.02.05"},
      {"present = false\n", false, u"kept"},
      {"version = 1,7,1,5\n", false, u"kept"},
  };
  for (const auto& c : cases) {
    UseScenario(c.scenario);
    std::u16string version = u"kept";
    EXPECT_EQ(ReadEneVersion(version), c.found) << c.scenario;
    EXPECT_EQ(version, c.version) << c.scenario;
    // ReadEneVersion must release the controller global on every path.
    EXPECT_EQ(gUsbISPCtrl, nullptr);
  }
}

}  // namespace
