#!/usr/bin/env python3
"""Draws the application icon: a scalable SVG, PNG pictures in the sizes desktops ask for, and
the Windows icon file that holds them.

    tools/make_icon.py [output directory]   (default: assets/icons/ beside this folder)

The icon shows two drives, one above the other, and the red arrow of the step pictures going
from the upper one to the lower one: the copy of a tree onto a second drive. Both the SVG and the
PNG pictures come from the one list of shapes below, so they never drift apart. The PNG pictures
are drawn with 8 x 8 samples per pixel for smooth edges, with no library beyond Python's own.
They are laid out as in the icon theme (hicolor/<size>/apps/trovasco32.<ext>), so the install
copies the tree as it stands; a resource list names the PNG pictures, which the program carries
inside itself for its windows. The Windows icon (trovasco32.ico, beside the resource list) packs
the PNG pictures of the sizes Windows shows, as the system reads them since Vista: the program
file carries it, and so do its installer and the Start-menu entry. Drawing them all takes about
a minute.
"""

import os
import struct
import sys
import zlib

NAME = "trovasco32"
VIEW = 256  # the shapes' coordinate space, one unit per pixel of the largest picture
PNG_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
ICO_SIZES = (16, 24, 32, 48, 64, 128, 256)  # 22 is no size of Windows' own
SAMPLES = 8

TILE = (45, 108, 181)
DRIVE = (242, 242, 242)
SLOT = (154, 165, 177)
LED = (0, 176, 0)
ARROW = (240, 52, 40)


def drive(top):
    """A drive seen from the front: its body, the slot on the left and the light on the right."""
    return [
        ("rect", (44, top, 212, top + 56, 12), DRIVE),
        ("rect", (60, top + 24, 150, top + 32, 4), SLOT),
        ("circle", (186, top + 28, 9), LED),
    ]


# Painted in order: a later shape covers an earlier one.
SHAPES = (
    [("rect", (16, 16, 240, 240, 40), TILE)]
    + drive(44)
    + drive(156)
    + [
        ("rect", (116, 98, 140, 128, 0), ARROW),
        ("polygon", ((92, 124), (164, 124), (128, 154)), ARROW),
    ]
)


def inside_rect(x, y, params):
    left, top, right, bottom, radius = params
    if not (left <= x <= right and top <= y <= bottom):
        return False
    # Only the corners are cut: measure from the centre of the nearest corner circle.
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius**2


def inside_circle(x, y, params):
    cx, cy, radius = params
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius**2


def inside_polygon(x, y, points):
    """Even-odd rule: a ray to the right crosses the border an odd number of times."""
    inside = False
    for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return inside


INSIDE = {"rect": inside_rect, "circle": inside_circle, "polygon": inside_polygon}


def colour_at(x, y):
    for kind, params, colour in reversed(SHAPES):
        if INSIDE[kind](x, y, params):
            return colour
    return None


def render(size):
    """Rows of (r, g, b, a): each pixel the mean of its samples, the uncovered ones transparent."""
    scale = VIEW / size
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            covered, red, green, blue = 0, 0, 0, 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    colour = colour_at((px + (sx + 0.5) / SAMPLES) * scale,
                                       (py + (sy + 0.5) / SAMPLES) * scale)
                    if colour is not None:
                        covered += 1
                        red, green, blue = red + colour[0], green + colour[1], blue + colour[2]
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append((round(red / covered), round(green / covered), round(blue / covered),
                            round(255 * covered / SAMPLES**2)))
        rows.append(row)
    return rows


def png_bytes(rows):
    """An 8-bit RGBA PNG, each row stored with no filter."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(v for pixel in row for v in pixel) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def ico_bytes(pictures):
    """An icon file of PNG pictures: the directory of (size, bytes) entries, then the pictures."""
    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries, data = b"", b""
    for size, png in pictures:
        side = size if size < 256 else 0  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(png), offset + len(data))
        data += png
    return header + entries + data


def hex_colour(colour):
    return "#%02x%02x%02x" % colour


def svg_text():
    lines = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
             % (VIEW, VIEW, VIEW, VIEW)]
    for kind, params, colour in SHAPES:
        fill = hex_colour(colour)
        if kind == "rect":
            left, top, right, bottom, radius = params
            lines.append('  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>'
                         % (left, top, right - left, bottom - top, radius, fill))
        elif kind == "circle":
            lines.append('  <circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (*params, fill))
        else:
            points = " ".join("%g,%g" % point for point in params)
            lines.append('  <polygon points="%s" fill="%s"/>' % (points, fill))
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def qrc_text():
    lines = ['<!DOCTYPE RCC>', '<RCC version="1.0">', '  <qresource prefix="/icons">']
    for size in PNG_SIZES:
        lines.append("    <file>hicolor/%dx%d/apps/%s.png</file>" % (size, size, NAME))
    lines += ["  </qresource>", "</RCC>"]
    return "\n".join(lines) + "\n"


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)
    print(path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "icons")
    theme = os.path.join(out_dir, "hicolor")
    write(os.path.join(theme, "scalable", "apps", NAME + ".svg"), svg_text().encode("ascii"))
    write(os.path.join(out_dir, NAME + ".qrc"), qrc_text().encode("ascii"))
    pictures = {}
    for size in PNG_SIZES:
        pictures[size] = png_bytes(render(size))
        write(os.path.join(theme, "%dx%d" % (size, size), "apps", NAME + ".png"), pictures[size])
    write(os.path.join(out_dir, NAME + ".ico"),
          ico_bytes([(size, pictures[size]) for size in ICO_SIZES]))


if __name__ == "__main__":
    main()
