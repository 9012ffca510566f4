#!/usr/bin/env python3
"""Writes fne/peizi.ini as installed: the factory parent password in the hashed form and an
empty eye-rest period (no eye-rest lock until a parent sets one). GBK, CR LF line ends.

The salt is new at every run, as the program makes a new one at every password change.
"""
import hashlib
import os
import sys

FACTORY_PASSWORD = "580317"
ITERATIONS = 600000


def hashed_form(password: str, iterations: int) -> str:
    salt = os.urandom(16)
    digest = hashlib.pbkdf2_hmac("sha256", password.encode("gbk"), salt, iterations, 32)
    return f"pbkdf2-sha256${iterations}${salt.hex()}${digest.hex()}"


def main() -> None:
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "content", "fne", "peizi.ini")
    lines = [
        "[家长密码]",
        "密码=" + hashed_form(FACTORY_PASSWORD, ITERATIONS),
        "[屏保设置]",
        "保护时长=",
    ]
    with open(out, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("gbk"))


if __name__ == "__main__":
    main()
