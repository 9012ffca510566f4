#!/usr/bin/env bash
# Installs, builds, and starts the learning park from dist/win64 under wine64:
# on $DISPLAY when one is given, otherwise on a virtual 1280x800 screen (Xvfb).
# Usage: scripts/run_park.sh [--no-build]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

[[ ${1:-} == --no-build ]] || scripts/build.sh

state=${MIRAKO_RUN_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/mirako-run}
mkdir -p "$state/home"
export WINEDEBUG=-all WINEARCH=win64 WINEPREFIX="$state/prefix" HOME="$state/home"
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winealsa.drv=d" LC_ALL=zh_CN.UTF-8
wine=/usr/lib/wine/wine64
source "$root/scripts/wine_fonts.sh"

xvfb_pid=
cleanup() {
  /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

if [[ -z ${DISPLAY:-} ]]; then
  mkdir -p "$state"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$state/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do grep -q . "$state/display" 2>/dev/null && break; sleep 0.1; done
  export DISPLAY=:$(head -1 "$state/display")
  echo "run_park: virtual screen on $DISPLAY (screenshot: DISPLAY=$DISPLAY import -window root park.png)"
fi

[[ -f $WINEPREFIX/system.reg ]] || "$wine" wineboot -i
# The font the windows are laid out for; once per prefix (also for one made before it was added).
if [[ $(cat "$WINEPREFIX/.park-fonts" 2>/dev/null) != "$PARK_WINE_FONT" ]]; then
  park_wine_fonts "$wine"
  echo "$PARK_WINE_FONT" >"$WINEPREFIX/.park-fonts"
fi
echo "run_park: starting dist/win64/Mirako.exe (prefix $WINEPREFIX)"
set +e
"$wine" "$root/dist/win64/Mirako.exe"
rc=$?
echo "run_park: Mirako.exe ended with exit code $rc"
exit $rc
