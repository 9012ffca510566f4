# Shared by the end-to-end tests: a display, a Wine prefix, a program folder and HOME of the
# test's own, the driver, checks and clean-up. Source it, then call e2e_begin NAME.
#
# Environment (all optional):
#   E2E_WORK       scratch folder (default /tmp/mirako-e2e); prefixes live here
#   E2E_TEMPLATE   warmed prefix to copy (default $E2E_WORK/template, made on first use)
#   E2E_DISPLAY    a display number to use instead of letting Xvfb pick one (-displayfd)
#   E2E_SCREEN     screen size for the next e2e_begin (default 1280x800)
#   E2E_BUILD      the win64 build folder holding e2e_driver.exe (default build/win64)
#   E2E_DIST       the program folder to copy (default dist/win64)
# Output: one "ok - ..." or "not ok - ..." line per check; scripts/test.sh counts them.

E2E_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
E2E_WORK=${E2E_WORK:-/tmp/mirako-e2e}
E2E_TEMPLATE=${E2E_TEMPLATE:-$E2E_WORK/template}
E2E_BUILD=${E2E_BUILD:-$E2E_ROOT/build/win64}
E2E_DIST=${E2E_DIST:-$E2E_ROOT/dist/win64}
E2E_ARTIFACTS=${E2E_ARTIFACTS:-$E2E_ROOT/build/e2e-artifacts}
WINE=/usr/lib/wine/wine64
source "$E2E_ROOT/scripts/wine_fonts.sh"
WINESERVER=/usr/lib/wine/wineserver64
DRIVER=$E2E_BUILD/tests/e2e/e2e_driver.exe

E2E_PASSED=0
E2E_FAILED=0
E2E_XVFB_PID=
E2E_PIDS=()

_e2e_wine_env() {
  export WINEDEBUG=-all WINEARCH=win64 WINEPREFIX="$1" HOME="$2"
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winealsa.drv=d" LC_ALL=zh_CN.UTF-8
}

# Starts Xvfb with the given size; sets DISPLAY and E2E_XVFB_PID.
_e2e_start_xvfb() {
  local size=$1 fdfile
  if [[ -n ${E2E_DISPLAY:-} ]]; then
    Xvfb ":$E2E_DISPLAY" -screen 0 "${size}x24" -nolisten tcp 2>/dev/null &
    E2E_XVFB_PID=$!
    export DISPLAY=:$E2E_DISPLAY
    for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$E2E_DISPLAY ]] && break; sleep 0.1; done
  else
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fdfile" 2>/dev/null &
    E2E_XVFB_PID=$!
    for _ in $(seq 100); do grep -q . "$fdfile" && break; sleep 0.1; done
    export DISPLAY=:$(head -1 "$fdfile")
    rm -f "$fdfile"
  fi
}

_e2e_stop_xvfb() {
  if [[ -n $E2E_XVFB_PID ]]; then
    kill "$E2E_XVFB_PID" 2>/dev/null
    wait "$E2E_XVFB_PID" 2>/dev/null
    E2E_XVFB_PID=
  fi
}

# Makes the warmed template prefix once (wineboot takes 7-20 s; a copy takes a few), with the
# park's Chinese font. A template made before the font was added is made again.
_e2e_ensure_template() {
  [[ $(cat "$E2E_TEMPLATE/.ready" 2>/dev/null) == "$PARK_WINE_FONT" ]] && return 0
  echo "# preparing the template Wine prefix $E2E_TEMPLATE"
  rm -rf "$E2E_TEMPLATE" "$E2E_TEMPLATE.home"
  mkdir -p "$E2E_TEMPLATE.home"
  (
    _e2e_wine_env "$E2E_TEMPLATE" "$E2E_TEMPLATE.home"
    E2E_XVFB_PID=
    _e2e_start_xvfb 1280x800
    "$WINE" wineboot -i >/dev/null 2>&1
    park_wine_fonts "$WINE"
    rc=$?
    "$WINESERVER" -w
    _e2e_stop_xvfb
    exit $rc
  ) || return 1
  echo "$PARK_WINE_FONT" >"$E2E_TEMPLATE/.ready"
}

