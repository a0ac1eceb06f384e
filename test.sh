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
KELMIO_PRIVATE_HOME=1 kelmio_wine_start
# Sessions of cases that were ended before their clean-up.
rm -rf "$BUILD_DIR/sessions" "$BUILD_DIR/sessions-kept"

set +e
log="$BUILD_DIR/ctest-output.log"
# Many cases wait on Wine, a simulated peer or a display rather than compute:
# half as many cases again as jobs keep the cores busy.
jobs=${KELMIO_JOBS:-$(nproc)}
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${KELMIO_TEST_JOBS:-$((jobs + (jobs + 1) / 2))}" \
  --timeout 600 "$@" </dev/null |
  tee "$log"
rc=${PIPESTATUS[0]}
set -e
t2=$(date +%s)
echo "build time: $((t1 - t0)) s"
echo "test time: $((t2 - t1)) s"
kelmio_slowest_cases "$log" 10 || echo "(the slowest cases could not be read)"
exit $rc
