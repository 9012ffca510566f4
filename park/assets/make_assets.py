#!/usr/bin/env python3
"""Draws every picture, cursor, icon and the tune of the learning park.

Run with a Python 3 that has PIL (Pillow):  python3 make_assets.py
The outputs are written next to this script and are kept in the repository;
the build only embeds them (park_assets.rc), it never runs this script.
"""
import math
import os
import random
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
PREVIEW = os.environ.get("ASSET_PREVIEW_DIR")  # optional: PNG previews of ico/cur/gif

CJK_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
CJK_FALLBACK = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"
LATIN_ROUND = "/usr/share/fonts/opentype/urw-base35/URWGothic-Demi.otf"
LATIN_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

_font_cache = {}


def cjk(size):
    key = ("cjk", size)
    if key not in _font_cache:
        try:
            _font_cache[key] = ImageFont.truetype(CJK_BOLD, size, index=2)  # SC face
        except OSError:
            _font_cache[key] = ImageFont.truetype(CJK_FALLBACK, size)
    return _font_cache[key]


def latin(size, path=LATIN_ROUND):
    key = (path, size)
    if key not in _font_cache:
        try:
            _font_cache[key] = ImageFont.truetype(path, size)
        except OSError:
            _font_cache[key] = ImageFont.truetype(LATIN_BOLD, size)
    return _font_cache[key]


# ---------------------------------------------------------------- drawing helper
class Pen:
    """Draws in target-pixel coordinates on a supersampled canvas."""

    def __init__(self, w, h, s=4, bg=(0, 0, 0, 0)):
        self.w, self.h, self.s = w, h, s
        self.img = Image.new("RGBA", (w * s, h * s), bg)
        self.d = ImageDraw.Draw(self.img)

    def _b(self, box):
        s = self.s
        return [box[0] * s, box[1] * s, box[2] * s - 1, box[3] * s - 1]

    def _p(self, pts):
        return [(x * self.s, y * self.s) for x, y in pts]

    def ellipse(self, box, fill=None, outline=None, width=0):
        self.d.ellipse(self._b(box), fill=fill, outline=outline, width=int(width * self.s))

    def circle(self, cx, cy, r, fill=None, outline=None, width=0):
        self.ellipse((cx - r, cy - r, cx + r, cy + r), fill, outline, width)

    def rect(self, box, fill=None, outline=None, width=0):
        self.d.rectangle(self._b(box), fill=fill, outline=outline, width=int(width * self.s))

    def rrect(self, box, r, fill=None, outline=None, width=0):
        self.d.rounded_rectangle(self._b(box), radius=r * self.s, fill=fill, outline=outline,
                                 width=int(width * self.s))

    def poly(self, pts, fill=None, outline=None, width=0):
        if fill is not None:
            self.d.polygon(self._p(pts), fill=fill)
        if outline is not None and width:
            self.line(list(pts) + [pts[0]], outline, width)

    def line(self, pts, fill, width, round_ends=True):
        p = self._p(pts)
        self.d.line(p, fill=fill, width=max(1, int(width * self.s)), joint="curve")
        if round_ends:
            r = width * self.s / 2
            for x, y in (p[0], p[-1]):
                self.d.ellipse([x - r, y - r, x + r, y + r], fill=fill)

    def arc(self, box, a0, a1, fill, width):
        self.d.arc(self._b(box), a0, a1, fill=fill, width=max(1, int(width * self.s)))

    def chord(self, box, a0, a1, fill):
        self.d.chord(self._b(box), a0, a1, fill=fill)

    def pieslice(self, box, a0, a1, fill):
        self.d.pieslice(self._b(box), a0, a1, fill=fill)

    def text(self, xy, txt, font_fn, size, fill, anchor="mm", stroke=0, stroke_fill=None):
        f = font_fn(int(size * self.s))
        self.d.text((xy[0] * self.s, xy[1] * self.s), txt, font=f, fill=fill, anchor=anchor,
                    stroke_width=int(stroke * self.s), stroke_fill=stroke_fill)

    def text_width(self, txt, font_fn, size):
        f = font_fn(int(size * self.s))
        b = self.d.textbbox((0, 0), txt, font=f)
        return (b[2] - b[0]) / self.s

    def paste(self, im, xy):
        big = im.resize((im.width * self.s, im.height * self.s), Image.LANCZOS)
        self.img.alpha_composite(big.convert("RGBA"), (int(xy[0] * self.s), int(xy[1] * self.s)))

    def result(self):
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def smooth(points, steps=12):
    """Catmull-Rom curve through the points."""
    if len(points) < 3:
        return points
    pts = [points[0]] + list(points) + [points[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for k in range(steps):
            t = k / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[j]) + (-p0[j] + p2[j]) * t +
                                    (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t2 +
                                    (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t3) for j in range(2)))
    out.append(points[-1])
    return out


def shade(c, f):
    """Lighter (f > 1) or darker (f < 1) version of an RGB colour."""
    if f >= 1:
        return tuple(int(v + (255 - v) * (f - 1)) for v in c[:3])
    return tuple(int(v * f) for v in c[:3])


OUTLINE = (70, 45, 30)

# ---------------------------------------------------------------- small figures
def draw_face(p, cx, cy, r, skin=(255, 220, 185), blush=True):
    p.circle(cx, cy, r, fill=skin, outline=OUTLINE, width=max(0.6, r * 0.09))
    e = r * 0.14
    p.circle(cx - r * 0.36, cy - r * 0.08, e, fill=(40, 30, 30))
    p.circle(cx + r * 0.36, cy - r * 0.08, e, fill=(40, 30, 30))
    p.arc((cx - r * 0.42, cy - r * 0.25, cx + r * 0.42, cy + r * 0.5), 20, 160, (190, 50, 60), max(0.6, r * 0.1))
    if blush:
        p.circle(cx - r * 0.62, cy + r * 0.25, r * 0.14, fill=(255, 160, 170))
        p.circle(cx + r * 0.62, cy + r * 0.25, r * 0.14, fill=(255, 160, 170))


def draw_person(p, cx, top, h, body, hair, kind, skin=(255, 220, 185)):
    """A cartoon person of height h whose head top is at top. kind: mom/dad/girl."""
    r = h * 0.2
    hy = top + r
    lw = max(0.8, h * 0.035)
    # body
    bw = h * 0.36
    by0, by1 = hy + r * 0.8, top + h
    if kind == "dad":
        p.rrect((cx - bw / 2, by0, cx + bw / 2, by1), bw * 0.3, fill=body, outline=OUTLINE, width=lw)
    else:
        p.poly([(cx - bw * 0.28, by0), (cx + bw * 0.28, by0), (cx + bw * 0.62, by1), (cx - bw * 0.62, by1)],
               fill=body, outline=OUTLINE, width=lw)
    # hair behind the head
    if kind == "mom":
        p.ellipse((cx - r * 1.2, hy - r * 1.1, cx + r * 1.2, hy + r * 1.35), fill=hair, outline=OUTLINE, width=lw)
    if kind == "girl":
        p.circle(cx - r * 1.05, hy + r * 0.1, r * 0.45, fill=hair, outline=OUTLINE, width=lw)
        p.circle(cx + r * 1.05, hy + r * 0.1, r * 0.45, fill=hair, outline=OUTLINE, width=lw)
    draw_face(p, cx, hy, r, skin)
    # hair on top
    if kind == "dad":
        p.chord((cx - r * 1.02, hy - r * 1.08, cx + r * 1.02, hy + r * 0.5), 180, 360, hair)
    elif kind == "mom":
        p.chord((cx - r * 1.05, hy - r * 1.1, cx + r * 1.05, hy + r * 0.35), 180, 360, hair)
    else:
        p.chord((cx - r * 1.02, hy - r * 1.05, cx + r * 1.02, hy + r * 0.3), 180, 360, hair)
    p.arc((cx - r, hy - r, cx + r, hy + r), 180, 360, OUTLINE, lw)


# ---------------------------------------------------------------- toolbar icons
def icon_books(p, x, y, w, h):
    cols = [(235, 80, 80), (80, 160, 235), (250, 190, 40), (120, 200, 90)]
    bw = w / 5
    for i, c in enumerate(cols):
        bx = x + w * 0.1 + i * bw * 1.02
        bh = h * (0.72 + 0.08 * ((i * 3) % 4) / 3)
        ang = -8 if i == 3 else 0
        pts = [(bx, y + h), (bx + bw, y + h), (bx + bw, y + h - bh), (bx, y + h - bh)]
        if ang:
            pts = [(bx + 2, y + h), (bx + bw + 2, y + h), (bx + bw + 8, y + h - bh), (bx + 6, y + h - bh)]
        p.poly(pts, fill=c, outline=OUTLINE, width=1.2)
        midy = y + h - bh * 0.55
        p.line([(pts[0][0] * 0.5 + pts[3][0] * 0.5 + 1.5, midy), (pts[1][0] * 0.5 + pts[2][0] * 0.5 - 1.5, midy)],
               (255, 255, 255), 1.6)
    p.circle(x + w * 0.86, y + h * 0.2, h * 0.18, fill=(255, 120, 170), outline=OUTLINE, width=1)
    p.text((x + w * 0.86, y + h * 0.19), "+", latin, h * 0.34, (255, 255, 255))


