// Exceptions of the ISP stack. Each carries a wide text; no exported function
// lets one through: the step that meets one fails.
#pragma once
#include <stdexcept>
#include <string>

#include "text.h"

class WideTextError : public std::runtime_error {
 public:
  explicit WideTextError(std::u16string text) : std::runtime_error(text::ToUtf8(text)), text_(std::move(text)) {}
  const std::u16string& text() const { return text_; }

 private:
  std::u16string text_;
};

// A command was issued while no port was open.
class NoIspLinkError : public WideTextError {
 public:
  NoIspLinkError() : WideTextError(u"There is no ISP link connected to a USB port.") {}
};

// The HID library could not start.
class HidInitError : public WideTextError {
 public:
  HidInitError() : WideTextError(u"hid_init failed") {}
};
