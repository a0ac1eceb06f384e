#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
trap kelmio_cleanup EXIT

kelmio_install

t0=$(date +%s)
kelmio_build
t1=$(date +%s)

[ -n "${DISPLAY:-}" ] || kelmio_start_xvfb
kelmio_wine_start

set +e
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${KELMIO_JOBS:-$(nproc)}" --timeout 600 "$@" </dev/null
rc=$?
set -e
t2=$(date +%s)
echo "build time: $((t1 - t0)) s"
echo "test time: $((t2 - t1)) s"
exit $rc
