// The update sequence against the simulated KT900, in process: which parts are
// due, the order of the steps with their pauses and commands, the MCU probe
// loop, the retries of the RTK steps, the failure records and the progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "control.h"
#include "device_state.h"
#include "library/log_records.h"
#include "library/rtk_test_support.h"
#include "sim/image_tag.h"
#include "sim/kt900.h"
#include "sim/mcu.h"
#include "text.h"

namespace {

using rtk_test::Channel;
using rtk_test::Count;
using rtk_test::DebugTexts;
using rtk_test::Field;
using rtk_test::PausedMs;
using rtk_test::SdkCalls;
using Bytes = std::vector<uint8_t>;

// The four versions of one side, in the order ENE, MCU, RTK main, RTK rescue.
struct Versions {
  std::u16string ene, mcu, fw, rescue;
};

// The package versions, which SetUp also gives the device, so by default no part is due;
// kOlderDevice differs from kPackage in every field, so a device holding it has all four parts
// due.
const Versions kPackage{u"01.07.02.31", u"01000012", u"1.0.0.5", u"12"};
const Versions kOlderDevice{u"01.07.02.30", u"01000001", u"1.0.0.1", u"1"};

// Zero-fills the whole array, then copies at most kVersionUnits - 1 units, so the copy always ends
// in at least one zero and a longer string keeps only its first kVersionUnits - 1 units.
void CopyVersion(char16_t (&to)[kVersionUnits], const std::u16string& from) {
  std::fill(std::begin(to), std::end(to), u'\0');
  std::copy_n(from.begin(), std::min<std::size_t>(from.size(), kVersionUnits - 1), to);
}

// Each part: its device version and its field in Versions, in sequence order.
struct Part {
  // The device version as the global the sequence reads, paired with the matching package field as
  // a pointer to member, so one entry can make a single part older.
  std::u16string* device;
  std::u16string Versions::*version;
};
// Indexed in sequence order: entry stage - 1 is the part whose failure leaves gBurnStage at stage
// (ENE 1, MCU 2, RTK main 3, rescue 4).
const Part kParts[] = {{&gDeviceEneVersion, &Versions::ene},
                       {&gDeviceMcuVersion, &Versions::mcu},
                       {&gDeviceFwVersion, &Versions::fw},
                       {&gDeviceRescueVersion, &Versions::rescue}};

// The trace shows kCommandPair as "1a0c" and kSwitchCommand as "19c0"; RoutinesRun counts the MCU
// step by the latter.
const Bytes kCommandPair{0x1A, 0x0C};
const Bytes kSwitchCommand{0x19, 0xC0};

// Sets process-wide globals of the code under test, so every test begins from SetUp's state and
// TearDown clears it again.
class UpdateSequence : public ::testing::Test {
 protected:
  // The four images are written under "FW" in the scratch folder, while gFirmwareFolder names the
  // scratch folder itself; their version strings match kPackage.
  void SetUp() override {
    // The member WriteImage is found before rtk_test::WriteImage, so this writes the bytes
    // sim::MakeImage returns and keeps them in images_ for later comparison with the device items.
    images_.ene = WriteImage("ene.bin", sim::MakeImage(0x2400, "01.07.02.31", 3, 0x1800));
    images_.mcu = WriteImage("mcu.bin", sim::MakeImage(0x600, "01000012", 4, 0x100));
    images_.fw = WriteImage("main.bin", sim::MakeImage(0x800, "1.0.0.5", 5, 0x100));
    images_.rescue = WriteImage("rescue.bin", sim::MakeImage(0x800, "12", 6, 0x100));
    gFirmwareFolder = text::FromUtf8(scratch_.path());
    gEneFileName = u"ene.bin";
    gMcuFileName = u"mcu.bin";
    gFwFileName = u"main.bin";
    gRescueFileName = u"rescue.bin";
    // -1 means no EDID table: AnRtkMainImageFailingOnce expects no AT_EDID_Flash_Set_Default_table
    // call for it.
    gEdidIndex = -1;
    SetPackage(kPackage);
    SetDevice(kPackage);
    // Opens a device with the default scenario and starts the trace and the record window empty.
    Use("");
  }
  // Resets every global SetUp changed, plus the burn stage, so no value leaks into the next test.
  void TearDown() override {
    gFirmwareFolder.clear();
    gEneFileName.clear();
    gMcuFileName.clear();
    gFwFileName.clear();
    gRescueFileName.clear();
    gEdidIndex = -1;
    SetPackage({});
    SetDevice({});
    SetProgress(gBurnStage, 0);
  }

