#!/usr/bin/env bash
# The demo: builds the simulator build of the library and a small driver
# (Release, in build/demo), lays out a firmware package, and runs the driver
# against the simulated KT900. Installs what is missing first.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KT900_DEMO_BUILD_DIR:-$root/build/demo}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKT900_SANITIZE=OFF \
  -DKT900_BUILD_TESTS=OFF -DKT900_BUILD_TOOL=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target qvxfwupdater_sim kt900-demo-driver kt900-mkimage >/dev/null

# The firmware package: FW/ToolSetting.ini and the four images it names, each
# tagged with the version it brings (the simulated chips report it after an
# update).
package="$build/demo-package"
rm -rf "$package"
mkdir -p "$package/FW"
mkimage="$build/bin/kt900-mkimage"
"$mkimage" "$package/FW/KT900_main.bin" 0x40000 1.0.0.5 0x100
"$mkimage" "$package/FW/KT900_rescue.bin" 0x20000 12 0x100
"$mkimage" "$package/FW/KT900_ene.bin" 0x8000 01.07.02.31 0x1800
"$mkimage" "$package/FW/KT900_mcu.bin" 0x8000 01000012 0x100
cat > "$package/FW/ToolSetting.ini" <<'INI'
[KT900]
FW_VERSION=1.0.0.5
FW_FileName=KT900_main.bin
ENE_VERSION=01.07.02.31
ENE_FileName=KT900_ene.bin
MCU_VERSION=01000012
MCU_FileName=KT900_mcu.bin
RESCUE_VERSION=12
RESCUE_FileName=KT900_rescue.bin
; EDID_INDEX=0 would also set EDID default table 0 after the main image
INI

# The simulated machine: the built-in KT900, and the log below build/demo.
scenario="$build/demo-scenario.ini"
cat > "$scenario" <<'INI'
[device]
attached = true
[host]
appdata = appdata
INI
trace="$build/demo-trace.jsonl"
rm -f "$trace"

KT900_SIM_SCENARIO="$scenario" KT900_SIM_TRACE="$trace" "$build/bin/kt900-demo-driver" "$package"

logs="$build/appdata/Quorvane/FirmwareUpdateTool"
log="$(ls -t "$logs"/KT711N2UpdateToolLog.g3log.*.log | head -n 1)"
echo
echo "Log file: $log"
cat "$log"
echo
echo "Wire trace: $trace"
cat "$trace"
