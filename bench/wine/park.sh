#!/usr/bin/env bash
# The park under Wine against baselines measured in the same run:
#   start-up: process start to the start window shown and painted, median of RUNS starts that
#     alternate with a bare Win32 window's (goal <= 1.5x);
#   idle CPU of the start window over 20 s, program plus wineserver, against the bare window with
#     two 10 ms timers (goal <= 1.2x);
#   CPU with a 24 fps lesson playing in the built-in player against the bare window of the movie's
#     size repainted whole 24 times a second, with the two 10 ms timers the park runs meanwhile
#     (goal <= 1.5x); 20 s each, alternating, the median of three.
# Usage: park.sh [RUNS]   (default 11). Needs the win64 program folder (E2E_DIST) and the bare
# window and driver (E2E_BUILD).
source "$(dirname "$0")/../../tests/e2e/lib.sh"
source "$(dirname "$0")/lib_bench.sh"
runs=${1:-11}
# CPU is sampled in clock ticks of 10 ms: 20 s keeps one tick to a twentieth of a percent.
cpu_secs=20
BARE=$E2E_BUILD/bench/bench_bare.exe
[[ -f $BARE ]] || { echo "bench: $BARE missing (run scripts/build.sh)"; exit 1; }
e2e_begin bench_park
e2e_program_folder prog
# The category opened below holds just one lesson of a known rate; the samples may be others.
rm -f "$PROG/tulex/yweg/"*.swf
fps=24
python3 "$E2E_ROOT/park/assets/make_swf.py" "$PROG/tulex/yweg/$fps fps lesson.swf" --fps "$fps" \
  --frames $((fps * 60)) ||
  bench_fail "no $fps fps lesson made"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# start_ms EXE WINDOW [ARGS]: milliseconds from the process start to WINDOW shown and painted.
start_ms() {
  local exe=$1 window=$2 t0 t1 pid waiter
  shift 2
  "$WINE" "$DRIVER" wait-painted "$window" 30000 </dev/null >/dev/null 2>&1 &
  waiter=$!
  sleep 0.5  # the driver is up and polling before the program starts
  t0=$(now_ms)
  (cd "$(dirname "$exe")" && exec "$WINE" "$exe" "$@" </dev/null >/dev/null 2>&1) &
  pid=$!
  wait "$waiter"
  t1=$(now_ms)
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  sleep 0.5
  echo $((t1 - t0))
}

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

# Warm-ups: the file cache, and the park's first start, which makes its settings and shortcut.
start_ms "$BARE" BareWindow >/dev/null
start_ms "$PROG/Mirako.exe" MainWindow >/dev/null
bare=() park=()
for ((i = 0; i < runs; i++)); do
  bare+=("$(start_ms "$BARE" BareWindow)")
  park+=("$(start_ms "$PROG/Mirako.exe" MainWindow)")
done
echo "# start-up ms, bare: ${bare[*]}; park: ${park[*]}"
bench_line "start-up to the start window painted (median of $runs, ms)" \
  "$(printf '%s\n' "${park[@]}" | median)" "$(printf '%s\n' "${bare[@]}" | median)" 1.5 " ms"

# bare_window_cpu ARGS...: the bare window started with ARGS; sets CPU over cpu_secs. No command
# substitution around these: a subshell would lose the program's PID and bench_fail.
bare_window_cpu() {
  e2e_start "$BARE" "$@"
  drv wait-window BareWindow 20000 >/dev/null || bench_fail "the bare window did not appear"
  sleep 3
  CPU=$(bench_cpu "$PARK_PID" "$cpu_secs")
  kill "$PARK_PID" 2>/dev/null
  sleep 1
}

bare_window_cpu timers
bare_cpu=$CPU

e2e_start
drv wait-window MainWindow 20000 >/dev/null || bench_fail "MainWindow did not appear"
sleep 3
idle=$(bench_cpu "$PARK_PID" "$cpu_secs")
bench_line "idle CPU, start window (% of a core, program + wineserver)" "$idle" "$bare_cpu" 1.2 " %"

kill "$PARK_PID" 2>/dev/null
sleep 1

# play_cpu: starts the park and plays the lesson; sets CPU over cpu_secs and MOVIE_SIZE.
play_cpu() {
  e2e_start
  drv wait-window MainWindow 20000 >/dev/null || bench_fail "MainWindow did not appear"
  sleep 1
  drv click MainWindow/英文儿歌 >/dev/null
  drv wait-window PlayerWindow 10000 >/dev/null || bench_fail "PlayerWindow did not appear"
  sleep 1
  drv list-choose PlayerWindow/播放列表框 0 >/dev/null
  sleep 2
  echo "# playing: $(drv text PlayerWindow)"
  MOVIE_SIZE=$(drv rect PlayerWindow/Flash播放器1 | awk '{print $3 "x" $4}')
  [[ $MOVIE_SIZE =~ ^[0-9]+x[0-9]+$ ]] || bench_fail "no size of the movie ($MOVIE_SIZE)"
  CPU=$(bench_cpu "$PARK_PID" "$cpu_secs")
  kill "$PARK_PID" 2>/dev/null
  sleep 1
}

# The park first: the bare window takes the movie's size from it.
playing=() bare_playing=()
for ((i = 0; i < 3; i++)); do
  play_cpu
  playing+=("$CPU")
  bare_window_cpu timers "fps=$fps" "size=$MOVIE_SIZE"  # the movie's size at the lesson's rate
  bare_playing+=("$CPU")
done
echo "# playing CPU %, park: ${playing[*]}; bare ${MOVIE_SIZE} at $fps fps: ${bare_playing[*]}"
bench_line "CPU, $fps fps lesson playing in the built-in player (median of 3, % of a core)" \
  "$(printf '%s\n' "${playing[@]}" | median)" "$(printf '%s\n' "${bare_playing[@]}" | median)" 1.5 " %"
e2e_end
