#!/bin/sh
# Choosing a level on the desktop under Xvfb, typed like a mapper with
# xdotool: Shift+F5 opens x.wad (freedoom2's MAP01 only); Shift+F2, End
# (MAP32), Alt+B (the level browser, 01-browser), Esc in the browser, Esc
# in the dialog: MAP01 stays open. F3 "Rename a Level" draws the level's
# thumbnail (02-rename), and MAP07 typed into its field draws MAP07's
# (03-rename-map07); Esc. F2 saves into y.wad: the lines go under MAP01.
#   level_choice.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin level-choice "$2"
DESK_XWD=1
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null
python3 "$HERE/copy_level.py" /usr/share/games/doom/freedoom2.wad MAP01 "$WORK/x.wad" || exit 1

desk_first_run "$PROGRAM"
key shift+F5
win "Open PWAD"; xdotool type "$WORK/x.wad"; answer "Open PWAD"
win "Voskmar 1.0 - .*x.wad"
key shift+F2
win "Voskmar - Edit a Level"
key End
key alt+b
win "^Levels$"; shot 01-browser; answer "^Levels$" Escape
win "Voskmar - Edit a Level"; answer "Voskmar - Edit a Level" Escape
win "Voskmar 1.0 - .*x.wad"
title=$(xdotool getwindowname "$main")
case $title in *MAP01*) ;; *) fail "the title after the cancelled choice: $title" ;; esac

# The thumbnail stands right of the level list, 140 pixels from the
# dialog's left and 32 from its top, 290 pixels square.
key F3
win "Voskmar - Rename a Level"; dialog=$id
eval "$(xdotool getwindowgeometry --shell --prefix R "$dialog")"
pane="$((RX + 150)) $((RY + 42)) $((RX + 420)) $((RY + 312))"
shot 02-rename
key ctrl+a
xdotool type MAP07; settle
shot 03-rename-map07
answer "Voskmar - Rename a Level" Escape
(cd "$OUTDIR" && python3 "$HERE/find_pixel.py" --differ 02-rename.xwd 03-rename-map07.xwd $pane) ||
    fail "Rename a Level draws no thumbnail that follows the list"

desk_save "$WORK/y.wad"
win "Voskmar 1.0"
desk_close 04-exit-question || fail "exit code $?"
python3 - "$HERE" "$WORK/y.wad" <<'PY' || fail "the saved level is not MAP01"
import sys
sys.path.insert(0, sys.argv[1])
from level_diff import level_lumps
try:
    level_lumps(sys.argv[2], "MAP01")
except ValueError:
    sys.exit(1)
print("desktop: the level saved as MAP01")
PY
echo "desktop: level choice passed, screenshots in $OUTDIR"
