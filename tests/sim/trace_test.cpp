// The wire trace: the JSON it writes, and where it keeps it: lines go to the
// trace file as they happen, and stay in memory only once a test asked.
#include "sim/trace.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sim/clock.h"

namespace {

std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::string TraceFileOf(pid_t testProcess) {
  return (std::filesystem::temp_directory_path() / ("kt900-trace-test-" + std::to_string(testProcess) + ".jsonl"))
      .string();
}

std::string Prefix() { return "{\"t\":" + std::to_string(sim::clock::NowMs()) + ",\"ch\":\"x\","; }

TEST(WireTrace, WritesEachFieldAsJson) {
  const std::vector<uint8_t> bytes = {0x00, 0xAB, 0x10, 0xFF};
  struct Case {
    const char* what;
    void (*add)(sim::trace::Record&, const std::vector<uint8_t>&);
    std::string json;
  };
  const Case cases[] = {
      {"plain text", [](auto& r, auto&) { r.Str("k", "ene ready"); }, "\"k\":\"ene ready\""},
      {"quote and backslash", [](auto& r, auto&) { r.Str("k", "a\"b\\c"); }, R"("k":"a\"b\\c")"},
      {"line ends and tab", [](auto& r, auto&) { r.Str("k", "x\r\n\ty"); }, R"("k":"x\r\n\ty")"},
      {"other control bytes", [](auto& r, auto&) { r.Str("k", std::string("\x01z\x1f", 3)); },
       R"("k":"\u0001z\u001f")"},
      {"escape at both ends", [](auto& r, auto&) { r.Str("k", "\"mid\""); }, R"("k":"\"mid\"")"},
      {"empty text", [](auto& r, auto&) { r.Str("k", ""); }, R"("k":"")"},
      {"bytes as lowercase hex", [](auto& r, auto& b) { r.Hex("data", b); }, R"("data":"00ab10ff")"},
      {"no bytes", [](auto& r, auto&) { r.Hex("data", {}); }, R"("data":"")"},
      {"integers", [](auto& r, auto&) { r.Int("a", -1).Int("b", 0).Int("c", INT64_MIN); },
       R"("a":-1,"b":0,"c":-9223372036854775808)"},
      {"booleans", [](auto& r, auto&) { r.Bool("ok", true).Bool("no", false); }, R"("ok":true,"no":false)"},
      {"raw JSON", [](auto& r, auto&) { r.Json("args", "[3,\"COM1\"]"); }, R"("args":[3,"COM1"])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim::trace::Clear();
    {
      sim::trace::Record record("x");
      c.add(record, bytes);
    }
    ASSERT_EQ(sim::trace::Lines().size(), 1u);
    EXPECT_EQ(sim::trace::Lines()[0], Prefix() + c.json + "}");
  }
  EXPECT_EQ(sim::trace::Quote("a\"\x02"), R"("a\"\u0002")");
  EXPECT_EQ(sim::trace::HexString(bytes), "00ab10ff");
}

TEST(WireTrace, KeepsLinesFromClearOnAndInOrder) {
  sim::trace::Record("x").Int("n", 1);
  sim::trace::Clear();
  EXPECT_TRUE(sim::trace::Lines().empty());
  sim::trace::Record("x").Int("n", 2);
  sim::trace::Record("x").Int("n", 3);
  const auto lines = sim::trace::Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"n\":2"), std::string::npos);
  EXPECT_NE(lines[1].find("\"n\":3"), std::string::npos);
}

// A fresh process, as a caller of the simulator build is: until a test asks,
// no line stays in memory, while the trace file gets every line at once.
TEST(WireTraceDeathTest, WritesTheFileAsItGoesAndKeepsNothingUnasked) {
  // "threadsafe" runs the case in a new process of this program, before its trace is set up;
  // the child names the file by its parent's id.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string file = TraceFileOf(getpid());
  std::remove(file.c_str());
  EXPECT_EXIT(
      {
        const std::string childFile = TraceFileOf(getppid());
        setenv("KT900_SIM_TRACE", childFile.c_str(), 1);
        sim::trace::Record("x").Str("op", "first");
        const bool keptNothing = sim::trace::Lines().empty();
        const bool writtenAtOnce = FileLines(childFile).size() == 1;
        sim::trace::Clear();
        sim::trace::Record("x").Str("op", "second");
        const bool keptAsked = sim::trace::Lines().size() == 1;
        std::_Exit(keptNothing && writtenAtOnce && keptAsked ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  const auto lines = FileLines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"op\":\"first\""), std::string::npos);
  EXPECT_NE(lines[1].find("\"op\":\"second\""), std::string::npos);
  std::remove(file.c_str());
}

}  // namespace
