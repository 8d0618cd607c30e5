#!/usr/bin/env python3
"""Checks that a PNG screenshot of the main window is not blank: it must show the field's
background and, over it, enough pixels of other colours (robots, shots, gauges).

    png_check.py <file.png>
"""
import struct
import sys
import zlib

BACKGROUND = (0, 0, 64)


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("unexpected PNG layout")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        ftype = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if ftype == 1:
                line[x] = (line[x] + a) & 255
            elif ftype == 2:
                line[x] = (line[x] + b) & 255
            elif ftype == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 255
        rows.append(line)
        prev = line
    return width, height, bpp, rows


def main():
    width, height, bpp, rows = read_png(sys.argv[1])
    colours = {}
    for line in rows:
        for x in range(0, width * bpp, bpp):
            px = tuple(line[x:x + 3])
            colours[px] = colours.get(px, 0) + 1
    total = width * height
    background = colours.get(BACKGROUND, 0)
    other = total - background
    print(f"{width}x{height}: {len(colours)} colours, background {background}, other {other}")
    if background < total // 4:
        sys.exit("the field's background is missing")
    if len(colours) < 3 or other < 100:
        sys.exit("the field shows nothing over its background")


if __name__ == "__main__":
    main()