  // The package side lives in fixed char16_t arrays, so it goes through CopyVersion; the device
  // side is plain u16string assignment.
  static void SetPackage(const Versions& v) {
    CopyVersion(gIniEneVersion, v.ene);
    CopyVersion(gIniMcuVersion, v.mcu);
    CopyVersion(gIniFwVersion, v.fw);
    CopyVersion(gIniRescueVersion, v.rescue);
  }
  static void SetDevice(const Versions& v) {
    gDeviceEneVersion = v.ene;
    gDeviceMcuVersion = v.mcu;
    gDeviceFwVersion = v.fw;
    gDeviceRescueVersion = v.rescue;
  }

  // A fresh device from `scenario`, found as the caller would find it, and an
  // empty trace and record list.
  void Use(const std::string& scenario) {
    // Replaces the simulated device and clears the trace before discovery runs.
    rtk_test::ResetDevice(scenario);
    // Discovery runs the way the caller runs it before an update.
    getDeviceCountRun();
    // Cleared again so the discovery traffic does not appear in later timeline, probe or pause
    // assertions.
    sim::trace::Clear();
    // Re-creating the RecordsSince moves the start of the record window to this point.
    records_.emplace();
  }

  // Runs the whole sequence once, swallowing its stdout. If it throws, EXPECT_NO_THROW fails the
  // test and the false stays.
  bool Run() {
    testing::internal::CaptureStdout();
    bool ok = false;
    EXPECT_NO_THROW(ok = startBurningRun());
    testing::internal::GetCapturedStdout();
    return ok;
  }

  // The texts of the log records written since Use, without the entry
  // records of the port name look-up that every SDK connection makes.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& line : records_->Get()) {
      // The text follows the last tab; a line without a tab gives npos, and npos + 1 wraps to 0,
      // so the whole line is kept.
      std::string text = line.substr(line.rfind('\t') + 1);
      if (text != "Entry [getDeviceFriendlyNameByIndexRun]" &&
          text != "Entry [GetVideoDeviceAttributeFriendlyNamesRun]")
        out.push_back(std::move(text));
    }
    return out;
  }
  long RecordCount(const std::string& text) const { return Count(Texts(), text); }
  // The function named by each record with this text ("[file->function:line]").
  std::vector<std::string> FunctionsOf(const std::string& text) const {
    std::vector<std::string> out;
    for (const auto& line : records_->Get()) {
      if (line.substr(line.rfind('\t') + 1) != text) continue;
      // For "[file->function:line]" this starts after "->" and stops at the next ':', giving
      // "function".
      const auto from = line.find("->") + 2;
      out.push_back(line.substr(from, line.find(':', from) - from));
    }
    return out;
  }

  // Same order as kParts, so index stage - 1 is the failing part's percentage.
  static std::array<int32_t, 4> Percents() {
    return {GetProgress(gEneProgress), GetProgress(gMcuProgress), GetProgress(gRtkProgress),
            GetProgress(gRtkRescueProgress)};
  }
  // value() throws std::bad_optional_access when the device lacks the item, which fails the test
  // instead of comparing against nothing.
  static Bytes Item(const char* name) { return sim::Device().ReadItem(name).value(); }
  static std::vector<Bytes> McuCommands() { return sim::Device().mcu().commands(); }

  // The image paths that burnToFlash was given.
  static std::vector<std::string> Burns() {
    std::vector<std::string> out;
    for (const auto& line : Channel("sdk")) {
      if (Field(line, "fn") != "burnToFlash") continue;
      const std::string args = Field(line, "args");
      // The args start with `["` and the first quoted argument, the image path; the text up to the
      // next quote is cut there and only its file name is kept, e.g. "main.bin".
      out.push_back(std::filesystem::path(args.substr(2, args.find('"', 2) - 2)).filename().string());
    }
    return out;
  }
  // Counts the hid channel's trace lines whose op field equals op.
  static long HidOps(const std::string& op) {
    const auto hid = Channel("hid");
    return std::count_if(hid.begin(), hid.end(), [&](const std::string& line) { return Field(line, "op") == op; });
  }
  // Keeps the raw argument list of each call, e.g. "[0]" for index 0.
  static std::vector<std::string> EdidCalls() {
    std::vector<std::string> out;
    for (const auto& line : Channel("sdk"))
      if (Field(line, "fn") == "AT_EDID_Flash_Set_Default_table") out.push_back(Field(line, "args"));
    return out;
  }

  // Which part routines ran, from their traffic: "ene" (WinUSB), "mcu" (the
  // switch command), "main" / "rescue" (a burn of that image).
  static std::vector<std::string> RoutinesRun() {
    // The result is always in the order ene, mcu, main, rescue whatever order the trace holds;
    // EveryPartOlderIsUpdatedInOrder checks the real order from the trace itself. "mcu" is pushed
    // once for each switch command found.
    std::vector<std::string> out;
    if (!Channel("usb").empty()) out.push_back("ene");
    for (const auto& line : Channel("sdk"))
      if (Field(line, "fn") == "AT_System_Send_ExternalMCU_cmd" &&
          Field(line, "args").find("19c0") != std::string::npos)
        out.push_back("mcu");
    const auto burns = Burns();
    if (std::count(burns.begin(), burns.end(), "main.bin") > 0) out.push_back("main");
    if (std::count(burns.begin(), burns.end(), "rescue.bin") > 0) out.push_back("rescue");
    return out;
  }

  // Creates the FW folder first, then writes the file and returns the same bytes, so a caller can
  // keep what is on disk.
  Bytes WriteImage(const std::string& name, Bytes bytes) const {
    std::filesystem::create_directories(std::filesystem::path(scratch_.path()) / "FW");
    std::ofstream(std::filesystem::path(scratch_.path()) / "FW" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
  }

  struct Images {
    Bytes ene, mcu, fw, rescue;
  } images_;
  testlog::ScratchFolder scratch_;
  // Optional so Use can restart the window with emplace.
  std::optional<testlog::RecordsSince> records_;
};

