#!/bin/sh
# The graphics editor's "Import Direct" on the desktop, driven like a mapper
# with xdotool under Xvfb: a PWAD of freedoom2's TROOA1 and W94_1 is opened,
# W94_1 is opened with EDIT, "Import Direct" chooses TROOA1 in "Voskmar -
# Paste any Resident Graphic", the graphic follows the pointer over the
# image with its dotted frame, a click stamps it and Esc ends the placement;
# S saves W94_1 in place. The drawing window shows TROOA1 over the wall,
# and the saved W94_1 holds TROOA1's opaque pixels while the file's other
# lumps keep their bytes. Screenshots go to OUTDIR.
#   graphics_paste.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need /usr/bin/python3
desk_need_game "$PROGRAM"
desk_begin gfx-paste "$2"

/usr/bin/python3 "$HERE/../../shell/desktop/copy_level.py" /usr/share/games/doom/freedoom2.wad MAP01 "$WORK/LEVEL.WAD" || exit 1
/usr/bin/python3 "$HERE/gfx_wad.py" "$WORK/LEVEL.WAD" "$WORK/GFX.WAD" TROOA1 W94_1 || exit 1
cp "$WORK/GFX.WAD" "$WORK/BEFORE.WAD"

desk_first_run "$PROGRAM"
key shift+F5
win "Open PWAD"; xdotool type "$WORK/GFX.WAD"; answer "Open PWAD"
win "Voskmar 1.0"
key F7
win "Manage Lumps"
xdotool mousemove --window "$id" 142 386 click 1  # "Voskmar Graphics Editor"
win "Voskmar Graphics Editor"; editor=$id
eval "$(xdotool getwindowgeometry --shell --prefix E "$editor")"
xdotool mousemove --window "$editor" 85 $(((EHEIGHT - 230) / 2 + 10)) click 1  # "DRAWing mode"
settle
# W94_1, the list's third line; then EDIT.
xdotool mousemove --window "$editor" 70 84 click 1
settle
xdotool mousemove --window "$editor" 85 310 click 1
settle
shot 30-w94
# "Import Direct", the second button of the edit panel.
xdotool mousemove --window "$editor" 85 253 click 1
win "Paste any Resident Graphic"; dialog=$id
xdotool mousemove --window "$dialog" 60 41 click 1
for i in 1 2 3 4 5 6 7 8; do xdotool key --clearmodifiers BackSpace; done
xdotool type TROOA1
settle
shot 31-paste-dialog
key Return
gone "Paste any Resident Graphic"
# The graphic follows the pointer over the middle of the image.
cx=$((170 + (EWIDTH - 171) / 2)); cy=$(((EHEIGHT - 20) / 2))
move --window "$editor" $((cx - 40)) $((cy - 40))
xdotool mousemove --window "$editor" $((cx - 30)) $((cy - 30))
settle
shot 32-placing
xdotool click 1
settle
xdotool key Escape
settle
shot 33-stamped
xdotool key s
settle
desk_pictures
crop="$((EWIDTH - 171))x$((EHEIGHT - 20))+$((EX + 170))+$EY"
for n in 30-w94 32-placing 33-stamped; do
    convert "$OUTDIR/$n.png" -crop "$crop" +repage "$OUTDIR/$n-drawing.png" || fail "crop $n"
done
compare -metric AE "$OUTDIR/30-w94-drawing.png" "$OUTDIR/33-stamped-drawing.png" null: 2>"$WORK/stamp.ae"
stamp=$(cut -d' ' -f1 "$WORK/stamp.ae")
echo "desktop: the stamp changed $stamp screen pixels"
[ "${stamp%%.*}" -gt 0 ] 2>/dev/null || fail "the stamp changed nothing on the screen"
# The saved W94_1: TROOA1's opaque pixels, all at one offset, over the wall;
# the other lumps as they were.
/usr/bin/python3 - "$WORK/BEFORE.WAD" "$WORK/GFX.WAD" <<'PY' || fail "the saved file"
import struct, sys
def lumps(path):
    d = open(path, "rb").read()
    n, o = struct.unpack("<ii", d[4:12])
    out = {}
    for i in range(n):
        a, s, name = struct.unpack("<ii8s", d[o + 16 * i:o + 16 * i + 16])
        out[name.rstrip(b"\0").decode()] = d[a:a + s]
    return out
def pixels(b):
    w, h = struct.unpack("<hh", b[:4])
    px = [[None] * w for _ in range(h)]
    for x in range(w):
        at = struct.unpack("<I", b[8 + 4 * x:12 + 4 * x])[0]
        row = -1
        while b[at] != 255:
            top, n = b[at], b[at + 1]
            row = row + top if 0 <= row and top <= row else top
            for i in range(n):
                if row + i < h:
                    px[row + i][x] = b[at + 3 + i]
            at += n + 4
    return w, h, px
before, after = lumps(sys.argv[1]), lumps(sys.argv[2])
for name in before:
    if name != "W94_1" and before[name] != after[name]:
        sys.exit("lump %s changed" % name)
w, h, old = pixels(before["W94_1"])
w2, h2, new = pixels(after["W94_1"])
tw, th, troo = pixels(before["TROOA1"])
assert (w, h) == (w2, h2), "size changed"
changed = [(x, y) for y in range(h) for x in range(w) if old[y][x] != new[y][x]]
if not changed:
    sys.exit("W94_1 unchanged")
# Find the offset at which every changed pixel is TROOA1's opaque pixel.
for dy in range(-th, h):
    for dx in range(-tw, w):
        ok = True
        for x, y in changed:
            tx, ty = x - dx, y - dy
            if not (0 <= tx < tw and 0 <= ty < th) or troo[ty][tx] is None or troo[ty][tx] != new[y][x]:
                ok = False
                break
        if ok:
            print("desktop: W94_1 saved with %d pixels of TROOA1 at %d,%d" % (len(changed), dx, dy))
            sys.exit(0)
sys.exit("the changed pixels are not TROOA1's")
PY
exit 0
