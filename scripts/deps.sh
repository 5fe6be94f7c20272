#!/usr/bin/env bash
# Installs the Debian packages the build, the data tools and the tests need,
# skipping every package that is already installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libpng-dev zlib1g-dev libtiff-dev
  libavcodec-dev libavformat-dev libswscale-dev libswresample-dev libavutil-dev
  libfreetype-dev fonts-dejavu-core libespeak-ng-dev
  libegl1 libgl1-mesa-dri xvfb
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
