#!/usr/bin/env bash
# Draws the update tool's images again and writes them into
# tool/resources/images/. The build uses the committed PNG files; run this
# after changing tool/resources/draw/ and commit the result.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KT900_DRAW_BUILD_DIR:-$root/build/draw-images}"
out="${1:-$root/tool/resources/images}"

cmake -S "$root/tool/resources/draw" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target kt731n2-draw-images --parallel 4
QT_QPA_PLATFORM=offscreen "$build/kt731n2-draw-images" "$out"
