#!/usr/bin/env python3
"""Writes the small solid images the button tests load from their resources.

Each image is one flat colour, so a test can tell from one pixel which state image was drawn.
Run from this folder; the PNGs are committed next to this script."""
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


png("SampleOn.png", 8, 8, (255, 0, 0, 255))
png("SampleOff.png", 8, 8, (0, 255, 0, 255))
png("SampleOffPressed.png", 8, 8, (0, 0, 255, 255))
png("SampleOnHover.png", 8, 8, (255, 255, 0, 255))
png("BoxTemplate.png", 20, 10, (0, 0, 0, 255))
