#!/bin/sh
# The picture chooser's preview of a BMP whose information header is not
# read, on the desktop, driven with xdotool under Xvfb: Ctrl+F7, the folder
# of a 64 x 64 picture that ImageMagick wrote as "BMP:" (the 124-byte V5
# header), its line clicked: the pane says which header the file has and
# which one is read, in dark text on the pane's own grey, with no hex
# view over it.
# Screenshots go to OUTDIR.
#   bmp_header.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need_game "$PROGRAM"
desk_begin lumps-bmp-header "$2"

mkdir "$WORK/pictures"
convert -size 64x64 gradient:red-blue "BMP:$WORK/pictures/v5.bmp" || exit 1

desk_first_run "$PROGRAM"
key ctrl+F7
win "Open Image"; chooser=$id
xdotool type "$WORK/pictures"; key Return
click "$chooser" 60 56  # v5.bmp, the folder's one line
shot 01-v5-preview
desk_pictures
eval "$(xdotool getwindowgeometry --shell --prefix C "$chooser")"
# The pane's inside (its border left out), and the rows of it that hold
# dark text.
convert "$OUTDIR/01-v5-preview.png" -crop "194x260+$((CX + 545))+$((CY + 11))" +repage "$WORK/pane.ppm"
convert "$WORK/pane.ppm" -scale 200% "$OUTDIR/01-v5-pane.png"
white=$(convert "$WORK/pane.ppm" -fill black +opaque white -format '%[fx:round(mean*w*h)]' info:)
rows=$(convert "$WORK/pane.ppm" -colorspace gray -threshold 25% -negate -scale '1x!' \
    -format %c histogram:info:- | awk '$0 !~ /#000000|gray\(0\)/ { n += $1 } END { print n + 0 }')
echo "desktop: white pixels in the pane: $white; rows with dark text: $rows"
[ "$white" = 0 ] || fail "a hex view covers the pane"
[ "$rows" -ge 40 ] || fail "the pane says nothing of the header ($rows rows of text)"
answer "Open Image" Escape
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
exit 0