def icon_flower(p, x, y, w, h):
    cx, cy = x + w / 2, y + h * 0.4
    p.line([(cx, cy), (cx, y + h)], (60, 160, 60), 2.6)
    p.ellipse((cx, y + h * 0.62, cx + w * 0.3, y + h * 0.82), fill=(100, 200, 80), outline=OUTLINE, width=1)
    p.ellipse((cx - w * 0.3, y + h * 0.7, cx, y + h * 0.9), fill=(100, 200, 80), outline=OUTLINE, width=1)
    r = h * 0.2
    cols = [(255, 110, 150), (255, 150, 80), (255, 210, 60), (140, 200, 255), (190, 140, 255), (255, 120, 200)]
    for i in range(6):
        a = math.radians(i * 60 - 90)
        px, py = cx + math.cos(a) * r * 1.15, cy + math.sin(a) * r * 1.15
        p.circle(px, py, r * 0.72, fill=cols[i], outline=OUTLINE, width=1)
    p.circle(cx, cy, r * 0.78, fill=(255, 230, 90), outline=OUTLINE, width=1)
    p.circle(cx - r * 0.28, cy - r * 0.12, r * 0.1, fill=OUTLINE)
    p.circle(cx + r * 0.28, cy - r * 0.12, r * 0.1, fill=OUTLINE)
    p.arc((cx - r * 0.35, cy - r * 0.3, cx + r * 0.35, cy + r * 0.4), 20, 160, (200, 60, 60), 1)


def icon_pinyin(p, x, y, w, h):
    letters = [("a", (240, 80, 90)), ("o", (60, 150, 235)), ("e", (60, 180, 80))]
    p.rrect((x, y + h * 0.06, x + w, y + h * 0.98), 9, fill=(255, 255, 255), outline=(120, 170, 230), width=1.5)
    for i, (ch, c) in enumerate(letters):
        lx = x + w * (0.19 + i * 0.31)
        ly = y + h * (0.62 if i != 1 else 0.56)
        p.text((lx, ly), ch, latin, h * 0.47, c, stroke=0.8, stroke_fill=shade(c, 0.6))
    # first tone mark over the a
    p.line([(x + w * 0.19 - 4, y + h * 0.34), (x + w * 0.19 + 4, y + h * 0.34)], (240, 80, 90), 2.2)


def icon_open_book(p, x, y, w, h):
    cx = x + w / 2
    top, bot = y + h * 0.2, y + h * 0.9
    p.poly([(cx, top + 4), (x + 2, top), (x + 2, bot - 4), (cx, bot)], fill=(255, 255, 255), outline=OUTLINE, width=1.2)
    p.poly([(cx, top + 4), (x + w - 2, top), (x + w - 2, bot - 4), (cx, bot)], fill=(255, 255, 255), outline=OUTLINE, width=1.2)
    p.poly([(x + 2, bot - 4), (cx, bot), (x + w - 2, bot - 4), (x + w - 2, bot), (cx, bot + 3), (x + 2, bot)],
           fill=(70, 150, 230))
    for k in range(4):
        yy = top + 8 + k * (bot - top - 14) / 4
        p.line([(x + 7, yy), (cx - 5, yy + 2)], (150, 170, 200), 1.2)
        p.line([(cx + 5, yy + 2), (x + w - 7, yy)], (150, 170, 200), 1.2)
    # a little star rising from the pages
    sx, sy, sr = cx, y + h * 0.08, h * 0.13
    pts = []
    for i in range(10):
        a = math.radians(-90 + i * 36)
        rr = sr if i % 2 == 0 else sr * 0.45
        pts.append((sx + math.cos(a) * rr, sy + math.sin(a) * rr))
    p.poly(pts, fill=(255, 205, 40), outline=OUTLINE, width=0.8)


def icon_pile(p, x, y, w, h):
    cols = [(70, 150, 230), (240, 90, 90), (120, 200, 90), (250, 180, 40)]
    bh = h * 0.2
    for i, c in enumerate(cols):
        by = y + h - (i + 1) * bh
        off = [0, 4, -3, 2][i]
        x0, x1 = x + 6 + off, x + w - 6 + off
        p.rrect((x0, by, x1, by + bh - 1), 2, fill=c, outline=OUTLINE, width=1.1)
        p.rect((x1 - 8, by + 2.5, x1 - 1.5, by + bh - 3.5), fill=(255, 250, 235))
        p.line([(x0 + 5, by + bh / 2 - 0.5), (x0 + 20, by + bh / 2 - 0.5)], (255, 255, 255), 1.4)
    p.text((x + w / 2 + 3, y + h - 4.2 * bh - 1), "字", cjk, bh * 1.25, (230, 60, 60), stroke=1, stroke_fill=(255, 255, 255))


def icon_teacher(p, x, y, w, h):
    # board behind, person in front
    p.rrect((x + w * 0.42, y + h * 0.05, x + w, y + h * 0.6), 3, fill=(60, 130, 80), outline=(150, 100, 50), width=2)
    p.text((x + w * 0.72, y + h * 0.32), "1+1", latin, h * 0.24, (255, 255, 255))
    draw_person(p, x + w * 0.3, y + h * 0.05, h * 0.95, (230, 90, 120), (70, 50, 40), "mom")
    # glasses
    r = h * 0.95 * 0.2
    hy = y + h * 0.05 + r
    cx = x + w * 0.3
    p.circle(cx - r * 0.36, hy - r * 0.08, r * 0.3, outline=OUTLINE, width=0.9)
    p.circle(cx + r * 0.36, hy - r * 0.08, r * 0.3, outline=OUTLINE, width=0.9)
    # pointer
    p.line([(cx + r * 0.7, y + h * 0.68), (x + w * 0.78, y + h * 0.42)], (160, 100, 40), 1.8)


def icon_fullscreen(p, x, y, w, h):
    p.rrect((x + 6, y + 2, x + w - 6, y + h - 2), 6, fill=(90, 170, 240), outline=OUTLINE, width=1.2)
    x0, y0, x1, y1 = x + 12, y + 8, x + w - 12, y + h - 8
    c = (255, 255, 255)
    L = (x1 - x0) * 0.32
    for (cx, cy, dx, dy) in ((x0, y0, 1, 1), (x1, y0, -1, 1), (x0, y1, 1, -1), (x1, y1, -1, -1)):
        p.line([(cx + dx * L, cy), (cx, cy), (cx, cy + dy * L)], c, 3)
        p.line([(cx, cy), (cx + dx * L * 1.1, cy + dy * L * 1.1)], c, 2.4)


def icon_note(p, x, y, w, h):
    c = (160, 90, 230)
    x0, x1 = x + w * 0.3, x + w * 0.72
    ya, yb = y + h * 0.12, y + h * 0.22
    p.poly([(x0, ya + 6), (x1, ya), (x1, yb + 2), (x0, yb + 8)], fill=c)
    p.line([(x0 + 1, ya + 6), (x0 + 1, y + h * 0.78)], c, 3)
    p.line([(x1 - 1, ya), (x1 - 1, y + h * 0.68)], c, 3)
    p.ellipse((x0 - 11, y + h * 0.68, x0 + 3, y + h * 0.9), fill=c, outline=OUTLINE, width=1)
    p.ellipse((x1 - 11, y + h * 0.58, x1 + 3, y + h * 0.8), fill=c, outline=OUTLINE, width=1)
    # a small "off" slash
    p.circle(x + w * 0.86, y + h * 0.18, h * 0.15, fill=(255, 255, 255), outline=(230, 70, 70), width=1.5)
    p.line([(x + w * 0.86 - h * 0.1, y + h * 0.18 + h * 0.1), (x + w * 0.86 + h * 0.1, y + h * 0.18 - h * 0.1)],
           (230, 70, 70), 1.5, round_ends=False)


def icon_exit(p, x, y, w, h):
    cx, cy, r = x + w / 2, y + h / 2, min(w, h) * 0.46
    p.circle(cx, cy, r, fill=(235, 70, 70), outline=(150, 30, 30), width=1.4)
    p.circle(cx - r * 0.3, cy - r * 0.35, r * 0.25, fill=(245, 140, 140))
    d = r * 0.45
    p.line([(cx - d, cy - d), (cx + d, cy + d)], (255, 255, 255), r * 0.26)
    p.line([(cx - d, cy + d), (cx + d, cy - d)], (255, 255, 255), r * 0.26)


TB_BG = (255, 246, 214)
TOOLBAR = [  # file, size, icon, label, button left
    ("tb_more.jpg", (72, 80), icon_books, "更多故事", 312),
    ("tb_qimeng.jpg", (72, 75), icon_flower, "开心启蒙", 392),
    ("tb_pinyin.jpg", (72, 73), icon_pinyin, "开心拼音", 472),
    ("tb_yuedu.jpg", (73, 69), icon_open_book, "开心阅读", 552),
    ("tb_shizi.jpg", (75, 74), icon_pile, "识字宝典", 632),
    ("tb_parent.jpg", (74, 77), icon_teacher, "家长管理", 712),
    ("tb_fullscreen.jpg", (71, 75), icon_fullscreen, "全屏", 872),
    ("tb_sound.jpg", (75, 73), icon_note, "声音OFF", 952),
    ("tb_exit.jpg", (72, 79), icon_exit, "退出", 1024),
]


