// PLACEHOLDER until the RTK work lands.
#include "control.h"

int sendExternalMCUCmdRun(uint8_t, uint8_t, uint16_t, uint8_t*) { return -1; }
int setEDIDDefaultTableRun(int) { return -1; }
void switchMCURun() {}
bool DoRtkUpdate(int) { return false; }
void OnRtkBurnProgress(float) {}
void OnRtkRescueBurnProgress(float) {}
