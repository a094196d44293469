/*
 * Reads, from raw descriptor bytes, the device interface GUIDs a USB device declares in Microsoft
 * OS descriptors, under both the 2.0 and the 1.0 scheme. For 2.0, FindMsOs20SetInfo picks a set
 * entry from the BOS descriptor and ParseMsOs20DescriptorSet reads the set itself; for 1.0,
 * ParseMsOs10String yields the vendor code and ParseExtendedProperties reads the properties
 * descriptor. Both end in the same helpers: text is decoded from UTF-16LE, only properties named
 * DeviceInterfaceGUID(s) count, and only braced GUID texts are kept. Multi-byte fields are
 * little-endian and bounded by both the declared length and the bytes present.
 */
#include "platform/linux/ms_os_descriptors.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace msos {

namespace {

constexpr uint8_t kBosType = 0x0F;
constexpr uint8_t kDeviceCapabilityType = 0x10;
constexpr uint8_t kPlatformCapability = 0x05;
// {D8DD60DF-4589-4CC7-9CD2-659D9E648A9F} as it stands on the wire.
constexpr std::array<uint8_t, 16> kMsOs20PlatformUuid = {0xDF, 0x60, 0xDD, 0xD8, 0x89, 0x45, 0xC7, 0x4C,
                                                         0x9C, 0xD2, 0x65, 0x9D, 0x9E, 0x64, 0x8A, 0x9F};
// Capability layout: length, type, capability type, a reserved byte, the 16-byte UUID from offset
// 4, then 8-byte set-info entries.
constexpr std::size_t kPlatformHeader = 20;  // length, types, reserved, UUID
constexpr std::size_t kSetInfoSize = 8;

constexpr uint16_t kSetHeader = 0x00;
constexpr uint16_t kConfigurationSubset = 0x01;
constexpr uint16_t kFunctionSubset = 0x02;
constexpr uint16_t kRegistryProperty = 0x04;
constexpr std::size_t kSetHeaderSize = 10;

uint16_t U16(std::span<const uint8_t> d, std::size_t at) { return static_cast<uint16_t>(d[at] | (d[at + 1] << 8)); }
uint32_t U32(std::span<const uint8_t> d, std::size_t at) {
  return static_cast<uint32_t>(U16(d, at)) | (static_cast<uint32_t>(U16(d, at + 2)) << 16);
}

// UTF-16LE text split at its zero units; GUIDs and property names are ASCII.
std::vector<std::string> Utf16Strings(std::span<const uint8_t> bytes) {
  std::vector<std::string> out;
  std::string current;
  // A trailing odd byte is ignored, units above ASCII become '?', and empty pieces are dropped, so
  // the double zero ending a REG_MULTI_SZ adds no empty string.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const uint16_t unit = U16(bytes, i);
    if (unit == 0) {
      if (!current.empty()) out.push_back(std::move(current));
      current.clear();
    } else {
      current.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
  }
  if (!current.empty()) out.push_back(std::move(current));
  return out;
}

// Exactly 38 characters: braces at both ends, dashes at 9, 14, 19 and 24, and hex digits of either
// case everywhere else.
bool IsGuid(std::string_view s) {
  if (s.size() != 38 || s.front() != '{' || s.back() != '}') return false;
  for (std::size_t i = 1; i < 37; ++i) {
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

// Only the name's first string counts, matched without case against the plural and the singular
// property name.
bool IsInterfaceGuidProperty(std::span<const uint8_t> name) {
  const auto names = Utf16Strings(name);
  if (names.empty()) return false;
  std::string lower = names.front();
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower == "deviceinterfaceguids" || lower == "deviceinterfaceguid";
}

// The GUIDs of a property value (REG_SZ or REG_MULTI_SZ); other texts are dropped.
std::vector<std::string> GuidsIn(std::span<const uint8_t> value) {
  std::vector<std::string> out;
  for (auto& s : Utf16Strings(value)) {
    if (IsGuid(s)) out.push_back(std::move(s));
  }
  return out;
}

// One MS OS 2.0 registry property feature descriptor (whole, header included).
std::vector<std::string> RegistryPropertyGuids(std::span<const uint8_t> d) {
  // Layout: total length, type, data type, name length at 6, the name from 8, then a 2-byte data
  // length and the data; each length is checked before it is used.
  if (d.size() < 8) return {};
  const std::size_t nameLength = U16(d, 6);
  if (8 + nameLength + 2 > d.size()) return {};
  const std::size_t dataLength = U16(d, 8 + nameLength);
  if (10 + nameLength + dataLength > d.size()) return {};
  if (!IsInterfaceGuidProperty(d.subspan(8, nameLength))) return {};
  return GuidsIn(d.subspan(10 + nameLength, dataLength));
}

// Entries keep the order in which their function first shows up; GUIDs of later properties are
// appended, duplicates included, and an empty list adds no entry.
void Add(std::vector<InterfaceGuids>& out, int firstInterface, std::vector<std::string> guids) {
  if (guids.empty()) return;
  auto it = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.firstInterface == firstInterface; });
  if (it == out.end()) it = out.insert(out.end(), InterfaceGuids{firstInterface, {}});
  it->guids.insert(it->guids.end(), guids.begin(), guids.end());
}

}  // namespace

