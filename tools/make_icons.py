#!/usr/bin/env python3
"""Draws the six folder-mark icons, data/BrambleSweeper1.ico ... BrambleSweeper6.ico.

Each icon is a folder in the colour of a job's action with a white sign on it: 1 move (arrow),
2 copy (two sheets), 3 delete (cross), 4 recycle bin (bin), 5 archive (box with a zip), 6 a
folder shared by several jobs (three dots). Every file holds a 32x32 and a 16x16 image, 32-bit
with alpha. Only the standard library is used, and the output is the same on every run, so the
committed files can be checked against the script:

    python3 tools/make_icons.py [output folder]
"""

import math
import struct
import sys
from pathlib import Path

SIZES = (32, 16)
SUPERSAMPLE = 4
WHITE = (255, 255, 255)

ACTIONS = {
    1: ("move", (45, 108, 223)),
    2: ("copy", (46, 155, 71)),
    3: ("delete", (210, 59, 47)),
    4: ("recycle bin", (91, 122, 135)),
    5: ("archive", (183, 121, 31)),
    6: ("shared", (123, 79, 196)),
}

# The sign stands on the folder's body around this point (unit square, y downwards).
CX, CY = 0.5, 0.585


def inside(x, y, left, top, right, bottom):
    return left <= x <= right and top <= y <= bottom


def darker(colour, factor=0.7):
    return tuple(int(c * factor) for c in colour)


def folder(x, y, colour):
    """The folder: a tab on the upper left and a body with a darker rim."""
    tab = inside(x, y, 0.08, 0.16, 0.46, 0.30) and not (x > 0.40 and y < 0.16 + (x - 0.40))
    body = inside(x, y, 0.05, 0.27, 0.95, 0.88)
    if not (tab or body):
        return None
    if body:
        rim = min(x - 0.05, 0.95 - x, y - 0.27, 0.88 - y)
        return darker(colour) if rim < 0.045 else colour
    return darker(colour, 0.85)


def arrow(x, y):
    shaft = inside(x, y, 0.27, CY - 0.055, 0.56, CY + 0.055)
    head = 0.54 <= x <= 0.75 and abs(y - CY) <= (0.75 - x) * 0.95
    return shaft or head


def sheets(x, y):
    back = inside(x, y, 0.28, 0.41, 0.56, 0.69) and not inside(x, y, 0.33, 0.46, 0.51, 0.64)
    front = inside(x, y, 0.44, 0.50, 0.72, 0.78)
    return back or front


def cross(x, y):
    dx, dy = x - CX, y - CY
    if max(abs(dx), abs(dy)) > 0.19:
        return False
    return abs(dx - dy) / math.sqrt(2) < 0.055 or abs(dx + dy) / math.sqrt(2) < 0.055


def rubbish_bin(x, y):
    lid = inside(x, y, 0.31, 0.40, 0.69, 0.45)
    handle = inside(x, y, 0.44, 0.36, 0.56, 0.40)
    slope = (y - 0.47) * 0.12
    body = 0.47 <= y <= 0.79 and 0.35 + slope <= x <= 0.65 - slope
    slot = body and any(abs(x - sx) < 0.018 for sx in (0.44, 0.5, 0.56)) and 0.52 <= y <= 0.74
    return (lid or handle or body) and not slot


def zipped_box(x, y):
    box = inside(x, y, 0.30, 0.42, 0.70, 0.78)
    zipper = abs(x - 0.5) < 0.045 and int((y - 0.42) / 0.06) % 2 == 0
    return box and not zipper


def three_dots(x, y):
    return any(math.hypot(x - dx, y - CY) < 0.075 for dx in (0.30, 0.5, 0.70))


SIGNS = {1: arrow, 2: sheets, 3: cross, 4: rubbish_bin, 5: zipped_box, 6: three_dots}


def draw(number, size):
    """Rows top to bottom of (r, g, b, a) pixels."""
    colour = ACTIONS[number][1]
    sign = SIGNS[number]
    rows = []
    samples = SUPERSAMPLE * SUPERSAMPLE
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = covered = 0
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    x = (px + (sx + 0.5) / SUPERSAMPLE) / size
                    y = (py + (sy + 0.5) / SUPERSAMPLE) / size
                    base = folder(x, y, colour)
                    if base is None:
                        continue
                    c = WHITE if sign(x, y) else base
                    r, g, b, covered = r + c[0], g + c[1], b + c[2], covered + 1
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((r // covered, g // covered, b // covered, 255 * covered // samples))
        rows.append(row)
    return rows


def dib(rows):
    """The image as an icon holds it: a BITMAPINFOHEADER of twice the height, BGRA rows bottom
    up, then the 1-bit AND mask (1 = transparent), each row padded to four bytes."""
    size = len(rows)
    mask_stride = ((size + 31) // 32) * 4
    pixels = bytearray()
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x, (r, g, b, a) in enumerate(row):
            pixels += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(pixels) + len(mask), 0, 0, 0, 0)
    return header + bytes(pixels) + bytes(mask)


def icon_file(number):
    images = [(size, dib(draw(number, size))) for size in SIZES]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    return bytes(out)


def main():
    target = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "data"
    target.mkdir(parents=True, exist_ok=True)
    for number in sorted(ACTIONS):
        path = target / f"BrambleSweeper{number}.ico"
        path.write_bytes(icon_file(number))
        print(f"{path} ({ACTIONS[number][0]})")


if __name__ == "__main__":
    main()
