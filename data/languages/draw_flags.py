#!/usr/bin/env python3
"""Draws the flag pictures of the shipped languages as 24-bit BMP files.

The pictures are plain bands and crosses, drawn here from rectangles so that the
project owns them. Run it in this folder after changing a flag and commit the
pictures it writes:  python3 draw_flags.py
"""
import struct
from pathlib import Path

WIDTH, HEIGHT = 48, 32
BORDER = (128, 128, 128)
WHITE = (255, 255, 255)


def horizontal(*bands):
    """Bands from top to bottom, each (colour, share)."""
    return _bands(bands, HEIGHT, lambda x, y: y)


def vertical(*bands):
    """Bands from left to right, each (colour, share)."""
    return _bands(bands, WIDTH, lambda x, y: x)


def _bands(bands, length, coordinate):
    total = sum(share for _, share in bands)
    edges, start = [], 0
    for colour, share in bands:
        start += share
        edges.append((round(start * length / total), colour))

    def colour_at(x, y):
        position = coordinate(x, y)
        return next(colour for edge, colour in edges if position < edge)

    return colour_at


def cross(field, colour, thickness):
    """A centred cross over a plain field."""
    left, top = (WIDTH - thickness) // 2, (HEIGHT - thickness) // 2

    def colour_at(x, y):
        on_cross = left <= x < left + thickness or top <= y < top + thickness
        return colour if on_cross else field

    return colour_at


def framed_panel(field, panel):
    """A plain field with a centred lighter panel: the flag of no particular place."""
    def colour_at(x, y):
        inside = 10 <= x < WIDTH - 10 and 8 <= y < HEIGHT - 8
        return panel if inside else field

    return colour_at


FLAGS = {
    "English": cross(WHITE, (200, 16, 46), 6),
    "Deutsch": horizontal(((0, 0, 0), 1), ((221, 0, 0), 1), ((255, 206, 0), 1)),
    "Italiano": vertical(((0, 146, 70), 1), (WHITE, 1), ((206, 43, 55), 1)),
    "Français": vertical(((0, 38, 84), 1), (WHITE, 1), ((237, 41, 57), 1)),
    "Español": horizontal(((170, 21, 27), 1), ((241, 191, 0), 2), ((170, 21, 27), 1)),
    "DefaultFlag": framed_panel((150, 160, 175), (225, 228, 235)),
}


def bmp(colour_at):
    """A bottom-up 24-bit BMP with a one-pixel grey border."""
    row_size = (WIDTH * 3 + 3) // 4 * 4
    pixels = bytearray()
    for y in reversed(range(HEIGHT)):
        row = bytearray()
        for x in range(WIDTH):
            edge = x in (0, WIDTH - 1) or y in (0, HEIGHT - 1)
            r, g, b = BORDER if edge else colour_at(x, y)
            row += bytes((b, g, r))
        pixels += row + bytes(row_size - len(row))
    header_size = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(pixels), 0, 0, header_size)
    info_header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return file_header + info_header + bytes(pixels)


if __name__ == "__main__":
    here = Path(__file__).resolve().parent
    for name, colour_at in FLAGS.items():
        (here / f"{name}.bmp").write_bytes(bmp(colour_at))
