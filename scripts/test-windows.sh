#!/usr/bin/env bash
# Cross-builds the Windows x64 deliverables and runs their tests under wine: the "windows"
# workflow preset, in a fresh wine prefix that is removed afterwards. Needs scripts/setup.sh --windows.
set -euo pipefail
cd "$(dirname "$0")/.."

# Exported before configuring: building runs the PiPL generator through wine as well.
WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installs; no crash dialog (crashes then exit with their code); no menu entries
# written into $HOME.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT

# Every wine process starts without address randomization (setarch -R; children inherit it).
# Debian's wine64 has no preloader to keep the shared user data page, 0x7ffe0000, free before
# anything is mapped, and the kernel puts the loader's heap anywhere in the 1 GiB after the loader
# (0x7d000000): about one start in 8000 the heap covers that page, and wine exits with status 1
# before the program runs ("failed to map the shared user data", unseen under WINEDEBUG=-all).
# Unrandomized, the heap starts right after the loader. This first call shows a refusal (seccomp).
setarch -R true
setarch -R wineboot --init </dev/null >/dev/null 2>&1
wineserver -w
# A persistent server, with wine's background services started once on /dev/null: services that
# started with a test would hold its output open, and CTest would wait for them.
wineserver -p </dev/null >/dev/null 2>&1
setarch -R wine cmd /c exit </dev/null >/dev/null 2>&1

# The windows test preset leaves out the longest comparisons of the fast blend with the reference,
# for each instruction set, and the pyramid round trip (minutes under wine, where every thread
# start and wait goes through wineserver); the Linux presets run them, and the float results are
# the same bits on both. The shorter comparisons run here for every instruction set.
setarch -R cmake --workflow --preset windows
