#!/bin/sh
# The level statistics and the node build on the desktop, driven with
# xdotool under Xvfb on freedoom2 MAP01:
# - "Level Statistics" (Check menu) draws its first page over the map with
#   MAP01's figures (Things 162, Vertices 845 ... checked cell by cell by
#   page_text.py), Space steps to the next pages, Esc ends and the map is
#   drawn again as it was;
# - a thing deleted, "Build Node" (Alt+F2) saves into a PWAD and shows
#   "WAIT - Rebuilding Nodes" while VoskBSP runs (a wrapper beside the
#   program that waits a moment before it starts the real VoskBSP, so that
#   the notice can be seen); the PWAD's nodes are then VoskBSP's: they
#   differ from the IWAD's and pass the structural check;
# - "Test Level" (Shift+F1) shows its options ("DOOM2 level - MAP01 -"), Esc
#   cancels them.
# Screenshots go to OUTDIR.
#   stats_nodes.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
[ -x "$PROGRAM" ] || { echo "desktop: $PROGRAM is not built, skipped"; exit 77; }
BIN=$(dirname "$PROGRAM")
[ -x "$BIN/VoskBSP" ] || { echo "desktop: VoskBSP is not built, skipped"; exit 77; }
[ -r /usr/share/games/doom/freedoom2.wad ] || { echo "desktop: freedoom is missing, skipped"; exit 77; }
desk_begin stats-nodes "$2"
DESK_XWD=1
cp "$BIN/VoskBSP" "$WORK/VoskBSP.real"
cat >"$WORK/VoskBSP" <<EOF
#!/bin/sh
echo "\$@" >"$WORK/voskbsp.args"
sleep 2
exec "$WORK/VoskBSP.real" "\$@"
EOF
chmod +x "$WORK/VoskBSP"

desk_first_run "$PROGRAM"
rest="$((X + 100)) $((Y + 100))"
map="$((X + 2)) $((Y + 30)) $((X + WIDTH - 2)) $((Y + HEIGHT - 180))"
xdotool mousemove $rest; sleep 0.3
shot 01-map
key alt+c; key s
sleep 1
shot 02-statistics-first-page
cat >"$WORK/page1.txt" <<'EOF'
Number of Object Statistics
 Description      Number Size Kb
Things              162 ??????
Vertices            845 ??????
LineDefs           1069 ??????
SideDefs           1666 ??????
Sectors             198 ??????
Segs               1838 ??????
SSectors            553 ??????
Nodes               552 ??????
Reject             4901 ??????
BlockMap           5482 ??????
                  Total    123
X range            2176   -328
Y range            1664  -1796
Z range             312   -480
#Floor&WallTxts      28     48
Save Game Estimates (< 180180)
 Easy    (????)         42269
 Medium  (????)         43205
 Hard    (????)         45233
EOF
python3 "$HERE/page_text.py" "$OUTDIR/02-statistics-first-page.xwd" 46 "$WORK/page1.txt" ||
    fail "the first statistics page does not show MAP01's figures"
key space
shot 03-statistics-second-page
key space
shot 04-statistics-third-page
python3 "$HERE/find_pixel.py" --steps $map "$OUTDIR/02-statistics-first-page.xwd" \
    "$OUTDIR/03-statistics-second-page.xwd" "$OUTDIR/04-statistics-third-page.xwd" || fail "Space did not step the pages"
key Escape
sleep 0.5
xdotool mousemove $rest; sleep 0.3
shot 05-after-escape
python3 "$HERE/find_pixel.py" --same "$OUTDIR/01-map.xwd" "$OUTDIR/05-after-escape.xwd" $map ||
    fail "the map is not drawn again after Esc"

# A thing deleted, then Alt+F2 into a new PWAD.
key t
set -- $(python3 "$HERE/find_pixel.py" --cross "$OUTDIR/01-map.xwd" $((X + 2)) $((Y + 60)) \
         $((X + WIDTH - 2)) $((Y + HEIGHT - 200)))
[ $# -eq 2 ] || fail "no thing found"
xdotool mousemove "$1" "$2"; sleep 0.5
key Delete
sleep 0.5
key alt+F2
win "Save PWAD name"; key ctrl+a; xdotool type "$WORK/MAP01.wad"; key Return
win '^Save$'
shot 06-save-dialog
key Return
win_untitled
shot 07-rebuilding-nodes
for i in $(seq 1 100); do
    xdotool search --onlyvisible --name 'Voskmar Confirm' >/dev/null 2>&1 && answer 'Voskmar Confirm'
    [ -s "$WORK/MAP01.wad" ] && xdotool search --onlyvisible --name '^Voskmar 1.0 - MAP01 - MAP01.wad' >/dev/null 2>&1 &&
        break
    sleep 0.2
done
win '^Voskmar 1.0 - MAP01 - MAP01.wad'
shot 08-saved
[ -s "$WORK/voskbsp.args" ] || fail "VoskBSP did not run"
cp "$WORK/voskbsp.args" "$OUTDIR/"

key shift+F1
win 'level - MAP01 -$'
shot 09-test-options
answer 'level - MAP01 -$' Escape
win "Voskmar 1.0"
key alt+F4
sleep 1
xdotool search --onlyvisible --name "Voskmar Confirm" >/dev/null 2>&1 && { shot 10-exit-question; answer "Voskmar Confirm" n; }
desk_wait_end || fail "exit code $?"
rm -f "$OUTDIR"/*.xwd

python3 - "$WORK/MAP01.wad" <<'PY' || fail "the PWAD's nodes are not VoskBSP's"
import struct, sys
def lumps(path):
    data = open(path, "rb").read()
    _, count, offset = struct.unpack_from("<4sii", data, 0)
    entries = [struct.unpack_from("<ii8s", data, offset + 16 * i) for i in range(count)]
    names = [e[2].rstrip(b"\0").decode("latin-1") for e in entries]
    start = names.index("MAP01")
    return {names[i]: data[entries[i][0]:entries[i][0] + entries[i][1]] for i in range(start + 1, start + 11)}
old, new = lumps("/usr/share/games/doom/freedoom2.wad"), lumps(sys.argv[1])
print("desktop: things %d -> %d, nodes %d -> %d, segs %d -> %d" % (
    len(old["THINGS"]) // 10, len(new["THINGS"]) // 10, len(old["NODES"]) // 28, len(new["NODES"]) // 28,
    len(old["SEGS"]) // 12, len(new["SEGS"]) // 12))
sys.exit(0 if len(new["THINGS"]) == len(old["THINGS"]) - 10 and new["NODES"] and new["NODES"] != old["NODES"] else 1)
PY
if [ -x "$BIN/VoskBSPCheck" ]; then
    "$BIN/VoskBSPCheck" "$WORK/MAP01.wad" MAP01 >"$OUTDIR/check.txt" 2>&1 || { cat "$OUTDIR/check.txt"; fail "the nodes fail the check"; }
fi
echo "desktop: statistics and node build passed, screenshots in $OUTDIR"
