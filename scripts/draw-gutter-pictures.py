#!/usr/bin/env python3
"""Draws the editor's gutter and fold pictures into resources/.

Each picture is a 24-bit BMP holding the image in its left half and its mask in
the right half (mask black = opaque, white = transparent, greys blend), the
layout the editor control's picture loader splits. Shapes are sampled 4x4 per
pixel so their edges blend through the mask.
"""
import os
import struct
import sys

SS = 4  # samples per pixel along each axis


def write_bmp(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b), y = 0 at the top."""
    row_bytes = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_bytes - len(row))
        data += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def coverage(inside, x, y):
    hits = 0
    for sy in range(SS):
        for sx in range(SS):
            if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                hits += 1
    return hits / (SS * SS)


def in_triangle(p, a, b, c):
    def side(p1, p2, p3):
        return (p1[0] - p3[0]) * (p2[1] - p3[1]) - (p2[0] - p3[0]) * (p1[1] - p3[1])
    d1, d2, d3 = side(p, a, b), side(p, b, c), side(p, c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def masked(path, w, h, colour_at, inside):
    """Image half: colour_at(x, y); mask half: from the shape's coverage."""
    def pixel(x, y):
        if x < w:
            return colour_at(x, y)
        level = round(255 * (1 - coverage(inside, x - w, y)))
        return (level, level, level)
    write_bmp(path, 2 * w, h, pixel)


def shade(base, y, h):
    # A light top-to-bottom gradient, so the markers read as small buttons.
    k = 1.0 - 0.35 * y / max(h - 1, 1)
    return tuple(min(255, int(c * k + 40 * (1 - k))) for c in base)


def main(out):
    grey = (110, 110, 120)
    size = 11

    # A block that is open: a triangle pointing down.
    masked(os.path.join(out, "blockStartMarker.bmp"), size, size,
           lambda x, y: shade(grey, y, size),
           lambda x, y: in_triangle((x, y), (1.5, 2.5), (9.5, 2.5), (5.5, 8.5)))
    # The line that closes a block: a small cap, an upward triangle on a bar.
    masked(os.path.join(out, "blockEndMarker.bmp"), size, size,
           lambda x, y: shade(grey, y, size),
           lambda x, y: in_triangle((x, y), (2.5, 7.0), (8.5, 7.0), (5.5, 3.0))
           or (2.0 <= x <= 9.0 and 7.5 <= y <= 9.0))
    # A folded block: a triangle pointing right.
    masked(os.path.join(out, "blockFoldedMarker.bmp"), size, size,
           lambda x, y: shade((70, 90, 160), y, size),
           lambda x, y: in_triangle((x, y), (2.5, 1.5), (2.5, 9.5), (8.5, 5.5)))

    # After a folded line's text: a rounded pill holding three dots.
    tw, th = 18, 9

    def pill(x, y):
        r = th / 2 - 0.5
        cx = min(max(x, 0.5 + r), tw - 0.5 - r)
        return (x - cx) ** 2 + (y - th / 2) ** 2 <= r * r

    def dot(x, y):
        return any((x - cx) ** 2 + (y - th / 2) ** 2 <= 1.3 ** 2 for cx in (5.0, 9.0, 13.0))

    def trail_colour(x, y):
        return (255, 255, 255) if coverage(dot, x, y) > 0.5 else (150, 160, 185)
    masked(os.path.join(out, "blockFoldedTrailMarker.bmp"), tw, th, trail_colour, pill)

    # A bookmark: a ribbon with a notch at its lower end.
    bw, bh = 9, 12

    def ribbon(x, y):
        if not (1.0 <= x <= 8.0 and 0.5 <= y <= 11.5):
            return False
        return not in_triangle((x, y), (1.0, 11.6), (8.0, 11.6), (4.5, 8.0))
    masked(os.path.join(out, "bookmarksimg.bmp"), bw, bh,
           lambda x, y: shade((40, 100, 210), y, bh), ribbon)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "resources"))
