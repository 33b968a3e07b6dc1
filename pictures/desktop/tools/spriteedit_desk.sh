#!/bin/sh
# The sprite offset editor on the desktop (a small program until the lump
# tools menu opens it), driven like a user with xdotool under Xvfb on a PWAD
# of freedoom2's sprites: the file dialog is cancelled (the PWAD the program
# opened stays), "TROOA1" is typed into the name field (X 23, Y 56), two
# clicks on the X spin's upper arrow make X 25, "&Apply" writes it; 40000
# typed into X fast (xdotool type --delay 12) and at a person's speed
# (--delay 150) stays in the field as typed and "&Apply" refuses it with
# the range message, writing nothing; 1717 typed slowly is written, then
# 25 typed fast; the sprite browser picks the next sprite with Right and
# Enter, "E&xit" ends. Between, another program rewrites the PWAD: with
# TROOA1 swapped with the lump before it, "&Apply" writes 26 where TROOA1
# now lies, and after the swap back 25; with TROOA1 taken out it refuses in
# a message and writes nothing. The file then differs from the sprites only
# in TROOA1's left offset (25).
# Screenshots go to OUTDIR.
#   spriteedit_desk.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin spriteedit "$2"

python3 - "$WORK/SPRITES.WAD" <<'PY' || fail "no sprite PWAD"
import struct, sys
data = open("/usr/share/games/doom/freedoom2.wad", "rb").read()
_, count, offset = struct.unpack_from("<4sii", data, 0)
entries = [struct.unpack_from("<ii8s", data, offset + 16 * i) for i in range(count)]
names = [e[2].rstrip(b"\0") for e in entries]
body, directory, at = [], [], 12
for pos, size, name in entries[names.index(b"S_START") + 1:names.index(b"S_END")]:
    directory.append(struct.pack("<ii8s", at, size, name))
    body.append(data[pos:pos + size])
    at += size
open(sys.argv[1], "wb").write(struct.pack("<4sii", b"PWAD", len(directory), at) + b"".join(body) + b"".join(directory))
PY
cp "$WORK/SPRITES.WAD" "$WORK/ORIGINAL.WAD"

