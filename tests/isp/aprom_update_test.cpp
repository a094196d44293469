// DoExternalMcuUpdate: whole MCU updates against the simulated MCU.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "aprom_support.h"
#include "control.h"
#include "isp/cm032_updater_new.h"
#include "sim/image_tag.h"

using namespace aprom_test;

namespace {

// After an image tagged with this string is programmed, the tests expect the device to report
// version {1, 0, 0, 12}.
constexpr const char* kNewVersion = "01000012";

class ExternalMcuUpdate : public testing::Test {
 protected:
  // The progress is reset so that GetProgress reflects only this test's update.
  void SetUp() override { SetProgress(gMcuProgress, 0); }

  // Puts `image` in the package and runs the update on the device of `shows` / `extra`.
  bool Update(const std::vector<uint8_t>& image, const std::string& shows = "fa19", const std::string& extra = "") {
    // ResetDevice also clears the trace, so every report and pause checked afterwards belongs to
    // this update.
    ResetDevice(shows, extra);
    package_.Write("mcu.bin", image);
    // DoExternalMcuUpdate finds the image through gFirmwareFolder and gMcuFileName, which this
    // sets.
    package_.UseAsMcuPackage("mcu.bin");
    return DoExternalMcuUpdate();
  }

  static std::array<uint32_t, 4> Config() {
    std::lock_guard lock(Mcu().mutex());
    return Mcu().config();
  }

  static bool ApplicationStarted() {
    const auto sent = Sent();
    // Command 0xAB, which starts the application, is only ever seen in a sent report when the
    // update got that far.
    return std::any_of(sent.begin(), sent.end(), [](const Report& r) { return r.command() == 0xAB; });
  }

