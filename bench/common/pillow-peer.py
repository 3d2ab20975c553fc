#!/usr/bin/python3
"""The Pillow peer: the source decoded once, then every file of the set that a manifest describes
(see sharp-peer.js) scaled with Pillow's Lanczos filter, converted to the file's ICC profile where
the manifest names one (ImageCms, which attaches it), and saved as PNG, on a thread pool as wide
as the cores this process may use (Pillow lets go of the interpreter lock while it resizes and
compresses). icns and ico containers are packed here from the PNGs (and, for ico, bitmaps).

    pillow-peer.py SOURCE.png MANIFEST.json OUTPUT_DIR
"""
import base64
import io
import json
import os
import struct
import sys
from concurrent.futures import ThreadPoolExecutor

from PIL import Image, ImageCms

source_path, manifest_path, out_dir = sys.argv[1:4]
with open(manifest_path, encoding='utf-8') as f:
    manifest = json.load(f)
source = Image.open(source_path)
source.load()
if source.mode != 'RGBA':
    source = source.convert('RGBA')
pool = ThreadPoolExecutor(max_workers=len(os.sched_getaffinity(0)))


def scaled(size, alpha=True):
    image = source.resize((size, size), Image.LANCZOS)
    if not alpha:
        flat = Image.new('RGB', image.size, (255, 255, 255))
        flat.paste(image, mask=image.getchannel('A'))
        image = flat
    return image


SRGB = ImageCms.createProfile('sRGB')
transforms = {}


def converted(image, icc):
    """The pixels converted from sRGB to the profile at path `icc`, and the profile's bytes."""
    key = (icc, image.mode)
    if key not in transforms:
        with open(icc, 'rb') as f:
            data = f.read()
        profile = ImageCms.ImageCmsProfile(io.BytesIO(data))
        transforms[key] = (ImageCms.buildTransform(SRGB, profile, image.mode, image.mode), data)
    transform, data = transforms[key]
    return ImageCms.applyTransform(image, transform), data


def png(size, alpha=True, icc=None):
    out = io.BytesIO()
    image = scaled(size, alpha)
    if icc:
        image, profile = converted(image, icc)
        image.save(out, 'PNG', icc_profile=profile)
    else:
        image.save(out, 'PNG')
    return out.getvalue()


def bmp_entry(size):
    """One 32-bit bitmap entry of an ico: BITMAPINFOHEADER, BGRA rows bottom-up, the AND mask."""
    image = scaled(size).transpose(Image.FLIP_TOP_BOTTOM)
    pixels = image.tobytes('raw', 'BGRA')
    mask_row = (size + 31) // 32 * 4
    mask = bytearray(mask_row * size)
    alpha = image.getchannel('A').tobytes()
    for y in range(size):
        for x in range(size):
            if alpha[y * size + x] < 128:
                mask[y * mask_row + (x >> 3)] |= 0x80 >> (x & 7)
    header = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + pixels + bytes(mask)


def icns(chunks):
    bodies = [pool.submit(png, c['size']) if 'size' in c else None for c in chunks]
    parts = []
    for chunk, body in zip(chunks, bodies):
        data = body.result() if body else base64.b64decode(chunk['raw'])
        parts.append(chunk['type'].encode('latin-1') + struct.pack('>I', len(data) + 8) + data)
    return b'icns' + struct.pack('>I', 8 + sum(len(p) for p in parts)) + b''.join(parts)


def ico(entries):
    images = [pool.submit(png if e['png'] else bmp_entry, e['size']) for e in entries]
    images = [i.result() for i in images]
    header = struct.pack('<HHH', 0, 1, len(entries))
    offset = 6 + 16 * len(entries)
    for entry, data in zip(entries, images):
        side = 0 if entry['size'] >= 256 else entry['size']
        header += struct.pack('<BBBBHHII', side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return header + b''.join(images)


def make(item):
    if item['kind'] == 'png':
        data = png(item['size'], item['alpha'], item.get('icc'))
    elif item['kind'] == 'icns':
        data = icns(item['chunks'])
    elif item['kind'] == 'ico':
        data = ico(item['entries'])
    else:
        data = base64.b64decode(item['raw'])
    path = os.path.join(out_dir, item['path'])
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)


# Containers wait for their own PNGs on the pool, so they run beside it, not on it.
containers = [item for item in manifest if item['kind'] in ('icns', 'ico')]
files = [pool.submit(make, item) for item in manifest if item['kind'] not in ('icns', 'ico')]
for item in containers:
    make(item)
for done in files:
    done.result()
