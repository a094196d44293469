// The HID seam over hidapi (hidraw).
#include <hidapi.h>

#include <mutex>

#include "platform/hid.h"

namespace platform::hid {

struct Device {
  hid_device* handle;
};

namespace {
std::mutex gInitMutex;
int gInitCount = 0;
}  // namespace

int Init() {
  std::lock_guard lock(gInitMutex);
  if (gInitCount == 0 && hid_init() != 0) return -1;
  ++gInitCount;
  return 0;
}

int Exit() {
  std::lock_guard lock(gInitMutex);
  if (gInitCount == 0) return 0;
  if (--gInitCount == 0) return hid_exit();
  return 0;
}

std::vector<DeviceInfo> Enumerate(uint16_t vendorId, uint16_t productId) {
  std::vector<DeviceInfo> out;
  hid_device_info* list = hid_enumerate(vendorId, productId);
  for (const hid_device_info* it = list; it != nullptr; it = it->next) {
    DeviceInfo info;
    info.path = it->path != nullptr ? it->path : "";
    info.vendorId = it->vendor_id;
    info.productId = it->product_id;
    info.interfaceNumber = it->interface_number;
    info.usagePage = it->usage_page;
    info.usage = it->usage;
    out.push_back(std::move(info));
  }
  hid_free_enumeration(list);
  return out;
}

Device* OpenPath(const std::string& path) {
  hid_device* handle = hid_open_path(path.c_str());
  if (handle == nullptr) return nullptr;
  return new Device{handle};
}

int SetNonblocking(Device* device, bool nonblocking) {
  if (device == nullptr) return -1;
  return hid_set_nonblocking(device->handle, nonblocking ? 1 : 0);
}

int ReadTimeout(Device* device, uint8_t* data, std::size_t length, int timeoutMs) {
  if (device == nullptr) return -1;
  return hid_read_timeout(device->handle, data, length, timeoutMs);
}

int Write(Device* device, const uint8_t* data, std::size_t length) {
  if (device == nullptr) return -1;
  return hid_write(device->handle, data, length);
}

void Close(Device* device) {
  if (device == nullptr) return;
  hid_close(device->handle);
  delete device;
}

}  // namespace platform::hid
