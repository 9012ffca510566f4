#!/usr/bin/env python3
"""Writes fne/peizi.ini as installed: the factory parent password in the hashed form and an
empty eye-rest period (no eye-rest lock until a parent sets one). GBK, CR LF line ends.

The build runs it with the build settings (the factory password and the iteration count), so
that the installed file always matches what the program shows and checks. The salt is new at
every run, as the program makes a new one at every password change.

Usage: make_settings_ini.py --password TEXT --iterations N OUTPUT
"""
import argparse
import hashlib
import os


def hashed_form(password: str, iterations: int) -> str:
    salt = os.urandom(16)
    digest = hashlib.pbkdf2_hmac("sha256", password.encode("gbk"), salt, iterations, 32)
    return f"pbkdf2-sha256${iterations}${salt.hex()}${digest.hex()}"


def main() -> None:
    parser = argparse.ArgumentParser(description="Writes the installed settings file.")
    parser.add_argument("--password", required=True)
    parser.add_argument("--iterations", required=True, type=int)
    parser.add_argument("output")
    args = parser.parse_args()
    if args.iterations < 1:
        parser.error("the iteration count must be positive")
    lines = [
        "[家长密码]",
        "密码=" + hashed_form(args.password, args.iterations),
        "[屏保设置]",
        "保护时长=",
    ]
    # Written beside and renamed, so that an interrupted build leaves no half file behind.
    part = args.output + ".part"
    with open(part, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("gbk"))
    os.replace(part, args.output)


if __name__ == "__main__":
    main()
