#!/usr/bin/env python3
"""Writes small movie files: header, frame size, rate, frame count, background colour, a
square that slides to and fro, one ShowFrame per frame and the End tag.

  make_swf.py                      the intro movie and the sample lessons under content/
  make_swf.py OUT.swf [options]    one movie
"""
import argparse
import os
import struct
import zlib


class Bits:
    def __init__(self):
        self.bits = []

    def unsigned(self, value, n):
        self.bits += [(value >> i) & 1 for i in range(n - 1, -1, -1)]

    def signed(self, value, n):
        self.unsigned(value & ((1 << n) - 1), n)

    def tobytes(self):
        padded = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int("".join(map(str, padded[i:i + 8])), 2) for i in range(0, len(padded), 8))


def signed_bits(*values):
    return max(max(v if v >= 0 else ~v for v in values).bit_length() + 1, 2)


def rect(xmin, xmax, ymin, ymax):
    n = signed_bits(xmin, xmax, ymin, ymax)
    b = Bits()
    b.unsigned(n, 5)
    for v in (xmin, xmax, ymin, ymax):
        b.signed(v, n)
    return b.tobytes()


def tag(code, body=b""):
    if len(body) < 0x3F:
        return struct.pack("<H", (code << 6) | len(body)) + body
    return struct.pack("<HI", (code << 6) | 0x3F, len(body)) + body


