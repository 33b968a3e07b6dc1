#!/bin/sh
# The display lost under the running program, on the desktop under Xvfb:
# freedoom2's MAP01 with linedef 7 deleted, then the X server ends. The
# program keeps the level as CRASH.WAD (one linedef fewer than MAP01),
# says so on standard error and ends with code 4, not with the X
# library's own end (code 1, nothing kept).
#   display_lost.sh PROGRAM OUTDIR
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin display-lost "$2"

desk_first_run "$PROGRAM"
key l
move $((X + WIDTH / 2)) $((Y + HEIGHT / 3))
desk_jump l 7
key Delete
win "^Delete$"; answer "^Delete$"
win "Voskmar 1.0"; shot 01-edited
desk_pictures
kill "$WATCH_PID" "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null
WATCH_PID=
desk_wait_end
code=$?
[ "$code" -eq 4 ] || fail "exit code $code after the display went"
grep -q "The connection to the display was lost" "$OUTDIR/program.out" || fail "no word of the lost display"
grep -q "The level was saved as $WORK/CRASH.WAD" "$OUTDIR/program.out" || fail "no word of the crash save"
python3 - "$HERE/../../scripts" /usr/share/games/doom/freedoom2.wad "$WORK/CRASH.WAD" <<'PY' || fail "CRASH.WAD does not hold the edit"
import sys
sys.path.insert(0, sys.argv[1])
import wadfile
def linedefs(path, level):
    entries = wadfile.directory(open(path, "rb").read())
    names = [name.rstrip(b"\0") for name, _, _ in entries]
    start = names.index(level)
    return next(size for name, _, size in entries[start + 1:] if name.rstrip(b"\0") == b"LINEDEFS") // 14
game, kept = linedefs(sys.argv[2], b"MAP01"), linedefs(sys.argv[3], b"MAP01")
print("MAP01 %d linedefs, CRASH.WAD %d" % (game, kept))
sys.exit(0 if kept == game - 1 else 1)
PY
echo "desktop: the lost display kept the level as CRASH.WAD, screenshots in $OUTDIR"
