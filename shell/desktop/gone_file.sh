#!/bin/sh
# A PWAD that goes away under the editor, on the desktop under Xvfb, typed
# like a mapper with xdotool: "Voskmar two.wad" (freedoom2's MAP01 and
# MAP02), thing 0 of MAP01 deleted, then two.wad moved away as a file
# manager would. Shift+F2, Down: MAP02's preview names the missing file
# under it (01-preview); OK: one box says which file cannot be read and why
# (02-not-opened). The program runs on with MAP01 and its change
# (03-map01-kept); F2 then saves the level from memory, with a note
# (04-from-memory), into saved.wad with nodes: MAP01 without that thing.
#   gone_file.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin gone-file "$2"
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null
python3 "$HERE/copy_level.py" /usr/share/games/doom/freedoom2.wad MAP01,MAP02 "$WORK/two.wad" || exit 1

desk_first_run "$PROGRAM"
key alt+F4
desk_wait_end || fail "exit code $?"
# Later starts go straight to the level: no AutoStart reminder, no tip.
python3 - "$WORK/VOSK.CHK" <<'PY' || exit 1
import sys
chk = bytearray(open(sys.argv[1], "rb").read())
chk[12:14] = (2).to_bytes(2, "little")
chk[263] = 0
open(sys.argv[1], "wb").write(chk)
PY
desk_run "$WORK/Voskmar" "$WORK/two.wad"
win "Voskmar 1.0 - .*two.wad"; main=$id

desk_jump t 10
key Delete
win "Voskmar 1.0 - .*two.wad"
mv "$WORK/two.wad" "$WORK/moved.wad"

key shift+F2
win "Voskmar Confirm"; answer "Voskmar Confirm"  # the unsaved change: Yes, go on
win "Voskmar - Edit a Level"
key Down
shot 01-preview
answer "Voskmar - Edit a Level"
win "Voskmar Error"; shot 02-not-opened; answer "Voskmar Error"
win "Voskmar 1.0 - .*two.wad"
shot 03-map01-kept
kill -0 "$pid" 2>/dev/null || fail "the program ended"
title=$(xdotool getwindowname "$main")
case $title in *MAP01*) ;; *) fail "the title after the failed choice: $title" ;; esac

key F2
win "create PWAD"; answer "create PWAD"
win "Save PWAD name"; key ctrl+a; xdotool type "$WORK/saved.wad"; key Return
win "Voskmar Information"; shot 04-from-memory; answer "Voskmar Information"
win "^Save$"; answer "^Save$"
desk_until 30 "the level was not saved to saved.wad" \
    xdotool search --onlyvisible --name "^Voskmar 1.0 - .* - saved.wad" >/dev/null
python3 - "$HERE" "$WORK/saved.wad" /usr/share/games/doom/freedoom2.wad <<'PY' || fail "saved.wad does not hold MAP01 less one thing"
import sys
sys.path.insert(0, sys.argv[1])
from level_diff import level_lumps
saved, game = level_lumps(sys.argv[2], "MAP01"), level_lumps(sys.argv[3], "MAP01")
if len(saved["THINGS"]) != len(game["THINGS"]) - 10 or not saved["NODES"]:
    sys.exit(1)
print("desktop: saved.wad holds MAP01 with one thing fewer and new nodes")
PY
desk_close 05-exit || fail "exit code $?"
echo "desktop: gone file passed, screenshots in $OUTDIR"
