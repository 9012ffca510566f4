#!/usr/bin/env bash
# Every benchmark, native and under Wine (x86_64 build), one line per figure:
#   "<name>: <value> (baseline <value>) ratio <r> goal <g> OK|OVER"
# each against a baseline measured in the same run. Run on demand, never by the tests or CI:
# it always ends with status 0, a slow machine is no failure.
# Needs scripts/build.sh first. Usage: bench/run.sh [RUNS]   (start-up runs per program, default 11)
# Set E2E_WORK (and E2E_DISPLAY) to keep apart from other runs.
here=$(cd "$(dirname "$0")" && pwd)
runs=${1:-11}
figures() { grep -v -e '^# ' -e '^ok - ' -e '^not ok - '; }

bash "$here/native/run.sh" 2>&1 | figures
for script in password_check.sh fill_playlist.sh; do bash "$here/wine/$script" 2>&1 | figures; done
bash "$here/wine/park.sh" "$runs" 2>&1 | figures
bash "$here/wine/reefview_fps.sh" 2>&1 | figures
exit 0
