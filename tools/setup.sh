# Shared set-up of test.sh and run.sh: packages, build, Wine prefix, display.
# Sourced, not run.

KELMIO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$KELMIO_ROOT/build}

KELMIO_PACKAGES=()
while read -r _p; do
  case "$_p" in ''|'#'*) ;; *) KELMIO_PACKAGES+=("$_p") ;; esac
done <"$KELMIO_ROOT/tools/packages.txt"
unset _p

kelmio_log() { echo "[kelmio] $*"; }

kelmio_install() {
  local missing=()
  for p in "${KELMIO_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    kelmio_log "installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" </dev/null
  fi
  # Wine takes the charset of Unix file names and the user's locale from
  # LANG (kelmio_wine_env); without the compiled locale it falls back to
  # ASCII names and English month names.
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    kelmio_log "compiling the locale de_DE.UTF-8"
    $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8 || true
  fi
}

kelmio_build() {
  local jobs=${KELMIO_JOBS:-$(nproc)}
  cmake -S "$KELMIO_ROOT" -B "$BUILD_DIR" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$KELMIO_ROOT/cmake/mingw-w64-x86_64.cmake" >/dev/null
  cmake --build "$BUILD_DIR" -j "$jobs"
}

# Started processes, stopped by kelmio_cleanup.
KELMIO_XVFB_PID=""

kelmio_cleanup() {
  if [ -n "${WINEPREFIX:-}" ] && command -v wineserver >/dev/null 2>&1; then
    wineserver -k >/dev/null 2>&1 || true
  fi
  if [ -n "$KELMIO_XVFB_PID" ]; then
    kill "$KELMIO_XVFB_PID" >/dev/null 2>&1 || true
    wait "$KELMIO_XVFB_PID" 2>/dev/null || true
    KELMIO_XVFB_PID=""
  fi
}

# kelmio_start_xvfb [WxHxD]: a display of its own (1280x1024x24 unless
# given) with its window-state keeper; DISPLAY points at it. The server ends
# with the calling shell at the latest.
kelmio_start_xvfb() {
  # Xvfb picks a free display itself and writes its number to fd 3, so that
  # several runs on one machine never share a screen (or a mouse pointer).
  local numfile n=""
  numfile=$(mktemp)
  setpriv --pdeathsig KILL -- Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp \
    3>"$numfile" >/dev/null 2>&1 </dev/null &
  KELMIO_XVFB_PID=$!
  for _ in $(seq 1 200); do
    n=$(tr -dc '0-9' <"$numfile" 2>/dev/null || true)
    [ -n "$n" ] && [ -e "/tmp/.X11-unix/X$n" ] && break
    n=""
    kill -0 "$KELMIO_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$numfile"
  if [ -z "$n" ]; then
    kelmio_log "Xvfb did not start"
    return 1
  fi
  export DISPLAY=":$n"
  kelmio_start_wm_state
}

# The window-state keeper of a display without a window manager
# (tools/wm_state.py): without it Wine waits two seconds at every hide of a
# top-level window. It ends with the display.
kelmio_start_wm_state() {
  local ready
  ready=$(mktemp -u)
  /usr/bin/python3 "$KELMIO_ROOT/tools/wm_state.py" --ready "$ready" </dev/null >/dev/null 2>&1 &
  for _ in $(seq 1 200); do
    [ -e "$ready" ] && break
    sleep 0.05
  done
  if [ ! -e "$ready" ]; then
    kelmio_log "the window-state keeper did not start on $DISPLAY"
    return 1
  fi
  rm -f "$ready"
}

