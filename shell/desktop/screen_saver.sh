#!/bin/sh
# The screen saver on command on the desktop under Xvfb: on freedoom2 MAP01
# in things mode the pointer rests on a thing, whose tip shows
# (01-tip); Alt+F1 pressed and let go starts the screen saver, which runs on
# with its keys let go and the pointer put at the screen's top edge, without
# the tip over it (02-saver, 03-saver-later); a move of the pointer brings
# the map back (04-map-back). Alt+F1 held down for two seconds and let go
# keeps it too (05-saver-after-held); Space ends it.
#   screen_saver.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin screen-saver "$2" 1366x768
DESK_XWD=1

# The open ground left of the level: the map's background, or the show.
BOX="60 80 560 560"

# Waits until the box differs from the map in 01-tip (the show is up),
# for 30 s at most.
saver_up()
{
    for i in $(seq 1 150); do
        xwd -root -silent >"$WORK/now.xwd"
        python3 "$HERE/find_pixel.py" --differ "$OUTDIR/01-tip.xwd" "$WORK/now.xwd" $BOX >/dev/null && return 0
        sleep 0.2
    done
    fail "no screen saver"
}

# Waits until the box is the map again, for 30 s at most.
map_back()
{
    for i in $(seq 1 150); do
        xwd -root -silent >"$WORK/now.xwd"
        python3 "$HERE/find_pixel.py" --same "$OUTDIR/01-tip.xwd" "$WORK/now.xwd" $BOX >/dev/null && return 0
        sleep 0.2
    done
    fail "the map did not come back"
}

still_saver()
{
    python3 "$HERE/find_pixel.py" --differ "$OUTDIR/01-tip.xwd" "$OUTDIR/$1.xwd" $BOX >/dev/null || fail "$2"
}

desk_first_run "$PROGRAM"
# The pointer onto a thing other than the current one: its tip shows.
desk_jump t 1
eval "$(xdotool getmouselocation --shell)"
tx=$X ty=$Y
desk_jump t 0
move $((tx + 6)) $((ty + 6))
move "$tx" "$ty"
tip=$(xdotool search --onlyvisible --name 'Player' 2>/dev/null | head -n 1)
[ -n "$tip" ] || fail "no object tip under the pointer"
shot 01-tip

xdotool key --clearmodifiers alt+F1
saver_up
# Time is the point: the keys let go and the pointer put at the top edge
# must not end the show over some of its 350 ms frames.
sleep 3
shot 02-saver moving
still_saver 02-saver "the screen saver ended without new input"
xdotool search --onlyvisible --name 'Player' >/dev/null 2>&1 && fail "the object tip stays over the screen saver"
# The show moves on: a later screen differs from it.
for i in $(seq 1 50); do
    xwd -root -silent >"$WORK/now.xwd"
    python3 "$HERE/find_pixel.py" --differ "$OUTDIR/02-saver.xwd" "$WORK/now.xwd" 0 60 1366 740 >/dev/null && break
    [ "$i" = 50 ] && fail "the screen saver stands still"
    sleep 0.2
done
shot 03-saver-later moving
xdotool mousemove 700 400
map_back
shot 04-map-back

xdotool keydown alt keydown F1
saver_up
# Time is the point: Alt+F1 is held down for two seconds.
sleep 2
xdotool keyup F1 keyup alt
# Time is the point: letting go must not end the show over some frames.
sleep 2
shot 05-saver-after-held moving
still_saver 05-saver-after-held "the screen saver ended when Alt+F1 was let go"
xdotool key space
map_back
rm -f "$OUTDIR"/*.xwd
desk_close || fail "exit code $?"
echo "desktop: the screen saver runs until new input, passed; screenshots in $OUTDIR"
