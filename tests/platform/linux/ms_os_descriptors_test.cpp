// Microsoft OS descriptor parsing on byte fixtures, well-formed and broken.
#include "platform/linux/ms_os_descriptors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/little_endian_bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// kGuidB is written in lower case so that the case-insensitive comparison has something to ignore.
constexpr const char* kGuidA = "{6987B675-8CBC-4BD3-A557-C627CEA223DC}";
constexpr const char* kGuidB = "{8b0f5a33-31d5-4532-b75b-79d41c7c3283}";

using test_support::Put16;
using test_support::Put32;

// Takes its first argument by value and returns the joined copy, so callers can chain it.
Bytes Append(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// UTF-16LE of the texts, each followed by a zero unit, plus a final zero for a list.
Bytes Utf16(const std::vector<std::string>& texts, bool list) {
  // Each char becomes one 16-bit unit, so only ASCII text is meaningful. For example, {"AB"} as a
  // list gives 41 00 42 00 00 00 00 00: two letters, a terminator and the list's end.
  Bytes out;
  for (const auto& t : texts) {
    for (const char c : t) Put16(out, static_cast<unsigned char>(c));
    Put16(out, 0);
  }
  if (list) Put16(out, 0);
  return out;
}

// --- MS OS 2.0 ---------------------------------------------------------------

Bytes PlatformCapability(const Bytes& uuid, const std::vector<std::pair<uint32_t, uint8_t>>& entries) {
  // Built in a reserved buffer: GCC 12 at -O2 misjudges an insert into a
  // four-byte vector as out of bounds.
  Bytes cap;
  // Layout: length, type 0x10, capability type 0x05 and a zero, the 16-byte UUID, then 8 bytes per
  // entry. One entry gives 4 + 16 + 8 = 28 bytes.
  cap.reserve(4 + uuid.size() + 8 * entries.size());
  for (const uint8_t b : {0x00, 0x10, 0x05, 0x00}) cap.push_back(b);
  cap.insert(cap.end(), uuid.begin(), uuid.end());
  for (const auto& [version, vendorCode] : entries) {
    Put32(cap, version);
    Put16(cap, 0xB2);  // descriptor set length
    cap.push_back(vendorCode);
    cap.push_back(0);
  }
  // The length byte is filled in only once every entry is appended.
  cap[0] = static_cast<uint8_t>(cap.size());
  return cap;
}

// The UUID that marks the MS OS 2.0 platform capability; the first test flips its first byte to
// get one that must be passed over.
const Bytes kMsOs20Uuid = {0xDF, 0x60, 0xDD, 0xD8, 0x89, 0x45, 0xC7, 0x4C,
                           0x9C, 0xD2, 0x65, 0x9D, 0x9E, 0x64, 0x8A, 0x9F};

// Header: length 5, type 0x0F, the 16-bit total length of header plus capabilities, and the
// capability count. Capabilities of 7 and 28 bytes give a total of 40.
Bytes Bos(const std::vector<Bytes>& caps) {
  Bytes body;
  for (const auto& c : caps) body = Append(body, c);
  Bytes bos = {5, 0x0F};
  Put16(bos, 5 + body.size());
  bos.push_back(static_cast<uint8_t>(caps.size()));
  return Append(bos, body);
}

// A 7-byte capability of another kind, which the walk must step over.
const Bytes kUsb2Extension = {7, 0x10, 0x02, 0x06, 0, 0, 0};

TEST(MsOs20Bos, FindsTheDescriptorSetOfTheNewestWindows) {
  Bytes otherUuid = kMsOs20Uuid;
  otherUuid[0] ^= 0xFF;
  // The capability with the other UUID and vendor code 0x33 is ignored. Of the two entries in the
  // right one, the newer version 0x0A000000 wins, so its vendor code 0x20 is the answer.
  const Bytes bos = Bos({kUsb2Extension, PlatformCapability(otherUuid, {{0x0A000000, 0x33}}),
                         PlatformCapability(kMsOs20Uuid, {{0x06030000, 0x01}, {0x0A000000, 0x20}})});
  const auto info = msos::FindMsOs20SetInfo(bos);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->vendorCode, 0x20);
  EXPECT_EQ(info->windowsVersion, 0x0A000000u);
  EXPECT_EQ(info->totalLength, 0xB2);
}

