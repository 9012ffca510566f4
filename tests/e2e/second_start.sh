#!/usr/bin/env bash
# end-to-end: a second start of the park under Wine through another spelling of the program folder
# (a drive letter mapped onto it) finds the same park, brings it forward and ends.
source "$(dirname "$0")/lib.sh"
e2e_begin second_start
e2e_program_folder prog

# second_start EXE RCFILE: starts the park once more in the background, its exit code into RCFILE.
second_start() {
  rm -f "$2"
  ( cd "$PROG" && "$WINE" "$1" </dev/null >/dev/null 2>&1; echo $? >"$2" ) &
}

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
