#!/usr/bin/env bash
# Starts a Windows program under Wine as `wine` does, for the check scripts
# and ctest cases that start test programs: same arguments, input, exit code,
# and the program's output on our output and its errors on our errors.
#
# The difference: the program writes into files, which are copied onto our
# output as they grow. A Wine service process started along with the program
# inherits the program's output; with a pipe, the script reading it would
# wait for that process, not for the program. Wine is ended with us, so that
# a caller who kills this script on a time-out also ends the program.
#
# A test program (one given a --gtest_ option) prints its first line as it
# starts, and Wine's reg tool prints what it found or why not. A start of
# either that ended within seconds without a byte on either output never
# reached the program (Wine's loader or its server connection failed, as
# wine-run.sh knows it): that is said on our errors and the program is
# started once more (a query, addition or deletion of reg done twice comes
# out the same). Other programs are started once, whatever they print: a
# second start of the program itself would do its work twice.
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
test_program=
case "${1:-}" in reg|reg.exe) test_program=1 ;; esac
for arg in "$@"; do
  case "$arg" in --gtest_*) test_program=1 ;; esac
done
for attempt in 1 2; do
  : > "$out"
  : > "$err"
  start=$SECONDS
  setpriv --pdeathsig KILL -- wine "$@" > "$out" 2> "$err" 0<&0 &
  pid=$!
  tail -c +1 -f -s 0.1 --pid="$pid" "$out" &
  tail_out=$!
  tail -c +1 -f -s 0.1 --pid="$pid" "$err" >&2 &
  tail_err=$!
  wait "$pid"
  rc=$?
  wait "$tail_out" "$tail_err"
  if [ -z "$test_program" ] || [ -s "$out" ] || [ -s "$err" ] || [ $((SECONDS - start)) -ge 5 ] \
     || [ "$attempt" -eq 2 ]; then
    break
  fi
  echo "wine-exec: Wine ended at once with exit code $rc and no output; starting the program again" >&2
done
exit "$rc"
