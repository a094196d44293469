// The SDK connections of the RTK chip: retries, the two command wrappers, the
// MCU switch and the burning of the main and rescue images.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>

#include "control.h"
#include "device_state.h"
#include "library/log_records.h"
#include "library/rtk_test_support.h"
#include "rtk_access.h"
#include "sim/mcu.h"
#include "support/bad_files.h"
#include "text.h"

namespace {

using rtk_test::Count;
using rtk_test::DebugTexts;
using rtk_test::PausedMs;
using rtk_test::SdkCalls;

// Concatenates `round` `times` times, giving the expected call list of several failed attempts in
// a row.
std::vector<std::string> Repeat(const std::vector<std::string>& round, int times) {
  std::vector<std::string> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), round.begin(), round.end());
  return out;
}

class RtkAccess : public ::testing::Test {
 protected:
  // Resets the simulated device with the scenario text, so each test chooses its own failures and
  // device values.
  void Use(std::string_view scenario) {
    rtk_test::ResetDevice(scenario);
    gFirmwareFolder.clear();
    gFwFileName = u"main.bin";
    gRescueFileName = u"rescue.bin";
    SetProgress(gRtkProgress, 0);
    SetProgress(gRtkRescueProgress, 0);
    // Finds the device before the trace is cleared, so the calls made while counting are not in
    // the SDK call lists the tests compare.
    getDeviceCountRun();
    sim::trace::Clear();
  }
  // These globals outlive the fixture, so they are cleared for the tests that run afterwards.
  void TearDown() override {
    gFirmwareFolder.clear();
    gFwFileName.clear();
    gRescueFileName.clear();
  }
};

// One failed attempt: the port is still closed and the SDK uninitialised although openPort failed.
const std::vector<std::string> kFailedNamedRound = {"initialize", "setPort", "openPort", "closePort", "uninitialize"};

TEST_F(RtkAccess, PortOpeningOnTheThirdAttemptSendsTheCommandOnce) {
  Use("[rtk]\nopen_fails = 2\n");
  ExternalMcuCmdBuffer command{};
  command[0] = 0x1A;
  command[1] = 0x0C;

  // Two failed rounds, then a good one; the wrapper returns the command's own result, 0.
  EXPECT_EQ(sendExternalMCUCmdRun(3, 0x35, 2, command.data()), 0);

  auto expected = Repeat(kFailedNamedRound, 2);
  for (const char* fn :
       {"initialize", "setPort", "openPort", "AT_System_Send_ExternalMCU_cmd", "closePort", "uninitialize"})
    expected.push_back(fn);
  EXPECT_EQ(SdkCalls(), expected);
  // One second of pause per failed round: 2 × 1000 ms.
  EXPECT_EQ(PausedMs(), 2000u);
  EXPECT_EQ(sim::Device().mcu().commands(), (std::vector<std::vector<uint8_t>>{{0x1A, 0x0C}}));
  const auto sends = rtk_test::Channel("sdk");
  // The send is third from last, before closePort and uninitialize; 0x35 shows as 53 and the two
  // command bytes as hex.
  EXPECT_EQ(rtk_test::Field(sends[sends.size() - 3], "args"), R"([3,53,2,"1a0c"])");
  rtk_test::ExpectSdkOnlyUnderLock();
}

