#!/bin/sh
# The open dialog's pane on the desktop: Shift+F5 in a folder holding
# freedoom2.wad and a one-level PWAD of its MAP12. A click on freedoom2.wad
# lists its lumps; a click on map12.wad lists MAP12 and draws it in the
# pane; a double click on the MAP12 line opens the file at that level.
#   open_preview.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin open-preview "$2"
DESK_XWD=1

desk_first_run "$PROGRAM"
# The project's PWAD folder is the program's: the dialog opens there.
ln -s /usr/share/games/doom/freedoom2.wad "$WORK/freedoom2.wad"
python3 "$HERE/copy_level.py" /usr/share/games/doom/freedoom2.wad MAP12 "$WORK/map12.wad" || exit 1
key shift+F5
win "Open PWAD"
dialog=$id
fits
eval "$(xdotool getwindowgeometry --shell --prefix O "$dialog")"
shot 01-open
# The file list's lines ([..], [voskmar], freedoom2.wad, map12.wad) are 15
# pixels apart from 41 below the dialog's top; the lump list and the pane
# stand right of it.
lumps="$((OX + 415)) $((OY + 22)) $((OX + 500)) $((OY + 270))"
pane="$((OX + 545)) $((OY + 11)) $((OX + 738)) $((OY + 271))"
xdotool mousemove --window "$dialog" 60 71 click 1
settle 30
shot 02-freedoom2
xdotool mousemove --window "$dialog" 60 86 click 1
settle 30
shot 03-map12
cd "$OUTDIR"
python3 "$HERE/find_pixel.py" --steps $lumps 01-open.xwd 02-freedoom2.xwd 03-map12.xwd ||
    fail "a selection did not list the WAD's lumps"
python3 "$HERE/find_pixel.py" --differ 01-open.xwd 03-map12.xwd $pane || fail "MAP12 is not drawn in the pane"
cd "$WORK"
# The MAP12 line is the lump list's first.
xdotool mousemove --window "$dialog" 487 45 click --repeat 2 --delay 80 1
win "Voskmar 1.0 - MAP12 - map12.wad"
shot 04-map12-open
rm -f "$OUTDIR"/*.xwd
desk_close || fail "exit code $?"
desk_pictures
echo "desktop: open dialog preview passed, screenshots in $OUTDIR"
