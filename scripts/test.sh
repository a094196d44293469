#!/usr/bin/env bash
# Runs every test: installs what is missing, configures and builds from
# scratch with AddressSanitizer and UndefinedBehaviorSanitizer and runs CTest;
# then builds and runs the suite once more optimised (Release), as the demo and
# a packager build it, since the compiler finds other things at -O2.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KT900_TEST_BUILD_DIR:-$root/build/test}"
release="${KT900_RELEASE_BUILD_DIR:-$root/build/test-release}"

"$root/scripts/install-deps.sh"

rm -rf "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKT900_SANITIZE=ON
cmake --build "$build" --parallel "$(nproc)"
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)

rm -rf "$release"
cmake -S "$root" -B "$release" -DCMAKE_BUILD_TYPE=Release
cmake --build "$release" --parallel "$(nproc)"
(cd "$release" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)
