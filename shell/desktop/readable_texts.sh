#!/bin/sh
# Texts a user reads on the desktop under Xvfb after the first run: the
# general bar's buttons without images show short labels that fit, the
# "Scroll Right" help pop-up opens on a hover and goes when the pointer
# leaves the bar for the menu bar or the strip beyond the bar's end, and
# the lump tools' group box shows "Texture & Sprite Edit". Screenshots go
# to OUTDIR.
#   readable_texts.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need_game "$PROGRAM"
desk_begin readable-texts "$2"

# Fails unless the help pop-up's shown state is $1 (1 shown, 0 gone)
# within two seconds.
help_shown()
{
    for i in $(seq 1 20); do
        if xdotool search --onlyvisible --name WindowToolTopHelp >/dev/null 2>&1; then
            [ "$1" = 1 ] && return 0
        else
            [ "$1" = 0 ] && return 0
        fi
        sleep 0.1
    done
    fail "$2"
}

desk_first_run "$PROGRAM"
bar=$(xdotool search --onlyvisible --name WindowToolHorizSmallThin | head -n 1)
[ -n "$bar" ] || fail "no general bar"
eval "$(xdotool getwindowgeometry --shell --prefix B "$bar")"
shot 01-general-bar
convert "xwd:$WORK/01-general-bar.xwd" -crop "${BWIDTH}x${BHEIGHT}+$BX+$BY" +repage -scale 200% \
    "$OUTDIR/01-general-bar-labels.png"
# The fourth button, "Scroll Right": the pointer on it, then up on the
# menu bar; on it again, then along the strip past the bar's end.
x=$((BX + 12 + 22 * 3 + 11))
y=$((BY + 12))
move "$x" "$y"
help_shown 1 "no help pop-up over \"Scroll Right\""
shot 02-scroll-right-help
move "$x" $((BY - 12))
help_shown 0 "the help pop-up stayed with the pointer on the menu bar"
shot 03-help-gone
# (A pixel aside: the desktop reports no move to the place last reported.)
move $((x + 2)) "$y"
help_shown 1 "no help pop-up over \"Scroll Right\" again"
move $((BX + BWIDTH + 40)) "$y"
help_shown 0 "the help pop-up stayed with the pointer past the bar"
# F7: the lump tools, whose group box reads "Texture & Sprite Edit".
win "Voskmar 1.0"; key F7
win "Manage Lumps"
shot 04-manage-lumps
answer "Manage Lumps" Escape
win "Voskmar 1.0"
desk_pictures
desk_close
