// PLACEHOLDER until the update sequence work lands.
#include "control.h"

bool startBurningRun() { return false; }
int getBurningProgressRun() { return 0; }
