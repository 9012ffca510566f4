# Sourced by the end-to-end tests after e2e_begin: makes url_recorder the prefix's handler of http
# and https addresses, so a test can read which addresses the park asked the shell to open.
# Sets URLS (the record file, one address a line).
URLS=$E2E_T/urls.txt
: >"$URLS"
_j_recorder=$("$WINE" winepath -w "$E2E_BUILD/tests/e2e/url_recorder.exe" 2>/dev/null | tr -d '\r')
_j_record=$("$WINE" winepath -w "$URLS" 2>/dev/null | tr -d '\r')
for _j_scheme in http https; do
  "$WINE" reg delete "HKCR\\$_j_scheme\\shell\\open\\ddeexec" /f >/dev/null 2>&1
  "$WINE" reg add "HKCR\\$_j_scheme\\shell\\open\\command" /ve /d "\"$_j_recorder\" \"$_j_record\" \"%1\"" /f >/dev/null 2>&1
done

# wait_url REGEX [SECONDS]: waits until a recorded address matches; succeeds when one does.
wait_url() {
  local i
  for ((i = 0; i < ${2:-10} * 10; i++)); do
    tr -d '\r' <"$URLS" | grep -Eq "$1" && return 0
    sleep 0.1
  done
  return 1
}
