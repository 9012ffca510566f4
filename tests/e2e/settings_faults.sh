#!/usr/bin/env bash
# Damaged settings files under Wine: a file too large to read whole is never written back, and a
# damaged password record costs the park no more memory than its size.
source "$(dirname "$0")/lib.sh"
e2e_begin settings_faults
e2e_program_folder prog
ini=$PROG/fne/peizi.ini
P=MainWindow/家长分组框1

# peak_kib: the park's peak resident size in KiB (the kernel's high-water mark of the Wine process).
peak_kib() { sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$PARK_PID/status"; }

# --- a file larger than the readers take: 66 MiB of comment lines, then the installed sections.
python3 - "$ini" <<'EOF'
import sys
path = sys.argv[1]
installed = open(path, "rb").read()
line = b";" + b"x" * 1021 + b"\r\n"
with open(path, "wb") as f:
    f.write(line * (66 * 1024))
    f.write(installed)
EOF
sha_before=$(sha256sum <"$ini")
size_before=$(stat -c %s "$ini")

e2e_start
check "MainWindow appears with a settings file of $size_before bytes" drv wait-window MainWindow 30000
drv sleep 1000
drv click MainWindow/家长管理
check_until "家长管理 shows the panel" 1 20 visible $P
# The file reads as unreadable: its password is the empty text, and a save must refuse.
drv set-text $P/编辑框1 "" + set-text $P/时间编辑框1 7 + click $P/设定保存按钮1
expect_msg "设置保存失败，请检查Mirako安装文件夹是否可以写入！" 30000
drv set-text $P/编辑框1 "" + set-text $P/编辑框2 "abc" + click $P/按钮1
expect_msg "密码保存失败，请检查Mirako安装文件夹是否可以写入！" 30000
check_eq "the large file keeps every byte" "$size_before $sha_before" "$(stat -c %s "$ini") $(sha256sum <"$ini")"
drv focus $P/编辑框1 + sleep 300 + key MainWindow esc
check_eq "the park ends with exit code 0" 0 "$(e2e_wait_exit 15)"

# --- a password record of the marker and 60 MiB of '$'.
record=$((60 << 20))
python3 - "$ini" "$record" <<'EOF'
import sys
path, n = sys.argv[1], int(sys.argv[2])
with open(path, "wb") as f:
    f.write("[屏保设置]\r\n保护时长=\r\n[家长密码]\r\n密码=".encode("gbk"))
    f.write(b"pbkdf2-sha256" + b"$" * n + b"\r\n")
EOF
e2e_start
check "MainWindow appears with the damaged record" drv wait-window MainWindow 30000
drv sleep 1000
before=$(peak_kib)
drv click MainWindow/家长管理
check_until "家长管理 shows the panel" 1 20 visible $P
# The cancel click is handled after the password check: once the panel hides, the check is over.
drv click $P/设定取消按钮
check_until "设定取消按钮 hides the panel" 0 120 visible $P
after=$(peak_kib)
echo "# peak resident size: $before KiB before the click, $after KiB after it; record $((record >> 10)) KiB"
check "the click costs less than twice the record (${before:-?} -> ${after:-?} KiB)" \
  test -n "$before" -a -n "$after" -a $((after - before)) -lt $((2 * record >> 10))
check "the peak stays small: ${after:-?} KiB" test -n "$after" -a "${after:-0}" -lt $((512 << 10))
drv key MainWindow esc
check_eq "the park ends with exit code 0" 0 "$(e2e_wait_exit 15)"

e2e_end
