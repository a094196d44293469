// The MCU application's HID interface and its LDROM loader. Placeholder until
// the loader model lands: the interfaces appear but refuse every transfer.
#include "sim/mcu.h"

namespace sim {

void AddApplicationHidInterfaces(Mcu&, Bus& bus, uint16_t productId, std::vector<std::string>& paths) {
  HidInterfaceInfo info;
  info.vendorId = 0x3B6D;
  info.productId = productId;
  paths.push_back(bus.AddHid(info, std::make_shared<HidEndpoint>()));
}

void AddLdromInterfaces(Mcu&, Bus& bus, uint16_t productId, std::vector<std::string>& paths) {
  HidInterfaceInfo info;
  info.vendorId = 0x3B6D;
  info.productId = productId;
  paths.push_back(bus.AddHid(info, std::make_shared<HidEndpoint>()));
}

}  // namespace sim
