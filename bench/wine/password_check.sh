#!/usr/bin/env bash
# One ParentPasswordMatches (600,000 iterations, CNG under Wine) against a bare BCryptDeriveKeyPBKDF2.
# Needs bench_password_check_win.exe in the win64 build folder (E2E_BUILD).
source "$(dirname "$0")/../../tests/e2e/lib.sh"
source "$(dirname "$0")/lib_bench.sh"
exe=$(find "$E2E_BUILD" -name bench_password_check_win.exe -print -quit)
[[ -n $exe ]] || { echo "bench: bench_password_check_win.exe missing in $E2E_BUILD"; exit 1; }
e2e_begin bench_password_check
"$WINE" "$exe" </dev/null | tr -d '\r'
[[ ${PIPESTATUS[0]} == 0 ]] || E2E_FAILED=1
e2e_end