def rgb(colour):
    return bytes(((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF))


def square_shape(shape_id, side, colour):
    """DefineShape of a filled square with its corner at the origin (twips)."""
    b = Bits()
    b.unsigned(1, 4)  # fill index bits
    b.unsigned(0, 4)  # line index bits
    # style change: move to (0, 0), fill style 1
    b.unsigned(0, 1)
    b.unsigned(0b00101, 5)
    b.unsigned(1, 5)
    b.signed(0, 1)
    b.signed(0, 1)
    b.unsigned(1, 1)
    n = signed_bits(side, -side)
    for dx, dy in ((side, 0), (0, side), (-side, 0), (0, -side)):
        b.unsigned(0b11, 2)  # edge, straight
        b.unsigned(n - 2, 4)
        b.unsigned(0, 1)  # horizontal or vertical line
        b.unsigned(1 if dx == 0 else 0, 1)
        b.signed(dy if dx == 0 else dx, n)
    b.unsigned(0, 6)  # end of shape
    styles = bytes((1, 0x00)) + rgb(colour) + bytes((0,))
    return tag(2, struct.pack("<H", shape_id) + rect(0, side, 0, side) + styles + b.tobytes())


def place(depth, x, y, shape_id=None):
    b = Bits()
    b.unsigned(0, 1)
    b.unsigned(0, 1)
    n = signed_bits(x, y)
    b.unsigned(n, 5)
    b.signed(x, n)
    b.signed(y, n)
    flags = 0x04 | (0x02 if shape_id is not None else 0x01)
    body = bytes((flags,)) + struct.pack("<H", depth)
    if shape_id is not None:
        body += struct.pack("<H", shape_id)
    return tag(26, body + b.tobytes())


def make_swf(frames, fps, background, width=550, height=400, compressed=False, drawing=True, ink=0xFFFFFF):
    w, h = width * 20, height * 20
    body = rect(0, w, 0, h) + struct.pack("<HH", int(round(fps * 256)) & 0xFFFF, frames & 0xFFFF)
    body += tag(9, rgb(background))
    side = min(w, h) // 5
    if drawing and frames > 0:
        body += square_shape(1, side, ink)
    travel = w - side
    for i in range(frames):
        if drawing:
            half = max(1, frames // 2)
            along = i / half if i < half else (frames - i) / half
            x, y = int(travel * along), (h - side) // 2
            body += place(1, x, y, 1 if i == 0 else None)
        body += tag(1)
    body += tag(0)
    header = (b"CWS" if compressed else b"FWS") + bytes((10,)) + struct.pack("<I", 8 + len(body))
    return header + (zlib.compress(body, 9) if compressed else body)


# Sample lessons: folder, file name, frames, rate, background, square colour.
LESSONS = [
    ("yweg", "Twinkle Twinkle.swf", 120, 12, 0x1E3A8A, 0xFDE047),
    ("yweg", "ABC 字母歌.swf", 144, 24, 0xFDE68A, 0xDC2626),
    ("yyyx", "找颜色 Colors.swf", 120, 15, 0xBBF7D0, 0x2563EB),
    ("yyyx", "动物英语.swf", 100, 12, 0xFED7AA, 0x7C2D12),
    ("ywyx", "看图说话.swf", 120, 12, 0xE0F2FE, 0x0369A1),
    ("ywyx", "词语接龙.swf", 150, 20, 0xFCE7F3, 0xBE185D),
    ("sxyx", "数一数.swf", 100, 12, 0xFEF9C3, 0x15803D),
    ("sxyx", "认识图形.swf", 120, 24, 0xEDE9FE, 0x6D28D9),
    ("sxyx", "10以内加法.swf", 144, 18, 0xDCFCE7, 0xB91C1C),
    ("tspt", "小鱼拼图.swf", 120, 12, 0xCFFAFE, 0xEA580C),
    ("tspt", "给花朵涂色.swf", 100, 12, 0xFFE4E6, 0x16A34A),
    ("thgs", "小红帽.swf", 180, 18, 0xFEE2E2, 0xB91C1C),
    ("thgs", "三只小猪.swf", 150, 15, 0xFEF3C7, 0x92400E),
    ("yzyx", "走迷宫.swf", 120, 20, 0xE0E7FF, 0x4338CA),
    ("yzyx", "找不同.swf", 100, 12, 0xF5F5F4, 0x0F766E),
    ("xpy", "单韵母 a o e.swf", 120, 12, 0xFFF7ED, 0xC2410C),
    ("xpy", "声母歌.swf", 144, 24, 0xECFCCB, 0x3F6212),
    ("zwty", "小兔子乖乖.swf", 120, 12, 0xFCE7F3, 0xDB2777),
    ("zwty", "拔萝卜.swf", 150, 15, 0xDCFCE7, 0xEA580C),
    ("sz", "日月水火.swf", 100, 12, 0xFEF9C3, 0xB45309),
    ("sz", "山石田土.swf", 120, 20, 0xE7E5E4, 0x44403C),
    ("xgs", "小猫钓鱼.swf", 144, 12, 0xDBEAFE, 0x1D4ED8),
    ("xgs", "龟兔赛跑.swf", 120, 15, 0xD9F99D, 0x4D7C0F),
    ("xgs", "乌鸦喝水.swf", 100, 12, 0xE2E8F0, 0x0F172A),
    ("zweg", "两只老虎.swf", 120, 12, 0xFFEDD5, 0xC2410C),
    ("zweg", "找朋友.swf", 144, 24, 0xFAE8FF, 0xA21CAF),
    ("xgsc", "静夜思.swf", 120, 12, 0x1E293B, 0xFEF08A),
    ("xgsc", "咏鹅.swf", 100, 12, 0xCCFBF1, 0xF8FAFC),
    ("xxyy", "Hello 你好.swf", 120, 15, 0xFEF3C7, 0x0E7490),
    ("xxyy", "数字 1 to 10.swf", 150, 20, 0xE0F2FE, 0x9333EA),
    ("自定义", "我的第一课.swf", 100, 12, 0xFFFBEB, 0xD97706),
    ("自定义", "晚安宝贝.swf", 120, 12, 0x312E81, 0xFDE68A),
]


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def make_content(root):
    # Intro: five seconds at 24 frames per second on a warm yellow.
    write(os.path.join(root, "fne", "flash2778.swf"), make_swf(120, 24, 0xFFE9A8, ink=0xFF7F50))
    for i, (folder, name, frames, fps, background, ink) in enumerate(LESSONS):
        data = make_swf(frames, fps, background, compressed=i % 2 == 1, ink=ink)
        write(os.path.join(root, "tulex", folder, name), data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("out", nargs="?", help="movie file to write (default: the whole content folder)")
    p.add_argument("--frames", type=int, default=100)
    p.add_argument("--fps", type=float, default=12)
    p.add_argument("--background", default="FFFFFF", help="RRGGBB")
    p.add_argument("--width", type=int, default=550, help="frame width in pixels")
    p.add_argument("--height", type=int, default=400, help="frame height in pixels")
    p.add_argument("--compress", action="store_true", help="zlib body (CWS)")
    p.add_argument("--no-drawing", action="store_true", help="only background and frames")
    p.add_argument("--content", default=os.path.join(here, "content"), help="content folder to fill")
    a = p.parse_args()
    if a.out is None:
        make_content(a.content)
        return
    write(os.path.abspath(a.out), make_swf(a.frames, a.fps, int(a.background, 16), a.width, a.height,
                                           a.compress, not a.no_drawing))


if __name__ == "__main__":
    main()
