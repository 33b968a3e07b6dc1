#!/bin/sh
# The LineDraw tool's status text on the desktop, driven like a mapper with
# xdotool under Xvfb: a first run opens MAP01, L, the pointer in the void,
# Ctrl+D starts the tool, and while it waits for its clicks the grid and
# view keys (G, Shift+G, +, -, Home, End, /, Left) run: each must leave the
# tool's text in the status bar's mode part; G must change the grid part.
# Esc ends the tool and the mode's name comes back.
# 01-linedefs.png, 02-linedraw.png, 03-key-*.png and 04-ended.png show the
# steps.
#   linedraw_status.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need_game "$PROGRAM"
desk_begin linedraw-status "$2"

# The part of the status bar (the main window's bottom 18 rows) from
# LEFT, WIDTH wide, in screenshot NAME: WORK/NAME-PART.ppm.
part()
{
    convert "xwd:$WORK/$1.xwd" -crop "$4x18+$((X + $3))+$((Y + HEIGHT - 19))" +repage "$WORK/$1-$2.ppm"
}

desk_first_run "$PROGRAM"
key l
# West of the level lies open ground.
move --window "$main" $((WIDTH / 12)) $((HEIGHT / 2))
shot 01-linedefs
# The mode's name takes the bar's left 70 pixels; a tool's text, 370.
part 01-linedefs name 0 70; part 01-linedefs mode 0 370
key ctrl+d
shot 02-linedraw
part 02-linedraw mode 0 370; part 02-linedraw grid 452 56
cmp -s "$WORK/01-linedefs-mode.ppm" "$WORK/02-linedraw-mode.ppm" && fail "Ctrl+D showed no text of the tool"
for k in g shift+g plus minus Home End slash Left; do
    key $k
    shot "03-key-$k"
    part "03-key-$k" mode 0 370; part "03-key-$k" grid 452 56
    cmp -s "$WORK/02-linedraw-mode.ppm" "$WORK/03-key-$k-mode.ppm" ||
        fail "$k took the tool's text off the status line"
done
cmp -s "$WORK/02-linedraw-grid.ppm" "$WORK/03-key-g-grid.ppm" && fail "G did not change the grid"
key Escape
shot 04-ended
part 04-ended name 0 70
cmp -s "$WORK/01-linedefs-name.ppm" "$WORK/04-ended-name.ppm" || fail "the mode's name did not come back after Esc"

desk_close 05-exit-question || fail "exit code $?"
echo "desktop: linedraw status passed, screenshots in $OUTDIR"
