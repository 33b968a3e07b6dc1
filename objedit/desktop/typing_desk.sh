#!/bin/sh
# Numbers typed into the thing, sector and linedef dialogs on the desktop,
# fast (xdotool type --delay 12) and at a person's speed (--delay 150),
# driven like a mapper under Xvfb (1366x768) on freedoom2 MAP01, then read
# from the saved PWAD:
# - things mode, J 5, Enter: the type field clicked, Ctrl+A, 70000 typed
#   fast, Enter: OK refuses it ("Number Size Error", 0 to 65535), Enter;
#   3001 typed fast, Enter (OK); J 7: 3005 typed slowly, X 40000 and angle
#   99999 fast, Enter: X is refused, then X 248 (its own), Enter: the
#   angle is refused, then angle 315, OK;
# - sectors mode, J 10: the type field ("1." beside it) 12 typed fast, the
#   tag 77 slowly, the light 200 fast, then Cancel: type and tag stay (the
#   dialog applies them as typed), the light does not (it waits for OK);
#   J 11: the light 200 typed slowly, OK; J 12: type 99999 fast ("1." keeps
#   showing 0) and tag 70000 slowly, Enter: the type is refused, type 9,
#   Enter: the tag is refused, tag 5, OK;
# - linedefs mode, J 100: 158 typed fast into "Edit Side1", then Cancel:
#   linedef 100 keeps its own sidedef (157, LITEBLU4), so the save keeps
#   it; J 100 again: the type 70000 typed fast and the tag 77 slowly, Enter:
#   the type is refused, type 0, OK; J 102 (two-sided): the X offset 40000
#   typed fast, Enter: refused in a box titled " Error" alone, the field
#   keeps 40000, whose zeros Backspace takes away; on "Side 2" the Y offset
#   40000 alike, mended to 4, OK.
# F2 saves; the saved level differs from MAP01 in exactly these values,
# none of them wrapped (no 4464 or 34463).
# Screenshots go to OUTDIR.
#   typing_desk.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
SHELL_DESK=$HERE/../../shell/desktop
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin typing "$2" 1366x768
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null

# Enter (OK) in DIALOG with a number out of range: the range message, shot
# as SHOT and answered; the dialog stays, and VALUE is typed fast into its
# field at X Y in place of the number.
mend()
{
    key Return
    win "Number Size Error"; shot "$2"; key Return
    gone "Number Size Error"
    xdotool windowfocus --sync "$1"
    type_field "$1" "$3" "$4" 12 "$5"
}

# Enter (OK) in DIALOG with an offset out of range: the box titled " Error"
# (the kind once), shot as SHOT and answered; the field keeps the number
# typed, and four Backspaces leave its first digit.
mend_offset()
{
    key Return
    win "^ Error$"; shot "$2"; key Return
    gone "^ Error$"
    xdotool windowfocus --sync "$1"
    key End BackSpace BackSpace BackSpace BackSpace
}

desk_first_run "$PROGRAM"

desk_jump t 5
key Return
win "^Thing 5"; thing=$id
type_field $thing 175 23 12 70000
mend $thing 01-thing-type-70000 175 23 3001
shot 02-thing-3001
key Return
gone "^Thing 5"
desk_jump t 7
key Return
win "^Thing 7"; thing=$id
type_field $thing 175 23 150 3005
shot 03-thing-3005
type_field $thing 375 285 12 40000   # X-coord
type_field $thing 575 285 12 99999   # PolyID/Angle
mend $thing 04-thing-x-40000 375 285 248
mend $thing 05-thing-angle-99999 575 285 315
key Return
gone "^Thing 7"

desk_jump s 10
key Return
win "^Sector 10"; sector=$id
type_field $sector 250 43 12 12      # the type field beside "1."
type_field $sector 250 271 150 77    # the tag
type_field $sector 242 139 12 200    # the light, written only by OK
shot 06-sector-typed
click $sector 155 394               # &Cancel
gone "^Sector 10"
desk_jump s 11
key Return
win "^Sector 11"; sector=$id
type_field $sector 242 139 150 200
shot 07-sector-light
key Return
gone "^Sector 11"
desk_jump s 12
key Return
win "^Sector 12"; sector=$id
type_field $sector 250 43 12 99999
type_field $sector 250 271 150 70000
shot 08-sector-out-of-range          # "1." still reads 0
mend $sector 09-sector-type-99999 250 43 9
mend $sector 10-sector-tag-70000 250 271 5
key Return
gone "^Sector 12"

desk_jump l 100
key Return
win "LineDef 100"; line=$id
type_field $line 747 17 12 158       # "Edit Side1"
shot 11-side-158
click $line 741 614                 # &Cancel
gone "LineDef 100"
desk_jump l 100
key Return
win "LineDef 100"; line=$id
type_field $line 196 485 12 70000    # the type
type_field $line 146 517 150 77      # the tag
shot 12-tag-77
mend $line 13-linedef-type-70000 196 485 0
key Return
gone "LineDef 100"

desk_jump l 102
key Return
win "LineDef 102"; line=$id
type_field $line 407 481 12 40000    # X offset of side 1
mend_offset $line 15-offset-x-40000
click $line 464 17                   # "Side 2"
type_field $line 563 481 12 40000    # Y offset of side 2
mend_offset $line 16-offset-y-40000
shot 17-offset-mended
key Return
gone "LineDef 102"

desk_save "$WORK/MAP01.wad"
win "Voskmar 1.0"
desk_close 14-exit-question || fail "exit code $?"
python3 "$SHELL_DESK/level_diff.py" --objects /usr/share/games/doom/freedoom2.wad "$WORK/MAP01.wad" MAP01 \
    > "$OUTDIR/diff.txt" || fail "the saved level cannot be read"
cat "$OUTDIR/diff.txt"
python3 - "$OUTDIR/diff.txt" <<'PY' || fail "the saved level does not hold what was typed"
import sys
rows = sorted(tuple(l.split()) for l in open(sys.argv[1]))
wanted = sorted([
    ("thing", "5", "type", "3004", "3001"),
    ("thing", "7", "type", "2014", "3005"),
    ("thing", "7", "angle", "0", "315"),
    ("sector", "10", "type", "0", "12"),
    ("sector", "10", "tag", "0", "77"),
    ("sector", "11", "light", "160", "200"),
    ("sector", "12", "type", "0", "9"),
    ("sector", "12", "tag", "0", "5"),
    ("linedef", "100", "tag", "0", "77"),
    ("sidedef", "159", "xoff", "0", "4"),
    ("sidedef", "160", "yoff", "0", "4"),
])
sys.exit(0 if rows == wanted else 1)
PY
echo "desktop: typing into the object dialogs passed, screenshots in $OUTDIR"
