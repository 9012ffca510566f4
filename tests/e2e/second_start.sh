#!/usr/bin/env bash
# end-to-end: a second start of the park under Wine. While the first still waits on its update
# check, the second waits for its start window, brings it forward and ends; and a second start
# through another spelling of the program folder (a drive letter mapped onto it) finds the same park.
source "$(dirname "$0")/lib.sh"
e2e_begin second_start
e2e_program_folder prog
PORT=47811
SERVER_PID=
trap '[[ -n $SERVER_PID ]] && kill "$SERVER_PID" 2>/dev/null; e2e_end' EXIT

# second_start EXE RCFILE: starts the park once more in the background, its exit code into RCFILE.
second_start() {
  rm -f "$2"
  ( cd "$PROG" && "$WINE" "$1" </dev/null >/dev/null 2>&1; echo $? >"$2" ) &
}

# --- while the first park still waits on its update check (a server that never answers) -------
python3 "$(dirname "$0")/tools_j/version_server.py" "$PORT" silent >"$E2E_T/server.out" 2>/dev/null &
SERVER_PID=$!
for _ in $(seq 50); do grep -q ready "$E2E_T/server.out" && break; sleep 0.1; done
e2e_start
first_rc=$PARK_RC
# The start window exists, hidden, once the first park holds the guard and waits on the server.
for _ in $(seq 40); do [[ $(drv exists MainWindow) == 1 ]] && break; drv sleep 100; done
check_eq "the first park waits on its update check, MainWindow made but hidden" "1 0" \
  "$(drv exists MainWindow) $(drv shown MainWindow)"
second_start "$PROG/Mirako.exe" "$E2E_T/second.rc"
drv sleep 1500
check_eq "MainWindow is still hidden" 0 "$(drv shown MainWindow)"
check "and the second start still waits for it" test ! -s "$E2E_T/second.rc"
check "MainWindow appears" drv wait-window MainWindow 20000
check_eq "then the second start ends with exit code 0" 0 "$(e2e_wait_exit 15 "$E2E_T/second.rc")"
check_eq "one MainWindow, in front" "1 MainWindow" "$(drv count MainWindow) $(drv foreground)"
check_eq "the first park goes on" running "$(e2e_wait_exit 1 "$first_rc")"
drv key MainWindow esc
check_eq "Esc ends the first park" 0 "$(e2e_wait_exit 15 "$first_rc")"
kill "$SERVER_PID" 2>/dev/null
wait "$SERVER_PID" 2>/dev/null
SERVER_PID=

# --- another spelling of the same folder: a drive letter mapped onto it, as subst makes one ------
ln -sfn "$PROG" "$WINEPREFIX/dosdevices/y:"
e2e_start "$(winpath "$PROG/Mirako.exe")"
first_rc=$PARK_RC
check "started as $(winpath "$PROG/Mirako.exe"): MainWindow appears" drv wait-window MainWindow 20000
second_start 'Y:\Mirako.exe' "$E2E_T/drive.rc"
check_eq "a second start as Y:\\Mirako.exe ends with exit code 0" 0 "$(e2e_wait_exit 20 "$E2E_T/drive.rc")"
check_eq "one MainWindow, in front" "1 MainWindow" "$(drv count MainWindow) $(drv foreground)"
drv key MainWindow esc
check_eq "Esc ends the first park" 0 "$(e2e_wait_exit 15 "$first_rc")"

e2e_end
