#!/bin/sh
# Runs Kelmio_Core.exe under Wine from the Linux side, as a caller's script
# would, and checks what it prints and the exit code it ends with.
#   ConsoleRun.sh help  EXE EXPECTED_FILE
#   ConsoleRun.sh window EXE WORKDIR
set -u
mode=$1 exe=$2
out=$(mktemp)
trap 'rm -f "$out"' EXIT
case $mode in
help)
    wine "$exe" -? >"$out" 2>/dev/null
    rc=$?
    tr -d '\r' <"$out" | diff -u "$3" - || { echo "help text differs"; exit 1; }
    [ $rc -eq 0 ] || { echo "exit code $rc, expected 0"; exit 1; }
    ;;
window)
    # switches inside a quoted path are no switches: no help, no console
    # run, exit 0; the main window it opens is closed as a user would
    dir=$3
    wine "$exe" "\"Z:$dir/-?/-prog/x.vdp\"" >"$out" 2>/dev/null &
    pid=$!
    sleep 3
    i=0
    while kill -0 $pid 2>/dev/null && [ $i -lt 60 ]; do
        wine taskkill /IM Kelmio_Core.exe >/dev/null 2>&1
        sleep 1
        i=$((i + 1))
    done
    wait $pid
    rc=$?
    [ $rc -eq 0 ] || { echo "quoted path ended with $rc"; exit 1; }
    [ ! -s "$out" ] || { echo "quoted path printed:"; cat "$out"; exit 1; }
    ;;
esac
echo ok
