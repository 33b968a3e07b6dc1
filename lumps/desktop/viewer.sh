#!/bin/sh
# The lump viewer on the desktop, driven with xdotool under Xvfb: Options,
# View Lump+Contents opens the viewer and its hex window; the name box
# finds COLORMAP; Page Down and End page the dump (each page differs from
# the one before); Exit closes both. Screenshots go to OUTDIR.
#   viewer.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need_game "$PROGRAM"
desk_begin lumps-viewer "$2"

desk_first_run "$PROGRAM"
key alt+o
key c
win "Lump Viewer"; viewer=$id
shot 20-viewer
# The hex window shows the IWAD's path as its title.
hex=$(xdotool search --onlyvisible --name '^/.*freedoom2.wad$' 2>/dev/null | tail -n 1)
[ -n "$hex" ] || fail "no hex window"
# The name box: COLORMAP becomes the shown lump.
xdotool windowfocus --sync "$viewer"
eval "$(xdotool getwindowgeometry --shell --prefix V "$viewer")"
desk_mark
xdotool mousemove --window "$viewer" 150 470 click 1
xdotool type colormap
settle
shot 21-colormap
# The pointer over the dump gives it the keys.
xdotool windowfocus --sync "$hex"
move --window "$hex" 300 300
eval "$(xdotool getwindowgeometry --shell --prefix H "$hex")"
dump() { convert "$OUTDIR/$1.png" -crop "600x400+$((HX + 20))+$((HY + 80))" +repage "$OUTDIR/$1-dump.png"; }
shot 22-dump-top
key Next
shot 23-dump-page-down
key End
shot 24-dump-end
desk_pictures
for s in 22-dump-top 23-dump-page-down 24-dump-end; do dump $s; done
for pair in "22-dump-top 23-dump-page-down" "23-dump-page-down 24-dump-end"; do
    set -- $pair
    diff=$(compare -metric AE "$OUTDIR/$1-dump.png" "$OUTDIR/$2-dump.png" null: 2>&1)
    [ "$diff" != 0 ] || fail "$2 shows the same page as $1"
done
# "PWAD Directories" takes the mark of "ALL Directories" and leaves the
# one of "Data Lump", a group of its own.
xdotool windowfocus --sync "$viewer"
eval "$(xdotool getwindowgeometry --shell --prefix V "$viewer")"
shot 25-all-directories
xdotool mousemove --window "$viewer" 280 490 click 1
settle 3
shot 26-pwad-directories
desk_pictures
radio() { convert "$OUTDIR/$1.png" -crop "$2+$((VX + $3))+$((VY + $4))" +repage "$WORK/$1-$5.png"; }
for s in 25-all-directories 26-pwad-directories; do
    radio $s 126x20 366 456 data
    radio $s 140x44 218 456 dirs
done
diff=$(compare -metric AE "$WORK/25-all-directories-data.png" "$WORK/26-pwad-directories-data.png" null: 2>&1)
[ "$diff" = 0 ] || fail "\"Data Lump\" changed when \"PWAD Directories\" was clicked ($diff pixels)"
diff=$(compare -metric AE "$WORK/25-all-directories-dirs.png" "$WORK/26-pwad-directories-dirs.png" null: 2>&1)
[ "$diff" != 0 ] || fail "the directories' mark did not move"
answer "Lump Viewer"
gone '^/.*freedoom2.wad$'
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
