/*
 * Keeps the simulated HID and WinUSB interfaces in two lists under one mutex, and gives each added
 * interface a path built from its ids and a counter shared by both kinds. Devices add and remove
 * their interfaces by path. Backends list the interfaces by kind, with USB ones filtered by GUID
 * regardless of case, and look up the endpoint behind a path, which is null once it is removed.
 * Lookups hand out shared_ptr copies, so a caller that still holds an endpoint keeps it alive
 * after Remove.
 */
#include "sim/bus.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace sim {

// Defaults for endpoints that override only some calls: each of these transfers fails, and -1 from
// Read means an error, not a timeout.
bool HidEndpoint::Write(std::span<const uint8_t>) { return false; }
int HidEndpoint::Read(std::span<uint8_t>, int) { return -1; }
bool HidEndpoint::GetInputReport(std::span<uint8_t>) { return false; }

namespace {
// Lengths must match before any character is compared, so "{ab}" matches "{AB}" but not "{ab }".
bool SameGuid(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

std::string Bus::AddHid(HidInterfaceInfo info, std::shared_ptr<HidEndpoint> endpoint) {
  std::lock_guard lock(mutex_);
  return AddHidLocked(std::move(info), std::move(endpoint));
}

std::vector<std::string> Bus::AddHidDevice(std::vector<HidInterface> interfaces) {
  std::lock_guard lock(mutex_);
  std::vector<std::string> paths;
  // The lock is held over the whole loop, which is what keeps a device with only some of its
  // interfaces out of HidInterfaces.
  for (auto& [info, endpoint] : interfaces) paths.push_back(AddHidLocked(std::move(info), std::move(endpoint)));
  return paths;
}

// The caller holds mutex_. The counter is pre-incremented, shared with AddUsb and never reset, so
// a path never repeats. For example, vid 0x0cf2, pid 0x7500, interface 0 as the third add gives
// "sim-hid/0cf2:7500:0/3".
std::string Bus::AddHidLocked(HidInterfaceInfo info, std::shared_ptr<HidEndpoint> endpoint) {
  char path[64];
  std::snprintf(path, sizeof path, "sim-hid/%04x:%04x:%d/%u", info.vendorId, info.productId, info.interfaceNumber,
                ++generation_);
  info.path = path;
  hid_.push_back({info, std::move(endpoint)});
  return info.path;
}

std::string Bus::AddUsb(UsbInterfaceInfo info, std::shared_ptr<UsbEndpoint> endpoint) {
  std::lock_guard lock(mutex_);
  char path[64];
  std::snprintf(path, sizeof path, "sim-usb/%04x:%04x/%u", info.vendorId, info.productId, ++generation_);
  info.path = path;
  usb_.push_back({info, std::move(endpoint)});
  return info.path;
}

void Bus::Remove(const std::string& path) {
  std::lock_guard lock(mutex_);
  // The path may name either kind, so both lists are searched; an unknown path changes nothing.
  std::erase_if(hid_, [&](const HidEntry& e) { return e.info.path == path; });
  std::erase_if(usb_, [&](const UsbEntry& e) { return e.info.path == path; });
}

// The copy is taken under the lock, so the caller gets a snapshot that later adds and removes do
// not change.
std::vector<HidInterfaceInfo> Bus::HidInterfaces() const {
  std::lock_guard lock(mutex_);
  std::vector<HidInterfaceInfo> out;
  for (const auto& e : hid_) out.push_back(e.info);
  return out;
}

std::vector<UsbInterfaceInfo> Bus::UsbInterfaces(const std::string& interfaceGuid) const {
  std::lock_guard lock(mutex_);
  std::vector<UsbInterfaceInfo> out;
  for (const auto& e : usb_) {
    if (SameGuid(e.info.interfaceGuid, interfaceGuid)) out.push_back(e.info);
  }
  return out;
}

std::shared_ptr<HidEndpoint> Bus::FindHid(const std::string& path) const {
  std::lock_guard lock(mutex_);
  for (const auto& e : hid_) {
    if (e.info.path == path) return e.endpoint;
  }
  return nullptr;
}

std::shared_ptr<UsbEndpoint> Bus::FindUsb(const std::string& path) const {
  std::lock_guard lock(mutex_);
  for (const auto& e : usb_) {
    if (e.info.path == path) return e.endpoint;
  }
  return nullptr;
}

}  // namespace sim
