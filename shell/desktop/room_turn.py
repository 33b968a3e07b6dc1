#!/usr/bin/env python3
"""Rotate and Scale on the desktop: the room to turn and the check of the
turn.

room_turn.py pick IWAD LEVEL
    prints the number of the first sector whose vertexes no other
    sector's linedef touches and whose outline a quarter turn about its
    centre puts back on itself (a square room standing alone: turned, it
    meets no other line and the grid keeps its corners).
room_turn.py check IWAD PWAD LEVEL SECTOR
    exits 0 when both ends of every linedef of the sector lie, within one
    map unit, a quarter turn to the left about the centre of the sector's
    vertexes from where they were, and every other linedef where it was."""
import struct
import sys

from level_diff import level_lumps


def geometry(path, level):
    lumps = level_lumps(path, level)
    vertexes = [struct.unpack_from("<hh", lumps["VERTEXES"], 4 * i) for i in range(len(lumps["VERTEXES"]) // 4)]
    lines = [struct.unpack_from("<HHHHHHH", lumps["LINEDEFS"], 14 * i) for i in range(len(lumps["LINEDEFS"]) // 14)]
    sides = [struct.unpack_from("<H", lumps["SIDEDEFS"], 30 * i + 28)[0] for i in range(len(lumps["SIDEDEFS"]) // 30)]
    return vertexes, lines, sides


def sector_vertexes(lines, sides, sector):
    out = set()
    for start, end, _, _, _, front, back in lines:
        if any(s != 0xFFFF and sides[s] == sector for s in (front, back)):
            out.update((start, end))
    return out


def pick(iwad, level):
    vertexes, lines, sides = geometry(iwad, level)
    for sector in range(max(sides) + 1):
        own = sector_vertexes(lines, sides, sector)
        if len(own) < 4:
            continue
        alone = all(
            any(s != 0xFFFF and sides[s] == sector for s in (front, back))
            for start, end, _, _, _, front, back in lines if start in own or end in own)
        points = {vertexes[v] for v in own}
        cx = sum(p[0] for p in points) / len(points)
        cy = sum(p[1] for p in points) / len(points)
        turned = {(cx - (y - cy), cy + (x - cx)) for x, y in points}
        if alone and turned == {(float(x), float(y)) for x, y in points}:
            return sector
    return -1


def check(iwad, pwad, level, sector):
    # Linedefs are compared by their ends: the save may drop unused
    # vertexes, which renumbers the rest.
    before, lines, sides = geometry(iwad, level)
    after, after_lines, _ = geometry(pwad, level)
    own = sector_vertexes(lines, sides, sector)
    cx = sum(before[v][0] for v in own) / len(own)
    cy = sum(before[v][1] for v in own) / len(own)

    def placed(v):
        x, y = before[v]
        return (round(cx - (y - cy)), round(cy + (x - cx))) if v in own else (x, y)

    if len(after_lines) != len(lines):
        print("%d linedefs, expected %d" % (len(after_lines), len(lines)))
        return False
    bad = moved = 0
    for n, (line, new) in enumerate(zip(lines, after_lines)):
        want = (placed(line[0]), placed(line[1]))
        got = (after[new[0]], after[new[1]])
        moved += want != (before[line[0]], before[line[1]])
        if any(abs(g[k] - w[k]) > 1 for g, w in zip(got, want) for k in (0, 1)):
            print("linedef %d from %s to %s, expected %s to %s" % (n, got[0], got[1], want[0], want[1]))
            bad += 1
    print("sector %d: %d linedefs turned, %d wrong" % (sector, moved, bad))
    return bad == 0 and moved > 0


if __name__ == "__main__":
    if sys.argv[1] == "pick":
        print(pick(sys.argv[2], sys.argv[3]))
    else:
        sys.exit(0 if check(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])) else 1)
