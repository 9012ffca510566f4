#!/usr/bin/env bash
# reefview full screen at 1920x1080: frames per second against its target (goal: within 5 %) and
# CPU of reefview plus wineserver over 10 s (goal: under 15 % of one core).
# Needs fne/reefview.exe in the win64 program folder (E2E_DIST) and bench_close_window.exe (E2E_BUILD).
source "$(dirname "$0")/../../tests/e2e/lib.sh"
source "$(dirname "$0")/lib_bench.sh"
E2E_SCREEN=1920x1080
CLOSER=$(find "$E2E_BUILD" -name bench_close_window.exe -print -quit)
[[ -n $CLOSER ]] || { echo "bench: bench_close_window.exe missing in $E2E_BUILD"; exit 1; }
e2e_begin bench_reefview
e2e_program_folder prog
stats=$E2E_T/reefview_stats.txt
rm -f "$stats"
export REEFVIEW_STATS_FILE
REEFVIEW_STATS_FILE=$(winpath "$stats")
e2e_start "$PROG/fne/reefview.exe"
sleep 3
cpu=$(bench_cpu "$PARK_PID" 10)
"$WINE" "$CLOSER" TidelaneReefview3Window </dev/null >/dev/null 2>&1
[[ $(e2e_wait_exit 10) == running ]] && echo "# reefview did not end on a close request"
line=$(tr -d '\r' <"$stats" 2>/dev/null)
echo "# reefview: ${line:-no stats written}"
frames=$(sed -n 's/.*frames=\([0-9]*\).*/\1/p' <<<"$line")
ms=$(sed -n 's/.*ms=\([0-9]*\).*/\1/p' <<<"$line")
target=$(sed -n 's/.*target_fps=\([0-9.]*\).*/\1/p' <<<"$line")
if [[ -n $frames && -n $ms && $ms -gt 0 ]]; then
  fps=$(awk -v f="$frames" -v m="$ms" 'BEGIN {printf "%.2f", f * 1000 / m}')
  # Held within 5 %: the ratio to the target between 0.95 and 1.05.
  awk -v n="reefview frame rate 1920x1080 full screen (fps)" -v v="$fps" -v b="$target" 'BEGIN {
    r = v / b
    printf "%s: %s (baseline %s) ratio %.3f goal 0.95..1.05 %s\n", n, v, b, r, (r >= 0.95 && r <= 1.05) ? "OK" : "OVER"
  }'
else
  echo "reefview frame rate 1920x1080 full screen (fps): n/a (baseline n/a) ratio n/a goal 0.95..1.05 OVER"
fi
# CPU against one whole core: goal under 15 %.
bench_line "reefview CPU 1920x1080 full screen (% of a core, reefview + wineserver)" "$cpu" 100 0.15 "%"
e2e_end
