#!/usr/bin/env bash
# The parent panel under Wine: the reminder, input rules, saving a period, changing the password,
# the failure messages, a restart on which the new password holds, the settings file's bytes, and
# Esc from a panel edit box.
source "$(dirname "$0")/lib.sh"
e2e_begin panel
e2e_program_folder prog
ini=$PROG/fne/peizi.ini
cp "$ini" "$E2E_T/peizi.installed"
P=MainWindow/家长分组框1

# no_msg WHAT: no message box comes within 3 s (a password check takes about a second here).
no_msg() {
  drv sleep 3000
  check_eq "$1" 0 "$(drv msgbox-count)"
}

ini_value() { iconv -f GBK -t UTF-8 "$ini" | tr -d '\r' | sed -n "s/^$1=//p"; }

e2e_start
check "MainWindow appears" drv wait-window MainWindow 20000
drv sleep 1000
drv click MainWindow/家长管理
expect_msg "请Mirako修改家长密码！"
check_eq "家长管理 shows the panel" 1 "$(drv visible $P)"
check_eq "panel geometry" "384 104 400 208" "$(drv rect $P)"
read -r s1 _ <<<"$(drv style $P/编辑框1)"
read -r s2 _ <<<"$(drv style $P/编辑框2)"
check "password boxes show '*'" test $((0x$s1 & 0x20)) -ne 0 -a $((0x$s2 & 0x20)) -ne 0
check_eq "编辑框1 holds the factory password" 580317 "$(drv text $P/编辑框1)"

# 时间编辑框1 takes whole numbers only, at most 3 characters.
drv set-text $P/时间编辑框1 "" + type $P/时间编辑框1 "12a345" + sleep 300
check_eq "时间编辑框1 keeps digits, at most 3" 123 "$(drv text $P/时间编辑框1)"
drv set-text $P/编辑框2 "" + type $P/编辑框2 "12345678901234567890" + sleep 300
check_eq "编辑框2 takes at most 16 characters" 1234567890123456 "$(drv text $P/编辑框2)"
drv set-text $P/编辑框2 ""
shot panel_open

# Save a period of 5 minutes with the factory password.
drv set-text $P/时间编辑框1 5 + click $P/设定保存按钮1
expect_msg "设置保存成功！"
check_until "save hides the panel" 0 10 visible $P
check_eq "save empties both password boxes" "|" "$(drv text $P/编辑框1)|$(drv text $P/编辑框2)"
check_eq "保护时长 written" 5 "$(ini_value 保护时长)"

# Change the password: the failures first, then a Chinese password.
drv click MainWindow/家长管理
expect_msg "请Mirako修改家长密码！"
drv set-text $P/编辑框1 "580317" + set-text $P/编辑框2 "" + click $P/按钮1
expect_msg "请输入要修改的密码！"
check_eq "the boxes stay as they were" "580317|" "$(drv text $P/编辑框1)|$(drv text $P/编辑框2)"
drv set-text $P/编辑框1 "580318" + set-text $P/编辑框2 "宝贝 2026" + click $P/按钮1
expect_msg "请输入正确的家长密码！"
drv set-text $P/编辑框1 "580317" + click $P/按钮1
expect_msg "密码修改成功！"
check_eq "change empties both password boxes" "|" "$(drv text $P/编辑框1)|$(drv text $P/编辑框2)"
check_eq "the panel stays shown" 1 "$(drv visible $P)"
check_match "密码 stored hashed with 600000 iterations" '^pbkdf2-sha256\$600000\$[0-9a-f]{32}\$[0-9a-f]{64}$' "$(ini_value 密码)"
drv set-text $P/编辑框1 "580317" + click $P/设定保存按钮1
expect_msg "请输入正确的家长密码！"
check_eq "the panel stays shown after a refused save" 1 "$(drv visible $P)"

# Esc with the focus in a panel edit box ends the program.
drv focus $P/编辑框1 + sleep 300 + key MainWindow esc
check_eq "Esc from 编辑框1 ends the program with exit code 0" 0 "$(e2e_wait_exit 15)"

# The file: GBK, CR LF kept, only the two values changed.
python3 - "$E2E_T/peizi.installed" "$ini" >"$E2E_T/bytes.txt" 2>&1 <<'EOF'
import re, sys
old, new = (open(p, "rb").read() for p in sys.argv[1:])
strip = lambda b: re.sub(rb"(?m)^(\xc3\xdc\xc2\xeb|\xb1\xa3\xbb\xa4\xca\xb1\xb3\xa4)=[^\r\n]*", rb"\1=", b)
ok = strip(old) == strip(new) and b"\xb1\xa3\xbb\xa4\xca\xb1\xb3\xa4=5\r\n" in new and b"\r\n" in new
print("same" if ok else "differs:\n%r\n%r" % (old, new))
EOF
check_eq "settings file keeps every other byte, in GBK with CR LF" same "$(head -1 "$E2E_T/bytes.txt")"

# A restart: no reminder, the period read back, the new password holds.
e2e_start
check "MainWindow appears again" drv wait-window MainWindow 20000
drv sleep 1000
drv click MainWindow/家长管理
no_msg "no reminder once the password was changed"
check_eq "时间编辑框1 shows the saved period" 5 "$(drv text $P/时间编辑框1)"
drv set-text $P/编辑框1 "宝贝 2026" + set-text $P/时间编辑框1 "" + click $P/设定保存按钮1
expect_msg "设置保存成功！"
check_eq "an empty period is written as empty" "" "$(ini_value 保护时长)"
check_until "the panel hides" 0 10 visible $P
check "保护时长 key kept" grep -qa $'\xb1\xa3\xbb\xa4\xca\xb1\xb3\xa4=\r' "$ini"
drv key MainWindow esc
check_eq "the park ends with exit code 0" 0 "$(e2e_wait_exit 15)"

e2e_end
