/*
 * Tests the logging library. They cover how a pretty function text is cut to a bare name, the
 * level names and which levels are enabled, and the shape of each record. They also check that
 * records from many threads all arrive, that MakeDirectories creates the folders of a path, and
 * how the log manager places its file and goes on when it cannot open one. Record checks read back
 * through testlog::RecordsSince, which sees only lines written after it was made. Tests that
 * change the host folder reset the simulator to its built-in default at the end.
 */
#include "logging.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <source_location>
#include <thread>

#include "log_records.h"
#include "sim/kt900.h"

namespace fs = std::filesystem;

namespace {

// These cases drop the return type, parameters, trailing const, virtual and a [with T = ...]
// suffix, while operator() and conversion operators keep their operator name. A bare name passes
// through unchanged.
TEST(LogFunctionName, StripsReturnTypeAndParameters) {
  const struct {
    const char* pretty;
    const char* expected;
  } cases[] = {
      {"bool startBurningRun()", "startBurningRun"},
      {"int ISPLdCMD::UpdateAPROM(unsigned int, unsigned int, const char*)", "ISPLdCMD::UpdateAPROM"},
      {"ISPLdCMD::ISPLdCMD()", "ISPLdCMD::ISPLdCMD"},
      {"virtual ISPLdCMD::~ISPLdCMD()", "ISPLdCMD::~ISPLdCMD"},
      {"bool CHidIO2::ReadFile(char*, int) const", "CHidIO2::ReadFile"},
      {"std::vector<unsigned char> sim::Mcu::Flash(std::pair<int, int>)", "sim::Mcu::Flash"},
      {"const char* logging::LevelName(LogLevel)", "logging::LevelName"},
      {"void Queue<T>::Push(T) [with T = int]", "Queue<T>::Push"},
      {"bool Port::operator()(int)", "Port::operator()"},
      {"Port::operator bool() const", "Port::operator bool"},
      {"main", "main"},
  };
  for (const auto& c : cases) EXPECT_EQ(logging::FunctionName(c.pretty), c.expected) << c.pretty;
}

TEST(LogLevels, NamesAndValues) {
  EXPECT_STREQ(logging::LevelName(LogLevel::DEBUG), "DEBUG");
  EXPECT_STREQ(logging::LevelName(LogLevel::INFO), "INFO");
  EXPECT_STREQ(logging::LevelName(LogLevel::WARNING), "WARNING");
  EXPECT_STREQ(logging::LevelName(LogLevel::ERROR), "ERROR");
  EXPECT_STREQ(logging::LevelName(LogLevel::FATAL), "FATAL");
  // ERROR has the value 700. DEBUG is disabled and ERROR enabled, which is why debug records never
  // appear in the tests below.
  EXPECT_EQ(static_cast<int>(LogLevel::ERROR), 700);
  EXPECT_FALSE(logging::IsEnabled(LogLevel::DEBUG));
  EXPECT_TRUE(logging::IsEnabled(LogLevel::ERROR));
}

// Counts how often a log operand was evaluated, to show that a disabled level skips building its
// text.
int gTextBuilt = 0;
std::string BuildText(const char* text) {
  ++gTextBuilt;
  return text;
}

TEST(LogRecords, DebugBuildsNoTextAndOtherLevelsCarrySourceLineAndFunction) {
  testlog::RecordsSince since;
  gTextBuilt = 0;
  LOG(DEBUG) << BuildText("debug-marker-71");
  // Zero shows that the whole stream expression after LOG(DEBUG) was skipped, not only its output.
  EXPECT_EQ(gTextBuilt, 0);

  // Taken on the line just above the LOG(ERROR) statement, so the record's line number can be
  // matched exactly.
  const int line = __LINE__ + 1;
  LOG(ERROR) << BuildText("error-marker-71") << ' ' << 42;
  LOG(WARNING) << "warning-marker-71";
  LOG(INFO) << "info-marker-71";
  EXPECT_EQ(gTextBuilt, 1);

  EXPECT_TRUE(since.Matching("debug-marker-71").empty());
  const auto error = since.Matching("error-marker-71");
  ASSERT_EQ(error.size(), 1u);
  // "2026/12/12 13:14:15.123456<TAB>ERROR [logging_test.cpp->Function:line]<TAB>text"
  const std::regex shape(R"(^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\.\d{6}\tERROR \[logging_test\.cpp->)"
                         R"(\{anonymous\}::LogRecords_DebugBuildsNoText\w*_Test::TestBody:)" +
                         std::to_string(line) + R"(\]\terror-marker-71 42$)");
  EXPECT_TRUE(std::regex_match(error[0], shape)) << error[0];
  ASSERT_EQ(since.Matching("warning-marker-71").size(), 1u);
  EXPECT_NE(since.Matching("warning-marker-71")[0].find("\tWARNING ["), std::string::npos);
  ASSERT_EQ(since.Matching("info-marker-71").size(), 1u);
  EXPECT_NE(since.Matching("info-marker-71")[0].find("\tINFO ["), std::string::npos);
}

// A helper's record names the function it writes for and the caller's line.
TEST(LogRecords, RecordForNamesTheGivenFunctionAndPlace) {
  testlog::RecordsSince since;
  const auto here = std::source_location::current();
  // The DEBUG record is dropped just as with LOG(DEBUG). The ERROR record names someRun and the
  // line of `here`, not this test body.
  logging::RecordFor(LogLevel::DEBUG, "someRun", here, "record-for-debug-83");
  logging::RecordFor(LogLevel::ERROR, "someRun", here, "record-for-error-83");
  EXPECT_TRUE(since.Matching("record-for-debug-83").empty());
  const auto error = since.Matching("record-for-error-83");
  ASSERT_EQ(error.size(), 1u);
  EXPECT_NE(
      error[0].find("\tERROR [logging_test.cpp->someRun:" + std::to_string(here.line()) + "]\trecord-for-error-83"),
      std::string::npos)
      << error[0];
}

// Far more records at once than the writer's queue holds: the callers wait for
// room, and every record arrives, each thread's in the order it wrote them.
TEST(LogRecords, RecordsFromSeveralThreadsAllArrive) {
  testlog::RecordsSince since;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 250; ++i) LOG(INFO) << "threaded-marker-" << t << "-" << i << ".";
    });
  for (auto& th : threads) th.join();
  // 4 threads times 250 records. The check below matches each record's index in turn, which shows
  // each thread's records arrive in the order written.
  EXPECT_EQ(since.Matching("threaded-marker-").size(), 1000u);
  for (int t = 0; t < 4; ++t) {
    const auto records = since.Matching("threaded-marker-" + std::to_string(t) + "-");
    ASSERT_EQ(records.size(), 250u) << t;
    for (int i = 0; i < 250; ++i) {
      EXPECT_NE(records[static_cast<std::size_t>(i)].find("-" + std::to_string(i) + "."), std::string::npos) << t;
    }
  }
}

