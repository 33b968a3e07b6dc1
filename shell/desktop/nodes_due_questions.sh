#!/bin/sh
# Nodes due and the questions about unsaved work, on the desktop under Xvfb.
# nonodes.wad holds freedoom2's MAP01 with SEGS, SSECTORS and NODES empty,
# xnod.wad the level with the nodes zdbsp -X writes (XNOD in NODES, SEGS and
# SSECTORS empty). "Voskmar nonodes.wad": the status line reads "Change=NO"
# and "Node=YES" (01-opened). Shift+F2 goes straight to "Voskmar - Edit a
# Level" (02-edit-level), no question of unsaved changes first; Esc.
# Shift+F1 asks whether to test a level that has no nodes that fit it
# (03-test-question), N. Alt+F4 asks whether to save it with a node build
# (04-close-question), N ends the program. "Voskmar xnod.wad": "Node=NO"
# (05-xnod), and Alt+F4 ends the program without a question.
#   nodes_due_questions.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick, zdbsp or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3 zdbsp
desk_need_game "$PROGRAM"
desk_begin nodes-due-questions "$2"
python3 - "$HERE/../../scripts" /usr/share/games/doom/freedoom2.wad "$WORK/nonodes.wad" <<'PY' || exit 1
import sys
sys.path.insert(0, sys.argv[1])
import wadfile
entries = wadfile.lumps(open(sys.argv[2], "rb").read())
start = [name.rstrip(b"\0") for name, _ in entries].index(b"MAP01")
level = entries[start:start + 11]
for i in (5, 6, 7):  # SEGS, SSECTORS, NODES
    level[i] = (level[i][0], b"")
open(sys.argv[3], "wb").write(wadfile.pwad(level))
PY
zdbsp -X -o "$WORK/xnod.wad" "$WORK/nonodes.wad" >"$OUTDIR/zdbsp.txt" 2>&1 || fail "zdbsp failed"

desk_first_run "$PROGRAM"
key alt+F4
desk_wait_end || fail "exit code $?"
# Later starts go straight to the level: no AutoStart reminder, no tip.
printf '\000' | dd of="$WORK/VOSK.CHK" bs=1 seek=263 conv=notrunc 2>/dev/null
printf '\002\000' | dd of="$WORK/VOSK.CHK" bs=1 seek=12 conv=notrunc 2>/dev/null

# A question shown now fails the test with its screenshot.
no_question()
{
    xdotool search --onlyvisible --name "Voskmar Confirm" >/dev/null 2>&1 || return 0
    shot "$1"
    fail "$2"
}

desk_run "$WORK/Voskmar" "$WORK/nonodes.wad"
win "Voskmar 1.0 - .*nonodes.wad"; main=$id; shot 01-opened

key shift+F2
for i in $(seq 1 200); do
    xdotool search --onlyvisible --name "Voskmar - Edit a Level" >/dev/null 2>&1 && break
    no_question 02-asked "Shift+F2 asked about unsaved changes"
    sleep 0.1
done
win "Voskmar - Edit a Level"; shot 02-edit-level; answer "Voskmar - Edit a Level" Escape
win "Voskmar 1.0 - .*nonodes.wad"

key shift+F1
win "Voskmar Confirm"; shot 03-test-question; answer "Voskmar Confirm" n
win "Voskmar 1.0 - .*nonodes.wad"
desk_close 04-close-question || fail "exit code $?"
[ -s "$WORK/04-close-question.xwd" ] || fail "closing did not offer the node build"

desk_run "$WORK/Voskmar" "$WORK/xnod.wad"
win "Voskmar 1.0 - .*xnod.wad"; shot 05-xnod
desk_close 06-asked || fail "exit code $?"
[ -s "$WORK/06-asked.xwd" ] && fail "closing the level with zdbsp's nodes asked a question"
desk_pictures
echo "desktop: a level without nodes asks only where its node build matters, zdbsp's nodes are nodes, screenshots in $OUTDIR"
