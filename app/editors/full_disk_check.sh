#!/bin/sh
# A save onto a full disk: a small file system of its own (a tmpfs of 2 MB)
# is mounted on FOLDER for the run of ProjectSaveFullDisk and taken down
# afterwards. Where nothing can be mounted (no root), the case says so and
# runs the test with the database's writer failing as a full disk does.
#
#     full_disk_check.sh FOLDER RUNNER PROGRAM [ARGS...]
folder=$1
shift
mkdir -p "$folder" || exit 1
umount "$folder" 2>/dev/null
mounted=
if mount -t tmpfs -o size=2m,mode=0777 kelmio_full_disk "$folder" 2>/dev/null; then
  mounted=1
  trap 'umount "$folder"' EXIT
  echo "full disk: a tmpfs of 2 MB on $folder"
  inject=
else
  echo "full disk: no file system could be mounted on $folder; the database's writer fails as a full disk does"
  rm -rf "$folder"/*
  inject=1
fi
windows="Z:$(printf '%s' "$folder" | sed 's|/|\\|g')"
KELMIO_FULL_DISK="$windows" KELMIO_FULL_DISK_INJECT=$inject "$@"
rc=$?
[ -n "$mounted" ] && df -k "$folder" | tail -1
exit $rc
