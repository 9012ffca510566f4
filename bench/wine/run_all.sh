#!/usr/bin/env bash
# Every Wine benchmark of this folder, one result line each ("<name>: <value> (baseline <value>)
# ratio <r> goal <g> OK|OVER"). E2E_BUILD (default build/win64) must hold the bench programs of this
# folder and the e2e driver; E2E_DIST (default dist/win64) Mirako.exe and fne/reefview.exe.
# Set E2E_WORK (and E2E_DISPLAY) to keep apart from other runs.
here=$(cd "$(dirname "$0")" && pwd)
rc=0
for script in password_check.sh fill_playlist.sh player_cpu.sh reefview_fps.sh; do
  bash "$here/$script" | grep -v '^# ' || rc=1
  [[ ${PIPESTATUS[0]} == 0 ]] || rc=1
done
exit $rc
