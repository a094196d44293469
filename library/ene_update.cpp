// The ENE step of the update, and the ENE version read at device opening.
#include <cstdio>

#include "control.h"
#include "device_state.h"
#include "ene/usb_isp_ctrl.h"
#include "ene_version.h"
#include "platform/clock.h"
#include "text.h"

namespace {

// Both ENE controllers of one update, released with any device left open
// however the update ends.
class EneControllers {
 public:
  EneControllers() {
    gUsbISPCtrl = new UsbISPCtrl;
    gUsbISPCtrlBL = new UsbISPCtrl;
  }
  ~EneControllers() {
    Release(gUsbISPCtrl);
    Release(gUsbISPCtrlBL);
  }
  EneControllers(const EneControllers&) = delete;
  EneControllers& operator=(const EneControllers&) = delete;

 private:
  static void Release(UsbISPCtrl*& controller) {
    controller->CloseDevice(0);
    delete controller;
    controller = nullptr;
  }
};

void StepDone(int32_t progress) {
  SetProgress(gEneProgress, progress);
  platform::Sleep(1000);
}

}  // namespace

bool DoEneUpdate(int deviceIndex) {
  EneControllers controllers;
  UsbISPCtrl& normal = *gUsbISPCtrl;
  UsbISPCtrl& bootloader = *gUsbISPCtrlBL;

  // A chip left in its bootloader by an earlier update is programmed again.
  bool inBootloader = false;
  if (normal.ScanNormalDevices() == 0) {
    if (bootloader.ReScanBLDevice() == 0) return false;
    inBootloader = true;
  }

  // The image is read and checked whole before the chip is switched.
  if (FAILED(bootloader.LoadFwFile(PackageFilePath(gEneFileName)))) return false;

  bool failed = false;
  UsbISPCtrl& current = inBootloader ? bootloader : normal;
  current.OpenDeviceByIndex(deviceIndex);  // a failed open makes EnterBLCode fail
  failed |= current.EnterBLCode() != 0;
  current.CloseDevice(0);

  platform::Sleep(1000);
  const int found = bootloader.ReScanBLDevice();
  SetProgress(gEneProgress, 10);
  platform::Sleep(1000);
  if (found <= 0) return false;

  bootloader.OpenDeviceByIndex(0);
  if (bootloader.ConfirmTargetDevice() != 0) return false;
  // After a failed flash step the chip stays in its bootloader, where the
  // next update finds it, rather than restarting into a half-written firmware.
  if (bootloader.FlashPageErase() != 0) return false;
  StepDone(30);
  if (bootloader.FlashProgram() != 0) return false;
  StepDone(50);
  if (bootloader.FlashVerify() != 0) return false;
  StepDone(70);
  failed |= bootloader.ExitBLCode() != 0;
  bootloader.CloseDevice(0);
  StepDone(90);

  if (failed) return false;
  SetProgress(gEneProgress, 100);
  return true;
}

bool ReadEneVersion(std::u16string& version) {
  gUsbISPCtrl = new UsbISPCtrl;
  const bool found = gUsbISPCtrl->ScanNormalDevices() > 0;
  if (found) {
    const auto& id = gUsbISPCtrl->DeviceInfo(0).bytes;
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%02d.%02d", id[1], id[2], id[3], id[4]);
    version = text::WidenBytes(text);
  }
  delete gUsbISPCtrl;
  gUsbISPCtrl = nullptr;
  return found;
}
