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
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
setpriv --pdeathsig KILL -- wine "$@" > "$out" 2> "$err" 0<&0 &
pid=$!
tail -c +1 -f -s 0.1 --pid="$pid" "$out" &
tail_out=$!
tail -c +1 -f -s 0.1 --pid="$pid" "$err" >&2 &
tail_err=$!
wait "$pid"
rc=$?
wait "$tail_out" "$tail_err"
exit "$rc"