// mcu.aprom can be longer than the image written into it, so only the leading bytes are compared.
bool StartsWith(const Bytes& whole, const Bytes& prefix) {
  return whole.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), whole.begin());
}

// Stage 3 and ENE at 17 going in show the run overwrites them: stage 6 and every percentage 100 at
// the end. The EDID index is set, yet no table is sent.
TEST_F(UpdateSequence, NothingDueStillSendsBothCommandsAndPausesInPlace) {
  gEdidIndex = 2;  // no EDID table without an RTK main update
  SetProgress(gBurnStage, 3);
  SetProgress(gEneProgress, 17);

  ASSERT_TRUE(Run());

  EXPECT_EQ(GetProgress(gBurnStage), 6);
  EXPECT_EQ(Percents(), (std::array<int32_t, 4>{100, 100, 100, 100}));
  EXPECT_TRUE(RoutinesRun().empty());
  EXPECT_TRUE(Channel("hid").empty());
  EXPECT_TRUE(EdidCalls().empty());
  EXPECT_EQ(McuCommands(), (std::vector<Bytes>{kCommandPair, kCommandPair}));

  // The pauses and the two commands, in their places.
  std::vector<std::string> timeline;
  for (const auto& line : sim::trace::Lines()) {
    const std::string ch = Field(line, "ch");
    if (ch == "sleep") timeline.push_back("sleep " + Field(line, "ms"));
    if (ch == "sdk" && Field(line, "fn") == "AT_System_Send_ExternalMCU_cmd")
      timeline.push_back("command " + Field(line, "args"));
  }
  // The args of each command as the trace writes them; the bytes kCommandPair show as "1a0c".
  const std::string command = R"(command [3,53,2,"1a0c"])";
  EXPECT_EQ(timeline, (std::vector<std::string>{"sleep 2000", command, "sleep 3000", "sleep 2000", "sleep 3000",
                                                command, "sleep 3000", "sleep 1000"}));
  // 2000 + 3000 + 2000 + 3000 + 3000 + 1000, the six pauses of the timeline above, make 14000.
  EXPECT_EQ(PausedMs(), 14000u);

  EXPECT_EQ(Texts(),
            (std::vector<std::string>{"Entry [startBurningRun]", "External FW update and startBurningRun done!"}));
  EXPECT_EQ(DebugTexts(), (std::vector<std::string>{"qvx startBurningRun ready",
                                                    "qvx External FW update and startBurningRun done!"}));
}

