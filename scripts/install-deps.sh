#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the demo need,
# when any of them is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libhidapi-dev libusb-1.0-0-dev libudev-dev libspdlog-dev
  libgtest-dev libgmock-dev libbenchmark-dev valgrind
  umockdev libumockdev-dev
  qtbase5-dev qttools5-dev-tools
  xvfb xauth x11-apps fonts-liberation fonts-noto-cjk
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
