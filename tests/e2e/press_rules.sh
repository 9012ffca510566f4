#!/usr/bin/env bash
# What a press, a key and a paste do in the park's real windows: a press ends when the focus
# moves, the space bar works only the button that had the focus, a paste that the period box
# refuses leaves it as it was, the playlist's cursor holds over its scroll bar, and a driver that
# stops taking its messages cannot hold the park.
source "$(dirname "$0")/lib.sh"
e2e_begin press_rules
e2e_program_folder prog
# Enough lessons for the playlist to scroll.
for i in $(seq -w 1 60); do cp "$PROG/tulex/xgs/乌鸦喝水.swf" "$PROG/tulex/xgs/第${i}课.swf"; done

e2e_start
check "MainWindow appears" drv wait-window MainWindow 20000
drv sleep 1000

# The mouse pressed on 更多按钮2, Tab, let go over it: the press ended with the focus.
drv mouse-down MainWindow/更多按钮2 + sleep 300 + send-keys tab + sleep 300
check_eq "Tab moves the focus from 更多按钮2 to 家长管理" 家长管理 "$(drv focused MainWindow)"
drv mouse-up + sleep 1500
check_eq "the release after Tab opens no player" 0 "$(drv count PlayerWindow)"

# Space held on 按钮3, Tab, Space let go: nothing is clicked.
drv mouse-click MainWindow/按钮3 + sleep 300
check_eq "a click gives 按钮3 the focus" 按钮3 "$(drv focused MainWindow)"
drv key-down space + sleep 200 + send-keys tab + sleep 200 + key-up space + sleep 1500
check_eq "Space let go after Tab works no button" 0 "$(drv count PlayerWindow)"
check_eq "and the focus is on 更多按钮2" 更多按钮2 "$(drv focused MainWindow)"
shot press_then_tab

# The space bar still works the button that has the focus.
drv key-down space + sleep 200 + key-up space
check "Space on 更多按钮2 opens the player" drv wait-window PlayerWindow 10000
drv sleep 1000 + close PlayerWindow
check "MainWindow comes back" drv wait-window MainWindow 10000
drv sleep 500

# A paste that the period box refuses leaves it as it was; one it takes goes in.
drv mouse-click MainWindow/家长管理
drv msgbox-wait 5000 && drv msgbox-ok
drv sleep 500
box=MainWindow/家长分组框1/时间编辑框1
drv set-text "$box" ""
drv paste "$box" 12ab345
check_eq "a paste with letters leaves the period box empty" "" "$(drv text "$box")"
drv paste "$box" 4567
check_eq "a paste of digits keeps the three that fit" 456 "$(drv text "$box")"
shot period_paste
drv click MainWindow/家长分组框1/设定取消按钮 + sleep 300

# A driver window that never takes its messages cannot hold the park.
check_eq "a stalled asker does not hold the park" answered "$(drv stalled-query MainWindow)"
drv sleep 500

# The girl cursor over the playlist's scroll bar as over its items.
drv click MainWindow/小故事
check "the player opens" drv wait-window PlayerWindow 10000
drv sleep 1500
read -r _ _ lw lh <<<"$(drv rect PlayerWindow/播放列表框)"
over_items=$(drv cursor PlayerWindow/播放列表框 20 40)
over_bar=$(drv cursor PlayerWindow/播放列表框 $((lw - 12)) $((lh / 2)))
check_eq "the cursor over the scroll bar is the list's own" "$over_items" "$over_bar"
check "and it is not the arrow" test "$over_items" != "$(drv arrow-cursor)"
shot playlist_cursor

e2e_end
