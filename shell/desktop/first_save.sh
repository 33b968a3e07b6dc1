#!/bin/sh
# The first run's project asks once for its IWAD: after the first run's
# questions, a linedef of freedoom2's MAP01 deleted and F2 with the nodes
# built by VoskBSP into a new PWAD, the editor reads the level back from
# the PWAD without asking "IWAD = ... found!!" again, and the project file
# holds the written mark (0x6666 at offset 7860).
#   first_save.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick, freedoom or VoskBSP is
# missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need od
desk_need_game "$PROGRAM"
[ -x "$(dirname "$PROGRAM")/VoskBSP" ] || { echo "desktop: VoskBSP is not built, skipped"; exit 77; }
desk_begin first-save "$2"

desk_first_run "$PROGRAM" shots
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/VoskBSP"
PWAD=$WORK/MAP01.wad
key l
move $((X + WIDTH / 2)) $((Y + HEIGHT / 3))
desk_jump l 7
key Delete
win "^Delete$"; answer "^Delete$"
win "Voskmar 1.0"; key F2
win "Save PWAD name"; xdotool type "$PWAD"; key Return
win '^Save$'; shot 06-save-dialog; answer '^Save$'
# The level comes back from the PWAD; a question on the way is the fault.
for i in $(seq 1 300); do
    if xdotool search --onlyvisible --name 'Voskmar Confirm' >/dev/null 2>&1; then
        win 'Voskmar Confirm'; shot 07-asked-again
        fail "a question after the save (the IWAD asked again?)"
    fi
    [ -s "$PWAD" ] && xdotool search --onlyvisible --name '^Voskmar 1.0 - MAP01 - MAP01.wad' >/dev/null 2>&1 && break
    sleep 0.1
done
win '^Voskmar 1.0 - MAP01 - MAP01.wad'
shot 07-saved
mark=$(od -An -tx1 -j7860 -N2 "$WORK/DOOM2.PRJ" | tr -d ' ')
[ "$mark" = 6666 ] || fail "the project file's mark is $mark"
if [ -x "$(dirname "$PROGRAM")/VoskBSPCheck" ]; then
    "$(dirname "$PROGRAM")/VoskBSPCheck" "$PWAD" MAP01 >"$OUTDIR/check.txt" 2>&1 || fail "the nodes fail the check"
fi
desk_close || fail "exit code $?"
desk_pictures
echo "desktop: the first save asked no second IWAD question, screenshots in $OUTDIR"
