#!/usr/bin/env bash
# The lesson player under Wine: caption, progress, AllLessons advancing, the three layouts at
# 1280x800, 1024x768 and 1920x1080, 显示列表, Esc bringing MainWindow back, and NoLessonsWindow.
source "$(dirname "$0")/lib.sh"
e2e_begin player

e2e_program_folder prog
# Short lessons of our own (50 frames a second), names with blanks, brackets and Chinese.
make_swf() { python3 "$E2E_ROOT/park/assets/make_swf.py" "$@" >/dev/null; }
rm -rf "$PROG/tulex/yweg" "$PROG/tulex/sz"
mkdir -p "$PROG/tulex/yweg"
make_swf "$PROG/tulex/yweg/第一课 (1).swf" --frames 100 --fps 50 --background FFE08A
make_swf "$PROG/tulex/yweg/第二课.swf" --frames 100 --fps 50 --background A8E6FF --compress
make_swf "$PROG/tulex/yweg/长 课.swf" --frames 400 --fps 50 --background C8F7C5
# tulex\sz is missing: 识字 opens an empty player.

# open_player BUTTON: opens the player from MainWindow and lets it settle.
open_player() {
  drv wait-window MainWindow 20000 >/dev/null
  drv sleep 800 + click "MainWindow/$1"
  # The first player on a new screen has once taken more than 10 s to show under a loaded Wine.
  drv wait-window PlayerWindow 30000
  local rc=$?
  drv sleep 1000
  return $rc
}

# layouts W H: opening, full-screen and restored layouts on a W x H screen.
layouts() {
  local W=$1 H=$2 tag="$1x$2"
  check_eq "$tag: opening layout of PlayerWindow" "0 0 $W $((H - 40))" "$(drv rect PlayerWindow)"
  check_eq "$tag: movie" "0 0 $((W - 206)) $((H - 113))" "$(drv rect PlayerWindow/Flash播放器1)"
  check_eq "$tag: control bar" "0 $((H - 112)) $((W - 206)) 48" "$(drv rect PlayerWindow/分组框1)"
  check_eq "$tag: playlist" "$((W - 206)) 0 200 $((H - 60))" "$(drv rect PlayerWindow/播放列表框)"
  check_eq "$tag: progress bar under the movie" "0 $((H - 113)) $((W - 206)) 10" "$(drv rect PlayerWindow/进度条1)"
  check_eq "$tag: 显示列表 hidden" 0 "$(drv visible PlayerWindow/显示列表)"
  shot "player_$tag"

  drv click PlayerWindow/分组框1/全屏 + sleep 800
  check_eq "$tag: 全屏 covers the screen" "0 0 $W $H" "$(drv rect PlayerWindow)"
  read -r style exstyle <<<"$(drv style PlayerWindow)"
  check "$tag: full screen has no title bar" test $((0x$style & 0x00C00000)) -eq 0
  check "$tag: full screen is always on top" test $((0x$exstyle & 0x8)) -ne 0
  check_eq "$tag: movie fills the screen" "0 0 $W $H" "$(drv rect PlayerWindow/Flash播放器1)"
  check_eq "$tag: playlist hidden" 0 "$(drv visible PlayerWindow/播放列表框)"
  check_eq "$tag: control bar in the top right corner" "$((W - 168)) -4 168 48" "$(drv rect PlayerWindow/分组框1)"
  check_eq "$tag: 显示列表 shown under it" "1 $((W - 40)) 40 40 40" \
    "$(drv visible PlayerWindow/显示列表) $(drv rect PlayerWindow/显示列表)"
  check_eq "$tag: progress bar along the top" "0 0 $W 10" "$(drv rect PlayerWindow/进度条1)"
  shot "player_${tag}_full"

  drv click PlayerWindow/显示列表 + sleep 500
  check_eq "$tag: 显示列表 shows the playlist at the left edge" "1 0 0 200 $H" \
    "$(drv visible PlayerWindow/播放列表框) $(drv rect PlayerWindow/播放列表框)"
  drv click PlayerWindow/显示列表 + sleep 500
  check_eq "$tag: a second click hides it" 0 "$(drv visible PlayerWindow/播放列表框)"

  drv click PlayerWindow/分组框1/全屏 + sleep 800
  check_eq "$tag: 全屏 again restores the window" "0 0 $W $((H - 40))" "$(drv rect PlayerWindow)"
  check_eq "$tag: restored progress bar at H - 112" "0 $((H - 112)) $((W - 206)) 10" "$(drv rect PlayerWindow/进度条1)"
  check_eq "$tag: playlist back, 显示列表 hidden" "1 0" \
    "$(drv visible PlayerWindow/播放列表框) $(drv visible PlayerWindow/显示列表)"

  drv dblclick PlayerWindow/Flash播放器1 + sleep 800
  check_eq "$tag: double-click on the movie enters full screen" "0 0 $W $H" "$(drv rect PlayerWindow)"
  drv click PlayerWindow/分组框1/全屏 + sleep 800
}

