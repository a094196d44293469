// Capture-device discovery: the machine's video-capture sources, kept when the
// "vid_"/"pid_" fields of their symbolic link carry the accepted IDs.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "control.h"
#include "device_state.h"
#include "platform/capture.h"

namespace {

// Every source of the last enumeration, accepted or not.
std::vector<platform::CaptureSource> gVideoDeviceActivates;

void PrintFailure(const char* function, const char* step, HRESULT hr) {
  std::printf("info: Function: %s, %s failed, Error code: 0x%.2x \n", function, step, static_cast<unsigned>(hr));
}

// The four characters after the first `field` ("vid_" or "pid_", lower case
// only) read as hexadecimal, up to the first character that is no hex digit;
// nullopt when the link has no such field.
std::optional<uint16_t> IdField(std::u16string_view link, std::u16string_view field) {
  const std::size_t at = link.find(field);
  if (at == std::u16string_view::npos) return std::nullopt;
  uint16_t value = 0;
  for (const char16_t c : link.substr(at + field.size(), 4)) {
    int digit = -1;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    if (digit < 0) break;
    value = static_cast<uint16_t>(value * 16 + digit);
  }
  return value;
}

// A name into a buffer of kDeviceNameUnits: longer names are cut to kDeviceNameUnits - 1
// units, without splitting a surrogate pair.
void CopyName(std::u16string_view name, char16_t* out) {
  if (name.size() > kDeviceNameUnits - 1) {
    name = name.substr(0, kDeviceNameUnits - 1);
    if (name.back() >= 0xD800 && name.back() <= 0xDBFF) name.remove_suffix(1);
  }
  std::copy(name.begin(), name.end(), out);
  out[name.size()] = u'\0';
}

// The attribute queries answer for an entry of the list; an index outside it
// reads nothing.
HRESULT CopyAttribute(int index, std::u16string platform::CaptureSource::*attribute, char16_t* out,
                      const char* function, const char* step) {
  const auto source = VideoDeviceAt(index);
  if (!source) {
    PrintFailure(function, step, E_INVALIDARG);
    return E_INVALIDARG;
  }
  CopyName((*source).*attribute, out);
  return S_OK;
}

bool CopyByIndex(int index, char16_t* out, HRESULT (*query)(int, char16_t*)) {
  if (!VideoDeviceAt(index)) return false;
  char16_t name[kDeviceNameUnits] = {};
  if (FAILED(query(index, name))) return false;
  CopyName(name, out);
  return true;
}

}  // namespace

HRESULT GetVideoDevicesRun() {
  QVX_ENTRY();
  // The new list is handed to the queries whole; a failed enumeration leaves
  // it empty.
  std::vector<platform::CaptureSource> accepted;
  std::vector<platform::CaptureSource> sources;
  const HRESULT hr = platform::EnumerateCaptureSources(sources);
  if (FAILED(hr)) {
    PrintFailure("GetVideoDevicesRun", "Device enumeration", hr);
    PublishVideoDevices(std::move(accepted));
    return hr;
  }
  gVideoDeviceActivates = std::move(sources);
  for (const auto& source : gVideoDeviceActivates) {
    const auto vid = IdField(source.symbolicLink, u"vid_");
    const auto pid = IdField(source.symbolicLink, u"pid_");
    if (vid && pid && *vid == gAcceptedVid && *pid == gAcceptedPid) accepted.push_back(source);
  }
  PublishVideoDevices(std::move(accepted));
  return S_OK;
}

HRESULT GetVideoDeviceAttributeSourceNamesRun(int index, char16_t* out) {
  QVX_ENTRY();
  return CopyAttribute(index, &platform::CaptureSource::symbolicLink, out, __func__,
                       "Get video device attribute Source name");
}

HRESULT GetVideoDeviceAttributeFriendlyNamesRun(int index, char16_t* out) {
  QVX_ENTRY();
  return CopyAttribute(index, &platform::CaptureSource::friendlyName, out, __func__,
                       "Get video device attribute Friendly name");
}

int getDeviceCountRun() {
  QVX_ENTRY();
  GetVideoDevicesRun();
  return static_cast<int>(VideoDeviceCount());
}

bool getDeviceFullNameByIndexRun(int index, char16_t* out) {
  QVX_ENTRY();
  return CopyByIndex(index, out, GetVideoDeviceAttributeSourceNamesRun);
}

bool getDeviceFriendlyNameByIndexRun(int index, char16_t* out) {
  QVX_ENTRY();
  return CopyByIndex(index, out, GetVideoDeviceAttributeFriendlyNamesRun);
}
