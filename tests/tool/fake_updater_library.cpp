// Stand-ins for libqvxfwupdater, built twice:
//  - FAKE_SCRIPTED: every export the tool uses; the test scripts the device
//    version, the progress and the end of startBurning (which blocks until the
//    test finishes it);
//  - FAKE_PARTIAL: a library that lacks getDeviceFwVer, startBurning and
//    getBurningProgress.
// Both count the calls of each export and keep the arguments they received.
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {

std::mutex gMutex;
std::condition_variable gBurnEnded;
std::map<std::string, int> gCalls;
std::u16string gDeviceVersion = u"1.0.0.1";
std::u16string gFirmwarePath;
int gOpenVid = -1;
int gOpenPid = -1;
bool gBurnFinished = false;
bool gBurnResult = false;
std::atomic<int> gProgress{0};

void count(const char *name) {
  std::lock_guard<std::mutex> lock(gMutex);
  ++gCalls[name];
}

}  // namespace

FAKE_API int getDeviceCount() {
  count("getDeviceCount");
  return 1;
}

FAKE_API bool openDevice(int vid, int pid) {
  count("openDevice");
  std::lock_guard<std::mutex> lock(gMutex);
  gOpenVid = vid;
  gOpenPid = pid;
  return true;
}

FAKE_API bool setFirmwareFilePath(const char16_t *folder) {
  count("setFirmwareFilePath");
  std::lock_guard<std::mutex> lock(gMutex);
  gFirmwarePath = folder;
  return true;
}

#ifndef FAKE_PARTIAL
FAKE_API bool getDeviceFwVer(char16_t *out) {
  count("getDeviceFwVer");
  std::lock_guard<std::mutex> lock(gMutex);
  std::memcpy(out, gDeviceVersion.c_str(), (gDeviceVersion.size() + 1) * sizeof(char16_t));
  return true;
}

FAKE_API int getBurningProgress() {
  count("getBurningProgress");
  return gProgress.load();
}

FAKE_API bool startBurning() {
  count("startBurning");
  std::unique_lock<std::mutex> lock(gMutex);
  gBurnEnded.wait(lock, [] { return gBurnFinished; });
  gBurnFinished = false;
  return gBurnResult;
}
#endif

// --- Test controls --------------------------------------------------------

FAKE_API int fake_calls(const char *name) {
  std::lock_guard<std::mutex> lock(gMutex);
  return gCalls[name];
}

FAKE_API void fake_reset() {
  std::lock_guard<std::mutex> lock(gMutex);
  gCalls.clear();
  gDeviceVersion = u"1.0.0.1";
  gFirmwarePath.clear();
  gOpenVid = gOpenPid = -1;
  gBurnFinished = false;
  gProgress = 0;
}

FAKE_API void fake_set_device_version(const char16_t *version) {
  std::lock_guard<std::mutex> lock(gMutex);
  gDeviceVersion = version;
}

FAKE_API void fake_set_progress(int percent) { gProgress = percent; }

// Lets the blocked startBurning return `result`.
FAKE_API void fake_finish_burning(bool result) {
  {
    std::lock_guard<std::mutex> lock(gMutex);
    gBurnResult = result;
    gBurnFinished = true;
  }
  gBurnEnded.notify_all();
}

// Copies the last folder given to setFirmwareFilePath (at most cap units).
FAKE_API void fake_firmware_path(char16_t *out, int cap) {
  std::lock_guard<std::mutex> lock(gMutex);
  const std::u16string path = gFirmwarePath.substr(0, static_cast<size_t>(cap - 1));
  std::memcpy(out, path.c_str(), (path.size() + 1) * sizeof(char16_t));
}

FAKE_API void fake_open_arguments(int *vid, int *pid) {
  std::lock_guard<std::mutex> lock(gMutex);
  *vid = gOpenVid;
  *pid = gOpenPid;
}
