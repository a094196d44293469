// The simulated MCU: one model for both update paths.
//
// In its application the MCU answers the external-MCU version query (0x04)
// that reaches it through the RTK chip. The switch command {0x19, 0xC0} makes
// a USB HID interface appear, with the product ID(s) that the scenario names
// ([mcu] switch_shows): 0xE731 is the ISP loader itself (sim/mcu_isp_loader),
// 0xFA19 / 0xE2C4 the application's own HID interface, which the APROM updater
// restarts into its LDROM loader (sim/mcu_ldrom). Running APROM from either
// loader takes the MCU back to its application, which then reports the version
// tag of the programmed image.
#pragma once
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/bus.h"
#include "sim/scenario.h"

namespace sim {

class Kt900;

class Mcu {
 public:
  enum class Mode { Application, IspLoader, Ldrom };
  static constexpr std::size_t kApromSize = 128 * 1024;

  Mcu(const Scenario& scenario, Kt900& device, bool attached);
  ~Mcu();
  Mcu(const Mcu&) = delete;
  Mcu& operator=(const Mcu&) = delete;

  // External-MCU command channel (SDK selectors 3, 0x35). Results as the SDK
  // gives them, 0 = success.
  int OnExternalCommand(std::span<const uint8_t> command);
  int OnExternalQuery(std::span<const uint8_t> request, std::span<uint8_t> reply);

  // Called by the sim HID backends each time the host lists HID interfaces.
  void OnEnumerate();

  // Mode changes, for the loaders.
  // The application's HID interface restarts into LDROM: it goes away and
  // comes back as a new device with the same IDs.
  void EnterLdrom(uint16_t productId);
  // The loader starts the application: its interfaces go away and the version
  // becomes the one tagged in the APROM image (unchanged without a tag).
  void RunApplication();

  // State. Loaders lock mutex() while they touch it.
  std::mutex& mutex() { return mutex_; }
  Mode mode() const { return mode_; }
  std::array<uint8_t, 4> version() const { return version_; }
  std::vector<uint8_t>& aprom() { return aprom_; }
  std::array<uint32_t, 4>& config() { return config_; }
  const Scenario& scenario() const { return scenario_; }
  Kt900& device() { return device_; }
  // Every external-MCU command received, in order.
  std::vector<std::vector<uint8_t>> commands() const;

  std::optional<std::vector<uint8_t>> ReadItem(std::string_view name);

 private:
  void ShowInterfaces();  // after the switch
  void RemoveInterfaces();

  const Scenario& scenario_;
  Kt900& device_;
  bool attached_;
  mutable std::mutex mutex_;
  Mode mode_ = Mode::Application;
  std::array<uint8_t, 4> version_{};
  std::vector<uint8_t> aprom_;
  std::array<uint32_t, 4> config_{};
  std::vector<std::vector<uint8_t>> commands_;
  std::vector<std::string> paths_;   // interfaces on the bus now
  int appearAfterEnumerations_ = 0;  // pending appearance after the switch
  bool pendingShow_ = false;
};

// Provided by the loader models. Each adds the HID interfaces of its mode to
// the bus and appends their paths to `paths`.
// The ISP loader (0xE731): the direct interface and the bridge interface 5.
void AddIspLoaderInterfaces(Mcu& mcu, Bus& bus, std::vector<std::string>& paths);
// The application's HID interface (0xFA19 or 0xE2C4), which takes run LDROM.
void AddApplicationHidInterfaces(Mcu& mcu, Bus& bus, uint16_t productId, std::vector<std::string>& paths);
// The LDROM loader that the APROM updater programs through.
void AddLdromInterfaces(Mcu& mcu, Bus& bus, uint16_t productId, std::vector<std::string>& paths);

}  // namespace sim
