#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking Veldrin need. Idempotent.
set -euo pipefail

packages=(
    cmake ninja-build g++ make pkg-config git
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    clang-format
    libopenimageio-dev
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
