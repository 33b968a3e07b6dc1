#!/bin/sh
# The modifier keys follow the keys really held, on the desktop under Xvfb
# on freedoom2 MAP01, typed like a mapper with xdotool: in things mode J
# makes thing 5 current, Shift+Enter opens its dialog with the type popup
# (01-type-popup), "6" and "D" choose a type (its dialog closes); Shift was
# let go while the dialog had the keys. Then Ins adds a thing at the
# pointer in open ground (02-inserted) and F2 asks for the PWAD to save
# into, as F2 does, not for another level as Shift+F2 would. The saved
# level has one thing more, and thing 5 the type chosen.
#   modifier_keys.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin modifier-keys "$2"
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null

desk_first_run "$PROGRAM"
desk_jump t 5
# Shift goes down and up with Enter, at once: the dialog and its popup
# come after.
key shift+Return
shot 01-type-popup
key 6
key d
win "Voskmar 1.0"
move --window "$main" 100 300
key Insert
shot 02-inserted
desk_save "$WORK/MAP01.wad"
win "Voskmar 1.0"
desk_close 03-exit-question || fail "exit code $?"
python3 "$HERE/level_diff.py" --objects /usr/share/games/doom/freedoom2.wad "$WORK/MAP01.wad" MAP01 \
    > "$OUTDIR/diff.txt" || fail "the saved level cannot be read"
cat "$OUTDIR/diff.txt"
python3 - "$OUTDIR/diff.txt" <<'PY' || fail "Ins added no thing, or thing 5 kept its type"
import sys
rows = [l.split() for l in open(sys.argv[1])]
typed = [r for r in rows if r[:3] == ["thing", "5", "type"]]
count = [r for r in rows if r[:2] == ["count", "thing"]]
print("thing 5:", typed, "things:", count)
sys.exit(0 if typed and count and int(count[0][3]) == int(count[0][2]) + 1 else 1)
PY
echo "desktop: modifier keys passed, screenshots in $OUTDIR"
