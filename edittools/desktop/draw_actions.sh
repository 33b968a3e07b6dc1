#!/bin/sh
# A drawing that cuts a sector leaves the pieces outside it their sector,
# tag and special, on the desktop under Xvfb: PWADs opened as "Voskmar
# PWAD", a shape drawn with Ctrl+D, F2, the saved level read back.
# lift.wad is freedoom1's E3M6 as MAP01: a triangle (1576,1072),
# (1392,1176), (1392,968) over most of its lift (sector 11,
# (1344,960)-(1472,1152), tag 15, lowered by the switches on linedefs 116
# and 118) leaves the lift's west part outside (01-lift). square.wad is
# freedoom2's MAP12: a 2,048-unit square (-552,-1224)-(1496,824) goes
# across secrets and damaging floors (03-square). Two clicks across the
# lift, (1400,944) to (1400,1168), are cut where they cross its walls and
# leave both pieces the lift, without asking how to split (02-lift-two-clicks). Every side of a linedef
# away from the shape shows a sector as it was (heights, flats, light,
# special, tag); the lift's west part is the lift, the piece inside the
# triangle a sector without its tag.
#   draw_actions.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
[ -r /usr/share/games/doom/freedoom1.wad ] || { echo "desktop: no freedoom1.wad, skipped"; exit 77; }
desk_begin draw-actions "$2"
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null

# Each PWAD, and the map point under the pointer after Home at a scale of
# 0.25 (the middle of the level's bounds, 16 pixels lower).
python3 - "$HERE/../../scripts" "$WORK" >"$WORK/views" <<'PY' || exit 1
import struct, sys
sys.path.insert(0, sys.argv[1])
import wadfile

