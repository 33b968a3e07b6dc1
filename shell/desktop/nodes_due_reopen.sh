#!/bin/sh
# A level saved without nodes, closed and opened again, on the desktop under
# Xvfb: a new level (Shift+F3), a room drawn with Ctrl+D, F2 with "No Player
# 1" and "Not enough" answered No: the PWAD has no nodes. Closing asks
# whether to save it with a node build, for it has no nodes that fit it
# (01-close-question), and No ends the program. Started again on the PWAD,
# the level reads as needing its nodes ("Node=YES", 02-reopened); a thing
# put in the room (T, Ins) and F2: the "Save" dialog comes (03-save-dialog)
# and the PWAD gets the nodes VoskBSP builds (04-built).
#   nodes_due_reopen.sh PROGRAM OUTDIR
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
[ -x "$(dirname "$PROGRAM")/VoskBSP" ] || { echo "desktop: VoskBSP is not built, skipped"; exit 77; }
desk_begin nodes-due-reopen "$2"
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/"
PWAD=$WORK/NEWMAP.wad

# The size of the level's SEGS in the PWAD (-1 without one).
segs()
{
    python3 - "$HERE/../../scripts" "$PWAD" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import wadfile
try:
    entries = wadfile.directory(open(sys.argv[2], "rb").read())
except OSError:
    entries = []
print(next((size for name, _, size in entries if name.rstrip(b"\0") == b"SEGS"), -1))
PY
}

desk_first_run "$PROGRAM"
desk_new_level
key ctrl+d
for p in "300 300" "300 600" "600 600" "600 300"; do
    set -- $p; click "$main" "$1" "$2"
done
xdotool mousemove --window "$main" 1200 120 click 3; settle
xdotool click 3; settle
win "Voskmar 1.0"

desk_f2_past_the_starts Escape
key ctrl+a; xdotool type "$PWAD"; key Return
win '^Save$'; answer '^Save$'
win "Voskmar Information"; answer "Voskmar Information"
desk_until 20 "the PWAD was not written" test -s "$PWAD"
[ "$(segs)" = 0 ] || fail "the first save wrote nodes: SEGS $(segs)"
win "Voskmar 1.0 - .*NEWMAP.wad"
desk_close 01-close-question || fail "exit code $?"
[ -s "$WORK/01-close-question.xwd" ] || fail "closing asked nothing"

desk_run "$WORK/Voskmar" "$PWAD"
for i in $(seq 1 200); do
    xdotool search --onlyvisible --name "Voskmar 1.0 - .*NEWMAP.wad" >/dev/null 2>&1 && break
    xdotool search --onlyvisible --name "AutoStart Reminder" >/dev/null 2>&1 && answer "AutoStart Reminder" y
    sleep 0.1
done
win "Voskmar 1.0 - .*NEWMAP.wad"; main=$id; shot 02-reopened

key t
move --window "$main" 450 450
key Insert
desk_f2_past_the_starts
key ctrl+a; xdotool type "$PWAD"; key Return
for i in $(seq 1 100); do
    xdotool search --onlyvisible --name '^Save$' >/dev/null 2>&1 && break
    xdotool search --onlyvisible --name 'Voskmar Confirm' >/dev/null 2>&1 && answer 'Voskmar Confirm'
    sleep 0.1
done
xdotool search --onlyvisible --name '^Save$' >/dev/null 2>&1 || fail "F2 on the reopened level offered no node build"
win '^Save$'; shot 03-save-dialog; answer '^Save$'
built=0
for i in $(seq 1 600); do
    [ "$(segs)" -gt 0 ] && xdotool search --onlyvisible --name "Voskmar 1.0 - .*NEWMAP.wad" >/dev/null 2>&1 &&
        { built=1; break; }
    sleep 0.1
done
[ "$built" = 1 ] || fail "the save of the reopened level wrote no nodes: SEGS $(segs)"
win "Voskmar 1.0"; shot 04-built
if [ -x "$(dirname "$PROGRAM")/VoskBSPCheck" ]; then
    "$(dirname "$PROGRAM")/VoskBSPCheck" "$PWAD" MAP01 >"$OUTDIR/check.txt" 2>&1 || fail "the nodes fail the check"
fi
desk_close || fail "exit code $?"
echo "desktop: the level saved without nodes and opened again got them on the next save, screenshots in $OUTDIR"