TEST_F(RtkAccess, PortThatNeverOpensCostsElevenRoundsAndReturnsTheLastOpenResult) {
  Use("[rtk]\nopen_fails = always\nopen_error = 7\n");
  ExternalMcuCmdBuffer command{};
  command[0] = 0x1A;

  EXPECT_EQ(sendExternalMCUCmdRun(3, 0x35, 1, command.data()), 7);
  // Eleven failed rounds of five calls each, then one more closePort and uninitialize: 57 calls in
  // all.
  auto expected = Repeat(kFailedNamedRound, 11);
  expected.push_back("closePort");
  expected.push_back("uninitialize");
  EXPECT_EQ(SdkCalls(), expected);
  // Each of the eleven failed rounds pauses, the last one included: 11 × 1000 ms.
  EXPECT_EQ(PausedMs(), 11000u);
  EXPECT_TRUE(sim::Device().mcu().commands().empty());

  sim::trace::Clear();
  // The EDID wrapper retries the same way, returns the last open result and never reaches its
  // command.
  EXPECT_EQ(setEDIDDefaultTableRun(1), 7);
  EXPECT_EQ(Count(SdkCalls(), "openPort"), 11);
  EXPECT_EQ(Count(SdkCalls(), "AT_EDID_Flash_Set_Default_table"), 0);
  rtk_test::ExpectSdkOnlyUnderLock();
}

TEST_F(RtkAccess, EdidTableIndexUsesItsLowEightBits) {
  const struct {
    int index;
    uint8_t table;
  } cases[] = {{0, 0}, {5, 5}, {255, 255}, {256, 0}, {257, 1}, {-1, 255}};
  // The table is the index's low eight bits: 256 gives 0, 257 gives 1 and -1 gives 255.
  for (const auto& c : cases) {
    // The device starts at 9, so a stored 0 shows as a change.
    Use("[rtk]\nedid_index = 9\n");
    EXPECT_EQ(setEDIDDefaultTableRun(c.index), 0) << c.index;
    EXPECT_EQ(sim::Device().ReadItem("rtk.edid_index"), std::vector<uint8_t>{c.table}) << c.index;
    rtk_test::ExpectSdkOnlyUnderLock();
  }
}

TEST_F(RtkAccess, WrappersHandBackTheCommandsResult) {
  Use("[rtk]\nedid_fails = 1\nedid_error = 9\nsend_fails = 1\n");
  ExternalMcuCmdBuffer command{};
  // Each wrapper returns its command's result unchanged, here 9 from the failed table command.
  EXPECT_EQ(setEDIDDefaultTableRun(3), 9);
  EXPECT_EQ(sendExternalMCUCmdRun(3, 0x35, 1, command.data()), 1);
  // The port is closed after a failed command as after a good one.
  EXPECT_EQ(Count(SdkCalls(), "closePort"), 2);
  EXPECT_EQ(Count(SdkCalls(), "uninitialize"), 2);
  // The failed table command leaves the item at a single zero byte, not the 3 it was given.
  EXPECT_EQ(rtk_test::ReadItemText("rtk.edid_index"), std::string(1, '\0'));
}

TEST_F(RtkAccess, SwitchMcuSendsTheSwitchCommandAndWaitsASecond) {
  Use("[mcu]\nswitch_shows = e731\n");
  const testlog::RecordsSince log;
  // The switch command goes over one connection and is followed by a one-second pause.
  switchMCURun();
  EXPECT_EQ(log.Matching("Entry [switchMCURun]").size(), 1u);
  EXPECT_EQ(sim::Device().mcu().commands(), (std::vector<std::vector<uint8_t>>{{0x19, 0xC0}}));
  const auto sleeps = rtk_test::Channel("sleep");
  ASSERT_EQ(sleeps.size(), 1u);
  EXPECT_EQ(rtk_test::Field(sleeps[0], "ms"), "1000");
  // The pause follows the connection.
  EXPECT_GT(sim::trace::Lines().size(), 1u);
  EXPECT_EQ(rtk_test::Field(sim::trace::Lines().back(), "ch"), "sleep");
  bool loaderShown = false;
  // The scenario makes the device show product id 0xE731 once it has switched.
  for (const auto& hid : sim::Device().bus().HidInterfaces()) loaderShown |= hid.productId == 0xE731;
  EXPECT_TRUE(loaderShown);
}

