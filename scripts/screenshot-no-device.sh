#!/usr/bin/env bash
# Renders the tool's no-device page in English and in Traditional Chinese to
# PNG files (offscreen, no display needed) and prints the folder they are in.
#   scripts/screenshot-no-device.sh [output folder]
# The build folder is $KT900_BUILD_DIR, else build/dev (configured if needed).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KT900_BUILD_DIR:-$root/build/dev}"
out="${1:-$(mktemp -d "${TMPDIR:-/tmp}/kt731n2-screens.XXXXXX")}"
mkdir -p "$out"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$build" --target kt731n2_screenshot --parallel 4 >/dev/null

for locale in en_US zh_TW; do
  QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
    "$build/tool/kt731n2_screenshot" "$locale" "$out/no-device-$locale.png"
done
echo "$out"