def make_toolbar_icon(size, fn, label):
    w, h = size
    p = Pen(w, h, 4, TB_BG + (255,))
    lab_h = 19
    fn(p, 8, 3, w - 16, h - lab_h - 6)
    # label: dark text on a soft ribbon
    p.rrect((2, h - lab_h - 1, w - 2, h - 2), 8, fill=(255, 190, 70))
    fs = 14.5 if len(label) <= 4 else 13
    p.text((w / 2, h - lab_h / 2 - 1.5), label, cjk, fs, (110, 40, 10))
    return p.result().convert("RGB")


# ---------------------------------------------------------------- category labels
CATEGORIES = [  # file, picture size, words, button rect
    ("cat_yweg.jpg", (117, 39), "英文儿歌", (136, 232, 117, 39)),
    ("cat_yyyx.jpg", (117, 42), "互动英语", (568, 296, 115, 41)),
    ("cat_ywyx.jpg", (145, 42), "语文动手动脑", (424, 584, 145, 42)),
    ("cat_sxyx.jpg", (105, 40), "数学乐园", (456, 464, 105, 40)),
    ("cat_tspt.jpg", (229, 41), "画画和拼图", (192, 368, 229, 41)),
    ("cat_thgs.jpg", (118, 33), "童话故事", (632, 384, 119, 32)),
    ("cat_yzyx.jpg", (147, 49), "动动脑", (832, 168, 100, 35)),
    ("cat_xpy.jpg", (117, 39), "学习拼音", (928, 216, 115, 35)),
    ("cat_zwty.jpg", (160, 43), "欢乐童谣", (136, 512, 160, 43)),
    ("cat_sz.jpg", (93, 41), "学汉字", (384, 280, 93, 41)),
    ("cat_xgs.jpg", (147, 37), "经典小故事", (712, 280, 147, 35)),
    ("cat_zweg.jpg", (106, 41), "中文儿歌", (40, 360, 104, 41)),
    ("cat_xgsc.jpg", (196, 35), "和诗人一起旅行", (664, 552, 196, 35)),
    ("cat_xxyy.jpg", (105, 42), "学英语", (376, 192, 105, 42)),
]
SIGN_COLOURS = [(255, 110, 90), (80, 160, 240), (255, 170, 40), (150, 110, 230), (60, 185, 120),
                (240, 90, 160), (40, 180, 200)]


def make_category_label(idx, size, words, rect, map_img):
    pw, ph = size
    bx, by, bw, bh = rect
    # the picture is centred on its button: start from the map beneath it so the corners blend in
    px0, py0 = bx + (bw - pw) // 2, by + (bh - ph) // 2
    bg = map_img.crop((px0, py0, px0 + pw, py0 + ph)).convert("RGBA")
    p = Pen(pw, ph, 4)
    p.img = bg.resize((pw * 4, ph * 4), Image.LANCZOS)
    p.d = ImageDraw.Draw(p.img)
    # board over the part both the picture and its button show
    vw, vh = min(pw, bw), min(ph, bh)
    x0, y0 = (pw - vw) / 2 + 1, (ph - vh) / 2 + 1
    x1, y1 = x0 + vw - 2, y0 + vh - 2
    c = SIGN_COLOURS[idx % len(SIGN_COLOURS)]
    r = min(12, vh / 2 - 1)
    p.rrect((x0, y0 + 1.5, x1, y1), r, fill=shade(c, 0.55))  # shadow/edge
    p.rrect((x0, y0, x1, y1 - 2), r, fill=c, outline=(255, 255, 255), width=2)
    p.rrect((x0 + 5, y0 + 3, x1 - 5, y0 + (y1 - y0) * 0.38), r * 0.6, fill=shade(c, 1.28))
    # nails
    p.circle(x0 + 6, (y0 + y1) / 2, 1.6, fill=shade(c, 1.6))
    p.circle(x1 - 6, (y0 + y1) / 2, 1.6, fill=shade(c, 1.6))
    fs = min(vh * 0.62, 24)
    while p.text_width(words, cjk, fs) > vw - 22 and fs > 10:
        fs -= 0.5
    p.text(((x0 + x1) / 2, (y0 + y1) / 2 - 1.5), words, cjk, fs, (255, 255, 255),
           stroke=1.6, stroke_fill=shade(c, 0.45))
    return p.result().convert("RGB")


