// The exported interface from several threads. While an update runs, a
// second startBurning and the calls that rewrite the device state are refused
// at once, the queries stay open and the update goes on untouched. The
// rewrites run one after the other, and the queries answer beside all of them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <latch>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device_state.h"
#include "library/log_records.h"
#include "library/rtk_test_support.h"
#include "qvxfwupdater.h"
#include "sim/clock.h"
#include "sim/host_lock.h"
#include "text.h"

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

// What a test left in the device state, back to its value at load.
void ForgetDeviceAndPackage() {
  gFirmwareFolder.clear();
  gFwFileName.clear();
  for (std::u16string* version : {&gDeviceEneVersion, &gDeviceMcuVersion, &gDeviceFwVersion, &gDeviceRescueVersion})
    version->clear();
  for (auto* version : {&gIniEneVersion, &gIniMcuVersion, &gIniFwVersion, &gIniRescueVersion})
    SetVersion(*version, u"");
  SetProgress(gBurnStage, 0);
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
    char16_t name[260] = {};
    EXPECT_TRUE(getDeviceFullNameByIndex(0, name));
    EXPECT_NE(name[0], u'\0');
    EXPECT_FALSE(closeDevice());
    EXPECT_EQ(since.Matching("Entry [closeDeviceRun]").size(), 1u);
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

  ForgetDeviceAndPackage();
}

// Whether thread `tid` of this process sleeps in the kernel (state S or D of
// its stat line, after the name in parentheses); nullopt when unreadable.
std::optional<bool> Sleeps(pid_t tid) {
  std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= stat.size()) return std::nullopt;
  return stat[nameEnd + 2] == 'S' || stat[nameEnd + 2] == 'D';
}

// The other way round: an update that comes while a call rewrites the state it
// would read waits for that call to end, then runs on what the call left.
TEST(ExportsDuringAnUpdate, UpdateWaitsForARunningOpenDevice) {
  // Every part at the versions below; openDevice pauses before its retry.
  rtk_test::ResetDevice(
      "[rtk]\ncustomer_version = 1.0.0.5\nrescue_version = 12\ncustomer_version_fails = 1\n"
      "[ene]\nversion = 1,7,2,31\n[mcu]\nversion = 1,0,0,12\n");
  ASSERT_EQ(getDeviceCount(), 1);
  SetVersion(gIniEneVersion, u"01.07.02.31");
  SetVersion(gIniMcuVersion, u"01000012");
  SetVersion(gIniFwVersion, u"1.0.0.5");
  SetVersion(gIniRescueVersion, u"12");

  testlog::RecordsSince since;
  bool opened = false;
  bool updated = false;
  std::atomic<pid_t> updateThread{0};
  std::atomic<bool> updateReturned{false};
  std::thread open;
  std::thread update;
  {
    PauseGate gate;
    open = std::thread([&] { opened = openDevice(0x3B6D, 0x0A19); });
    gate.WaitUntilHeld();  // openDevice is in its pause, its versions not yet read
    update = std::thread([&] {
      updateThread = gettid();
      updated = startBurning();
      updateReturned = true;
    });
    // The update must be seen waiting in the kernel, not merely be given time
    // to get past the call.
    for (;;) {
      const pid_t tid = updateThread.load();
      const std::optional<bool> sleeps = tid == 0 ? std::optional<bool>(false) : Sleeps(tid);
      // Checked after the read: a thread that has gone has returned first.
      if (updateReturned.load()) {
        ADD_FAILURE() << "startBurning returned while openDevice ran";
        break;
      }
      if (!sleeps) {
        ADD_FAILURE() << "/proc/self/task cannot be read";
        break;
      }
      if (*sleeps) break;
      std::this_thread::yield();
    }
    EXPECT_EQ(GetProgress(gBurnStage), 0);
  }
  open.join();
  update.join();
  EXPECT_TRUE(opened);
  // Nothing was due: the update compared the versions that openDevice read.
  EXPECT_TRUE(updated);
  EXPECT_EQ(since.Matching(" refused: ").size(), 0u);
  EXPECT_EQ(since.Matching("Entry [startBurningRun]").size(), 1u);

  ForgetDeviceAndPackage();
}

