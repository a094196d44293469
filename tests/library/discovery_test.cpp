// Discovery on the simulated machine: [capture] of the scenario lists the
// capture sources the platform shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "control.h"
#include "device_state.h"
#include "log_records.h"
#include "sim/kt900.h"
#include "sim/trace.h"
#include "text.h"

namespace {

// The link the simulated KT900 reports; with the default scenario it is the full name at index 0,
// as the bounds test checks.
constexpr const char* kKt900Link =
    "\\\\?\\usb#vid_3b6d&pid_0a19&mi_00#7&1a2b3c4d&0&0000#{e5323777-f976-4f5b-9b55-b94699c46e44}\\global";

// Each test loads its own scenario through Use, and TearDown reloads the built-in default, so the
// next test again sees a single attached KT900.
class Discovery : public ::testing::Test {
 protected:
  void Use(const std::string& scenario) { sim::Reset(sim::Scenario::Parse(scenario)); }
  void TearDown() override { sim::Reset(sim::Scenario::Parse(sim::Scenario::BuiltinDefault())); }

  // The friendly names of the accepted sources, by the by-index query.
  std::vector<std::string> AcceptedNames() {
    std::vector<std::string> names;
    // The count call is what enumerates and rebuilds the list that the by-index queries read, so
    // it has to run before them.
    const int count = getDeviceCountRun();
    for (int i = 0; i < count; ++i) {
      // Zero-filled so the text always ends at a terminator; 260 units holds the longest name the
      // query writes, which is 259 units plus the terminator.
      char16_t name[260] = {};
      EXPECT_TRUE(getDeviceFriendlyNameByIndexRun(i, name));
      names.push_back(text::ToUtf8(name));
    }
    return names;
  }
};

// The cases show the filter. The link must contain both vid_3b6d and pid_0a19, in either order.
// The field prefixes must be lower case, but the hex digits may be either case, and a cut pid such
// as pid_0a1 fails. An attached KT900 comes after the accepted [capture] sources, so the last case
// lists first, then KT900, and drops the webcam.
TEST_F(Discovery, KeepsSourcesWhoseLinkCarriesTheAcceptedIds) {
  const struct {
    std::string capture;  // [capture] lines
    bool kt900Attached;
    std::vector<std::string> accepted;
  } cases[] = {
      {"", false, {}},
      {"", true, {"KT900"}},
      {"source1.link = usb#vid_3b6d&pid_0a18&mi_00#1\nsource1.name = other product", true, {"KT900"}},
      {"source1.link = usb#VID_3B6D&PID_0A19&MI_00#1\nsource1.name = upper field", false, {}},
      {"source1.link = usb#vid_3B6D&pid_0A19&mi_00#1\nsource1.name = upper digits", false, {"upper digits"}},
      {"source1.link = usb#vid_3b6d#1\nsource1.name = no pid", false, {}},
      {"source1.link = usb#pid_0a19#1\nsource1.name = no vid", false, {}},
      {"source1.link = pid_0a19&vid_3b6d\nsource1.name = swapped", false, {"swapped"}},
      {"source1.link = usb#vid_3b6d&pid_0a1\nsource1.name = short pid", false, {}},
      {"source1.link = video4linux#vivid.0#/dev/video3\nsource1.name = vivid", true, {"KT900"}},
      {"source1.link = usb#vid_3b6d&pid_0a19&mi_00#A\nsource1.name = first\n"
       "source2.link = usb#vid_046d&pid_085c&mi_00#B\nsource2.name = webcam",
       true,
       {"first", "KT900"}},
  };
  for (const auto& c : cases) {
    Use("[device]\nattached = " + std::string(c.kt900Attached ? "true" : "false") + "\n[capture]\n" + c.capture + "\n");
    EXPECT_EQ(AcceptedNames(), c.accepted) << c.capture;
  }
}

// By-index queries do not enumerate, so with the list cleared even index 0 fails. After a count of
// 1, indices -1, 1 and 1000 all fail and leave every '#' unit of the buffer as it was.
TEST_F(Discovery, ByIndexQueriesCheckTheBoundsAndLeaveTheBufferAlone) {
  const auto untouched = [](const char16_t* buffer) {
    return std::all_of(buffer, buffer + 260, [](char16_t c) { return c == u'#'; });
  };
  char16_t out[260];
  std::fill(std::begin(out), std::end(out), u'#');

  gVideoDevicesList.clear();  // before any enumeration
  EXPECT_FALSE(getDeviceFullNameByIndexRun(0, out));
  EXPECT_FALSE(getDeviceFriendlyNameByIndexRun(0, out));

  ASSERT_EQ(getDeviceCountRun(), 1);
  for (int index : {-1, 1, 1000}) {
    EXPECT_FALSE(getDeviceFullNameByIndexRun(index, out)) << index;
    EXPECT_FALSE(getDeviceFriendlyNameByIndexRun(index, out)) << index;
  }
  EXPECT_TRUE(untouched(out));

  ASSERT_TRUE(getDeviceFullNameByIndexRun(0, out));
  EXPECT_EQ(text::ToUtf8(out), kKt900Link);
  ASSERT_TRUE(getDeviceFriendlyNameByIndexRun(0, out));
  EXPECT_EQ(std::u16string(out), u"KT900");
}

// Two count calls still leave two entries, not four, so each call clears the list before refilling
// it. Each call writes one trace line with count 3, since the platform showed twin, the vid_1234
// source and the KT900, but only twin and the KT900 were kept.
TEST_F(Discovery, EveryCountRebuildsTheListAndIsTraced) {
  Use("[capture]\nsource1.link = usb#vid_3b6d&pid_0a19#x\nsource1.name = twin\n"
      "source2.link = usb#vid_1234&pid_5678#y\n");
  sim::trace::Clear();
  EXPECT_EQ(getDeviceCountRun(), 2);
  EXPECT_EQ(getDeviceCountRun(), 2);
  ASSERT_EQ(gVideoDevicesList.size(), 2u);
  const auto lines = sim::trace::Lines();
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& line : lines)
    EXPECT_NE(line.find(R"("ch":"capture","op":"enumerate","count":3)"), std::string::npos) << line;
}

