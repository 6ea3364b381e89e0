#!/usr/bin/env python3
"""Draws the windows' backdrops, the logo and the information bar's pictures
into resources/: PNG files of one image, and 24-bit BMP files (plasticBack as
one image; knobImage with its image in the left half and its mask in the right
half, mask black = opaque).
"""
import importlib.util
import math
import os
import struct
import sys
import zlib

_here = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "gutter", os.path.join(_here, "draw-gutter-pictures.py"))
gutter = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(gutter)


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b), y = 0 at the top; 8-bit RGB, no filter."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw += bytes(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


# A 5x7 pixel font, only the letters the logo needs.
GLYPHS = {
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
}


def text_mask(word, scale, gap):
    """Set of (x, y) cells covered by the word drawn at `scale` pixels per dot."""
    cells = set()
    for i, letter in enumerate(word):
        for gy, row in enumerate(GLYPHS[letter]):
            for gx, bit in enumerate(row):
                if bit == "1":
                    ox = i * (5 * scale + gap) + gx * scale
                    for dy in range(scale):
                        for dx in range(scale):
                            cells.add((ox + dx, gy * scale + dy))
    return cells, len(word) * (5 * scale + gap) - gap, 7 * scale


NAVY = (24, 44, 86)
TEAL = (32, 150, 160)
PAPER = (238, 241, 246)
DUSK_TOP = (73, 94, 128)
DUSK_BOTTOM = (38, 53, 78)
DUSK_STRIPE = (110, 130, 165)


def logo(path):
    w, h = 180, 55
    cells, tw, th = text_mask("ORVANE", 3, 4)
    ox, oy = 54, (h - th) // 2

    def chip(x, y):
        # A small circuit chip at the left: a rounded square with pins.
        cx, cy = 24, h / 2
        if abs(x - cx) <= 13 and abs(y - cy) <= 13:
            return NAVY if abs(x - cx) <= 11 and abs(y - cy) <= 11 else TEAL
        if (abs(x - cx) <= 17 and abs(y - cy) <= 11 and int(y - cy + 11) % 5 == 0) or \
           (abs(y - cy) <= 17 and abs(x - cx) <= 11 and int(x - cx + 11) % 5 == 0):
            return TEAL
        return None

    def pixel(x, y):
        if (x - ox, y - oy) in cells:
            return mix(NAVY, TEAL, (y - oy) / th)
        c = chip(x, y)
        if c:
            return c
        return mix((255, 255, 255), PAPER, y / h)
    write_png(path, w, h, pixel)


def backdrop(path, w, h, top, bottom, stripe):
    """A vertical gradient with a faint diagonal pattern."""
    def pixel(x, y):
        base = mix(top, bottom, y / max(h - 1, 1))
        if (x + y) % 24 < 2:
            base = mix(base, stripe, 0.25)
        return base
    write_png(path, w, h, pixel)


def plastic_back(path):
    w, h = 8, 16

    def pixel(x, y):
        t = y / (h - 1)
        shine = 0.5 + 0.5 * math.cos(t * math.pi)
        return mix((168, 172, 180), (238, 240, 244), shine)
    gutter.write_bmp(path, w, h, pixel)


def knob(path):
    w, h = 10, 16

    def inside(x, y):
        return in_round_rect(x, y, 1.0, 2.0, 9.0, 14.0, 3.0)
    gutter.masked(path, w, h, lambda x, y: gutter.shade((120, 128, 142), y, h), inside)


def in_round_rect(x, y, x0, y0, x1, y1, r):
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def main(out):
    logo(os.path.join(out, "logo.png"))
    backdrop(os.path.join(out, "helpbackground.png"), 700, 400, (246, 248, 252), (220, 228, 240), TEAL)
    # Windows whose captions are white get a dark backdrop; their boxes fill themselves light.
    backdrop(os.path.join(out, "installdsdtbackground.png"), 600, 452, DUSK_TOP, DUSK_BOTTOM, DUSK_STRIPE)
    backdrop(os.path.join(out, "Background.png"), 1024, 768, DUSK_TOP, DUSK_BOTTOM, DUSK_STRIPE)
    backdrop(os.path.join(out, "fondopanelnew.png"), 182, 463, DUSK_TOP, DUSK_BOTTOM, DUSK_STRIPE)
    backdrop(os.path.join(out, "Backgroundcompare2.png"), 1280, 800, (236, 239, 244), (206, 214, 228), TEAL)
    plastic_back(os.path.join(out, "plasticBack.bmp"))
    knob(os.path.join(out, "knobImage.bmp"))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(_here, "..", "resources"))
