/*
 * Checks the firmware-version getters and closeDeviceRun against the global gDeviceFwVersion
 * without opening any device. While the global is empty, each getter returns false, leaves the
 * caller's buffer untouched and logs one warning naming itself. Once it is set, the value is
 * copied with its terminator for any index. The fixture clears the global before and after each
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "control.h"
#include "device_state.h"
#include "log_records.h"

namespace {

class DeviceQueries : public ::testing::Test {
 protected:
  void SetUp() override { gDeviceFwVersion.clear(); }
  void TearDown() override { gDeviceFwVersion.clear(); }
};

TEST_F(DeviceQueries, VersionBeforeOpenIsRefusedWithAWarningAndTheBufferUntouched) {
  testlog::RecordsSince since;
  const struct {
    const char* call;
    bool (*query)(char16_t*);
  } queries[] = {
      {"getDeviceFwVer", [](char16_t* out) { return getDeviceFwVerRun(out); }},
      {"index 7", [](char16_t* out) { return getDeviceFwVerIndexRun(7, out); }},
      {"index -1", [](char16_t* out) { return getDeviceFwVerIndexRun(-1, out); }},
  };
  for (const auto& q : queries) {
    char16_t out[260];
    // Filling the buffer with '#' shows any character the getter writes.
    std::fill(std::begin(out), std::end(out), u'#');
    EXPECT_FALSE(q.query(out)) << q.call;
    EXPECT_TRUE(std::all_of(std::begin(out), std::end(out), [](char16_t c) { return c == u'#'; })) << q.call;
  }
  const auto records = since.Get();
  // The three failed queries give exactly three warnings and no entry records.
  ASSERT_EQ(records.size(), 3u);  // no entry records: these queries write none
  // Each record names the function that wrote it.
  const char* writers[] = {"getDeviceFwVerRun", "getDeviceFwVerIndexRun", "getDeviceFwVerIndexRun"};
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& r = records[i];
    EXPECT_NE(r.find(std::string("\tWARNING [device_queries.cpp->") + writers[i] + ":"), std::string::npos) << r;
    EXPECT_TRUE(r.ends_with("]\tgDeviceFwVersion is empty")) << r;
  }
}

TEST_F(DeviceQueries, VersionIsCopiedWithItsTerminatorWhateverTheIndex) {
  gDeviceFwVersion = u"1.0.0.4";
  for (int index : {0, 7, -1}) {
    char16_t out[260];
    std::fill(std::begin(out), std::end(out), u'#');
    EXPECT_TRUE(getDeviceFwVerIndexRun(index, out));
    EXPECT_EQ(std::u16string(out), u"1.0.0.4");
    EXPECT_EQ(out[8], u'#');  // nothing written past the terminator
  }
  char16_t out[260] = {};
  EXPECT_TRUE(getDeviceFwVerRun(out));
  EXPECT_EQ(std::u16string(out), u"1.0.0.4");
}

TEST_F(DeviceQueries, CloseDeviceLogsItsEntryAndChangesNothing) {
  gDeviceFwVersion = u"1.0.0.4";
  gVideoDevicesList = {{u"usb#vid_3b6d&pid_0a19", u"KT900"}};
  testlog::RecordsSince since;
  // closeDeviceRun returns false here. It only logs its entry, leaving the version and the video
  // device list as they were.
  EXPECT_FALSE(closeDeviceRun());
  const auto records = since.Get();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].find("\tINFO [device_queries.cpp->closeDeviceRun:"), std::string::npos);
  EXPECT_TRUE(records[0].ends_with("]\tEntry [closeDeviceRun]"));
  char16_t out[260] = {};
  EXPECT_TRUE(getDeviceFwVerRun(out));
  EXPECT_EQ(std::u16string(out), u"1.0.0.4");
  EXPECT_EQ(gVideoDevicesList.size(), 1u);
  gVideoDevicesList.clear();
}

}  // namespace
