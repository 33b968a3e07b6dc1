#!/bin/sh
# The picture chooser's preview of a BMP whose information header or
# compression is not read, on the desktop, driven with xdotool under Xvfb:
# Ctrl+F7, the folder of a 64 x 64 picture that ImageMagick wrote, its line
# clicked, for a picture written as "BMP:" (the 124-byte V5 header) and
# one written run-length compressed ("-compress RLE BMP3:"): the pane says
# which header or compression the file has and which files are read, in
# dark text on the pane's own grey, with no hex view over it.
# Screenshots go to OUTDIR.
#   bmp_header.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need_game "$PROGRAM"
desk_begin lumps-bmp-header "$2"

mkdir "$WORK/v5" "$WORK/rle8"
convert -size 64x64 gradient:red-blue "BMP:$WORK/v5/v5.bmp" || exit 1
convert -size 64x64 gradient:red-blue -colors 200 -type Palette -compress RLE "BMP3:$WORK/rle8/rle8.bmp" || exit 1

desk_first_run "$PROGRAM"
n=1
for name in v5 rle8; do
    win "Voskmar 1.0"; key ctrl+F7
    win "Open Image"; chooser=$id
    key ctrl+a; xdotool type "$WORK/$name"; key Return
    click "$chooser" 60 56  # the folder's one line
    shot "0$n-$name-preview"
    desk_pictures
    eval "$(xdotool getwindowgeometry --shell --prefix C "$chooser")"
    # The pane's inside (its border left out), and the rows of it that
    # hold dark text.
    convert "$OUTDIR/0$n-$name-preview.png" -crop "194x260+$((CX + 545))+$((CY + 11))" +repage "$WORK/pane.ppm"
    convert "$WORK/pane.ppm" -scale 200% "$OUTDIR/0$n-$name-pane.png"
    white=$(convert "$WORK/pane.ppm" -fill black +opaque white -format '%[fx:round(mean*w*h)]' info:)
    rows=$(convert "$WORK/pane.ppm" -colorspace gray -threshold 25% -negate -scale '1x!' \
        -format %c histogram:info:- | awk '$0 !~ /#000000|gray\(0\)/ { n += $1 } END { print n + 0 }')
    echo "desktop: $name.bmp: white pixels in the pane: $white; rows with dark text: $rows"
    [ "$white" = 0 ] || fail "a hex view covers the pane of $name.bmp"
    [ "$rows" -ge 40 ] || fail "the pane says nothing of $name.bmp ($rows rows of text)"
    answer "Open Image" Escape
    n=$((n + 1))
done
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
exit 0
