#!/usr/bin/env python3
"""vosklogo.py OUTDIR - the About box's "Voskmar" logos in four colours:
VOSKLOGO1-4 (24 bits) and VOSK8LOGO1-4 (8 bits with a palette, for screens
of 256 colours), 138 x 48, the word centred with room to spare on every
side. ImageMagick draws the word (DejaVu Sans Bold)."""
import struct
import subprocess
import sys

WIDTH, HEIGHT = 138, 48
# (24-bit background, colour), (8-bit background, colour)
COLOURS = [
    ((0x20, 0x20, 0x20), (0xC0, 0x00, 0x00), (0x20, 0x20, 0x00), (0xC0, 0x00, 0x00)),
    ((0x20, 0x20, 0x20), (0xD0, 0x80, 0x00), (0x20, 0x20, 0x00), (0xC0, 0x80, 0x00)),
    ((0x20, 0x20, 0x20), (0x00, 0xA0, 0x00), (0x20, 0x20, 0x00), (0x00, 0xA0, 0x00)),
    ((0x20, 0x20, 0x20), (0x20, 0x40, 0xE0), (0x20, 0x20, 0x00), (0x20, 0x40, 0xC0)),
]


def render(back, fore, smooth):
    """The word's pixels, rows top-down, as (r, g, b)."""
    hexc = lambda c: "#%02X%02X%02X" % c
    command = ["convert", "-size", "%dx%d" % (WIDTH, HEIGHT), "xc:" + hexc(back)]
    if not smooth:
        command.append("+antialias")
    command += ["-font", "DejaVu-Sans-Bold", "-pointsize", "25", "-fill", hexc(fore), "-gravity", "center",
                "-annotate", "+0+0", "Voskmar", "-depth", "8", "rgb:-"]
    raw = subprocess.run(command, check=True, capture_output=True).stdout
    return [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]


def write_bmp(path, pixels, bits):
    stride = (WIDTH * bits // 8 + 3) & ~3
    palette = []
    if bits == 8:
        for p in pixels:
            if p not in palette:
                palette.append(p)
        table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette) + bytes(4 * (256 - len(palette)))
    else:
        table = b""
    rows = []
    for y in reversed(range(HEIGHT)):
        row = pixels[y * WIDTH:(y + 1) * WIDTH]
        if bits == 8:
            data = bytes(palette.index(p) for p in row)
        else:
            data = b"".join(bytes((b, g, r)) for (r, g, b) in row)
        rows.append(data + bytes(stride - len(data)))
    image = b"".join(rows)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, bits, 0, len(image), 2835, 2835,
                       256 if bits == 8 else 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + table + image)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for n, (back24, fore24, back8, fore8) in enumerate(COLOURS, 1):
        write_bmp("%s/vosklogo%d.bmp" % (out, n), render(back24, fore24, True), 24)
        write_bmp("%s/vosk8logo%d.bmp" % (out, n), render(back8, fore8, False), 8)


main()
