#!/bin/sh
# The tool bars on the desktop under Xvfb on freedoom2's MAP01: the default
# bars after the first run (the top bar in the top strip, the general bar
# beside it, the empty bars 2 and 3 in the left strip), a hover over the top
# bar's "Linedefs" button opening its help pop-up, a click on it choosing
# linedef mode, the general bar's PM button opening the prefab menu wholly
# on the screen (and so the menu of Ctrl and the right button at the map's
# corner), a click on "Save Level" asking for the PWAD's name; the
# definition dialog (Shift+Scroll) with its image chooser, and the display
# dialog (Pause), after which the bars are back.
#   tool_bars.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need xwininfo
desk_need_game "$PROGRAM"
desk_begin tool-bars "$2"

# Waits for a popup menu (a shown window without a name, larger than
# FLTK's 1x1 helper); its place in PX PY PW PH.
popup_shown()
{
    for w in $(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) (has no name).*/\1/p'); do
        info=$(xwininfo -id "$w")
        echo "$info" | grep -q "Map State: IsViewable" || continue
        PX=$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')
        PY=$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')
        PW=$(echo "$info" | sed -n 's/.*Width: *//p')
        PH=$(echo "$info" | sed -n 's/.*Height: *//p')
        [ "$PW" -gt 50 ] && return 0
    done
    return 1
}
popup_place()
{
    desk_until 20 "no popup menu" popup_shown
    settle 3
}

# Fails unless the popup menu lies wholly on the screen.
on_screen()
{
    set -- "$1" $(xdotool getdisplaygeometry)
    [ "$PX" -ge 0 ] && [ "$PY" -ge 0 ] && [ $((PX + PW)) -le "$2" ] && [ $((PY + PH)) -le "$3" ] ||
        fail "$1 (${PW}x$PH at $PX,$PY) does not lie on the ${2}x$3 screen"
}

# The map's top left corner, where a tool shows its hint, in screenshot
# NAME: WORK/NAME-hint.ppm.
hint_part()
{
    convert "xwd:$WORK/$1.xwd" -crop "240x40+$((X + 40))+$((Y + DESK_MAP_TOP + 2))" +repage "$WORK/$1-hint.ppm"
}

desk_first_run "$PROGRAM"
shot 01-default-bars
# The top bar lies in the top strip at the client area's corner, below the
# menu bar; its buttons are 24 pixels apart.
button() { echo $((X + 3 + 24 * $1 + 12)) $((Y + 25 + 2 + 10)); }
set -- $(button 8)
xdotool mousemove "$1" "$2"; settle
win_untitled
[ "$(xdotool getwindowname "$id")" = WindowToolTopHelp ] || fail "no help pop-up over the top bar"
shot 02-linedefs-help
set -- $(button 8)
xdotool mousemove "$1" "$2" click 1; settle
shot 03-linedef-mode
# Ctrl and the right button at the map's bottom right corner: the prefab
# menu, asked for past the screen's bottom right corner, lies in it (FLTK
# may lift it by less than an entry, 20 pixels, to show the entry under the
# pointer whole; it would flip a menu it found too long above the pointer).
xdotool mousemove $((X + WIDTH - 80)) $((Y + HEIGHT - 44)) keydown ctrl click 3 keyup ctrl
popup_place
shot 03-prefab-menu-in-the-corner
on_screen "the prefab menu at the map's corner"
set -- $(xdotool getdisplaygeometry)
[ $((PX + PW)) -eq "$1" ] && [ $((PY + PH)) -gt $(($2 - 20)) ] ||
    fail "the prefab menu (${PW}x$PH at $PX,$PY) is not in the screen's bottom right corner"
key Escape
# The general bar's PM button (506 pixels into the bar) opens the prefab
# menu 70 pixels above the pointer, past the top of the screen: the menu
# lies wholly on the screen, and a click on its second entry, "2
# Rectangle TOOL (direct)", starts that tool (its hint shows in the map's
# top left corner); Escape ends it.
bar=$(xdotool search --onlyvisible --name WindowToolHorizSmallThin | head -n 1)
xdotool mousemove --window "$bar" 506 12 click 1
popup_place
shot 03-prefab-menu-at-the-top
on_screen "the PM button's prefab menu"
hint_part 03-prefab-menu-at-the-top
move $((PX + 60)) $((PY + 2 + 19 + 9))
xdotool click 1; settle
shot 03-rectangle-tool
hint_part 03-rectangle-tool
cmp -s "$WORK/03-prefab-menu-at-the-top-hint.ppm" "$WORK/03-rectangle-tool-hint.ppm" &&
    fail "the prefab menu's second entry did not start the rectangle tool"
key Escape
set -- $(button 14)
xdotool mousemove "$1" "$2" click 1
win "Save PWAD name"
shot 04-save-level
answer "Save PWAD name" Escape
# Shift+Scroll: the definition dialog of the general bar; its first up-image
# button asks for an image file.
win "Voskmar 1.0"; key shift+Scroll_Lock
win "Toolbar\\[1\\]"; dialog=$id
shot 05-definition-dialog
click "$dialog" 208 35
win "Open Button Image"
shot 06-image-chooser
answer "Open Button Image" Escape
win "Toolbar\\[1\\]"; answer "Toolbar\\[1\\]" Escape
# Pause: the display dialog; Enter is its Exit.
win "Voskmar 1.0"; key Pause
win "Tool Bar Display and Style"
shot 07-display-dialog
answer "Tool Bar Display and Style"
win "Voskmar 1.0"
shot 08-bars-again
desk_pictures
desk_close
