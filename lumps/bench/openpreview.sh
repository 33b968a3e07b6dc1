#!/bin/sh
# Times the open dialog's pane on a folder holding freedoom2.wad, a
# one-level PWAD of its MAP12 and a PWAD of 40,000 lumps: a selection change
# to freedoom2.wad lists it (budget 20 ms); one to the one-level PWAD lists
# it and draws MAP12 (budget 100 ms); one to the big PWAD lists it (budget
# 1 s). Headless, then on the desktop under Xvfb, where each selection
# includes the list shown on the screen.
#
#   lumps/bench/openpreview.sh [build folder]
#
# Not a test: the figures depend on the machine (configure the build with
# -DCMAKE_BUILD_TYPE=Release for fair times).
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s /usr/share/games/doom/freedoom2.wad "$work/freedoom2.wad"
python3 "$here/../../shell/desktop/copy_level.py" /usr/share/games/doom/freedoom2.wad MAP12 "$work/map12.wad"
python3 - "$work/lumps40k.wad" <<'PY'
import struct, sys
count = 40000
data = b"".join(struct.pack("<i", i) for i in range(count))
entries = b"".join(struct.pack("<ii8s", 12 + 4 * i, 4, b"L%07d" % i) for i in range(count))
open(sys.argv[1], "wb").write(b"PWAD" + struct.pack("<ii", count, 12 + len(data)) + data + entries)
PY
cmake --build "$build" --target lumps_openpreview_bench >/dev/null
echo "headless:"
"$build/bin/lumps_openpreview_bench" "$work" freedoom2.wad map12.wad lumps40k.wad
if command -v Xvfb >/dev/null 2>&1 && cmake --build "$build" --target lumps_openpreview_bench_fltk >/dev/null 2>&1; then
    echo "FLTK under Xvfb:"
    sh "$here/../../scripts/desktop_run.sh" 1280x1024 \
        "$build/bin/lumps_openpreview_bench_fltk" "$work" freedoom2.wad map12.wad lumps40k.wad
fi
