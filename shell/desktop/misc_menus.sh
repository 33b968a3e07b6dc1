#!/bin/sh
# The Misc menus' alignment and tag entries on the desktop under Xvfb, on
# freedoom2 MAP01 as a mapper reaches them with F8: in linedefs mode on
# linedef 2 "&C   Align Textures (X Offset)" -> "&2 ... inital offset" with
# 16; in sectors mode on sector 34 (tag 2) "&L   Follow Sector->LineDef
# Tags" goes to linedef 498, where "&C" -> "&4 ... No texture + initial
# offset" with 24 aligns its front side. F2 saves; the saved level must
# hold the two offsets (sidedef 2: 0 -> 16, sidedef 749: 64 -> 24) and no
# other change. Screenshots of the menus go to OUTDIR.
#   misc_menus.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin misc-menus "$2" 1366x768
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null

# The Misc menu at the pointer (F8), an entry by its letter, a variant of
# its submenu by its digit, and the initial offset typed into its input.
align_with_offset()
{
    key F8; [ -n "$2" ] && shot "$2"
    key c; [ -n "$3" ] && shot "$3"
    key "$1"
    win_untitled; shot "$4"; key ctrl+a; xdotool type "$5"; key Return
    win "Voskmar 1.0"
}

desk_first_run "$PROGRAM"
desk_jump l 2
align_with_offset 2 01-linedef-misc 02-x-offset-variants 03-initial-offset 16

desk_jump s 34
key F8; shot 04-sector-misc
key l; shot 05-followed-to-linedef
align_with_offset 4 "" "" 06-initial-offset 24

desk_save "$WORK/MAP01.wad"
win "Voskmar 1.0"
desk_close 07-exit-question || fail "exit code $?"
python3 "$HERE/level_diff.py" --objects /usr/share/games/doom/freedoom2.wad "$WORK/MAP01.wad" MAP01 \
    > "$OUTDIR/diff.txt" || fail "the saved level cannot be read"
cat "$OUTDIR/diff.txt"
[ "$(cat "$OUTDIR/diff.txt")" = "sidedef 2 xoff 0 16
sidedef 749 xoff 64 24" ] || fail "the saved level does not hold the two aligned offsets alone"
echo "desktop: Misc menus passed, screenshots in $OUTDIR"