e2e_start
check "PlayerWindow opens from 英文儿歌" open_player 英文儿歌
check_eq "welcome caption" "欢迎宝贝们进入@Mirako学习乐园@V3.98" "$(drv text PlayerWindow)"
mapfile -t items < <(drv list-items PlayerWindow/播放列表框)
check_eq "playlist holds the three lessons, each once" "$(printf '%s\n' "第一课 (1)" 第二课 "长 课" | sort | paste -sd'|')" \
  "$(printf '%s\n' "${items[@]}" | sort | paste -sd'|')"
check_eq "no item chosen at the opening" -1 "$(drv list-sel PlayerWindow/播放列表框)"

layouts 1280 800

# Choosing a lesson names it in the caption; the progress bar follows the movie.
long=0
for i in "${!items[@]}"; do [[ ${items[$i]} == "长 课" ]] && long=$i; done
drv list-choose PlayerWindow/播放列表框 "$long" + sleep 600
check_eq "caption names the chosen lesson" "宝贝正在学习《长 课》" "$(drv text PlayerWindow)"
mapfile -t p < <(drv progress PlayerWindow/进度条1 + sleep 1000 + progress PlayerWindow/进度条1)
check "progress moves while the lesson plays (${p[0]} -> ${p[1]})" test "${p[1]:-0}" -gt "${p[0]:-0}"
check "progress stays within 0..99" test "${p[1]:-0}" -le 99

# AllLessons: at the end of a lesson the next one in the list plays.
# The toggle in view first (单选框2 lies above 单选框1), then the one it uncovers.
drv click PlayerWindow/分组框1/单选框2 + sleep 300
check_eq "单选框2 selects ThisLesson and uncovers 单选框1" "循环本课程 0 1" \
  "$(drv text PlayerWindow/分组框1/标签1) $(drv visible PlayerWindow/分组框1/单选框2) $(drv visible PlayerWindow/分组框1/单选框1)"
drv click PlayerWindow/分组框1/单选框1 + sleep 300
check_eq "单选框1 selects AllLessons" "课程全部循环 1 0" \
  "$(drv text PlayerWindow/分组框1/标签1) $(drv visible PlayerWindow/分组框1/单选框2) $(drv visible PlayerWindow/分组框1/单选框1)"
drv list-choose PlayerWindow/播放列表框 0 + sleep 300
check_eq "first lesson playing" "宝贝正在学习《${items[0]}》" "$(drv text PlayerWindow)"
advanced=
for _ in $(seq 30); do
  [[ $(drv text PlayerWindow) == "宝贝正在学习《${items[1]}》" ]] && { advanced=1; break; }
  sleep 0.5
done
check "AllLessons advances to the next lesson" test -n "$advanced"
check_eq "and selects it in the list" 1 "$(drv list-sel PlayerWindow/播放列表框)"

# Esc closes the player and brings MainWindow back.
drv key PlayerWindow esc
check "Esc closes PlayerWindow" drv wait-gone PlayerWindow 10000
check "MainWindow is back" drv wait-window MainWindow 10000

# An empty category: NoLessonsWindow centred over the player.
check "PlayerWindow opens from 识字 (no folder)" open_player 识字
check "NoLessonsWindow opens" drv wait-window NoLessonsWindow 10000
drv sleep 500
check_eq "NoLessonsWindow centred" "$(((1280 - 562) / 2)) $(((800 - 238) / 2)) 562 238" "$(drv rect NoLessonsWindow)"
check_eq "NoLessonsWindow caption" "提示！！！" "$(drv text NoLessonsWindow)"
check_eq "empty playlist" "" "$(drv list-items PlayerWindow/播放列表框)"
shot no_lessons
drv key NoLessonsWindow esc
check "Esc closes NoLessonsWindow" drv wait-gone NoLessonsWindow 10000
check_eq "the player stays open with the welcome caption" "欢迎宝贝们进入@Mirako学习乐园@V3.98" "$(drv text PlayerWindow)"
drv key PlayerWindow esc
drv wait-window MainWindow 10000 >/dev/null
drv key MainWindow esc
check_eq "the park ends with exit code 0" 0 "$(e2e_wait_exit 15)"

# The layouts at two more screen sizes.
for size in 1024x768 1920x1080; do
  e2e_screen "$size"
  e2e_start
  check "$size: PlayerWindow opens" open_player 英文儿歌
  layouts "${size%x*}" "${size#*x}"
  drv key PlayerWindow esc + wait-window MainWindow 10000 + sleep 300 + key MainWindow esc
  check_eq "$size: the park ends with exit code 0" 0 "$(e2e_wait_exit 15)"
done

e2e_end
