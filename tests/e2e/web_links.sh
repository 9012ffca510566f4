#!/usr/bin/env bash
# end-to-end: the desktop shortcut made at start and the web links of MainWindow, PlayerWindow and
# NoLessonsWindow under Wine, seen through a recording http/https handler in the prefix.
source "$(dirname "$0")/lib.sh"
e2e_begin web_links
source "$(dirname "$0")/tools_j/url_handler.sh"

PRODUCT='https://www.mirako.example/mirakid/'
DEALS='https://deals.mirako.example/t?e=%3Fsi%3Dmirako%26pid%3Dmm_26632322_6858406_23810104%26unid%3Dpark398%26source_id%3Dinstall%26ch%3Dstartwindow%26ref%3Dhttps%253A%252F%252Fwww.mirako.example%252Fmirakid%252F%26et%3D2026120100%26tk%3D7f3a9c21b84e5d06f'
DOWNLOAD='https://download.mirako.example/mirakid/'

# The target a .lnk file points at (from its LinkInfo), or a reason why it is not a shell link.
lnk_target() {
  python3 - "$1" <<'PY'
import struct, sys
d = open(sys.argv[1], "rb").read()
clsid = bytes.fromhex("0114020000000000c000000000000046")
if len(d) < 0x4C or struct.unpack_from("<I", d, 0)[0] != 0x4C or d[4:20] != clsid:
    sys.exit("no shell link header")
flags = struct.unpack_from("<I", d, 0x14)[0]
pos = 0x4C
if flags & 1:  # HasLinkTargetIDList
    pos += 2 + struct.unpack_from("<H", d, pos)[0]
if not flags & 2:
    sys.exit("no LinkInfo")
size, header, lflags = struct.unpack_from("<III", d, pos)
if not lflags & 1:
    sys.exit("no local base path")
if header >= 0x24:
    off = struct.unpack_from("<I", d, pos + 0x1C)[0]
    s = d[pos + off:pos + size]
    print(s.decode("utf-16-le").split("\0")[0])
else:
    off = struct.unpack_from("<I", d, pos + 0x10)[0]
    s = d[pos + off:pos + size]
    print(s.split(b"\0")[0].decode("gbk"))
PY
}

e2e_program_folder "学习 乐园"
# An empty category for NoLessonsWindow.
rm -rf "$PROG/tulex/yweg"
mkdir -p "$PROG/tulex/yweg"

e2e_start
check "MainWindow appears" drv wait-window MainWindow 20000
drv sleep 1500

# --- the shortcut --------------------------------------------------------------------------------
user_desktop=$(find "$WINEPREFIX/drive_c/users" -maxdepth 2 -name Desktop | grep -v /Public/ | head -1)
check "Mirako.lnk in the prefix's desktop folder ($user_desktop)" test -f "$user_desktop/Mirako.lnk"
# Wine links the desktop folder to $HOME (or $HOME/Desktop): it must be this test's HOME.
real_desktop=$(readlink -f "$user_desktop")
check "the desktop folder lies in the test's HOME ($real_desktop)" test "${real_desktop#"$E2E_T/home"}" != "$real_desktop"
target=$(lnk_target "$user_desktop/Mirako.lnk" 2>&1)
expected="$(winpath "$PROG")\\Mirako.exe"
check_eq "Mirako.lnk is a shell link to the program folder's Mirako.exe" "${expected,,}" "${target,,}"
# Only the target is set: the link's HasWorkingDir flag (0x10 of LinkFlags) stays clear.
workdir_flag=$(python3 -c 'import struct,sys; print(struct.unpack_from("<I", open(sys.argv[1], "rb").read(), 0x14)[0] & 0x10)' \
  "$user_desktop/Mirako.lnk" 2>&1)
check_eq "Mirako.lnk holds no working folder" 0 "$workdir_flag"
cp "$user_desktop/Mirako.lnk" "$ART/" 2>/dev/null

# --- links ---------------------------------------------------------------------------------------
# click PATH ADDRESS DESCRIPTION: the click asks the shell to open exactly ADDRESS.
link_opens() {
  : >"$URLS"
  drv click "$1"
  wait_url . 10
  check_eq "$3" "$2" "$(tr -d '\r' <"$URLS")"
}
link_opens MainWindow/超级链接框2 "$PRODUCT" "MainWindow 超级链接框2 opens the product site"
link_opens MainWindow/超级链接框1 "$DEALS" "MainWindow 超级链接框1 opens the deals page"
check_eq "MainWindow stays up after its links" 1 "$(drv shown MainWindow)"

drv click MainWindow/中文儿歌
check "中文儿歌 opens PlayerWindow" drv wait-window PlayerWindow 10000
drv sleep 1500
link_opens PlayerWindow/超级链接框1 "$PRODUCT" "PlayerWindow 超级链接框1 opens the product site"
drv key PlayerWindow esc
drv wait-gone PlayerWindow 10000
drv wait-window MainWindow 10000
drv sleep 500

drv click MainWindow/英文儿歌
check "an empty category shows NoLessonsWindow" drv wait-window NoLessonsWindow 10000
drv sleep 1000
shot no_lessons
link_opens NoLessonsWindow/超级链接框1 "$DOWNLOAD" "NoLessonsWindow 超级链接框1 opens the download page"

e2e_end
