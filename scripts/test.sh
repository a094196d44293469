#!/usr/bin/env bash
# Runs every test: installs what is missing, configures and builds from
# scratch with AddressSanitizer and UndefinedBehaviorSanitizer and runs CTest;
# then builds and runs the suite once more optimised (Release), as the demo
# and an install build it, since the compiler finds other things when it
# optimises; last it compiles every target as RelWithDebInfo (-O2 -g, near a
# distribution's flags), whose warnings differ again, without running the
# suite a third time. Warnings are errors in these three builds only: other
# builds, a packager's with its own flags and compiler among them, keep them
# warnings.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KT900_TEST_BUILD_DIR:-$root/build/test}"
release="${KT900_RELEASE_BUILD_DIR:-$root/build/test-release}"
relwithdebinfo="${KT900_RELWITHDEBINFO_BUILD_DIR:-$root/build/test-relwithdebinfo}"
strict=-DCMAKE_COMPILE_WARNING_AS_ERROR=ON

"$root/scripts/install-deps.sh"

rm -rf "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKT900_SANITIZE=ON "$strict"
cmake --build "$build" --parallel "$(nproc)"
(cd "$build" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)

rm -rf "$release"
cmake -S "$root" -B "$release" -DCMAKE_BUILD_TYPE=Release "$strict"
cmake --build "$release" --parallel "$(nproc)"
(cd "$release" && ctest --output-on-failure --parallel "$(nproc)" --timeout 600)

rm -rf "$relwithdebinfo"
cmake -S "$root" -B "$relwithdebinfo" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$strict"
cmake --build "$relwithdebinfo" --parallel "$(nproc)"
