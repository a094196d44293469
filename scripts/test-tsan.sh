#!/usr/bin/env bash
# Runs every test under ThreadSanitizer: installs what is missing, configures
# and builds from scratch in its own tree (build/tsan), runs CTest. A report
# fails the test it came from (ThreadSanitizer's exit code). CI runs the
# AddressSanitizer suite of scripts/test.sh; this run is made by hand before a
# change to threads, locks or shared state lands.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KT900_TSAN_BUILD_DIR:-$root/build/tsan}"
jobs="${KT900_JOBS:-$(nproc)}"

"$root/scripts/install-deps.sh"
rm -rf "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKT900_TSAN=ON
cmake --build "$build" --parallel "$jobs"
cd "$build"
export TSAN_OPTIONS="suppressions=$root/scripts/tsan-qt.supp second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
ctest --output-on-failure --parallel "$jobs" --timeout 600
