#!/usr/bin/env python3
"""Draws the three 16 x 16 step pictures of the main window as 24-bit Windows bitmaps.

    tools/make_step_pictures.py [output directory]   (default: assets/ beside this folder)

The pictures are drawn pixel by pixel, with no anti-aliasing, on the light grey of the window's
background; that grey is also the bottom-left pixel, the one a window takes as transparent when
it shows a bitmap without its background. Each shape gets a one-pixel darker rim so that it
stands out from the grey, the white arrow above all.
"""

import math
import os
import struct
import sys

SIZE = 16
BACKGROUND = (240, 240, 240)

RED_ARROW = ("FrecciaDestraRossa.bmp", (255, 0, 0), (128, 0, 0))
WHITE_ARROW = ("FrecciaDestraBianca.bmp", (255, 255, 255), (64, 64, 64))
OK_MARK = ("Ok.bmp", (0, 176, 0), (0, 96, 0))


def arrow_right(x, y):
    """A shaft on the left and a head whose tip is the two middle pixels of the right edge."""
    cx, cy = x + 0.5, y + 0.5
    shaft = 1 <= x <= 7 and 5 <= y <= 10
    head = cx >= 8 and abs(cy - 8) <= 15 - cx
    return shaft or head


def _distance_to_segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def check_mark(x, y):
    """A thick tick: a short stroke down to the bottom point, a long one up to the right."""
    cx, cy = x + 0.5, y + 0.5
    strokes = [(2.0, 8.5, 6.0, 12.5), (6.0, 12.5, 14.0, 3.5)]
    return min(_distance_to_segment(cx, cy, *s) for s in strokes) <= 1.6


def draw(shape, fill, rim):
    """Rows top to bottom of (r, g, b): the shape's border pixels take the rim colour."""
    def inside(x, y):
        return 0 <= x < SIZE and 0 <= y < SIZE and shape(x, y)

    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            if not inside(x, y):
                row.append(BACKGROUND)
            elif all(inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                row.append(fill)
            else:
                row.append(rim)
        rows.append(row)
    return rows


def bmp_bytes(rows):
    """An uncompressed 24-bit bitmap: rows stored bottom-up, pixels as blue, green, red."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        pixels += line + bytes(stride - len(line))
    header_size = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(pixels), 0, 0, header_size)
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels),
                              3780, 3780, 0, 0)  # 96 dots per inch
    return file_header + info_header + bytes(pixels)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets")
    pictures = [(RED_ARROW, arrow_right), (WHITE_ARROW, arrow_right), (OK_MARK, check_mark)]
    for (name, fill, rim), shape in pictures:
        path = os.path.join(out_dir, name)
        with open(path, "wb") as out:
            out.write(bmp_bytes(draw(shape, fill, rim)))
        print(path)


if __name__ == "__main__":
    main()
