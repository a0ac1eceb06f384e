#!/bin/sh
# The grid's suites that need a whole display of 16 bits per pixel: an Xvfb
# screen of that depth of its own, started and stopped here, so that the
# shared 24-bit test display stays as it is.
#   $1 the emulator, $2 grid_tests.exe, further arguments go to the program
set -u
emulator=$1
program=$2
shift 2
numfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x16 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
xvfb=$!
n=""
for _ in $(seq 1 100); do
  n=$(tr -dc '0-9' <"$numfile")
  if [ -n "$n" ] && [ -e "/tmp/.X11-unix/X$n" ]; then
    break
  fi
  n=""
  sleep 0.1
done
rm -f "$numfile"
if [ -z "$n" ]; then
  echo "Xvfb of depth 16 did not start"
  kill "$xvfb" 2>/dev/null
  exit 1
fi
# The window-state keeper (no window manager here): without it Wine waits
# two seconds at every hide of a top-level window.
ready=$(mktemp)
rm -f "$ready"
DISPLAY=":$n" /usr/bin/python3 "$(dirname "$0")/../../tools/wm_state.py" --ready "$ready" </dev/null >/dev/null 2>&1 &
for _ in $(seq 1 100); do
  [ -e "$ready" ] && break
  sleep 0.1
done
rm -f "$ready"
DISPLAY=":$n" KELMIO_DEPTH16_SCREEN=1 "$emulator" "$program" "$@"
rc=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $rc
