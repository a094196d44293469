// The command protocol of the MCU's ISP loader, which rewrites the MCU's
// application flash (APROM). One request packet per command; a reply counts
// only when it echoes the request's checksum and, for most commands, carries
// the request's packet number + 1.
//
// Interface types: 1 direct HID (0x3B6D:0xE731), 2 serial port, 3..5 the
// interfaces behind the HID bridge (interface 5); 0 and 7+ open nothing.
// Commands on a closed port throw NoIspLinkError.
#pragma once
#include <cstdint>
#include <string>

#include "isp/hid_io2.h"
#include "isp/isp_packet.h"
#include "isp/mutex2.h"
#include "isp/uart_io.h"

class ISPLdCMD {
 public:
  static constexpr uint16_t kVendorId = 0x3B6D;
  static constexpr uint16_t kProductId = 0xE731;
  static constexpr int kBridgeInterface = 5;

  static constexpr uint32_t CMD_CONNECT = 0xAE;
  static constexpr uint32_t CMD_SYNC_PACKNO = 0xA4;
  static constexpr uint32_t CMD_GET_FWVER = 0xA6;
  static constexpr uint32_t CMD_GET_DEVICEID = 0xB1;
  static constexpr uint32_t CMD_READ_CONFIG = 0xA2;
  static constexpr uint32_t CMD_UPDATE_CONFIG = 0xA1;
  static constexpr uint32_t CMD_UPDATE_APROM = 0xA0;
  static constexpr uint32_t CMD_UPDATE_DATA = 0x00;
  static constexpr uint32_t CMD_RUN_APROM = 0xAB;

  // Throws HidInitError when the HID library cannot start.
  ISPLdCMD();
  virtual ~ISPLdCMD();
  ISPLdCMD(const ISPLdCMD&) = delete;
  ISPLdCMD& operator=(const ISPLdCMD&) = delete;

  void SetInterface(int32_t interfaceType, std::u16string portName);
  bool Open_Port();
  void Close_Port();
  // Closes and opens again when forced, and always for the serial port.
  void Reopen_Port(bool force);
  bool Check_USB_Link();

  bool WriteFile(uint32_t command, const uint8_t* payload, uint32_t length, uint32_t timeoutMs);
  bool ReadFile(uint8_t* out, uint32_t maxLength, uint32_t timeoutMs, bool checkPacketNumber);
  static uint16_t Checksum(const uint8_t* data, int32_t length);

  bool CMD_Connect(uint32_t timeoutMs);
  bool SyncPacketNumber();
  uint8_t GetFwVersion();
  uint32_t GetDeviceId();
  bool GetConfig(uint32_t words[4]);
  bool SetConfig(const uint32_t words[4], uint32_t readBack[4]);
  // Sends the programming packet for the image byte at `current`: the first
  // one (current == start) carries start, total and up to 48 bytes, the
  // following ones up to 56. `sent` gets the image bytes put in the packet.
  // true when the packet was acknowledged.
  bool UpdateAPROM(uint32_t start, uint32_t total, uint32_t current, const uint8_t* data, int32_t* sent);
  bool RunAPROM();

  uint32_t packetNumber() const { return packetNumber_; }
  int32_t interfaceType() const { return interfaceType_; }
  // Set when the write of a programming packet failed; never cleared.
  bool writeError() const { return writeError_; }

 protected:
  void RequireOpenPort() const;
  CHidIO2& BridgeHid() { return bridgeHid_; }

 private:
  ISPPacket packet_;
  uint32_t packetNumber_ = 18;
  uint16_t lastChecksum_ = 0;
  int32_t interfaceType_ = 0;
  std::u16string portName_;
  CHidIO2 bridgeHid_;
  CUartIO uart_;
  bool portOpen_ = false;
  CMutex2 portLock_;
  CHidIO2 directHid_;
  bool writeError_ = false;
};
