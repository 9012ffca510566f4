#!/bin/bash
# End-to-end check of reefview.exe under Wine.
# usage: reefview_e2e.sh <path to reefview.exe (x86_64 build)> <scratch dir>
# Starts its own Xvfb (-displayfd) and Wine prefix under the scratch dir; prints PASS/FAIL lines
# and exits non-zero when any check fails. Screenshots land in the scratch dir.
set -u
EXE=${1:?path to reefview.exe}
SCRATCH=${2:?scratch dir}
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
mkdir -p "$SCRATCH"
SCRATCH=$(cd "$SCRATCH" && pwd)
failures=0
pass() { echo "PASS: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A program folder with blanks and a "-x" in its name, as a parent's install might have.
FNE="$SCRATCH/Mirako -x Park/fne"
mkdir -p "$FNE" "$SCRATCH/home"
cp "$EXE" "$FNE/reefview.exe" || { echo "FAIL: cannot copy $EXE"; exit 1; }

exec 9> "$SCRATCH/displayfd"
Xvfb -displayfd 9 -screen 0 1280x800x24 -nolisten tcp > "$SCRATCH/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 9>&-
for _ in $(seq 50); do [ -s "$SCRATCH/displayfd" ] && break; sleep 0.1; done
DISPLAY_NUM=$(head -1 "$SCRATCH/displayfd")
[ -n "$DISPLAY_NUM" ] || { echo "FAIL: Xvfb did not start"; kill "$XVFB_PID"; exit 1; }

export DISPLAY=":$DISPLAY_NUM" WINEDEBUG=-all WINEARCH=win64 WINEPREFIX="$SCRATCH/prefix" \
       HOME="$SCRATCH/home" LC_ALL=zh_CN.UTF-8 \
       WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winealsa.drv=d"
cleanup() {
  "$WINESERVER" -k > /dev/null 2>&1
  kill "$XVFB_PID" > /dev/null 2>&1
}
trap cleanup EXIT

"$WINE" wineboot -i > "$SCRATCH/wineboot.log" 2>&1
"$WINESERVER" -p 60 > /dev/null 2>&1 &

window_id() { xdotool search --name '^Reefview$' 2> /dev/null | head -1; }
wait_window() {  # waits up to $1 tenths of a second for the window
  for _ in $(seq "$1"); do [ -n "$(window_id)" ] && return 0; sleep 0.1; done
  return 1
}
wait_exit() {  # pid, tenths of a second; sets RC
  for _ in $(seq "$2"); do
    if ! kill -0 "$1" 2> /dev/null; then wait "$1"; RC=$?; return 0; fi
    sleep 0.1
  done
  return 1
}
start_saver() {  # extra arguments after the quoted path
  (cd "$FNE" && exec "$WINE" "$FNE/reefview.exe" "$@") > "$SCRATCH/run.log" 2>&1 &
  SAVER_PID=$!
}
reg_value() {
  rm -f "$SCRATCH/reefview.reg"
  "$WINE" reg export 'HKCU\Software\Tidelane\Reefview3' 'Z:'"${SCRATCH//\//\\}"'\reefview.reg' /y > /dev/null 2>&1
  iconv -f UTF-16LE -t UTF-8 "$SCRATCH/reefview.reg" 2> /dev/null | tr -d '\r' | grep -i "^\"$1\"="
}

# 1. Full screen start with only the quoted path.
start_saver
if wait_window 100; then
  pass "reefview runs and shows its window"
  sleep 2
  geometry=$(xdotool getwindowgeometry "$(window_id)" 2> /dev/null | grep Geometry | awk '{print $2}')
  [ "$geometry" = "1280x800" ] && pass "full screen covers the screen ($geometry)" \
                               || fail "full-screen window is $geometry, not 1280x800"
  import -window root -display "$DISPLAY" "$SCRATCH/reefview_fullscreen.png" 2> /dev/null \
    && pass "screenshot $SCRATCH/reefview_fullscreen.png" || fail "screenshot"
  kill -0 "$SAVER_PID" 2> /dev/null && pass "still running after 2 s" || fail "ended by itself"

  # 2. A second start ends at once, silently, and the first one goes on.
  t0=$(date +%s%N)
  (cd "$FNE" && exec "$WINE" "$FNE/reefview.exe") > /dev/null 2>&1 &
  SECOND=$!
  if wait_exit "$SECOND" 50; then
    ms=$(( ($(date +%s%N) - t0) / 1000000 ))
    [ "$RC" -eq 0 ] && pass "second start ended with exit code 0 in $ms ms" \
                    || fail "second start exit code $RC"
  else
    fail "second start still running after 5 s"; kill "$SECOND" 2> /dev/null
  fi
  kill -0 "$SAVER_PID" 2> /dev/null && pass "first instance goes on" || fail "first instance ended"

  # 3. Esc ends it with exit code 0.
  xdotool key --window "$(window_id)" Escape 2> /dev/null
  if wait_exit "$SAVER_PID" 50; then
    [ "$RC" -eq 0 ] && pass "Esc ends it (exit code 0)" || fail "exit code $RC after Esc"
  else
    fail "still running 5 s after Esc"; kill "$SAVER_PID" 2> /dev/null
  fi
else
  fail "no reefview window within 10 s"; kill "$SAVER_PID" 2> /dev/null
fi

# 4. The settings were written with their defaults.
for name in StartWindowed MouseExit; do
  line=$(reg_value "$name")
  [ "$line" = "\"$name\"=dword:00000000" ] && pass "registry $line" || fail "registry $name: '$line'"
done

# 5. Other switches end at once without a window.
for sw in /c /p; do
  if [ "$sw" = /p ]; then start_saver /p 1234; else start_saver "$sw"; fi
  if wait_exit "$SAVER_PID" 50; then
    if [ "$RC" -eq 0 ] && [ -z "$(window_id)" ]; then pass "\"$sw\" ends at once (exit code 0)"
    else fail "\"$sw\": exit code $RC, window '$(window_id)'"; fi
  else
    fail "\"$sw\" still running after 5 s"; kill "$SAVER_PID" 2> /dev/null
  fi
done

# 6. StartWindowed on: a window smaller than the screen; Alt+F4 ends it.
"$WINE" reg add 'HKCU\Software\Tidelane\Reefview3' /v StartWindowed /t REG_DWORD /d 1 /f > /dev/null 2>&1
start_saver
if wait_window 100; then
  sleep 2
  geometry=$(xdotool getwindowgeometry "$(window_id)" 2> /dev/null | grep Geometry | awk '{print $2}')
  [ -n "$geometry" ] && [ "$geometry" != "1280x800" ] && pass "windowed start ($geometry)" \
                                                    || fail "windowed start gave '$geometry'"
  import -window root -display "$DISPLAY" "$SCRATCH/reefview_windowed.png" 2> /dev/null
  xdotool key --window "$(window_id)" alt+F4 2> /dev/null
  if wait_exit "$SAVER_PID" 50; then
    [ "$RC" -eq 0 ] && pass "Alt+F4 ends the windowed run" || fail "exit code $RC after Alt+F4"
  else
    fail "windowed run still going 5 s after Alt+F4"; kill "$SAVER_PID" 2> /dev/null
  fi
  line=$(reg_value StartWindowed)
  [ "$line" = '"StartWindowed"=dword:00000001' ] && pass "StartWindowed kept: $line" \
                                                 || fail "StartWindowed after run: '$line'"
else
  fail "no window with StartWindowed on"; kill "$SAVER_PID" 2> /dev/null
fi

# 7. A value of another type is the user's: neither the start nor the end overwrites it.
"$WINE" reg add 'HKCU\Software\Tidelane\Reefview3' /v MouseExit /t REG_SZ /d 1 /f > /dev/null 2>&1
start_saver
if wait_window 100; then
  sleep 1
  xdotool key --window "$(window_id)" alt+F4 2> /dev/null
  wait_exit "$SAVER_PID" 50 || { fail "run with a text MouseExit still going 5 s after Alt+F4"; kill "$SAVER_PID" 2> /dev/null; }
else
  fail "no window with a text MouseExit"; kill "$SAVER_PID" 2> /dev/null
fi
line=$(reg_value MouseExit)
[ "$line" = '"MouseExit"="1"' ] && pass "MouseExit of another type kept: $line" \
                              || fail "MouseExit after run: '$line'"

if [ "$failures" -eq 0 ]; then echo "reefview e2e: all checks passed"; exit 0; fi
echo "reefview e2e: $failures check(s) failed"
exit 1