# ---------------------------------------------------------------- park map
def make_map():
    W, H = 1120, 700
    p = Pen(W, H, 2, (120, 200, 90, 255))
    rnd = random.Random(7)
    # sky
    for y in range(0, 230):
        t = y / 230
        c = (int(120 + 110 * t), int(195 + 45 * t), int(250 - 10 * t), 255)
        p.rect((0, y, W, y + 1), fill=c)
    # sun and clouds
    p.circle(270, 150, 30, fill=(255, 235, 120))
    p.circle(270, 150, 22, fill=(255, 214, 60))
    for (cx, cy, s) in ((300, 8, 0.7), (830, 132, 1.0), (1080, 120, 0.8), (560, 140, 0.9), (130, 190, 0.6)):
        for dx, dy, r in ((-22, 4, 14), (0, -4, 19), (22, 3, 15), (8, 8, 14), (-10, 8, 13)):
            p.circle(cx + dx * s, cy + dy * s, r * s, fill=(255, 255, 255))
    # hills
    p.ellipse((-200, 165, 500, 420), fill=(150, 215, 110))
    p.ellipse((350, 175, 900, 420), fill=(165, 222, 120))
    p.ellipse((750, 150, 1400, 430), fill=(150, 215, 110))
    # meadow
    for y in range(215, H):
        t = (y - 215) / (H - 215)
        p.rect((0, y, W, y + 1), fill=(int(125 - 25 * t), int(205 - 20 * t), int(85 - 15 * t), 255))
    p.ellipse((-100, 205, 1220, 300), fill=(125, 205, 85))
    # grass texture
    for _ in range(900):
        x, y = rnd.uniform(0, W), rnd.uniform(230, H)
        c = (rnd.randint(80, 110), rnd.randint(170, 200), rnd.randint(60, 80))
        p.line([(x, y), (x - 1.5, y - 5)], c, 1)
        p.line([(x + 2, y), (x + 3, y - 4)], c, 1)

    # paths
    paths = [
        [(-10, 452), (150, 438), (330, 452), (500, 440), (700, 452), (870, 425), (1130, 445)],
        [(520, 710), (505, 600), (525, 520), (520, 452), (560, 380), (620, 345), (700, 340)],
        [(95, 710), (90, 600), (55, 460), (80, 330), (120, 300), (210, 290), (300, 330), (330, 420)],
        [(700, 452), (770, 520), (780, 610), (860, 710)],
        [(870, 425), (930, 320), (1000, 275), (1130, 265)],
        [(620, 345), (650, 260), (720, 250), (860, 250), (930, 320)],
    ]
    for pts in paths:
        pp = smooth(pts)
        p.line(pp, (215, 180, 120), 30)
    for pts in paths:
        pp = smooth(pts)
        p.line(pp, (245, 222, 165), 24)
    for pts in paths:  # pebbles
        for (x, y) in smooth(pts, 6)[::2]:
            p.circle(x + rnd.uniform(-8, 8), y + rnd.uniform(-6, 6), rnd.uniform(1.2, 2.2), fill=(225, 200, 145))

    # pond with ducks and lily pads
    p.ellipse((880, 470, 1100, 580), fill=(90, 150, 210))
    p.ellipse((886, 474, 1094, 574), fill=(110, 190, 240))
    p.ellipse((910, 485, 1010, 520), fill=(160, 215, 250))
    for (x, y) in ((930, 545), (1060, 500), (1045, 555)):
        p.pieslice((x - 12, y - 7, x + 12, y + 7), 30, 340, (70, 170, 80))
    p.circle(1062, 498, 3, fill=(255, 150, 200))
    for (x, y) in ((975, 535), (1010, 510)):
        p.ellipse((x - 14, y - 6, x + 10, y + 8), fill=(255, 255, 255), outline=OUTLINE, width=1)
        p.circle(x + 8, y - 8, 7, fill=(255, 255, 255), outline=OUTLINE, width=1)
        p.poly([(x + 14, y - 9), (x + 21, y - 7), (x + 14, y - 5)], fill=(255, 160, 40))
        p.circle(x + 9, y - 10, 1.2, fill=OUTLINE)
    for x in range(885, 1100, 9):  # reeds at the rim
        if 940 < x < 1040:
            continue
        p.line([(x, 478 + abs(x - 990) * 0.02), (x - 2, 462)], (60, 150, 60), 2)

    # houses
    def house(x, y, w, h, wall, roof):
        p.rect((x, y, x + w, y + h), fill=wall, outline=OUTLINE, width=1.5)
        p.poly([(x - 8, y + 2), (x + w / 2, y - h * 0.7), (x + w + 8, y + 2)], fill=roof, outline=OUTLINE, width=1.5)
        p.rrect((x + w * 0.38, y + h * 0.45, x + w * 0.62, y + h), 4, fill=(170, 100, 50), outline=OUTLINE, width=1)
        p.rect((x + w * 0.1, y + h * 0.25, x + w * 0.3, y + h * 0.5), fill=(180, 225, 255), outline=OUTLINE, width=1)
        p.rect((x + w * 0.7, y + h * 0.25, x + w * 0.9, y + h * 0.5), fill=(180, 225, 255), outline=OUTLINE, width=1)
    house(940, 618, 62, 50, (255, 240, 200), (235, 90, 80))
    house(1030, 604, 70, 58, (255, 220, 235), (90, 130, 230))
    house(14, 612, 64, 50, (230, 245, 255), (250, 160, 40))

    # playground: slide and swing
    p.line([(600, 690), (600, 630)], (120, 120, 140), 3)
    p.line([(625, 690), (625, 630)], (120, 120, 140), 3)
    for k in range(5):
        p.line([(600, 640 + k * 11), (625, 640 + k * 11)], (120, 120, 140), 2)
    p.line([(625, 632), (690, 688)], (255, 90, 90), 9)
    p.line([(700, 690), (725, 610), (750, 690)], (90, 120, 220), 3.5)
    p.line([(795, 690), (820, 610), (845, 690)], (90, 120, 220), 3.5)
    p.line([(725, 610), (820, 610)], (90, 120, 220), 4)
    for sx in (752, 790):
        p.line([(sx, 612), (sx, 660)], (90, 90, 90), 1.2)
        p.line([(sx + 10, 612), (sx + 10, 660)], (90, 90, 90), 1.2)
        p.rect((sx - 3, 660, sx + 13, 665), fill=(250, 190, 40), outline=OUTLINE, width=1)

    # trees
    def tree(cx, cy, r, col=(70, 170, 70)):
        p.ellipse((cx - r * 0.8, cy + r * 1.5 - 5, cx + r * 0.8, cy + r * 1.5 + 7), fill=(90, 160, 70))
        p.rect((cx - r * 0.15, cy + r * 0.5, cx + r * 0.15, cy + r * 1.5), fill=(150, 95, 50), outline=OUTLINE, width=1)
        for dx, dy, rr in ((-0.45, 0.15, 0.62), (0.45, 0.15, 0.62), (0, -0.3, 0.7), (0, 0.2, 0.65)):
            p.circle(cx + dx * r, cy + dy * r, rr * r, fill=col)
        p.circle(cx - r * 0.25, cy - r * 0.45, r * 0.25, fill=shade(col, 1.3))
        for k in range(3):
            a = k * 2.1 + cx
            p.circle(cx + math.cos(a) * r * 0.5, cy + math.sin(a) * r * 0.4, r * 0.09, fill=(235, 70, 70))

    for (cx, cy, r) in ((70, 262, 30), (318, 282, 26), (610, 505, 24), (880, 130, 20), (1080, 165, 26),
                        (1090, 355, 22), (820, 470, 22), (40, 480, 22), (370, 640, 26), (250, 600, 20),
                        (1000, 410, 20)):
        tree(cx, cy, r)

    # bushes, a fence by the houses, a bunny and butterflies
    for (cx, cy, r) in ((150, 470, 13), (350, 560, 12), (700, 520, 11), (1105, 420, 12), (880, 340, 10),
                        (270, 320, 10), (600, 420, 9)):
        for dx in (-0.7, 0, 0.7):
            p.circle(cx + dx * r, cy - (0 if dx else r * 0.35), r * 0.75, fill=(70, 160, 65))
        p.circle(cx - r * 0.3, cy - r * 0.5, r * 0.25, fill=(120, 200, 90))
    for x in range(925, 1112, 12):
        p.rect((x, 664, x + 7, 690), fill=(255, 255, 250), outline=(150, 130, 110), width=1)
        p.poly([(x, 664), (x + 3.5, 659), (x + 7, 664)], fill=(255, 255, 250))
    p.rect((920, 672, 1115, 676), fill=(255, 255, 250), outline=(150, 130, 110), width=1)
    bx, by = 330, 505  # bunny
    p.ellipse((bx - 13, by - 8, bx + 13, by + 12), fill=(255, 255, 255), outline=OUTLINE, width=1)
    p.circle(bx + 12, by - 10, 8, fill=(255, 255, 255), outline=OUTLINE, width=1)
    for ex in (8, 15):
        p.ellipse((bx + ex - 3, by - 32, bx + ex + 3, by - 14), fill=(255, 255, 255), outline=OUTLINE, width=1)
        p.ellipse((bx + ex - 1.2, by - 28, bx + ex + 1.2, by - 17), fill=(255, 180, 190))
    p.circle(bx + 15, by - 11, 1.3, fill=OUTLINE)
    p.circle(bx + 19.5, by - 8, 1.3, fill=(255, 130, 150))
    p.circle(bx - 13, by + 2, 4, fill=(255, 255, 255), outline=OUTLINE, width=1)
    for (x, y, c) in ((250, 470, (255, 140, 60)), (640, 470, (160, 110, 240)), (860, 600, (255, 100, 160)),
                      (40, 550, (80, 170, 240)), (1000, 300, (255, 200, 40))):
        p.ellipse((x - 9, y - 7, x - 1, y + 2), fill=c, outline=OUTLINE, width=0.8)
        p.ellipse((x + 1, y - 7, x + 9, y + 2), fill=c, outline=OUTLINE, width=0.8)
        p.ellipse((x - 6, y + 1, x - 1, y + 7), fill=shade(c, 1.3), outline=OUTLINE, width=0.8)
        p.ellipse((x + 1, y + 1, x + 6, y + 7), fill=shade(c, 1.3), outline=OUTLINE, width=0.8)
        p.line([(x, y - 5), (x, y + 6)], OUTLINE, 1.6)

    # flowers scattered where nothing else stands
    busy = [c[3] for c in CATEGORIES] + [(384, 104, 400, 208), (136, 672, 152, 32), (960, 328, 128, 32),
                                         (0, 0, 240, 160), (300, 0, 820, 112), (870, 460, 240, 130),
                                         (580, 600, 280, 100), (0, 590, 120, 110), (930, 580, 190, 120),
                                         (310, 470, 40, 45)]

    def free(x, y):
        for (bx, by, bw, bh) in busy:
            if bx - 6 <= x <= bx + bw + 6 and by - 6 <= y <= by + bh + 26:
                return False
        return True

    flower_cols = [(255, 90, 120), (255, 220, 60), (255, 255, 255), (200, 120, 255), (255, 150, 60)]
    n = 0
    while n < 170:
        x, y = rnd.uniform(10, W - 10), rnd.uniform(240, H - 8)
        if not free(x, y):
            continue
        # stay off the paths
        px = p.img.getpixel((int(x * 2), int(y * 2)))
        if px[0] > 200:
            continue
        c = rnd.choice(flower_cols)
        for k in range(5):
            a = k * 1.2566
            p.circle(x + math.cos(a) * 2.6, y + math.sin(a) * 2.6, 2.2, fill=c)
        p.circle(x, y, 1.6, fill=(255, 200, 40) if c != (255, 220, 60) else (230, 120, 40))
        n += 1

    # sign posts under the category boards
    for _, _, _, (bx, by, bw, bh) in CATEGORIES:
        cx = bx + bw / 2
        p.ellipse((cx - 22, by + bh + 14, cx + 22, by + bh + 22), fill=(85, 150, 65))
        for dx in (-bw * 0.3, bw * 0.3):
            p.rect((cx + dx - 3, by + bh - 6, cx + dx + 3, by + bh + 18), fill=(170, 110, 60), outline=OUTLINE, width=1)

    # calm corner for the two links
    for (bx, by, bw, bh) in ((136, 672, 152, 32), (960, 328, 128, 32)):
        p.rrect((bx - 4, by - 2, bx + bw + 4, by + bh + 2), 12, fill=(250, 248, 225))

    # top-left blank panel behind logo and clock
    p.rrect((13, -20, 235, 155), 18, fill=(200, 160, 110))
    p.rrect((16, -20, 232, 152), 16, fill=(255, 250, 235))

    # toolbar strip with its icons (the toolbar buttons lie over them)
    p.rrect((306, 19, 1102, 109), 16, fill=(235, 150, 60))
    p.rrect((309, 22, 1099, 106), 14, fill=TB_BG)
    base = p.result()
    icons = {}
    for fname, size, fn, label, left in TOOLBAR:
        im = make_toolbar_icon(size, fn, label)
        icons[fname] = im
        base.paste(im, (left + (72 - size[0]) // 2, 24 + (80 - size[1]) // 2))
    # the free slot between the parent button and the full-screen button gets a star
    s = Pen(72, 80, 4, TB_BG + (255,))
    pts = []
    for i in range(10):
        a = math.radians(-90 + i * 36)
        rr = 24 if i % 2 == 0 else 11
        pts.append((36 + math.cos(a) * rr, 38 + math.sin(a) * rr))
    s.poly(pts, fill=(255, 205, 40), outline=(220, 140, 30), width=2)
    s.circle(29, 38, 2, fill=OUTLINE)
    s.circle(43, 38, 2, fill=OUTLINE)
    s.arc((29, 36, 43, 48), 20, 160, (200, 60, 60), 1.5)
    base.paste(s.result(), (792, 24))
    return base.convert("RGB"), icons


# ---------------------------------------------------------------- logo and clock
def star_points(cx, cy, r_out, r_in):
    pts = []
    for i in range(10):
        a = math.radians(-90 + i * 36)
        rr = r_out if i % 2 == 0 else r_in
        pts.append((cx + math.cos(a) * rr, cy + math.sin(a) * rr))
    return pts


def make_logo():
    W, H = 248, 103
    p = Pen(W, H, 4, (255, 250, 235, 255))
    cols = [(240, 70, 90), (255, 150, 30), (250, 200, 30), (70, 190, 90), (60, 150, 240), (170, 100, 230)]
    word = "Mirako"
    fs = 54
    widths = [p.text_width(ch, latin, fs) for ch in word]
    total = sum(widths) + 4 * (len(word) - 1)
    x = (W - total) / 2
    for i, ch in enumerate(word):
        cx = x + widths[i] / 2
        cy = 40 + (-4 if i % 2 == 0 else 3)
        layer = Pen(W, H, 4)
        layer.text((cx + 1.5, cy + 2), ch, latin, fs, shade(cols[i], 0.5) + (255,), stroke=2, stroke_fill=shade(cols[i], 0.5) + (255,))
        layer.text((cx, cy), ch, latin, fs, cols[i] + (255,), stroke=2, stroke_fill=(255, 255, 255, 255))
        if ch == "i":  # the dot of the i is a little star
            top = cy + latin(fs * 4).getbbox("i", anchor="mm")[1] / 4
            layer.poly(star_points(cx, top + 5.5, 10.5, 4.8), fill=(255, 255, 255, 255))
            layer.poly(star_points(cx, top + 5.5, 8.5, 3.6), fill=(255, 200, 30, 255))
        rot = layer.img.rotate((-8 if i % 2 else 7), center=(cx * 4, cy * 4), resample=Image.BICUBIC)
        p.img.alpha_composite(rot)
        x += widths[i] + 4
    # subtitle ribbon
    p.rrect((58, 72, 190, 99), 13, fill=(255, 120, 160), outline=(255, 255, 255), width=2)
    p.text((124, 85), "学习乐园", cjk, 20, (255, 255, 255), stroke=1.2, stroke_fill=(200, 60, 110))
    for (sx, sy, c) in ((30, 84, (255, 200, 40)), (218, 84, (90, 180, 240)), (232, 18, (255, 120, 160))):
        pts = []
        for i in range(10):
            a = math.radians(-90 + i * 36)
            rr = 8 if i % 2 == 0 else 3.5
            pts.append((sx + math.cos(a) * rr, sy + math.sin(a) * rr))
        p.poly(pts, fill=c)
    return p.result().convert("RGB")


def make_clock():
    W, H = 216, 56
    p = Pen(W, H, 4, (255, 250, 235, 255))
    p.rrect((0, 0, W, H), 14, fill=(40, 140, 60))
    p.rrect((2, 2, W - 2, H - 2), 12, fill=(60, 165, 75))
    cx, cy, r = 29, 28, 23
    p.circle(cx, cy, r, fill=(255, 90, 90), outline=(150, 40, 40), width=1.2)
    p.circle(cx, cy, r - 4, fill=(255, 255, 250), outline=(150, 40, 40), width=0.8)
    for k in range(12):
        a = math.radians(k * 30)
        rr0 = r - 7 if k % 3 == 0 else r - 6
        p.line([(cx + math.cos(a) * rr0, cy + math.sin(a) * rr0),
                (cx + math.cos(a) * (r - 5), cy + math.sin(a) * (r - 5))], (80, 60, 60), 1.3 if k % 3 == 0 else 0.8)
    p.line([(cx, cy), (cx + 7, cy - 7)], (60, 60, 80), 2.2)
    p.line([(cx, cy), (cx - 2, cy - 13)], (60, 60, 80), 1.6)
    p.circle(cx, cy, 1.8, fill=(255, 90, 90))
    # little bells
    p.circle(cx - 15, cy - 20, 5, fill=(255, 200, 40), outline=OUTLINE, width=0.8)
    p.circle(cx + 15, cy - 20, 5, fill=(255, 200, 40), outline=OUTLINE, width=0.8)
    return p.result().convert("RGB")


# ---------------------------------------------------------------- player buttons
BAR_BG = (216, 255, 162)  # the player's control bar
WINDOW_BG = (240, 240, 240)


def button_face(w=40, h=40, bg=BAR_BG):
    p = Pen(w, h, 4, bg + (255,))
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 1
    p.circle(cx, cy + 0.6, r, fill=(150, 150, 155))
    p.circle(cx, cy, r, fill=(205, 207, 212))
    p.circle(cx, cy, r - 1.5, fill=(232, 233, 236))
    p.ellipse((cx - r * 0.7, cy - r * 0.85, cx + r * 0.7, cy - r * 0.05), fill=(246, 246, 248))
    return p, cx, cy


def tri(p, cx, cy, s, right, fill):
    if right:
        pts = [(cx - s * 0.55, cy - s * 0.7), (cx + s * 0.65, cy), (cx - s * 0.55, cy + s * 0.7)]
    else:
        pts = [(cx + s * 0.55, cy - s * 0.7), (cx - s * 0.65, cy), (cx + s * 0.55, cy + s * 0.7)]
    p.poly(pts, fill=fill, outline=shade(fill, 0.6), width=0.8)


def make_player_buttons():
    out = {}
    p, cx, cy = button_face(bg=WINDOW_BG)  # teal case (list); lies on the window itself
    teal = (30, 160, 160)
    p.rrect((cx - 10, cy - 7, cx + 10, cy + 9), 2.5, fill=teal, outline=shade(teal, 0.6), width=0.8)
    p.rrect((cx - 4, cy - 11, cx + 4, cy - 6), 1.5, outline=shade(teal, 0.6), width=1.6)
    p.line([(cx - 10, cy), (cx + 10, cy)], shade(teal, 0.6), 1, round_ends=False)
    p.rect((cx - 2, cy - 2, cx + 2, cy + 2), fill=(255, 220, 80))
    out["pl_showlist.jpg"] = p.result()

    def circle_arrows(p, col, two):
        r = 10
        spans = [(200, 340), (20, 160)] if two else [(300, 600)]
        for a0, a1 in spans:
            p.arc((cx - r, cy - r, cx + r, cy + r), a0, a1, col, 2.6)
            a = math.radians(a1)
            tx, ty = cx + math.cos(a) * r, cy + math.sin(a) * r
            d = (-math.sin(a), math.cos(a))  # tangent direction of travel
            n = (math.cos(a), math.sin(a))
            pts = [(tx + d[0] * 5, ty + d[1] * 5), (tx + n[0] * 4.5, ty + n[1] * 4.5), (tx - n[0] * 4.5, ty - n[1] * 4.5)]
            p.poly(pts, fill=col)

    p, cx, cy = button_face()
    circle_arrows(p, (40, 110, 230), True)
    out["pl_loop_this.jpg"] = p.result()
    p, cx, cy = button_face()
    circle_arrows(p, (110, 110, 120), False)
    out["pl_loop_all.jpg"] = p.result()
    p, cx, cy = button_face()
    for dx in (-5, 5):
        p.rrect((cx + dx - 3, cy - 9, cx + dx + 3, cy + 9), 1.5, fill=(60, 60, 70))
    out["pl_stop.jpg"] = p.result()
    p, cx, cy = button_face()
    tri(p, cx - 5, cy, 9, True, (150, 80, 210))
    tri(p, cx + 5, cy, 9, True, (150, 80, 210))
    out["pl_next.jpg"] = p.result()
    p, cx, cy = button_face()
    tri(p, cx - 5, cy, 9, False, (240, 100, 170))
    tri(p, cx + 5, cy, 9, False, (240, 100, 170))
    out["pl_prev.jpg"] = p.result()
    p, cx, cy = button_face()
    tri(p, cx + 1.5, cy, 13, True, (50, 175, 70))
    out["pl_play.jpg"] = p.result()

    # full screen: green square with four white arrows to its centre
    p = Pen(51, 45, 4, BAR_BG + (255,))
    p.rrect((5, 2, 46, 43), 6, fill=(30, 130, 50))
    p.rrect((6, 2, 45, 41), 5, fill=(60, 180, 80))
    cx, cy = 25.5, 22
    for sx, sy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
        ox, oy = cx + sx * 15, cy + sy * 15
        ix, iy = cx + sx * 5, cy + sy * 5
        p.line([(ox, oy), (ix + sx * 2, iy + sy * 2)], (255, 255, 255), 2.6)
        p.poly([(ix, iy), (ix + sx * 7, iy), (ix, iy + sy * 7)], fill=(255, 255, 255))
    out["pl_fullscreen.jpg"] = p.result()
    return {k: v.convert("RGB") for k, v in out.items()}


# ---------------------------------------------------------------- icon/cursor files
def icon_file(img, cursor=False, hotspot=(0, 0)):
    """ICO (type 1) or CUR (type 2) with one 24-bit image and an AND mask."""
    img = img.convert("RGBA")
    w, h = img.size
    px = img.load()
    xor = bytearray()
    mask = bytearray()
    row_pad = (4 - (w * 3) % 4) % 4
    mrow = ((w + 31) // 32) * 4
    for y in range(h - 1, -1, -1):
        bits = bytearray(mrow)
        for x in range(w):
            r, g, b, a = px[x, y]
            if a < 128:
                xor += b"\0\0\0"
                bits[x // 8] |= 0x80 >> (x % 8)
            else:
                xor += bytes((b, g, r))
        xor += b"\0" * row_pad
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 24, 0, len(xor) + len(mask), 0, 0, 0, 0)
    data = header + bytes(xor) + bytes(mask)
    if cursor:
        f1, f2 = hotspot
    else:
        f1, f2 = 1, 24
    entry = struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, f1, f2, len(data), 6 + 16)
    return struct.pack("<HHH", 0, 2 if cursor else 1, 1) + entry + data


def solid_edges(img):
    """Pixels kept by the 1-bit mask lose their partial transparency without darkening."""
    img = img.convert("RGBA")
    px = img.load()
    for y in range(img.height):
        for x in range(img.width):
            r, g, b, a = px[x, y]
            if a >= 128:
                px[x, y] = (r, g, b, 255)
            else:
                px[x, y] = (0, 0, 0, 0)
    return img


def pointer_tip(p, size):
    """A small arrow at the top-left corner so the hot spot is where the child looks."""
    s = size
    p.poly([(0.6, 0.6), (s, s * 0.42), (s * 0.58, s * 0.58), (s * 0.42, s)], fill=(255, 255, 255))
    p.poly([(0.6, 0.6), (s, s * 0.42), (s * 0.58, s * 0.58), (s * 0.42, s)], outline=OUTLINE, width=1)


def make_family(size, with_tip):
    p = Pen(size, size, 8)
    u = size / 48
    if size >= 96:
        draw_person(p, 20 * u, 11 * u, 35 * u, (90, 130, 220), (60, 40, 30), "dad")
        draw_person(p, 38 * u, 13 * u, 33 * u, (240, 100, 140), (130, 70, 40), "mom")
        draw_person(p, 29 * u, 26 * u, 21 * u, (255, 200, 50), (130, 70, 40), "girl")
    else:
        draw_person(p, 21 * u, 10 * u, 36 * u, (90, 130, 220), (60, 40, 30), "dad")
        draw_person(p, 38 * u, 12 * u, 34 * u, (240, 100, 140), (130, 70, 40), "mom")
        draw_person(p, 29 * u, 25 * u, 22 * u, (255, 200, 50), (130, 70, 40), "girl")
    if with_tip:
        pointer_tip(p, 13)
    return solid_edges(p.result())


def make_lock_family():
    p = Pen(96, 96, 8)
    # mother, daughter, father side by side
    draw_person(p, 20, 14, 72, (240, 100, 140), (130, 70, 40), "mom")
    draw_person(p, 76, 8, 80, (80, 130, 220), (60, 40, 30), "dad")
    draw_person(p, 48, 40, 52, (255, 200, 50), (150, 80, 40), "girl")
    # a heart above the girl
    hx, hy = 48, 30
    p.circle(hx - 4, hy, 4.5, fill=(240, 60, 90))
    p.circle(hx + 4, hy, 4.5, fill=(240, 60, 90))
    p.poly([(hx - 8.3, hy + 1.5), (hx + 8.3, hy + 1.5), (hx, hy + 11)], fill=(240, 60, 90))
    return solid_edges(p.result())


def make_girl_cursor():
    p = Pen(48, 48, 8)
    pointer_tip(p, 13)
    cx, cy, r = 28, 29, 12
    skin = (255, 220, 185)
    hair = (120, 65, 35)
    p.ellipse((cx - r * 1.15, cy - r * 0.8, cx + r * 1.15, cy + r * 1.5), fill=hair, outline=OUTLINE, width=1)
    p.poly([(cx - 8, cy + 10), (cx + 8, cy + 10), (cx + 13, 47), (cx - 13, 47)], fill=(255, 140, 190), outline=OUTLINE, width=1)
    draw_face(p, cx, cy + 1, r, skin)
    # pink hat with a brim and a flower
    p.ellipse((cx - r * 1.6, cy - r * 0.65, cx + r * 1.6, cy - r * 0.05), fill=(255, 120, 180), outline=OUTLINE, width=1)
    p.chord((cx - r * 0.95, cy - r * 1.55, cx + r * 0.95, cy + r * 0.3), 180, 360, (255, 150, 200))
    p.arc((cx - r * 0.95, cy - r * 1.55, cx + r * 0.95, cy + r * 0.3), 180, 360, OUTLINE, 1)
    p.line([(cx - r * 0.9, cy - r * 0.55), (cx + r * 0.9, cy - r * 0.55)], (230, 60, 120), 2)
    p.circle(cx + r * 0.55, cy - r * 0.8, 2.6, fill=(255, 240, 90), outline=OUTLINE, width=0.6)
    return solid_edges(p.result())


def make_hand_cursor():
    """96x96: a cartoon hand pointing up-left; the fingertip is the hot spot (0,0)."""
    S = 96
    p = Pen(S, S, 6)
    skin, edge = (255, 214, 170), (120, 70, 40)
    # drawn pointing straight up, then rotated by 45 degrees to point up-left
    q = Pen(S * 2, S * 2, 6)
    cx = S
    # sleeve
    q.rrect((cx - 24, 160, cx + 24, 192), 8, fill=(90, 150, 240), outline=(40, 70, 150), width=3)
    q.rect((cx - 24, 160, cx + 24, 168), fill=(255, 255, 255), outline=(40, 70, 150), width=2)
    # palm with folded fingers
    q.rrect((cx - 26, 98, cx + 30, 164), 20, fill=skin, outline=edge, width=3.2)
    for k in range(3):
        fx = cx - 2 + k * 11
        q.rrect((fx - 2, 94, fx + 12, 124), 7, fill=skin, outline=edge, width=2.6)
    # index finger
    q.rrect((cx - 26, 8, cx - 4, 120), 11, fill=skin, outline=edge, width=3.2)
    q.rrect((cx - 21, 14, cx - 9, 26), 4, fill=(255, 235, 220))
    # thumb
    q.rrect((cx - 44, 112, cx - 14, 134), 11, fill=skin, outline=edge, width=3)
    hand = q.result().rotate(45, resample=Image.BICUBIC, center=(cx - 15, 8), translate=(15 - cx + 2, -6))
    p.img.alpha_composite(hand.resize((S * 6, S * 6), Image.LANCZOS).crop((0, 0, S * 6, S * 6)))
    return solid_edges(p.result())


# ---------------------------------------------------------------- lock animation
def make_lock_gif():
    W, H, N = 500, 265, 41
    rnd = random.Random(3)
    bg = Pen(W, H, 2, (225, 245, 255, 255))
    for y in range(H):
        t = y / H
        bg.rect((0, y, W, y + 1), fill=(int(214 + 34 * t), int(238 + 12 * t), int(255 - 30 * t), 255))
    for (cx, cy, s) in ((70, 200, 0.9), (300, 235, 1.1), (450, 160, 0.8)):
        for dx, dy, r in ((-22, 4, 14), (0, -4, 19), (22, 3, 15), (8, 8, 14), (-10, 8, 13)):
            bg.circle(cx + dx * s, cy + dy * s, r * s, fill=(255, 255, 255))
    # roof: two rows of round tiles above a gutter
    bg.rect((0, 0, W, 34), fill=(170, 70, 50))
    for row, (ty, col) in enumerate(((-6, (205, 95, 65)), (10, (225, 115, 75)))):
        off = 0 if row == 0 else 11
        for x in range(-22 + off, W + 22, 22):
            bg.pieslice((x, ty, x + 22, ty + 28), 0, 180, col)
            bg.arc((x, ty, x + 22, ty + 28), 0, 180, (130, 45, 35), 1.2)
            bg.arc((x + 5, ty + 4, x + 17, ty + 20), 30, 150, shade(col, 1.25), 1.2)
    bg.rect((0, 33, W, 40), fill=(140, 110, 90))
    bg.rect((0, 33, W, 35), fill=(185, 160, 135))

    def leaf(p, x, y, r, ang, col):
        tip = (x + math.cos(ang) * r * 1.7, y + math.sin(ang) * r * 1.7)
        l = (x + math.cos(ang + 0.9) * r * 0.75, y + math.sin(ang + 0.9) * r * 0.75)
        rr = (x + math.cos(ang - 0.9) * r * 0.75, y + math.sin(ang - 0.9) * r * 0.75)
        p.poly(smooth([(x, y), l, tip, rr, (x, y)], 4), fill=col)
        p.line([(x, y), ((x + tip[0]) / 2, (y + tip[1]) / 2)], shade(col, 0.7), 0.7, round_ends=False)

    greens = [(60, 150, 55), (85, 175, 65), (115, 195, 80), (50, 130, 50)]
    # vines hang long at the sides and short over the middle, where the texts stand
    for vx, length in ((6, 215), (44, 120), (108, 190), (150, 40), (205, 28), (262, 46), (318, 32),
                       (368, 200), (410, 140), (452, 230), (490, 110)):
        pts = [(vx + math.sin(k * 0.9 + vx) * 4, 38 + length * k / 8) for k in range(9)]
        pp = smooth(pts, 6)
        bg.line(pp, (70, 120, 45), 1.8)
        for i, (x, y) in enumerate(pp[3::4]):
            side = 1 if i % 2 else -1
            leaf(bg, x, y, 5.5, math.pi / 2 + side * 1.1, greens[i % 4])
    # a thick garland along the gutter; only the climber moves, so each frame stores a small patch
    for x in range(-4, W + 8, 6):
        leaf(bg, x + rnd.uniform(-3, 3), 38 + rnd.uniform(-4, 8), rnd.uniform(5, 8.5),
             math.pi / 2 + rnd.uniform(-1.6, 1.6), rnd.choice(greens))
    base = bg.result()

    frames = []
    for f in range(N):
        t = f / N
        p = Pen(W, H, 2)
        p.img = base.resize((W * 2, H * 2), Image.LANCZOS)
        p.d = ImageDraw.Draw(p.img)
        # the little red climber goes hand over hand along the gutter
        # always partly in the picture, so no two frames are alike and none is dropped
        fx = -8 + (W + 16) * t
        ph = 2 * math.pi * t * 7
        swing = math.sin(ph)
        lift = max(0.0, math.cos(ph))  # the hand that moves is lifted a little
        hl = (fx - 9 + swing * 5, 40 - 3 * lift)
        hr = (fx + 9 - swing * 5, 40 - 3 * (1 - lift))
        body_top = 64
        skin = (255, 215, 180)
        red, dark = (225, 35, 35), (150, 20, 25)
        p.line([(fx - 6, body_top + 4), hl], red, 4.2)
        p.line([(fx + 6, body_top + 4), hr], red, 4.2)
        p.circle(*hl, 3.2, fill=skin, outline=(130, 60, 40), width=0.6)
        p.circle(*hr, 3.2, fill=skin, outline=(130, 60, 40), width=0.6)
        p.line([(fx - 4, body_top + 26), (fx - 7 + swing * 6, body_top + 42)], dark, 4.6)
        p.line([(fx + 4, body_top + 26), (fx + 7 - swing * 6, body_top + 42)], dark, 4.6)
        p.ellipse((fx - 11 + swing * 6, body_top + 40, fx - 1 + swing * 6, body_top + 46), fill=(80, 60, 60))
        p.ellipse((fx + 1 - swing * 6, body_top + 40, fx + 11 - swing * 6, body_top + 46), fill=(80, 60, 60))
        p.rrect((fx - 9, body_top, fx + 9, body_top + 28), 6, fill=red, outline=(120, 15, 15), width=1)
        p.rect((fx - 9, body_top + 18, fx + 9, body_top + 21), fill=(255, 220, 60))
        hy = body_top - 8
        p.circle(fx, hy, 10, fill=skin, outline=(130, 60, 40), width=1)
        p.chord((fx - 10.5, hy - 11, fx + 10.5, hy + 2), 180, 360, red)
        p.rect((fx - 2, hy - 6, fx + 14, hy - 3), fill=red)  # cap brim
        p.circle(fx - 3.5, hy + 1, 1.4, fill=OUTLINE)
        p.circle(fx + 3.5, hy + 1, 1.4, fill=OUTLINE)
        p.circle(fx - 6, hy + 4, 1.8, fill=(255, 160, 170))
        p.circle(fx + 6, hy + 4, 1.8, fill=(255, 160, 170))
        p.arc((fx - 4, hy + 1, fx + 4, hy + 7), 20, 160, (190, 50, 60), 1.1)
        frames.append(p.result().convert("RGB"))
    # one shared 256-colour palette for every frame
    sheet = Image.new("RGB", (W, H * 3))
    for i, k in enumerate((0, N // 3, 2 * N // 3)):
        sheet.paste(frames[k], (0, H * i))
    pal = sheet.quantize(colors=256, method=Image.MEDIANCUT)
    q = [fr.quantize(palette=pal, dither=Image.Dither.NONE) for fr in frames]
    return q


# ---------------------------------------------------------------- tune
def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def track_chunk(events, end_tick):
    """events: (tick, order, bytes); note-offs sort before note-ons at the same tick.
    Every track ends at end_tick so the tune repeats in time."""
    events = sorted(events, key=lambda e: (e[0], e[1]))
    data = bytearray()
    last = 0
    for tick, _, b in events:
        data += vlq(tick - last) + b
        last = tick
    end = max([e[0] for e in events] + [end_tick])
    data += vlq(end - last) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + bytes(data), end


def meta_name(name):
    b = name.encode("ascii")
    return b"\xff\x03" + vlq(len(b)) + b


def make_tune():
    TPQ = 120
    E = TPQ // 2  # eighth note
    BAR = TPQ * 4
    tempo_us = 416667  # 144 beats a minute
    chords = ["C", "G", "Am", "F", "C", "F", "G", "C", "F", "G", "Em", "Am", "F", "G", "C", "C"]
    tones = {"C": [60, 64, 67], "G": [55, 59, 62], "Am": [57, 60, 64], "F": [53, 57, 60], "Em": [52, 55, 59]}
    roots = {"C": 36, "G": 43, "Am": 45, "F": 41, "Em": 40}
    melody = [
        [(64, 2), (67, 2), (67, 1), (69, 1), (67, 2)],
        [(67, 1), (65, 1), (64, 2), (62, 2), (67, 2)],
        [(69, 2), (72, 2), (71, 1), (69, 1), (67, 2)],
        [(65, 2), (69, 2), (67, 4)],
        [(64, 1), (64, 1), (67, 2), (72, 2), (71, 1), (72, 1)],
        [(74, 2), (72, 2), (69, 2), (65, 2)],
        [(67, 2), (71, 2), (74, 2), (71, 2)],
        [(72, 6), (0, 2)],
        [(69, 1), (69, 1), (72, 2), (69, 2), (65, 2)],
        [(67, 1), (67, 1), (71, 2), (67, 2), (62, 2)],
        [(64, 2), (67, 2), (71, 2), (67, 2)],
        [(69, 2), (72, 2), (76, 4)],
        [(77, 2), (76, 2), (74, 2), (72, 2)],
        [(74, 2), (72, 1), (71, 1), (69, 2), (71, 2)],
        [(72, 2), (67, 2), (64, 2), (67, 2)],
        [(72, 6), (0, 2)],
    ]
    assert all(sum(d for _, d in bar) == 8 for bar in melody)

    def note(ev, ch, t, dur, pitch, vel):
        ev.append((t, 1, bytes((0x90 | ch, pitch, vel))))
        ev.append((t + dur, 0, bytes((0x80 | ch, pitch, 0))))

    def setup(name, ch, program, volume, pan):
        ev = [(0, -3, meta_name(name)), (0, -2, bytes((0xC0 | ch, program))),
              (0, -1, bytes((0xB0 | ch, 7, volume))), (0, -1, bytes((0xB0 | ch, 10, pan)))]
        return ev

    tracks = []
    # conductor
    cond = [(0, -3, meta_name("Park tune")), (0, -2, b"\xff\x58\x04\x04\x02\x18\x08"),
            (0, -2, b"\xff\x59\x02\x00\x00"), (0, -1, b"\xff\x51\x03" + struct.pack(">I", tempo_us)[1:])]
    tracks.append(cond)
    # melody (flute) and its sparkle an octave higher (glockenspiel)
    mel = setup("Melody", 0, 73, 110, 64)
    bell = setup("Bells", 1, 9, 70, 80)
    for b, bar in enumerate(melody):
        t = b * BAR
        for pitch, d in bar:
            if pitch:
                note(mel, 0, t, d * E - 6, pitch, 100)
                if b % 4 in (0, 2) or d >= 4:
                    note(bell, 1, t, d * E - 6, pitch + 12, 70)
            t += d * E
    tracks += [mel, bell]
    # off-beat piano chords
    harm = setup("Harmony", 2, 0, 85, 50)
    bass = setup("Bass", 3, 32, 105, 64)
    arp = setup("Arpeggio", 4, 12, 75, 90)
    pad = setup("Strings", 5, 48, 60, 40)
    counter = setup("Counter", 6, 71, 70, 70)
    for b, c in enumerate(chords):
        t = b * BAR
        for beat in (1, 3):
            for pitch in tones[c]:
                note(harm, 2, t + beat * TPQ, TPQ - 20, pitch + 12, 72)
        r = roots[c]
        for beat, pitch in enumerate((r, r + 7, r + 12, r + 7)):
            note(bass, 3, t + beat * TPQ, TPQ - 10, pitch, 96)
        seq = tones[c] + [tones[c][0] + 12, tones[c][2] + 12] + tones[c][::-1]
        for k in range(8):
            note(arp, 4, t + k * E, E - 5, seq[k % len(seq)] + 12, 60 + (10 if k % 2 == 0 else 0))
        for pitch in tones[c]:
            note(pad, 5, t, BAR - 10, pitch, 50)
        note(counter, 6, t, 2 * TPQ - 10, tones[c][1] + 12, 62)
        note(counter, 6, t + 2 * TPQ, 2 * TPQ - 10, tones[c][2] + 12, 58)
    tracks += [harm, bass, arp, pad, counter]
    # drums on channel 10: kit, then claps and tambourine
    drums = [(0, -3, meta_name("Drums"))]
    perc = [(0, -3, meta_name("Percussion"))]
    for b in range(len(chords)):
        t = b * BAR
        for beat in range(4):
            note(drums, 9, t + beat * TPQ, 30, 36 if beat % 2 == 0 else 38, 100 if beat % 2 == 0 else 90)
        for k in range(8):
            note(drums, 9, t + k * E, 20, 42, 70 if k % 2 == 0 else 50)
        if b % 8 == 0:
            note(drums, 9, t, 60, 49, 90)
        for k in range(8):
            if k % 2 == 1:
                note(perc, 9, t + k * E, 20, 54, 60)
        if b % 4 == 3:
            for k in (4, 5, 6, 7):
                note(perc, 9, t + k * E, 20, 39, 75)
    tracks += [drums, perc]

    chunks = []
    length = 0
    for ev in tracks:
        c, end = track_chunk(ev, len(chords) * BAR)
        chunks.append(c)
        length = max(length, end)
    head = b"MThd" + struct.pack(">IHHH", 6, 1, len(chunks), TPQ)
    seconds = length / TPQ * tempo_us / 1e6
    return head + b"".join(chunks), seconds


def check_midi(data):
    assert data[:4] == b"MThd"
    hlen, fmt, ntrk, div = struct.unpack(">IHHH", data[4:14])
    pos, count = 8 + hlen, 0
    while pos < len(data):
        assert data[pos:pos + 4] == b"MTrk"
        (n,) = struct.unpack(">I", data[pos + 4:pos + 8])
        pos += 8 + n
        count += 1
    assert pos == len(data)
    return fmt, ntrk, count, div


# ---------------------------------------------------------------- main
RESOURCE_FILES = [
    "main_map.jpg",
    "main_logo.jpg",
    "park.ico",
    "family.cur",
    "map_button.cur",
    "main_tune.mid",
    "clock.jpg",
    "tb_more.jpg",
    "tb_qimeng.jpg",
    "tb_pinyin.jpg",
    "tb_yuedu.jpg",
    "tb_shizi.jpg",
    "tb_parent.jpg",
    "tb_fullscreen.jpg",
    "tb_sound.jpg",
    "tb_exit.jpg",
    "cat_yweg.jpg",
    "cat_yyyx.jpg",
    "cat_ywyx.jpg",
    "cat_sxyx.jpg",
    "cat_tspt.jpg",
    "cat_thgs.jpg",
    "cat_yzyx.jpg",
    "cat_xpy.jpg",
    "cat_zwty.jpg",
    "cat_sz.jpg",
    "cat_xgs.jpg",
    "cat_zweg.jpg",
    "cat_xgsc.jpg",
    "cat_xxyy.jpg",
    "pl_showlist.jpg",
    "pl_loop_this.jpg",
    "pl_loop_all.jpg",
    "pl_stop.jpg",
    "pl_next.jpg",
    "pl_prev.jpg",
    "pl_play.jpg",
    "pl_fullscreen.jpg",
    "girl.cur",
    "lock_back.gif",
    "lock_family.ico",
]


def write_rc():
    lines = ["// Generated by make_assets.py: every asset as an RCDATA resource named after its file.\n"]
    for name in RESOURCE_FILES:
        lines.append('%s RCDATA "%s"\n' % (name.upper().replace(".", "_"), name))
    with open(os.path.join(HERE, "park_assets.rc"), "w", newline="\n") as f:
        f.writelines(lines)


def save_jpeg(img, name):
    # full colour resolution (no chroma subsampling) keeps the small Chinese labels crisp
    img.save(os.path.join(HERE, name), "JPEG", quality=90, optimize=True, subsampling=0)


def main():
    map_img, icons = make_map()
    save_jpeg(map_img, "main_map.jpg")
    for name, im in icons.items():
        save_jpeg(im, name)
    for i, (name, size, words, rect) in enumerate(CATEGORIES):
        save_jpeg(make_category_label(i, size, words, rect, map_img), name)
    save_jpeg(make_logo(), "main_logo.jpg")
    save_jpeg(make_clock(), "clock.jpg")
    for name, im in make_player_buttons().items():
        save_jpeg(im, name)

    park_icon = Pen(48, 48, 8)
    park_icon.circle(24, 24, 22.5, fill=(120, 200, 90), outline=(40, 120, 50), width=1.5)
    park_icon.chord((2, 2, 46, 46), 180, 360, (140, 205, 250))
    park_icon.circle(33, 13, 5, fill=(255, 210, 60))
    park_icon.line([(24, 44), (24, 30)], (150, 95, 50), 3)
    park_icon.circle(24, 22, 9, fill=(60, 160, 60), outline=(30, 100, 40), width=1)
    park_icon.text((24, 31), "M", latin, 16, (255, 255, 255), stroke=1.5, stroke_fill=(230, 60, 90))
    images = {
        "park.ico": (solid_edges(park_icon.result()), False),
        "family.cur": (make_family(48, True), True),
        "map_button.cur": (make_hand_cursor(), True),
        "girl.cur": (make_girl_cursor(), True),
        "lock_family.ico": (make_lock_family(), False),
    }
    for name, (im, is_cur) in images.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(icon_file(im, cursor=is_cur, hotspot=(0, 0)))
        if PREVIEW:
            prev = Image.new("RGBA", im.size, (200, 230, 200, 255))
            prev.alpha_composite(im)
            prev.resize((im.width * 4, im.height * 4), Image.NEAREST).save(os.path.join(PREVIEW, name + ".png"))

    frames = make_lock_gif()
    frames[0].save(os.path.join(HERE, "lock_back.gif"), save_all=True, append_images=frames[1:],
                   duration=120, loop=0, optimize=False, disposal=1)
    if PREVIEW:
        sheet = Image.new("RGB", (500 * 2, 265 * 2))
        for i, k in enumerate((0, 10, 20, 30)):
            sheet.paste(frames[k].convert("RGB"), ((i % 2) * 500, (i // 2) * 265))
        sheet.save(os.path.join(PREVIEW, "lock_back.png"))

    tune, seconds = make_tune()
    with open(os.path.join(HERE, "main_tune.mid"), "wb") as f:
        f.write(tune)
    fmt, ntrk, count, div = check_midi(tune)

    # summary
    ok = True
    for name in sorted(os.listdir(HERE)):
        path = os.path.join(HERE, name)
        if name.endswith((".jpg", ".gif", ".ico", ".cur")):
            im = Image.open(path)
            extra = ""
            if name.endswith(".gif"):
                durations = set()
                for k in range(im.n_frames):
                    im.seek(k)
                    durations.add(im.info.get("duration"))
                extra = " frames=%d durations=%s loop=%s palette=%d" % (
                    im.n_frames, sorted(durations), im.info.get("loop"), len(Image.open(path).getpalette()) // 3)
                if im.n_frames != 41 or durations != {120}:
                    ok = False
            if name.endswith((".ico", ".cur")):
                with open(path, "rb") as f:
                    raw = f.read()
                _, typ, cnt = struct.unpack("<HHH", raw[:6])
                w, h, _, _, f1, f2, sz, off = struct.unpack("<BBBBHHII", raw[6:22])
                bpp = struct.unpack("<H", raw[off + 14:off + 16])[0]
                extra = " type=%d images=%d %s=%d,%d bpp=%d" % (
                    typ, cnt, "hotspot" if typ == 2 else "planes,bits", f1, f2, bpp)
            print("%-20s %4dx%-4d %8d bytes %s%s" % (name, im.width, im.height, os.path.getsize(path), im.format, extra))
    print("main_tune.mid        format=%d tracks=%d (chunks %d) division=%d  %.1f s  %d bytes" % (
        fmt, ntrk, count, div, seconds, len(tune)))
    if not (fmt == 1 and ntrk == 10 and count == 10 and div == 120):
        ok = False
    write_rc()
    missing = [n for n in RESOURCE_FILES if not os.path.isfile(os.path.join(HERE, n))]
    if missing:
        print("missing:", missing)
        ok = False
    print("park_assets.rc       %d resources" % len(RESOURCE_FILES))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
