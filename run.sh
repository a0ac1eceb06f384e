#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kelmio_Core with the given
# command-line switches (on a private Xvfb when there is no display).
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
trap kelmio_cleanup EXIT

kelmio_install
kelmio_build
[ -n "${DISPLAY:-}" ] || kelmio_start_xvfb
kelmio_wine_start

cd "$BUILD_DIR/bin"
set +e
wine ./Kelmio_Core.exe "$@"
rc=$?
set -e
exit $rc
