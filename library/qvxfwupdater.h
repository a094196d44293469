/*
 * libqvxfwupdater: firmware update of the KT900 capture device.
 *
 * Plain C interface. Strings are zero-terminated UTF-16 in buffers owned by
 * the caller (260 units are enough for every string the library hands out).
 *
 * Calling order: getDeviceCount, openDevice(0x3B6D, 0x0A19), getDeviceFwVer,
 * setFirmwareFilePath(<folder that holds FW/>), then startBurning on a worker
 * thread while another thread polls getBurningProgress.
 *
 * Threads: the library's own functions may be called from any thread at any
 * time, also while others run.
 * - getDeviceFwVer, getDeviceFwVerIndex, getDeviceFullNameByIndex,
 *   closeDevice, getBurningProgress and the reserved functions never wait for
 *   another call. The queries see the device list and versions as they were
 *   before a call that rewrites them, or as that call leaves them, never a
 *   mix of the two.
 * - getDeviceCount, openDevice and setFirmwareFilePath rewrite that state.
 *   They run one at a time: one that comes while another runs waits for it to
 *   end, and so does startBurning before its update starts. openDevice itself
 *   waits while another program uses the RTK chip (an update of its own, for
 *   instance), and so for as long as that takes.
 * - No call waits for a running update: while startBurning runs, the three
 *   and a second startBurning are refused (false, or 0 from getDeviceCount;
 *   a WARNING record in the log) and the update goes on untouched.
 * The hid_* functions are hidapi's own and keep hidapi's rules: hid_init and
 * hid_exit, for one, are not for concurrent use.
 *
 * No exception thrown inside the library reaches the caller: the call ends
 * with false (0 for getDeviceCount and getBurningProgress) and an ERROR
 * record. A null buffer or folder gives false, and nothing is written.
 */
#ifndef QVXFWUPDATER_H
#define QVXFWUPDATER_H

#ifdef __cplusplus
#include <cstdint>
typedef char16_t qvx_char16_t;
extern "C" {
#else
#include <stdbool.h>
#include <stdint.h>
#include <uchar.h>
typedef char16_t qvx_char16_t;
#endif

#define QVX_API __attribute__((visibility("default")))

/* Always false; writes its entry record. */
QVX_API bool closeDevice(void);
/* 0 before and at the start of an update, then the mean step percentage
 * (0 to 99) while it runs, 100 after a successful one. */
QVX_API int getBurningProgress(void);
/* Re-enumerates the capture sources and counts the KT900s among them. */
QVX_API int getDeviceCount(void);
/* Symbolic link of accepted device `index` (of the last count). */
QVX_API bool getDeviceFullNameByIndex(int index, qvx_char16_t *out);
/* RTK main firmware version read by the last openDevice. */
QVX_API bool getDeviceFwVer(qvx_char16_t *out);
/* Same as getDeviceFwVer; the index is not used. */
QVX_API bool getDeviceFwVerIndex(int index, qvx_char16_t *out);
/* Reads the versions of the three programmable parts. Only the low 16 bits of
 * each argument are used; anything but 0x3B6D/0x0A19 is refused. */
QVX_API bool openDevice(uint32_t vendorId, uint32_t productId);
/* Reads FW/ToolSetting.ini below `folder` (joined as text). True, unless it
 * is refused or fails as described above. A missing file, and one that is no
 * regular file of at most 1 MiB (a folder, a FIFO, a device), read as a file
 * without keys: every value at its default; the latter with a WARNING record. */
QVX_API bool setFirmwareFilePath(const qvx_char16_t *folder);
/* Updates every part whose version differs from the package. Blocks. */
QVX_API bool startBurning(void);

/* Reserved: always false, no effect. */
QVX_API bool getDevicePnpIdByIndex(void);
QVX_API bool openDeviceFullName(void);
QVX_API bool stopBurning(void);

#ifdef __cplusplus
}
#endif
#endif
