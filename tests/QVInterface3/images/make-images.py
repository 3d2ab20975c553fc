#!/usr/bin/env python3
"""Writes the small solid images the button tests load from their resources.

Each image is one flat colour, so a test can tell from one pixel which state image was drawn.
The PNGs are committed: the styled-button set beside this script, the image-button set in
imagebutton/ (its "Row" family has no disabled images, which fall back to the active ones; the
"Plain" push family has no pressed image)."""
import os
import struct
import zlib


def png(path, width, height, rgba):
    raw = b"".join(b"\x00" + bytes(rgba) * width for _ in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                  + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


here = os.path.dirname(os.path.abspath(__file__))
os.chdir(here)

png("SampleOn.png", 8, 8, (255, 0, 0, 255))
png("SampleOff.png", 8, 8, (0, 255, 0, 255))
png("SampleOffPressed.png", 8, 8, (0, 0, 255, 255))
png("SampleOnHover.png", 8, 8, (255, 255, 0, 255))
png("BoxTemplate.png", 20, 10, (0, 0, 0, 255))

IMAGE_BUTTON_IMAGES = {
    "RowOn": (255, 0, 0, 255),
    "RowOff": (0, 255, 0, 255),
    "RowOnHover": (255, 255, 0, 255),
    "RowOffHover": (0, 255, 255, 255),
    "RowOnPressed": (128, 0, 0, 255),
    "RowOffPressed": (0, 128, 0, 255),
    "PlainOff": (0, 0, 255, 255),
    "PlainOffHover": (255, 0, 255, 255),
    "PlainOffDisabled": (64, 64, 64, 255),
    "BlockA": (200, 100, 0, 255),
    "BlockB": (0, 100, 200, 255),
}

for name, colour in IMAGE_BUTTON_IMAGES.items():
    png(os.path.join("imagebutton", name + ".png"), 8, 8, colour)
