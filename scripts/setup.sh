#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need. Safe to run again: packages that are
# already installed are skipped, and apt is not touched at all when nothing is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ninja-build ccache libglfw3-dev libglew-dev libglm-dev libinih-dev
  rapidjson-dev libprotobuf-dev protobuf-compiler protobuf-compiler-grpc libgrpc++-dev libcurl4-openssl-dev
  libboost-dev libssl-dev openssl zlib1g-dev libstb-dev libfreetype-dev libsndfile1-dev libsdl2-dev
  libimgui-dev xvfb xauth x11-apps libgl1-mesa-dri fonts-dejavu-core fonts-liberation libgtest-dev libgmock-dev
  libbenchmark-dev clang lld
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