TEST(MsOs20Bos, BrokenDescriptorsAreNotRead) {
  const Bytes good = Bos({kUsb2Extension, PlatformCapability(kMsOs20Uuid, {{0x06030000, 0x20}})});
  Bytes zeroLength = good;
  zeroLength[5] = 0;  // the first capability's length: the walk cannot go on
  Bytes overlong = good;
  overlong[5] = 200;
  // An 8-byte platform capability ends inside its UUID.
  Bytes shortPlatform = Bos({Bytes{8, 0x10, 0x05, 0, 0xDF, 0x60, 0xDD, 0xD8}});
  Bytes notBos = good;
  // Byte 1 is the descriptor type, now no longer BOS.
  notBos[1] = 0x02;
  Bytes totalCutsTheCapability = good;
  // Only the low byte of the total is set, which is enough while the whole descriptor stays under
  // 256 bytes.
  totalCutsTheCapability[2] = static_cast<uint8_t>(good.size() - 1);
  for (const Bytes& bos : {zeroLength, overlong, shortPlatform, notBos, totalCutsTheCapability, Bytes{}}) {
    EXPECT_FALSE(msos::FindMsOs20SetInfo(bos).has_value());
  }
  // Every truncation of a good descriptor ends cleanly (the sanitizer watches the reads).
  for (std::size_t n = 0; n < good.size(); ++n) {
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(msos::FindMsOs20SetInfo(cut).has_value()) << n;
  }
}

// A 10-byte set header: length 10, type 0, Windows version 0x06030000 and the 16-bit total length.
Bytes SetHeader(std::size_t total) {
  Bytes h;
  Put16(h, 10);
  Put16(h, 0x00);
  Put32(h, 0x06030000);
  Put16(h, total);
  return h;
}

// Layout: length, type 4, data type, name length, the UTF-16 name, value length, value. For
// example, "Label" takes 12 bytes with its terminator, giving a length of 10 + 12 + the value's
// size.
Bytes RegistryProperty(const std::string& name, uint16_t dataType, const Bytes& value) {
  const Bytes n = Utf16({name}, false);
  Bytes d;
  Put16(d, 10 + n.size() + value.size());
  Put16(d, 0x04);
  Put16(d, dataType);
  Put16(d, n.size());
  d = Append(d, n);
  Put16(d, value.size());
  return Append(d, value);
}

// An 8-byte header with the first interface and a subset length that counts the header and the
// features inside it.
Bytes FunctionSubset(uint8_t firstInterface, const Bytes& features) {
  Bytes d;
  Put16(d, 8);
  Put16(d, 0x02);
  d.push_back(firstInterface);
  d.push_back(0);
  Put16(d, 8 + features.size());
  return Append(d, features);
}

