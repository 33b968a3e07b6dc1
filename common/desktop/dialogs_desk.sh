#!/bin/sh
# The shared dialogs on the desktop, driven like a user with xdotool under
# Xvfb: a file picked in the open dialog by typing its name, another by a
# double click in the list, a wrong then a right number in an input dialog,
# and a long log scrolled in "ListFile". Screenshots go to OUTDIR.
#   dialogs_desk.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
[ -x "$PROGRAM" ] || { echo "desktop: $PROGRAM is not built, skipped"; exit 77; }
desk_begin dialogs "$2" 1024x768
for name in AAA.WAD FREEDOOM2.WAD maps.wad; do printf 'PWAD\0\0\0\0\14\0\0\0' > "$WORK/$name"; done
mkdir "$WORK/sub"
i=1
while [ $i -le 400 ]; do
  echo "$i. ** Duplicate ** entry$i DEMO1 in PWAD - ignored (use F7 Lump tool to fix) ** $WORK/maps.wad"
  i=$((i + 1))
done > "$WORK/VoskErrorLog"

desk_run "$PROGRAM" "$WORK" "$WORK/VoskErrorLog"

# 1. Typed into the name box: case is ignored by the *.wad filter.
win "Pick by typing"
xdotool type --delay 40 FREEDOOM2.WAD; settle
shot 01-open-typed
key Return
gone "Pick by typing"

# 2. A double click on the third line of the list: "[..]", "[sub]",
# "AAA.WAD", ...; the list starts 32 pixels down, 16 pixels a line.
win "Pick by double click"
click "$id" 60 $((32 + 2 * 16 + 8))
shot 02-open-selected
xdotool mousemove --window "$id" 60 $((32 + 2 * 16 + 8)) click --repeat 2 --delay 80 1
gone "Pick by double click"

# 3. The input dialog (it has no title): 300 is outside 1..255, then 12.
win_untitled
input=$id
key ctrl+a; xdotool type --delay 40 300; settle
shot 03-input-wrong
key Return
# The range message (no title either) goes with a key.
win_untitled
[ "$id" != "$input" ] || fail "no range message"
shot 04-range-message
key Return
xdotool windowfocus --sync "$input"
key ctrl+a; xdotool type --delay 40 12; settle
shot 05-input-right
key Return

# 4. The long log, scrolled down with the wheel over the text.
win "Long log"
shot 06-listfile-top
xdotool mousemove --window "$id" 280 200
i=0; while [ $i -lt 30 ]; do xdotool click 5; i=$((i + 1)); done; settle
shot 07-listfile-scrolled
key Return
desk_wait_end || fail "exit code $?"
cat "$OUTDIR/program.out"
grep -q "^typed=$WORK/FREEDOOM2.WAD$" "$OUTDIR/program.out" || fail "typed name not chosen"
grep -q "^clicked=$WORK/AAA.WAD$" "$OUTDIR/program.out" || fail "double-clicked name not chosen"
grep -q "^number=12 ok=1$" "$OUTDIR/program.out" || fail "the right number was not taken"
desk_pictures
cmp -s "$OUTDIR/06-listfile-top.png" "$OUTDIR/07-listfile-scrolled.png" && fail "the log did not scroll"
echo "desktop: dialogs passed, screenshots in $OUTDIR"
