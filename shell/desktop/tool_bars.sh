#!/bin/sh
# The tool bars on the desktop under Xvfb on freedoom2's MAP01: the default
# bars after the first run (the top bar in the top strip, the general bar
# beside it, the empty bars 2 and 3 in the left strip), a hover over the top
# bar's "Linedefs" button opening its help pop-up, a click on it choosing
# linedef mode, a click on "Save Level" asking for the PWAD's name; the
# definition dialog (Shift+Scroll) with its image chooser, and the display
# dialog (Pause), after which the bars are back.
#   tool_bars.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need_game "$PROGRAM"
desk_begin tool-bars "$2"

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
