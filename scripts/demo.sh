#!/usr/bin/env bash
# The demo: the update tool against the simulated KT900.
#   scripts/demo.sh
# Installs what is missing, builds what is out of date (Release, in
# build/demo), and lays out a demo folder, build/demo/kt900-demo, as an
# installed tool looks:
#   KT731N2FwUpdateTool          the tool
#   libqvxfwupdater.so           the simulator build of the library
#   kt900-sim.ini                the simulated KT900: every part older than the
#                                package, a clock that makes the whole update
#                                take about half a minute
#   FW/ToolSetting.ini, FW/*.bin the firmware package (images by kt900-mkimage)
# Then it starts the tool there. Without a display ($DISPLAY empty) it runs the
# same window under Xvfb instead, clicks through the update as a user would
# and saves a picture of every page it reaches into kt900-demo/screenshots/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KT900_DEMO_BUILD_DIR:-$root/build/demo}"
demo="$build/kt900-demo"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKT900_SANITIZE=OFF -DKT900_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel "${KT900_BUILD_JOBS:-$(nproc)}" \
  --target KT731N2FwUpdateTool qvxfwupdater_sim kt900-mkimage kt731n2_demo_runner >/dev/null

rm -rf "$demo"
mkdir -p "$demo/FW"
cp "$build/tool/KT731N2FwUpdateTool" "$demo/"
cp "$build/sim-lib/libqvxfwupdater.so" "$demo/"

# The package: each image carries the version it brings (the simulated parts
# report it once programmed with it).
mkimage="$build/bin/kt900-mkimage"
"$mkimage" "$demo/FW/KT900_main.bin" 0x40000 1.0.0.5 0x100
"$mkimage" "$demo/FW/KT900_rescue.bin" 0x20000 12 0x100
"$mkimage" "$demo/FW/KT900_ene.bin" 0x8000 01.07.02.31 0x1800
"$mkimage" "$demo/FW/KT900_mcu.bin" 0x8000 01000012 0x100
cat > "$demo/FW/ToolSetting.ini" <<'INI'
[KT900]
FW_VERSION=1.0.0.5
FW_FileName=KT900_main.bin
ENE_VERSION=01.07.02.31
ENE_FileName=KT900_ene.bin
MCU_VERSION=01000012
MCU_FileName=KT900_mcu.bin
RESCUE_VERSION=12
RESCUE_FileName=KT900_rescue.bin
INI

# The simulated KT900 beside the library. The update's pauses add up to
# roughly 90 s of device time; at 3 device ms per real ms it takes about 30 s.
cat > "$demo/kt900-sim.ini" <<'INI'
[device]
attached = true
[rtk]
customer_version = 1.0.0.1
[clock]
speed = 3
[host]
appdata = appdata
INI

echo "Demo folder: $demo"
echo "  package FW_VERSION 1.0.0.5, simulated device at 1.0.0.1"
status=0
if [ -n "${DISPLAY:-}" ]; then
  echo "Starting the tool; click Continue, then Begin Update."
  (cd "$demo" && ./KT731N2FwUpdateTool) || status=$?
else
  shots="$demo/screenshots"
  echo "No display: running the tool's window under Xvfb and clicking through it."
  # Qt wants a private runtime folder; a session without one gets a fresh one.
  if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    XDG_RUNTIME_DIR="$(mktemp -d)"
    export XDG_RUNTIME_DIR
  fi
  QT_LOGGING_RULES='*.debug=false' timeout 600 \
    xvfb-run -a -s "-screen 0 1280x800x24" "$build/tool/kt731n2_demo_runner" "$demo" "$shots" || status=$?
  echo "Screenshots of every page reached: $shots"
fi

logs="$demo/appdata/Quorvane/FirmwareUpdateTool"
log="$(ls -t "$logs"/*.log 2>/dev/null | head -n 1 || true)"
if [ -n "$log" ]; then
  echo "Library log: $log"
fi
exit "$status"
