#!/usr/bin/env python3
"""The text of a statistics page on a desktop screenshot, checked without
reading it: the page is a light grey box of COLUMNS fixed-width character
cells a line, its text drawn from one character cell in and 16 pixels down.

page_text.py SHOT COLUMNS EXPECTED
    EXPECTED holds the page's lines as they should read ('?' for a
    character the check leaves alone). Every cell of one character must
    show the same picture, a blank a plain cell, and the digits and '-'
    ten (eleven) different pictures: so a wrong figure shows a digit in a
    cell where another digit belongs and the check fails. Prints the cell
    size found; exit 1 naming the first cell that does not agree.
"""
import sys

from find_pixel import pixel, read_ppm

BACK = 224 * 3


def grey_box(shot):
    """Left, top and right (exclusive) of the widest run of page grey."""
    width, height = shot[0], shot[1]
    best = None
    for y in range(0, height, 4):
        x = 0
        while x < width:
            if sum(pixel(shot, x, y)) == BACK and len(set(pixel(shot, x, y))) == 1:
                start = x
                while x < width and pixel(shot, x, y) == pixel(shot, start, y):
                    x += 1
                if best is None or x - start > best[2] - best[0]:
                    best = (start, y, x)
            x += 1
    left, y, right = best
    top = y
    while top > 0 and pixel(shot, left + 1, top - 1) == pixel(shot, left + 1, y):
        top -= 1
    return left, top, right


def dark_rows(shot, left, right, top, bottom):
    return [y for y in range(top, bottom) if any(sum(pixel(shot, x, y)) < BACK - 120 for x in range(left, right))]


def main(args):
    shot = read_ppm(args[0])
    columns = int(args[1])
    lines = [l.rstrip("\n") for l in open(args[2])]
    left, top, right = grey_box(shot)
    x0 = left + 8
    w = (right - x0) // columns
    # Lines 0 and 1 both begin with a capital ("Number", " Description"):
    # their first dark rows give the line pitch.
    rows = dark_rows(shot, x0, right, top + 16, top + 120)
    first = rows[0]
    second = next(y for y in rows if y > first and y - 1 not in rows)
    pitch = second - first
    print("desktop: page at %d,%d, cells %dx%d" % (x0, top, w, pitch))
    cells = {}
    for k, text in enumerate(lines):
        for j, c in enumerate(text):
            if c == "?":
                continue
            cx, cy = x0 + w + j * w, top + 16 + k * pitch
            picture = tuple(sum(pixel(shot, x, y)) for y in range(cy, cy + pitch - 2) for x in range(cx, cx + w))
            if c == " ":
                if any(v != BACK for v in picture):
                    print("desktop: line %d column %d should be blank" % (k, j))
                    return 1
                continue
            if c in cells and cells[c][0] != picture:
                print("desktop: line %d column %d is not the '%s' of line %d column %d" % (k, j, c, *cells[c][1]))
                return 1
            cells.setdefault(c, (picture, (k, j)))
    figures = [cells[c][0] for c in "0123456789-" if c in cells]
    if len(set(figures)) != len(figures) or any(all(v == BACK for v in f) for f in figures):
        print("desktop: the digits do not show as different pictures")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
