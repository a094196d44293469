// WinUSB on Linux through libusb. A device tells which of its interfaces
// belong to a device interface GUID in its Microsoft OS descriptors (2.0 in
// its BOS, else 1.0); a device that announces none is not listed. A path
// names bus, address and interface ("usb:001:007:0"): a device that restarts
// comes back under a new address, hence a new path.
#include <libusb.h>

#include <algorithm>
#include <cstdio>

#include "platform/linux/ms_os_descriptors.h"
#include "platform/utf.h"
#include "platform/winusb.h"

namespace platform::winusb {

struct DeviceFile {
  libusb_device_handle* handle = nullptr;
  int interfaceNumber = 0;
};

struct InterfaceHandle {
  libusb_device_handle* handle = nullptr;
  int interfaceNumber = 0;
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

std::vector<msos::InterfaceGuids> ReadMsOs20(libusb_device_handle* handle, uint16_t bcdUsb) {
  if (bcdUsb < 0x0201) return {};  // no BOS before USB 2.01
  uint8_t bos[kMaxDescriptor];
  int n = libusb_get_descriptor(handle, LIBUSB_DT_BOS, 0, bos, 5);
  if (n < 5) return {};
  const int total = std::min<int>(bos[2] | (bos[3] << 8), kMaxDescriptor);
  n = libusb_get_descriptor(handle, LIBUSB_DT_BOS, 0, bos, total);
  if (n < 5) return {};
  const auto info = msos::FindMsOs20SetInfo({bos, static_cast<std::size_t>(n)});
  if (!info) return {};
  std::vector<uint8_t> set(info->totalLength);
  n = libusb_control_transfer(handle, 0xC0, info->vendorCode, 0, msos::kMsOs20DescriptorIndex, set.data(),
                              info->totalLength, kDescriptorTimeoutMs);
  if (n <= 0) return {};
  return msos::ParseMsOs20DescriptorSet({set.data(), static_cast<std::size_t>(n)});
}

std::vector<msos::InterfaceGuids> ReadMsOs10(libusb_device* device, libusb_device_handle* handle) {
  uint8_t buffer[kMaxDescriptor];
  int n = libusb_get_string_descriptor(handle, msos::kMsOs10StringIndex, 0, buffer, 255);
  if (n <= 0) return {};
  const auto vendorCode = msos::ParseMsOs10String({buffer, static_cast<std::size_t>(n)});
  if (!vendorCode) return {};
  std::vector<msos::InterfaceGuids> out;
  for (const int number : InterfaceNumbers(device)) {
    n = libusb_control_transfer(handle, 0xC1, *vendorCode, static_cast<uint16_t>(number),
                                msos::kExtendedPropertiesIndex, buffer, kMaxDescriptor, kDescriptorTimeoutMs);
    if (n <= 0) continue;
    auto guids = msos::ParseExtendedProperties({buffer, static_cast<std::size_t>(n)});
    if (!guids.empty()) out.push_back({number, std::move(guids)});
  }
  return out;
}

// The interfaces of `device` that announce `guid`.
std::vector<int> InterfacesOf(libusb_device* device, std::string_view guid) {
  libusb_device_descriptor descriptor{};
  if (libusb_get_device_descriptor(device, &descriptor) != 0) return {};
  libusb_device_handle* handle = nullptr;
  if (libusb_open(device, &handle) != 0) return {};  // not ours to read
  auto announced = ReadMsOs20(handle, descriptor.bcdUSB);
  if (announced.empty()) announced = ReadMsOs10(device, handle);
  libusb_close(handle);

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
  char path[32];
  std::snprintf(path, sizeof path, "usb:%03u:%03u:%d", libusb_get_bus_number(device),
                libusb_get_device_address(device), interfaceNumber);
  return platform::FromUtf8(path);
}

}  // namespace

int EnumerateInterfaces(std::string_view interfaceGuid, std::vector<std::u16string>& paths) {
  libusb_context* context = Context();
  if (context == nullptr) return -1;
  libusb_device** list = nullptr;
  const ssize_t count = libusb_get_device_list(context, &list);
  if (count < 0) return -1;
  paths.clear();
  for (ssize_t i = 0; i < count; ++i) {
    for (const int number : InterfacesOf(list[i], interfaceGuid)) paths.push_back(MakePath(list[i], number));
  }
  libusb_free_device_list(list, 1);
  return static_cast<int>(paths.size());
}

DeviceFile* OpenDeviceFile(const std::u16string& path) {
  libusb_context* context = Context();
  unsigned bus = 0;
  unsigned address = 0;
  int number = 0;
  char tail = 0;
  if (context == nullptr ||
      std::sscanf(platform::ToUtf8(path).c_str(), "usb:%u:%u:%d%c", &bus, &address, &number, &tail) != 3) {
    return nullptr;
  }
  libusb_device** list = nullptr;
  const ssize_t count = libusb_get_device_list(context, &list);
  if (count < 0) return nullptr;
  libusb_device_handle* handle = nullptr;
  for (ssize_t i = 0; i < count && handle == nullptr; ++i) {
    if (libusb_get_bus_number(list[i]) == bus && libusb_get_device_address(list[i]) == address) {
      if (libusb_open(list[i], &handle) != 0) handle = nullptr;
      break;
    }
  }
  libusb_free_device_list(list, 1);
  if (handle == nullptr) return nullptr;
  return new DeviceFile{handle, number};
}

void CloseDeviceFile(DeviceFile* file) {
  if (file == nullptr) return;
  libusb_close(file->handle);
  delete file;
}

InterfaceHandle* Initialize(DeviceFile* file) {
  if (file == nullptr) return nullptr;
  libusb_set_auto_detach_kernel_driver(file->handle, 1);
  if (libusb_claim_interface(file->handle, file->interfaceNumber) != 0) return nullptr;
  return new InterfaceHandle{file->handle, file->interfaceNumber};
}

void Free(InterfaceHandle* handle) {
  if (handle == nullptr) return;
  libusb_release_interface(handle->handle, handle->interfaceNumber);
  delete handle;
}

bool ControlTransfer(InterfaceHandle* handle, const SetupPacket& setup, uint8_t* data, uint32_t& transferred) {
  transferred = 0;
  if (handle == nullptr) return false;
  const int n = libusb_control_transfer(handle->handle, setup.bmRequestType, setup.bRequest, setup.wValue,
                                        setup.wIndex, data, setup.wLength, kTransferTimeoutMs);
  if (n < 0) return false;
  transferred = static_cast<uint32_t>(n);
  return true;
}

}  // namespace platform::winusb
