#!/usr/bin/env python3
"""Checks that two VoskBSP programs write the same output, byte for byte.

Speed work on the node builder may change how it gets there, never what it
writes. This builds every level of the freedoom IWADs and the tiled levels
of tiled.py with both programs, under the option words the tests use and a
few more (node types, split factors, tag limits, autosplit, GL nodes, the
expanded formats), and lists every output that differs.

  samenodes.py OLD_VOSKBSP NEW_VOSKBSP [jobs]

OLD is typically a VoskBSP built from main, NEW the one of build/. The
exit status is 1 when any output differs or either program fails where the
other does not.
"""
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

from bench import IWADS, levels_of, read_wad, write_wad
from tiled import write_tiled

# Option words after the level word.
VARIANTS = [
    ["1NNNN16", "N", "LNXNNNNN", "1"],
    ["1NNNN16", "N", "LNX6NNNN", "xxxY"],
    ["1NNNN16", "N", "LNXGNNNN"],
    ["2NNNN16", "N", "LNXNNNNN", "1"],
    ["3NNNN16", "N", "LNXNNNNN", "1"],
    ["2OISL20", "A", "LNXNNNNN"],
    ["1NNNN8", "V", "LNXNNNNN"],
    ["3NNNN1", "H", "LNXNNNNN"],
    ["1NISL99", "?100", "LNXNNNNN"],
    ["1NNNN16", "N", "LNXNNNNN", "xxEY"],
    ["2NNNN16", "N", "LNX6NNNN"],
    ["3NNNN16", "?100", "LNXGMNNN"],
]
# The tiled levels are large: the three node types only.
TILED_VARIANTS = VARIANTS[0:1] + VARIANTS[3:5]


def build(program, folder, wad, level, words):
    """Runs one program; returns (exit status, output bytes or None)."""
    out = os.path.join(folder, "out.wad")
    if os.path.exists(out):
        os.remove(out)
    status = subprocess.call([program, wad, out, level] + words, cwd=folder, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    data = open(out, "rb").read() if os.path.exists(out) else None
    return status, data


def compare(job):
    old, new, folder, wad, level, words = job
    os.makedirs(folder, exist_ok=True)
    a = build(old, folder, wad, level, words)
    b = build(new, folder, wad, level, words)
    shutil.rmtree(folder, ignore_errors=True)
    if a == b:
        return None
    if a[0] != b[0]:
        return "exit %d, now %d" % (a[0], b[0])
    return "output differs" if a[1] is not None else "no output"


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    old, new = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    jobs = int(sys.argv[3]) if len(sys.argv) > 3 else 4
    work = tempfile.mkdtemp(prefix="voskbsp-same-")
    try:
        inputs = []
        for iwad in IWADS:
            if not os.path.exists(iwad):
                print("skipped (not installed): " + iwad)
                continue
            for level, block in levels_of(read_wad(iwad)):
                path = os.path.join(work, level + ".wad")
                write_wad(path, block)
                inputs.append((path, level, VARIANTS))
        for path, _ in write_tiled(work):
            inputs.append((path, "MAP01", TILED_VARIANTS))
        work_items = []
        for path, level, variants in inputs:
            for v, words in enumerate(variants):
                folder = os.path.join(work, "%s-%d" % (os.path.basename(path), v))
                work_items.append((old, new, folder, path, level, words))
        differing = 0
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            for item, verdict in zip(work_items, pool.map(compare, work_items)):
                if verdict:
                    differing += 1
                    print("%s %s: %s" % (os.path.basename(item[3]), " ".join(item[5]), verdict))
        print("%d builds compared, %d differ" % (len(work_items), differing))
        sys.exit(1 if differing else 0)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
