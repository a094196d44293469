// PLACEHOLDER until the discovery work lands.
#include "control.h"

HRESULT GetVideoDevicesRun() { return E_FAIL; }
HRESULT GetVideoDeviceAttributeSourceNamesRun(int, char16_t*) { return E_FAIL; }
HRESULT GetVideoDeviceAttributeFriendlyNamesRun(int, char16_t*) { return E_FAIL; }
bool getDeviceFriendlyNameByIndexRun(int, char16_t*) { return false; }
bool getDeviceFullNameByIndexRun(int, char16_t*) { return false; }
int getDeviceCountRun() { return 0; }