// The 300-unit name and the link of over 400 units are both cut to 259 units, leaving room for the
// terminator. The count is 2 because the KT900 stays attached when the scenario has no [device]
// section.
TEST_F(Discovery, LongNamesAreCutTo259Units) {
  const std::string longName(300, 'n');
  const std::string longLink = "usb#vid_3b6d&pid_0a19#" + std::string(400, 'l');
  Use("[capture]\nsource1.link = " + longLink + "\nsource1.name = " + longName + "\n");
  ASSERT_EQ(getDeviceCountRun(), 2);
  char16_t out[260];
  std::fill(std::begin(out), std::end(out), u'#');
  ASSERT_TRUE(getDeviceFriendlyNameByIndexRun(0, out));
  EXPECT_EQ(text::ToUtf8(out), longName.substr(0, 259));
  ASSERT_TRUE(getDeviceFullNameByIndexRun(0, out));
  EXPECT_EQ(text::ToUtf8(out), longLink.substr(0, 259));

  // 259 units exactly fit with their terminator.
  Use("[capture]\nsource1.link = usb#vid_3b6d&pid_0a19\nsource1.name = " + longName.substr(0, 259) + "\n");
  ASSERT_EQ(getDeviceCountRun(), 2);
  ASSERT_TRUE(getDeviceFriendlyNameByIndexRun(0, out));
  EXPECT_EQ(text::ToUtf8(out), longName.substr(0, 259));
}

// A failing enumeration returns E_FAIL and prints its step. The message appears twice, once from
// the direct call and once from the enumeration inside getDeviceCountRun. The list from the
// earlier count is emptied, so index 0 then fails.
TEST_F(Discovery, FailedEnumerationPrintsTheStepAndEmptiesTheList) {
  ASSERT_EQ(getDeviceCountRun(), 1);
  Use("[capture]\nenumerate_error = 0x80004005\n");
  testing::internal::CaptureStdout();
  EXPECT_EQ(GetVideoDevicesRun(), E_FAIL);
  EXPECT_EQ(getDeviceCountRun(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "info: Function: GetVideoDevicesRun, Device enumeration failed, Error code: 0x80004005 \n"
            "info: Function: GetVideoDevicesRun, Device enumeration failed, Error code: 0x80004005 \n");
  char16_t out[260] = {};
  EXPECT_FALSE(getDeviceFullNameByIndexRun(0, out));
}

// Index 3 lies past the one-entry list, so the call returns E_INVALIDARG, prints that code, and
// leaves the buffer's first unit as '#'.
TEST_F(Discovery, AttributeQueryOutsideTheListReadsNothing) {
  ASSERT_EQ(getDeviceCountRun(), 1);
  char16_t out[260] = {u'#', 0};
  testing::internal::CaptureStdout();
  EXPECT_EQ(GetVideoDeviceAttributeFriendlyNamesRun(3, out), E_INVALIDARG);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "info: Function: GetVideoDeviceAttributeFriendlyNamesRun, Get video device attribute Friendly name "
            "failed, Error code: 0x80070057 \n");
  EXPECT_EQ(out[0], u'#');
}

// The entry records trace the call chain. The count enters GetVideoDevicesRun, the full-name query
// enters GetVideoDeviceAttributeSourceNamesRun, and the friendly-name query at out-of-range index
// 5 writes only its own entry.
TEST_F(Discovery, EachOperationWritesItsEntryRecord) {
  testlog::RecordsSince since;
  char16_t out[260];
  getDeviceCountRun();
  getDeviceFullNameByIndexRun(0, out);
  getDeviceFriendlyNameByIndexRun(5, out);
  std::vector<std::string> entries;
  // Only the text after the last tab is compared, which drops the timestamp, level and place.
  for (const auto& r : since.Get()) entries.push_back(r.substr(r.rfind('\t') + 1));
  EXPECT_EQ(entries, (std::vector<std::string>{
                         "Entry [getDeviceCountRun]",
                         "Entry [GetVideoDevicesRun]",
                         "Entry [getDeviceFullNameByIndexRun]",
                         "Entry [GetVideoDeviceAttributeSourceNamesRun]",
                         "Entry [getDeviceFriendlyNameByIndexRun]",
                     }));
}

}  // namespace