TEST_F(RtkAccess, ProgressCallbacksTruncateTowardZero) {
  const struct {
    float percent;
    int32_t stored;
  } cases[] = {{99.9f, 99}, {100.0f, 100}, {0.5f, 0}, {-0.5f, 0}, {-3.7f, -3}, {150.2f, 150}};
  // The conversion truncates toward zero, so 0.5 and -0.5 give 0 and -3.7 gives -3, and values
  // above 100 are stored as they are.
  for (const auto& c : cases) {
    SetProgress(gRtkProgress, 42);
    SetProgress(gRtkRescueProgress, 42);
    OnRtkBurnProgress(c.percent);
    EXPECT_EQ(GetProgress(gRtkProgress), c.stored) << c.percent;
    // Each callback writes only its own progress value.
    EXPECT_EQ(GetProgress(gRtkRescueProgress), 42);
    OnRtkRescueBurnProgress(c.percent);
    EXPECT_EQ(GetProgress(gRtkRescueProgress), c.stored) << c.percent;
  }
}

TEST_F(RtkAccess, ProgressThatIsNoNumberIsDropped) {
  SetProgress(gRtkProgress, 37);
  OnRtkBurnProgress(std::numeric_limits<float>::quiet_NaN());
  OnRtkBurnProgress(std::numeric_limits<float>::infinity());
  // 1e20 is outside the int32_t range, so like NaN and infinity it leaves the stored 37.
  OnRtkBurnProgress(1e20f);
  EXPECT_EQ(GetProgress(gRtkProgress), 37);
}

// A lock that cannot be had keeps every caller away from the SDK: the
// command wrappers give -1, the burn and the opening false, each after a
// WARNING record naming the lock.
TEST_F(RtkAccess, WithoutTheSdkLockNoCallerReachesTheSdk) {
  Use("[host]\nsdk_lock_fails = true\n");
  // Sound images: the burn gets as far as the lock.
  testlog::ScratchFolder folder;
  gFirmwareFolder = text::FromUtf8(folder.path());
  rtk_test::WriteImage(folder.path() + "/FW/main.bin", "1.0.0.5");
  rtk_test::WriteImage(folder.path() + "/FW/rescue.bin", "12");
  testlog::RecordsSince since;
  ExternalMcuCmdBuffer command{};
  command[0] = 0x1A;
  // Five refusals follow: two command wrappers, a main burn, a rescue burn and the opening, each
  // logging one WARNING.
  EXPECT_EQ(sendExternalMCUCmdRun(3, 0x35, 2, command.data()), -1);
  EXPECT_EQ(setEDIDDefaultTableRun(1), -1);
  EXPECT_FALSE(DoRtkUpdate(0));
  EXPECT_FALSE(DoRtkUpdate(1));
  EXPECT_FALSE(openDeviceRun(0x3B6D, 0x0A19));

  EXPECT_TRUE(SdkCalls().empty());
  // One lock event per caller, each of them refused.
  EXPECT_EQ(rtk_test::Channel("lock").size(), 5u);
  for (const auto& line : rtk_test::Channel("lock")) EXPECT_EQ(rtk_test::Field(line, "op"), "refused");
  const auto warnings = since.Matching("\tWARNING [");
  ASSERT_EQ(warnings.size(), 5u);
  for (const auto& w : warnings)
    EXPECT_NE(w.find("\tCannot take the lock Global\\RTK_SDK_LOCK_NAME; the RTK SDK is not used"), std::string::npos)
        << w;
}

// Adds a scratch folder whose FW subfolder holds the images to burn.
class RtkBurn : public RtkAccess {
 protected:
  testlog::ScratchFolder folder_;
};

