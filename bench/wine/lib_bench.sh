# Shared by the Wine benchmarks: CPU of a Wine process plus its wineserver, and the result line.
# Source after tests/e2e/lib.sh.

# Clock ticks (utime + stime) of a process; 0 when it is gone.
bench_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }

# The wineserver of this prefix.
bench_wineserver_pid() {
  local p
  for p in /proc/[0-9]*; do
    [[ $(readlink "$p/exe" 2>/dev/null) == */wineserver* ]] || continue
    tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && { echo "${p#/proc/}"; return; }
  done
}

# bench_cpu PID SECONDS: percent of one core used by the process plus wineserver over SECONDS.
bench_cpu() {
  local pid=$1 secs=$2 ws a0 b0 a1 b1 t0 t1
  ws=$(bench_wineserver_pid)
  a0=$(bench_ticks "$pid") b0=$(bench_ticks "$ws") t0=$(date +%s%N)
  sleep "$secs"
  a1=$(bench_ticks "$pid") b1=$(bench_ticks "$ws") t1=$(date +%s%N)
  awk -v t=$((a1 - a0 + b1 - b0)) -v hz="$(getconf CLK_TCK)" -v ns=$((t1 - t0)) \
    'BEGIN {printf "%.2f", 100 * t / hz / (ns / 1e9)}'
}

# bench_line NAME VALUE BASELINE GOAL [UNIT]: "<name>: <v> (baseline <b>) ratio <r> goal <g> OK|OVER"
bench_line() {
  awk -v n="$1" -v v="$2" -v b="$3" -v g="$4" -v u="${5:-}" 'BEGIN {
    r = (b > 0) ? v / b : 0
    printf "%s: %s%s (baseline %s%s) ratio %.3f goal %s %s\n", n, v, u, b, u, r, g, (b > 0 && r <= g) ? "OK" : "OVER"
  }'
}

# bench_fail MESSAGE: ends the benchmark as failed (e2e_end then exits non-zero).
bench_fail() {
  echo "bench: $*"
  E2E_FAILED=$((E2E_FAILED + 1))
  exit 1
}
