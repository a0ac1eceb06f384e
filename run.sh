#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kelmio_Core with the given
# command-line switches (on a private Xvfb when there is no display).
#
#   ./run.sh --flash-demo [--case CASE]
# instead runs the main road on the bench: it starts the CAN bus and the
# simulated unit, sets the shared folder (stand-in adapter libraries in
# "CADLL", linker files) and the work folder in the prefix, puts the
# stand-in compiler tools on the search path, and flashes the demo project
# with "Kelmio_Core.exe -prog -open"...\Flash demo.vdp"", printing what the
# program prints and ending with its exit code. The bench lies in
# build/flashdemo; CASE (missing, builderror, silent) shows a failure.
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
  # A fresh prefix gets what a user installation leaves behind: a shared
  # folder with the hardware templates and a work folder, and the settings
  # pointing at them (values already set are kept).
  user="$BUILD_DIR/userinstall"
  mkdir -p "$user/shared/Templates" "$user/work"
  cp -u "$KELMIO_ROOT"/testdata/project/templates/plain.exf "$KELMIO_ROOT"/testdata/project/templates/declared.exf \
     "$user/shared/Templates/"
  # (read from an export: "reg query" shows an empty value with stale text)
  rm -f "$user/settings.reg"
  wine reg export 'HKCU\software\Kelmio' "Z:$(printf '%s' "$user/settings.reg" | tr / '\\')" /y >/dev/null 2>&1
  current=$(iconv -f UTF-16 -t UTF-8 "$user/settings.reg" 2>/dev/null | tr -d '\r')
  # Also the sheet's colour, white: without a stored value the program
  # paints the sheet black.
  for entry in "ControlPath=$user/shared/Templates" "SharedPath=$user/shared" "WorkPath=$user/work" \
               "CRCanvas=16777215"; do
    name=${entry%%=*}
    value=${entry#*=}
    case "$value" in /*) value="Z:$(printf '%s' "$value" | tr / '\\')" ;; esac
    printf '%s\n' "$current" | grep -q "^\"$name\"=\"..*\"\$" ||
      wine reg add 'HKCU\software\Kelmio' /v "$name" /t REG_SZ /d "$value" /f >/dev/null 2>&1
  done
  cd "$BUILD_DIR/bin"
  wine ./Kelmio_Core.exe "$@"
  rc=$?
fi
set -e
exit $rc
