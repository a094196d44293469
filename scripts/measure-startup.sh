#!/usr/bin/env bash
# Measures how long the update tool takes from exec to its first frame, side by
# side with an empty Qt window of the same size (630 x 411), on the offscreen
# platform:
#   scripts/measure-startup.sh [benchmark options]
# 1. startup_bench (tests/bench/startup_bench.cpp) alternates the two programs
#    20 times and reports both mean times and their ratio;
# 2. valgrind's callgrind counts the instructions each program executes up to
#    its first frame, and keeps the profiles for callgrind_annotate.
# Both preload tests/bench/first_frame_hook.cpp, which ends a program at its
# first painted frame. The tool starts from a folder laid out as installed:
# the simulator build of the library beside it and a package for the
# simulated KT900, so it opens on the upgrade-offer page.
# The build folder is $KT900_BUILD_DIR, else build/release (Release).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KT900_BUILD_DIR:-$root/build/release}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target startup_bench --parallel 4 >/dev/null

"$build/tests/startup_bench" "$@"

command -v valgrind >/dev/null || { echo "valgrind is missing (scripts/install-deps.sh): no instruction counts"; exit 1; }
work="$(mktemp -d "${TMPDIR:-/tmp}/kt900-startup.XXXXXX")"
mkdir -p "$work/tool/FW" "$work/tmp"
cp "$build/tool/KT731N2FwUpdateTool" "$work/tool/"
cp "$build/sim-lib/libqvxfwupdater.so" "$work/tool/"
printf '[KT900]\nFW_VERSION=1.0.0.5\nFW_FileName=KT900_main.bin\n' >"$work/tool/FW/ToolSetting.ini"
printf 'image' >"$work/tool/FW/KT900_main.bin"
printf '[host]\nappdata = appdata\n' >"$work/tool/kt900-sim.ini"

# Prints the instructions that `program` executes up to its first frame.
count() {
  local name="$1" program="$2"
  QT_QPA_PLATFORM=offscreen TMPDIR="$work/tmp" LD_PRELOAD="$build/tests/libkt900_first_frame_hook.so" \
    valgrind --tool=callgrind --callgrind-out-file="$work/$name.callgrind" --log-file="$work/$name.valgrind" \
    "$program" >/dev/null 2>&1 || true
  rm -f "$work/tmp/"*.lock
  grep -o 'Collected : [0-9]*' "$work/$name.valgrind" | grep -o '[0-9]*$'
}
bare=$(count bare "$build/tests/kt900_bare_window")
tool=$(count tool "$work/tool/KT731N2FwUpdateTool")
printf 'instructions to the first frame: bare window %d M, tool %d M, ratio %.2f\n' \
  $((bare / 1000000)) $((tool / 1000000)) "$(awk "BEGIN { print $tool / $bare }")"
echo "profiles: $work/bare.callgrind, $work/tool.callgrind (callgrind_annotate)"
