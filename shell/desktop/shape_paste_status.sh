#!/bin/sh
# The status text of the rectangle tool and of paste from their start, on
# the desktop, driven like a mapper with xdotool under Xvfb on freedoom2
# MAP01: L, the pointer in the void, Ctrl+R, and before any click the
# status bar shows the room's figures; G changes the grid and T is
# answered with the tool: the figures stay, and after Esc the mode is
# still linedefs. Then a sector selected in sectors mode, Ctrl+V with the
# "PasteTag" options taken: the paste's text shows while its copy follows
# the pointer and stays through G and T; Esc leaves it with the mode still
# sectors and the level unchanged.
# 01-linedefs.png, 02-rectangle*.png (at the start, after G, after T,
# ended), 03-sectors.png and 04-paste*.png show the steps.
#   shape_paste_status.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need_game "$PROGRAM"
desk_begin shape-paste-status "$2"

# The part of the status bar (the main window's bottom 18 rows) from
# LEFT, WIDTH wide, in screenshot NAME: WORK/NAME-PART.ppm.
part()
{
    convert "xwd:$WORK/$1.xwd" -crop "$4x18+$((X + $3))+$((Y + HEIGHT - 19))" +repage "$WORK/$1-$2.ppm"
}

# Screenshot NAME with the parts of the status bar: the mode's name (the
# left 70 pixels), a tool's text (370), the head of the shape's figures
# before "Grid=" (120), the grid and the change state of the tool layout
# and of the standard one.
status_shot()
{
    shot "$1"
    part "$1" name 0 70; part "$1" text 0 370; part "$1" figures 0 120
    part "$1" toolgrid 452 56; part "$1" change 416 76
}

same()
{
    cmp -s "$WORK/$1.ppm" "$WORK/$2.ppm"
}

# A tool just started, judged against screenshot BEFORE (taken before its
# start) by the PART of the status bar that holds its text: the text shows
# from the tool's start, G changes the grid and T is answered with the
# tool, both leaving the text; after Esc the mode's name is BEFORE's.
#   waiting_tool NAME BEFORE PART
waiting_tool()
{
    status_shot "$1"
    same "$2-text" "$1-text" && fail "$1 showed no text at its start"
    key g
    status_shot "$1-g"
    same "$1-$3" "$1-g-$3" || fail "G took the text of $1 off the status line"
    same "$1-toolgrid" "$1-g-toolgrid" && fail "G did not change the grid under $1"
    key t
    status_shot "$1-t"
    same "$1-$3" "$1-t-$3" || fail "T took the text of $1 off the status line"
    key Escape
    status_shot "$1-ended"
    same "$2-name" "$1-ended-name" || fail "T changed the mode under $1"
}

desk_first_run "$PROGRAM"
key l
# West of the level lies open ground.
move --window "$main" $((WIDTH / 12)) $((HEIGHT / 2))
status_shot 01-linedefs
key ctrl+r
# The rectangle's figures end with the grid, which G changes.
waiting_tool 02-rectangle 01-linedefs figures

# A small room of the middle hall, selected in sectors mode.
key s
move --window "$main" $((WIDTH / 2 + 150)) 615
xdotool click 1; settle 5
move --window "$main" $((WIDTH / 12)) $((HEIGHT / 2))
status_shot 03-sectors
key ctrl+v
win_untitled; key Return
win "Voskmar 1.0"
move --window "$main" $((WIDTH / 12 + 8)) $((HEIGHT / 2 + 8))
waiting_tool 04-paste 03-sectors text
same 03-sectors-change 04-paste-ended-change || fail "the paste left with Esc changed the level"

desk_close 05-exit-question || fail "exit code $?"
echo "desktop: shape and paste status passed, screenshots in $OUTDIR"
