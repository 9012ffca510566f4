#!/usr/bin/env python3
"""Draws reefview.ico: an orange fish with a bubble on a round blue-water badge.

Plain Python (no imaging library): each size is rendered with 4x4 supersampling and stored
as a 32-bit BMP image inside the icon file.
"""
import math
import struct
import sys


def shade(px, py):
    """Colour (r, g, b, a) at a point of the unit square, y downwards."""
    cx, cy = px - 0.5, py - 0.5
    r = math.hypot(cx, cy)
    if r > 0.48:
        return (0, 0, 0, 0)
    # Water badge: light at the top, deep at the bottom, a thin pale rim.
    t = py
    water = (int(90 - 70 * t), int(200 - 110 * t), int(235 - 110 * t))
    col = water
    if r > 0.44:
        col = (200, 235, 250)
    # Fish body: an ellipse facing right.
    fx, fy = (px - 0.52) / 0.27, (py - 0.52) / 0.16
    body = fx * fx + fy * fy <= 1.0
    # Tail: a triangle behind the body.
    tx = 0.27 - px
    tail = 0 <= tx <= 0.14 and abs(py - 0.52) <= tx * 0.9 + 0.02
    if body or tail:
        col = (255, 128, 24)
        # White band.
        if body and abs(px - 0.47) < 0.035:
            col = (255, 255, 255)
        # Eye.
        ex, ey = px - 0.67, py - 0.47
        if ex * ex + ey * ey < 0.035 ** 2:
            col = (250, 250, 240)
        if ex * ex + ey * ey < 0.018 ** 2:
            col = (15, 15, 25)
    # A bubble above the fish.
    bx, by = px - 0.76, py - 0.25
    br = math.hypot(bx, by)
    if 0.045 < br < 0.065:
        col = (225, 245, 255)
    return col + (255,)


def render(size):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(4):
                for sx in range(4):
                    c = shade((x + (sx + 0.5) / 4) / size, (y + (sy + 0.5) / 4) / size)
                    for i in range(3):
                        acc[i] += c[i] * c[3]
                    acc[3] += c[3]
            a = acc[3] / 16
            if acc[3]:
                rgb = [int(acc[i] / acc[3]) for i in range(3)]
            else:
                rgb = [0, 0, 0]
            row.append((rgb[0], rgb[1], rgb[2], int(a)))
        rows.append(row)
    return rows


def bmp_entry(size):
    pixels = render(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    data = bytearray()
    for row in reversed(pixels):  # bottom-up rows
        for r, g, b, a in row:
            data += bytes((b, g, r, a))
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_row)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(data) + bytes(mask)


def main(out_path):
    sizes = [16, 32, 48]
    images = [bmp_entry(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, img in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    for img in images:
        out += img
    with open(out_path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "reefview.ico")
