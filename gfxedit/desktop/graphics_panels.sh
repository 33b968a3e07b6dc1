#!/bin/sh
# The graphics editor's panels on the desktop, driven like a mapper with
# xdotool under Xvfb on freedoom2's MAP01: the main panel shows the game's
# title picture; "DRAWing mode" without a PWAD of graphics answers with the
# whole "No Graphics Found" message; "OPEN Texture/Flat" loads a PWAD of
# TROOA1 and W94_1, which the list then shows: the chosen lump in the
# drawing window, larger after "Zoom In", in grey after "Gray Scale"; "W9"
# typed into the name box chooses W94_1, which EDIT opens with the colour
# boxes' numbers and labels; Backspace, Left, Left, Backspace moves the
# picture two pixels right, wrapping round; Esc gives the list back with
# the caption naming the lump shown, "MAIN Buttons" the plain caption.
# Screenshots go to OUTDIR.
#   graphics_panels.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need /usr/bin/python3
desk_need_game "$PROGRAM"
desk_begin gfx-panels "$2"

# TROOA1 and W94_1.
/usr/bin/python3 - "$WORK/GFX.WAD" <<'PY' || exit 1
import struct, sys
data = open("/usr/share/games/doom/freedoom2.wad", "rb").read()
count, offset = struct.unpack("<ii", data[4:12])
fd2 = {}
for i in range(count):
    o, s, n = struct.unpack("<ii8s", data[offset + 16 * i: offset + 16 * i + 16])
    fd2[n.rstrip(b"\0")] = data[o:o + s]
lumps = [(b"TROOA1", fd2[b"TROOA1"]), (b"W94_1", fd2[b"W94_1"])]
body = b"".join(d for _, d in lumps)
out = b"PWAD" + struct.pack("<ii", len(lumps), 12 + len(body)) + body
at = 12
for n, d in lumps:
    out += struct.pack("<ii8s", at, len(d), n)
    at += len(d)
open(sys.argv[1], "wb").write(out)
PY

desk_first_run "$PROGRAM"
key F7
win "Manage Lumps"
xdotool mousemove --window "$id" 142 386 click 1  # "Voskmar Graphics Editor"
win "Voskmar Graphics Editor"; editor=$id
eval "$(xdotool getwindowgeometry --shell --prefix E "$editor")"
panel() { xdotool mousemove --window "$editor" 85 $(((EHEIGHT - 230) / 2 + 10 + 23 * $1)) click 1; }
button() { xdotool mousemove --window "$editor" 85 "$1" click 1; }
caption() { xdotool getwindowname "$editor"; }
# The editor again after a dialog (its caption names the lump shown).
back() { xdotool windowfocus --sync "$editor" 2>/dev/null; settle 3; }
# What differs from the drawing window's background: "W H X Y" (screen).
drawn() {
    convert "$OUTDIR/$1.png" -crop "$((EWIDTH - 171 - 24))x$((EHEIGHT - 20 - 24))+$((EX + 174))+$((EY + 4))" \
        -trim -format '%w %h %X %Y' info: | tr -d +
}
shot 01-title
desk_pictures; set -- $(drawn 01-title)
[ "$1" -gt 150 ] || fail "no title picture on the main panel ($*)"
[ "$(caption)" = "Voskmar Graphics Editor" ] || fail "caption \"$(caption)\""

