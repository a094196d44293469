// Opening the device: the RTK, ENE and MCU versions read through the SDK.
#include <gtest/gtest.h>

#include "control.h"
#include "device_state.h"
#include "library/log_records.h"
#include "library/rtk_test_support.h"
#include "logging.h"
#include "sim/mcu.h"
#include "text.h"

namespace {

using rtk_test::Count;
using rtk_test::PausedMs;
using rtk_test::SdkCalls;

std::string Utf8(const std::u16string& s) { return text::ToUtf8(s); }

class DeviceOpen : public ::testing::Test {
 protected:
  // The globals get marker values before each open, so a test can tell which ones a failed open
  // left alone. getDeviceCountRun runs before the trace is cleared, so its traffic never shows in
  // the checks.
  void Use(std::string_view scenario) {
    rtk_test::ResetDevice(scenario);
    gDeviceFwVersion = u"old main";
    gDeviceRescueVersion = u"old rescue";
    gDeviceEneVersion.clear();
    gDeviceMcuVersion = u"old mcu";
    getDeviceCountRun();
    sim::trace::Clear();
  }
  // The globals are emptied after each test so no version carries into the next.
  void TearDown() override {
    gDeviceFwVersion.clear();
    gDeviceRescueVersion.clear();
    gDeviceMcuVersion.clear();
  }
};

TEST_F(DeviceOpen, ReadsEveryVersionInTheSdksOrder) {
  Use("[rtk]\ncustomer_version = 1.0.0.5\nrescue_version = 12\n[mcu]\nversion = 1,0,0,12\n"
      "[ene]\nversion = 1,7,2,31\n");

  EXPECT_TRUE(openDeviceRun(0x3B6D, 0x0A19));
  EXPECT_EQ(Utf8(gDeviceFwVersion), "1.0.0.5");
  EXPECT_EQ(Utf8(gDeviceRescueVersion), "12");
  // Each MCU version part is written as two digits and the parts are joined without separators;
  // the ENE parts are joined with dots.
  EXPECT_EQ(Utf8(gDeviceMcuVersion), "01000012");
  EXPECT_EQ(Utf8(gDeviceEneVersion), "01.07.02.31");

  // The lock is given up between the RTK reads and the MCU query (the ENE
  // scan runs outside it); the port stays open across.
  EXPECT_EQ(rtk_test::SdkAndLockEvents(),
            (std::vector<std::string>{"lock:acquire", "initialize", "setPort", "openPort", "AT_Get_Customer_Ver",
                                      "AT_Get_Rescue_Ver", "lock:release", "lock:acquire",
                                      "AT_System_Get_ExternalMCU_cmd", "closePort", "uninitialize", "lock:release"}));
  const auto calls = rtk_test::Channel("sdk");
  // The sdk channel lists calls in order, so index 1 is setPort and index 5 is the external-MCU
  // query.
  EXPECT_EQ(rtk_test::Field(calls[1], "args"), R"([2,"KT900"])");
  EXPECT_EQ(rtk_test::Field(calls[5], "args"), R"([3,53,1,"04",4])");
  // When every read works the first time, no pause is taken.
  EXPECT_EQ(PausedMs(), 0u);

  char16_t out[260] = {};
  EXPECT_TRUE(getDeviceFwVerRun(out));
  EXPECT_EQ(std::u16string(out), u"1.0.0.5");
}

TEST_F(DeviceOpen, WithoutAnEneChipTheEneVersionKeepsItsValue) {
  Use("[ene]\npresent = false\n");
  EXPECT_TRUE(openDeviceRun(0x3B6D, 0x0A19));
  EXPECT_TRUE(gDeviceEneVersion.empty());

  // Without an ENE chip, a value set beforehand survives the next open.
  gDeviceEneVersion = u"01.07.02.30";
  EXPECT_TRUE(openDeviceRun(0x3B6D, 0x0A19));
  EXPECT_EQ(Utf8(gDeviceEneVersion), "01.07.02.30");
}

// The rescue version prints as a signed 32-bit decimal across its whole range. MCU parts are
// padded to two digits but never cut, so 100,5,255,9 becomes "100" "05" "255" "09", which is
// "1000525509".
TEST_F(DeviceOpen, VersionFormats) {
  const struct {
    const char* rescue;
    const char* mcu;
    const char* rescueText;
    const char* mcuText;
  } cases[] = {
      {"0", "1,0,0,12", "0", "01000012"},
      {"-1", "0,0,0,0", "-1", "00000000"},
      {"2147483647", "100,5,255,9", "2147483647", "1000525509"},
      {"-2147483648", "99,99,99,99", "-2147483648", "99999999"},
  };
  for (const auto& c : cases) {
    Use(std::string("[rtk]\nrescue_version = ") + c.rescue + "\n[mcu]\nversion = " + c.mcu + "\n");
    EXPECT_TRUE(openDeviceRun(0x3B6D, 0x0A19)) << c.rescue;
    EXPECT_EQ(Utf8(gDeviceRescueVersion), c.rescueText);
    EXPECT_EQ(Utf8(gDeviceMcuVersion), c.mcuText);
  }
}

TEST_F(DeviceOpen, CustomerVersionEndsAtItsTerminatorOrAfter127Bytes) {
  for (const std::size_t length : {1u, 127u, 128u, 200u}) {
    Use("[rtk]\ncustomer_version = " + std::string(length, '7') + "\n");
    EXPECT_TRUE(openDeviceRun(0x3B6D, 0x0A19));
    // For 128 and 200 bytes, only the first 127 are kept.
    EXPECT_EQ(Utf8(gDeviceFwVersion), std::string(std::min<std::size_t>(length, 127), '7')) << length;
  }
}

TEST_F(DeviceOpen, VersionReadsAreRepeatedOnceASecond) {
  // Each pass reads both versions, and a pass with a failure is repeated after 1000 ms. Two
  // failing passes therefore give three calls of each read and 2000 ms of pauses.
  Use("[rtk]\ncustomer_version_fails = 1\nrescue_version_fails = 2\n");
  EXPECT_TRUE(openDeviceRun(0x3B6D, 0x0A19));
  EXPECT_EQ(Count(SdkCalls(), "AT_Get_Customer_Ver"), 3);
  EXPECT_EQ(Count(SdkCalls(), "AT_Get_Rescue_Ver"), 3);
  EXPECT_EQ(PausedMs(), 2000u);
  EXPECT_EQ(Utf8(gDeviceFwVersion), "1.0.0.1");
}

// Ten passes with nine pauses give 9000 ms. The port is then closed, the MCU is never queried, and
// the marker values stay.
TEST_F(DeviceOpen, VersionReadsThatNeverSucceedGiveUpAfterTenPasses) {
  Use("[rtk]\nrescue_version_fails = always\n");
  EXPECT_FALSE(openDeviceRun(0x3B6D, 0x0A19));
  EXPECT_EQ(Count(SdkCalls(), "AT_Get_Customer_Ver"), 10);
  EXPECT_EQ(PausedMs(), 9000u);
  const auto calls = SdkCalls();
  EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
            (std::vector<std::string>{"closePort", "uninitialize"}));
  EXPECT_EQ(Count(calls, "AT_System_Get_ExternalMCU_cmd"), 0);
  EXPECT_EQ(Utf8(gDeviceFwVersion), "old main");
  EXPECT_EQ(Utf8(gDeviceMcuVersion), "old mcu");
  rtk_test::ExpectSdkOnlyUnderLock();
}

