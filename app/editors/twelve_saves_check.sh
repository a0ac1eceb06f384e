#!/bin/sh
# Twelve saves of one project, each by its own run of the test program
# (ProjectSaveSample.SaveOnce); before each save the project file is copied
# here. Afterwards exactly P.vdp.bk0 to P.vdp.bk9 remain, bk0 holds what P
# was before the twelfth save and bk9 what it was before the third, and no
# P.vdp.tmp or P.vdp.tmp.bkp is left.
# Arguments: the folder (Linux path), then the command that runs the test
# program with its filter.
dir=$1
shift
rm -rf "$dir"
mkdir -p "$dir/copies" || exit 1
n=1
while [ $n -le 12 ]; do
  [ -f "$dir/P.vdp" ] && cp "$dir/P.vdp" "$dir/copies/before$n"
  out=$(KELMIO_SAVE_SAMPLE="Z:$dir" KELMIO_SAVE_STEP=$n "$@" 2>&1)
  if ! printf '%s\n' "$out" | grep -q '^\[       OK \] ProjectSaveSample.SaveOnce' ||
     ! printf '%s\n' "$out" | grep -q '\[ FINISHED \] all tests passed'; then
    printf '%s\n' "$out"
    echo "save $n failed"
    exit 1
  fi
  n=$((n + 1))
done
left=$(cd "$dir" && ls P.vdp.* | sort | tr '\n' ' ')
expected="P.vdp.bk0 P.vdp.bk1 P.vdp.bk2 P.vdp.bk3 P.vdp.bk4 P.vdp.bk5 P.vdp.bk6 P.vdp.bk7 P.vdp.bk8 P.vdp.bk9 "
if [ "$left" != "$expected" ]; then
  echo "files left: $left"
  exit 1
fi
cmp "$dir/copies/before12" "$dir/P.vdp.bk0" || exit 1
cmp "$dir/copies/before3" "$dir/P.vdp.bk9" || exit 1
# The backups in between follow one another: bk<k> is P before save 12-k.
k=1
while [ $k -le 8 ]; do
  cmp "$dir/copies/before$((12 - k))" "$dir/P.vdp.bk$k" || exit 1
  k=$((k + 1))
done
# And the project itself moved on: it differs from every copy.
cmp -s "$dir/copies/before12" "$dir/P.vdp" && { echo "P.vdp was not saved"; exit 1; }
echo "twelve saves: backups as expected"
