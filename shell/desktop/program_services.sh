#!/bin/sh
# The program's small services on the desktop under Xvfb: the tip of the
# day of the first start has the keys and Return closes it; on MAP01, A opens
# the calculator, "256 + 44" and Return show the answer while the dialog
# stays open, Escape closes it; Help, About shows the About box over the
# title show; Alt+F1 runs the screen saver until a key; then Exit.
# Screenshots go to OUTDIR.
#   program_services.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need_game "$PROGRAM"
desk_begin program-services "$2"

# Open ground left of the level in the main window: black on the map, the
# show's background under the About box and as the screen saver. Compared
# with the map of 01-calculator.
ground()
{
    eval "$(xdotool getwindowgeometry --shell --prefix M "$main")"
    echo $((MX + 10)) $((MY + 100)) $((MX + 300)) $((MY + 600))
}
# True when the ground is the same as (differs from) the map of
# 01-calculator: ground_is same|differ.
ground_is()
{
    xwd -root -silent >"$WORK/now.xwd" &&
        python3 "$HERE/find_pixel.py" --"$1" "$WORK/01-calculator.xwd" "$WORK/now.xwd" $(ground) >/dev/null
}

desk_first_run "$PROGRAM" tips
tip=$(xdotool search --onlyvisible --name "Tip of the Day" | tail -n 1)
shot 00-tip-of-the-day
[ "$(xdotool getwindowfocus)" = "$tip" ] || fail "the tip of the day does not have the keys ($(xdotool getwindowfocus getwindowname))"
xdotool key Return
gone "Tip of the Day"
[ "$(xdotool getwindowfocus)" = "$main" ] || fail "the map does not have the keys after the tip"
key a
win "Voskmar Calculator"; calc=$id; fits
# The sum shows in the field before Return: Return's answer is what
# follows.
xdotool type "256 + 44"; settle; key Return
shot 01-calculator
xdotool search --onlyvisible --name "Voskmar Calculator" >/dev/null || fail "Calculate closed the calculator"
answer "Voskmar Calculator" Escape
# The About box and the screen saver animate: no still screen to wait for.
win "Voskmar 1.0"; key alt+h; xdotool key --clearmodifiers a
shown "About Voskmar"; fits
desk_until 20 "no title show behind the About box" ground_is differ
shot 02-about moving
answer "About Voskmar"
win "Voskmar 1.0"; settle 0; xdotool key --clearmodifiers alt+F1
# On a loaded machine the saver may take a while to start: a key pressed
# before it shows would reach the map, and the saver would then run on.
desk_until 30 "no screen saver" ground_is differ
shot 03-screen-saver moving
# The key ends the saver: the map comes back and holds still.
key space
desk_until 20 "the screen saver stays after a key" ground_is same
shot 04-map-back
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