// Another program holding the machine-wide SDK lock, as it does for the whole
// of an update of its own.
class AnotherProgramHoldsTheSdkLock {
 public:
  AnotherProgramHoldsTheSdkLock() { sim::host_lock::HoldForAnotherProgram(); }
  ~AnotherProgramHoldsTheSdkLock() { Release(); }
  AnotherProgramHoldsTheSdkLock(const AnotherProgramHoldsTheSdkLock&) = delete;
  AnotherProgramHoldsTheSdkLock& operator=(const AnotherProgramHoldsTheSdkLock&) = delete;
  void Release() { sim::host_lock::ReleaseForAnotherProgram(); }
};

// What the queries answered, each as a text of its result and output.
struct QueryAnswers {
  std::string fwVer;
  std::string fwVerIndex;
  std::string fullName;
  bool closed = true;
  int progress = -1;
};

std::string Answer(bool ok, const char16_t* text) { return (ok ? "true " : "false ") + text::ToUtf8(text); }

QueryAnswers AskEveryQuery() {
  QueryAnswers answers;
  char16_t text[260] = {};
  answers.fwVer = Answer(getDeviceFwVer(text), text);
  std::fill(std::begin(text), std::end(text), u'\0');
  answers.fwVerIndex = Answer(getDeviceFwVerIndex(1, text), text);
  std::fill(std::begin(text), std::end(text), u'\0');
  answers.fullName = Answer(getDeviceFullNameByIndex(0, text), text);
  answers.closed = closeDevice();
  answers.progress = getBurningProgress();
  return answers;
}

// openDevice waiting while another program uses the RTK chip holds up no
// query: they and the progress poll answer beside it, from the versions of
// before, and the versions it reads appear only once it has read them all.
TEST(ExportsWhileOpenDeviceWaits, QueriesAndTheProgressPollAnswerFromTheStateBefore) {
  SetProgress(gBurnStage, 0);
  rtk_test::ResetDevice("[rtk]\ncustomer_version = 1.0.0.4\n");
  ASSERT_EQ(getDeviceCount(), 1);
  ASSERT_TRUE(openDevice(0x3B6D, 0x0A19));
  const QueryAnswers before = AskEveryQuery();
  ASSERT_EQ(before.fwVer, "true 1.0.0.4");
  // The device has been updated since.
  rtk_test::ResetDevice("[rtk]\ncustomer_version = 1.0.0.5\n");

  bool opened = false;
  std::thread open;
  {
    AnotherProgramHoldsTheSdkLock otherProgram;
    open = std::thread([&] { opened = openDevice(0x3B6D, 0x0A19); });
    sim::host_lock::WaitUntilWaitedFor();

    // On a thread of their own, so that a query that waits for openDevice
    // fails the test instead of hanging it.
    auto asked = std::async(std::launch::async, AskEveryQuery);
    if (asked.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      ADD_FAILURE() << "a query waited for openDevice, which waited for another program";
      otherProgram.Release();
    }
    const QueryAnswers during = asked.get();
    EXPECT_EQ(during.fwVer, "true 1.0.0.4");
    EXPECT_EQ(during.fwVerIndex, "true 1.0.0.4");
    EXPECT_EQ(during.fullName, before.fullName);
    EXPECT_FALSE(during.closed);
    EXPECT_EQ(during.progress, 0);
    EXPECT_EQ(rtk_test::Count(rtk_test::SdkCalls(), "initialize"), 0);  // openDevice had not begun
  }
  open.join();
  EXPECT_TRUE(opened);
  EXPECT_EQ(AskEveryQuery().fwVer, "true 1.0.0.5");

  ForgetDeviceAndPackage();
}

