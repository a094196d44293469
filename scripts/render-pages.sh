#!/usr/bin/env bash
# Renders every page of the update tool in English, German, Japanese and
# Traditional Chinese to PNG files (offscreen, no display needed), one folder
# per language, and prints the folder that holds them.
#   scripts/render-pages.sh [output folder]
# The build folder is $KT900_BUILD_DIR, else build/dev (configured if needed).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KT900_BUILD_DIR:-$root/build/dev}"
out="${1:-$(mktemp -d "${TMPDIR:-/tmp}/kt731n2-pages.XXXXXX")}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$build" --target kt731n2_page_renderer --parallel 4 >/dev/null

# Qt wants a private runtime folder; a session without one gets a fresh one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  export XDG_RUNTIME_DIR
fi
for locale in en_US de_DE ja_JP zh_TW; do
  # The window's debug lines are of no interest here.
  QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='*.debug=false' ASAN_OPTIONS=detect_leaks=0 \
    "$build/tool/kt731n2_page_renderer" "$locale" "$out/$locale"
done
echo "$out"
