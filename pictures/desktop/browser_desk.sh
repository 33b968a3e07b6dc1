#!/bin/sh
# The texture browser in the running editor on the desktop, driven like a
# mapper with xdotool under Xvfb on freedoom2 MAP01: linedef 50's dialog
# ("EditLineDef2") opens, a click on its NORMAL pane opens the browser
# titled "Textures", whose captions stay under their own cells; a click on
# a cell of the second row puts its name, size and patch count into the
# window's title, where the desktop shows it; Page Down pages, "s" jumps to the first name beginning with S, the window
# is made larger (the grid follows) and a double click on the first cell
# picks it; the dialog's NORMAL field takes the name, OK writes it and F2
# saves: the saved level differs from MAP01 only in that sidedef's middle
# texture, which is the first texture name beginning with S. With SHOT (the
# headless drawing of the same browser at a given size), the browser's
# first page on the desktop must match it pixel for pixel, but for the
# band of the tool strip that lies over its top. Screenshots go to OUTDIR.
#   browser_desk.sh PROGRAM OUTDIR [SHOT]
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
SHELL_DESK=$HERE/../../shell/desktop
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin browser "$2" 1366x768
DESK_XWD=1
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null

# The first wall texture name beginning with S, as the browser sorts them.
first_s=$(python3 - <<'PY'
import struct
data = open("/usr/share/games/doom/freedoom2.wad", "rb").read()
_, count, offset = struct.unpack_from("<4sii", data, 0)
names = set()
for i in range(count):
    pos, size, name = struct.unpack_from("<ii8s", data, offset + 16 * i)
    if name.rstrip(b"\0") in (b"TEXTURE1", b"TEXTURE2"):
        n = struct.unpack_from("<i", data, pos)[0]
        for k in range(n):
            at = struct.unpack_from("<i", data, pos + 4 + 4 * k)[0]
            names.add(data[pos + at:pos + at + 8].rstrip(b"\0").upper())
print(min(n for n in names if n.startswith(b"S")).decode())
PY
)
[ -n "$first_s" ] || fail "no texture name beginning with S"

desk_first_run "$PROGRAM"
desk_jump l 50
key Return
win "LineDef 50"; line=$id
shot 01-linedef
click $line 650 342          # the NORMAL pane: the browser
win "^Textures$"; browser=$id
fits
shot 02-browser
if [ -n "$3" ]; then
    desk_pictures
    eval "$(xdotool getwindowgeometry --shell --prefix B "$browser")"
    "$3" "$BWIDTH" "$BHEIGHT" "$WORK/headless.png" || fail "no headless drawing"
    cp "$WORK/headless.png" "$OUTDIR/02-headless.png"
    convert "$OUTDIR/02-browser.png" -crop "${BWIDTH}x$BHEIGHT+$BX+$BY" +repage -depth 8 "rgb:$WORK/desk.rgb"
    convert "$WORK/headless.png" -depth 8 "rgb:$WORK/headless.rgb"
    python3 - "$WORK/desk.rgb" "$WORK/headless.rgb" "$BWIDTH" <<'PY' || fail "the desktop browser differs from the headless one"
import sys
a, b, w = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read(), int(sys.argv[3])
strip = 24 * w * 3  # the tool strip's band at the top
bad = sum(1 for i in range(strip, len(a), 3) if a[i:i + 3] != b[i:i + 3]) if len(a) == len(b) else -1
print("pixels that differ below the strip:", bad)
sys.exit(0 if bad == 0 else 1)
PY
fi
picked() { xdotool getwindowname $browser | grep -Eq "$1"; }
click $browser 40 120
desk_until 10 "the title shows no pick" picked '^Textures - [A-Z0-9_-]+ [0-9]+x[0-9]+ [0-9]+ patches$'
title=$(xdotool getwindowname $browser)
echo "title after a click: $title"
shot 02-picked-cell
key Next
shot 03-page-down
# The first name beginning with S is chosen, which the title names.
desk_mark; xdotool type --delay 60 s
desk_until 10 "typing s did not choose $first_s" picked "^Textures - $first_s "
settle
shot 04-typed-s
desk_mark; xdotool windowsize --sync $browser 900 620; settle
shot 05-resized
# The first cell: the grid starts one pixel down, at most half a step in.
xdotool mousemove --window $browser 40 45 click --repeat 2 --delay 80 1
gone "^Textures"
win "LineDef 50"
shot 06-picked
click $line 644 613          # OK
gone "LineDef 50"
rm -f "$OUTDIR"/*.xwd

desk_save "$WORK/MAP01.wad"
win "Voskmar 1.0"
desk_close || fail "exit code $?"
python3 "$SHELL_DESK/level_diff.py" --objects /usr/share/games/doom/freedoom2.wad "$WORK/MAP01.wad" MAP01 \
    > "$OUTDIR/diff.txt" || fail "the saved level cannot be read"
cat "$OUTDIR/diff.txt"
python3 - "$OUTDIR/diff.txt" "$first_s" <<'PY' || fail "the saved level does not hold the picked texture alone"
import sys
rows = [l.split() for l in open(sys.argv[1])]
ok = len(rows) == 1 and rows[0][0] == "sidedef" and rows[0][2] == "middle" and rows[0][4] == sys.argv[2]
sys.exit(0 if ok else 1)
PY
echo "desktop: texture browser passed ($first_s picked), screenshots in $OUTDIR"