std::optional<MsOs20SetInfo> FindMsOs20SetInfo(std::span<const uint8_t> bos) {
  // bos[0] is the header length, where the capability walk starts; the total length at offset 2 is
  // capped at the bytes at hand.
  if (bos.size() < 5 || bos[0] < 5 || bos[1] != kBosType) return std::nullopt;
  const std::size_t end = std::min<std::size_t>(U16(bos, 2), bos.size());
  std::optional<MsOs20SetInfo> best;
  for (std::size_t at = bos[0]; at + 3 <= end;) {
    const std::size_t length = bos[at];
    if (length < 3 || at + length > end) break;  // the next capability cannot be found
    const auto cap = bos.subspan(at, length);
    at += length;
    if (cap[1] != kDeviceCapabilityType || cap[2] != kPlatformCapability || length < kPlatformHeader) continue;
    if (!std::equal(kMsOs20PlatformUuid.begin(), kMsOs20PlatformUuid.end(), cap.begin() + 4)) continue;
    // Entries fill the capability after its 20-byte header, so a length of 28 holds one and 27
    // none. A set shorter than its own header is skipped; the highest Windows version wins, the
    // first one on a tie.
    for (std::size_t e = kPlatformHeader; e + kSetInfoSize <= length; e += kSetInfoSize) {
      const MsOs20SetInfo info{U32(cap, e), U16(cap, e + 4), cap[e + 6], cap[e + 7]};
      if (info.totalLength < kSetHeaderSize) continue;
      if (!best || info.windowsVersion > best->windowsVersion) best = info;
    }
  }
  return best;
}

std::vector<InterfaceGuids> ParseMsOs20DescriptorSet(std::span<const uint8_t> set) {
  std::vector<InterfaceGuids> out;
  if (set.size() < kSetHeaderSize || U16(set, 0) != kSetHeaderSize || U16(set, 2) != kSetHeader) return out;
  const std::size_t end = std::min<std::size_t>(U16(set, 8), set.size());
  int function = kWholeDevice;
  std::size_t functionEnd = 0;
  for (std::size_t at = kSetHeaderSize; at + 4 <= end;) {
    const std::size_t length = U16(set, at);
    const uint16_t type = U16(set, at + 2);
    if (length < 4 || at + length > end) break;  // the next descriptor cannot be found
    const auto d = set.subspan(at, length);
    // Passing a function subset's end returns later descriptors to the whole device: a subset at
    // 10 with length 40 sets functionEnd to 50, so a property at 30 belongs to that function and
    // one at 50 to the whole device.
    if (at >= functionEnd) function = kWholeDevice;
    if (type == kConfigurationSubset) {
      function = kWholeDevice;
      functionEnd = 0;
    } else if (type == kFunctionSubset && length >= 8) {
      // d[4] is the function's first interface; the subset length at offset 6 counts from the
      // subset header itself.
      function = d[4];
      functionEnd = at + U16(d, 6);
    } else if (type == kRegistryProperty) {
      Add(out, function, RegistryPropertyGuids(d));
    }
    at += length;
  }
  return out;
}

std::optional<uint8_t> ParseMsOs10String(std::span<const uint8_t> d) {
  static constexpr std::array<uint8_t, 14> kSignature = {'M', 0, 'S', 0, 'F', 0, 'T', 0, '1', 0, '0', 0, '0', 0};
  // A string descriptor (type 3) of at least 18 bytes; the vendor code is the byte after the
  // 14-byte signature.
  if (d.size() < 18 || d[0] < 18 || d[1] != 0x03) return std::nullopt;
  if (!std::equal(kSignature.begin(), kSignature.end(), d.begin() + 2)) return std::nullopt;
  return d[16];
}

std::vector<std::string> ParseExtendedProperties(std::span<const uint8_t> d) {
  std::vector<std::string> out;
  // Header: total length, version 0x0100 at 4, index 5 at 6, section count at 8; sections start at
  // 10, and the walk stops at the count or the end.
  if (d.size() < 10 || U16(d, 4) != 0x0100 || U16(d, 6) != kExtendedPropertiesIndex) return out;
  const std::size_t end = std::min<std::size_t>(U32(d, 0), d.size());
  const unsigned count = U16(d, 8);
  std::size_t at = 10;
  for (unsigned i = 0; i < count && at + 4 <= end; ++i) {
    const std::size_t size = U32(d, at);
    // Comparing with end - at cannot wrap, as at + 4 <= end holds here; 14 bytes is a section
    // whose name and data are both empty.
    if (size < 14 || size > end - at) break;  // the next section cannot be found
    const auto section = d.subspan(at, size);
    at += size;
    // Section: size, data type at 4, name length at 8, the name from 10, a 4-byte data length,
    // then the data from 14 + name length.
    const std::size_t nameLength = U16(section, 8);
    if (10 + nameLength + 4 > size) continue;
    const std::size_t dataLength = U32(section, 10 + nameLength);
    if (dataLength > size - (14 + nameLength)) continue;
    if (!IsInterfaceGuidProperty(section.subspan(10, nameLength))) continue;
    auto guids = GuidsIn(section.subspan(14 + nameLength, dataLength));
    out.insert(out.end(), guids.begin(), guids.end());
  }
  return out;
}

// Only length and case are considered; neither side is checked to be a GUID.
bool SameGuid(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace msos