TEST_F(RtkBurn, ImageKindChoosesFileFlashAndCallback) {
  const struct {
    int kind;
    const char* item;
    const char* versionItem;
    const char* version;
    bool rescue;
  } cases[] = {{0, "rtk.main.flash", "rtk.customer_version", "1.0.0.5", false},
               {1, "rtk.rescue.flash", "rtk.rescue_version", "12", true},
               {2, "rtk.main.flash", "rtk.customer_version", "1.0.0.5", false},
               {-1, "rtk.main.flash", "rtk.customer_version", "1.0.0.5", false}};
  // Kind 1 burns the rescue image; 0 and any other kind, 2 and -1 here, burn the main one.
  for (const auto& c : cases) {
    // The device starts with versions unlike the images', so the version items show which image
    // was burnt.
    Use("[rtk]\ncustomer_version = 1.0.0.1\nrescue_version = 3\n");
    gFirmwareFolder = text::FromUtf8(folder_.path());
    const auto main = rtk_test::WriteImage(folder_.path() + "/FW/main.bin", "1.0.0.5", 3000);
    const auto rescue = rtk_test::WriteImage(folder_.path() + "/FW/rescue.bin", "12", 2000);

    EXPECT_TRUE(DoRtkUpdate(c.kind)) << c.kind;
    EXPECT_EQ(sim::Device().ReadItem(c.item), c.rescue ? rescue : main) << c.kind;
    EXPECT_EQ(rtk_test::ReadItemText(c.versionItem), c.version) << c.kind;
    // The chosen image's progress ends at 100 while the other stays at the 0 that Use set.
    EXPECT_EQ(GetProgress(c.rescue ? gRtkRescueProgress : gRtkProgress), 100) << c.kind;
    EXPECT_EQ(GetProgress(c.rescue ? gRtkProgress : gRtkRescueProgress), 0) << c.kind;
    rtk_test::ExpectSdkOnlyUnderLock();
  }
}

TEST_F(RtkBurn, SuccessfulBurnTracesAndCallsTheSdkInOrder) {
  // openPort fails once, so the trace shows "open port +" twice and there is one second of pause.
  Use("[rtk]\nopen_fails = 1\n");
  gFirmwareFolder = text::FromUtf8(folder_.path());
  rtk_test::WriteImage(folder_.path() + "/FW/main.bin", "2.0.0.1");

  EXPECT_TRUE(DoRtkUpdate(0));
  const std::string path = folder_.path() + "/FW/main.bin";
  EXPECT_EQ(DebugTexts(),
            (std::vector<std::string>{"DoRtkUpdate +", "path = " + path, "szfriendlyName = KT900", "open port +",
                                      "open port +", "open port succeeded", "DoRtkUpdate succeeded"}));
  EXPECT_EQ(SdkCalls(),
            (std::vector<std::string>{"initialize", "setDevice", "openPort", "closePort", "uninitialize", "initialize",
                                      "setDevice", "openPort", "burnToFlash", "closePort", "uninitialize"}));
  const auto calls = rtk_test::Channel("sdk");
  // setDevice gets 15213 and 2585, which are 0x3B6D and 0x0A19 written in decimal.
  EXPECT_EQ(rtk_test::Field(calls[1], "args"), "[0,0,15213,2585]");
  // burnToFlash, the ninth call, gets the image's full path.
  EXPECT_EQ(rtk_test::Field(calls[8], "args"), "[\"" + path + "\"]");
  EXPECT_EQ(PausedMs(), 1000u);
}

TEST_F(RtkBurn, ImagePathTakesAFolderNameWithAnyCharacters) {
  Use("");
  // A space and non-ASCII letters must survive the conversion from the stored UTF-16 folder to the
  // path that is burnt.
  const std::string folder = folder_.path() + "/Prüfung 測試";
  gFirmwareFolder = text::FromUtf8(folder);
  const auto image = rtk_test::WriteImage(folder + "/FW/main.bin", "1.2.3.4");
  EXPECT_TRUE(DoRtkUpdate(0));
  EXPECT_EQ(sim::Device().ReadItem("rtk.main.flash"), image);
}

