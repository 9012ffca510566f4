#!/usr/bin/env bash
# The start window under Wine: placement, size, texts, stacking, a category opening the player,
# 退出 with its message, and Esc; once from a plain folder and once from one with blanks and Chinese.
source "$(dirname "$0")/lib.sh"
e2e_begin start_window

e2e_program_folder prog
# Lessons of our own in two categories, so that the player's list shows which folder it read.
lesson=$(find "$PROG" -name '*.swf' -print -quit)
mkdir -p "$PROG/tulex/yweg" "$PROG/tulex/自定义"
rm -f "$PROG"/tulex/yweg/* "$PROG"/tulex/自定义/*
cp "$lesson" "$PROG/tulex/yweg/小星星.swf"
cp "$lesson" "$PROG/tulex/自定义/我的课.swf"

e2e_start
check "MainWindow appears" drv wait-window MainWindow 20000
drv sleep 1000
check_eq "screen is 1280x800" "1280 800" "$(drv screen)"
check_eq "MainWindow 1120x700 at top 0, centred horizontally" "80 0 1120 700" "$(drv rect MainWindow)"
check_eq "MainWindow caption" "Mirako{Mirako}V3.98" "$(drv text MainWindow)"
check_eq "one MainWindow" 1 "$(drv count MainWindow)"

# Geometry and captions of a few rows (relative to the window).
while IFS='|' read -r control geometry caption; do
  check_eq "$control at $geometry" "$geometry" "$(drv rect "MainWindow/$control")"
  [[ -n $caption ]] && check_eq "$control caption" "$caption" "$(drv text "MainWindow/$control")"
done <<'EOF'
图片框1|16 0 216 96|
图片框2|0 0 1120 700|
更多按钮2|312 24 72 80|按钮
按钮3|392 24 72 80|按钮
家长管理|712 24 72 80|家长管理
退出|1024 24 72 80|退出
英文儿歌|136 232 117 39|英文儿歌
学古诗|664 552 196 35|学古诗
学英语|376 192 105 42|学英语
EOF

# Stacking: the window's own controls, first on top; 图片框2 beneath every control.
expected="图片框1 超级链接框2 按钮8 按钮7 按钮6 按钮5 按钮4 按钮3 更多按钮2 时间标签1 超级链接框1 家长分组框1 家长管理 退出 英文儿歌 英语游戏 语文游戏 数学游戏 涂色拼图 童话故事 益智游戏 学拼音 中文童谣 识字 小故事 中文儿歌 学古诗 学英语 图片框2"
order=$(drv zorder MainWindow)
filtered=$(for n in $order; do [[ " $expected " == *" $n "* ]] && printf '%s ' "$n"; done)
check_eq "stacking order of MainWindow's controls" "$expected" "${filtered% }"
check_eq "图片框2 is the bottom control" "图片框2" "$(tail -1 <<<"$order")"
check_eq "parent panel hidden at start" 0 "$(drv visible MainWindow/家长分组框1)"
drv dump >"$ART/main_window_tree.txt"
shot start_window

# A button without a handler changes nothing.
drv click MainWindow/按钮3 + sleep 700
check_eq "按钮3 opens nothing" "0 1 0" "$(drv exists PlayerWindow) $(drv shown MainWindow) $(drv msgbox-count)"

# A category opens the player on its own folder; closing the player brings MainWindow back.
drv click MainWindow/英文儿歌
check "英文儿歌 loads PlayerWindow" drv wait-window PlayerWindow 10000
drv sleep 1500
check_eq "MainWindow hidden while the player is open" 0 "$(drv shown MainWindow)"
check_match "player lists tulex\\yweg" "小星星" "$(drv list-items PlayerWindow/播放列表框)"
shot player_yweg
drv key PlayerWindow esc
check "Esc closes PlayerWindow" drv wait-gone PlayerWindow 10000
check "MainWindow shown again" drv wait-window MainWindow 10000
drv sleep 500
drv click MainWindow/更多按钮2
check "更多按钮2 loads PlayerWindow" drv wait-window PlayerWindow 10000
drv sleep 1500
items=$(drv list-items PlayerWindow/播放列表框)
check_match "player lists tulex\\自定义 under its Chinese name" "我的课" "$items"
check "and nothing of the previous category" test "${items/小星星/}" == "$items"
check_eq "one PlayerWindow" 1 "$(drv count PlayerWindow)"
drv key PlayerWindow esc
drv wait-gone PlayerWindow 10000
drv wait-window MainWindow 10000
drv sleep 500

# 退出: the message, then the program ends with exit code 0.
drv click MainWindow/退出
check "退出 shows a message" drv msgbox-wait 10000
msg=$(drv msgbox-text)
shot exit_message
check_eq "exit message text" "要离开Mirako吗？" "$(sed -n 2p <<<"$msg")"
caption=$(sed -n 1p <<<"$msg")
check "exit message has a neutral caption of the program's own" test -n "$caption" -a "$caption" != "错误"
check_eq "program still running while the message is up" running "$(e2e_wait_exit 1)"
drv msgbox-ok
check_eq "OK ends the program with exit code 0" 0 "$(e2e_wait_exit 15)"

# Esc on MainWindow ends the program without a message, from a folder with blanks and Chinese.
e2e_program_folder "学习 乐园"
e2e_start
check "MainWindow appears from '学习 乐园'" drv wait-window MainWindow 20000
drv sleep 1000
drv key MainWindow esc
check_eq "Esc ends the program with exit code 0" 0 "$(e2e_wait_exit 15)"
check_eq "no message on Esc" 0 "$(drv msgbox-count)"

e2e_end
