// PLACEHOLDER until the package configuration work lands.
#include "control.h"

bool setFirmwareFilePathRun(const char16_t*) {
  QVX_ENTRY();
  return true;
}
