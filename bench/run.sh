#!/usr/bin/env bash
# Benchmarks of the park under Wine, each a ratio to a bare Win32 program measured in the same run:
#   start-up: process start to the window shown and painted (goal <= 1.5x)
#   idle CPU over 10 s, program plus wineserver, vs the bare program with two 10 ms timers (goal <= 1.2x)
#   CPU with a lesson playing in the built-in player vs the idle start window (goal <= 1.5x)
#   reefview full screen at 1920x1080: CPU of one core (goal < 15 %)
# Needs scripts/build.sh first. Usage: bench/run.sh [RUNS]   (start-up runs per program, default 5)
source "$(dirname "$0")/../tests/e2e/lib.sh"
runs=${1:-5}
BARE=$E2E_BUILD/bench/bench_bare.exe
[[ -f $BARE ]] || { echo "bench: $BARE missing (run scripts/build.sh)"; exit 1; }
e2e_begin bench
e2e_program_folder prog

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# start_ms EXE WINDOW [ARGS]: milliseconds from the process start to WINDOW shown and painted.
start_ms() {
  local exe=$1 window=$2 t0 t1 pid
  shift 2
  "$WINE" "$DRIVER" wait-painted "$window" 30000 </dev/null >/dev/null 2>&1 &
  local waiter=$!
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

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

# Clock ticks (utime + stime) of a process.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }

wineserver_pid() {
  local p
  for p in /proc/[0-9]*; do
    [[ $(readlink "$p/exe" 2>/dev/null) == */wineserver* ]] || continue
    tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && { echo "${p#/proc/}"; return; }
  done
}

# idle_cpu EXE WINDOW [ARGS]: percent of one core over 10 s, the program plus wineserver.
# With SETUP set, that shell command runs once the window is up (e.g. to open a lesson).
idle_cpu() {
  local exe=$1 window=$2 pid ws a0 b0 a1 b1 hz
  shift 2
  (cd "$(dirname "$exe")" && exec "$WINE" "$exe" "$@" </dev/null >/dev/null 2>&1) &
  pid=$!
  if [[ -n $window ]]; then drv wait-window "$window" 30000 >/dev/null; else sleep 2; fi
  [[ -z ${SETUP:-} ]] || eval "$SETUP"
  sleep 3
  ws=$(wineserver_pid)
  hz=$(getconf CLK_TCK)
  a0=$(ticks "$pid") b0=$(ticks "$ws")
  sleep 10
  a1=$(ticks "$pid") b1=$(ticks "$ws")
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  sleep 0.5
  awk -v t=$((a1 - a0 + b1 - b0)) -v hz="$hz" 'BEGIN {printf "%.2f", 100 * t / hz / 10}'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "n/a"}'; }

start_ms "$BARE" BareWindow >/dev/null  # warms the prefix and the file cache
bare=() park=()
for ((i = 0; i < runs; i++)); do
  bare+=("$(start_ms "$BARE" BareWindow)")
  park+=("$(start_ms "$PROG/Mirako.exe" MainWindow)")
done
bare_ms=$(printf '%s\n' "${bare[@]}" | median)
park_ms=$(printf '%s\n' "${park[@]}" | median)
echo "start-up: Mirako.exe ${park_ms} ms, bare window ${bare_ms} ms (medians of $runs): ratio $(ratio "$park_ms" "$bare_ms") (goal <= 1.5)"

bare_cpu=$(idle_cpu "$BARE" BareWindow timers)
park_cpu=$(idle_cpu "$PROG/Mirako.exe" MainWindow)
echo "idle CPU over 10 s (program + wineserver): Mirako.exe ${park_cpu} %, bare with two 10 ms timers ${bare_cpu} %: ratio $(ratio "$park_cpu" "$bare_cpu") (goal <= 1.2)"
play='drv click MainWindow/英文儿歌 + wait-window PlayerWindow 10000 + sleep 1000 + list-choose PlayerWindow/播放列表框 0 >/dev/null'
playing_cpu=$(SETUP=$play idle_cpu "$PROG/Mirako.exe" MainWindow)
echo "CPU with a lesson playing: ${playing_cpu} %, idle start window ${park_cpu} %: ratio $(ratio "$playing_cpu" "$park_cpu") (goal <= 1.5)"

if [[ -f $PROG/fne/reefview.exe ]]; then
  e2e_screen 1920x1080
  reef_cpu=$(idle_cpu "$PROG/fne/reefview.exe" "" /s)
  echo "reefview /s at 1920x1080: ${reef_cpu} % of one core with wineserver (goal < 15)"
fi
e2e_end >/dev/null
