#!/usr/bin/env bash
# Update check, desktop shortcut and links under Wine, against a loopback server started here:
# a newer version announced -> "软件有更新" titled "提示", the installer opened, exit code 0; the same
# version -> the start window; a server that accepts and never answers -> the start window all the
# same within seconds; the shortcut in the desktop folder; each link asking the shell to open its
# address (the shell's http and https handlers are a recorder in this prefix).
source "$(dirname "$0")/lib.sh"
e2e_begin update
e2e_program_folder "学习 乐园"

setting() { sed -n "s/^$1:STRING=//p" "$E2E_BUILD/CMakeCache.txt"; }
version_url=$(setting MIRAKO_UPDATE_VERSION_URL)
installer_url=$(setting MIRAKO_UPDATE_INSTALLER_URL)
[[ $version_url =~ ^http://(127\.[0-9.]+):([0-9]+)(/.*)$ ]] || { echo "not ok - update: version URL $version_url is not a loopback address"; E2E_FAILED=1; e2e_end; }
host=${BASH_REMATCH[1]} port=${BASH_REMATCH[2]} path=${BASH_REMATCH[3]}

# The shell's web handlers: the recorder appends every opened address to opens.txt.
opens=$E2E_T/opens.txt
cp "$E2E_BUILD/tests/e2e/url_recorder.exe" "$E2E_T/prefix/drive_c/url_recorder.exe"
for root in HKCU HKLM; do
  for scheme in http https; do
    "$WINE" reg add "$root\\Software\\Classes\\$scheme\\shell\\open\\command" /ve /f \
      /d "\"C:\\url_recorder.exe\" \"$(winpath "$opens")\" \"%1\"" >/dev/null 2>&1
  done
done

# A loopback server: "version TEXT" answers the version file with TEXT; "hang" accepts and never
# answers. It stops by itself after two minutes.
cat >"$E2E_T/server.py" <<'EOF'
import socket, sys, threading, time
host, port, path, mode = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
body = sys.argv[5].encode() if len(sys.argv) > 5 else b""
srv = socket.socket()
srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
srv.bind((host, port))
srv.listen(8)
srv.settimeout(1)
held = []
def serve(c):
    req = b""
    while b"\r\n\r\n" not in req:
        chunk = c.recv(4096)
        if not chunk:
            break
        req += chunk
    with open(sys.argv[0] + ".log", "ab") as log:
        log.write(req.split(b"\r\n")[0] + b"\n")
    if mode == "hang":
        held.append(c)
        return
    ok = req.split(b" ")[1:2] == [path.encode()]
    status = b"200 OK" if ok else b"404 Not Found"
    data = body if ok else b""
    c.sendall(b"HTTP/1.1 " + status + b"\r\nContent-Type: text/plain\r\nContent-Length: %d\r\nConnection: close\r\n\r\n" % len(data) + data)
    c.close()
end = time.time() + 120
print("ready", flush=True)
while time.time() < end:
    try:
        c, _ = srv.accept()
    except socket.timeout:
        continue
    threading.Thread(target=serve, args=(c,), daemon=True).start()
EOF
server_pid=
server() {
  stop_server
  : >"$E2E_T/server.ready"
  python3 "$E2E_T/server.py" "$host" "$port" "$path" "$@" >"$E2E_T/server.ready" 2>&1 &
  server_pid=$!
  E2E_PIDS+=("$server_pid")
  for _ in $(seq 50); do grep -q ready "$E2E_T/server.ready" && return 0; sleep 0.1; done
  return 1
}
stop_server() { [[ -z $server_pid ]] || { kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; server_pid=; }; }

# 1. A newer version: the message, the installer opened, exit code 0, nothing else done.
check "server announcing 3.99 listens on $host:$port" server version "3.99"
e2e_start
check "a message box appears" drv msgbox-wait 20000
msg=$(drv msgbox-text)
shot update_message
check_eq "caption 提示, text 软件有更新" $'提示\n软件有更新' "$msg"
check_eq "the start window is not shown" 0 "$(drv shown MainWindow)"
drv msgbox-ok
check_eq "the process ends with exit code 0" 0 "$(e2e_wait_exit 15)"
for _ in $(seq 20); do [[ -s $opens ]] && break; sleep 0.25; done
check_eq "the installer address was opened" "$installer_url" "$(tr -d '\r' <"$opens" 2>/dev/null)"
check_eq "no shortcut made on the update path" 0 "$(find "$E2E_T/home" -iname '*.lnk' | wc -l)"

# 2. The same version: no message, the start window, and the desktop shortcut.
: >"$opens"
server version "3.98"
e2e_start
check "same version: MainWindow appears" drv wait-window MainWindow 20000
drv sleep 1500
check_eq "same version: no message" 0 "$(drv msgbox-count)"
check_match "the server was asked for the version file" "GET $path" "$(cat "$E2E_T/server.py.log" 2>/dev/null)"
lnk=$(find "$E2E_T/home" -name 'Mirako.lnk' -print -quit)
check "Mirako.lnk made in the desktop folder" test -n "$lnk"
python3 - "$lnk" "$(winpath "$PROG/Mirako.exe")" >"$E2E_T/lnk.txt" 2>&1 <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
target = sys.argv[2]
header = data[:20] == bytes.fromhex("4c0000000114020000000000c000000000000046")
named = any(t.lower() in data.lower() for t in (target.encode("utf-16-le"), target.encode("gbk")))
print("valid" if header and named else "header=%s target=%s" % (header, named))
EOF
check_eq "Mirako.lnk is a shell link to the program" valid "$(cat "$E2E_T/lnk.txt")"

# 3. The four links open their addresses.
# link WINDOW/CONTROL EXPECTED-URL
link() {
  : >"$opens"
  drv click "$1"
  for _ in $(seq 40); do [[ -s $opens ]] && break; sleep 0.25; done
  check_eq "$1 opens its address" "$2" "$(tr -d '\r' <"$opens" | head -1)"
}
link MainWindow/超级链接框2 "$(setting MIRAKO_PRODUCT_SITE_URL)"
link MainWindow/超级链接框1 "$(setting MIRAKO_DEALS_URL)"
rm -rf "$PROG/tulex/sz"
drv click MainWindow/识字 + wait-window PlayerWindow 10000 + wait-window NoLessonsWindow 10000 + sleep 800
link NoLessonsWindow/超级链接框1 "$(setting MIRAKO_DOWNLOAD_PAGE_URL)"
drv key NoLessonsWindow esc + wait-gone NoLessonsWindow 5000 + sleep 300
link PlayerWindow/分组框1/超级链接框1 "$(setting MIRAKO_PRODUCT_SITE_URL)"
drv key PlayerWindow esc + wait-window MainWindow 10000 + sleep 300 + key MainWindow esc
check_eq "the park ends with exit code 0" 0 "$(e2e_wait_exit 15)"

# 4. A server that accepts and never answers: the start window comes all the same.
server hang
t0=$(date +%s%N)
e2e_start
check "hanging server: MainWindow appears" drv wait-window MainWindow 30000
seconds=$((($(date +%s%N) - t0) / 1000000000))
check "hanging server: within 10 s (took ${seconds} s)" test "$seconds" -le 10
check_eq "hanging server: no message" 0 "$(drv msgbox-count)"
drv key MainWindow esc
check_eq "the park ends with exit code 0" 0 "$(e2e_wait_exit 15)"
stop_server

e2e_end
