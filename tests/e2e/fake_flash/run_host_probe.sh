#!/bin/sh
# Hosts a movie with host_probe twice in a Wine prefix: once with the stand-in control
# registered (the installed-control path, checked through the control's call log) and once
# without it (the built-in player).
#   run_host_probe.sh <win64 build dir> <prefix>     (DISPLAY and the Wine environment set)
set -eu
build=$1
prefix=$2
here=$(cd "$(dirname "$0")" && pwd)
wine=/usr/lib/wine/wine64
probe=$build/tests/e2e/fake_flash/host_probe.exe
dll=$build/tests/e2e/fake_flash/fake_flash.dll
movie=$(readlink -f "$here/../../../park/assets/content/tulex/zwty/小兔子乖乖.swf")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEPREFIX=$prefix
winmovie=$("$wine" winepath -w "$movie" | tr -d '\r')
clsid='{D27CDB6E-AE6D-11cf-96B8-444553540000}'
fail=0
expect() {  # file, line
  grep -qxF "$2" "$1" || { printf "FAIL: missing \"%s\" in %s\n" "$2" "$1"; sed 's/^/  | /' "$1"; fail=1; }
}

"$here/../register_fake_flash.sh" "$prefix" "$dll" >/dev/null
FAKE_FLASH_LOG=$("$wine" winepath -w "$work/calls.log" | tr -d '\r') "$wine" "$probe" "$winmovie" | tr -d '\r' >"$work/installed.txt"
for line in "installed 1" "window 1" "frames 100" "playing 1" "playing_after_stop 0" "stop_held 1" \
            "playing_after_play 1" "double_clicks 1"; do
  expect "$work/installed.txt" "$line"
done
for line in "Playing true" "Loop true" "Quality High" "Scale ShowAll" "WMode Window" "Menu true" \
            "AllowFullScreen false" "Movie $winmovie" "TotalFrames" "IsPlaying" "CurrentFrame" "Stop" "Play" \
            "SetObjectRects 640x480"; do
  expect "$work/calls.log" "$line"
done

"$wine" reg delete "HKCR\\CLSID\\$clsid" /f >/dev/null 2>&1
"$wine" "$probe" "$winmovie" | tr -d '\r' >"$work/builtin.txt"
for line in "installed 0" "window 1" "frames 120" "playing 1" "frame_after_1s 12" "playing_after_stop 0" \
            "stop_held 1" "playing_after_play 1" "double_clicks 1"; do
  expect "$work/builtin.txt" "$line"
done
[ $fail -eq 0 ] && echo "host probe: both paths pass"
exit $fail
