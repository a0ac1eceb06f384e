#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kelmio_Core with the given
# command-line switches (on a private Xvfb when there is no display).
#
#   ./run.sh --flash-demo [--case CASE]
# instead runs the main road on the bench: it starts the CAN bus and the
# simulated unit, sets the shared folder (stand-in adapter libraries in
# "CADLL", linker files) and the work folder in the prefix for its run
# (the values found there are put back at its end, also after a failure
# or an interrupt), puts the stand-in compiler tools on the search path,
# and flashes the demo project with "Kelmio_Core.exe -prog -open"...\Flash
# demo.vdp"", printing what the program prints and ending with its exit
# code. The bench lies in build/flashdemo; CASE (missing, builderror,
# silent, refused, twin, j1939onepage) shows a failure, damagedqhx the
# refusal of a damaged page text.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
trap kelmio_cleanup EXIT

kelmio_install
kelmio_build
[ -n "${DISPLAY:-}" ] || kelmio_start_xvfb
kelmio_wine_start

set +e
if [ "${1:-}" = "--flash-demo" ]; then
  shift
  python3 "$KELMIO_ROOT/sim/ecusim/console_flash.py" --bin "$BUILD_DIR/bin" --dir "$BUILD_DIR/flashdemo" "$@"
  rc=$?
else
  # A fresh prefix gets what a user installation leaves behind
  # (kelmio_user_install of tools/setup.sh).
  kelmio_user_install
  cd "$BUILD_DIR/bin"
  # The stand-in compiler tools on the search path, as an installed
  # compiler would be.
  WINEPATH="Z:$(printf '%s' "$BUILD_DIR/bin/xc16" | tr / '\\')" wine ./Kelmio_Core.exe "$@"
  rc=$?
fi
set -e
exit $rc
