// The ENE chip's firmware version, as openDevice reads it.
#pragma once
#include <string>

// Scans for the KT900's ENE chip in normal mode through a scanner held in
// gUsbISPCtrl for the call. When one is found, `version` becomes bytes 1 to 4
// of its identification as "%02d.%02d.%02d.%02d" and the result is true;
// otherwise `version` keeps its value.
bool ReadEneVersion(std::u16string& version);