// Only the RTK main version varies; it is due, shown by a burn of main.bin, exactly when the two
// strings differ in any unit: a space, a leading zero, letter case, or é against e. Two empty
// strings are equal, so not due.
TEST_F(UpdateSequence, APartIsDueWhenItsVersionsDifferAsStrings) {
  struct Case {
    std::u16string device, package;
    bool due;
  };
  const Case cases[] = {
      {u"1.0.0.5", u"1.0.0.5", false},
      {u"", u"", false},
      {u"1.0.0.5", u"1.0.0.5 ", true},
      {u" 1.0.0.5", u"1.0.0.5", true},
      {u"1.0.0.05", u"1.0.0.5", true},
      {u"v1.0", u"V1.0", true},
      {u"", u"1.0.0.5", true},
      {u"1.0.0.5", u"", true},
      {u"1.0.0.5\u00e9", u"1.0.0.5e", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(text::ToUtf8(c.device) + " / " + text::ToUtf8(c.package));
    // Each case needs a fresh device and record window; the versions are set after it.
    Use("");
    gDeviceFwVersion = c.device;
    CopyVersion(gIniFwVersion, c.package);
    EXPECT_TRUE(Run());
    EXPECT_EQ(Burns(), c.due ? std::vector<std::string>{"main.bin"} : std::vector<std::string>{});
  }
}

// Exactly one field is made older per case, and only that part's routine may run, so no part is
// compared with another part's package version.
TEST_F(UpdateSequence, EachPartIsComparedWithItsOwnPackageVersion) {
  struct Case {
    std::u16string Versions::*field;
    const char* routine;
  };
  const Case cases[] = {
      {&Versions::ene, "ene"}, {&Versions::mcu, "mcu"}, {&Versions::fw, "main"}, {&Versions::rescue, "rescue"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.routine);
    Use("");
    Versions device = kPackage;
    // Replaces one member, chosen by the pointer to member, with the older value.
    device.*c.field = kOlderDevice.*c.field;
    SetDevice(device);
    EXPECT_TRUE(Run());
    EXPECT_EQ(RoutinesRun(), std::vector<std::string>{c.routine});
    EXPECT_EQ(GetProgress(gBurnStage), 6);
  }
}

TEST_F(UpdateSequence, EveryPartOlderIsUpdatedInOrder) {
  SetDevice(kOlderDevice);
  gEdidIndex = 0;

  ASSERT_TRUE(Run());

  EXPECT_EQ(RoutinesRun(), (std::vector<std::string>{"ene", "mcu", "main", "rescue"}));
  EXPECT_EQ(Percents(), (std::array<int32_t, 4>{100, 100, 100, 100}));
  EXPECT_EQ(GetProgress(gBurnStage), 6);
  EXPECT_EQ(Item("ene.version"), (Bytes{1, 7, 2, 31}));
  EXPECT_TRUE(StartsWith(Item("mcu.aprom"), images_.mcu));
  EXPECT_EQ(Item("rtk.main.flash"), images_.fw);
  EXPECT_EQ(Item("rtk.rescue.flash"), images_.rescue);
  EXPECT_EQ(EdidCalls(), std::vector<std::string>{"[0]"});
  // command, switch, command: the switch falls between the two commands of a run.
  EXPECT_EQ(McuCommands(), (std::vector<Bytes>{kCommandPair, kSwitchCommand, kCommandPair}));

  // The steps follow each other in the trace: ENE traffic, the first command,
  // the switch, the MCU's HID traffic, the second command, the main burn with
  // its EDID table, the rescue burn.
  std::vector<std::string> steps;
  // Adds a step only when it differs from the last one, so a run of trace lines of one kind counts
  // once.
  auto note = [&](const std::string& step) {
    if (steps.empty() || steps.back() != step) steps.push_back(step);
  };
  for (const auto& line : sim::trace::Lines()) {
    const std::string ch = Field(line, "ch");
    const std::string fn = Field(line, "fn");
    if (ch == "usb") note("ene");
    if (ch == "hid") note("mcu");
    if (fn == "AT_System_Send_ExternalMCU_cmd")
      note(Field(line, "args").find("19c0") != std::string::npos ? "switch" : "command");
    if (fn == "burnToFlash") note(Field(line, "args").find("rescue.bin") != std::string::npos ? "rescue" : "main");
    if (fn == "AT_EDID_Flash_Set_Default_table") note("edid");
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"ene", "command", "switch", "mcu", "command", "main", "edid", "rescue"}));

  const auto texts = Texts();
  EXPECT_EQ(texts.front(), "Entry [startBurningRun]");
  EXPECT_EQ(texts.back(), "External FW update and startBurningRun done!");
  EXPECT_EQ(RecordCount("MCU FW update using new hub ic or old ld rom!"), 1);
  for (const char* failure : {"ENE FW update Failed!", "MCU FW update Failed!", "RTK FW update Failed! Retry !",
                              "RTK FW update Failed!", "RTK Rescue update Failed!"})
    EXPECT_EQ(RecordCount(failure), 0) << failure;
}

// No Use between the runs, so the device and its version globals stay as the first run left them;
// all four parts are expected to be due again and run in the same order.
TEST_F(UpdateSequence, ASecondRunWithoutReopeningRepeatsTheSameSteps) {
  SetDevice(kOlderDevice);
  ASSERT_TRUE(Run());
  sim::trace::Clear();
  ASSERT_TRUE(Run());
  EXPECT_EQ(RoutinesRun(), (std::vector<std::string>{"ene", "mcu", "main", "rescue"}));
}