# e2e_begin NAME: a fresh display (size E2E_SCREEN), prefix, HOME and artefact folder.
e2e_begin() {
  E2E_NAME=$1
  E2E_T=$E2E_WORK/$E2E_NAME
  ART=$E2E_ARTIFACTS/$E2E_NAME
  rm -rf "$E2E_T" "$ART"
  mkdir -p "$E2E_T/home/Desktop" "$ART"
  if [[ ! -f $DRIVER ]]; then
    echo "not ok - $E2E_NAME: driver missing ($DRIVER)"
    E2E_FAILED=$((E2E_FAILED + 1))
    e2e_end
  fi
  if ! _e2e_ensure_template; then
    echo "not ok - $E2E_NAME: the template prefix could not be made ($E2E_TEMPLATE)"
    E2E_FAILED=$((E2E_FAILED + 1))
    e2e_end
  fi
  cp -a "$E2E_TEMPLATE" "$E2E_T/prefix"
  rm -f "$E2E_T/prefix/.ready"
  # The copy's user folders still link into the template's HOME: point them at this test's.
  local link target
  while IFS= read -r link; do
    target=$(readlink "$link")
    if [[ $target == "$E2E_TEMPLATE.home"* ]]; then
      target=$E2E_T/home${target#"$E2E_TEMPLATE.home"}
      mkdir -p "$target"
      ln -sfn "$target" "$link"
    fi
  done < <(find "$E2E_T/prefix/drive_c/users" -maxdepth 2 -type l)
  _e2e_wine_env "$E2E_T/prefix" "$E2E_T/home"
  _e2e_start_xvfb "${E2E_SCREEN:-1280x800}"
  "$WINESERVER" -p 120
  trap e2e_end EXIT
  trap 'exit 1' TERM INT
  echo "# $E2E_NAME on $DISPLAY, prefix $WINEPREFIX"
}

# e2e_screen SIZE: ends every program of the prefix and gives the test a new screen of SIZE.
e2e_screen() {
  local pid
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  "$WINESERVER" -k 2>/dev/null
  "$WINESERVER" -w 2>/dev/null
  _e2e_stop_xvfb
  _e2e_start_xvfb "$1"
  "$WINESERVER" -p 120
}

# The C: path of a Unix path inside the prefix's drive_c, or Z: for others.
winpath() {
  local p=$1
  if [[ $p == "$WINEPREFIX/drive_c/"* ]]; then
    p="C:\\${p#"$WINEPREFIX/drive_c/"}"
  else
    p="Z:$p"
  fi
  printf '%s\n' "${p//\//\\}"
}

# e2e_program_folder [SUBPATH]: copies the program folder to $E2E_T/SUBPATH (default "prog");
# sets PROG. SUBPATH may hold blanks and Chinese.
e2e_program_folder() {
  PROG=$E2E_T/${1:-prog}
  mkdir -p "$PROG"
  cp -a "$E2E_DIST/." "$PROG/"
}

# e2e_start [EXE [ARGS...]]: starts the park (default $PROG/Mirako.exe) in the background; sets
# PARK_PID (the Wine process) and PARK_RC (the file that receives its exit code).
e2e_start() {
  local exe=${1:-$PROG/Mirako.exe} n=${#E2E_PIDS[@]}
  shift $(($# > 0))
  local args=("$@")
  # One park at a time: a run that a failed check left behind would answer for the next one.
  if [[ -n ${PARK_PID:-} ]] && kill -0 "$PARK_PID" 2>/dev/null; then
    echo "# the previous program was still running: stopped"
    kill "$PARK_PID" 2>/dev/null
    sleep 1
  fi
  PARK_RC=$E2E_T/run$n.rc
  rm -f "$PARK_RC" "$PARK_RC.pid"
  (
    cd "$(dirname "$exe")" || exit
    "$WINE" "$exe" "${args[@]}" </dev/null >"$E2E_T/run$n.log" 2>&1 &
    echo $! >"$PARK_RC.pid"
    wait $!
    echo $? >"$PARK_RC"
  ) &
  while [[ ! -s $PARK_RC.pid ]]; do sleep 0.05; done
  PARK_PID=$(<"$PARK_RC.pid")
  E2E_PIDS+=("$PARK_PID")
}

# e2e_wait_exit SECONDS [RCFILE]: waits for the park started last (or the one writing RCFILE) to end;
# prints its exit code, or "running".
e2e_wait_exit() {
  local secs=${1:-10} rc=${2:-$PARK_RC} i
  for ((i = 0; i < secs * 10; i++)); do
    if [[ -s $rc ]]; then
      cat "$rc"
      return 0
    fi
    sleep 0.1
  done
  echo running
}

# prefix_pids PATTERN: PIDs of this prefix's processes whose command line matches PATTERN.
prefix_pids() {
  local p
  for p in /proc/[0-9]*; do
    tr '\0' ' ' <"$p/cmdline" 2>/dev/null | grep -q -- "$1" || continue
    tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "${p#/proc/}"
  done
}

# drv COMMAND ARGS...: runs the driver; its output with CR removed.
drv() {
  "$WINE" "$DRIVER" "$@" </dev/null 2>>"$E2E_T/driver.log" | tr -d '\r'
  return "${PIPESTATUS[0]}"
}

_e2e_result() {
  if [[ $1 == 0 ]]; then
    echo "ok - $E2E_NAME: $2"
    E2E_PASSED=$((E2E_PASSED + 1))
  else
    echo "not ok - $E2E_NAME: $2${3:+ ($3)}"
    E2E_FAILED=$((E2E_FAILED + 1))
  fi
}

# check DESCRIPTION COMMAND...: passes when the command succeeds.
check() {
  local desc=$1
  shift
  "$@" >/dev/null 2>&1
  _e2e_result $? "$desc"
}

# check_eq DESCRIPTION EXPECTED ACTUAL
check_eq() {
  if [[ $2 == "$3" ]]; then _e2e_result 0 "$1"; else _e2e_result 1 "$1" "expected '$2', got '$3'"; fi
}

# check_match DESCRIPTION REGEX ACTUAL
check_match() {
  if [[ $3 =~ $2 ]]; then _e2e_result 0 "$1"; else _e2e_result 1 "$1" "'$3' does not match '$2'"; fi
}

# check_until DESCRIPTION EXPECTED SECONDS DRIVER-ARGS...: polls the driver's output (lines joined
# by blanks) until it equals EXPECTED (for effects that a handler brings about a moment later).
check_until() {
  local desc=$1 want=$2 secs=$3 got i
  shift 3
  for ((i = 0; i < secs * 4; i++)); do
    got=$(drv "$@" | paste -sd' ')
    [[ $got == "$want" ]] && break
    sleep 0.25
  done
  check_eq "$desc" "$want" "$got"
}

# expect_msg TEXT [MS]: a message box with TEXT comes up within MS (default 15000); closes it with OK.
expect_msg() {
  local got=
  drv msgbox-wait "${2:-15000}" && got=$(drv msgbox-text | sed -n 2p)
  check_eq "message \"$1\"" "$1" "$got"
  drv msgbox-ok + sleep 500
}

# shot NAME: screenshot of the whole screen into the artefact folder.
shot() {
  import -display "$DISPLAY" -window root "$ART/$1.png" 2>/dev/null || echo "# screenshot $1 failed"
}

# Stops what this test started (by PID), its wineserver and display, and removes its prefix.
e2e_end() {
  trap - EXIT
  local pid
  for pid in "${E2E_PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  if [[ -n ${WINEPREFIX:-} ]]; then "$WINESERVER" -k 2>/dev/null; "$WINESERVER" -w 2>/dev/null; fi
  _e2e_stop_xvfb
  [[ -n ${E2E_KEEP:-} ]] || rm -rf "$E2E_T/prefix"
  echo "# $E2E_NAME: $E2E_PASSED passed, $E2E_FAILED failed"
  if ((E2E_FAILED > 0)); then exit 1; fi
  exit 0
}
