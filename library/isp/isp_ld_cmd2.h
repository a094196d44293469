// The ISP loader protocol plus interface type 6: the CAN bus behind the HID
// bridge, where every command is one command/value frame (CanBridgeFrame).
// For the other types each operation is the base class's.
#pragma once
#include "isp/isp_ld_cmd.h"

class ISPLdCMD2 : public ISPLdCMD {
 public:
  static constexpr int32_t kCanInterface = 6;
  static constexpr uint8_t kCanFwVersion = 0x40;

  ISPLdCMD2() = default;
  ~ISPLdCMD2() override = default;

  bool CMD_Connect(uint32_t timeoutMs);
  bool SyncPacketNumber();
  uint8_t GetFwVersion();
  uint32_t GetDeviceId();
  // On the CAN bus a word whose frame is not echoed stays as it was; the
  // result is true when every frame was echoed.
  bool GetConfig(uint32_t words[4]);
  bool SetConfig(const uint32_t words[4], uint32_t readBack[4]);
  // On the CAN bus one frame carries up to 4 image bytes, addressed by
  // `current`; true when echoed.
  bool UpdateAPROM(uint32_t start, uint32_t total, uint32_t current, const uint8_t* data, int32_t* sent);
  bool RunAPROM();

  bool SendCanFrame(uint32_t command, uint32_t value, uint32_t timeoutMs);
  bool ReceiveCanFrame(uint32_t timeoutMs);
  // The value of the last accepted reply frame.
  uint32_t lastCanValue() const { return lastCanValue_; }

 private:
  bool OnCan() const { return interfaceType() == kCanInterface; }
  // One frame out and its echo back; the value lands in lastCanValue_.
  bool Exchange(uint32_t command, uint32_t value, uint32_t sendMs, uint32_t receiveMs);

  uint32_t lastCanCommand_ = 0;
  uint32_t lastCanValue_ = 0;
};