  PackageFolder package_;
};

TEST_F(ExternalMcuUpdate, ProgramsTheImageAndStartsIt) {
  for (const std::string shows : {"fa19", "e2c4"}) {
    SCOPED_TRACE(shows);
    const auto image = sim::MakeImage(1000, kNewVersion, 7, 300);
    ASSERT_TRUE(Update(image, shows));

    const auto flash = Aprom();
    EXPECT_TRUE(std::equal(image.begin(), image.end(), flash.begin()));
    // Flash past the image must stay erased at 0xFF.
    EXPECT_TRUE(std::all_of(flash.begin() + 1000, flash.end(), [](uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(Mcu().mode(), sim::Mcu::Mode::Application);
    EXPECT_EQ(Mcu().version(), (std::array<uint8_t, 4>{1, 0, 0, 12}));
    const auto config = Config();
    EXPECT_EQ(config[0], 0xFFFFFFFCu);
    EXPECT_EQ(config[1], 0x0001FE00u);
    EXPECT_EQ(config[2], 0xFFFFFF00u);

    // 1000 bytes: the first packet and 17 data packets, each paced by 50 ms;
    // the progress stops at the last packet's start (944 of 1000 bytes).
    EXPECT_EQ(SleptMs(), 1000u + 3000u + 17u * 50u);
    // 944 of 1000 bytes is 94.4 %, reported as 94.
    EXPECT_EQ(GetProgress(gMcuProgress), 94);
    // Every report goes to vendor 3b6d and the product id the device was shown under.
    for (const auto& r : HidClassReports()) EXPECT_EQ(r.dev, "3b6d:" + shows);
  }
}

TEST_F(ExternalMcuUpdate, RunsTheLoaderDialogueInOrder) {
  testing::internal::CaptureStdout();
  ASSERT_TRUE(Update(sim::MakeImage(100, "")));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "Device detected\n\rDevice detected\n\r"
            "fw version:0x27\n\rPid=x132000\n\r"
            "config0: 0xffffffff\n\rconfig1: 0xffffffff\n\rconfig2: 0xffffffff\n\r\n\r"
            "config0: 0xffffff7c\n\rconfig1: 0x1fe00\n\rconfig2: 0xffffff00\n\r\n\r"
            "Waiting chip erase...\n\rerase down\n\rProcess=48.00 %\r"
            "\r                                \r program progrss: 100% \n\r"
            "config0: 0xfffffffc\n\rconfig1: 0x1fe00\n\rconfig2: 0xffffff00\n\r\n\r");

  const auto sent = Sent();
  std::vector<uint32_t> commands;
  for (const auto& r : sent) commands.push_back(r.command());
  // The order is checked exactly, the 0x00 command included.
  EXPECT_EQ(commands, (std::vector<uint32_t>{0xAC, 0xA4, 0xA6, 0xB1, 0xA2, 0xA1, 0xA2, 0xA0, 0x00, 0xA1, 0xA2, 0xAB}));
  // Run LDROM goes out with 1; the loader's count starts again at 1 with the sync.
  EXPECT_EQ(sent[0].number(), 1u);
  EXPECT_EQ(sent[1].number(), 1u);
  EXPECT_EQ(sent[1].Word(8), 1u);
  // From the third sent report on, the number is 2i − 1: report 2 carries 3 and report 11 carries
  // 21.
  for (std::size_t i = 2; i < sent.size(); ++i) EXPECT_EQ(sent[i].number(), 2 * i - 1) << i;
}

TEST_F(ExternalMcuUpdate, FailsWhenTheMcuWasNotUpdated) {
  // Loader packets: sync 1, version 2, ID 3, config 4 to 6, first update
  // packet 7, data packets from 8. Fetches count the same way here.
  const struct {
    const char* name;
    std::string shows;
    std::string extra;
  } cases[] = {
      {"no device", "", ""},
      {"no device after run LDROM", "fa19", "[ldrom]\nvanish_after_run_ldrom = true\n"},
      {"failing send of a data packet", "fa19", "[ldrom]\nfail_send_at = 9\n"},
      {"failing send of the first update packet", "fa19", "[ldrom]\nfail_send_at = 7\n"},
      {"failing fetch of a data acknowledgement", "fa19", "[ldrom]\nfail_fetch_at = 9\n"},
      {"failing fetch of the erase acknowledgement", "fa19", "[ldrom]\nfail_fetch_at = 7\n"},
      {"wrong acknowledgement of a data packet", "fa19", "[ldrom]\nwrong_ack_at = 9\n"},
      {"erase never acknowledged", "fa19", "[ldrom]\nerase_ms = 3600000\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case must return false, send no 0xAB command and leave the old version in place.
    EXPECT_FALSE(Update(sim::MakeImage(500, kNewVersion), c.shows, c.extra));
    EXPECT_FALSE(ApplicationStarted());
    EXPECT_NE(Mcu().version(), (std::array<uint8_t, 4>{1, 0, 0, 12}));
  }
}

TEST_F(ExternalMcuUpdate, WrongDataAcknowledgementLeavesTheProgrammingConfiguration) {
  ASSERT_FALSE(Update(sim::MakeImage(500, ""), "fa19", "[ldrom]\nwrong_ack_at = 9\n"));
  // 0xFFFFFF7C is the config0 written before programming; the final 0xFFFFFFFC is never written,
  // and the MCU stays in LDROM.
  EXPECT_EQ(Config()[0], 0xFFFFFF7Cu);
  EXPECT_EQ(Mcu().mode(), sim::Mcu::Mode::Ldrom);
}

TEST_F(ExternalMcuUpdate, LateOrWrongRepliesBeforeProgrammingDoNotFailIt) {
  // A wrong reply at packet 1 repeated a million times, silence at packet 2, a wrong
  // acknowledgement at 4, or another collection answering first: none of these stops the update.
  for (const std::string extra : {"wrong_ack_at = 1\nwrong_ack_repeats = 1000000\n", "silent_at = 2\n",
                                  "wrong_ack_at = 4\n", "other_collection_first = true\n"}) {
    SCOPED_TRACE(extra);
    const auto image = sim::MakeImage(300, kNewVersion);
    EXPECT_TRUE(Update(image, "fa19", "[ldrom]\n" + extra));
    EXPECT_TRUE(std::equal(image.begin(), image.end(), Aprom().begin()));
    EXPECT_EQ(Mcu().version(), (std::array<uint8_t, 4>{1, 0, 0, 12}));
  }
}

TEST_F(ExternalMcuUpdate, RefusedImageLeavesTheDeviceUntouched) {
  // An empty image and one a byte over capacity are refused before any report is sent, so the MCU
  // stays in its application.
  for (const std::size_t size : {std::size_t{0}, m032::kImageCapacity + 1}) {
    SCOPED_TRACE(size);
    EXPECT_FALSE(Update(std::vector<uint8_t>(size, 0x42)));
    EXPECT_TRUE(HidClassReports().empty());
    EXPECT_EQ(Mcu().mode(), sim::Mcu::Mode::Application);
  }
  ResetDevice();
  package_.UseAsMcuPackage("absent.bin");
  EXPECT_FALSE(DoExternalMcuUpdate());
  EXPECT_TRUE(HidClassReports().empty());
}

TEST_F(ExternalMcuUpdate, LargestImageRunsQuicklyUnderTheVirtualClock) {
  const auto image = sim::MakeImage(m032::kImageCapacity, kNewVersion, 3, m032::kImageCapacity - 64);
  const auto started = std::chrono::steady_clock::now();
  testing::internal::CaptureStdout();
  const bool updated = Update(image);
  testing::internal::GetCapturedStdout();
  const auto elapsed = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(updated);
  EXPECT_EQ(Aprom(), image);
  // 2340 data packets, 50 ms each, pass in virtual time only.
  EXPECT_EQ(SleptMs(), 1000u + 3000u + 2340u * 50u);
  EXPECT_LT(elapsed, std::chrono::seconds(1));
}

}  // namespace
