#!/usr/bin/env bash
# Configures and builds the three presets and assembles dist/win64 and dist/win32.
# Usage: scripts/build.sh [--no-setup]
# BUILD_TAG=x- builds into build/x-<preset> and DIST_DIR=... assembles elsewhere (developers' own
# trees beside the shared ones); by default build/<preset> and dist/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

[[ ${1:-} == --no-setup ]] || scripts/setup.sh

jobs=${JOBS:-$(nproc)}
for preset in native win64 win32; do
  echo "build: $preset"
  dir=build/${BUILD_TAG:-}$preset
  # A cache from before zlib was linked statically still names the import library.
  if grep -qs 'libz\.dll\.a' "$dir/CMakeCache.txt"; then rm -f "$dir/CMakeCache.txt"; fi
  cmake --preset "$preset" -B "$dir" >/dev/null
  cmake --build "$dir" -j "$jobs"
done

# One program folder per Windows build, laid out as installed.
content=park/assets/content
for arch in win64 win32; do
  out=${DIST_DIR:-dist}/$arch
  bin=build/${BUILD_TAG:-}$arch
  rm -rf "$out"
  mkdir -p "$out/fne" "$out/tulex"
  cp "$bin/Mirako.exe" "$out/"
  reefview=$(find "$bin" -name reefview.exe -print -quit)
  if [[ -z $reefview ]]; then
    echo "build: no reefview.exe in $bin" >&2
    exit 1
  fi
  cp "$reefview" "$out/fne/"
  [[ -d $content/fne ]] && cp -r "$content/fne/." "$out/fne/"
  # The settings file is made by the build, from the factory password and iteration count.
  cp "$bin/fne/peizi.ini" "$out/fne/"
  [[ -d $content/tulex ]] && cp -r "$content/tulex/." "$out/tulex/"
done
echo "build: ${DIST_DIR:-dist}/win64 and ${DIST_DIR:-dist}/win32 assembled"
