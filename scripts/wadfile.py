# wadfile.py - WAD files as the desktop tests and scripts read and write
# them: a directory of (name, offset, size) entries, names as their 8 bytes.
import struct


def directory(data):
    """The directory entries of a WAD's bytes, in order: (name, offset, size)."""
    count, offset = struct.unpack_from("<ii", data, 4)
    entries = []
    for i in range(count):
        o, s, n = struct.unpack_from("<ii8s", data, offset + 16 * i)
        entries.append((n, o, s))
    return entries

def lumps(data):
    """The (name, bytes) of every directory entry, in order."""
    return [(n, data[o:o + s]) for n, o, s in directory(data)]


def pwad(entries):
    """A PWAD's bytes holding the (name, bytes) entries in order."""
    body, listing = b"", b""
    for name, lump in entries:
        listing += struct.pack("<ii8s", 12 + len(body), len(lump), name)
        body += lump
    return b"PWAD" + struct.pack("<ii", len(entries), 12 + len(body)) + body + listing


LEVEL_LUMPS = (b"THINGS", b"LINEDEFS", b"SIDEDEFS", b"VERTEXES", b"SEGS", b"SSECTORS", b"NODES", b"SECTORS",
               b"REJECT", b"BLOCKMAP")


def level_pwad(level, name=b"MAP01"):
    """A PWAD's bytes holding one level: its lumps from level (name: bytes),
    those it lacks empty."""
    return pwad([(name, b"")] + [(n, level.get(n, b"")) for n in LEVEL_LUMPS])


def walls_level(walls, sectors, starts):
    """The lumps of a level of one-sided, blocking walls: each of walls a
    (points, sector number, middle texture) polyline, its sides facing right
    of its course (a point given twice is one vertex); sectors as (floor,
    ceiling, floor flat, ceiling flat, light, special, tag); four player and
    four deathmatch starts in two rows of four from the point starts, so
    that saving asks nothing about them."""
    vertexes, lines, sides = {}, b"", b""
    for points, sector, texture in walls:
        for a, b in zip(points, points[1:]):
            ends = [vertexes.setdefault(p, len(vertexes)) for p in (a, b)]
            lines += struct.pack("<7H", ends[0], ends[1], 1, 0, 0, len(sides) // 30, 0xFFFF)
            sides += struct.pack("<hh8s8s8sH", 0, 0, b"-", b"-", texture, sector)
    x, y = starts
    things = b"".join(struct.pack("<5h", x + 96 * (i % 4), y + 128 * (i // 4), 90, kind, 7)
                      for i, kind in enumerate((1, 2, 3, 4, 11, 11, 11, 11)))
    return {b"THINGS": things, b"LINEDEFS": lines, b"SIDEDEFS": sides,
            b"VERTEXES": b"".join(struct.pack("<hh", *p) for p in vertexes),
            b"SECTORS": b"".join(struct.pack("<hh8s8shHH", *s) for s in sectors)}
