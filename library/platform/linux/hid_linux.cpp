// The HID seam over hidapi (hidraw). Every failed open, read and write keeps
// its reason (the node's path and the system's words) as the last device
// error; hidapi itself keeps only its own text.
#include <hidapi.h>

#include <cerrno>
#include <mutex>

#include "platform/hid.h"
#include "platform/last_error.h"
#include "platform/linux/os_error.h"

namespace platform::hid {

struct Device {
  hid_device* handle;
  std::string path;
  bool nonblocking = false;
};

namespace {
std::mutex gInitMutex;
int gInitCount = 0;

// The reason of a failed hidapi call: errno when the system gave one, else
// hidapi's own text under `withoutErrno` (a read whose poll saw the node hang
// up, the device gone, sets no errno).
void KeepFailure(const std::string& path, int errorNumber, hid_device* handle,
                 DeviceError withoutErrno = DeviceError::kOther) {
  if (errorNumber != 0) {
    SetErrnoDeviceError(path, errorNumber);
    return;
  }
  std::string text;
  if (const wchar_t* error = hid_error(handle); error != nullptr) {
    for (; *error != L'\0'; ++error) {
      text.push_back(static_cast<unsigned>(*error) < 0x80 ? static_cast<char>(*error) : '?');
    }
  }
  SetLastDeviceError(withoutErrno, path + ": " + (text.empty() ? "transfer failed" : text));
}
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
  errno = 0;
  hid_device* handle = hid_open_path(path.c_str());
  if (handle == nullptr) {
    KeepFailure(path, errno, nullptr);
    return nullptr;
  }
  return new Device{handle, path};
}

int SetNonblocking(Device* device, bool nonblocking) {
  if (device == nullptr) return -1;
  const int result = hid_set_nonblocking(device->handle, nonblocking ? 1 : 0);
  if (result == 0) device->nonblocking = nonblocking;
  return result;
}

int ReadTimeout(Device* device, uint8_t* data, std::size_t length, int timeoutMs) {
  if (device == nullptr) return -1;
  errno = 0;
  const int result = hid_read_timeout(device->handle, data, length, timeoutMs);
  if (result < 0) {
    KeepFailure(device->path, errno, device->handle, DeviceError::kNoDevice);
  } else if (result == 0 && timeoutMs >= 0 && !device->nonblocking) {
    SetNoReportError(device->path, timeoutMs);
  }
  return result;
}

int Write(Device* device, const uint8_t* data, std::size_t length) {
  if (device == nullptr) return -1;
  errno = 0;
  const int result = hid_write(device->handle, data, length);
  if (result < 0) KeepFailure(device->path, errno, device->handle);
  return result;
}

void Close(Device* device) {
  if (device == nullptr) return;
  hid_close(device->handle);
  delete device;
}

}  // namespace platform::hid