// The MCU answers through one of its loaders after the switch command. A
// step that succeeds writes no "device access failed" WARNING, even when an
// access on its way failed and was tried again.
TEST_F(UpdateSequence, TheMcuPathFollowsTheProductIdShownAfterTheSwitch) {
  // shows lists the product IDs present after the switch; aprom says which of the two log texts
  // the sequence is expected to choose.
  struct Case {
    const char* shows;
    bool aprom;
    const char* fault = "";
  };
  // fa19 or e2c4 lead to the APROM path and e731 alone to the ISP loader; with e731 and fa19 both
  // shown the APROM path is taken. The last case fails the loader's first open.
  const Case cases[] = {{"fa19", true},
                        {"e2c4", true},
                        {"e731", false},
                        {"e731, fa19", true},
                        {"e731", false, "[isp]\nopen_fails = 1\n"}};  // the loader opens at the second try
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.shows) + " " + c.fault);
    Use(std::string("[mcu]\nswitch_shows = ") + c.shows + "\n" + c.fault);
    gDeviceMcuVersion = kOlderDevice.mcu;

    ASSERT_TRUE(Run());

    const char* chosen =
        c.aprom ? "MCU FW update using old hub ic and new ld rom!" : "MCU FW update using new hub ic or old ld rom!";
    EXPECT_EQ(FunctionsOf(chosen), std::vector<std::string>{"startBurningRun"});
    EXPECT_EQ(Count(DebugTexts(), chosen), 1);
    EXPECT_EQ(RecordCount("Entry [switchMCURun]"), 1);
    // The APROM updater talks HID class reports, the ISP loader hidapi reports.
    EXPECT_EQ(!Channel("hidclass").empty(), c.aprom);
    EXPECT_EQ(HidOps("write") > 0, !c.aprom);
    EXPECT_TRUE(StartsWith(Item("mcu.aprom"), images_.mcu));
    EXPECT_EQ(Item("mcu.version"), (Bytes{1, 0, 0, 12}));
    // The retried open of the last case must leave no WARNING record either.
    EXPECT_TRUE(records_->Matching("\tWARNING [").empty()) << testing::PrintToString(records_->Get());
  }
}

// An empty switch_shows makes no interface appear, so every probe misses and the MCU step fails
// with stage 2.
TEST_F(UpdateSequence, TheMcuIsProbedElevenTimesInTheOrderOfItsProductIds) {
  Use("[mcu]\nswitch_shows =\n");
  gDeviceMcuVersion = kOlderDevice.mcu;

  EXPECT_FALSE(Run());

  std::vector<std::string> asked;
  for (const auto& line : Channel("hid"))
    if (Field(line, "op") == "enumerate") asked.push_back(Field(line, "dev"));
  std::vector<std::string> expected;
  // Each of the 11 attempts lists fa19, e2c4 and e731 in that order, 33 listings in all.
  for (int attempt = 0; attempt < 11; ++attempt)
    for (const char* dev : {"3b6d:fa19", "3b6d:e2c4", "3b6d:e731"}) expected.push_back(dev);
  EXPECT_EQ(asked, expected);

  std::vector<std::string> expectedDebug{"qvx startBurningRun ready"};
  expectedDebug.insert(expectedDebug.end(), 11, "no found the MCU!");
  expectedDebug.push_back("MCU FW update Failed!");
  EXPECT_EQ(DebugTexts(), expectedDebug);
  // ENE pause, command pause, the switch's 1000 ms, 1000 ms after each miss.
  EXPECT_EQ(PausedMs(), 2000u + 3000u + 1000u + 11u * 1000u);
  EXPECT_EQ(Texts(),
            (std::vector<std::string>{"Entry [startBurningRun]", "Entry [switchMCURun]", "MCU FW update Failed!"}));
  EXPECT_EQ(McuCommands(), (std::vector<Bytes>{kCommandPair, kSwitchCommand}));
  EXPECT_EQ(GetProgress(gBurnStage), 2);
}

TEST_F(UpdateSequence, TheEleventhProbeIsTheLast) {
  // Every miss lists the three product IDs; the interfaces appear on the Nth listing.
  struct Case {
    int appearsOnListing;
    bool found;
    long misses;
  };
  // Listing 33 is the third listing of the 11th attempt, so the MCU is found after 10 misses;
  // listing 34 would belong to a 12th attempt that never comes, so all 11 attempts miss and the
  // run fails.
  for (const Case c : {Case{33, true, 10}, Case{34, false, 11}}) {
    SCOPED_TRACE(c.appearsOnListing);
    Use("[mcu]\nswitch_shows = e731\nappear_after_probes = " + std::to_string(c.appearsOnListing) + "\n");
    gDeviceMcuVersion = kOlderDevice.mcu;
    EXPECT_EQ(Run(), c.found);
    EXPECT_EQ(Count(DebugTexts(), "no found the MCU!"), c.misses);
  }
}

