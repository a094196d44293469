// PLACEHOLDER until the ISP work lands.
#include "control.h"

bool DoMcuUpdate() { return false; }
void LoadBinFile(const std::u16string&) {}
