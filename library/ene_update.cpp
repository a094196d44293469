// PLACEHOLDER until the ENE work lands.
#include "control.h"

bool DoEneUpdate(int) { return false; }
