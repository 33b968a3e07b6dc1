#!/usr/bin/env python3
"""Pixels of desktop screenshots (xwd of a 24-bit screen, or binary PPM)
for the desktop scripts.

find_pixel.py SHOT LEFT TOP RIGHT BOTTOM
    prints "x y" of a pixel of the brightest colour inside the box, the one
    nearest the box's middle (the map's one-sided lines).
find_pixel.py --cross SHOT LEFT TOP RIGHT BOTTOM
    prints "x y" of the middle of a small "+" of one colour on black (a
    thing on the map), the one nearest the box's middle.
find_pixel.py --differ A B LEFT TOP RIGHT BOTTOM
    exit 0 when the box differs between the two shots.
find_pixel.py --steps LEFT TOP RIGHT BOTTOM A B C ...
    exit 0 when each shot differs from the one before it inside the box;
    otherwise prints the first that does not.
find_pixel.py --plain SHOT LEFT TOP RIGHT BOTTOM
    exit 0 when the box holds one colour only (nothing drawn in it).
find_pixel.py --runs SHOT LEFT TOP RIGHT BOTTOM GAP
    prints "left right" (right past the last) of each run of columns that
    hold a dark pixel inside the box, from the left; runs fewer than GAP
    columns apart are one (the words of a row of text).
find_pixel.py --same A B LEFT TOP RIGHT BOTTOM [MAX]
    exit 0 when the box is the same in both shots (at most MAX pixels
    differ: where lines cross, a mark erased with XOR can leave a pixel that
    a fresh redraw paints in the other line's colour).
"""
import struct
import sys


def read_ppm(path):
    data = open(path, "rb").read()
    if data[:2] != b"P6":
        return read_xwd(data)
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:], width * 3, 3


# A ZPixmap of 32 bits a pixel (the colour bytes in some order: the checks
# only compare pixels and sum their bytes).
def read_xwd(data):
    header = struct.unpack_from(">25I", data, 0)
    header_size, width, height = header[0], header[4], header[5]
    bits_per_pixel, bytes_per_line, ncolors = header[11], header[12], header[19]
    if bits_per_pixel != 32:
        raise SystemExit("desktop: xwd of %d bits a pixel" % bits_per_pixel)
    start = header_size + 12 * ncolors
    return width, height, data[start:], bytes_per_line, 4


def pixel(shot, x, y):
    _, _, bits, line, step = shot
    i = y * line + x * step
    return bits[i:i + 3]


def row(shot, left, right, y):
    _, _, bits, line, step = shot
    return bits[y * line + left * step:y * line + right * step]


def box(shot, left, top, right, bottom):
    return [pixel(shot, x, y) for y in range(top, bottom) for x in range(left, right)]


# The number of pixels that differ inside the box, counted up to "most".
def differ(a, b, left, top, right, bottom, most):
    diff = 0
    for y in range(top, bottom):
        # Whole rows first: most of them are the same.
        if row(a, left, right, y) != row(b, left, right, y):
            diff += sum(p != q for p, q in zip(box(a, left, y, right, y + 1), box(b, left, y, right, y + 1)))
            if diff >= most:
                break
    return diff


# The runs of columns holding a dark pixel (text) inside the box, less than
# gap columns apart taken as one.
def dark_runs(shot, left, top, right, bottom, gap):
    runs = []
    for x in range(left, right):
        if not any(sum(pixel(shot, x, y)) < 300 for y in range(top, bottom)):
            continue
        if runs and x - runs[-1][1] < gap:
            runs[-1][1] = x + 1
        else:
            runs.append([x, x + 1])
    return runs


def main(args):
    if args[0] == "--runs":
        shot = read_ppm(args[1])
        for left, right in dark_runs(shot, *map(int, args[2:7])):
            print(left, right)
        return 0
    if args[0] == "--steps":
        l, t, r, btm = map(int, args[1:5])
        shots = [read_ppm(name) for name in args[5:]]
        for before, after, name in zip(shots, shots[1:], args[6:]):
            if not differ(before, after, l, t, r, btm, 1):
                print("desktop: %s shows no change" % name)
                return 1
        return 0
    if args[0] == "--cross":
        shot = read_ppm(args[1])
        l, t, r, btm = map(int, args[2:6])
        black = bytes(3)
        found = []
        for y in range(t + 1, btm - 1):
            for x in range(l + 1, r - 1):
                c = pixel(shot, x, y)
                if c == black or sum(c) < 100:
                    continue
                arms = [pixel(shot, x + dx, y + dy) for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1))]
                corners = [pixel(shot, x + dx, y + dy) for dx, dy in ((-1, -1), (1, -1), (-1, 1), (1, 1))]
                if all(a == c for a in arms) and all(k == black for k in corners):
                    found.append((x, y))
        if not found:
            return 1
        mx, my = (l + r) // 2, (t + btm) // 2
        x, y = min(found, key=lambda p: (p[0] - mx) ** 2 + (p[1] - my) ** 2)
        print(x, y)
        return 0
    if args[0] == "--plain":
        shot = read_ppm(args[1])
        colours = set(box(shot, *map(int, args[2:6])))
        if len(colours) > 1:
            print("desktop: %d colours in the box" % len(colours))
        return 0 if len(colours) == 1 else 1
    if args[0] in ("--differ", "--same"):
        a, b = read_ppm(args[1]), read_ppm(args[2])
        l, t, r, btm = map(int, args[3:7])
        allowed = int(args[7]) if len(args) > 7 and args[0] == "--same" else 0
        diff = differ(a, b, l, t, r, btm, (r - l) * (btm - t))
        if diff:
            print("desktop: %d pixels differ" % diff)
        same = diff <= allowed
        return 0 if same == (args[0] == "--same") else 1
    shot = read_ppm(args[0])
    l, t, r, b = map(int, args[1:5])
    best = max(sum(p) for p in box(shot, l, t, r, b))
    if best < 200:
        return 1
    mx, my = (l + r) // 2, (t + b) // 2
    found = min(((x - mx) ** 2 + (y - my) ** 2, x, y) for y in range(t, b) for x in range(l, r)
                if sum(pixel(shot, x, y)) == best)
    print(found[1], found[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
