#!/usr/bin/env bash
# The eye-rest lock under Wine: with 保护时长 = 1 and a lesson open the park locks within a minute
# and starts reefview; wrong and empty entries are refused; the right password unlocks; with
# reefview missing the park still locks, silently, and 退出Mirako ends it.
source "$(dirname "$0")/lib.sh"
e2e_begin lock
e2e_program_folder "学习 乐园"
ini=$PROG/fne/peizi.ini
# 保护时长=1 (GBK), keeping the rest of the installed file.
python3 - "$ini" <<'EOF'
import re, sys
p = sys.argv[1]
key = "保护时长".encode("gbk")
b = open(p, "rb").read()
b2 = re.sub(re.escape(key) + rb"=[^\r\n]*", key + b"=1", b)
open(p, "wb").write(b2 if b2 != b else b + "[屏保设置]\r\n".encode("gbk") + key + b"=1\r\n")
EOF

expect_msg() {
  local got=
  drv msgbox-wait 15000 && got=$(drv msgbox-text | sed -n 2p)
  check_eq "message \"$1\"" "$1" "$got"
  drv msgbox-ok + sleep 500
}

# lock_up: starts the park, opens a lesson at once and waits for the lock (ticks come at 60 s).
lock_up() {
  e2e_start
  drv wait-window MainWindow 20000 + sleep 800 + click MainWindow/英文儿歌 + wait-window PlayerWindow 10000 \
    + sleep 1000 + list-choose PlayerWindow/播放列表框 0 >/dev/null
  check "$1: PlayerWindow open with a lesson" drv wait-window PlayerWindow 1000
  check "$1: RestLockWindow within a minute" drv wait-window RestLockWindow 75000
  drv sleep 1500
}

lock_up "with reefview"
check_eq "the player was closed" 0 "$(drv exists PlayerWindow)"
check_eq "MainWindow stays hidden and is disabled" "0 0" "$(drv shown MainWindow) $(drv enabled MainWindow)"
check_eq "RestLockWindow 380x250, centred" "450 275 380 250" "$(drv rect RestLockWindow)"
check_eq "标签1 shows the factory password" $'请家长输入密码：\n默认：580317' "$(drv text RestLockWindow/标签1)"
check_match "标签3 shows the usage time" '^00:0[01]:[0-9]{2}$' "$(drv text RestLockWindow/标签3)"
check_eq "buttons" "退出Mirako|确认解除" "$(drv text RestLockWindow/按钮2)|$(drv text RestLockWindow/按钮1)"
check "reefview is running" test -n "$(prefix_pids 'fne.reefview\.exe')"
shot lock_with_reefview
check_eq "no message on locking" 0 "$(drv msgbox-count)"

drv set-text RestLockWindow/编辑框1 "" + click RestLockWindow/按钮1
expect_msg "请输入密码！"
drv set-text RestLockWindow/编辑框1 "580318" + click RestLockWindow/按钮1
expect_msg "您输入的密码不正确！"
check_eq "still locked" "1 0" "$(drv shown RestLockWindow) $(drv enabled MainWindow)"
drv close RestLockWindow + sleep 1500
check_eq "a close request does not escape the lock" "1 0" "$(drv shown RestLockWindow) $(drv enabled MainWindow)"
shot lock_window
# The close request may answer with a message of its own: close it.
[[ $(drv msgbox-count) == 0 ]] || drv msgbox-ok + sleep 500
drv set-text RestLockWindow/编辑框1 "580317" + click RestLockWindow/按钮1
check "the right password closes RestLockWindow" drv wait-gone RestLockWindow 10000
check_until "MainWindow is back, shown and enabled" "1 1" 10 shown MainWindow + enabled MainWindow
check_eq "no second PlayerWindow" 0 "$(drv exists PlayerWindow)"
shot unlocked
for pid in $(prefix_pids 'fne.reefview\.exe'); do kill "$pid" 2>/dev/null; done
drv key MainWindow esc
check_eq "the park ends with exit code 0" 0 "$(e2e_wait_exit 15)"

# reefview missing: the lock comes all the same, with no message; 退出Mirako ends the park.
rm -f "$PROG/fne/reefview.exe"
lock_up "without reefview"
check_eq "no message about the missing program" 0 "$(drv msgbox-count)"
check_eq "MainWindow disabled" 0 "$(drv enabled MainWindow)"
drv set-text RestLockWindow/编辑框1 "" + click RestLockWindow/按钮2
expect_msg "请输入密码！"
drv set-text RestLockWindow/编辑框1 "580317" + click RestLockWindow/按钮2
check_eq "退出Mirako with the right password ends the park with exit code 0" 0 "$(e2e_wait_exit 15)"

e2e_end
