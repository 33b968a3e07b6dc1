#!/bin/sh
# A level saved before it has a thing, on the desktop under Xvfb: a new
# level (Shift+F3), a room drawn with Ctrl+D, F2 with "No Player 1" and
# "Not enough" answered No and "Rebuild the Nodes ?" ticked: the PWAD has
# no nodes, the last message says so and why (01-no-nodes) and the level
# stays marked for a node build ("Node=YES", 02-node-due). A thing put in
# the room (T, Ins) and F2 again, "No Player 1" answered Yes (a start in
# the middle): the "Save" dialog comes (03-save-dialog) and the PWAD gets
# the nodes VoskBSP builds.
#   save_before_things.sh PROGRAM OUTDIR
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
. "$HERE/room_without_nodes.sh"
save_room_without_nodes save-before-things "$2"
shot 01-no-nodes; answer "Voskmar Information"
desk_until 20 "the PWAD was not written" test -s "$PWAD"
[ "$(segs)" = 0 ] || fail "the first save wrote nodes: SEGS $(segs)"
win "Voskmar 1.0 - .*NEWMAP.wad"; shot 02-node-due

save_room_with_a_thing "the second F2"
desk_close || fail "exit code $?"
echo "desktop: the level saved before it had a thing got its nodes on the next save, screenshots in $OUTDIR"
