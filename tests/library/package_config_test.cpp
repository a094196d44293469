/*
 * Tests setFirmwareFilePathRun, which reads FW/ToolSetting.ini below a folder, fills the global
 * version buffers, file names, firmware folder and EDID index from its KT900 group, echoes seven
 * of its reads to stdout and logs its entry and the main version. The fixture resets those globals
 * before each test, WritePackage puts the file into the test's scratch folder, and Read captures
 * stdout around one call. Each test then compares the echo, the globals and the log records
 * written since a RecordsSince was made.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "control.h"
#include "device_state.h"
#include "log_records.h"
#include "text.h"

namespace {

class PackageConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty string in each fixed char16_t buffer is a zero first unit, so one store per buffer
    // resets it.
    for (char16_t* v : {gIniFwVersion, gIniEneVersion, gIniMcuVersion, gIniRescueVersion}) v[0] = u'\0';
    gFwFileName.clear();
    gEneFileName.clear();
    gMcuFileName.clear();
    gRescueFileName.clear();
    gFirmwareFolder.clear();
    // -1 is what the read itself stores when EDID_INDEX is absent, as the tests below show.
    gEdidIndex = -1;
  }

  void WritePackage(std::string_view ini) {
    // Binary mode keeps "\r\n" and any byte order mark exactly as given, so the reader's own
    // handling of them is what gets tested.
    std::filesystem::create_directories(scratch_.path() + "/FW");
    std::ofstream(scratch_.path() + "/FW/ToolSetting.ini", std::ios::binary) << ini;
  }

  // Runs the read as the tool does (folder + "/") and returns what it printed.
  std::string Read(const std::string& folder) {
    testing::internal::CaptureStdout();
    // The read reports success even for an empty folder, a missing file or a missing group; only
    // its effects differ.
    EXPECT_TRUE(setFirmwareFilePathRun(text::FromUtf8(folder).c_str()));
    return testing::internal::GetCapturedStdout();
  }

  // gtest builds a new fixture for each test, so each test writes into a folder of its own.
  testlog::ScratchFolder scratch_;
};

TEST_F(PackageConfig, ReadsEveryKeyEchoesThemAndLogsTheVersion) {
  WritePackage(
      "[KT900]\r\n"
      "FW_VERSION=1.0.0.5\r\nFW_FileName=main.bin\r\n"
      "ENE_VERSION=01.07.02.31\r\nENE_FileName=ene.bin\r\n"
      "MCU_VERSION=01000012\r\nMCU_FileName=mcu.bin\r\n"
      "RESCUE_VERSION=12\r\nRESCUE_FileName=rescue.bin\r\n"
      "EDID_INDEX=2\r\n");
  testlog::RecordsSince since;
  const std::string folder = scratch_.path() + "/";
  const std::string out = Read(folder);

  // The main file name and EDID_INDEX are read but not echoed, and each echo gives the value's
  // length along with it.
  EXPECT_EQ(out, "The fileExists working directory is : " + folder +
                     "/FW/ToolSetting.ini\n"
                     "[DLL] FW_VERSION=> length:7;Read Data:\"1.0.0.5\"\n"
                     "[DLL] ENE_VERSION=> length:11;Read Data:\"01.07.02.31\"\n"
                     "[DLL] ENEFileName=> length:7;Read Data:\"ene.bin\"\n"
                     "[DLL] MCU_VERSION=> length:8;Read Data:\"01000012\"\n"
                     "[DLL] MCUFileName=> length:7;Read Data:\"mcu.bin\"\n"
                     "[DLL] RESCUE_VERSION=> length:2;Read Data:\"12\"\n"
                     "[DLL] RESCUEFileName=> length:10;Read Data:\"rescue.bin\"\n");
  // The folder is stored as given, its trailing "/" included.
  EXPECT_EQ(gFirmwareFolder, text::FromUtf8(folder));
  EXPECT_EQ(std::u16string(gIniFwVersion), u"1.0.0.5");
  EXPECT_EQ(std::u16string(gIniEneVersion), u"01.07.02.31");
  EXPECT_EQ(std::u16string(gIniMcuVersion), u"01000012");
  EXPECT_EQ(std::u16string(gIniRescueVersion), u"12");
  EXPECT_EQ(gFwFileName, u"main.bin");
  EXPECT_EQ(gEneFileName, u"ene.bin");
  EXPECT_EQ(gMcuFileName, u"mcu.bin");
  EXPECT_EQ(gRescueFileName, u"rescue.bin");
  EXPECT_EQ(gEdidIndex, 2);

  const auto records = since.Get();
  // Exactly two records, the entry and the main version: no other key is logged.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_NE(records[0].find("\tINFO [package_config.cpp->setFirmwareFilePathRun:"), std::string::npos);
  EXPECT_TRUE(records[0].ends_with("]\tEntry [setFirmwareFilePathRun]")) << records[0];
  EXPECT_TRUE(records[1].ends_with("]\tUpdateFwVer-> 1.0.0.5")) << records[1];
}

TEST_F(PackageConfig, OnlyTheMainVersionLeavesTheRestAtDefaults) {
  WritePackage("[KT900]\nFW_VERSION=1.0.0.5\n");
  // Values set before the read show that keys missing from the file overwrite earlier values with
  // empty strings and -1 instead of keeping them.
  gEdidIndex = 4;
  gIniEneVersion[0] = u'9';
  gMcuFileName = u"old.bin";
  testlog::RecordsSince since;
  const std::string out = Read(scratch_.path());
  EXPECT_NE(out.find("[DLL] ENE_VERSION=> length:0;Read Data:\"\"\n"), std::string::npos);
  EXPECT_EQ(std::u16string(gIniFwVersion), u"1.0.0.5");
  EXPECT_EQ(std::u16string(gIniEneVersion), u"");
  EXPECT_EQ(gMcuFileName, u"");
  EXPECT_EQ(gEdidIndex, -1);
  EXPECT_EQ(since.Matching("\tUpdateFwVer-> 1.0.0.5").size(), 1u);
}

TEST_F(PackageConfig, MissingFileOrGroupGivesDefaults) {
  // The null entry leaves the folder without any file; the second writes a file whose only group
  // is not KT900, so its keys are ignored.
  for (const char* ini : {static_cast<const char*>(nullptr), "[OTHER]\nFW_VERSION=1.0.0.5\nEDID_INDEX=3\n"}) {
    if (ini != nullptr) WritePackage(ini);
    gIniFwVersion[0] = u'7';
    gEdidIndex = 5;
    const std::string out = Read(scratch_.path());
    EXPECT_NE(out.find("[DLL] FW_VERSION=> length:0;Read Data:\"\"\n"), std::string::npos) << out;
    EXPECT_EQ(std::u16string(gIniFwVersion), u"");
    EXPECT_EQ(gEdidIndex, -1);
  }
}

// One read serves every key: the file is opened once per call.
TEST_F(PackageConfig, TheFileIsOpenedOncePerRead) {
  WritePackage("[KT900]\nFW_VERSION=1.0.0.5\nENE_VERSION=01.07.02.31\nEDID_INDEX=2\n");
  // Non-blocking, so the read loop below ends once the queued events are drained instead of
  // waiting for more.
  const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watcher, 0);
  ASSERT_GE(inotify_add_watch(watcher, (scratch_.path() + "/FW/ToolSetting.ini").c_str(), IN_OPEN), 0);
  Read(scratch_.path());
  int opens = 0;
  alignas(inotify_event) char events[4096];
  // Each event is a header followed by len bytes of name, so the next one starts that far on; only
  // IN_OPEN events on the one watched file are counted.
  for (ssize_t n; (n = read(watcher, events, sizeof events)) > 0;) {
    for (char* at = events; at < events + n; at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
      opens += (reinterpret_cast<inotify_event*>(at)->mask & IN_OPEN) != 0;
  }
  close(watcher);
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(std::u16string(gIniEneVersion), u"01.07.02.31");
  EXPECT_EQ(gEdidIndex, 2);
}

TEST_F(PackageConfig, LongValueKeepsItsFirst254Units) {
  // 300 units against a buffer that keeps 254, one unit being left for the terminating zero.
  WritePackage("[KT900]\nMCU_VERSION=" + std::string(300, '8') + "\n");
  const std::string out = Read(scratch_.path());
  EXPECT_EQ(std::u16string(gIniMcuVersion), std::u16string(254, u'8'));
  EXPECT_NE(out.find("[DLL] MCU_VERSION=> length:254;"), std::string::npos);
}

TEST_F(PackageConfig, NonAsciiVersionIsEchoedAndLoggedAsUtf8) {
  // Starts with the UTF-8 byte order mark, which must not become part of the group name; each
  // accented letter is two bytes in UTF-8.
  WritePackage("\xEF\xBB\xBF[KT900]\nFW_VERSION=1.0.0.5-\xC3\xA9t\xC3\xA9\n");
  testlog::RecordsSince since;
  const std::string out = Read(scratch_.path());
  EXPECT_NE(out.find("Read Data:\"1.0.0.5-\xC3\xA9t\xC3\xA9\""), std::string::npos);
  EXPECT_EQ(since.Matching("\tUpdateFwVer-> 1.0.0.5-\xC3\xA9t\xC3\xA9").size(), 1u);
}

TEST_F(PackageConfig, EmptyFolderKeepsTheEarlierValues) {
  WritePackage("[KT900]\nFW_VERSION=1.0.0.5\nEDID_INDEX=1\n");
  Read(scratch_.path());
  testlog::RecordsSince since;
  // An empty folder stops the read right after the entry record: nothing is echoed, the folder is
  // cleared and the values from the earlier read remain.
  const std::string out = Read("");
  EXPECT_EQ(out, "");
  EXPECT_TRUE(gFirmwareFolder.empty());
  EXPECT_EQ(std::u16string(gIniFwVersion), u"1.0.0.5");
  EXPECT_EQ(gEdidIndex, 1);
  const auto records = since.Get();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].ends_with("\tEntry [setFirmwareFilePathRun]"));
}

}  // namespace
