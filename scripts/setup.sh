#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking Veldrin need. Idempotent.
# With --windows also the Windows x64 cross compiler and wine, for the "windows" preset.
set -euo pipefail

packages=(
    cmake ninja-build g++ make pkg-config git
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    clang-format
    libopenimageio-dev libtiff-dev
)

for arg in "$@"; do
    case "$arg" in
    --windows)
        # Only the posix-threads compiler: the metapackage would also bring the win32 variant,
        # which lacks std::thread and becomes the default. wine64 runs the tests; wine adds the
        # wine command itself.
        packages+=(g++-mingw-w64-x86-64-posix wine wine64)
        ;;
    *)
        echo "usage: $0 [--windows]" >&2
        exit 2
        ;;
    esac
done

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