TEST_F(DeviceOpen, PortThatDoesNotOpenEndsAtOnce) {
  // The port failing to open and a detached device both end after one openPort, with close and
  // uninitialize.
  for (const char* scenario : {"[rtk]\nopen_fails = 1\n", "[device]\nattached = false\n"}) {
    Use(scenario);
    EXPECT_FALSE(openDeviceRun(0x3B6D, 0x0A19)) << scenario;
    const auto calls = SdkCalls();
    // One attempt only, then closed; nothing else is read.
    EXPECT_EQ(Count(calls, "openPort"), 1) << scenario;
    EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
              (std::vector<std::string>{"closePort", "uninitialize"}));
    EXPECT_EQ(Count(calls, "AT_System_Get_ExternalMCU_cmd"), 0) << scenario;
    EXPECT_EQ(Utf8(gDeviceRescueVersion), "old rescue");
    EXPECT_EQ(Utf8(gDeviceMcuVersion), "old mcu");
    rtk_test::ExpectSdkOnlyUnderLock();
  }
}

TEST_F(DeviceOpen, FailedInitializeStillQueriesTheMcu) {
  // A failed initialize still leads to the MCU query, but the port was never opened, so no
  // openPort appears and the version reads as all zeros.
  Use("[rtk]\ninitialize_fails = always\n[mcu]\nversion = 1,2,3,4\n");
  EXPECT_FALSE(openDeviceRun(0x3B6D, 0x0A19));
  EXPECT_EQ(rtk_test::SdkAndLockEvents(),
            (std::vector<std::string>{"lock:acquire", "initialize", "setPort", "lock:release", "lock:acquire",
                                      "AT_System_Get_ExternalMCU_cmd", "closePort", "uninitialize", "lock:release"}));
  // The SDK was never opened: the query writes nothing.
  EXPECT_EQ(Utf8(gDeviceMcuVersion), "00000000");
  EXPECT_EQ(Utf8(gDeviceFwVersion), "old main");
  EXPECT_EQ(Utf8(gDeviceRescueVersion), "old rescue");
}

TEST_F(DeviceOpen, OtherIdsAreRefusedWithoutTouchingTheSdk) {
  const struct {
    uint16_t vid;
    uint16_t pid;
  } cases[] = {{0x3B6D, 0x0A18}, {0x3B6E, 0x0A19}, {0, 0}};
  for (const auto& c : cases) {
    Use("");
    const testlog::RecordsSince log;
    EXPECT_FALSE(openDeviceRun(c.vid, c.pid));
    EXPECT_TRUE(rtk_test::SdkAndLockEvents().empty());
    EXPECT_EQ(Utf8(gDeviceFwVersion), "old main");
    EXPECT_EQ(Utf8(gDeviceMcuVersion), "old mcu");
    const auto records = log.Get();
    // The log holds exactly two records: the INFO entry record, then the WARNING.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0].find("INFO"), std::string::npos);
    EXPECT_NE(records[0].find("Entry [openDeviceRun]"), std::string::npos);
    EXPECT_NE(records[1].find("WARNING"), std::string::npos);
    EXPECT_NE(records[1].find("No KT711N2 detected"), std::string::npos);
  }
}

TEST_F(DeviceOpen, SuccessfulOpeningWritesOnlyEntryRecords) {
  Use("");
  const testlog::RecordsSince log;
  EXPECT_TRUE(openDeviceRun(0x3B6D, 0x0A19));
  // A successful open writes one entry record and no warning.
  EXPECT_EQ(log.Matching("Entry [openDeviceRun]").size(), 1u);
  EXPECT_TRUE(log.Matching("WARNING").empty());
}

}  // namespace
