#!/usr/bin/env bash
# The window rules that a child's and a parent's hands meet under Wine: no system menu on the
# borderless start window, dragging only by the map, Tab through the parent panel, cursors of the
# links and edit boxes, the keyboard on a picture button, and a notice left open that comes over a
# new player.
source "$(dirname "$0")/lib.sh"
e2e_begin window_rules
e2e_program_folder prog
# Two empty categories, for the notice that a category has no lessons.
rm -f "$PROG"/tulex/yweg/* "$PROG"/tulex/xxyy/*

e2e_start
check "MainWindow appears" drv wait-window MainWindow 20000
drv sleep 1000

# Border style 0: no title bar and no system menu, so Alt+Space opens nothing.
read -r style _ <<<"$(drv style MainWindow)"
check "MainWindow has no system menu" test $((0x$style & 0x00080000)) -eq 0
drv focus MainWindow/退出 + send-keys alt-space + sleep 700
check_eq "Alt+Space opens no menu" 0 "$(drv class-count '#32768')"
check_eq "and the park runs on" running "$(e2e_wait_exit 1)"

# Dragging starts on the map background only.
before=$(drv rect MainWindow)
drv drag MainWindow/图片框1 100 50 60 40
check_eq "the logo does not drag the window" "$before" "$(drv rect MainWindow)"
drv drag MainWindow/时间标签1 20 10 60 40
check_eq "the clock does not drag the window" "$before" "$(drv rect MainWindow)"
drv drag MainWindow/图片框2 40 640 60 40
read -r x0 y0 _ <<<"$before"
read -r x1 y1 _ <<<"$(drv rect MainWindow)"
check_eq "the map drags the window" "60 40" "$((x1 - x0)) $((y1 - y0))"
shot dragged

# Tab and Shift+Tab in the parent panel follow the listed order. The window draws 家长管理 itself:
# a real click finds it there.
drv mouse-click MainWindow/家长管理
check "a real click on 家长管理 opens the panel's notice" drv msgbox-wait 10000
drv msgbox-ok
drv sleep 500
drv focus MainWindow/家长分组框1/编辑框1 + sleep 200
check_eq "编辑框1 has the focus" 编辑框1 "$(drv focused MainWindow)"
drv send-keys tab + sleep 300
check_eq "Tab from 编辑框1 goes to 编辑框2" 编辑框2 "$(drv focused MainWindow)"
drv send-keys tab + sleep 300
check_eq "then to 按钮1" 按钮1 "$(drv focused MainWindow)"
drv send-keys shift-tab + sleep 300
drv send-keys shift-tab + sleep 300
check_eq "Shift+Tab goes back to 编辑框1" 编辑框1 "$(drv focused MainWindow)"
drv send-keys shift-tab + sleep 300
check_eq "and before it 时间编辑框1" 时间编辑框1 "$(drv focused MainWindow)"
shot panel_tab
# After the panel the focus goes on to 家长管理, and the space bar works it: the panel closes.
drv focus MainWindow/家长分组框1/设定取消按钮 + sleep 200
drv send-keys tab + sleep 300
check_eq "Tab from 设定取消按钮 goes on to 家长管理" 家长管理 "$(drv focused MainWindow)"
drv send-keys space
check "Space on 家长管理 works it" drv msgbox-wait 5000
drv msgbox-ok + sleep 500
check_eq "and the panel is hidden again" 0 "$(drv visible MainWindow/家长分组框1)"

# A notice left open from an empty category comes over the next player.
drv click MainWindow/英文儿歌
check "an empty category opens the player" drv wait-window PlayerWindow 10000
check "and the notice" drv wait-window NoLessonsWindow 10000
drv sleep 1000
drv close PlayerWindow
check "the close box closes the player" drv wait-gone PlayerWindow 10000
check "MainWindow comes back" drv wait-window MainWindow 10000
drv sleep 500
check_eq "the notice is still open" 1 "$(drv exists NoLessonsWindow)"
drv click MainWindow/学英语
check "another empty category opens a new player" drv wait-window PlayerWindow 10000
drv sleep 1500
check_eq "one notice" 1 "$(drv count NoLessonsWindow)"
check_eq "the notice lies over the new player" 1 "$(drv above NoLessonsWindow PlayerWindow)"
shot notice_over_player

e2e_end
