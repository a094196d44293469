#!/usr/bin/env bash
# Runs every test under ThreadSanitizer: installs what is missing, configures
# and builds from scratch in its own tree (build/tsan), runs CTest. A report
# fails the test it came from (ThreadSanitizer's exit code). CI runs the
# AddressSanitizer suite of scripts/test.sh; this run is made by hand before a
# change to threads, locks or shared state lands. Warnings show here but are
# not errors (CI makes them errors in the same code): a warning does not stop
# the race check.
#
# The update tool is left out: Debian's Qt 5 is not built with
# ThreadSanitizer, and its futex-based QMutex is invisible to it, so QThread's
# own hand-over (QWaitCondition) and Qt's thread pool show as races that are
# none. The tool's own threading is one QThread with a queued signal. The
# library below it, where the update thread, the progress poller, the SDK's
# progress thread, the ISP worker and the log writer meet, is checked whole.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KT900_TSAN_BUILD_DIR:-$root/build/tsan}"
jobs="${KT900_JOBS:-$(nproc)}"

"$root/scripts/install-deps.sh"
rm -rf "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKT900_TSAN=ON -DKT900_BUILD_TOOL=OFF
cmake --build "$build" --parallel "$jobs"
cd "$build"
export TSAN_OPTIONS="second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
ctest --output-on-failure --parallel "$jobs" --timeout 600