def copy(iwad, name, out):
    entries = wadfile.lumps(open(iwad, "rb").read())
    names = [n.rstrip(b"\0") for n, _ in entries]
    start = names.index(name)
    level = {names[i]: entries[i][1] for i in range(start + 1, start + 11)}
    # Deathmatch starts on the first player's, so that saving asks nothing.
    things = [struct.unpack_from("<5h", level[b"THINGS"], i) for i in range(0, len(level[b"THINGS"]), 10)]
    if not any(t[3] == 11 for t in things):
        x, y = next((t[0], t[1]) for t in things if t[3] == 1)
        level[b"THINGS"] += struct.pack("<5h", x, y, 90, 11, 7) * 4
    open(sys.argv[2] + "/" + out, "wb").write(wadfile.pwad([(b"MAP01", b"")] + list(level.items())))
    points = struct.unpack("<%dh" % (len(level[b"VERTEXES"]) // 2), level[b"VERTEXES"])
    xs, ys = points[0::2], points[1::2]
    print(out, (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2 - 64)

copy("/usr/share/games/doom/freedoom1.wad", b"E3M6", "lift.wad")
copy("/usr/share/games/doom/freedoom2.wad", b"MAP12", "square.wad")
PY

desk_first_run "$PROGRAM"
key alt+F4
desk_wait_end || fail "exit code $?"

# Brings the map point $1 $2 near the middle of the view: at a scale of
# 0.125 ("8") the pointer goes onto it, and "4" centres the view on the
# pointer's map point (CX CY, a whole number of pixels from the last) at
# 0.25, the pointer in the middle.
look_at()
{
    key 8
    dx=$((($1 - CX) / 8)) dy=$((($2 - CY) / 8))
    xdotool mousemove --window "$main" $((VX + dx)) $((VY - dy)); settle
    key 4
    CX=$((CX + 8 * dx)) CY=$((CY + 8 * dy))
    desk_pointer_in_main
}

while read -r wad cx cy; do
    eval "view_${wad%.wad}='$cx $cy'"
done <"$WORK/views"

desk_open_level lift.wad 8 $view_lift reminder
look_at 1480 1072
desk_line_draw right 1576 1072 1392 1176 1392 968
shot 01-lift
desk_save "$WORK/lift-saved.wad"
desk_close || fail "exit code $?"

# Two clicks across the lift, cut where they cross its walls: a drawing,
# no "Split Options".
desk_open_level lift.wad 8 $view_lift
look_at 1480 1072
desk_line_draw right 1400 944 1400 1168
xdotool search --onlyvisible --name "Split Options" >/dev/null 2>&1 && fail "two clicks cut at the lift's walls opened Split Options"
shot 02-lift-two-clicks
desk_save "$WORK/lift-two-clicks.wad"
desk_close || fail "exit code $?"

desk_open_level square.wad 8 $view_square
look_at 472 -200
desk_line_draw right -552 -1224 -552 824 1496 824 1496 -1224
shot 03-square
desk_save "$WORK/square-saved.wad"
desk_close || fail "exit code $?"

python3 - "$HERE/../../shell/desktop" "$WORK" > "$OUTDIR/kept.txt" <<'PY' ||
import struct, sys
sys.path.insert(0, sys.argv[1])
from level_diff import level_lumps

def level(name):
    lumps = level_lumps(sys.argv[2] + "/" + name, "MAP01")
    records = lambda lump, size: [lumps[lump][i:i + size] for i in range(0, len(lumps[lump]), size)]
    return {"lines": [struct.unpack("<7H", r) for r in records("LINEDEFS", 14)],
            "sides": [struct.unpack("<hh8s8s8sH", r)[5] for r in records("SIDEDEFS", 30)],
            "sectors": [struct.unpack("<hh8s8shHH", r) for r in records("SECTORS", 26)],
            "points": [struct.unpack("<hh", r) for r in records("VERTEXES", 4)]}

def sector(lv, line, side):
    sd = lv["lines"][line][5 + side]
    return -1 if sd == 0xFFFF else lv["sides"][sd]

faults = []
def expect(ok, what):
    print("ok  " if ok else "FAIL", what)
    ok or faults.append(what)

# Every side of a linedef of before whose box lies two units or more from
# the shape's box shows a sector of the same content after.
def away_as_it_was(before, after, x1, y1, x2, y2, what):
    away, acting, lost = 0, 0, []
    for i, l in enumerate(before["lines"]):
        (ax, ay), (bx, by) = before["points"][l[0]], before["points"][l[1]]
        if max(ax, bx) >= x1 - 2 and min(ax, bx) <= x2 + 2 and max(ay, by) >= y1 - 2 and min(ay, by) <= y2 + 2:
            continue
        for side in (0, 1):
            was = sector(before, i, side)
            if was < 0:
                continue
            now = sector(after, i, side)
            away += 1
            acting += before["sectors"][was][5] != 0 or before["sectors"][was][6] != 0
            if now < 0 or after["sectors"][now] != before["sectors"][was]:
                lost.append("linedef %d side %d: sector %d %s became %d %s" % (
                    i, side, was, before["sectors"][was][4:], now, after["sectors"][now][4:] if now >= 0 else ""))
    print(what, ":", away, "sides away from the shape,", acting, "of them of sectors with a special or tag")
    for line in lost[:20]:
        print("  ", line)
    expect(away > 100 and acting > 0 and not lost, what + ": every side away from the shape shows what it showed")

before, after = level("lift.wad"), level("lift-saved.wad")
away_as_it_was(before, after, 1392, 968, 1576, 1176, "lift")
corners = {(1576, 1072), (1392, 1176), (1392, 968)}
expect(corners <= set(after["points"]), "lift: the triangle's corners where they were clicked")
west, lift = sector(after, 118, 1), before["sectors"][11]
print("linedef 118 (the lift's west wall): back sector", west, after["sectors"][west] if west >= 0 else "")
expect(west == 11 and after["sectors"][11] == lift, "lift: its west part is still the lift, tag 15")
expect(all(after["lines"][i][3:5] == (62, 15) for i in (116, 118)), "lift: both switches lower tag 15")
inside = [s for s in set(after["sides"]) if s >= len(before["sectors"])]
print("new sectors:", [(s, after["sectors"][s]) for s in inside])
expect(any(after["sectors"][s][:5] == lift[:5] and after["sectors"][s][5:] == (0, 0) for s in inside),
       "lift: the piece inside the triangle is as high as the lift, without its special and tag")

after = level("lift-two-clicks.wad")
away_as_it_was(before, after, 1400, 944, 1400, 1168, "lift, two clicks")
expect(sum(s == lift for s in after["sectors"]) == sum(s == lift for s in before["sectors"]) + 1,
       "lift, two clicks: both pieces are the lift, tag 15")

before, after = level("square.wad"), level("square-saved.wad")
away_as_it_was(before, after, -552, -1224, 1496, 824, "MAP12 square")
expect({(-552, -1224), (-552, 824), (1496, 824), (1496, -1224)} <= set(after["points"]),
       "MAP12 square: its corners where they were clicked")
sys.exit(1 if faults else 0)
PY
    { cat "$OUTDIR/kept.txt"; fail "a drawing took the actions of sectors outside it"; }
cat "$OUTDIR/kept.txt"
echo "desktop: drawings that keep the actions outside them passed, screenshots in $OUTDIR"
