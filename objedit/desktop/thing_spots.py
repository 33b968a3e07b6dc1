#!/usr/bin/env python3
"""Which things of a level a map screenshot stopped showing, for the thing
filter's desktop test.

thing_spots.py BEFORE AFTER IWAD LEVEL LEFT TOP RIGHT BOTTOM TYPES...
    BEFORE and AFTER are screenshots (xwd) of the whole level fitted into
    the map box LEFT TOP RIGHT BOTTOM; the map transform is taken from the
    box round the level's drawn lines in BEFORE and the level's vertexes.
    Exit 0 when every pixel that changed lies next to a thing of one of
    TYPES and next to each such thing some pixel changed; prints the
    counts."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shell", "desktop"))
from find_pixel import read_ppm, pixel  # noqa: E402
from level_diff import level_lumps  # noqa: E402

REACH = 4  # pixels round a thing's spot that its mark may cover


def main(before, after, iwad, level, left, top, right, bottom, *types):
    left, top, right, bottom = map(int, (left, top, right, bottom))
    hidden = set(int(t) for t in types)
    a, b = read_ppm(before), read_ppm(after)
    lumps = level_lumps(iwad, level)
    vertexes = [struct.unpack_from("<hh", lumps["VERTEXES"], i) for i in range(0, len(lumps["VERTEXES"]), 4)]
    things = [struct.unpack_from("<hhhhh", lumps["THINGS"], i) for i in range(0, len(lumps["THINGS"]), 10)]
    drawn = [(x, y) for y in range(top, bottom) for x in range(left, right) if sum(pixel(a, x, y)) > 150]
    sx0, sx1 = min(p[0] for p in drawn), max(p[0] for p in drawn)
    sy0, sy1 = min(p[1] for p in drawn), max(p[1] for p in drawn)
    mx0, mx1 = min(v[0] for v in vertexes), max(v[0] for v in vertexes)
    my0, my1 = min(v[1] for v in vertexes), max(v[1] for v in vertexes)

    def spot(t):
        return (round(sx0 + (t[0] - mx0) * (sx1 - sx0) / (mx1 - mx0)),
                round(sy0 + (my1 - t[1]) * (sy1 - sy0) / (my1 - my0)))
    gone = [spot(t) for t in things if t[3] in hidden]
    kept = [spot(t) for t in things if t[3] not in hidden]
    changed = [(x, y) for y in range(top, bottom) for x in range(left, right) if pixel(a, x, y) != pixel(b, x, y)]

    def near(p, spots):
        return any(abs(p[0] - s[0]) <= REACH and abs(p[1] - s[1]) <= REACH for s in spots)
    stray = [p for p in changed if not near(p, gone)]
    unchanged = [s for s in gone if left <= s[0] < right and top <= s[1] < bottom and not near(s, changed)]
    print("things %d hidden %d kept %d; pixels changed %d, away from the hidden things %d; hidden things "
          "without a change %d" % (len(things), len(gone), len(kept), len(changed), len(stray), len(unchanged)))
    if stray:
        print("first stray pixels:", stray[:10])
    if unchanged:
        print("unchanged spots:", unchanged[:10])
    return 0 if changed and not stray and not unchanged else 1


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