kelmio_wine_env() {
  export WINEPREFIX="$BUILD_DIR/wineprefix"
  export WINEARCH=win64
  export WINEDEBUG=-all
  # No Mono or Gecko installer; and no HID and USB bus drivers: nothing here
  # talks to HID or USB devices, and their bus thread polls some 400 times a
  # second, about a sixth of a core for every prefix that runs.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winebus.sys,wineusb.sys=d"
  # Code page 1252, German month and day names.
  export LANG=de_DE.UTF-8
  unset LC_ALL
  # The ODBC data source of the tests (unixODBC behind Wine's odbc32): a
  # SQLite file in this build folder, registered in this build's own ini, so
  # that several build folders never share one.
  export KELMIO_ODBC_DIR="$BUILD_DIR/odbc"
  export ODBCINI="$KELMIO_ODBC_DIR/odbc.ini"
}

kelmio_odbc_dsn() {
  mkdir -p "$KELMIO_ODBC_DIR"
  local driver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so
  [ -f "$driver" ] || driver=SQLite3
  printf '[KelmioTest]\nDescription=Kelmio test database\nDriver=%s\nDatabase=%s/default.db\nTimeout=5000\n' \
    "$driver" "$KELMIO_ODBC_DIR" >"$ODBCINI"
}

# kelmio_slowest_cases LOG N: the N slowest cases of a ctest output.
kelmio_slowest_cases() {
  echo "slowest cases:"
  LC_ALL=C sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) \.*[^0-9]* ([0-9.]+) sec$/\2 \1/p' "$1" |
    LC_ALL=C sort -rn | LC_ALL=C awk -v n="$2" 'NR <= n { printf "  %8.1f s  %s\n", $1, $2 }'
  # awk reads to the end: with head, sort could die of SIGPIPE, and under
  # pipefail that made a passing run exit with 141.
}

# kelmio_user_folders_in PREFIX DIR: the user folders of a prefix that are
# links (Documents, Desktop, ...) point into DIR instead.
kelmio_user_folders_in() {
  local link
  for link in "$1"/drive_c/users/*/*; do
    if [ -L "$link" ] && [ "$(readlink "$link")" != "$2/${link##*/}" ]; then
      mkdir -p "$2/${link##*/}"
      ln -sfn "$2/${link##*/}" "$link"
    fi
  done
}