// Length 20, type 3, the compatible ID "WINUSB" and an empty sub-compatible ID
// (eight bytes each, zero-padded). Written out whole: GCC 12 at -O2 misjudges
// an insert into the four-byte header as reading past its source.
Bytes CompatibleId() { return {20, 0, 0x03, 0, 'W', 'I', 'N', 'U', 'S', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }

// The total in the header counts its own 10 bytes plus every part.
Bytes DescriptorSet(const std::vector<Bytes>& parts) {
  Bytes body;
  for (const auto& p : parts) body = Append(body, p);
  return Append(SetHeader(10 + body.size()), body);
}

TEST(MsOs20Set, ReadsGuidsOfTheDeviceAndOfEachFunction) {
  // Expected: top-level GUIDs gathered for the whole device, even after the function subset, with
  // the property name matched in any case. "not a guid" is dropped, and "Label" is ignored though
  // its value is a GUID. The subset gives a second entry for interface 2 from a single-string
  // (type 1) property.
  const Bytes set = DescriptorSet({
      CompatibleId(),
      RegistryProperty("DeviceInterfaceGUIDs", 7, Utf16({kGuidA, "not a guid"}, true)),
      FunctionSubset(2, Append(CompatibleId(), RegistryProperty("DeviceInterfaceGUID", 1, Utf16({kGuidB}, false)))),
      // Past the function's subset: the whole device again.
      RegistryProperty("deviceinterfaceguids", 7, Utf16({kGuidB}, true)),
      RegistryProperty("Label", 1, Utf16({kGuidA}, false)),
  });
  const auto found = msos::ParseMsOs20DescriptorSet(set);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].firstInterface, msos::kWholeDevice);
  EXPECT_EQ(found[0].guids, (std::vector<std::string>{kGuidA, kGuidB}));
  EXPECT_EQ(found[1].firstInterface, 2);
  EXPECT_EQ(found[1].guids, (std::vector<std::string>{kGuidB}));
}

TEST(MsOs20Set, BadPropertyIsSkippedAndTheRestRead) {
  Bytes bad = RegistryProperty("DeviceInterfaceGUIDs", 7, Utf16({kGuidB}, true));
  // Bytes 0 to 5 hold length, type and data type, so byte 6 is the low byte of the name length.
  bad[6] = 0xFF;  // name length beyond the descriptor
  Bytes badData = RegistryProperty("DeviceInterfaceGUIDs", 7, Utf16({kGuidB}, true));
  // "DeviceInterfaceGUIDs" is 20 characters plus a terminator, 42 bytes, after the 8 header bytes;
  // the value length therefore starts at byte 50.
  badData[8 + 42] = 0xFF;  // value length beyond the descriptor
  const Bytes set = DescriptorSet({bad, badData, RegistryProperty("DeviceInterfaceGUIDs", 7, Utf16({kGuidA}, true))});
  const auto found = msos::ParseMsOs20DescriptorSet(set);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].guids, (std::vector<std::string>{kGuidA}));
}

TEST(MsOs20Set, BrokenLengthsEndTheWalkWithoutReadingPastTheEnd) {
  const Bytes property = RegistryProperty("DeviceInterfaceGUIDs", 7, Utf16({kGuidA}, true));
  const Bytes good = DescriptorSet({property});
  Bytes tooShort = good;
  // Byte 10 is the property's length, right after the 10-byte set header.
  tooShort[10] = 2;  // a descriptor length below its own header
  Bytes tooLong = good;
  tooLong[10] = static_cast<uint8_t>(property.size() + 1);
  Bytes totalCuts = good;
  // Byte 8 is the low byte of the set header's total length.
  totalCuts[8] = static_cast<uint8_t>(good.size() - 2);
  Bytes wrongHeader = good;
  // Byte 2 is the set header's type, which must be 0.
  wrongHeader[2] = 0x01;
  for (const Bytes& set : {tooShort, tooLong, totalCuts, wrongHeader}) {
    EXPECT_TRUE(msos::ParseMsOs20DescriptorSet(set).empty());
  }
  for (std::size_t n = 0; n < good.size(); ++n) {
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_TRUE(msos::ParseMsOs20DescriptorSet(cut).empty()) << n;
  }
}

// --- MS OS 1.0 ---------------------------------------------------------------

TEST(MsOs10, StringDescriptorGivesTheVendorCode) {
  // 0x12 is 18 bytes: the 2-byte header, "MSFT100" as 14 bytes, then the vendor code and one more
  // byte. resize(16) drops the terminator that Utf16 added.
  Bytes good = {0x12, 0x03};
  good = Append(good, Utf16({"MSFT100"}, false));
  good.resize(16);
  good.push_back(0x42);
  good.push_back(0x00);
  EXPECT_EQ(msos::ParseMsOs10String(good), 0x42);

  Bytes otherSignature = good;
  // Byte 2 is the signature's first character.
  otherSignature[2] = 'N';
  Bytes notString = good;
  notString[1] = 0x02;
  // Dropping the last two bytes removes the vendor code.
  const Bytes cut(good.begin(), good.end() - 2);
  for (const Bytes& d : {otherSignature, notString, cut}) EXPECT_FALSE(msos::ParseMsOs10String(d).has_value());
}

