#!/bin/sh
# The main window's place across starts on a 1600x1000 desktop under Xvfb,
# read with xwininfo: the first start covers the screen; a second start
# after closing has the same size (the status bar on the screen), a window
# the user moved and sized comes back where he left it, and a place saved
# taller than the screen (VOSK.CHK written by another start) is fitted into
# it, and a damaged one covers the screen. 01-first-start .. 05-damaged-place
# show each start.
#   window_place.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need xwininfo python3
desk_need_game "$PROGRAM"
desk_begin window-place "$2" 1600x1000

# The main window's place as "X Y WIDTH HEIGHT", read from the desktop.
geometry()
{
    xwininfo -id "$main" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
                                /^ *Width/ {w = $NF} /^ *Height/ {h = $NF} END {print x, y, w, h}'
}

# Closes the program and starts it again on MAP01, straight to the map.
restart()
{
    desk_close || fail "exit code $?"
    printf '\002\000' | dd of="$WORK/VOSK.CHK" bs=1 seek=12 conv=notrunc 2>/dev/null
    desk_run "$WORK/Voskmar"
    win "Voskmar 1.0"
    main=$id
}

expect()
{
    got=$(geometry)
    echo "$1: $got"
    [ "$got" = "$2" ] || fail "$1: the main window is at $got, not $2"
}

desk_first_run "$PROGRAM"
shot 01-first-start
expect "first start" "0 0 1600 1000"

restart
shot 02-second-start
expect "second start" "0 0 1600 1000"

# Moved and sized by the user: the next start puts it back there.
xdotool windowsize --sync "$main" 1100 700
xdotool windowmove --sync "$main" 120 90
settle
expect "moved" "120 90 1100 700"
restart
shot 03-third-start
expect "third start" "120 90 1100 700"

# A place taller than the screen, as a larger screen left it.
desk_close || fail "exit code $?"
python3 - "$WORK/VOSK.CHK" <<'PY'
import struct, sys
with open(sys.argv[1], "r+b") as f:
    f.seek(2480)
    f.write(struct.pack("<4i", 200, 150, 1400, 1350))
PY
printf '\002\000' | dd of="$WORK/VOSK.CHK" bs=1 seek=12 conv=notrunc 2>/dev/null
desk_run "$WORK/Voskmar"
win "Voskmar 1.0"
main=$id
shot 04-fitted
expect "taller than the screen" "200 0 1200 1000"

# A damaged VOSK.CHK: one byte of the saved top set gives a top of
# 1,644,167,168 over a bottom on the screen, no place at all: the window
# covers the screen.
desk_close || fail "exit code $?"
python3 - "$WORK/VOSK.CHK" <<'PY'
import struct, sys
with open(sys.argv[1], "r+b") as f:
    f.seek(2480)
    f.write(struct.pack("<4i", 100, 0, 900, 700))
    f.seek(2487)
    f.write(b"\x62")
PY
printf '\002\000' | dd of="$WORK/VOSK.CHK" bs=1 seek=12 conv=notrunc 2>/dev/null
desk_run "$WORK/Voskmar"
win "Voskmar 1.0"
main=$id
shot 05-damaged-place
expect "a damaged place" "0 0 1600 1000"
desk_close || fail "exit code $?"
echo "desktop: the main window keeps its place, passed; screenshots in $OUTDIR"