kelmio_wine_start() {
  kelmio_wine_env
  mkdir -p "$BUILD_DIR"
  kelmio_odbc_dsn
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    kelmio_log "creating the Wine prefix"
    wineboot -i >/dev/null 2>&1 </dev/null || true
    # Faces that reach the metric-compatible fonts only through replacements;
    # a crashing program ends at once instead of waiting in the debugger.
    local reg="$BUILD_DIR/fonts.reg"
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"Courier New"="Liberation Mono"\r\n"Times New Roman"="Liberation Serif"\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\r\n"ShowCrashDialog"=dword:00000000\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug]\r\n"Debugger"=-\r\n"Auto"="0"\r\n' >"$reg"
    wine regedit /S "$reg" >/dev/null 2>&1 </dev/null || true
    wineserver -w >/dev/null 2>&1 || true
  fi
  # With KELMIO_PRIVATE_HOME the prefix's user folders (Documents, Desktop,
  # ...) lie in the build folder instead of the Linux home, so that two
  # build folders (two test runs side by side) share no file there.
  [ -z "${KELMIO_PRIVATE_HOME:-}" ] || kelmio_user_folders_in "$WINEPREFIX" "$BUILD_DIR/home"
  # Windows-metric fonts, visible to the prefix.
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp -u /usr/share/wine/fonts/*.ttf /usr/share/fonts/truetype/liberation2/*.ttf "$fonts"/ 2>/dev/null || true
  # One server for the whole run; its output must not hold our pipes open.
  wineserver -p >/dev/null 2>&1 </dev/null
  wine wineboot >/dev/null 2>&1 </dev/null || true
}

# What a user installation leaves behind, for a fresh prefix: a shared folder
# with the hardware templates, the basic symbol library and the German help
# (written by the build's make_symbol_library.exe and make_help_file.exe) and
# a work folder, and the settings
# pointing at them (values already set are kept). The folder is
# $BUILD_DIR/userinstall unless given; the Wine prefix must be running.
kelmio_user_install() {
  local user=${1:-$BUILD_DIR/userinstall}
  local winuser
  mkdir -p "$user/shared/Templates" "$user/shared/Symbols" "$user/work"
  cp -u "$KELMIO_ROOT"/testdata/project/templates/plain.exf "$KELMIO_ROOT"/testdata/project/templates/declared.exf \
     "$user/shared/Templates/"
  winuser="Z:$(printf '%s' "$user" | tr / '\\')"
  # The adapter libraries (the build's stand-ins) in "CADLL", and the
  # compiler tools' linker files of the three CAN protocols: object, script
  # and where the logic starts.
  mkdir -p "$user/shared/CADLL"
  cp -u "$BUILD_DIR"/bin/CADLL/*.dll "$user/shared/CADLL/" 2>/dev/null || true
  local link obj script origin
  for link in "PJT_globals.o p24HJ256GP610_Logic_0X5C00.gld 0x5C00" \
              "PJT_globals_CANOPEN.o p24HJ256GP610_Lnk_CANOPEN.gld 0x10400" \
              "PJT_globals_SAEJ1939.o p24HJ256GP610_Lnk_SAEJ1939.gld 0x10800"; do
    read -r obj script origin <<<"$link"
    [ -f "$user/shared/$obj" ] || printf 'globals\n' >"$user/shared/$obj"
    [ -f "$user/shared/$script" ] ||
      printf 'MEMORY\n{\n  program (xr) : ORIGIN = %s, LENGTH = 0x3C00\n}\n' "$origin" >"$user/shared/$script"
  done
  if [ ! -f "$user/shared/Symbols/SymbolLibrary.lib" ]; then
    (cd "$BUILD_DIR/bin" && wine ./make_symbol_library.exe "$winuser\\shared\\Symbols\\SymbolLibrary.lib") ||
      { kelmio_log "the symbol library was not written"; return 1; }
  fi
  # The German help, written by the build's make_help_file.exe: the help
  # command and F1 open "GERMAN.qhf" of the shared folder.
  if [ ! -f "$user/shared/GERMAN.qhf" ]; then
    (cd "$BUILD_DIR/bin" && wine ./make_help_file.exe "$winuser\\shared\\GERMAN.qhf") ||
      { kelmio_log "the help file was not written"; return 1; }
  fi
  # Also the sheet's colour, white: without a stored value the program
  # paints the sheet black. The values are read back from an export ("reg
  # query" shows an empty value with stale text); on a loaded machine a
  # "reg add" now and then leaves nothing behind, so what is still unset
  # after a round is written again, up to three rounds.
  local current entry name value round missing
  for round in 1 2 3 4; do
    rm -f "$user/settings.reg"
    wine reg export 'HKCU\software\Kelmio' "$winuser\\settings.reg" /y >/dev/null 2>&1
    current=$(iconv -f UTF-16 -t UTF-8 "$user/settings.reg" 2>/dev/null | tr -d '\r')
    missing=""
    for entry in "ControlPath=$user/shared/Templates" "SharedPath=$user/shared" "WorkPath=$user/work" \
                 "SymbolPath=$user/shared/Symbols" "CRCanvas=16777215"; do
      name=${entry%%=*}
      value=${entry#*=}
      case "$value" in /*) value="Z:$(printf '%s' "$value" | tr / '\\')" ;; esac
      printf '%s\n' "$current" | grep -q "^\"$name\"=\"..*\"\$" && continue
      missing="$missing $name"
      [ "$round" -lt 4 ] &&
        wine reg add 'HKCU\software\Kelmio' /v "$name" /t REG_SZ /d "$value" /f >/dev/null 2>&1
    done
    [ -z "$missing" ] && return 0
  done
  kelmio_log "settings not written:$missing"
  return 1
}
