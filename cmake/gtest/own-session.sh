#!/usr/bin/env bash
# Runs one ctest case in a session of its own: an Xvfb display, a Wine
# prefix copied from the build's prefix (WINEPREFIX), and that prefix's own
# wineserver, all started here and ended with the case. Real input, the
# pointer, the foreground window, the clipboard, the registry, the printer
# list and the COM links of one case then never reach another, so such
# cases run side by side instead of alone.
#
#   own-session.sh [--screen WxHxD] [--keep DIR] <command> [arguments...]
#
# --keep DIR: the session's prefix is kept as DIR afterwards (replacing
# what was there), for a later case that reads what this one left in it.
# The command runs with DISPLAY and WINEPREFIX pointing at the session and
# its exit code is ours. The user folders of the copy (Documents, Desktop,
# ...) point into the session as well. The large read-only part of the
# prefix (the system folders) is linked, not copied.
set -u
screen=1280x1024x24
keep=""
while :; do
  case "${1:-}" in
    --screen) screen=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    *) break ;;
  esac
done
base=${WINEPREFIX:?WINEPREFIX is not set}
[ -f "$base/system.reg" ] || { echo "own-session: no Wine prefix at $base"; exit 1; }
sessions=${KELMIO_SESSION_DIR:-$(dirname "$base")/sessions}
mkdir -p "$sessions"
root=$(mktemp -d "$sessions/s.XXXXXX")
prefix="$root/prefix"
home="$root/home"
xvfb=""

cleanup() {
  WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1
  WINEPREFIX="$prefix" wineserver -w >/dev/null 2>&1
  if [ -n "$keep" ] && [ -d "$prefix" ]; then
    rm -rf "$keep"
    mkdir -p "$(dirname "$keep")"
    mv "$prefix" "$keep"
  fi
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  rm -rf "$root"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# The copy: everything but the system folders, which are hard links (Wine
# only reads them); the server's own files stay behind.
copy_dir() {
  local from=$1 to=$2 name
  mkdir -p "$to"
  for name in "$from"/* "$from"/.[!.]*; do
    [ -e "$name" ] || [ -L "$name" ] || continue
    case "${name#"$base"/}" in
      wineserver|.update-timestamp.lock) ;;
      drive_c|drive_c/windows) copy_dir "$name" "$to/${name##*/}" ;;
      drive_c/windows/system32|drive_c/windows/syswow64|drive_c/windows/winsxs) cp -al "$name" "$to/" ;;
      *) cp -a "$name" "$to/" ;;
    esac
  done
}
source "$(dirname "$0")/../../tools/setup.sh"
copy_dir "$base" "$prefix"
kelmio_user_folders_in "$prefix" "$home"

# The display and its window-state keeper.
kelmio_start_xvfb "$screen" || exit 1
xvfb=$KELMIO_XVFB_PID
export WINEPREFIX="$prefix"

# As for the build's prefix: a persistent server and the service processes
# started with their output redirected, before any program whose output is
# read. The server ends by itself half a minute after its last program,
# should this script be killed before its clean-up.
wineserver -p30 >/dev/null 2>&1 </dev/null
wine wineboot >/dev/null 2>&1 </dev/null

"$@"
exit $?
