#!/usr/bin/env bash
# FillPlaylist on the real Win32 runtime (10,000 and 1,000 lessons into the list box) against a
# bare listing of the same folder with the same file search. The program makes its lesson folders.
# Needs bench_fill_playlist_win.exe in the win64 build folder (E2E_BUILD).
source "$(dirname "$0")/../../tests/e2e/lib.sh"
source "$(dirname "$0")/lib_bench.sh"
exe=$(find "$E2E_BUILD" -name bench_fill_playlist_win.exe -print -quit)
[[ -n $exe ]] || { echo "bench: bench_fill_playlist_win.exe missing in $E2E_BUILD"; exit 1; }
e2e_begin bench_fill_playlist
prog=$E2E_T/prog
mkdir -p "$prog/fne"
cp "$exe" "$prog/"
[[ -f $E2E_DIST/fne/flash2778.swf ]] && cp "$E2E_DIST/fne/flash2778.swf" "$prog/fne/"
(cd "$prog" && timeout 600 "$WINE" ./bench_fill_playlist_win.exe </dev/null | tr -d '\r'; exit "${PIPESTATUS[0]}") ||
  E2E_FAILED=1
rm -rf "$prog"
e2e_end
