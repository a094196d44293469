// Microsoft OS descriptors: how a WinUSB device names its device interface
// GUIDs itself. Pure parsing of the raw descriptor bytes; every length field
// is checked against the bytes at hand, and a descriptor that does not fit is
// skipped (or ends the walk when the ones after it cannot be found).
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace msos {

// MS OS 2.0: the BOS platform capability points to the descriptor set, which
// the device returns for a vendor request (wIndex 7).
inline constexpr uint16_t kMsOs20DescriptorIndex = 7;
struct MsOs20SetInfo {
  uint32_t windowsVersion = 0;
  uint16_t totalLength = 0;
  uint8_t vendorCode = 0;
  uint8_t altEnumCode = 0;
};
// The descriptor-set entry of the MS OS 2.0 platform capability in a BOS
// descriptor (the one for the newest Windows version); nullopt when none.
std::optional<MsOs20SetInfo> FindMsOs20SetInfo(std::span<const uint8_t> bos);

// GUIDs announced for one function (by its first interface) or, with
// kWholeDevice, for the whole device.
inline constexpr int kWholeDevice = -1;
struct InterfaceGuids {
  int firstInterface = kWholeDevice;
  std::vector<std::string> guids;
};
// The "DeviceInterfaceGUIDs" / "DeviceInterfaceGUID" registry properties of
// an MS OS 2.0 descriptor set, one entry per function that has any.
std::vector<InterfaceGuids> ParseMsOs20DescriptorSet(std::span<const uint8_t> set);

// MS OS 1.0: string descriptor 0xEE ("MSFT100" + vendor code), then the
// extended properties descriptor (vendor request, wIndex 5) per interface.
inline constexpr uint8_t kMsOs10StringIndex = 0xEE;
inline constexpr uint16_t kExtendedPropertiesIndex = 5;
// The vendor code of an MS OS 1.0 string descriptor; nullopt when it is not one.
std::optional<uint8_t> ParseMsOs10String(std::span<const uint8_t> descriptor);
// The GUIDs of the interface-GUID properties of an extended properties descriptor.
std::vector<std::string> ParseExtendedProperties(std::span<const uint8_t> descriptor);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" compared without regard to case.
bool SameGuid(std::string_view a, std::string_view b);

}  // namespace msos
