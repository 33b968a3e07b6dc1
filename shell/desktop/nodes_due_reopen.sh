#!/bin/sh
# A level saved without nodes, closed and opened again, on the desktop under
# Xvfb: a new level (Shift+F3), a room drawn with Ctrl+D, F2 with "No Player
# 1" and "Not enough" answered No: the PWAD has no nodes. Closing asks
# nothing (a question would be 01-close-question): the file holds the level,
# and no save builds nodes for a level without things. Started again on the
# PWAD, the level reads as needing its nodes ("Node=YES", 02-reopened); a thing
# put in the room (T, Ins) and F2: the "Save" dialog comes (03-save-dialog)
# and the PWAD gets the nodes VoskBSP builds (04-built).
#   nodes_due_reopen.sh PROGRAM OUTDIR
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
. "$HERE/room_without_nodes.sh"
save_room_without_nodes nodes-due-reopen "$2"
answer "Voskmar Information"
desk_until 20 "the PWAD was not written" test -s "$PWAD"
[ "$(segs)" = 0 ] || fail "the first save wrote nodes: SEGS $(segs)"
win "Voskmar 1.0 - .*NEWMAP.wad"
desk_close 01-close-question || fail "exit code $?"
[ -s "$WORK/01-close-question.xwd" ] && fail "closing offered a node build that no save makes for a level without things"

desk_run "$WORK/Voskmar" "$PWAD"
for i in $(seq 1 200); do
    xdotool search --onlyvisible --name "Voskmar 1.0 - .*NEWMAP.wad" >/dev/null 2>&1 && break
    xdotool search --onlyvisible --name "AutoStart Reminder" >/dev/null 2>&1 && answer "AutoStart Reminder" y
    sleep 0.1
done
win "Voskmar 1.0 - .*NEWMAP.wad"; main=$id; shot 02-reopened

save_room_with_a_thing "F2 on the reopened level"
desk_close || fail "exit code $?"
echo "desktop: the level saved without nodes and opened again got them on the next save, screenshots in $OUTDIR"
