// Shared pieces of the RTK SDK connections (rtk_access.cpp, device_open.cpp).
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

// Selector bytes that route a command through the RTK chip to the external MCU.
inline constexpr uint8_t kExternalMcuSelectorA = 3;
inline constexpr uint8_t kExternalMcuSelectorB = 0x35;

// The buffer of one external-MCU command or reply, zero-filled before use.
using ExternalMcuCmdBuffer = std::array<uint8_t, 256>;

// setPort's first argument: the chip is addressed by the capture device's name.
inline constexpr int kRtkPortByName = 2;

// The friendly name of the selected capture device as the SDK's port name:
// UTF-8, at most 99 bytes, never a split character. nullopt when the name
// cannot be read.
std::optional<std::string> ReadRtkPortName();
