// WinUSB-style access to USB device interfaces: list the interfaces of a
// device interface GUID, open one by its path, send vendor control transfers.
//
// Opening takes two steps as on the platform it stands in for: the device
// file first, then the interface on that file. Either can fail on its own,
// and each handle is released on its own.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::winusb {

// Opaque handles; null is the invalid handle.
struct DeviceFile;
struct InterfaceHandle;

struct SetupPacket {
  uint8_t bmRequestType = 0;
  uint8_t bRequest = 0;
  uint16_t wValue = 0;
  uint16_t wIndex = 0;
  uint16_t wLength = 0;
};

// Fills `paths` (emptied first) with the path of every present interface of
// `interfaceGuid` ("{6987B675-...}", any case). The count, or -1 when the
// interfaces cannot be listed at all (`paths` is then left as it was).
int EnumerateInterfaces(std::string_view interfaceGuid, std::vector<std::u16string>& paths);

// The device file behind `path`; null when it cannot be opened.
DeviceFile* OpenDeviceFile(const std::u16string& path);
void CloseDeviceFile(DeviceFile* file);

// The interface on an open device file; null when it is refused.
InterfaceHandle* Initialize(DeviceFile* file);
void Free(InterfaceHandle* handle);

// One control transfer; `data` holds setup.wLength bytes (to or from the
// device, as bmRequestType says). `transferred` gets the bytes moved.
bool ControlTransfer(InterfaceHandle* handle, const SetupPacket& setup, uint8_t* data, uint32_t& transferred);

}  // namespace platform::winusb
