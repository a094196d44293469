// The RTK chip vendor's SDK as one table of plain functions. Results are 0 on
// success; every other value is the SDK's own error code. The linux backend
// loads the vendor's library at first use, the sim backend drives the
// simulated RTK chip.
#pragma once
#include <cstdint>

namespace platform {

// Called by burnToFlash with the percent done (0 to 100), on a thread of the
// SDK's choice.
using RtkProgressCallback = void (*)(float percent);

struct RtkSdk {
  int (*initialize)();
  int (*uninitialize)();
  // Selects the chip by the capture device's name (kind 2 = by name).
  int (*setPort)(int kind, const char* portName);
  // Selects the chip by its USB IDs.
  int (*setDevice)(int bus, int address, int vendorId, int productId);
  int (*openPort)();
  int (*closePort)();
  // Burns the image file at `imagePath` into the chip's flash; returns when done.
  int (*burnToFlash)(const char* imagePath, RtkProgressCallback progress);
  // Writes the customer firmware version as terminated text into 128 bytes.
  int (*AT_Get_Customer_Ver)(char* version128);
  int (*AT_Get_Rescue_Ver)(int* version);
  int (*AT_System_Send_ExternalMCU_cmd)(uint8_t selectorA, uint8_t selectorB, uint16_t length, uint8_t* command);
  int (*AT_System_Get_ExternalMCU_cmd)(uint8_t selectorA, uint8_t selectorB, uint16_t requestLength, uint8_t* request,
                                       uint16_t replyLength, uint8_t* reply);
  int (*AT_EDID_Flash_Set_Default_table)(uint8_t tableIndex);
};

// The process's SDK table; never null entries.
const RtkSdk& RtkSdkTable();

}  // namespace platform
