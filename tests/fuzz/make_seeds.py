#!/usr/bin/env python3
"""Writes the seed corpus of the bitmap and metafile fuzz targets (small valid files of each kind)."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def bmp(bpp, w, h, pixels, colors=None, compression=0, used=0, topdown=False, masks=b""):
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in (colors or []))
    info = struct.pack("<IiiHHIIiiII", 40, w, -h if topdown else h, 1, bpp, compression, len(pixels),
                       2835, 2835, used, 0)
    off = 14 + 40 + len(masks) + len(table)
    size = off + len(pixels)
    return b"BM" + struct.pack("<IHHI", size, 0, 0, off) + info + masks + table + pixels


def rows(w, h, bpp, fn):
    stride = (bpp * w + 31) // 32 * 4
    out = b""
    for y in range(h):
        row = fn(y)
        out += row + b"\0" * (stride - len(row))
    return out


def write(folder, name, data):
    os.makedirs(os.path.join(HERE, folder), exist_ok=True)
    with open(os.path.join(HERE, folder, name), "wb") as f:
        f.write(data)


gray = [(i, i, i) for i in range(256)]
write("corpus/bitmap", "mono.bmp", bmp(1, 9, 3, rows(9, 3, 1, lambda y: bytes([0xAA, 0x80])), [(0, 0, 0), (255, 255, 255)]))
write("corpus/bitmap", "four.bmp", bmp(4, 5, 2, rows(5, 2, 4, lambda y: bytes([0x01, 0x23, 0x40])), gray[:16]))
write("corpus/bitmap", "gray8-unused0.bmp", bmp(8, 4, 4, rows(4, 4, 8, lambda y: bytes([y * 60] * 4)), gray))
write("corpus/bitmap", "rgb24.bmp", bmp(24, 3, 2, rows(3, 2, 24, lambda y: bytes([0, 0, 255, 0, 255, 0, 255, 0, 0]))))
write("corpus/bitmap", "topdown32.bmp", bmp(32, 2, 2, rows(2, 2, 32, lambda y: bytes([1, 2, 3, 0] * 2)), topdown=True))
write("corpus/bitmap", "fields16.bmp", bmp(16, 2, 1, rows(2, 1, 16, lambda y: b"\x1f\x00\xe0\x07"), compression=3,
                                            masks=struct.pack("<III", 0xF800, 0x07E0, 0x001F)))
rle = bytes([3, 1, 0, 0, 0, 3, 2, 3, 4, 0, 0, 2, 1, 1, 2, 5, 0, 1])
write("corpus/bitmap", "rle8.bmp", bmp(8, 6, 3, rle, gray[:8], compression=1, used=8))


def record(function, *words, tail=b""):
    body = b"".join(struct.pack("<h", w) for w in words) + tail
    if len(body) % 2:
        body += b"\0"
    return struct.pack("<IH", 3 + len(body) // 2, function) + body


def placeable(records, bbox=(0, 0, 1000, 500)):
    recs = b"".join(records) + struct.pack("<IH", 3, 0)
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, (18 + len(recs)) // 2, 4, 64, 0)
    key = struct.pack("<IhhhhhHIH", 0x9AC6CDD7, 0, *bbox, 1440, 0, 0)
    return key + header + recs


dib = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, 16, 0, 0, 0, 0) + bytes([0, 0, 255, 0, 255, 0, 0, 0] * 2)
text = "ABC".encode("ascii")
records = [
    record(0x020C, 500, 1000),                       # window extent: not played
    record(0x02FA, 0, 10, 0, 0x00FF, 0x0000),         # pen 10 wide, red
    record(0x012D, 0),
    record(0x02FC, 0, 0x00FF, 0x0000, 0),             # solid brush
    record(0x012D, 1),
    record(0x02FB, -40, 0, 0, 0, 400, 0, 0, 0, 0, tail=b"Arial\0"),
    record(0x012D, 2),
    record(0x041B, 400, 900, 100, 100),               # rectangle
    record(0x0418, 300, 500, 200, 200),               # ellipse
    record(0x0324, 3, 0, 0, 100, 0, 50, 80),          # polygon
    record(0x0538, 2, 3, 3, 0, 0, 10, 0, 5, 5, 20, 20, 30, 20, 25, 30),
    record(0x0214, 10, 10), record(0x0213, 400, 900),
    record(0x081A, 0, 500, 500, 0, 400, 400, 0, 0),   # pie
    record(0x061C, 20, 20, 300, 300, 0, 0),           # round rectangle
    record(0x0521, len(text), tail=text + b"\0" + struct.pack("<hh", 250, 100)),
    record(0x0A32, 300, 100, len(text), 0, tail=text + b"\0"),
    record(0x0F43, 0x0020, 0x00CC, 0, 2, 2, 0, 0, 100, 100, 50, 50, tail=dib),
    record(0x01F0, 0),
]
write("corpus/metafile", "shapes.wmf", placeable(records))

# Regression files: pictures far larger than their run-length codes can describe (a 6300 by 6300
# picture in about 1 KB). They must be refused before anything is allocated.
write("findings/bitmap", "rle8-end-code-only.bmp", bmp(8, 6300, 6300, bytes([0, 1]), gray, compression=1))
write("findings/bitmap", "rle4-deltas-only.bmp",
      bmp(4, 6300, 6300, bytes([0, 2, 255, 255]) * 25 + bytes([0, 1]), gray[:16], compression=2))
bomb = struct.pack("<IiiHHIIiiII", 40, 6300, 6300, 1, 8, 1, 2, 0, 0, 2, 0) + bytes([0, 0, 0, 0, 255, 255, 255, 0, 0, 1])
write("findings/metafile", "rle8-dib-end-code-only.wmf",
      placeable([record(0x0F43, 0x0020, 0x00CC, 0, 6300, 6300, 0, 0, 100, 100, 0, 0, tail=bomb)]))