// Calls from many threads at once while no update runs: the rewrites run one
// at a time and publish what the queries read whole, so every package read is
// whole, and no reader sees the device list or the versions half rewritten.
TEST(ExportsFromManyThreads, OverlappingCallsKeepTheStateWhole) {
  rtk_test::ResetDevice("");
  ASSERT_EQ(getDeviceCount(), 1);
  ASSERT_TRUE(openDevice(0x3B6D, 0x0A19));
  const std::u16string deviceVersion = gDeviceFwVersion;
  ASSERT_FALSE(deviceVersion.empty());
  char16_t name[260] = {};
  ASSERT_TRUE(getDeviceFullNameByIndex(0, name));
  const std::u16string deviceName = name;

  // Folders and versions of different lengths: each read reallocates what the
  // one before left.
  struct Package {
    std::u16string folder;
    std::string version;
  };
  testlog::ScratchFolder scratch;
  std::vector<Package> packages;
  for (const std::string version : {"1.0.0.6", "12.34.56.78-a-build-with-a-much-longer-version-text"}) {
    const std::string folder = scratch.path() + "/package-" + std::to_string(version.size()) + "/";
    std::filesystem::create_directories(folder + "FW");
    std::ofstream(folder + "FW/ToolSetting.ini") << "[KT900]\nFW_VERSION=" << version << "\nFW_FileName=main.bin\n";
    packages.push_back({text::FromUtf8(folder), version});
  }

  constexpr int kThreads = 8;
  constexpr int kRounds = 200;
  constexpr int kPathThreads = 3;
  std::latch start(kThreads);
  std::atomic<int> wrong{0};
  const auto expect = [&](bool ok) {
    if (!ok) wrong.fetch_add(1);
  };
  std::vector<std::function<void(int round)>> calls;
  for (int t = 0; t < kPathThreads; ++t)
    calls.push_back([&, t](int round) {
      expect(setFirmwareFilePath(packages[static_cast<std::size_t>(round + t) % packages.size()].folder.c_str()));
    });
  for (int t = 0; t < 2; ++t)
    calls.push_back([&, t](int round) {
      char16_t text[260] = {};
      if ((round + t) % 2 == 0)
        expect(getDeviceFwVer(text) && text == deviceVersion);
      else
        expect(getDeviceFullNameByIndex(0, text) && text == deviceName);
    });
  calls.push_back([&](int) { expect(getDeviceCount() == 1); });
  calls.push_back([&](int) { expect(openDevice(0x3B6D, 0x0A19)); });
  calls.push_back([&](int) { expect(getBurningProgress() == 0); });
  ASSERT_EQ(calls.size(), static_cast<std::size_t>(kThreads));

  testlog::RecordsSince since;
  testing::internal::CaptureStdout();  // the package reads echo their keys
  std::vector<std::thread> threads;
  for (const auto& call : calls)
    threads.emplace_back([&] {
      start.arrive_and_wait();
      for (int round = 0; round < kRounds; ++round) call(round);
    });
  for (auto& thread : threads) thread.join();
  testing::internal::GetCapturedStdout();

  EXPECT_EQ(wrong.load(), 0);
  const auto reads = since.Matching("UpdateFwVer->");
  EXPECT_EQ(reads.size(), static_cast<std::size_t>(kPathThreads * kRounds));
  for (const auto& record : reads) {
    const bool whole = std::any_of(packages.begin(), packages.end(), [&](const Package& p) {
      const std::string end = "\tUpdateFwVer-> " + p.version;
      return record.size() >= end.size() && record.compare(record.size() - end.size(), end.size(), end) == 0;
    });
    EXPECT_TRUE(whole && record.find('\0') == std::string::npos) << record;
  }
  // The last read left one package's folder with that package's values.
  const auto last =
      std::find_if(packages.begin(), packages.end(), [](const Package& p) { return p.folder == gFirmwareFolder; });
  ASSERT_NE(last, packages.end());
  EXPECT_EQ(text::ToUtf8(gIniFwVersion), last->version);
  EXPECT_EQ(gFwFileName, u"main.bin");

  ForgetDeviceAndPackage();
}

}  // namespace
