// The libusb side of WinUSB: one control transfer on an opened device, through
// libusb's call or a test's own.
#pragma once
#include <libusb.h>

#include <cstdint>
#include <string>

#include "platform/winusb.h"

namespace platform::winusb {

using ControlTransferCall = decltype(&libusb_control_transfer);

// ControlTransfer on `handle`, with WinUSB's default time-out for the control
// pipe (5 s). A failure keeps "<path>: <libusb's name for the error>" as the
// last device error.
bool ControlTransferOn(libusb_device_handle* handle, const std::string& path, const SetupPacket& setup, uint8_t* data,
                       uint32_t& transferred, ControlTransferCall call = libusb_control_transfer);

}  // namespace platform::winusb