bool IsFolder(const std::string& p) { return fs::is_directory(p); }

// Every folder up to the last separator is made, and whatever follows it is treated as a file
// name. Backslashes count as separators, a doubled slash is harmless, and folders that already
// exist still give 0. The cases run in order, so the second relies on the first having made its
// folders.
TEST(MakeDirectories, CreatesEveryFolderUpToTheLastSeparator) {
  testlog::ScratchFolder scratch;
  const std::string root = scratch.path();
  const struct {
    std::string path;
    std::vector<std::string> made;
    std::vector<std::string> notMade;
  } cases[] = {
      {root + "/a/b/c/", {"/a", "/a/b", "/a/b/c"}, {}},
      {root + "/a/b/c/", {"/a/b/c"}, {}},  // existing folders: nothing to do
      {root + "/d/e/last", {"/d", "/d/e"}, {"/d/e/last"}},
      {root + "\\f\\g\\", {"/f", "/f/g"}, {}},
      {root + "/with space/Quorvane/FirmwareUpdateTool/", {"/with space/Quorvane/FirmwareUpdateTool"}, {}},
      {root + "/h//i/", {"/h", "/h/i"}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MakeDirectories(c.path), 0) << c.path;
    for (const auto& m : c.made) EXPECT_TRUE(IsFolder(root + m)) << c.path << " " << m;
    for (const auto& m : c.notMade) EXPECT_FALSE(fs::exists(root + m)) << c.path << " " << m;
  }
}

