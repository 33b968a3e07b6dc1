#!/bin/sh
# Times the lump import dialog's "&Add" of a PWAD of 40,000 small lumps and
# of one of 65,536 empty entries: the source rows listed and the dialog's
# four source lists filled. Budget: 1 s for 40,000 rows, in proportion for
# more. Headless, then on the desktop under Xvfb, where the time runs until
# the lists are on the screen. Each line also gives the processor time the
# program took, which a loaded machine does not lengthen.
# (deutex -wadir, the nearest peer, lists no PWAD of this size: it ends
# with a segmentation fault, so no ratio is given.)
#
#   lumps/bench/importadd.sh [build folder]
#
# Not a test: the figures depend on the machine (configure the build with
# -DCMAKE_BUILD_TYPE=Release for fair times).
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/lumps40k.wad" "$work/empty64k.wad" <<'PY'
import struct, sys
def write(path, count, size):
    data = b"".join(struct.pack("<i", i) for i in range(count)) if size else b""
    entries = b"".join(struct.pack("<ii8s", 12 + size * i if size else 0, size, b"L%07d" % i)
                       for i in range(count))
    open(path, "wb").write(b"PWAD" + struct.pack("<ii", count, 12 + len(data)) + data + entries)
write(sys.argv[1], 40000, 4)
write(sys.argv[2], 65536, 0)
PY
cmake --build "$build" --target lumps_importadd_bench >/dev/null
# Whether a line of the bench keeps the budget: its seconds (the last
# figure) against 1 s for each 40,000 rows (the figure in brackets).
within=yes
run() {
    line=$("$@")
    echo "  $line"
    [ "$(echo "$line" | sed -n 's/.*(\([0-9]*\) rows.*: \([0-9.]*\) s$/\1 \2/p' |
        awk '{ print ($2 <= $1 / 40000) ? "yes" : "no" }')" = yes ] || within=no
}
echo "headless:"
for wad in lumps40k.wad empty64k.wad; do
    run "$build/bin/lumps_importadd_bench" "$work/$wad"
done
if command -v Xvfb >/dev/null 2>&1 && cmake --build "$build" --target lumps_importadd_bench_fltk >/dev/null 2>&1; then
    echo "FLTK under Xvfb:"
    for wad in lumps40k.wad empty64k.wad; do
        run sh "$here/../../scripts/desktop_run.sh" 1280x1024 "$build/bin/lumps_importadd_bench_fltk" "$work/$wad"
    done
fi
echo "within the budget of 1 s for 40,000 rows: $within"
[ "$within" = yes ]
