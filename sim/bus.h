// The simulated USB side of the KT900: the HID interfaces and the WinUSB
// device interfaces that are present right now. Parts of the device add and
// remove their interfaces as they change mode (an MCU restarting into its
// loader goes away and comes back under a new path).
//
// The sim backends of the platform seam look devices up here and pass every
// transfer to the interface's endpoint, which answers as the chip would.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace sim {

// The device side of one HID interface.
class HidEndpoint {
 public:
  virtual ~HidEndpoint() = default;
  // An output report from the host (report ID first), through hidapi's write
  // or the class driver's SetOutputReport. false: the transfer failed.
  virtual bool Write(std::span<const uint8_t> report);
  // An interrupt-in report for hidapi's read: the byte count copied to `out`
  // (report ID included when the device numbers its reports; 0 = nothing
  // arrived within `timeoutMs` of virtual time; -1 = error).
  virtual int Read(std::span<uint8_t> out, int timeoutMs);
  // The class driver's GetInputReport (report ID first). false: failed.
  virtual bool GetInputReport(std::span<uint8_t> out);
};

struct HidInterfaceInfo {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  int interfaceNumber = 0;
  uint16_t usagePage = 0xFF00;
  uint16_t usage = 0x01;
  uint16_t inputReportLength = 65;  // report ID included
  uint16_t outputReportLength = 65;
  std::string path;  // set by the bus
};

// USB control transfer setup packet.
struct SetupPacket {
  uint8_t bmRequestType = 0;
  uint8_t bRequest = 0;
  uint16_t wValue = 0;
  uint16_t wIndex = 0;
  uint16_t wLength = 0;
};

// The device side of one WinUSB device interface.
class UsbEndpoint {
 public:
  virtual ~UsbEndpoint() = default;
  // A control transfer; `data` is wLength bytes (to or from the device).
  virtual bool ControlTransfer(const SetupPacket& setup, std::span<uint8_t> data) = 0;
};

struct UsbInterfaceInfo {
  std::string interfaceGuid;  // "{6987B675-...}", compared without regard to case
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  std::string path;  // set by the bus
};

class Bus {
 public:
  // Adds an interface; returns its path (unique over the bus's life).
  std::string AddHid(HidInterfaceInfo info, std::shared_ptr<HidEndpoint> endpoint);
  // Adds the interfaces of one device together, as it enumerates with all of
  // them, so that no reader of the bus sees the device with only some;
  // returns their paths in the order given.
  using HidInterface = std::pair<HidInterfaceInfo, std::shared_ptr<HidEndpoint>>;
  std::vector<std::string> AddHidDevice(std::vector<HidInterface> interfaces);
  std::string AddUsb(UsbInterfaceInfo info, std::shared_ptr<UsbEndpoint> endpoint);
  void Remove(const std::string& path);

  std::vector<HidInterfaceInfo> HidInterfaces() const;
  std::vector<UsbInterfaceInfo> UsbInterfaces(const std::string& interfaceGuid) const;
  // The endpoint behind a path, null when it has gone away.
  std::shared_ptr<HidEndpoint> FindHid(const std::string& path) const;
  std::shared_ptr<UsbEndpoint> FindUsb(const std::string& path) const;

 private:
  struct HidEntry {
    HidInterfaceInfo info;
    std::shared_ptr<HidEndpoint> endpoint;
  };
  struct UsbEntry {
    UsbInterfaceInfo info;
    std::shared_ptr<UsbEndpoint> endpoint;
  };
  std::string AddHidLocked(HidInterfaceInfo info, std::shared_ptr<HidEndpoint> endpoint);

  mutable std::mutex mutex_;
  std::vector<HidEntry> hid_;
  std::vector<UsbEntry> usb_;
  unsigned generation_ = 0;
};

}  // namespace sim