// Layout: 4-byte size, 4-byte data type, 2-byte name length, name, 4-byte value length, value;
// hence 14 bytes beyond name and value.
Bytes PropertySection(const std::string& name, uint32_t type, const Bytes& value) {
  const Bytes n = Utf16({name}, false);
  Bytes s;
  Put32(s, 14 + n.size() + value.size());
  Put32(s, type);
  Put16(s, n.size());
  s = Append(s, n);
  Put32(s, value.size());
  return Append(s, value);
}

// Header: 4-byte total length, version 0x0100, index 5 and the 16-bit section count.
Bytes ExtendedProperties(const std::vector<Bytes>& sections) {
  Bytes body;
  for (const auto& s : sections) body = Append(body, s);
  Bytes h;
  Put32(h, 10 + body.size());
  Put16(h, 0x0100);
  Put16(h, 0x0005);
  Put16(h, sections.size());
  return Append(h, body);
}

TEST(MsOs10, ExtendedPropertiesGiveTheInterfaceGuids) {
  const Bytes d = ExtendedProperties({PropertySection("Label", 1, Utf16({"KT900"}, false)),
                                      PropertySection("DeviceInterfaceGUIDs", 7, Utf16({kGuidA, kGuidB}, true))});
  // The "Label" section is skipped, and the multi-string value gives both GUIDs in order.
  EXPECT_EQ(msos::ParseExtendedProperties(d), (std::vector<std::string>{kGuidA, kGuidB}));
}

TEST(MsOs10, BrokenSectionsAreSkippedOrEndTheWalk) {
  const Bytes wanted = PropertySection("DeviceInterfaceGUID", 1, Utf16({kGuidA}, false));
  Bytes badName = PropertySection("DeviceInterfaceGUID", 1, Utf16({kGuidB}, false));
  // Byte 8 follows the 4-byte size and 4-byte type: the name length's low byte.
  badName[8] = 0xF0;  // name length beyond the section
  Bytes badValue = PropertySection("DeviceInterfaceGUID", 1, Utf16({kGuidB}, false));
  // "DeviceInterfaceGUID" is 19 characters plus a terminator, 40 bytes, after the 10 header bytes,
  // so the value length starts at byte 50.
  badValue[10 + 40] = 0xF0;  // value length beyond the section
  EXPECT_EQ(msos::ParseExtendedProperties(ExtendedProperties({badName, badValue, wanted})),
            (std::vector<std::string>{kGuidA}));

  Bytes oversized = wanted;
  // Byte 1 is the size's second byte, so 0x01 adds 256 to it.
  oversized[1] = 0x01;  // the section claims more than there is: nothing after it can be found
  EXPECT_TRUE(msos::ParseExtendedProperties(ExtendedProperties({oversized, wanted})).empty());

  const Bytes good = ExtendedProperties({wanted});
  for (std::size_t n = 0; n < good.size(); ++n) {
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_TRUE(msos::ParseExtendedProperties(cut).empty()) << n;
  }
}

TEST(MsOsGuid, ComparesWithoutRegardToCase) {
  EXPECT_TRUE(msos::SameGuid(kGuidB, "{8B0F5A33-31D5-4532-B75B-79D41C7C3283}"));
  EXPECT_FALSE(msos::SameGuid(kGuidA, kGuidB));
  // A GUID missing its last digit does not match.
  EXPECT_FALSE(msos::SameGuid(kGuidA, "{6987B675-8CBC-4BD3-A557-C627CEA223D}"));
}

}  // namespace