TEST_F(UpdateSequence, AFailedStepEndsTheSequenceWithItsRecordsAndStage) {
  struct Case {
    const char* name;
    std::string scenario;
    int32_t stage;
    std::vector<std::string> failureRecords;
    std::string reason;  // the WARNING record of a failed device access, if any
  };
  // stage is the part that fails, counted from 1 in kParts order; reason is the WARNING text
  // expected for a device access that failed, or empty when none is written.
  const Case cases[] = {
      {"ENE not found", "[ene]\npresent = false\n", 1, {"ENE FW update Failed!"}, ""},
      {"ENE transfer refused",
       "[ene]\nfail_transfer = 4\n",
       1,
       {"ENE FW update Failed!"},
       "sim-usb/0cf2:7500/1: transfer refused by the device"},
      {"ISP loader fault",
       "[mcu]\nswitch_shows = e731\n[isp]\nvanish_after_packets = 2\n",
       2,
       {"MCU FW update Failed!"},
       "sim-hid/3b6d:e731:0/2: no such device"},
      {"LDROM loader fault",
       "[mcu]\nswitch_shows = fa19\n[ldrom]\nfail_send_at = 9\n",
       2,
       {"MCU FW update Failed!"},
       "sim-hid/3b6d:fa19:0/3: transfer refused by the device"},
      {"RTK main twice", "[rtk]\nburn_fails = 2\n", 3, {"RTK FW update Failed! Retry !", "RTK FW update Failed!"}, ""},
      {"RTK rescue twice",
       "[rtk]\nburn_fails = 2\n",
       4,
       {"RTK Rescue update Failed!", "RTK Rescue update retry Failed!"},
       ""},
  };
  // Every failure text the sequence can write, used to pick out the failure records in the order
  // they were written.
  const std::vector<std::string> allFailures{"ENE FW update Failed!",         "MCU FW update Failed!",
                                             "RTK FW update Failed! Retry !", "RTK FW update Failed!",
                                             "RTK Rescue update Failed!",     "RTK Rescue update retry Failed!"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Use(c.scenario);
    // The part that fails is due, and every later one too.
    SetDevice(kPackage);
    // Makes the failing part and each one after it older, from index stage - 1 up to 3.
    for (std::size_t part = static_cast<std::size_t>(c.stage - 1); part < 4; ++part)
      (*kParts[part].device) = kOlderDevice.*kParts[part].version;
    gEdidIndex = 1;
    // Stage 6 going in shows the run sets the stage back to the failed step.
    SetProgress(gBurnStage, 6);

    EXPECT_FALSE(Run());

    EXPECT_EQ(GetProgress(gBurnStage), c.stage);
    std::vector<std::string> failures;
    for (const auto& t : Texts())
      if (std::count(allFailures.begin(), allFailures.end(), t) > 0) failures.push_back(t);
    EXPECT_EQ(failures, c.failureRecords);
    EXPECT_EQ(Texts().back(), c.failureRecords.back());
    const auto warnings = records_->Matching("\tWARNING [");
    EXPECT_EQ(warnings.size(), c.reason.empty() ? 0u : 1u);
    if (!c.reason.empty()) {
      EXPECT_EQ(RecordCount("device access failed: " + c.reason), 1) << testing::PrintToString(warnings);
      // Before the failure record of its step.
      const auto texts = Texts();
      // find returns end() for a missing text, so this holds only if the WARNING comes first.
      EXPECT_LT(std::find(texts.begin(), texts.end(), "device access failed: " + c.reason),
                std::find(texts.begin(), texts.end(), c.failureRecords.front()));
    }
    // Written by the sequence, whichever helper reports them.
    for (const auto& failure : c.failureRecords)
      EXPECT_EQ(FunctionsOf(failure), std::vector<std::string>{"startBurningRun"}) << failure;
    // Each failure text also goes to the debugger channel, without prefix.
    std::vector<std::string> debugFailures;
    for (const auto& t : DebugTexts())
      if (std::count(allFailures.begin(), allFailures.end(), t) > 0) debugFailures.push_back(t);
    EXPECT_EQ(debugFailures, c.failureRecords);

    // The failed step's percentage stays below 100, the later ones at 0.
    const auto percents = Percents();
    const auto failed = static_cast<std::size_t>(c.stage - 1);
    EXPECT_LT(percents[failed], 100);
    for (std::size_t later = failed + 1; later < 4; ++later) EXPECT_EQ(percents[later], 0) << later;
    for (std::size_t earlier = 0; earlier < failed; ++earlier) EXPECT_EQ(percents[earlier], 100) << earlier;
    // Later parts untouched; no EDID table after a failed main image.
    if (c.stage < 4) {
      EXPECT_TRUE(Item("rtk.rescue.flash").empty());
    }
    if (c.stage < 3) {
      EXPECT_TRUE(Burns().empty());
    }
    // The {0x1A, 0x0C} commands sent before the step that failed.
    const auto commands = McuCommands();
    // Stage 1 sends no command, stage 2 the one before the switch, stages 3 and 4 both, hence
    // min(stage - 1, 2).
    EXPECT_EQ(std::count(commands.begin(), commands.end(), kCommandPair), std::min(c.stage - 1, 2));
    // gEdidIndex is 1, but the main image is never burnt successfully, or in the rescue case is
    // not due, so no table is sent.
    EXPECT_TRUE(EdidCalls().empty());
    // After a failure the poller keeps seeing the last mean, at once.
    sim::trace::Clear();
    const int32_t sum = percents[0] + percents[1] + percents[2] + percents[3];
    // Before success the poller returns the truncated mean clamped to 0..99 and does not pause,
    // e.g. 100, 100, 50, 0 gives 250 / 4 = 62.
    EXPECT_EQ(getBurningProgressRun(), std::clamp(sum / 4, 0, 99));
    EXPECT_EQ(PausedMs(), 0u);
  }
}

