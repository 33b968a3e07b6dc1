#!/bin/sh
# The first minutes of a new user, as the README lists them, on a machine
# without a sound device (ALSA's default is a card that is not there), from
# a fresh program directory: the first start's windows in their order (the
# missing help file's notice first), each answered with Enter, with no box
# about the title show's music (the status line notes it once the level
# shows); a later start's AutoStart reminder
# and tip of the day; and a start after that with the tip alone. Every
# step is kept as a screenshot.
#   first_minutes.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need_game "$PROGRAM"
desk_begin first-minutes "$2"
printf 'pcm.!default {\n  type hw\n  card 99\n}\n' >"$WORK/.asoundrc"

# Waits for the window TITLE as win does, failing at once should a box
# about the music ("Voskmar Error") show meanwhile.
next()
{
    for i in $(seq 1 200); do
        xdotool search --onlyvisible --name "Voskmar Error" >/dev/null 2>&1 && fail "a box stopped the start"
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && break
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for \"$1\""
        sleep 0.1
    done
    if [ "$2" = moving ]; then shown "$1"; else win "$1"; fi
}

# The status bar's first part (where the music note goes) as NAME.png.
status_part()
{
    eval "$(xdotool getwindowgeometry --shell "$id")"
    convert "xwd:$WORK/$1.xwd" -crop 400x22+$X+$((Y + HEIGHT - 22)) +repage "$OUTDIR/$1-status.png"
}

# The main window with the level, the tip of the day over it.
level_with_tip()
{
    for i in $(seq 1 200); do
        xdotool search --onlyvisible --name "Voskmar 1.0 - MAP01" >/dev/null 2>&1 &&
            xdotool search --onlyvisible --name "Tip of the Day" >/dev/null 2>&1 && break
        sleep 0.1
    done
    win "Tip of the Day"
}

cp "$PROGRAM" "$WORK/Voskmar" || exit 1
desk_run "$WORK/Voskmar"
# The notice of the missing help file is answered alone: the first-run
# note of the same title follows at once.
next "Voskmar Information"; shot 00-help-file-notice
notice=$id; xdotool key --clearmodifiers Return
for i in $(seq 1 50); do
    xdotool search --onlyvisible --name "Voskmar Information" 2>/dev/null | grep -qx "$notice" || break
    sleep 0.1
done
next "Voskmar Information"; shot 01-first-run-note; answer "Voskmar Information"
next "Game Project"; shot 02-project-chooser; answer "Game Project"
next "Voskmar Confirm"; shot 03-iwad; answer "Voskmar Confirm" Return moving
next "About Voskmar" moving; shot 04-about moving; desk_about_closed
next "Voskmar Information"; shot 05-pause-note; answer "Voskmar Information"
next "Voskmar - Edit a Level"; shot 06-level-dialog; answer "Voskmar - Edit a Level"
level_with_tip; shot 07-level-and-tip
xdotool search --onlyvisible --name "Voskmar Error" >/dev/null 2>&1 && fail "a box about the music"
answer "Tip of the Day"
win "Voskmar 1.0 - MAP01"; shot 08-level; status_part 08-level
grep -q "No music: Play MIDI Open error 278" "$OUTDIR/program.out" || fail "the log does not name the music's failure"
xdotool mousemove 640 1020; settle 3
win "Voskmar 1.0 - MAP01"; desk_close || fail "the first start ended with $?"

# A later start: the AutoStart reminder (Enter is its OK and, as Y, stops
# it for good), then the level with the tip of the day.
desk_run "$WORK/Voskmar"
next "AutoStart Reminder"; shot 11-autostart-reminder; answer "AutoStart Reminder"
level_with_tip; shot 12-level-and-tip
answer "Tip of the Day"
xdotool mousemove 640 1020; settle 3
win "Voskmar 1.0 - MAP01"; desk_close || fail "the second start ended with $?"

# The next start: the level and the tip only.
desk_run "$WORK/Voskmar"
level_with_tip; shot 21-level-and-tip
xdotool search --onlyvisible --name "AutoStart Reminder" >/dev/null 2>&1 && fail "the reminder came back"
answer "Tip of the Day"
xdotool mousemove 640 1020; settle 3
win "Voskmar 1.0 - MAP01"
desk_pictures
desk_close || fail "the third start ended with $?"
