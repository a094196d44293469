// WinUSB on the simulated KT900: interfaces come from its bus, transfers go
// to the endpoint behind the path, and every transfer is traced.
#include <memory>
#include <span>

#include "platform/sim/sim_device_error.h"
#include "platform/utf.h"
#include "platform/winusb.h"
#include "sim/bus.h"
#include "sim/ene_chip.h"
#include "sim/kt900.h"
#include "sim/trace.h"

namespace platform::winusb {

// Holds the endpoint found at open time, not just the path, and later transfers use that endpoint.
struct DeviceFile {
  std::string path;
  std::shared_ptr<sim::UsbEndpoint> endpoint;
};

// Shares ownership of the endpoint with its device file, so it stays usable after CloseDeviceFile
// deletes the file.
struct InterfaceHandle {
  std::string path;
  std::shared_ptr<sim::UsbEndpoint> endpoint;
};

int EnumerateInterfaces(std::string_view interfaceGuid, std::vector<std::u16string>& paths) {
  sim::Kt900& device = sim::Device();
  const std::string guid(interfaceGuid);
  // If the simulated ENE chip refuses the enumeration, -1 is traced and returned and paths is left
  // as it was.
  if (!device.ene().OnEnumerate(guid)) {
    sim::trace::Record("usb").Str("op", "enumerate").Str("guid", guid).Int("count", -1);
    return -1;
  }
  paths.clear();
  for (const auto& info : device.bus().UsbInterfaces(guid)) paths.push_back(platform::FromUtf8(info.path));
  sim::trace::Record("usb").Str("op", "enumerate").Str("guid", guid).Int("count", static_cast<int64_t>(paths.size()));
  // Otherwise the number of paths found is returned.
  return static_cast<int>(paths.size());
}

DeviceFile* OpenDeviceFile(const std::u16string& path) {
  const std::string utf8 = platform::ToUtf8(path);
  auto endpoint = sim::Device().bus().FindUsb(utf8);
  // A path with no endpoint is kept as a gone device.
  sim_backend::KeepOutcome(endpoint != nullptr, utf8, true);
  sim::trace::Record("usb").Str("op", "open").Str("dev", utf8).Bool("ok", endpoint != nullptr);
  if (!endpoint) return nullptr;
  return new DeviceFile{utf8, std::move(endpoint)};
}

void CloseDeviceFile(DeviceFile* file) {
  if (file == nullptr) return;
  sim::trace::Record("usb").Str("op", "close").Str("dev", file->path);
  delete file;
}

InterfaceHandle* Initialize(DeviceFile* file) {
  if (file == nullptr) return nullptr;
  // Copies the path and endpoint, so the handle does not depend on the file's lifetime.
  return new InterfaceHandle{file->path, file->endpoint};
}

void Free(InterfaceHandle* handle) { delete handle; }

bool ControlTransfer(InterfaceHandle* handle, const SetupPacket& setup, uint8_t* data, uint32_t& transferred) {
  transferred = 0;
  if (handle == nullptr) return false;
  const sim::SetupPacket packet{setup.bmRequestType, setup.bRequest, setup.wValue, setup.wIndex, setup.wLength};
  // A null data buffer gives an empty stage whatever wLength says; otherwise data must hold
  // wLength bytes.
  const std::span<uint8_t> stage(data, data == nullptr ? 0 : setup.wLength);
  const bool ok = handle->endpoint->ControlTransfer(packet, stage);
  // A failed transfer is kept as refused rather than gone, since the handle still holds its
  // endpoint.
  sim_backend::KeepOutcome(ok, handle->path, false);
  // On success the full stage length counts as transferred.
  if (ok) transferred = static_cast<uint32_t>(stage.size());
  sim::trace::Record("usb")
      .Str("op", "ctrl")
      .Str("dev", handle->path)
      .Int("bmRequestType", setup.bmRequestType)
      .Int("bRequest", setup.bRequest)
      .Int("wValue", setup.wValue)
      .Int("wIndex", setup.wIndex)
      .Int("wLength", setup.wLength)
      .Hex("data", stage)
      .Bool("ok", ok);
  return ok;
}

}  // namespace platform::winusb