// Without the SDK lock an RTK image is never burnt: the sequence fails it and
// retries it as any failed burn, and the second attempt is refused the same way.
TEST_F(UpdateSequence, WithoutTheSdkLockEachRtkImageFailsAfterItsRetry) {
  // The lock is refused for the whole run, so no SDK call is made and each due RTK image fails
  // twice with both of its records.
  const struct {
    Versions device;
    std::vector<std::string> failures;
  } cases[] = {
      {{kPackage.ene, kPackage.mcu, u"1.0.0.1", kPackage.rescue},
       {"RTK FW update Failed! Retry !", "RTK FW update Failed!"}},
      {{kPackage.ene, kPackage.mcu, kPackage.fw, u"1"},
       {"RTK Rescue update Failed!", "RTK Rescue update retry Failed!"}},
  };
  for (const auto& c : cases) {
    SetDevice(c.device);
    Use("[host]\nsdk_lock_fails = true\n");
    EXPECT_FALSE(Run());
    std::vector<std::string> failures;
    for (const auto& text : Texts())
      if (text.find("Failed") != std::string::npos) failures.push_back(text);
    EXPECT_EQ(failures, c.failures);
    // The lock-refused record is expected four times in the run.
    EXPECT_EQ(RecordCount("Cannot take the lock Global\\RTK_SDK_LOCK_NAME; the RTK SDK is not used"), 4);
    EXPECT_TRUE(SdkCalls().empty());
    EXPECT_TRUE(Burns().empty());
  }
}

TEST_F(UpdateSequence, AnRtkMainImageFailingOnceIsBurntAgainAndGetsItsEdidTable) {
  struct Case {
    int32_t edidIndex;
    std::vector<std::string> edidCalls;
  };
  // The table goes out once, after the successful second burn, and only for an index of 0 or more;
  // -1 sends none.
  for (const Case& c : {Case{-1, {}}, Case{0, {"[0]"}}, Case{3, {"[3]"}}}) {
    SCOPED_TRACE(c.edidIndex);
    Use("[rtk]\nburn_fails = 1\n");
    gDeviceFwVersion = kOlderDevice.fw;
    gDeviceRescueVersion = kOlderDevice.rescue;
    gEdidIndex = c.edidIndex;

    ASSERT_TRUE(Run());

    EXPECT_EQ(RecordCount("RTK FW update Failed! Retry !"), 1);
    EXPECT_EQ(Count(DebugTexts(), "RTK FW update Failed! Retry !"), 1);
    EXPECT_EQ(RecordCount("RTK FW update Failed!"), 0);
    // The first main burn fails and is repeated before the rescue burn.
    EXPECT_EQ(Burns(), (std::vector<std::string>{"main.bin", "main.bin", "rescue.bin"}));
    EXPECT_EQ(EdidCalls(), c.edidCalls);
    if (c.edidIndex >= 0) {
      EXPECT_EQ(Item("rtk.edid_index"), Bytes{static_cast<uint8_t>(c.edidIndex)});
    }
    EXPECT_EQ(Item("rtk.main.flash"), images_.fw);
    EXPECT_EQ(Item("rtk.rescue.flash"), images_.rescue);
    EXPECT_EQ(GetProgress(gBurnStage), 6);
  }
}

TEST_F(UpdateSequence, FailingCommandsAndEdidTableDoNotStopTheSequence) {
  // Every command and every EDID table request fails, yet the run still ends at stage 6.
  Use("[rtk]\nsend_fails = always\nedid_fails = always\n");
  gDeviceFwVersion = kOlderDevice.fw;
  gEdidIndex = 0;

  ASSERT_TRUE(Run());

  EXPECT_EQ(EdidCalls(), std::vector<std::string>{"[0]"});
  // Sent commands are refused before they reach the simulated MCU, which therefore records none.
  EXPECT_TRUE(McuCommands().empty()) << "every command was refused before the MCU";
  EXPECT_EQ(Item("rtk.main.flash"), images_.fw);
  EXPECT_EQ(GetProgress(gBurnStage), 6);
}

// Two runs that differ only in the EDID table; the second must pause exactly 1000 ms longer.
TEST_F(UpdateSequence, TheEdidTablePausesOneSecondAfterIt) {
  gDeviceFwVersion = kOlderDevice.fw;
  ASSERT_TRUE(Run());
  const auto withoutTable = PausedMs();
  Use("");
  gEdidIndex = 0;
  ASSERT_TRUE(Run());
  EXPECT_EQ(PausedMs(), withoutTable + 1000u);
}