desk_run "$PROGRAM" "$WORK" "$WORK/SPRITES.WAD"
win "Open SPRITE PWAD"
key Escape
win "Sprite Edit"; editor=$id
fits
shot 01-editor
type_field $editor 80 41 60 TROOA1   # the name field
shot 02-trooa1
click $editor 106 398        # the X spin, upper arrow
click $editor 106 398
shot 03-x-25
click $editor 215 494        # &Apply
shot 04-applied
# TROOA1's left offset as the file holds it (Apply writes it at once).
troo_x()
{
    python3 - "$WORK/SPRITES.WAD" <<'PY'
import struct, sys
b = open(sys.argv[1], "rb").read()
_, count, offset = struct.unpack_from("<4sii", b, 0)
for i in range(count):
    pos, size, name = struct.unpack_from("<ii8s", b, offset + 16 * i)
    if name.rstrip(b"\0") == b"TROOA1":
        print(struct.unpack_from("<h", b, pos + 4)[0])
PY
}
written()
{
    for i in $(seq 1 100); do
        [ "$(troo_x)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "TROOA1's left offset is $(troo_x), not $1"
}
written 25
for delay in 12 150; do
    type_field $editor 60 405 $delay 40000    # the X field
    click $editor 215 494    # &Apply: refused
    win "NumSizeError"
    shot 04-refused-$delay
    answer "NumSizeError"
    win "Sprite Edit"
    [ "$(troo_x)" = 25 ] || fail "a refused offset was written: $(troo_x)"
done
type_field $editor 60 405 150 1717
click $editor 215 494
written 1717
type_field $editor 60 405 12 25
click $editor 215 494
written 25
shot 04-back-to-25
# Another program rewrites the PWAD meanwhile (HOW: "swap" TROOA1 with the
# lump before it, "back" with the lump after it, "drop" it).
rewrite()
{
    python3 - "$WORK/SPRITES.WAD" "$1" <<'PY'
import struct, sys
path, how = sys.argv[1], sys.argv[2]
b = open(path, "rb").read()
_, count, offset = struct.unpack_from("<4sii", b, 0)
lumps = []
for i in range(count):
    pos, size, name = struct.unpack_from("<ii8s", b, offset + 16 * i)
    lumps.append((name, b[pos:pos + size]))
i = [n.rstrip(b"\0") for n, _ in lumps].index(b"TROOA1")
if how == "swap":
    lumps[i - 1], lumps[i] = lumps[i], lumps[i - 1]
elif how == "back":
    lumps[i], lumps[i + 1] = lumps[i + 1], lumps[i]
else:
    del lumps[i]
body, directory, at = [], [], 12
for name, data in lumps:
    directory.append(struct.pack("<ii8s", at, len(data), name))
    body.append(data)
    at += len(data)
open(path, "wb").write(struct.pack("<4sii", b"PWAD", len(directory), at) + b"".join(body) + b"".join(directory))
PY
}
# Apply writes where the file now holds TROOA1, never over the lump that
# took its old place; swapped back, the next Apply finds it again.
rewrite swap || fail "no swap"
type_field $editor 60 405 12 26
click $editor 215 494
written 26
shot 04-applied-where-it-moved
rewrite back || fail "no swap back"
type_field $editor 60 405 12 25
click $editor 215 494
written 25
# Taken out: Apply says so in a message and writes nothing.
cp "$WORK/SPRITES.WAD" "$WORK/KEPT.WAD"
rewrite drop || fail "no drop"
cp "$WORK/SPRITES.WAD" "$WORK/DROPPED.WAD"
type_field $editor 60 405 12 27
click $editor 215 494
win "Voskmar Error"
shot 04-apply-refused
answer "Voskmar Error"
cmp "$WORK/SPRITES.WAD" "$WORK/DROPPED.WAD" || fail "Apply wrote into the file without TROOA1"
echo "desktop: Apply wrote TROOA1's offset where it moved and refused the file without it"
cat "$WORK/KEPT.WAD" >"$WORK/SPRITES.WAD"
win "Sprite Edit"
type_field $editor 60 405 12 25
click $editor 215 494
written 25
click $editor 330 494        # &Sprite Browse
win "^Sprites"
# Right moves the choice to the next sprite, which the title then names.
# On a heavily loaded machine the browser's tool bar, shown after it, may
# still hold the keyboard: then the sprite is clicked, as a mapper would.
browser=$id
named()
{
    for i in $(seq 1 100); do
        xdotool getwindowname "$browser" 2>/dev/null | grep -q -- "$1" && return 0
        sleep 0.1
    done
    return 1
}
shot 05-browser
key Right
if ! named TROOA2A8; then
    echo "desktop: Right did not reach the browser; TROOA2A8 clicked instead"
    xdotool mousemove 100 55 click 1
    settle
    named TROOA2A8 || fail "the browser chose nothing: $(xdotool getwindowname "$browser")"
fi
key Return
gone "^Sprites"
win "Sprite Edit"
shot 06-picked
click $editor 705 494        # E&xit
desk_wait_end || fail "exit code $?"
cat "$OUTDIR/program.out" | grep -v ALSA
grep -q "^result=1 name=TROOA2A8" "$OUTDIR/program.out" || fail "the browser's pick did not arrive"
python3 - "$WORK/ORIGINAL.WAD" "$WORK/SPRITES.WAD" <<'PY' || fail "the file does not hold TROOA1's new offset alone"
import struct, sys
a, b = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
# The bytes that differ, found by halves (a byte at a time would take long).
def differing(lo, hi):
    if a[lo:hi] == b[lo:hi]:
        return []
    if hi - lo == 1:
        return [lo]
    mid = (lo + hi) // 2
    return differing(lo, mid) + differing(mid, hi)
diff = differing(0, min(len(a), len(b)))
_, count, offset = struct.unpack_from("<4sii", b, 0)
troo = [struct.unpack_from("<ii8s", b, offset + 16 * i)[0] for i in range(count)
        if struct.unpack_from("<ii8s", b, offset + 16 * i)[2].rstrip(b"\0") == b"TROOA1"][0]
print("changed bytes:", diff, "TROOA1 at", troo, "offsets", struct.unpack_from("<hh", b, troo + 4))
sys.exit(0 if len(a) == len(b) and diff == [troo + 4] and struct.unpack_from("<h", b, troo + 4)[0] == 25 else 1)
PY
echo "desktop: sprite editor passed, screenshots in $OUTDIR"
