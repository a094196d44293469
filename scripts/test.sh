#!/usr/bin/env bash
# Runs every test: installs what is missing, configures and builds from
# scratch with AddressSanitizer and UndefinedBehaviorSanitizer, runs CTest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KT900_TEST_BUILD_DIR:-$root/build/test}"

"$root/scripts/install-deps.sh"
rm -rf "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKT900_SANITIZE=ON
cmake --build "$build" --parallel "$(nproc)"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
