#!/usr/bin/env bash
# end-to-end: a window or a timer that the window system cannot make ends the park with a
# non-zero exit code, and the next start works. The test build fails the n-th making of a
# window of the runtime (MIRAKO_FAIL_WINDOW: the pump first, then the park's windows as they
# load) or the n-th arming of its timer (MIRAKO_FAIL_TIMER) when asked.
source "$(dirname "$0")/lib.sh"
e2e_begin window_failures
e2e_program_folder prog

# fails VARIABLE N WHAT [CLICK]: starts the park asking for that failure, clicks CLICK once the
# start window shows, and checks the exit code; then a start without it shows the start window.
fails() {
  local var=$1 n=$2 what=$3 click=${4:-}
  export "$var=$n"
  e2e_start
  unset "$var"
  if [[ -n $click ]]; then
    drv wait-window MainWindow 20000 >/dev/null
    drv sleep 1000
    drv click "$click"
  fi
  check_eq "$what: the park ends with exit code 3" 3 "$(e2e_wait_exit 20)"
  e2e_start
  check "then a start shows the start window" drv wait-window MainWindow 20000
  drv key MainWindow esc
  check_eq "and Esc ends it with exit code 0" 0 "$(e2e_wait_exit 15)"
}

fails MIRAKO_FAIL_WINDOW 1 "the timer pump's window cannot be made"
fails MIRAKO_FAIL_WINDOW 2 "the start window cannot be made"
fails MIRAKO_FAIL_WINDOW 3 "the player cannot be made" MainWindow/英文儿歌
fails MIRAKO_FAIL_TIMER 1 "the pump's timer cannot be armed"

e2e_end
