// The simulated RTK chip: port state, images and the versions they carry,
// progress reports and injected faults.
#include "sim/rtk_chip.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <mutex>
#include <thread>

#include "library/log_records.h"
#include "library/rtk_test_support.h"
#include "sim/clock.h"
#include "sim/mcu.h"

namespace {

// Returns the RTK chip of the shared simulated device, so each call sees the state left by the
// latest rtk_test::ResetDevice.
sim::RtkChip& Chip() { return sim::Device().rtk(); }

// ASSERT_EQ in a void helper only leaves the helper, so a failed open is recorded but the calling
// test goes on.
void Open() {
  ASSERT_EQ(Chip().Initialize(), 0);
  ASSERT_EQ(Chip().OpenPort(), 0);
}

// What the progress callback saw.
std::mutex gSeenMutex;
// Shared with the progress callback, which may run on a worker thread, so every access takes
// gSeenMutex.
std::vector<float> gSeen;
std::thread::id gSeenThread;
void Record(float percent) {
  std::lock_guard lock(gSeenMutex);
  gSeen.push_back(percent);
  gSeenThread = std::this_thread::get_id();
}
void ClearSeen() {
  std::lock_guard lock(gSeenMutex);
  gSeen.clear();
  gSeenThread = {};
}

TEST(RtkChip, CommandsNeedAnOpenPort) {
  rtk_test::ResetDevice("");
  std::array<char, 128> version{};
  int rescue = 0;
  const uint8_t query[1] = {0x04};
  std::array<uint8_t, 4> reply{};
  // OpenPort before Initialize fails too, so the port needs both steps in order.
  EXPECT_EQ(Chip().OpenPort(), sim::RtkChip::kNotOpen);  // before initialize
  EXPECT_EQ(Chip().GetCustomerVersion(version), sim::RtkChip::kNotOpen);
  EXPECT_EQ(Chip().GetRescueVersion(rescue), sim::RtkChip::kNotOpen);
  EXPECT_EQ(Chip().QueryExternalMcu(3, 0x35, query, reply), sim::RtkChip::kNotOpen);
  EXPECT_EQ(Chip().SetEdidDefaultTable(2), sim::RtkChip::kNotOpen);
  Open();
  EXPECT_EQ(Chip().GetCustomerVersion(version), 0);
  EXPECT_STREQ(version.data(), "1.0.0.1");
  EXPECT_EQ(Chip().QueryExternalMcu(3, 0x35, query, reply), 0);
  EXPECT_EQ(reply, (std::array<uint8_t, 4>{1, 0, 0, 1}));
  // The same query with selector 0x36 instead of 0x35 is rejected as a bad argument, not as a
  // closed port.
  EXPECT_EQ(Chip().QueryExternalMcu(3, 0x36, query, reply), sim::RtkChip::kBadArgument);
  ASSERT_EQ(Chip().Uninitialize(), 0);
  // After Uninitialize the chip is closed again, so commands fail until it is reopened.
  EXPECT_EQ(Chip().GetRescueVersion(rescue), sim::RtkChip::kNotOpen);
}

TEST(RtkChip, ImageGoesToTheFlashItsVersionNames) {
  testlog::ScratchFolder folder;
  const struct {
    const char* version;
    const char* flash;
    const char* versionItem;
    const char* reported;
  } cases[] = {
      {"1.0.0.5", "rtk.main.flash", "rtk.customer_version", "1.0.0.5"},
      {"12", "rtk.rescue.flash", "rtk.rescue_version", "12"},
      {"-3", "rtk.rescue.flash", "rtk.rescue_version", "-3"},
      {"", "rtk.main.flash", "rtk.customer_version", "1.0.0.1"},  // no tag: version stays
  };
  for (const auto& c : cases) {
    // burn_ms sets how long a burn takes on the simulated clock; the check accepts 4989 ms or
    // more.
    rtk_test::ResetDevice("[rtk]\nburn_ms = 5000\n");
    const std::string path = folder.path() + "/image.bin";
    const auto image = rtk_test::WriteImage(path, c.version);
    Open();
    const uint64_t before = sim::clock::NowMs();
    EXPECT_EQ(Chip().BurnToFlash(path, nullptr), 0) << c.version;
    EXPECT_GE(sim::clock::NowMs() - before, 5000u - 11u) << c.version;  // steps share the duration
    EXPECT_EQ(sim::Device().ReadItem(c.flash), image) << c.version;
    EXPECT_EQ(rtk_test::ReadItemText(c.versionItem), c.reported) << c.version;
  }
}

TEST(RtkChip, ProgressComesFromAWorkerThreadUnlessToldOtherwise) {
  testlog::ScratchFolder folder;
  const std::string path = folder.path() + "/image.bin";
  rtk_test::WriteImage(path, "1.0.0.2");
  // The first pass uses the default and expects another thread; the second sets progress_thread =
  // caller and expects the test's own thread.
  for (const bool onCaller : {false, true}) {
    rtk_test::ResetDevice(std::string("[rtk]\nprogress = 0, 33.3, 100\n") +
                          (onCaller ? "progress_thread = caller\n" : ""));
    ClearSeen();
    Open();
    ASSERT_EQ(Chip().BurnToFlash(path, Record), 0);
    // Locked to match Record, even though BurnToFlash has already returned.
    std::lock_guard lock(gSeenMutex);
    EXPECT_EQ(gSeen, (std::vector<float>{0.0f, 33.3f, 100.0f}));
    EXPECT_EQ(gSeenThread == std::this_thread::get_id(), onCaller);
  }
}

TEST(RtkChip, FaultsFailTheirCountThenClear) {
  // Each fault fails exactly its count: one initialize returns 6, then two opens return 8, after
  // which both succeed.
  rtk_test::ResetDevice("[rtk]\ninitialize_fails = 1\ninitialize_error = 6\nopen_fails = 2\nopen_error = 8\n");
  EXPECT_EQ(Chip().Initialize(), 6);
  EXPECT_EQ(Chip().Initialize(), 0);
  EXPECT_EQ(Chip().OpenPort(), 8);
  EXPECT_EQ(Chip().OpenPort(), 8);
  EXPECT_EQ(Chip().OpenPort(), 0);

  // ALWAYS never runs out, so 50 opens in a row all return kFault.
  rtk_test::ResetDevice("[rtk]\nopen_fails = ALWAYS\n");
  ASSERT_EQ(Chip().Initialize(), 0);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(Chip().OpenPort(), sim::RtkChip::kFault);
}

TEST(RtkChip, FailedBurnLeavesTheFlashAsItWas) {
  testlog::ScratchFolder folder;
  const std::string path = folder.path() + "/image.bin";
  const auto image = rtk_test::WriteImage(path, "4.0.0.0");
  // burn_fails = 1 fails only the first burn, so the retry below succeeds.
  rtk_test::ResetDevice("[rtk]\nburn_fails = 1\nburn_error = 5\n");
  ClearSeen();
  Open();
  EXPECT_EQ(Chip().BurnToFlash(path, Record), 5);
  EXPECT_TRUE(sim::Device().ReadItem("rtk.main.flash")->empty());
  {
    std::lock_guard lock(gSeenMutex);
    EXPECT_FALSE(gSeen.empty());
    // Progress was reported but stopped short of 100, and main flash stayed empty.
    EXPECT_LT(gSeen.back(), 100.0f);
  }
  EXPECT_EQ(Chip().BurnToFlash(path, nullptr), 0);
  EXPECT_EQ(sim::Device().ReadItem("rtk.main.flash"), image);
  // A path that does not exist fails with kFileError rather than an injected fault.
  EXPECT_EQ(Chip().BurnToFlash(folder.path() + "/missing.bin", nullptr), sim::RtkChip::kFileError);
}

TEST(RtkChip, LongCustomerVersionFillsTheBufferWithoutTerminator) {
  // A 130-character version fits only its first 128 characters; filling with '#' shows every byte
  // was overwritten and no terminator was written.
  rtk_test::ResetDevice("[rtk]\ncustomer_version = " + std::string(130, 'x') + "\n");
  Open();
  std::array<char, 128> version;
  version.fill('#');
  ASSERT_EQ(Chip().GetCustomerVersion(version), 0);
  EXPECT_EQ(std::string(version.begin(), version.end()), std::string(128, 'x'));
}

TEST(RtkChip, ExternalCommandsReachTheMcu) {
  rtk_test::ResetDevice("[mcu]\nswitch_shows = fa19\n");
  Open();
  // switch_shows = fa19 makes only this command bring up an HID interface with product 0xFA19; the
  // other command leaves the bus empty.
  const uint8_t switchCommand[2] = {0x19, 0xC0};
  const uint8_t other[2] = {0x1A, 0x0C};
  EXPECT_EQ(Chip().SendExternalMcuCommand(3, 0x35, other), 0);
  EXPECT_TRUE(sim::Device().bus().HidInterfaces().empty());
  EXPECT_EQ(Chip().SendExternalMcuCommand(3, 0x35, switchCommand), 0);
  const auto hid = sim::Device().bus().HidInterfaces();
  ASSERT_EQ(hid.size(), 1u);
  EXPECT_EQ(hid[0].productId, 0xFA19);
  // The MCU records both commands in the order they were sent.
  EXPECT_EQ(sim::Device().mcu().commands(), (std::vector<std::vector<uint8_t>>{{0x1A, 0x0C}, {0x19, 0xC0}}));
}

}  // namespace
