// PLACEHOLDER until the RTK work lands.
#include "control.h"

bool openDeviceRun(uint16_t, uint16_t) { return false; }
