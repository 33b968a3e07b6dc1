#!/bin/sh
# The Misc menus' alignment and tag entries on the desktop under Xvfb, on
# freedoom2 MAP01 as a mapper reaches them with F8 or from the menu bar
# (Alt+I): in linedefs mode on linedef 2 "&C   Align Textures (X Offset)"
# -> "&2 ... inital offset" with 16; on linedef 498 (tag 2) "&G    Follow
# LineDef->Sector Tags" goes to sector 34, and the status bar and the menu
# bar follow: after C (a new chain of jumps) the bar's Misc is the sector
# one, whose "&L   Follow Sector->LineDef Tags" goes back to linedef 498,
# where the bar's Misc is the linedef one again: "&C" -> "&4 ... No
# texture + initial offset" with 24 aligns its front side. F2 saves; the
# saved level must hold the two offsets (sidedef 2: 0 -> 16, sidedef 749:
# 64 -> 24) and no other change. Screenshots of the menus go to OUTDIR.
#   misc_menus.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin misc-menus "$2" 1366x768
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null

# The Misc menu opened by KEY (F8 at the pointer, Alt+I from the menu bar),
# an entry by its letter, a variant of its submenu by its digit, and the
# initial offset typed into its input.
align_with_offset()
{
    key "$1"; [ -n "$3" ] && shot "$3"
    key c; [ -n "$4" ] && shot "$4"
    key "$2"
    win_untitled; shot "$5"; key ctrl+a; xdotool type "$6"; key Return
    win "Voskmar 1.0"
}

desk_first_run "$PROGRAM"
desk_jump l 2
align_with_offset F8 2 01-linedef-misc 02-x-offset-variants 03-initial-offset 16

desk_jump l 498
key F8; shot 04-linedef-misc
key g; shot 05-followed-to-sector      # the status bar reads Sectors
key c                                  # a new chain of jumps
key alt+i; shot 06-sector-misc-of-the-bar
key l; shot 07-followed-to-linedef     # the status bar reads LineDefs
align_with_offset alt+i 4 08-linedef-misc-of-the-bar "" 09-initial-offset 24

desk_save "$WORK/MAP01.wad"
win "Voskmar 1.0"
desk_close 10-exit-question || fail "exit code $?"
python3 "$HERE/level_diff.py" --objects /usr/share/games/doom/freedoom2.wad "$WORK/MAP01.wad" MAP01 \
    > "$OUTDIR/diff.txt" || fail "the saved level cannot be read"
cat "$OUTDIR/diff.txt"
[ "$(cat "$OUTDIR/diff.txt")" = "sidedef 2 xoff 0 16
sidedef 749 xoff 64 24" ] || fail "the saved level does not hold the two aligned offsets alone"
echo "desktop: Misc menus passed, screenshots in $OUTDIR"
