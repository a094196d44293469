// WinUSB on Linux through libusb. A device tells which of its interfaces
// belong to a device interface GUID in its Microsoft OS descriptors (2.0 in
// its BOS, else 1.0); a device that announces none is not listed. What a
// device announced is remembered while it stays at its address, and hubs are
// never asked. A path names bus, address and interface ("usb:001:007:0"): a
// device that restarts comes back under a new address, hence a new path.
// Every failure keeps its reason as the last device error: the path and
// libusb's name for the error ("usb:001:007:0: LIBUSB_ERROR_PIPE").
#include <libusb.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/last_error.h"
#include "platform/linux/ms_os_descriptors.h"
#include "platform/linux/usb_announcements.h"
#include "platform/linux/winusb_linux.h"
#include "platform/utf.h"
#include "platform/winusb.h"

namespace platform::winusb {

struct DeviceFile {
  libusb_device_handle* handle = nullptr;
  int interfaceNumber = 0;
  std::string path;
};

struct InterfaceHandle {
  libusb_device_handle* handle = nullptr;
  int interfaceNumber = 0;
  std::string path;
};

namespace {

constexpr unsigned kDescriptorTimeoutMs = 1000;
constexpr unsigned kTransferTimeoutMs = 5000;  // WinUSB's default for the control pipe
constexpr int kMaxDescriptor = 4096;

libusb_context* Context() {
  static libusb_context* context = [] {
    libusb_context* c = nullptr;
    return libusb_init(&c) == 0 ? c : nullptr;
  }();
  return context;
}

DeviceError FromLibusb(int error) {
  switch (error) {
    case LIBUSB_ERROR_ACCESS: return DeviceError::kAccessDenied;
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND: return DeviceError::kNoDevice;
    case LIBUSB_ERROR_PIPE: return DeviceError::kStalled;
    case LIBUSB_ERROR_TIMEOUT: return DeviceError::kTimedOut;
    default: return DeviceError::kOther;
  }
}

void KeepLibusbError(const std::string& path, int error) {
  SetLastDeviceError(FromLibusb(error), path + ": " + libusb_error_name(error));
}

std::string DevicePath(libusb_device* device) {
  char path[16];
  std::snprintf(path, sizeof path, "usb:%03u:%03u", libusb_get_bus_number(device), libusb_get_device_address(device));
  return path;
}

// A device that answered a descriptor request this way said what it had to
// say (a stall is "not supported"); other errors may pass, and are asked again.
bool Passing(int result) {
  return result == LIBUSB_ERROR_TIMEOUT || result == LIBUSB_ERROR_NO_DEVICE || result == LIBUSB_ERROR_IO ||
         result == LIBUSB_ERROR_BUSY || result == LIBUSB_ERROR_INTERRUPTED || result == LIBUSB_ERROR_NO_MEM ||
         result == LIBUSB_ERROR_OTHER;
}

using Announcements = AnnouncementCache::Announcements;

std::vector<int> InterfaceNumbers(libusb_device* device) {
  std::vector<int> out;
  libusb_config_descriptor* config = nullptr;
  if (libusb_get_active_config_descriptor(device, &config) != 0) return out;
  for (int i = 0; i < config->bNumInterfaces; ++i) {
    if (config->interface[i].num_altsetting > 0) out.push_back(config->interface[i].altsetting[0].bInterfaceNumber);
  }
  libusb_free_config_descriptor(config);
  return out;
}

std::optional<Announcements> ReadMsOs20(libusb_device_handle* handle, uint16_t bcdUsb) {
  if (bcdUsb < 0x0201) return Announcements{};  // no BOS before USB 2.01
  uint8_t bos[kMaxDescriptor];
  int n = libusb_get_descriptor(handle, LIBUSB_DT_BOS, 0, bos, 5);
  if (Passing(n)) return std::nullopt;
  if (n < 5) return Announcements{};
  const int total = std::min<int>(bos[2] | (bos[3] << 8), kMaxDescriptor);
  n = libusb_get_descriptor(handle, LIBUSB_DT_BOS, 0, bos, total);
  if (Passing(n)) return std::nullopt;
  if (n < 5) return Announcements{};
  const auto info = msos::FindMsOs20SetInfo({bos, static_cast<std::size_t>(n)});
  if (!info) return Announcements{};
  std::vector<uint8_t> set(info->totalLength);
  n = libusb_control_transfer(handle, 0xC0, info->vendorCode, 0, msos::kMsOs20DescriptorIndex, set.data(),
                              info->totalLength, kDescriptorTimeoutMs);
  if (Passing(n)) return std::nullopt;
  if (n <= 0) return Announcements{};
  return msos::ParseMsOs20DescriptorSet({set.data(), static_cast<std::size_t>(n)});
}

std::optional<Announcements> ReadMsOs10(libusb_device* device, libusb_device_handle* handle) {
  uint8_t buffer[kMaxDescriptor];
  int n = libusb_get_string_descriptor(handle, msos::kMsOs10StringIndex, 0, buffer, 255);
  if (Passing(n)) return std::nullopt;
  if (n <= 0) return Announcements{};
  const auto vendorCode = msos::ParseMsOs10String({buffer, static_cast<std::size_t>(n)});
  if (!vendorCode) return Announcements{};
  Announcements out;
  for (const int number : InterfaceNumbers(device)) {
    n = libusb_control_transfer(handle, 0xC1, *vendorCode, static_cast<uint16_t>(number),
                                msos::kExtendedPropertiesIndex, buffer, kMaxDescriptor, kDescriptorTimeoutMs);
    if (Passing(n)) return std::nullopt;
    if (n <= 0) continue;
    auto guids = msos::ParseExtendedProperties({buffer, static_cast<std::size_t>(n)});
    if (!guids.empty()) out.push_back({number, std::move(guids)});
  }
  return out;
}

// Asks the device what it announces; nullopt when it cannot be asked now,
// with the reason of a refused open in `refusal` (the first one of a scan,
// named with its IDs so that the user can tell which device it is).
std::optional<Announcements> ReadAnnouncements(libusb_device* device, const libusb_device_descriptor& descriptor,
                                               std::optional<LastDeviceError>& refusal) {
  libusb_device_handle* handle = nullptr;
  if (const int r = libusb_open(device, &handle); r != 0) {
    if (!refusal) {
      char ids[16];
      std::snprintf(ids, sizeof ids, " (%04x:%04x)", descriptor.idVendor, descriptor.idProduct);
      refusal = LastDeviceError{FromLibusb(r), DevicePath(device) + ids + ": " + libusb_error_name(r)};
    }
    return std::nullopt;
  }
  auto announced = ReadMsOs20(handle, descriptor.bcdUSB);
  if (announced && announced->empty()) announced = ReadMsOs10(device, handle);
  libusb_close(handle);
  // The cache keeps the device object, so that a new device at its address is another object.
  if (announced) libusb_ref_device(device);
  return announced;
}

UsbDeviceKey KeyOf(libusb_device* device, const libusb_device_descriptor& d) {
  UsbDeviceKey key;
  key.identity = device;
  key.bus = libusb_get_bus_number(device);
  key.address = libusb_get_device_address(device);
  key.descriptor = {d.bLength,
                    d.bDescriptorType,
                    static_cast<uint8_t>(d.bcdUSB),
                    static_cast<uint8_t>(d.bcdUSB >> 8),
                    d.bDeviceClass,
                    d.bDeviceSubClass,
                    d.bDeviceProtocol,
                    d.bMaxPacketSize0,
                    static_cast<uint8_t>(d.idVendor),
                    static_cast<uint8_t>(d.idVendor >> 8),
                    static_cast<uint8_t>(d.idProduct),
                    static_cast<uint8_t>(d.idProduct >> 8),
                    static_cast<uint8_t>(d.bcdDevice),
                    static_cast<uint8_t>(d.bcdDevice >> 8),
                    d.iManufacturer,
                    d.iProduct,
                    d.iSerialNumber,
                    d.bNumConfigurations};
  return key;
}

std::mutex gCacheMutex;
AnnouncementCache& Cache() {
  static AnnouncementCache cache(
      [](const void* identity) { libusb_unref_device(static_cast<libusb_device*>(const_cast<void*>(identity))); });
  return cache;
}

// The interfaces of `device` that announce `guid`.
std::vector<int> InterfacesOf(libusb_device* device, const Announcements& announced, std::string_view guid) {
  std::vector<int> out;
  for (const auto& entry : announced) {
    const bool match = std::any_of(entry.guids.begin(), entry.guids.end(),
                                   [&](const std::string& g) { return msos::SameGuid(g, guid); });
    if (!match) continue;
    int number = entry.firstInterface;
    if (number == msos::kWholeDevice) {
      // Device-wide properties belong to the device's first interface.
      const auto numbers = InterfaceNumbers(device);
      number = numbers.empty() ? 0 : numbers.front();
    }
    if (std::find(out.begin(), out.end(), number) == out.end()) out.push_back(number);
  }
  return out;
}

std::u16string MakePath(libusb_device* device, int interfaceNumber) {
  return platform::FromUtf8(DevicePath(device) + ":" + std::to_string(interfaceNumber));
}

}  // namespace

int EnumerateInterfaces(std::string_view interfaceGuid, std::vector<std::u16string>& paths) {
  libusb_context* context = Context();
  if (context == nullptr) {
    SetLastDeviceError(DeviceError::kOther, "usb: the USB library cannot start");
    return -1;
  }
  libusb_device** list = nullptr;
  const ssize_t count = libusb_get_device_list(context, &list);
  if (count < 0) {
    KeepLibusbError("usb", static_cast<int>(count));
    return -1;
  }
  paths.clear();
  std::optional<LastDeviceError> refusal;
  {
    std::lock_guard lock(gCacheMutex);
    std::vector<UsbDeviceKey> present;
    for (ssize_t i = 0; i < count; ++i) {
      libusb_device* device = list[i];
      libusb_device_descriptor descriptor{};
      if (libusb_get_device_descriptor(device, &descriptor) != 0) continue;
      const UsbDeviceKey key = KeyOf(device, descriptor);
      if (IsHub(key)) continue;
      present.push_back(key);
      const auto announced = Cache().Get(key, [&] { return ReadAnnouncements(device, descriptor, refusal); });
      for (const int number : InterfacesOf(device, announced, interfaceGuid)) paths.push_back(MakePath(device, number));
    }
    Cache().KeepOnly(present);
  }
  libusb_free_device_list(list, 1);
  // Nothing found while a device refused to be asked: that may be the one
  // (a missing udev rule), and the reason says so.
  if (paths.empty() && refusal) SetLastDeviceError(refusal->code, refusal->text);
  return static_cast<int>(paths.size());
}

DeviceFile* OpenDeviceFile(const std::u16string& path) {
  const std::string name = platform::ToUtf8(path);
  libusb_context* context = Context();
  unsigned bus = 0;
  unsigned address = 0;
  int number = 0;
  char tail = 0;
  if (context == nullptr || std::sscanf(name.c_str(), "usb:%u:%u:%d%c", &bus, &address, &number, &tail) != 3) {
    SetLastDeviceError(DeviceError::kNoDevice, name + ": no such USB interface");
    return nullptr;
  }
  libusb_device** list = nullptr;
  const ssize_t count = libusb_get_device_list(context, &list);
  if (count < 0) {
    KeepLibusbError(name, static_cast<int>(count));
    return nullptr;
  }
  libusb_device_handle* handle = nullptr;
  int result = LIBUSB_ERROR_NO_DEVICE;
  for (ssize_t i = 0; i < count; ++i) {
    if (libusb_get_bus_number(list[i]) == bus && libusb_get_device_address(list[i]) == address) {
      result = libusb_open(list[i], &handle);
      break;
    }
  }
  libusb_free_device_list(list, 1);
  if (result != 0) {
    KeepLibusbError(name, result);
    return nullptr;
  }
  return new DeviceFile{handle, number, name};
}

void CloseDeviceFile(DeviceFile* file) {
  if (file == nullptr) return;
  libusb_close(file->handle);
  delete file;
}

InterfaceHandle* Initialize(DeviceFile* file) {
  if (file == nullptr) return nullptr;
  libusb_set_auto_detach_kernel_driver(file->handle, 1);
  if (const int r = libusb_claim_interface(file->handle, file->interfaceNumber); r != 0) {
    KeepLibusbError(file->path, r);
    return nullptr;
  }
  return new InterfaceHandle{file->handle, file->interfaceNumber, file->path};
}

void Free(InterfaceHandle* handle) {
  if (handle == nullptr) return;
  libusb_release_interface(handle->handle, handle->interfaceNumber);
  delete handle;
}

bool ControlTransferOn(libusb_device_handle* handle, const std::string& path, const SetupPacket& setup, uint8_t* data,
                       uint32_t& transferred, ControlTransferCall call) {
  transferred = 0;
  const int n = call(handle, setup.bmRequestType, setup.bRequest, setup.wValue, setup.wIndex, data, setup.wLength,
                     kTransferTimeoutMs);
  if (n < 0) {
    KeepLibusbError(path, n);
    return false;
  }
  transferred = static_cast<uint32_t>(n);
  return true;
}

bool ControlTransfer(InterfaceHandle* handle, const SetupPacket& setup, uint8_t* data, uint32_t& transferred) {
  transferred = 0;
  if (handle == nullptr) return false;
  return ControlTransferOn(handle->handle, handle->path, setup, data, transferred);
}

}  // namespace platform::winusb
