// The ISP processor: owns the loader protocol object, the image records and
// an idle worker thread that runs from construction to destruction.
#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "isp/image_file.h"
#include "isp/isp_ld_cmd2.h"

class CISPProc {
 public:
  // What the worker runs; Stopped ends it.
  enum class State { Stopped, Idle };

  // Throws HidInitError when the HID library cannot start.
  CISPProc();
  // Stops the worker and waits for it.
  virtual ~CISPProc();
  CISPProc(const CISPProc&) = delete;
  CISPProc& operator=(const CISPProc&) = delete;

  void SelectInterface(int32_t interfaceType, std::u16string portName);
  // Changes the state unless it is Stopped already: a stopped processor stays stopped.
  void SwitchState(State state);
  State state() const { return state_.load(); }
  // Holds the state for the calling thread; that thread may still switch it.
  void LockState();
  void UnlockState();

  std::array<ImageFileRecord, 3> m_images;
  std::array<uint32_t, 4> m_configWords{0xFFFFFFFF, 0xFFFFFFFF, 0, 0};
  uint32_t m_startAddressBase = 0;
  uint32_t m_startAddressOffset = 0;
  ISPLdCMD2 m_ISPLdDev;

 private:
  int ThreadLoop();
  void StateIdle();

  std::atomic<State> state_{State::Idle};
  std::recursive_mutex stateMutex_;
  std::condition_variable_any stateChanged_;
  std::thread worker_;
};
