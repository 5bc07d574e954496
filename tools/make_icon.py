#!/usr/bin/env python3
"""Writes the program's icon: a table sheet on a blue tile, drawn on a grid of 32 units.

Regenerate with:
    python3 tools/make_icon.py [OUTPUT]          the 32 x 32 PNG (default: resources/icon.png)
    python3 tools/make_icon.py --size N OUTPUT   a PNG of N x N pixels
    python3 tools/make_icon.py --svg OUTPUT      the scalable SVG
    python3 tools/make_icon.py --theme DIR       the SVG and PNGs of 16 to 256 pixels, as
                                                 DIR/NxN.png and DIR/scalable.svg (install/icons)

Only the standard library is used (zlib and struct write the PNG); the output
is deterministic.
"""

import os
import struct
import sys
import zlib

SIZE = 32
SUPER = 4  # samples per pixel along each axis, for smooth edges

TILE = (31, 78, 121)
TILE_EDGE = (18, 46, 74)
SHEET = (250, 250, 246)
HEADER = (236, 170, 48)
LINE = (120, 140, 160)
MARK = (200, 60, 50)


def inside_rounded(x, y, left, top, right, bottom, radius):
    """True when point (x, y) lies in the rectangle with rounded corners."""
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius and left <= x <= right and top <= y <= bottom


def colour_at(x, y):
    """Colour (r, g, b, a) of the design at point (x, y), in pixel units."""
    if not inside_rounded(x, y, 0.5, 0.5, 31.5, 31.5, 6):
        return (0, 0, 0, 0)
    if not inside_rounded(x, y, 1.5, 1.5, 30.5, 30.5, 5):
        return TILE_EDGE + (255,)
    # The sheet: a header row and a grid of three columns by four rows.
    if 6 <= x < 26 and 6 <= y < 27:
        if y < 11:
            colour = HEADER
        else:
            colour = SHEET
        on_column_line = any(abs(x - c) < 0.5 for c in (6.5, 13.5, 19.5, 25.5))
        on_row_line = any(abs(y - r) < 0.5 for r in (6.5, 11.5, 16.5, 21.5, 26.5))
        if on_column_line or on_row_line:
            colour = LINE
        # One highlighted cell, as if being edited.
        if 14 <= x < 19 and 17 <= y < 21:
            colour = MARK
        return colour + (255,)
    return TILE + (255,)


THEME_SIZES = (16, 32, 48, 64, 128, 256)


def pixels(size=SIZE):
    scale = SIZE / size  # design units per pixel
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            total = [0, 0, 0, 0]
            for sy in range(SUPER):
                for sx in range(SUPER):
                    r, g, b, a = colour_at((px + (sx + 0.5) / SUPER) * scale, (py + (sy + 0.5) / SUPER) * scale)
                    total[0] += r * a
                    total[1] += g * a
                    total[2] += b * a
                    total[3] += a
            alpha = total[3] / (SUPER * SUPER)
            if total[3]:
                row += bytes(int(round(c / total[3])) for c in total[:3])
            else:
                row += bytes(3)
            row.append(int(round(alpha)))
        rows.append(bytes(row))
    return rows


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(rows):
    raw = b"".join(b"\0" + row for row in rows)  # filter type 0 on every row
    header = struct.pack(">IIBBBBB", len(rows), len(rows), 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(
        b"IEND", b"")


def hex_colour(rgb):
    return "#%02x%02x%02x" % rgb


def svg():
    """The same design as colour_at, as vector shapes in a 32-unit view box."""
    lines = []
    for c in (6.5, 13.5, 19.5, 25.5):
        lines.append(f'<rect x="{c - 0.5}" y="6" width="1" height="21"/>')
    for r in (6.5, 11.5, 16.5, 21.5, 26.5):
        lines.append(f'<rect x="6" y="{r - 0.5}" width="20" height="1"/>')
    return "\n".join([
        '<?xml version="1.0" encoding="UTF-8"?>',
        '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">',
        f'  <rect x="0.5" y="0.5" width="31" height="31" rx="6" fill="{hex_colour(TILE_EDGE)}"/>',
        f'  <rect x="1.5" y="1.5" width="29" height="29" rx="5" fill="{hex_colour(TILE)}"/>',
        f'  <rect x="6" y="6" width="20" height="21" fill="{hex_colour(SHEET)}"/>',
        f'  <rect x="6" y="6" width="20" height="5" fill="{hex_colour(HEADER)}"/>',
        f'  <g fill="{hex_colour(LINE)}">',
        *("    " + line for line in lines),
        "  </g>",
        f'  <rect x="14" y="17" width="5" height="4" fill="{hex_colour(MARK)}"/>',
        "</svg>",
        "",
    ]).encode()


def write(target, data):
    with open(target, "wb") as f:
        f.write(data)
    print(f"{os.path.normpath(target)}: {len(data)} bytes")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    args = sys.argv[1:]
    if args[:1] == ["--size"] and len(args) == 3:
        write(args[2], png(pixels(int(args[1]))))
    elif args[:1] == ["--svg"] and len(args) == 2:
        write(args[1], svg())
    elif args[:1] == ["--theme"] and len(args) == 2:
        os.makedirs(args[1], exist_ok=True)
        write(os.path.join(args[1], "scalable.svg"), svg())
        for size in THEME_SIZES:
            write(os.path.join(args[1], f"{size}x{size}.png"), png(pixels(size)))
    elif len(args) <= 1 and not (args and args[0].startswith("--")):
        write(args[0] if args else os.path.join(here, "..", "resources", "icon.png"), png(pixels()))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