// The rescue image burns on its second attempt; the first failure is written, but not the retry
// failure, and the run succeeds.
TEST_F(UpdateSequence, ARescueImageFailingOnceIsReportedButTheSequenceSucceeds) {
  Use("[rtk]\nburn_fails = 1\n");
  gDeviceRescueVersion = kOlderDevice.rescue;

  ASSERT_TRUE(Run());

  EXPECT_EQ(RecordCount("RTK Rescue update Failed!"), 1);
  EXPECT_EQ(Count(DebugTexts(), "RTK Rescue update Failed!"), 1);
  EXPECT_EQ(RecordCount("RTK Rescue update retry Failed!"), 0);
  EXPECT_EQ(Burns(), (std::vector<std::string>{"rescue.bin", "rescue.bin"}));
  EXPECT_EQ(Item("rtk.rescue.flash"), images_.rescue);
  EXPECT_EQ(GetProgress(gBurnStage), 6);
  EXPECT_EQ(Texts().back(), "External FW update and startBurningRun done!");
}

// The HID library failing to start throws below the sequence; the MCU step
// fails with its record and nothing leaves startBurningRun.
TEST_F(UpdateSequence, AnExceptionBelowEndsItsStepAsFailed) {
  // The HID library failing to start makes the MCU step fail on its first attempt, so no miss is
  // written and nothing reaches the RTK burns.
  Use("[isp]\nhid_init_fails = true\n");
  gDeviceMcuVersion = kOlderDevice.mcu;
  gDeviceFwVersion = kOlderDevice.fw;

  EXPECT_FALSE(Run());

  EXPECT_EQ(GetProgress(gBurnStage), 2);
  EXPECT_EQ(Texts().back(), "MCU FW update Failed!");
  EXPECT_EQ(FunctionsOf("update step aborted: hid_init failed"), std::vector<std::string>{"startBurningRun"});
  EXPECT_EQ(Count(DebugTexts(), "no found the MCU!"), 0) << "the first attempt already failed";
  EXPECT_TRUE(Burns().empty());
}

// Stage 0 gives 0; stages 1 to 5 give the mean of the four percentages, truncated and clamped to
// 0..99; stage 6 or more gives 100 after a 3000 ms pause.
TEST_F(UpdateSequence, ProgressIsTheTruncatedMeanCappedAt99UntilSuccess) {
  struct Case {
    int32_t stage, ene, mcu, rtk, rescue;
    int expected;
    uint64_t pausedMs;
  };
  const Case cases[] = {
      {0, 100, 100, 100, 100, 0, 0},           // not started: 0 at once, whatever the steps hold
      {1, 0, 0, 0, 0, 0, 0},                   // the start
      {1, 30, 0, 0, 0, 7, 0},                  // 7.5 truncated
      {3, 100, 100, 50, 0, 62, 0},             // 62.5
      {4, 100, 100, 100, 99, 99, 0},           // 99.75
      {4, 100, 100, 100, 100, 99, 0},          // never 100 before the end
      {2, 100, -7, 0, 0, 23, 0},               // 23.25
      {1, -5, 0, 0, 0, 0, 0},                  // -1.25: never below 0
      {3, -200, -200, -200, -200, 0, 0},       // the SDK reporting a negative percentage
      {3, INT32_MAX, INT32_MAX, 1, 0, 99, 0},  // no overflow of the sum
      {6, 0, 0, 0, 0, 100, 3000},              // success: a 3 s pause, then 100
      {7, 0, 0, 0, 0, 100, 3000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << ": " << c.ene << "/" << c.mcu << "/" << c.rtk << "/"
                                    << c.rescue);
    SetProgress(gBurnStage, c.stage);
    SetProgress(gEneProgress, c.ene);
    SetProgress(gMcuProgress, c.mcu);
    SetProgress(gRtkProgress, c.rtk);
    SetProgress(gRtkRescueProgress, c.rescue);
    sim::trace::Clear();
    EXPECT_EQ(getBurningProgressRun(), c.expected);
    EXPECT_EQ(PausedMs(), c.pausedMs);
  }
  // The queries above ran with no Use since SetUp, so any record would show here.
  EXPECT_TRUE(records_->Get().empty()) << "the progress query writes no record";
}

// Each query after success pauses 3000 ms and returns 100, so two queries pause 6000 ms in total.
TEST_F(UpdateSequence, ProgressAfterSuccessIs100AfterAPause) {
  SetDevice(kOlderDevice);
  ASSERT_TRUE(Run());
  sim::trace::Clear();
  EXPECT_EQ(getBurningProgressRun(), 100);
  EXPECT_EQ(getBurningProgressRun(), 100);
  EXPECT_EQ(PausedMs(), 6000u);
}

}  // namespace
