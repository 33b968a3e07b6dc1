"""Side-by-side benchmark of VoskBSP, zdbsp and glbsp on the freedoom levels.

Each level is copied into a one-level PWAD, then built by each program
(the fastest of several runs counts). The classic node lumps each program
wrote are read back for the quality figures:

  segs      SEGS records
  splits    segs beyond one per side of every line with a length
  subsec    SSECTORS records
  depth     maximum / average depth of the subsectors in the node tree
  blockmap  BLOCKMAP bytes
  peakKB    the program's peak resident memory (/usr/bin/time)

glbsp always builds GL nodes as well; its time includes them.

A second table compares the GL nodes: VoskBSP with GL nodes (flags word
'6') against glbsp's version-5 output (-v5), with the time ratio against
glbsp and the GL figures read back from the GL lumps:

  glsegs    GL_SEGS records
  minisegs  GL segs without a linedef
  glverts   GL_VERT records (vertices made by the GL build)
  glsubsec  GL_SSECT records
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

IWADS = ["/usr/share/games/doom/freedoom1.wad", "/usr/share/games/doom/freedoom2.wad"]
LEVEL_LUMPS = {b"THINGS", b"LINEDEFS", b"SIDEDEFS", b"VERTEXES", b"SEGS", b"SSECTORS",
               b"NODES", b"SECTORS", b"REJECT", b"BLOCKMAP", b"BEHAVIOR"}


def read_wad(path):
    data = open(path, "rb").read()
    count, offset = struct.unpack_from("<ii", data, 4)
    lumps = []
    for i in range(count):
        pos, size, name = struct.unpack_from("<ii8s", data, offset + 16 * i)
        lumps.append((name.rstrip(b"\0"), data[pos:pos + size] if size > 0 else b""))
    return lumps


def write_wad(path, lumps):
    body = b"".join(d for _, d in lumps)
    out = [b"PWAD", struct.pack("<ii", len(lumps), 12 + len(body)), body]
    pos = 12
    for name, d in lumps:
        out.append(struct.pack("<ii8s", pos if d else 0, len(d), name))
        pos += len(d)
    open(path, "wb").write(b"".join(out))


def is_marker(name):
    n = name.decode("latin-1")
    return (len(n) == 4 and n[0] == "E" and n[2] == "M" and n[1].isdigit() and n[3].isdigit()) or \
        (len(n) == 5 and n.startswith("MAP") and n[3:].isdigit())


def levels_of(wad_lumps):
    for i, (name, _) in enumerate(wad_lumps):
        if is_marker(name) and i + 1 < len(wad_lumps) and wad_lumps[i + 1][0] == b"THINGS":
            block = [wad_lumps[i]]
            for lump in wad_lumps[i + 1:]:
                if lump[0] not in LEVEL_LUMPS:
                    break
                block.append(lump)
            yield name.decode(), block


def run_once(command, cwd):
    """Runs a command; returns (seconds, peak KB, exit status). The peak
    comes from /usr/bin/time, whose small process is what the builder is
    started from (a child of this script would report the script's size)."""
    peak_file = os.path.join(cwd, "peak.txt")
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        status = subprocess.call(["/usr/bin/time", "-f", "%M", "-o", peak_file] + command,
                                 cwd=cwd, stdout=null, stderr=null)
        elapsed = time.perf_counter() - start
    try:
        peak = int(open(peak_file).read().split()[-1])
    except (OSError, ValueError, IndexError):
        peak = 0
    return elapsed, peak, status


def run_best(command, cwd, runs):
    results = [run_once(command, cwd) for _ in range(runs)]
    return min(r[0] for r in results), max(r[1] for r in results), results[-1][2]


def node_figures(path, level):
    lumps = read_wad(path)
    names = [n for n, _ in lumps]
    at = names.index(level.encode())
    block = {}
    for name, data in lumps[at + 1:]:
        if name not in LEVEL_LUMPS or name in block:
            break
        block[name] = data
    nodes, segs, ssec = block.get(b"NODES", b""), block.get(b"SEGS", b""), block.get(b"SSECTORS", b"")
    if nodes[:4] == b"xNd4":
        seg_count, sub_count = len(segs) // 20, len(ssec) // 6
        records = [struct.unpack_from("<8x8h2I", nodes, 8 + 32 * i)[8:] for i in range((len(nodes) - 8) // 32)]
        leaf = 0x80000000
    elif nodes[:4] in (b"XNOD", b"ZNOD"):
        return None
    else:
        seg_count, sub_count = len(segs) // 12, len(ssec) // 4
        records = [struct.unpack_from("<8x8h2H", nodes, 28 * i)[8:] for i in range(len(nodes) // 28)]
        leaf = 0x8000
    depths = []
    if records:
        stack = [(len(records) - 1, 1)]
        while stack:
            node, depth = stack.pop()
            for child in records[node]:
                if child & leaf:
                    depths.append(depth)
                elif child < len(records):
                    stack.append((child, depth + 1))
    else:
        depths = [0]
    return {"segs": seg_count, "subsec": sub_count, "maxdepth": max(depths),
            "avgdepth": sum(depths) / len(depths), "blockmap": len(block.get(b"BLOCKMAP", b""))}


def gl_figures(path, level):
    """GL figures of the GL lumps after the level (VoskBSP's version 6 or
    glbsp's version 5), or None when there are none."""
    lumps = read_wad(path)
    names = [n for n, _ in lumps]
    marker = ("GL_" + level)[:8].encode()
    if marker not in names:
        return None
    at = names.index(marker)
    block = dict(lumps[at + 1:at + 6])
    verts, segs, ssec = block.get(b"GL_VERT", b""), block.get(b"GL_SEGS", b""), block.get(b"GL_SSECT", b"")
    if verts[:4] == b"gNd6":
        seg_size, miniseg = 20, lambda rec: struct.unpack_from("<I", rec, 8)[0] == 0xFFFFFFFF
    elif verts[:4] == b"gNd5":
        seg_size, miniseg = 16, lambda rec: struct.unpack_from("<H", rec, 8)[0] == 0xFFFF
    else:
        return None
    count = len(segs) // seg_size
    minis = sum(1 for i in range(count) if miniseg(segs[seg_size * i:seg_size * (i + 1)]))
    return {"glsegs": count, "minisegs": minis, "glverts": (len(verts) - 4) // 8, "glsubsec": len(ssec) // 8}


def gl_table(work, runs, vosk):
    """VoskBSP with GL nodes against glbsp's version-5 GL nodes."""
    builders = {
        "glbsp": (lambda lvl: ["glbsp", "-q", "-v5", "in.wad", "-o", "gl5.wad"], "gl5.wad"),
        "VoskBSP": (lambda lvl: [vosk, "in.wad", "voskgl.wad", lvl, "1NNNN16", "N", "LNX6NNNN", "xxxY"],
                    "voskgl.wad"),
    }
    header = "%-6s %-8s %9s %7s %7s %8s %7s %8s" % (
        "level", "builder", "time ms", "ratio", "glsegs", "minisegs", "glverts", "glsubsec")
    keys = ("glsegs", "minisegs", "glverts", "glsubsec")
    totals = {b: dict({k: 0 for k in keys}, time=0.0, levels=0) for b in builders}
    print()
    print("GL nodes: VoskBSP (version 6) and glbsp (version 5)")
    print(header)
    for iwad in IWADS:
        if not os.path.exists(iwad):
            continue
        for level, block in levels_of(read_wad(iwad)):
            folder = os.path.join(work, level)
            os.makedirs(folder, exist_ok=True)
            write_wad(os.path.join(folder, "in.wad"), block)
            times = {}
            for name, (command, output) in builders.items():
                seconds, _, status = run_best(command(level), folder, runs)
                times[name] = seconds
                path = os.path.join(folder, output)
                figures = gl_figures(path, level) if os.path.exists(path) else None
                ratio = seconds / times["glbsp"] if times["glbsp"] > 0 else float("nan")
                if figures is None:
                    print("%-6s %-8s %9.1f %7.2f   (no GL nodes, status %d)" % (level, name, seconds * 1000, ratio, status))
                    continue
                t = totals[name]
                t["time"] += seconds
                t["levels"] += 1
                for k in keys:
                    t[k] += figures[k]
                print("%-6s %-8s %9.1f %7.2f %7d %8d %7d %8d" % (
                    level, name, seconds * 1000, ratio, *(figures[k] for k in keys)))
    print()
    print("GL totals over all levels")
    print(header)
    base = totals["glbsp"]["time"]
    for name, t in totals.items():
        if t["levels"]:
            print("%-6s %-8s %9.1f %7.2f %7d %8d %7d %8d" % (
                "total", name, t["time"] * 1000, t["time"] / base if base else float("nan"), *(t[k] for k in keys)))


def initial_segs(block):
    """One seg per side of every line with a length (Doom or Hexen records)."""
    lumps = dict(block[1:])
    hexen = b"BEHAVIOR" in lumps
    size = 16 if hexen else 14
    verts = [struct.unpack_from("<hh", lumps[b"VERTEXES"], 4 * i) for i in range(len(lumps[b"VERTEXES"]) // 4)]
    count = 0
    lines = lumps[b"LINEDEFS"]
    for i in range(len(lines) // size):
        rec = lines[size * i:size * (i + 1)]
        v1, v2 = struct.unpack_from("<HH", rec, 0)
        front, back = struct.unpack_from("<HH", rec, size - 4)
        if v1 < len(verts) and v2 < len(verts) and verts[v1] != verts[v2]:
            count += (front != 0xFFFF) + (back != 0xFFFF)
    return count


def main():
    vosk = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../build/bin/VoskBSP")
    vosk = os.path.abspath(vosk)
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    for tool in (vosk, shutil.which("zdbsp"), shutil.which("glbsp")):
        if not tool or not os.path.exists(tool):
            sys.exit("missing program: %s" % tool)
    # zdbsp first: the others' time ratios are against it.
    builders = {
        "zdbsp": lambda lvl: ["zdbsp", "-q", "-t", "-m", lvl, "-o", "zd.wad", "in.wad"],
        "VoskBSP": lambda lvl: [vosk, "in.wad", "vosk.wad", lvl, "1NNNN16", "N", "LNXNNNNN", "1"],
        "glbsp": lambda lvl: ["glbsp", "-q", "-n", "in.wad", "-o", "gl.wad"],
    }
    outputs = {"VoskBSP": "vosk.wad", "zdbsp": "zd.wad", "glbsp": "gl.wad"}
    header = "%-6s %-8s %9s %7s %6s %6s %6s %9s %8s %6s" % (
        "level", "builder", "time ms", "ratio", "segs", "splits", "subsec", "depth", "blockmap", "peakKB")
    totals = {b: {"time": 0.0, "segs": 0, "splits": 0, "subsec": 0, "blockmap": 0, "peak": 0,
                  "maxdepth": 0, "depthsum": 0.0, "levels": 0} for b in builders}
    work = tempfile.mkdtemp(prefix="voskbsp-bench-")
    try:
        print(header)
        for iwad in IWADS:
            if not os.path.exists(iwad):
                print("skipped (not installed): " + iwad)
                continue
            for level, block in levels_of(read_wad(iwad)):
                folder = os.path.join(work, level)
                os.makedirs(folder, exist_ok=True)
                write_wad(os.path.join(folder, "in.wad"), block)
                base = initial_segs(block)
                times = {}
                for name, command in builders.items():
                    seconds, peak, status = run_best(command(level), folder, runs)
                    times[name] = seconds
                    figures = node_figures(os.path.join(folder, outputs[name]), level) \
                        if status in (0, 255) and os.path.exists(os.path.join(folder, outputs[name])) else None
                    ratio = seconds / times["zdbsp"] if times["zdbsp"] > 0 else float("nan")
                    if figures is None:
                        print("%-6s %-8s %9.1f %7.2f   (no classic nodes, status %d)" % (level, name, seconds * 1000, ratio, status))
                        continue
                    t = totals[name]
                    t["time"] += seconds
                    t["peak"] = max(t["peak"], peak)
                    t["levels"] += 1
                    t["maxdepth"] = max(t["maxdepth"], figures["maxdepth"])
                    t["depthsum"] += figures["avgdepth"]
                    for k in ("segs", "subsec", "blockmap"):
                        t[k] += figures[k]
                    t["splits"] += figures["segs"] - base
                    print("%-6s %-8s %9.1f %7s %6d %6d %6d %4d/%4.1f %8d %6d" % (
                        level, name, seconds * 1000, "%.2f" % ratio, figures["segs"],
                        figures["segs"] - base, figures["subsec"], figures["maxdepth"], figures["avgdepth"],
                        figures["blockmap"], peak))
        print()
        print("Totals over all levels (time: sum of the best runs; peak: largest of any level)")
        print(header)
        zd = totals["zdbsp"]["time"]
        for name, t in totals.items():
            if not t["levels"]:
                continue
            print("%-6s %-8s %9.1f %7.2f %6d %6d %6d %4d/%4.1f %8d %6d" % (
                "total", name, t["time"] * 1000, t["time"] / zd if zd else float("nan"), t["segs"], t["splits"],
                t["subsec"], t["maxdepth"], t["depthsum"] / t["levels"], t["blockmap"], t["peak"]))
        gl_table(work, runs, vosk)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
