// PLACEHOLDER until the APROM updater work lands.
#include "control.h"

bool DoExternalMcuUpdate() { return false; }
