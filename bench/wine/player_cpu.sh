#!/usr/bin/env bash
# CPU of the park with the player open and a lesson playing in the built-in player, as a ratio
# to the start window idling, in the same run (program plus wineserver, 10 s each; goal <= 1.5x).
# Needs the win64 program folder (E2E_DIST, default dist/win64) and the driver (E2E_BUILD).
source "$(dirname "$0")/../../tests/e2e/lib.sh"
source "$(dirname "$0")/lib_bench.sh"
e2e_begin bench_player_cpu
e2e_program_folder prog
# A lesson of our own in a known category, so that the list has an item to play.
lesson=$(find "$PROG/tulex" -name '*.swf' -print -quit)
mkdir -p "$PROG/tulex/yweg"
[[ -n $lesson && ! -f $PROG/tulex/yweg/bench.swf ]] && cp "$lesson" "$PROG/tulex/yweg/bench.swf"

e2e_start
drv wait-window MainWindow 20000 >/dev/null || bench_fail "MainWindow did not appear"
sleep 3
idle=$(bench_cpu "$PARK_PID" 10)

drv click MainWindow/英文儿歌 >/dev/null
drv wait-window PlayerWindow 10000 >/dev/null || bench_fail "PlayerWindow did not appear"
sleep 2
drv list-choose PlayerWindow/播放列表框 0 >/dev/null
sleep 2
echo "# playing: $(drv text PlayerWindow)"
playing=$(bench_cpu "$PARK_PID" 10)
bench_line "player CPU, lesson playing (% of a core, park + wineserver)" "$playing" "$idle" 1.5 "%"
drv key PlayerWindow esc >/dev/null
e2e_end
