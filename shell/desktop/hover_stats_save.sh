#!/bin/sh
# Highlights, the level statistics and the node build on the desktop,
# driven with xdotool under Xvfb on freedoom2 MAP01:
# - things mode: the pointer on a thing makes it current (its box), on a
#   second thing moves the box there, back on the first puts the map back
#   pixel for pixel (the current object stays current when the pointer
#   leaves it for empty ground, so the way "away" is back to the first);
# - "Level Statistics" (Check menu) draws its first page over the map with
#   MAP01's figures (Things 162, Vertices 845 ... checked cell by cell by
#   page_text.py), Space steps to the next pages, Esc ends and the map is
#   drawn again as it was;
# - a thing deleted, "Build Node" (Alt+F2) saves into a PWAD and shows
#   "WAIT - Rebuilding Nodes" while VoskBSP runs (a wrapper beside the
#   program that starts the real VoskBSP only once the notice's screenshot
#   is taken); the PWAD's nodes are then VoskBSP's: they
#   differ from the IWAD's and pass the structural check;
# - "Test Level" (Shift+F1) shows its options ("DOOM2 level - MAP01 -"), Esc
#   cancels them.
# Screenshots go to OUTDIR.
#   hover_stats_save.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
BIN=$(dirname "$PROGRAM")
[ -x "$BIN/VoskBSP" ] || { echo "desktop: VoskBSP is not built, skipped"; exit 77; }
desk_begin hover-stats-save "$2"
DESK_XWD=1
cp "$BIN/VoskBSP" "$WORK/VoskBSP.real"
cat >"$WORK/VoskBSP" <<EOF
#!/bin/sh
echo "\$@" >"$WORK/voskbsp.args"
# The notice stays up until the test has its picture (a minute at most).
for i in \$(seq 1 600); do
    [ -e "$WORK/notice-shot" ] && break
    sleep 0.1
done
exec "$WORK/VoskBSP.real" "\$@"
EOF
chmod +x "$WORK/VoskBSP"

desk_first_run "$PROGRAM"
rest="$((X + 100)) $((Y + 100))"
# The map area: below the menu bar, above the info bar.
map="$((X + 2)) $((Y + 30)) $((X + WIDTH - 2)) $((Y + HEIGHT - 180))"
key t
xdotool mousemove $rest; settle 5
shot 01-things-mode
set -- $(python3 "$HERE/find_pixel.py" --cross "$OUTDIR/01-things-mode.xwd" $((X + 2)) $((Y + 60)) \
         $((X + WIDTH / 2)) $((Y + HEIGHT - 200)))
[ $# -eq 2 ] || fail "no thing found in the map's left half"
ax=$1; ay=$2
set -- $(python3 "$HERE/find_pixel.py" --cross "$OUTDIR/01-things-mode.xwd" $((X + WIDTH / 2)) $((Y + 60)) \
         $((X + WIDTH - 2)) $((Y + HEIGHT - 200)))
[ $# -eq 2 ] || fail "no thing found in the map's right half"
bx=$1; by=$2
move $ax $ay; xdotool mousemove $rest; settle 5
shot 02-first-thing-current
move $bx $by
shot 03-hover-second-thing
python3 "$HERE/find_pixel.py" --differ "$OUTDIR/02-first-thing-current.xwd" "$OUTDIR/03-hover-second-thing.xwd" \
    $((bx - 20)) $((by - 20)) $((bx + 20)) $((by + 20)) || fail "no box round the hovered thing"
python3 "$HERE/find_pixel.py" --differ "$OUTDIR/02-first-thing-current.xwd" "$OUTDIR/03-hover-second-thing.xwd" \
    $((ax - 20)) $((ay - 20)) $((ax + 20)) $((ay + 20)) || fail "the first thing's box stayed"
move $ax $ay; xdotool mousemove $rest; settle 5
shot 04-back-on-first-thing
python3 "$HERE/find_pixel.py" --same "$OUTDIR/02-first-thing-current.xwd" "$OUTDIR/04-back-on-first-thing.xwd" \
    $map || fail "the map is not as it was before the hover"

key alt+c; key s
shot 06-statistics-first-page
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
python3 "$HERE/page_text.py" "$OUTDIR/06-statistics-first-page.xwd" 46 "$WORK/page1.txt" ||
    fail "the first statistics page does not show MAP01's figures"
key space
shot 07-statistics-second-page
key space
shot 08-statistics-third-page
python3 "$HERE/find_pixel.py" --steps $map "$OUTDIR/06-statistics-first-page.xwd" \
    "$OUTDIR/07-statistics-second-page.xwd" "$OUTDIR/08-statistics-third-page.xwd" || fail "Space did not step the pages"
key Escape
xdotool mousemove $rest; settle 5
shot 09-after-escape
python3 "$HERE/find_pixel.py" --same "$OUTDIR/04-back-on-first-thing.xwd" "$OUTDIR/09-after-escape.xwd" $map ||
    fail "the map is not drawn again after Esc"

# A thing deleted (things mode is on), then Alt+F2 into a new PWAD.
set -- $(python3 "$HERE/find_pixel.py" --cross "$OUTDIR/04-back-on-first-thing.xwd" $((X + 2)) $((Y + 60)) \
         $((X + WIDTH - 2)) $((Y + HEIGHT - 200)))
[ $# -eq 2 ] || fail "no thing found"
move "$1" "$2"
key Delete
key alt+F2
win "Save PWAD name"; key ctrl+a; xdotool type "$WORK/MAP01.wad"; key Return
win '^Save$'
shot 10-save-dialog
key Return
# The notice is up while VoskBSP runs; its wrapper notes the arguments first.
for i in $(seq 1 200); do
    [ -s "$WORK/voskbsp.args" ] && break
    sleep 0.1
done
win_untitled
shot 11-rebuilding-nodes
touch "$WORK/notice-shot"
for i in $(seq 1 200); do
    xdotool search --onlyvisible --name 'Voskmar Confirm' >/dev/null 2>&1 && answer 'Voskmar Confirm'
    [ -s "$WORK/MAP01.wad" ] && xdotool search --onlyvisible --name '^Voskmar 1.0 - MAP01 - MAP01.wad' >/dev/null 2>&1 &&
        break
    sleep 0.1
done
win '^Voskmar 1.0 - MAP01 - MAP01.wad'
shot 12-saved
[ -s "$WORK/voskbsp.args" ] || fail "VoskBSP did not run"
cp "$WORK/voskbsp.args" "$OUTDIR/"

key shift+F1
win 'level - MAP01 -$'
shot 13-test-options
answer 'level - MAP01 -$' Escape
win "Voskmar 1.0"
desk_close 14-exit-question || fail "exit code $?"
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
echo "desktop: highlights, statistics and node build passed, screenshots in $OUTDIR"
