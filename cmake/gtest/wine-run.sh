#!/usr/bin/env bash
# Runs one Windows test program under Wine for a ctest case. A start that
# ends within seconds without a single byte of output never reached the
# program (Wine's loader or its server connection failed): that is said on
# the output and the program is started once more. Any run that printed
# something is the program's own and is judged as it stands.
out=$(mktemp)
trap 'rm -f "$out"' EXIT
rc=0
for attempt in 1 2; do
  start=$SECONDS
  wine "$@" 2>&1 | tee "$out"
  rc=${PIPESTATUS[0]}
  if [ -s "$out" ] || [ $((SECONDS - start)) -ge 5 ] || [ "$attempt" -eq 2 ]; then
    break
  fi
  echo "wine-run: Wine ended at once with exit code $rc and no output; starting the program again"
done
exit "$rc"