panel 0  # "DRAWing mode": nothing of a PWAD to draw on
win "No Graphics Found"; shot 02-no-graphics; answer "No Graphics Found"
win "Voskmar Graphics Editor"
button 471  # "MAIN Buttons"
settle
panel 3  # "OPEN Texture/Flat"
win "Open PWAD"; chooser=$id
# GFX.WAD picked in the list: its preview lists it, which makes a WAD
# without a level acceptable.
xdotool mousemove --window "$chooser" 40 65 click 1
settle
xdotool mousemove --window "$chooser" 298 355 click 1  # OK
gone "Open PWAD"
win "Voskmar Graphics Editor"
panel 0
settle
xdotool mousemove --window "$editor" 70 65 click 1  # TROOA1, the list's second line
settle
shot 03-trooa1
desk_pictures; set -- $(drawn 03-trooa1)
w1=$1 h1=$2
[ $((w1 * 60)) -eq $((h1 * 48)) ] && [ "$w1" -ge 48 ] || fail "TROOA1 shows as $1 x $2"
case "$(caption)" in *"48 x 60"*TROOA1*GFX.WAD*) ;; *) fail "caption \"$(caption)\"" ;; esac
button 333  # "Zoom In"
settle
shot 04-zoom-in
desk_pictures; set -- $(drawn 04-zoom-in)
[ "$1" -eq $((w1 + 48)) ] && [ "$2" -eq $((h1 + 60)) ] || fail "Zoom In shows $1 x $2 after $w1 x $h1"
button 379  # "Gray Scale"
settle
shot 05-grey
desk_pictures
set -- $(drawn 05-grey)
grey=$(convert "$OUTDIR/05-grey.png" -crop "$1x$2+$3+$4" +repage -colorspace HSL -channel G -separate -format '%[max]' info:)
[ "${grey%%.*}" = 0 ] || fail "Gray Scale left colours (saturation $grey)"
button 402  # "Reset Palette"
settle

# "W9" typed into the name box chooses W94_1; EDIT opens it.
xdotool mousemove --window "$editor" 85 30 click 1
key ctrl+a
xdotool type --delay 80 W9
settle
shot 06-typed
case "$(caption)" in *"128 x 128"*W94_1*) ;; *) fail "typing W9 left the caption \"$(caption)\"" ;; esac
button 310  # EDIT
settle
shot 07-edit
desk_pictures
case "$(caption)" in *W94_1*) ;; *) fail "EDIT opened \"$(caption)\"" ;; esac
# The numbers above the colour boxes and their labels below: text, where
# the panel alone would be one colour.
for box in "40x14+20+3" "35x14+75+3" "35x14+125+3" "40x14+15+57" "48x14+62+57" "48x14+118+57"; do
    colours=$(convert "$OUTDIR/07-edit.png" -crop "$box" +repage -format '%k' info:)
    [ "$colours" -gt 1 ] || fail "no text at $box over the colour boxes"
done
set -- $(drawn 07-edit)
iw=$1 ih=$2 ix=$3 iy=$4
m=$((iw / 128))
# Backspace, Left twice, Backspace: the picture two pixels to the right.
# The pointer over the image first (the status line shows its pixel).
move $((ix + iw / 2)) $((iy + ih / 2))
# The first Backspace starts the move and shows nothing; the Left keys do.
xdotool key --clearmodifiers BackSpace
xdotool key --delay 100 Left Left
key BackSpace
shot 08-moved
desk_pictures
convert "$OUTDIR/07-edit.png" -crop "$((iw - 2 * m))x$ih+$ix+$iy" +repage "$WORK/before.png"
convert "$OUTDIR/08-moved.png" -crop "$((iw - 2 * m))x$ih+$((ix + 2 * m))+$iy" +repage "$WORK/after.png"
convert "$OUTDIR/08-moved.png" -crop "$((2 * m))x$ih+$ix+$iy" +repage "$WORK/wrapped.png"
convert "$OUTDIR/07-edit.png" -crop "$((2 * m))x$ih+$((ix + iw - 2 * m))+$iy" +repage "$WORK/right.png"
moved=$(compare -metric AE "$WORK/before.png" "$WORK/after.png" null: 2>&1)
wrapped=$(compare -metric AE "$WORK/right.png" "$WORK/wrapped.png" null: 2>&1)
echo "desktop: after the move $moved pixels differ, $wrapped in the wrapped columns"
[ "$moved" = 0 ] && [ "$wrapped" = 0 ] || fail "Backspace and Left moved the picture otherwise"

key Escape
win "Changes made"; answer "Changes made"
back
shot 09-list-again
case "$(caption)" in *"128 x 128"*W94_1*) ;; *) fail "back in the list the caption is \"$(caption)\"" ;; esac
button 471  # "MAIN Buttons"
settle
shot 10-main
[ "$(caption)" = "Voskmar Graphics Editor" ] || fail "the main panel's caption is \"$(caption)\""

panel 10  # "Exit"
gone "Voskmar Graphics Editor"
win "Manage Lumps"; answer "Manage Lumps" Escape
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
echo "desktop: graphics editor panels passed"
exit 0
