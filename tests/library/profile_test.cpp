/*
 * Tests platform::ProfileFile, which parses the bytes of an INI-style file, UTF-8 with or without
 * a byte order mark or UTF-16 little-endian with one, and whose Find returns a group's value for a
 * key or nothing. ReadProfileString and ReadProfileInt take a value from a parsed profile into a
 * bounded char16_t buffer or an int, falling back to a default. The case table fixes the parsing
 * rules one line each.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <climits>

#include "text.h"

namespace {

// Raw bytes with no encoding change, so the parser sees UTF-8 as written.
std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// FF FE, then each UTF-16 unit low byte first; a character outside the basic plane arrives as its
// two surrogate units.
std::vector<uint8_t> Utf16LeWithBom(std::u16string_view s) {
  std::vector<uint8_t> out = {0xFF, 0xFE};
  for (char16_t c : s) {
    out.push_back(static_cast<uint8_t>(c & 0xFF));
    out.push_back(static_cast<uint8_t>(c >> 8));
  }
  return out;
}

std::string Show(const std::optional<std::u16string>& v) { return v ? "\"" + text::ToUtf8(*v) + "\"" : "absent"; }

// Group and key match regardless of case and surrounding blanks; values are trimmed, and one pair
// of equal quotes around a value is removed while a single or unmatched quote stays. Only ';'
// starting a line makes a comment, a trailing backslash joins no lines, and "\r\n", "\r" and "\n"
// each end a line. The first matching key wins, a line without '=' is no key, and the value runs
// from the first '='; keys before any group belong to none, only the first group of a name counts,
// ending at the next header, and an unclosed bracket opens no group.
TEST(ProfileFile, FollowsTheProfileRules) {
  const std::string longValue(5000, 'v');
  const struct {
    std::string file;
    const char16_t* key;
    std::optional<std::u16string> expected;
  } cases[] = {
      {"[KT900]\nFW_VERSION=1.0.0.5\n", u"FW_VERSION", u"1.0.0.5"},
      {"[kt900]\nfw_version=1.0.0.5\n", u"FW_VERSION", u"1.0.0.5"},
      {"  [ KT900 ]  \n  FW_VERSION \t=   1.0.0.5 \t \n", u"fw_Version", u"1.0.0.5"},
      {"[KT900]\nFW_VERSION=\"  1.0 .5 \"\n", u"FW_VERSION", u"  1.0 .5 "},
      {"[KT900]\nFW_VERSION='abc'\n", u"FW_VERSION", u"abc"},
      {"[KT900]\nFW_VERSION=\"abc'\n", u"FW_VERSION", u"\"abc'"},
      {"[KT900]\nFW_VERSION=\"a\"b\"\n", u"FW_VERSION", u"a\"b"},
      {"[KT900]\nFW_VERSION=\"\"\n", u"FW_VERSION", u""},
      {"[KT900]\nFW_VERSION=\"\n", u"FW_VERSION", u"\""},
      {"[KT900]\nFW_VERSION=\n", u"FW_VERSION", u""},
      {"[KT900]\n;FW_VERSION=1\n", u"FW_VERSION", std::nullopt},
      {"[KT900]\n   ; FW_VERSION=1\n", u"FW_VERSION", std::nullopt},
      {"[KT900]\nFW_VERSION=1.0;old ; note\n", u"FW_VERSION", u"1.0;old ; note"},
      {"[KT900]\n#FW=1\n", u"#FW", u"1"},  // only ';' comments
      {"[KT900]\nFW_VERSION=abc\\\n  def=2\n", u"FW_VERSION", u"abc\\"},
      {"[KT900]\nFW_VERSION=abc\\\n  def=2\n", u"def", u"2"},
      {"[KT900]\r\nA=1\r\nB=2\r\n", u"B", u"2"},
      {"[KT900]\rA=1\rB=2", u"B", u"2"},
      {"[KT900]\nFW_VERSION=" + longValue + "\n", u"FW_VERSION", text::FromUtf8(longValue)},
      {"FW_VERSION=1\n[KT900]\n", u"FW_VERSION", std::nullopt},
      {"[OTHER]\nFW_VERSION=1\n", u"FW_VERSION", std::nullopt},
      {"[KT900]\nA=first\nA=second\n", u"A", u"first"},
      {"[KT900]\na=first\n A =second\n", u"A", u"first"},
      {"[KT900]\nA=\nA=second\n", u"A", u""},
      {"[KT900]\nA\nA=second\n", u"A", u"second"},
      {"[KT900]\nA=1\n[KT900]\nB=2\n", u"B", std::nullopt},
      {"[kt900]\nA=first\n[ KT900 ]\nA=second\nB=2\n", u"A", u"first"},
      {"[kt900]\nA=first\n[ KT900 ]\nA=second\nB=2\n", u"B", std::nullopt},
      {"[OTHER]\n[KT900]\nA=1\n[other]\nB=2\n", u"B", std::nullopt},
      {"[OTHER]\nB=2\n[KT900]\nA=1\n", u"B", std::nullopt},
      {"[KT900]\nFW_VERSION\n", u"FW_VERSION", std::nullopt},
      {"[KT900\nFW_VERSION=1\n", u"FW_VERSION", std::nullopt},
      {"[KT900]\nA = a = b\n", u"A", u"a = b"},
      {"\xEF\xBB\xBF[KT900]\nFW_VERSION=1.0.0.5\n", u"FW_VERSION", u"1.0.0.5"},
      {"[KT900]\nNAME=M\xC3\xBCller\n", u"NAME", u"M\u00fcller"},
  };
  for (const auto& c : cases) {
    const auto value = platform::ProfileFile::Parse(Bytes(c.file)).Find(u"KT900", c.key);
    EXPECT_EQ(value, c.expected) << c.file << " -> " << Show(value);
  }
}

TEST(ProfileFile, ReadsUtf16LittleEndianWithByteOrderMark) {
  // The quoted value keeps its inner space and the emoji as a surrogate pair, and lower-case group
  // and key still find it.
  const auto file = platform::ProfileFile::Parse(Utf16LeWithBom(u"[KT900]\r\nNAME = \"\u00c9t\u00e9 \U0001F600\"\r\n"));
  EXPECT_EQ(file.Find(u"kt900", u"name"), std::u16string(u"\u00c9t\u00e9 \U0001F600"));
}

platform::ProfileFile Profile(std::string_view content) { return platform::ProfileFile::Parse(Bytes(content)); }

TEST(ProfileValues, StringReadKeepsAtMostSizeMinusOneUnits) {
  const auto profile = Profile("[KT900]\nLONG=" + std::string(300, 'x') + "\nPAIR=" + std::string(253, 'a') +
                               "\xF0\x9F\x98\x80" + "\nSHORT=abc\n");
  // Filled with '#' so a missing terminating zero shows up in the compared strings.
  char16_t out[255];
  std::fill(std::begin(out), std::end(out), u'#');
  // The result is the count of units copied, at most size minus one: 254 of the 300, then a zero.
  EXPECT_EQ(platform::ReadProfileString(u"KT900", u"LONG", u"", out, 255, profile), 254u);
  EXPECT_EQ(std::u16string(out), std::u16string(254, u'x'));

  // The emoji would need units 253 and 254: it is left out whole.
  EXPECT_EQ(platform::ReadProfileString(u"KT900", u"PAIR", u"", out, 255, profile), 253u);
  EXPECT_EQ(std::u16string(out), std::u16string(253, u'a'));

  // Size 3 keeps two units, "ab", and the terminating zero.
  EXPECT_EQ(platform::ReadProfileString(u"KT900", u"SHORT", u"", out, 3, profile), 2u);
  EXPECT_EQ(std::u16string(out), u"ab");
  // A missing key copies the default and counts its four units.
  EXPECT_EQ(platform::ReadProfileString(u"KT900", u"MISSING", u"dflt", out, 255, profile), 4u);
  EXPECT_EQ(std::u16string(out), u"dflt");
  // An empty profile falls back to the default "", so zero units are copied and the first unit is
  // zero.
  EXPECT_EQ(platform::ReadProfileString(u"KT900", u"SHORT", u"", out, 255, platform::ProfileFile{}), 0u);
  EXPECT_EQ(out[0], u'\0');
}

// The value is trimmed and unquoted, then an optional sign and the leading decimal digits are
// read: "12abc" gives 12, "0x10" stops at the x and gives 0, and text without digits gives 0, not
// the default. Values past the int range clamp to INT_MAX or INT_MIN; only an empty value or a
// missing key gives the default.
TEST(ProfileValues, IntegerReadTakesSignAndLeadingDigits) {
  const struct {
    const char* value;
    int expected;
  } cases[] = {
      {"2", 2},
      {"-3", -3},
      {"+4", 4},
      {"  7  ", 7},
      {"12abc", 12},
      {"abc", 0},
      {"-", 0},
      {"\"5\"", 5},
      {"0x10", 0},
      {"1 2", 1},
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
      {"", -1},  // empty: the default
  };
  for (const auto& c : cases) {
    const auto profile = Profile(std::string("[KT900]\nEDID_INDEX=") + c.value + "\n");
    EXPECT_EQ(platform::ReadProfileInt(u"KT900", u"EDID_INDEX", -1, profile), c.expected) << c.value;
  }
  const auto profile = Profile("[KT900]\nOTHER=1\n");
  EXPECT_EQ(platform::ReadProfileInt(u"KT900", u"EDID_INDEX", -1, profile), -1);
}

}  // namespace