// The limit applies to the whole path. At 255 bytes the call succeeds, while at 256 bytes or more
// it returns -1 before making any folder, so z never exists.
TEST(MakeDirectories, PathOf256BytesOrMoreTouchesNothing) {
  testlog::ScratchFolder scratch;
  std::string path = scratch.path() + "/x/";
  path += std::string(255 - path.size(), 'y');  // 255 bytes: allowed, the last component is not made
  EXPECT_EQ(MakeDirectories(path), 0);
  EXPECT_TRUE(IsFolder(scratch.path() + "/x"));

  const std::string tooLong = scratch.path() + "/z/" + std::string(256, 'y') + "/";
  EXPECT_EQ(MakeDirectories(tooLong), -1);
  EXPECT_EQ(MakeDirectories(tooLong.substr(0, 256)), -1);
  EXPECT_FALSE(fs::exists(scratch.path() + "/z"));
}

TEST(MakeDirectories, FailsWhenAFolderCannotBeMade) {
  testlog::ScratchFolder scratch;
  std::ofstream(scratch.path() + "/file") << "x";
  // Here file is a plain file, so making file/sub below it gives -1.
  EXPECT_EQ(MakeDirectories(scratch.path() + "/file/sub/"), -1);
}

// The log folder comes from the application-data folder; the simulator takes
// it from [host] appdata.
TEST(LogManagerSetUp, CreatesBothFolderLevelsAndOneFilePerProcess) {
  testlog::ScratchFolder scratch;
  const std::string appData = scratch.path() + "/Program Data";
  sim::Reset(sim::Scenario::Parse("[host]\nappdata = " + appData + "\n"));
  {
    LogManager manager;
    // The folder is two fixed levels below appdata and ends in a separator, and both levels are
    // created.
    EXPECT_EQ(manager.folder(), appData + "/Quorvane/FirmwareUpdateTool/");
    EXPECT_TRUE(IsFolder(appData + "/Quorvane/FirmwareUpdateTool"));
    const fs::path file(manager.file());
    EXPECT_EQ(file.parent_path().string() + "/", manager.folder());
    // The file name carries a date, a time and a further number, so each manager gets a file of
    // its own.
    EXPECT_TRUE(
        std::regex_match(file.filename().string(), std::regex(R"(KT711N2UpdateToolLog\.g3log\.\d{8}-\d{6}-\d+\.log)")))
        << file;
    LOG(INFO) << "second-manager-marker";
    // Flush writes everything handed over so far, so the marker can be read from the file straight
    // after.
    manager.Flush();
    std::ifstream in(file);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("second-manager-marker"), std::string::npos);
  }
  sim::Reset(sim::Scenario::Parse(sim::Scenario::BuiltinDefault()));
}

TEST(LogManagerSetUp, GoesOnWhenTheFolderCannotBeMade) {
  testlog::ScratchFolder scratch;
  std::ofstream(scratch.path() + "/blocked") << "x";
  // appdata names a plain file, so no folder can be made below it.
  sim::Reset(sim::Scenario::Parse("[host]\nappdata = " + scratch.path() + "/blocked\n"));
  {
    testing::internal::CaptureStderr();
    LogManager manager;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(manager.folder(), scratch.path() + "/blocked/Quorvane/FirmwareUpdateTool/");
    // An empty file name marks a manager with no log file, yet construction still succeeds.
    EXPECT_TRUE(manager.file().empty());
    // One line on standard error, naming the file that could not be opened.
    EXPECT_TRUE(std::regex_match(said, std::regex("qvxfwupdater: cannot open the log file " + scratch.path() +
                                                  R"(/blocked/Quorvane/FirmwareUpdateTool/KT711N2UpdateToolLog\.)"
                                                  R"(g3log\.[0-9-]+\.log: Not a directory\n)")))
        << said;
    manager.Flush();  // no writer of its own: returns at once
  }
  sim::Reset(sim::Scenario::Parse(sim::Scenario::BuiltinDefault()));
}

}  // namespace
