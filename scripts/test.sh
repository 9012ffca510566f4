#!/usr/bin/env bash
# Installs, builds, runs the native unit tests (ctest), the tests of common/'s Win32 halves and
# every end-to-end test under Wine one after another, and the import check of the Windows programs. Ends with "N passed, N failed".
# Usage: scripts/test.sh [--no-build]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [[ ${1:-} != --no-build ]]; then
  scripts/build.sh || { echo "build failed"; echo "0 passed, 1 failed"; exit 1; }
fi

passed=0
failed=0
artifacts=$root/build/${BUILD_TAG:-}e2e-artifacts
mkdir -p "$artifacts"

# --- native unit tests ------------------------------------------------------------------------
echo "== unit tests (ctest)"
ctest --test-dir "build/${BUILD_TAG:-}native" --output-on-failure -j "$(nproc)" --timeout 300 2>&1 | tee "$artifacts/ctest.log"
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$artifacts/ctest.log" | tail -1)
if [[ $summary =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
  failed=$((failed + BASH_REMATCH[1]))
  passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
else
  echo "not ok - ctest ran no test"
  failed=$((failed + 1))
fi

# --- tests of common/'s Win32 halves, one GoogleTest program under Wine, in a prefix of its own ----
echo "== unit tests under Wine"
win_tests=build/${BUILD_TAG:-}win64/tests/unit_win/common_win_tests.exe
if [[ -f $win_tests ]]; then
  wine_home=$(mktemp -d /tmp/mirako-unit-win.XXXXXX)
  (
    export HOME=$wine_home WINEPREFIX=$wine_home/prefix WINEARCH=win64 WINEDEBUG=-all LC_ALL=zh_CN.UTF-8 \
      WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winealsa.drv=d"
    timeout -k 30 300 /usr/lib/wine/wine64 "$win_tests"
    rc=$?
    /usr/lib/wine/wineserver64 -k 2>/dev/null
    /usr/lib/wine/wineserver64 -w 2>/dev/null
    exit $rc
  ) 2>&1 | tr -d '\r' >"$artifacts/unit_win.log"
  rc=${PIPESTATUS[0]}
  rm -rf "$wine_home"
  cat "$artifacts/unit_win.log"
  ok=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$artifacts/unit_win.log" | tail -1)
  bad=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below:.*/\1/p' "$artifacts/unit_win.log" | tail -1)
  ok=${ok:-0} bad=${bad:-0}
  if ((rc != 0 && bad == 0)); then
    echo "not ok - unit tests under Wine ended with exit code $rc"
    bad=1
  elif ((ok + bad == 0)); then
    echo "not ok - unit tests under Wine ran no test"
    bad=1
  fi
  passed=$((passed + ok))
  failed=$((failed + bad))
else
  echo "not ok - unit tests under Wine: $win_tests missing"
  failed=$((failed + 1))
fi

# --- end-to-end tests under Wine, one at a time, each on its own display and prefix -----------
export E2E_WORK=${E2E_WORK:-$(mktemp -d /tmp/mirako-e2e.XXXXXX)}
export E2E_ARTIFACTS=$artifacts
export E2E_BUILD=$root/build/${BUILD_TAG:-}win64 E2E_DIST=$root/${DIST_DIR:-dist}/win64
for t in tests/e2e/*.sh tests/e2e/*/*_e2e.sh; do
  # lib.sh and register_*.sh are helpers that the tests call, not tests.
  case $(basename "$t") in lib.sh | register_*.sh) continue ;; esac
  [[ -f $t ]] || continue
  name=$(basename "$t" .sh)
  echo "== e2e $t"
  args=()
  # reefview's own test takes the program and a scratch folder, and prints PASS:/FAIL: lines.
  [[ $name == reefview_e2e ]] && args=("$E2E_DIST/fne/reefview.exe" "$E2E_WORK/reefview_e2e")
  timeout -k 30 900 bash "$t" "${args[@]}" >"$artifacts/$name.log" 2>&1
  rc=$?
  if [[ $name == reefview_e2e ]]; then
    mkdir -p "$artifacts/$name" && cp "$E2E_WORK/reefview_e2e/"*.png "$artifacts/$name/" 2>/dev/null
    rm -rf "$E2E_WORK/reefview_e2e"
  fi
  cat "$artifacts/$name.log"
  ok=$(grep -Ec '^(ok - |PASS: )' "$artifacts/$name.log")
  bad=$(grep -Ec '^(not ok - |FAIL: )' "$artifacts/$name.log")
  if ((rc != 0 && bad == 0)); then
    echo "not ok - $name ended with exit code $rc"
    bad=1
  elif ((ok + bad == 0)); then
    ok=1
  fi
  passed=$((passed + ok))
  failed=$((failed + bad))
done
[[ $E2E_WORK == /tmp/mirako-e2e.* ]] && rm -rf "$E2E_WORK"

# --- imports: only DLLs that a clean Windows has ----------------------------------------------
echo "== imports"
allowed='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comctl32|comdlg32|winmm|winhttp|gdiplus|bcrypt|shlwapi|uxtheme|msvcrt|ws2_32|rpcrt4|version|imm32|msimg32|crypt32|wininet|ntdll|api-ms-win-crt-[a-z0-9-]+)\.dll$'
for arch in win64 win32; do
  objdump=x86_64-w64-mingw32-objdump
  [[ $arch == win32 ]] && objdump=i686-w64-mingw32-objdump
  for exe in ${DIST_DIR:-dist}/$arch/Mirako.exe ${DIST_DIR:-dist}/$arch/fne/reefview.exe; do
    if [[ ! -f $exe ]]; then
      echo "not ok - imports: $exe missing"
      failed=$((failed + 1))
      continue
    fi
    dlls=$($objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
    bad_dlls=$(grep -Ev "$allowed" <<<"$dlls" | tr '\n' ' ')
    if [[ -z $dlls || -n $bad_dlls ]]; then
      echo "not ok - imports of $exe: ${bad_dlls:-none found}"
      failed=$((failed + 1))
    else
      echo "ok - imports of $exe: $(tr '\n' ' ' <<<"$dlls")"
      passed=$((passed + 1))
    fi
  done
done

echo
echo "$passed passed, $failed failed"
((failed == 0))
