#!/usr/bin/env bash
# end-to-end: the update check at start under Wine against a loopback server of the test's own
# (the win64 build asks http://127.0.0.1:47811/mirakid/version.txt): newer, same, silent, refused,
# bodies without a valid number and a redirect.
source "$(dirname "$0")/lib.sh"
e2e_begin update_check
source "$(dirname "$0")/tools_j/url_handler.sh"
e2e_program_folder prog
PORT=47811
SERVER_PID=

start_server() {
  stop_server
  python3 "$(dirname "$0")/tools_j/version_server.py" "$PORT" "$1" >"$E2E_T/server.out" 2>>"$E2E_T/server.log" &
  SERVER_PID=$!
  for _ in $(seq 50); do grep -q ready "$E2E_T/server.out" && return 0; sleep 0.1; done
  echo "# server on port $PORT did not start (port busy?)"
  return 1
}
stop_server() {
  if [[ -n $SERVER_PID ]]; then kill "$SERVER_PID" 2>/dev/null; wait "$SERVER_PID" 2>/dev/null; SERVER_PID=; fi
}
trap 'stop_server; e2e_end' EXIT
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# (a) newer version: the message, then exit code 0 and the installer opened by the shell.
check "server serving 9.99" start_server 9.99
e2e_start
check "newer version: a message" drv msgbox-wait 20000
msg=$(drv msgbox-text)
shot update_message
check_eq "message caption" "提示" "$(sed -n 1p <<<"$msg")"
check_eq "message text" "软件有更新" "$(sed -n 2p <<<"$msg")"
drv msgbox-ok
check_eq "OK ends the park with exit code 0" 0 "$(e2e_wait_exit 15)"
check "the shell was asked to open the installer" wait_url '^http://127\.0\.0\.1:47811/mirakid/MirakoSetup\.exe$' 10
check_eq "and nothing else" 1 "$(grep -c . "$URLS")"
check_eq "the user agent names the running version" "User-Agent: Mirako/3.98" "$(grep -m1 '^User-Agent:' "$E2E_T/server.log")"
: >"$URLS"

# (b) the running version: no message, the start window.
check "server serving 3.98" start_server 3.98
e2e_start
check "same version: MainWindow appears" drv wait-window MainWindow 20000
drv sleep 1000
check_eq "same version: no message, no address opened" "0 0" "$(drv msgbox-count) $(grep -c . "$URLS")"
drv key MainWindow esc
check_eq "same version: Esc ends the park" 0 "$(e2e_wait_exit 15)"

# (c) servers that hold the fetch: one that accepts and never answers (each time-out fires),
# one that sends a byte every 2 s (only the deadline for the whole fetch ends it). Either way
# the start window comes within 10 s and no message.
for mode in silent trickle; do
  check "$mode server listening" start_server "$mode"
  t0=$(now_ms)
  e2e_start
  check "$mode server: MainWindow appears within 10 s" drv wait-window MainWindow 10000
  echo "# $mode server: MainWindow after $(($(now_ms) - t0)) ms"
  check_eq "$mode server: no message" 0 "$(drv msgbox-count)"
  drv key MainWindow esc
  e2e_wait_exit 15 >/dev/null
done

# (d) nothing listens (refused): the start window at once.
stop_server
t0=$(now_ms)
e2e_start
drv wait-window MainWindow 20000
elapsed=$(($(now_ms) - t0))
echo "# refused: MainWindow after $elapsed ms"
check "refused: MainWindow within 5 s" test "$elapsed" -lt 5000
check_eq "refused: no message, no address opened" "0 0" "$(drv msgbox-count) $(grep -c . "$URLS")"
drv key MainWindow esc
e2e_wait_exit 15 >/dev/null

# (e) bodies that hold no valid larger number, and a redirect: no update, no hang.
for body in nan 1e309 abc @junk @big @redirect; do
  start_server "$body" || { _e2e_result 1 "server serving $body"; continue; }
  e2e_start
  check "body $body: MainWindow appears" drv wait-window MainWindow 15000
  check_eq "body $body: no message, no address opened" "0 0" "$(drv msgbox-count) $(grep -c . "$URLS")"
  drv key MainWindow esc
  check_eq "body $body: Esc ends the park" 0 "$(e2e_wait_exit 15)"
done

stop_server
e2e_end
