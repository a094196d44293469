// The MCU's ISP loader (HID 0x3B6D:0xE731). Placeholder until the loader
// model lands: the interfaces appear but refuse every transfer.
#include "sim/mcu.h"

namespace sim {

void AddIspLoaderInterfaces(Mcu&, Bus& bus, std::vector<std::string>& paths) {
  HidInterfaceInfo info;
  info.vendorId = 0x3B6D;
  info.productId = 0xE731;
  info.interfaceNumber = 0;
  paths.push_back(bus.AddHid(info, std::make_shared<HidEndpoint>()));
}

}  // namespace sim
