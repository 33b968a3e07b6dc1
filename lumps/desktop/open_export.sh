#!/bin/sh
# The open dialog's pane and the export preview on the desktop, driven
# with xdotool under Xvfb, the game file being freedoom2 with a stray
# GL_PVS lump: Shift+F5 in a folder holding a damaged BMP named
# broken.wad (a 4096 x 4096 header and 100 bytes of pixels) and a PWAD of
# 40,000 lumps; the damaged picture shows no box however often it is
# clicked, and the big PWAD is listed. Then F7, "Export LUMP to a FILE",
# GL_PVS typed into the name box: the game's title picture stands for
# the level lump. Screenshots go to OUTDIR.
#   open_export.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need /usr/bin/python3
desk_need_game "$PROGRAM"
desk_begin lumps-open-export "$2"

desk_first_run "$PROGRAM"
# The game file becomes freedoom2 with a stray GL_PVS lump at its end;
# the program starts again on it, without the start-up notes.
key alt+F4
desk_wait_end || fail "exit code $?"
/usr/bin/python3 - "$WORK" <<'PY' || exit 1
import struct, sys
work = sys.argv[1]
data = open("/usr/share/games/doom/freedoom2.wad", "rb").read()
count, at = struct.unpack("<ii", data[4:12])
extra = b"\1" * 24
body = data[12:at] + extra
dir = data[at:at + 16 * count] + struct.pack("<ii8s", at, len(extra), b"GL_PVS")
open(work + "/game.wad", "wb").write(b"IWAD" + struct.pack("<ii", count + 1, 12 + len(body)) + body + dir)
chk = bytearray(open(work + "/VOSK.CHK", "rb").read())
chk[12:14] = (2).to_bytes(2, "little")  # no AutoStart reminder
chk[263] = 0  # no tip of the day
open(work + "/VOSK.CHK", "wb").write(chk)
prj = bytearray(open(work + "/DOOM2.PRJ", "rb").read())
path = (work + "/game.wad").encode()
prj[4976:4976 + 128] = path + bytes(128 - len(path))
open(work + "/DOOM2.PRJ", "wb").write(prj)
# A BMP header of 4096 x 4096 8-bit pixels, 100 of them there.
bmp = b"BM" + struct.pack("<IIIIiiHHIIiiII", 14 + 40 + 1024 + 100, 0, 14 + 40 + 1024, 40, 4096, 4096, 1, 8, 0, 0, 0, 0, 0, 0)
open(work + "/broken.wad", "wb").write(bmp + b"\x55" * (1024 + 100))
# 40,000 lumps of 4 bytes.
count = 40000
data = b"".join(struct.pack("<i", i) for i in range(count))
entries = b"".join(struct.pack("<ii8s", 12 + 4 * i, 4, b"L%07d" % i) for i in range(count))
open(work + "/lumps40k.wad", "wb").write(b"PWAD" + struct.pack("<ii", count, 12 + len(data)) + data + entries)
PY
desk_run "$WORK/Voskmar"
win "Voskmar 1.0"; main=$id

# The project's PWAD folder is the program's: the dialog opens there.
key shift+F5
win "Open PWAD"; dialog=$id
before=$(xdotool search --onlyvisible --name . 2>/dev/null | wc -l)
# The file list's lines ([..], [voskmar], broken.wad, game.wad,
# lumps40k.wad) are 15 pixels apart from 41 below the dialog's top.
# The clicks are single clicks: apart by more than the desktop's double
# click time (a second), as a double click opens the file.
for i in 1 2 3; do
    xdotool mousemove --window "$dialog" 60 71 click 1
    settle 10
    sleep 1.1
done
shot 60-broken-picture
now=$(xdotool search --onlyvisible --name . 2>/dev/null | wc -l)
[ "$now" = "$before" ] || fail "a damaged picture opened a window ($before windows before, $now after)"
# Two lines down, with the keys of the list.
xdotool key Down Down
settle 30
shot 61-lumps40k
answer "Open PWAD" Escape
win "Voskmar 1.0"

key F7
win "Manage Lumps"
click "$id" 142 244  # "Export LUMP to a FILE"
win "Export Lumps"; dlg=$id
click "$dlg" 60 20    # the name box: typing finds the lump
key ctrl+a
xdotool type GL_PVS
settle 10
shot 63-title-for-a-level-lump
eval "$(xdotool getwindowgeometry --shell --prefix E "$dlg")"
desk_pictures
convert "$OUTDIR/63-title-for-a-level-lump.png" -crop "280x280+$((EX + 501))+$((EY + 9))" +repage "$OUTDIR/63-pane.png"
# Freedoom's title has an orange loop in its name; text has no orange.
orange=$(convert "$OUTDIR/63-pane.png" -fx '(r>0.6&&g>0.15&&g<0.6&&b<0.25)?1:0' -format '%[fx:round(mean*w*h)]' info:)
[ "$orange" -gt 100 ] || fail "the preview of GL_PVS shows no title picture ($orange orange pixels)"
answer "Export Lumps" Escape
answer "Manage Lumps" Escape
rm -f "$OUTDIR"/*.xwd
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