TEST_F(RtkBurn, WithoutAFolderTheImageIsTakenFromTheWorkingDirectory) {
  Use("");
  const auto image = rtk_test::WriteImage(folder_.path() + "/FW/main.bin", "1.0.0.9");
  const auto previous = std::filesystem::current_path();
  // The working directory is restored right after the call, before any check, so later tests run
  // in the usual one.
  std::filesystem::current_path(folder_.path());
  const bool burnt = DoRtkUpdate(0);
  std::filesystem::current_path(previous);
  EXPECT_TRUE(burnt);
  EXPECT_EQ(sim::Device().ReadItem("rtk.main.flash"), image);
  // With no folder set, the image path is the relative "./FW/main.bin".
  EXPECT_EQ(DebugTexts().at(1), "path = ./FW/main.bin");
}

TEST_F(RtkBurn, FailuresAreTracedAndReportedFalse) {
  const struct {
    const char* scenario;
    bool writeImage;
    std::vector<std::string> tail;
    long burns;
  } cases[] = {
      {"[rtk]\nburn_fails = 1\nburn_error = 5\n", true, {"DoRtkUpdate failed 2", "nRet = 5"}, 1},
      {"[rtk]\nopen_fails = always\n", true, {"DoRtkUpdate failed 1"}, 0},
  };
  for (const auto& c : cases) {
    Use(c.scenario);
    // FW is removed so each case starts without the previous case's image.
    std::filesystem::remove_all(folder_.path() + "/FW");
    gFirmwareFolder = text::FromUtf8(folder_.path());
    if (c.writeImage) rtk_test::WriteImage(folder_.path() + "/FW/main.bin", "9.9.9.9");

    EXPECT_FALSE(DoRtkUpdate(0)) << c.scenario;
    const auto texts = DebugTexts();
    ASSERT_GE(texts.size(), c.tail.size());
    EXPECT_EQ(std::vector<std::string>(texts.end() - static_cast<long>(c.tail.size()), texts.end()), c.tail)
        << c.scenario;
    EXPECT_EQ(Count(SdkCalls(), "burnToFlash"), c.burns) << c.scenario;
    // A failed update leaves the version item and the main flash as they were.
    EXPECT_EQ(rtk_test::ReadItemText("rtk.customer_version"), "1.0.0.1") << c.scenario;
    EXPECT_TRUE(sim::Device().ReadItem("rtk.main.flash")->empty()) << c.scenario;
    // However it ends, the SDK is left closed and uninitialised.
    const auto calls = SdkCalls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "closePort");
    EXPECT_EQ(calls.back(), "uninitialize");
    rtk_test::ExpectSdkOnlyUnderLock();
  }
}

TEST_F(RtkBurn, NeverOpeningPortTriesElevenTimes) {
  Use("[rtk]\nopen_fails = always\n");
  gFirmwareFolder = text::FromUtf8(folder_.path());
  rtk_test::WriteImage(folder_.path() + "/FW/rescue.bin", "7");
  EXPECT_FALSE(DoRtkUpdate(1));
  // The rescue kind retries the same eleven rounds as the main one, with the full pause.
  EXPECT_EQ(Count(SdkCalls(), "initialize"), 11);
  EXPECT_EQ(Count(SdkCalls(), "setDevice"), 11);
  EXPECT_EQ(Count(SdkCalls(), "openPort"), 11);
  EXPECT_EQ(Count(DebugTexts(), "open port +"), 11);
  EXPECT_EQ(PausedMs(), 11000u);
}

