#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Checks first, so a machine that has everything never touches apt.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libcairo2-dev libpango1.0-dev libfontconfig-dev libsodium-dev
  libstb-dev libvorbis-dev vorbis-tools
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-noto-core fonts-noto-cjk
  xvfb xauth libgl1-mesa-dri libxtst6 x11-apps imagemagick xfonts-base
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  if [[ "$status" != "install ok installed" ]]; then
    missing+=("$p")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
