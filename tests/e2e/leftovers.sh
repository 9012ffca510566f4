#!/usr/bin/env bash
# end-to-end: the tune files in the user's temporary folder. A start removes those that ended
# parks left (a power cut, a kill) and nothing else; a running park's stay; the session's end
# removes the running park's own.
source "$(dirname "$0")/lib.sh"
e2e_begin leftovers
e2e_program_folder prog

temp=$(find "$WINEPREFIX/drive_c/users" -mindepth 2 -maxdepth 2 -type d -name Temp ! -path '*/Public/*' | head -1)
mkdir -p "$temp"
ended=("mirako_1_main_tune.mid" "mirako_4000000000_main_tune.mid")
foreign=("mirako_1_notes.txt" "mirako_1_main_tune.mid.part" "mirako_x_main_tune.mid" "Mirako_1_main_tune.mid")
for f in "${ended[@]}" "${foreign[@]}"; do echo leftover >"$temp/$f"; done

# own_files PID: the tune files of that park.
own_files() { (cd "$temp" && ls mirako_"$1"_* 2>/dev/null); }
# wait_own PID: until that park has written its tune.
wait_own() { for _ in $(seq 60); do [[ -n $(own_files "$1") ]] && return 0; sleep 0.25; done; return 1; }

e2e_start
first_rc=$PARK_RC
check "MainWindow appears" drv wait-window MainWindow 20000
first=$(drv pid MainWindow)
check "the park writes its tune" wait_own "$first"
left=$(cd "$temp" && ls "${ended[@]}" 2>/dev/null)
check_eq "the files of ended parks are gone" "" "$left"
kept=$(cd "$temp" && ls "${foreign[@]}" 2>/dev/null | wc -l)
check_eq "names that are not exactly ours stay" "${#foreign[@]}" "$kept"

# A second park from another folder (so not the same park) starts while the first plays.
e2e_program_folder prog2
second_rc=$E2E_T/second.rc
( cd "$E2E_T/prog2" && "$WINE" "$E2E_T/prog2/Mirako.exe" </dev/null >/dev/null 2>&1; echo $? >"$second_rc" ) &
for _ in $(seq 80); do [[ $(drv count MainWindow) == 2 ]] && break; drv sleep 250; done
check_eq "two parks run" 2 "$(drv count MainWindow)"
check_eq "the running park's tune file stays" "mirako_${first}_main_tune.mid" "$(own_files "$first")"

# The end of the session: every program gets WM_QUERYENDSESSION and WM_ENDSESSION.
"$WINE" wineboot --end-session >/dev/null 2>&1
mine=$(cd "$temp" && ls mirako_[0-9]*_main_tune.mid 2>/dev/null | paste -sd' ')
check_eq "the session's end removes the parks' tune files" "" "$mine"
# Both parks go on (Wine ends no program here): Esc ends them.
drv key MainWindow esc
drv key MainWindow esc
check_eq "and the parks end normally" "0 0" "$(e2e_wait_exit 15 "$first_rc") $(e2e_wait_exit 15 "$second_rc")"

e2e_end
