#!/usr/bin/env bash
# The movie control under Wine: with a stand-in control of our own registered under the movie
# control's class id, the host loads it in place and drives it by member name (stored settings,
# Movie, Play, Stop, frames, double-click); with nothing registered, the built-in player plays.
source "$(dirname "$0")/lib.sh"
e2e_begin movie_control
# Into a file, not a pipe: the prefix's wineserver keeps a pipe open after the probe ends.
sh "$(dirname "$0")/fake_flash/run_host_probe.sh" "$E2E_BUILD" "$WINEPREFIX" >"$E2E_T/probe.log" 2>&1
rc=$?
out=$(cat "$E2E_T/probe.log")
echo "$out" | sed 's/^/# /'
check_eq "movie control: no probe check failed" "0" "$(grep -c '^FAIL' <<<"$out")"
check_eq "movie control: installed control and built-in player both pass" "0" "$rc"
e2e_end
