#!/bin/sh
# Small things a mapper sees, on the desktop under Xvfb on freedoom2 MAP01:
# the first run's project panel beside the "Game Project" chooser names
# the projects there are, in two columns (02-project-chooser.png); the
# object tip over a thing goes when the thing is deleted, and when the
# pointer moves onto the tool bar; the level browser (Shift+F2, "Browse
# Maps") writes the name of the file that holds each level under its
# drawing (06-level-browser.png); "ACS Cmd Help" (F6) without its
# ACS.xrf names the file and where it was looked for. Screenshots go to
# OUTDIR.
#   small_things.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need_game "$PROGRAM"
desk_begin small-things "$2" 1366x768

# The object tip ("3 Player 1 Start (1)") now, if one shows.
tip()
{
    xdotool search --onlyvisible --maxdepth 1 --name '\([0-9]+\)' 2>/dev/null | tail -n 1
}
# Waits up to 5 seconds until a tip shows (shown) or none does (gone);
# fails with MESSAGE otherwise.
tip_until()
{
    for i in $(seq 1 50); do
        if [ "$1" = shown ]; then [ -n "$(tip)" ] && return 0; else [ -z "$(tip)" ] && return 0; fi
        sleep 0.1
    done
    fail "$2"
}
# The pointer off to an empty corner of the map, then onto a thing found
# in the screenshot NAME in the box LEFT TOP RIGHT BOTTOM of the main
# window, as a hand moves it: the thing's tip shows.
tip_over_a_thing()
{
    xdotool mousemove --window "$main" 40 $((DESK_MAP_TOP + 40)); settle 3
    shot "$1"
    set -- $(python3 "$HERE/find_pixel.py" --cross "$WORK/$1.xwd" "$2" "$3" "$4" "$5")
    [ $# -eq 2 ] || fail "no thing found on the map"
    xdotool mousemove "$1" "$2"
    tip_until shown "no object tip over the thing at $1,$2"
}

desk_first_run "$PROGRAM" shots

win "Voskmar 1.0"; key shift+F2
win "Voskmar - Edit a Level"; key alt+b
win "^Levels"
shot 06-level-browser
answer "^Levels" Escape
answer "Voskmar - Edit a Level" Escape
win "Voskmar 1.0"

key t
eval "$(xdotool getwindowgeometry --shell "$main")"
tip_over_a_thing 10-things-mode $((X + 300)) $((Y + 60)) $((X + WIDTH - 100)) $((Y + HEIGHT - 200))
shot 11-tip-over-a-thing
key Delete
tip_until gone "the tip stayed after its thing was deleted"
shot 12-thing-deleted

tip_over_a_thing 13-things-mode $((X + 300)) $((Y + 60)) $((X + WIDTH - 100)) $((Y + HEIGHT - 200))
xdotool mousemove --window "$main" 300 $((DESK_MAP_TOP - 12))
tip_until gone "the tip stayed when the pointer moved onto the tool bar"
shot 14-pointer-on-tool-bar
# Back on the map, the tool bar's button help goes too.
xdotool mousemove --window "$main" 40 $((DESK_MAP_TOP + 40))
gone WindowToolTopHelp
# "ACS Cmd Help" (F6) without ACS.xrf says which file it misses and
# where it looked, then opens its list for "Edit Help".
win "Voskmar 1.0"; key F6
win "Script Compile"; script=$id
click "$script" 351 344  # "ACS Cmd Help"
win "Voskmar Error"; shot 15-acs-help-file-missing
answer "Voskmar Error"
win "Voskmar - Help"; answer "Voskmar - Help" Escape
win "Script Compile"; answer "Script Compile" Escape

win "Voskmar 1.0"
desk_close || fail "exit code $?"
echo "desktop: small things passed, screenshots in $OUTDIR"
