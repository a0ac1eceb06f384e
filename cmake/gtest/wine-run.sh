#!/usr/bin/env bash
# Runs one Windows test program under Wine for a ctest case. A start that
# ends within seconds without a single byte of output never reached the
# program (Wine's loader or its server connection failed): that is said on
# the output and the program is started once more. Any run that printed
# something is the program's own and is judged as it stands.
#
# The program writes into a file, which is copied onto our output as it
# grows: a Wine service process started along with the program inherits the
# program's output, and with a pipe ctest would wait for that process, not
# for the program. Once the program printed the last line of its test run,
# Wine gets a minute to end it (the program itself gives up on a hanging exit
# after 20 s); after that the run is ended here and judged by what it printed.
# KELMIO_WINE_RUN_GRACE shortens that minute for the runner's own check.
grace=${KELMIO_WINE_RUN_GRACE:-60}
out=$(mktemp)
pid=
tailpid=
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  [ -n "$tailpid" ] && kill "$tailpid" 2>/dev/null
  rm -f "$out"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
rc=0
for attempt in 1 2; do
  : > "$out"
  start=$SECONDS
  setpriv --pdeathsig KILL -- wine "$@" > "$out" 2>&1 0<&0 &
  pid=$!
  tail -c +1 -f -s 0.1 --pid="$pid" "$out" &
  tailpid=$!
  ended=
  while kill -0 "$pid" 2>/dev/null; do
    if [ -z "$ended" ] && grep -qaE '^\[==========\] [0-9]+ tests? from .* ran\.' "$out"; then
      ended=$SECONDS
    fi
    if [ -n "$ended" ] && [ $((SECONDS - ended)) -ge "$grace" ]; then
      kill -9 "$pid" 2>/dev/null
      sleep 1
      echo "wine-run: the test run had ended, but Wine had not ended the program a minute later; ended here"
      break
    fi
    sleep 0.1
  done
  wait "$pid"
  rc=$?
  pid=
  wait "$tailpid"
  tailpid=
  if [ -s "$out" ] || [ $((SECONDS - start)) -ge 5 ] || [ "$attempt" -eq 2 ]; then
    break
  fi
  echo "wine-run: Wine ended at once with exit code $rc and no output; starting the program again"
done
exit "$rc"
