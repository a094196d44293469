// The exported interface while an update runs: a second startBurning and the
// calls that rewrite the device state are refused at once; the queries stay
// open; the running update goes on untouched.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "device_state.h"
#include "library/log_records.h"
#include "library/rtk_test_support.h"
#include "qvxfwupdater.h"
#include "sim/clock.h"

namespace {

// Holds the first pause of the library until Release. The hook shares its
// state, since the update thread may still be inside it when the gate goes.
class PauseGate {
 public:
  PauseGate() : state_(std::make_shared<State>()) {
    sim::clock::SetPauseHook([state = state_](uint32_t) {
      std::unique_lock lock(state->mutex);
      if (state->held) return;
      state->held = true;
      state->changed.notify_all();
      state->changed.wait(lock, [&] { return state->released; });
    });
  }
  ~PauseGate() {
    Release();
    sim::clock::SetPauseHook({});
  }
  PauseGate(const PauseGate&) = delete;
  PauseGate& operator=(const PauseGate&) = delete;

  void WaitUntilHeld() {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [this] { return state_->held; });
  }
  void Release() {
    std::lock_guard lock(state_->mutex);
    state_->released = true;
    state_->changed.notify_all();
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
  };
  std::shared_ptr<State> state_;
};

void SetVersion(char16_t (&to)[kVersionUnits], std::u16string_view from) {
  std::fill(std::begin(to), std::end(to), u'\0');
  std::copy(from.begin(), from.end(), to);
}

TEST(ExportsDuringAnUpdate, SecondStartAndStateWritersAreRefusedWhileTheFirstRunsOn) {
  rtk_test::ResetDevice("");
  ASSERT_EQ(getDeviceCount(), 1);
  // Every part current: the update is its pauses and commands, and succeeds.
  gDeviceEneVersion = u"01.07.02.31";
  gDeviceMcuVersion = u"01000012";
  gDeviceFwVersion = u"1.0.0.5";
  gDeviceRescueVersion = u"12";
  SetVersion(gIniEneVersion, gDeviceEneVersion);
  SetVersion(gIniMcuVersion, gDeviceMcuVersion);
  SetVersion(gIniFwVersion, gDeviceFwVersion);
  SetVersion(gIniRescueVersion, gDeviceRescueVersion);
  gFirmwareFolder = u"/the/package";

  bool firstResult = false;
  std::thread first;
  {
    PauseGate gate;
    first = std::thread([&] { firstResult = startBurning(); });
    gate.WaitUntilHeld();  // the first update is in its first pause
    testlog::RecordsSince since;

    EXPECT_FALSE(startBurning());
    EXPECT_EQ(getDeviceCount(), 0);
    EXPECT_FALSE(openDevice(0x3B6D, 0x0A19));
    EXPECT_FALSE(setFirmwareFilePath(u"/another/package"));
    // The queries answer as ever.
    EXPECT_EQ(getBurningProgress(), 0);
    char16_t version[260] = {};
    EXPECT_TRUE(getDeviceFwVer(version));
    EXPECT_EQ(std::u16string(version), u"1.0.0.5");
    EXPECT_TRUE(getDeviceFwVerIndex(3, version));
    EXPECT_FALSE(stopBurning());

    const auto refused = since.Matching(" refused: an update is running");
    ASSERT_EQ(refused.size(), 4u);
    const char* const names[] = {"startBurning", "getDeviceCount", "openDevice", "setFirmwareFilePath"};
    for (std::size_t i = 0; i < refused.size(); ++i) {
      EXPECT_NE(refused[i].find("\tWARNING ["), std::string::npos) << refused[i];
      EXPECT_NE(refused[i].find(std::string("\t") + names[i] + " refused"), std::string::npos) << refused[i];
    }
    // Nothing the update reads was rewritten.
    EXPECT_EQ(gFirmwareFolder, u"/the/package");
    EXPECT_EQ(gVideoDevicesList.size(), 1u);
    EXPECT_EQ(rtk_test::Count(rtk_test::SdkCalls(), "initialize"), 0);
  }
  first.join();
  EXPECT_TRUE(firstResult);
  EXPECT_EQ(getBurningProgress(), 100);

  // Once it has ended, the same calls work again.
  EXPECT_EQ(getDeviceCount(), 1);
  EXPECT_TRUE(startBurning());

  gFirmwareFolder.clear();
  for (std::u16string* version : {&gDeviceEneVersion, &gDeviceMcuVersion, &gDeviceFwVersion, &gDeviceRescueVersion})
    version->clear();
  for (auto* version : {&gIniEneVersion, &gIniMcuVersion, &gIniFwVersion, &gIniRescueVersion})
    SetVersion(*version, u"");
  SetProgress(gBurnStage, 0);
}

// The other way round: an update does not start while a call rewrites the
// state it would read.
TEST(ExportsDuringAnUpdate, UpdateIsRefusedWhileOpenDeviceRuns) {
  rtk_test::ResetDevice("[rtk]\ncustomer_version_fails = 1\n");  // openDevice pauses before its retry
  ASSERT_EQ(getDeviceCount(), 1);
  bool opened = false;
  std::thread open;
  {
    PauseGate gate;
    open = std::thread([&] { opened = openDevice(0x3B6D, 0x0A19); });
    gate.WaitUntilHeld();
    testlog::RecordsSince since;
    EXPECT_FALSE(startBurning());
    EXPECT_EQ(since.Matching("\tstartBurning refused: another call is running").size(), 1u);
    EXPECT_EQ(GetProgress(gBurnStage), 0);
  }
  open.join();
  EXPECT_TRUE(opened);
  gDeviceEneVersion.clear();
  gDeviceMcuVersion.clear();
  gDeviceFwVersion.clear();
  gDeviceRescueVersion.clear();
}

}  // namespace
