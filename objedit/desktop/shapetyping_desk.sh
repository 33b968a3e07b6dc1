#!/bin/sh
# Numbers typed into the shape dialogs on the desktop, fast (xdotool type
# --delay 12) and at a person's speed (--delay 150), under Xvfb on
# freedoom2 MAP01 with the pointer on open ground: Alt+R (the rectangle
# prefab) with width 1536 typed fast and length 1792 slowly, Alt+A (the
# stair) with step depth 1024 typed fast and step width 2048 slowly, Alt+D (the door)
# with width 384 fast and length 1000 slowly; each confirmed with Enter,
# its tool then left with Esc. The program keeps the values in VOSK.CHK
# when it ends: they must be what was typed.
#   shapetyping_desk.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin shapetyping "$2" 1366x768

# Opens the shape dialog titled TITLE with KEYS on open ground, types
# into its two fields (X Y of each), confirms it and leaves the tool.
shape()
{
    win "Voskmar 1.0"
    move --window "$main" 301 389
    key "$1"
    win "$2"; dialog=$id
    type_field $dialog $3 $4 12 $5
    type_field $dialog $6 $7 150 $8
    shot "$9"
    key Return
    win "Voskmar 1.0"
    key Escape
}

desk_first_run "$PROGRAM"
shape alt+r "Prefabricated Objects" 200 19 1536 200 47 1792 01-rectangle
shape alt+a "Stair Tool" 43 207 1024 43 179 2048 02-stair
shape alt+d "Create a DOOR" 43 19 384 43 47 1000 03-door
desk_close 04-exit-question || fail "exit code $?"
# The shape values: 16-bit numbers from byte 562 of VOSK.CHK.
python3 - "$WORK/VOSK.CHK" <<'PY' || fail "VOSK.CHK does not hold the typed values"
import struct, sys
data = open(sys.argv[1], "rb").read()
value = lambda i: struct.unpack_from("<h", data, 562 + 2 * i)[0]
got = {"rectangle": (value(30), value(31)), "stair": (value(4), value(3)), "door": (value(34), value(35))}
print(got)
sys.exit(0 if got == {"rectangle": (1536, 1792), "stair": (1024, 2048), "door": (384, 1000)} else 1)
PY
echo "desktop: typing into the shape dialogs passed, screenshots in $OUTDIR"