// The SDK opens the image by its path: what is no image is refused before
// the SDK lock is taken, with a warning naming the path.
TEST_F(RtkBurn, AnImageThatIsNoFileToBurnIsRefusedBeforeTheSdk) {
  using test_support::BadFile;
  const struct {
    std::optional<BadFile> file;  // none: missing
    const char* problem;
  } rows[] = {{BadFile::kFolder, "is a folder"},
              {BadFile::kFifo, "is not a regular file"},
              {BadFile::kEndlessDevice, "is not a regular file"},
              {BadFile::kEmpty, "is empty"},
              {std::nullopt, "is missing"}};
  // Every bad image for either kind is refused after the path is traced and before any lock or SDK
  // event, with one warning naming the image, its path and the problem.
  for (const int kind : {0, 1}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::to_string(kind) + " " + row.problem);
      Use("");
      std::filesystem::remove_all(folder_.path() + "/FW");
      gFirmwareFolder = text::FromUtf8(folder_.path());
      const std::string path = folder_.path() + (kind == 1 ? "/FW/rescue.bin" : "/FW/main.bin");
      if (row.file) test_support::MakeBadFile(path, *row.file, 0);
      testlog::RecordsSince since;

      // The time limit keeps a FIFO or endless device opened by mistake from hanging the test.
      EXPECT_FALSE(
          test_support::ReturnsWithin(std::chrono::seconds(5), "DoRtkUpdate", [kind] { return DoRtkUpdate(kind); }));
      EXPECT_EQ(DebugTexts(), (std::vector<std::string>{"DoRtkUpdate +", "path = " + path}));
      EXPECT_TRUE(rtk_test::SdkAndLockEvents().empty());
      const auto warnings = since.Matching("\tWARNING [rtk_access.cpp->DoRtkUpdate:");
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_TRUE(warnings[0].ends_with(std::string(kind == 1 ? "\tRTK rescue image " : "\tRTK main image ") + path +
                                        " " + row.problem))
          << warnings[0];
    }
  }
}

TEST_F(RtkBurn, FailedChipSelectionIsOnlyTraced) {
  Use("[rtk]\nset_device_fails = 1\n");
  gFirmwareFolder = text::FromUtf8(folder_.path());
  rtk_test::WriteImage(folder_.path() + "/FW/main.bin", "1.0.0.7");
  // A failed chip selection is only traced as "set port failed"; the burn goes on, opens the port
  // once and succeeds.
  EXPECT_TRUE(DoRtkUpdate(0));
  EXPECT_EQ(Count(DebugTexts(), "set port failed"), 1);
  EXPECT_EQ(Count(SdkCalls(), "openPort"), 1);
}

TEST_F(RtkBurn, ProgressKeepsTheLastReportedPercent) {
  Use("[rtk]\nprogress = 12.5, 50, 99.9\n");
  gFirmwareFolder = text::FromUtf8(folder_.path());
  rtk_test::WriteImage(folder_.path() + "/FW/rescue.bin", "7");
  EXPECT_TRUE(DoRtkUpdate(1));
  // Only the last reported percent remains, 99.9 truncated to 99.
  EXPECT_EQ(GetProgress(gRtkRescueProgress), 99);
}

TEST(RtkPortName, IsCutAtNinetyNineBytesWithoutSplittingACharacter) {
  // A 99-byte name is kept whole and a 150-byte one is cut to 99; with the two-byte "é" the 50th
  // would need bytes 99 and 100, so the cut stops at 98 bytes.
  const struct {
    std::string name;
    std::string port;
  } cases[] = {
      {"KT900", "KT900"},
      {std::string(99, 'a'), std::string(99, 'a')},
      {std::string(150, 'a'), std::string(99, 'a')},
      // 2-byte characters: 49 of them fit in 99 bytes.
      {[] {
         std::string s;
         for (int i = 0; i < 60; ++i) s += "é";
         return s;
       }(),
       [] {
         std::string s;
         for (int i = 0; i < 49; ++i) s += "é";
         return s;
       }()},
  };
  for (const auto& c : cases) {
    // The capture scenario names the one device, and the port name is read after getDeviceCountRun
    // has found it.
    rtk_test::ResetDevice("[capture]\nname = " + c.name + "\n");
    ASSERT_EQ(getDeviceCountRun(), 1);
    EXPECT_EQ(ReadRtkPortName(), c.port);
  }
}

}  // namespace
