#include "isp/isp_proc.h"

#include <chrono>
#include <semaphore>

namespace {
constexpr auto kIdleWait = std::chrono::milliseconds(100);
}

CISPProc::CISPProc() {
  // The constructor returns once the worker runs.
  std::binary_semaphore started(0);
  worker_ = std::thread([this, &started] {
    started.release();
    ThreadLoop();
  });
  started.acquire();
}

CISPProc::~CISPProc() {
  SwitchState(State::Stopped);
  if (worker_.joinable()) worker_.join();
}

void CISPProc::SelectInterface(int32_t interfaceType, std::u16string portName) {
  m_ISPLdDev.SetInterface(interfaceType, std::move(portName));
}

void CISPProc::SwitchState(State state) {
  {
    std::lock_guard lock(stateMutex_);
    if (state_.load() == State::Stopped) return;
    state_.store(state);
  }
  stateChanged_.notify_all();
}

void CISPProc::LockState() { stateMutex_.lock(); }
void CISPProc::UnlockState() { stateMutex_.unlock(); }

int CISPProc::ThreadLoop() {
  while (state_.load() != State::Stopped) {
    if (state_.load() == State::Idle) StateIdle();
  }
  return 0;
}

// Waits, 100 ms at a time, for as long as the state stays Idle; SwitchState
// wakes it at once.
void CISPProc::StateIdle() {
  std::unique_lock lock(stateMutex_);
  while (state_.load() == State::Idle) {
    stateChanged_.wait_for(lock, kIdleWait, [this] { return state_.load() != State::Idle; });
  }
}
