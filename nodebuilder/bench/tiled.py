#!/usr/bin/env python3
"""Side-by-side benchmark of VoskBSP and zdbsp on large levels.

The levels are made by tiling freedoom2's MAP01 on a grid (8, 16 and 32
copies: about 8k, 17k and 34k linedefs), with only THINGS, LINEDEFS,
SIDEDEFS, VERTEXES and SECTORS. VoskBSP runs with the editor's words;
zdbsp is given -R so that both write a REJECT. Each time is the median of
the runs; the ratio is VoskBSP's time over zdbsp's.

  tiled.py [path/to/VoskBSP] [runs]     the benchmark
  tiled.py --write FOLDER               only writes tiled8.wad, tiled16.wad
                                        and tiled32.wad into FOLDER
"""
import os
import shutil
import statistics
import struct
import sys
import tempfile

from bench import read_wad, run_once, write_wad

IWAD = "/usr/share/games/doom/freedoom2.wad"
SOURCE = "MAP01"
# (copies, columns): rows of columns tiles; the grid stays inside the
# 16-bit map coordinates.
GRIDS = [(8, 4), (16, 4), (32, 8)]
# Room between copies beyond MAP01's own size.
GAP = 64


def level_lumps(wad_lumps, level):
    names = [n for n, _ in wad_lumps]
    at = names.index(level.encode())
    return {n: d for n, d in wad_lumps[at + 1:at + 11]}


def records(data, size):
    return [data[i:i + size] for i in range(0, len(data) - size + 1, size)]


def tile(lumps, copies, columns):
    """A level of `copies` copies of the given Doom-format level on a grid."""
    verts = [struct.unpack("<hh", r) for r in records(lumps[b"VERTEXES"], 4)]
    xs, ys = [v[0] for v in verts], [v[1] for v in verts]
    step_x, step_y = max(xs) - min(xs) + GAP, max(ys) - min(ys) + GAP
    origin_x = -(columns * step_x) // 2 - min(xs)
    rows = (copies + columns - 1) // columns
    origin_y = -(rows * step_y) // 2 - min(ys)
    things, lines, sides, vertexes, sectors = [], [], [], [], []
    side_count, sector_count = len(lumps[b"SIDEDEFS"]) // 30, len(lumps[b"SECTORS"]) // 26
    for c in range(copies):
        ox, oy = origin_x + (c % columns) * step_x, origin_y + (c // columns) * step_y
        for x, y in verts:
            vertexes.append(struct.pack("<hh", x + ox, y + oy))
        for r in records(lumps[b"THINGS"], 10):
            x, y = struct.unpack_from("<hh", r)
            things.append(struct.pack("<hh", x + ox, y + oy) + r[4:])
        for r in records(lumps[b"LINEDEFS"], 14):
            v1, v2, flags, special, tag, front, back = struct.unpack("<7H", r)
            front = front + c * side_count if front != 0xFFFF else front
            back = back + c * side_count if back != 0xFFFF else back
            lines.append(struct.pack("<7H", v1 + c * len(verts), v2 + c * len(verts), flags, special, tag,
                                     front, back))
        for r in records(lumps[b"SIDEDEFS"], 30):
            sector = struct.unpack_from("<H", r, 28)[0]
            sides.append(r[:28] + struct.pack("<H", sector + c * sector_count))
        sectors.extend(records(lumps[b"SECTORS"], 26))
    return [(SOURCE.encode(), b""), (b"THINGS", b"".join(things)), (b"LINEDEFS", b"".join(lines)),
            (b"SIDEDEFS", b"".join(sides)), (b"VERTEXES", b"".join(vertexes)), (b"SECTORS", b"".join(sectors))]


def write_tiled(folder):
    """Writes tiledN.wad for every grid; returns [(path, linedefs)]."""
    lumps = level_lumps(read_wad(IWAD), SOURCE)
    os.makedirs(folder, exist_ok=True)
    made = []
    for copies, columns in GRIDS:
        path = os.path.join(folder, "tiled%d.wad" % copies)
        level = tile(lumps, copies, columns)
        write_wad(path, level)
        made.append((path, len(level[2][1]) // 14))
    return made


def median_run(command, cwd, runs):
    results = [run_once(command, cwd) for _ in range(runs)]
    return statistics.median(r[0] for r in results), max(r[1] for r in results), results[-1][2]


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--write":
        for path, count in write_tiled(sys.argv[2]):
            print("%s: %d linedefs" % (path, count))
        return
    vosk = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../build/bin/VoskBSP")
    vosk = os.path.abspath(vosk)
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    for tool in (vosk, shutil.which("zdbsp"), IWAD):
        if not tool or not os.path.exists(tool):
            sys.exit("missing: %s" % tool)
    work = tempfile.mkdtemp(prefix="voskbsp-tiled-")
    try:
        print("%-9s %8s %11s %11s %7s %9s %9s" % ("level", "linedefs", "VoskBSP ms", "zdbsp ms", "ratio",
                                                 "Vosk KB", "zdbsp KB"))
        for path, count in write_tiled(work):
            name = os.path.splitext(os.path.basename(path))[0]
            # Alternate the two so that a drift of the machine's speed
            # reaches both alike.
            vosk_times, zd_times, peaks = [], [], [0, 0]
            for _ in range(runs):
                t, p, _ = run_once([vosk, path, "vosk.wad", SOURCE, "1NNNN16", "N", "LNXNNNNN", "1"], work)
                vosk_times.append(t)
                peaks[0] = max(peaks[0], p)
                t, p, _ = run_once(["zdbsp", "-q", "-t", "-R", "-m", SOURCE, "-o", "zd.wad", path], work)
                zd_times.append(t)
                peaks[1] = max(peaks[1], p)
            v, z = statistics.median(vosk_times), statistics.median(zd_times)
            print("%-9s %8d %11.1f %11.1f %7.2f %9d %9d" % (name, count, v * 1000, z * 1000, v / z, peaks[0],
                                                            peaks[1]))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
