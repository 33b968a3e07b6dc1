#!/bin/sh
# The desktop smoke test: starts the editor with -N under Xvfb, saves a
# screenshot, closes the main window as a window manager would and expects
# the program to end with exit code 0.
#   smoke.sh PROGRAM OUTDIR [SMOKE_X]
# Exit 77 (skipped) when Xvfb, xwd or the program is missing.
PROGRAM=$1
SMOKE_X=${3:-$(dirname "$PROGRAM")/vosk_smoke_x}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
[ -x "$PROGRAM" ] || { echo "smoke: $PROGRAM is not built, skipped"; exit 77; }
[ -x "$SMOKE_X" ] || { echo "smoke: $SMOKE_X is not built, skipped"; exit 77; }
desk_begin smoke "$2"
desk_run "$PROGRAM" -N
answered=0
"$SMOKE_X" wait 30 || fail "no window appeared"
# The questions of a first run (project, IWAD, About box, level, tip of
# the day) come before or over the main window: answer each with Enter, as
# the README says, until none has shown for three seconds (the About box
# comes a moment after the IWAD question, the tip after the level choice).
quiet=0
while [ $quiet -lt 30 ]; do
    dialog=""
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        # The main window's title names the open level, if any.
        case $(xdotool getwindowname "$id" 2>/dev/null) in
        # The tool bars and their pop-ups go with the main window.
        "" | "Voskmar 1.0" | "Voskmar 1.0 - "* | WindowTool*) ;;
        "About Voskmar") dialog=about ;;
        *) dialog=$id ;;
        esac
    done
    if [ -z "$dialog" ]; then
        quiet=$((quiet + 1))
        sleep 0.1
        continue
    fi
    quiet=0
    answered=$((answered + 1))
    [ $answered -gt 40 ] && fail "the first-run questions do not end"
    if [ "$dialog" = about ]; then
        desk_about_closed
        continue
    fi
    xdotool windowfocus --sync "$dialog" 2>/dev/null
    xdotool key Return
    for j in $(seq 1 20); do
        xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$dialog" || break
        sleep 0.1
    done
done
if ! "$SMOKE_X" settle 60; then
    "$SMOKE_X" list
    fail "the main window did not come up alone"
fi
shot voskmar
desk_pictures
"$SMOKE_X" close
# The program may ask before it ends; give it a while, then fail.
desk_wait_end
code=$?
echo "smoke: exit code $code, screenshot $OUTDIR/voskmar.png"
exit $code
