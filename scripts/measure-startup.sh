#!/usr/bin/env bash
# Measures how long the update tool takes from exec to its first frame, side by
# side with an empty Qt window of the same size (630 x 411), on the offscreen
# platform:
#   scripts/measure-startup.sh [--rounds=N] [NAME=PROGRAM ...] [benchmark options]
# startup_bench (tests/bench/startup_bench.cpp) starts every program once per
# round, N rounds (60 by default), and prints the median time to the first
# frame of each. NAME=PROGRAM adds a build of the tool from elsewhere (another
# checkout, for instance), and how much later it shows its frame than the
# tool, to the comparison.
# Every program is run with tests/bench/first_frame_hook.cpp preloaded, which
# ends it at its first painted frame. Each tool starts from a folder laid out
# as installed: the simulator build of the library beside it and a package for
# the simulated KT900, so it opens on the upgrade-offer page.
# The build folder is $KT900_BUILD_DIR, else build/release (Release).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KT900_BUILD_DIR:-$root/build/release}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target startup_bench --parallel 4 >/dev/null

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build/tests/startup_bench" "$@"
