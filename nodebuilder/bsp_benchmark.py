#!/usr/bin/env python3
"""Classic node benchmark: VoskBSP, zdbsp and glbsp side by side.

Builds every level of the freedoom IWADs (Debian package freedoom) with each
builder in one run, each level copied into a one-level PWAD first, and
prints per level and in total: CPU time (user + system) and its ratio to
VoskBSP's, and the quality figures read back from each output: segs, splits
(segs beyond one per line side), subsectors, maximum and average tree depth
of the subsectors, BLOCKMAP bytes and peak memory (maximum resident set).

glbsp is run with -n (rebuild the normal nodes); it builds its GL nodes as
well, which its time includes. This is a measurement, not a test: the times
depend on the machine and its load.

Usage: bsp_benchmark.py [--voskbsp PATH] [--options WORD] [IWAD ...]
"""
import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

DEFAULT_IWADS = ["/usr/share/games/doom/freedoom1.wad", "/usr/share/games/doom/freedoom2.wad"]
LEVEL_LUMPS = ("THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES",
               "SECTORS", "REJECT", "BLOCKMAP", "BEHAVIOR")


def read_wad(path):
    with open(path, "rb") as f:
        data = f.read()
    count, offset = struct.unpack_from("<ii", data, 4)
    lumps = []
    for i in range(count):
        pos, size, name = struct.unpack_from("<ii8s", data, offset + 16 * i)
        lumps.append((name.rstrip(b"\0").decode("latin-1"), data[pos:pos + size] if size > 0 else b""))
    return lumps


def write_wad(path, lumps):
    body, entries, pos = b"", b"", 12
    for name, data in lumps:
        entries += struct.pack("<ii8s", pos if data else 0, len(data), name.encode())
        body += data
        pos += len(data)
    with open(path, "wb") as f:
        f.write(b"PWAD" + struct.pack("<ii", len(lumps), pos) + body + entries)


def split_levels(iwad):
    """(name, lumps of its block) for every level of the IWAD."""
    lumps = read_wad(iwad)
    levels = []
    for i, (name, _) in enumerate(lumps):
        if re.fullmatch(r"E\dM\d|MAP\d\d", name):
            block = [lumps[i]]
            for entry in lumps[i + 1:]:
                if entry[0] not in LEVEL_LUMPS:
                    break
                block.append(entry)
            levels.append((name, block))
    return levels


