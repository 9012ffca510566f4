#!/usr/bin/env bash
# end-to-end: the eye-rest lock under Wine: a lesson open with 保护时长=1 locks within a minute and
# starts reefview; the parent password unlocks; the lock without fne/reefview.exe.
source "$(dirname "$0")/lib.sh"
e2e_begin eye_rest_lock

# The installed settings file as the build made it (GBK, CR LF, factory password hashed) with a
# one-minute period.
set_period() {
  iconv -f GBK -t UTF-8 "$E2E_DIST/fne/peizi.ini" | tr -d '\r' |
    sed 's/^保护时长=.*/保护时长=1/' | sed 's/$/\r/' | iconv -f UTF-8 -t GBK >"$PROG/fne/peizi.ini"
}

# reefview processes of this test's prefix only (other prefixes may run their own).
reefview_pids() {
  local pid
  for pid in $(pgrep -f 'reefview\.exe'); do
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$pid"
  done
}

# Starts the park from PROG, opens a category with lessons and waits for the lock.
open_lesson_and_wait_for_lock() {
  e2e_start
  check "MainWindow appears" drv wait-window MainWindow 20000
  drv sleep 1000
  drv click MainWindow/英文儿歌
  check "a category with lessons opens PlayerWindow" drv wait-window PlayerWindow 10000
  check "RestLockWindow within 75 s" drv wait-window RestLockWindow 75000
  drv sleep 1000
}

# --- with reefview -------------------------------------------------------------------------------
e2e_program_folder "学习 乐园"
set_period
open_lesson_and_wait_for_lock
check_eq "PlayerWindow closed by the lock" 0 "$(drv exists PlayerWindow)"
# Asked again for a moment: the driver may start just as reefview takes the screen.
check_until "RestLockWindow 380x250 centred on 1280x800" "450 275 380 250" 5 rect RestLockWindow
check_eq "MainWindow hidden and disabled" "0 0" "$(drv shown MainWindow) $(drv enabled MainWindow)"
check_match "标签3 shows the usage time of the lock, about a minute" '^00:(00:59|01:0[0-9])$' "$(drv text RestLockWindow/标签3)"
for _ in $(seq 50); do [[ -n $(reefview_pids) ]] && break; sleep 0.1; done
pid=$(reefview_pids | head -1)
check "reefview.exe running" test -n "$pid"
check_match "reefview started from the program folder with blanks" '学习 乐园.fne.reefview\.exe' \
  "$(tr '\0' ' ' 2>/dev/null <"/proc/${pid:-0}/cmdline")"
shot lock_with_reefview

drv key RestLockWindow esc + sleep 500 + close RestLockWindow + sleep 700
check_eq "Esc and WM_CLOSE leave RestLockWindow up" "1 0" "$(drv shown RestLockWindow) $(drv msgbox-count)"

# Entries: message texts; only the right password unlocks.
while IFS='|' read -r entry message; do
  drv set-text RestLockWindow/编辑框1 "$entry" + click RestLockWindow/按钮1
  check "'$entry' gives a message" drv msgbox-wait 15000
  check_eq "'$entry' message" "$message" "$(drv msgbox-text | sed -n 2p)"
  drv msgbox-ok + sleep 500
  check_eq "'$entry' keeps the lock" "1 0" "$(drv shown RestLockWindow) $(drv shown MainWindow)"
done <<'CASES'
|请输入密码！
123456|您输入的密码不正确！
5803170|您输入的密码不正确！
CASES

drv set-text RestLockWindow/编辑框1 580317 + click RestLockWindow/按钮1
check "580317 + 确认解除 closes RestLockWindow" drv wait-gone RestLockWindow 15000
drv sleep 500
check_eq "MainWindow shown and enabled again, no message" "1 1 0" \
  "$(drv shown MainWindow) $(drv enabled MainWindow) $(drv msgbox-count)"
check_eq "park still running" running "$(e2e_wait_exit 1)"
drv key MainWindow esc
check_eq "park ends with exit code 0" 0 "$(e2e_wait_exit 15)"
for pid in $(reefview_pids); do kill "$pid"; done

# --- without reefview: the lock all the same, and no message -------------------------------------
e2e_program_folder "学习 乐园 2"
set_period
rm -f "$PROG/fne/reefview.exe"
open_lesson_and_wait_for_lock
drv sleep 1500
check_eq "lock without reefview: no message" 0 "$(drv msgbox-count)"
check_eq "lock without reefview: MainWindow hidden and disabled" "0 0" "$(drv shown MainWindow) $(drv enabled MainWindow)"

# A second start during the lock (the desktop shortcut) brings the lock window forward and ends;
# the child gets no fresh start window.
drv focus MainWindow + sleep 300
rm -f "$E2E_T/second.rc"
( cd "$PROG" && "$WINE" "$PROG/Mirako.exe" </dev/null >/dev/null 2>&1; echo $? >"$E2E_T/second.rc" ) &
check_eq "a second start ends with exit code 0" 0 "$(e2e_wait_exit 20 "$E2E_T/second.rc")"
check_eq "one MainWindow, hidden and disabled" "1 0 0" \
  "$(drv count MainWindow) $(drv shown MainWindow) $(drv enabled MainWindow)"
check_eq "the lock window is in front" RestLockWindow "$(drv foreground)"
check_eq "no message" 0 "$(drv msgbox-count)"
shot lock_window
import -display "$DISPLAY" -window root -crop 380x250+450+275 "$ART/lock_window_only.png" 2>/dev/null
# 标签2's text (pure blue on the picture) in its 240x88 box: three lines of 29 px, each a band of
# rows apart from the next, the last one ending above the box's bottom row.
bands=$(convert "$ART/lock_window_only.png" +repage -crop 240x88+120+0 +repage -depth 8 txt:- 2>/dev/null |
  awk -F'[ ,:]+' 'NR > 1 && /#0000FF/ { ink[$2] = 1 }
    END { for (y = 0; y < 88; y++) if (ink[y]) { if (!ink[y - 1]) n++; last = y }
          print n + 0, last + 0 }')
check_match "标签2: three lines that do not overlap, none cut off" '^3 ([0-7][0-9]|8[0-6])$' "$bands"
drv set-text RestLockWindow/编辑框1 580317 + click RestLockWindow/按钮1
check "and it unlocks" drv wait-gone RestLockWindow 15000

e2e_end