def run_timed(cmd, cwd):
    """CPU seconds (user + system) and peak memory in KB of one run."""
    result = subprocess.run(["/usr/bin/time", "-f", "%U %S %M"] + cmd, cwd=cwd,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    user, system, peak = result.stderr.strip().splitlines()[-1].split()
    return float(user) + float(system), int(peak), result.returncode


def node_figures(path, level):
    """segs, splits, subsectors, max depth, average depth, blockmap bytes."""
    lumps = dict(l for l in read_wad(path) if l[0] in LEVEL_LUMPS)
    nodes, segs, subs = lumps.get("NODES", b""), lumps.get("SEGS", b""), lumps.get("SSECTORS", b"")
    if nodes[:4] in (b"XNOD", b"ZNOD", b"XGLN", b"ZGLN"):
        return None
    expanded = nodes[:4] == b"xNd4"
    seg_size, sub_size, node_size = (20, 6, 32) if expanded else (12, 4, 28)
    node_data = nodes[8:] if expanded else nodes
    seg_count, sub_count = len(segs) // seg_size, len(subs) // sub_size
    node_count = len(node_data) // node_size

    # One seg per line side that has a sidedef and a length; the rest are splits.
    lines, verts = lumps["LINEDEFS"], lumps["VERTEXES"]
    hexen = "BEHAVIOR" in lumps
    line_size = 16 if hexen else 14
    sides = 0
    for i in range(len(lines) // line_size):
        rec = lines[i * line_size:(i + 1) * line_size]
        v1, v2 = struct.unpack_from("<HH", rec, 0)
        front, back = struct.unpack_from("<HH", rec, line_size - 4)
        a, b = struct.unpack_from("<hh", verts, 4 * v1), struct.unpack_from("<hh", verts, 4 * v2)
        if a != b:
            sides += (front != 0xFFFF) + (back != 0xFFFF)

    depths = []
    if node_count:
        stack = [(node_count - 1, 1)]
        while stack:
            n, depth = stack.pop()
            off = n * node_size + 24
            children = struct.unpack_from("<II" if expanded else "<HH", node_data, off)
            leaf_bit = 0x80000000 if expanded else 0x8000
            for child in children:
                if child & leaf_bit:
                    depths.append(depth)
                elif child < node_count:
                    stack.append((child, depth + 1))
    max_depth = max(depths) if depths else 0
    avg_depth = sum(depths) / len(depths) if depths else 0.0
    return seg_count, seg_count - sides, sub_count, max_depth, avg_depth, len(lumps.get("BLOCKMAP", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--voskbsp", default=os.path.join(here, "..", "build", "bin", "VoskBSP"))
    parser.add_argument("--options", default="1NNNN16", help="VoskBSP option word (default 1NNNN16)")
    parser.add_argument("iwads", nargs="*", default=DEFAULT_IWADS)
    args = parser.parse_args()
    voskbsp = os.path.abspath(args.voskbsp)
    for tool in (voskbsp, shutil.which("zdbsp"), shutil.which("glbsp")):
        if not tool or not os.path.exists(tool):
            sys.exit("missing builder: %s" % tool)

    builders = [
        ("VoskBSP", lambda src, out: [voskbsp, src, out, "", args.options, "N", "LNNNNNNN"]),
        ("zdbsp", lambda src, out: ["zdbsp", "-E", "-o", out, src]),
        ("glbsp", lambda src, out: ["glbsp", "-q", "-n", "-xr", src, "-o", out]),
    ]
    totals = {name: [0.0, 0, 0, 0, 0] for name, _ in builders}  # time, peak, segs, splits, subsectors
    header = "%-16s %-8s %8s %6s %7s %7s %7s %5s %6s %8s %8s" % (
        "level", "builder", "cpu s", "ratio", "segs", "splits", "subsec", "maxd", "avgd", "blockmap", "peak KB")
    print(header)
    print("-" * len(header))
    with tempfile.TemporaryDirectory(prefix="voskbsp-bench-") as work:
        for iwad in args.iwads:
            if not os.path.exists(iwad):
                print("skipped %s: not installed" % iwad)
                continue
            tag = os.path.splitext(os.path.basename(iwad))[0]
            for level, block in split_levels(iwad):
                src = os.path.join(work, "%s_%s.wad" % (tag, level))
                write_wad(src, block)
                vosk_time = None
                for name, command in builders:
                    out = os.path.join(work, "out_%s.wad" % name)
                    if os.path.exists(out):
                        os.remove(out)
                    cpu, peak, status = run_timed(command(src, out), work)
                    figures = node_figures(out, level) if os.path.exists(out) else None
                    if vosk_time is None:
                        vosk_time = cpu
                    ratio = cpu / vosk_time if vosk_time else 0.0
                    t = totals[name]
                    t[0] += cpu
                    t[1] = max(t[1], peak)
                    if figures:
                        t[2] += figures[0]
                        t[3] += figures[1]
                        t[4] += figures[2]
                        print("%-16s %-8s %8.3f %6.2f %7d %7d %7d %5d %6.2f %8d %8d" % (
                            "%s %s" % (tag, level), name, cpu, ratio, *figures, peak))
                    else:
                        print("%-16s %-8s %8.3f %6.2f   (no classic nodes read back, exit %d) %8d" % (
                            "%s %s" % (tag, level), name, cpu, ratio, status, peak))
    print("-" * len(header))
    base = totals["VoskBSP"][0]
    for name, (cpu, peak, segs, splits, subs) in totals.items():
        print("%-16s %-8s %8.3f %6.2f %7d %7d %7d %5s %6s %8s %8d" % (
            "total", name, cpu, cpu / base if base else 0.0, segs, splits, subs, "", "", "", peak))
    zd = totals["zdbsp"]
    print("VoskBSP time / zdbsp time: %.2f (target at most 2), peak memory ratio %.2f (target at most 2)" % (
        base / zd[0] if zd[0] else 0.0, totals["VoskBSP"][1] / zd[1] if zd[1] else 0.0))


if __name__ == "__main__":
    main()
