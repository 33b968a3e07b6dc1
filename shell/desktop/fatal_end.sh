#!/bin/sh
# Two ways the program ends on damaged files, on the desktop under Xvfb.
# damaged.wad holds MAP01 of freedoom2 with its first five lumps only:
# "Voskmar damaged.wad" shows the box saying the level is damaged
# (01-damaged); SIGTERM then, and SIGHUP on a second start, end the
# program there, as they do without a box, and no later start finds a
# copy still running ("Voskmar is already active"). A third start opens
# MAP01 of the game; a sector goes to the clipboard (Shift+Ctrl+C); then
# Ctrl+F5 chooses a project whose IWAD is damaged (no level in it): the
# fatal message (02-fatal), whose OK ends the program with code 4,
# nothing more shown or asked; the clipboard keeps the sector.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin fatal-end "$2"
python3 - "$HERE/../../scripts" /usr/share/games/doom/freedoom2.wad "$WORK/damaged.wad" <<'PY' || exit 1
import sys
sys.path.insert(0, sys.argv[1])
import wadfile
entries = wadfile.lumps(open(sys.argv[2], "rb").read())
start = [name.rstrip(b"\0") for name, _ in entries].index(b"MAP01")
open(sys.argv[3], "wb").write(wadfile.pwad(entries[start:start + 6]))
PY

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

# True once a window titled TITLE shows; the caution of a copy found
# running fails the test.
first_window_shown()
{
    xdotool search --onlyvisible --name '^Voskmar$' >/dev/null 2>&1 &&
        fail "a later start says Voskmar is already active"
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}

for signal in TERM:15 HUP:1; do
    desk_run "$WORK/Voskmar" "$WORK/damaged.wad"
    desk_until 20 "no box about the damaged level" first_window_shown "Voskmar Error"
    win "Voskmar Error"
    [ "${signal%:*}" = TERM ] && shot 01-damaged
    kill -"${signal%:*}" "$pid"
    desk_wait_end
    code=$?
    [ "$code" -eq $((128 + ${signal#*:})) ] || fail "SIG${signal%:*} with the box up: exit code $code"
    gone "Voskmar Error"
done

# BROKEN.PRJ is the project with broken.wad as its IWAD: freedoom2 with
# its THINGS lumps renamed.
python3 - "$HERE/../../scripts" /usr/share/games/doom/freedoom2.wad "$WORK" <<'PY' || exit 1
import sys
sys.path.insert(0, sys.argv[1])
import wadfile
entries = [(b"THINGX\0\0" if name.rstrip(b"\0") == b"THINGS" else name, lump)
           for name, lump in wadfile.lumps(open(sys.argv[2], "rb").read())]
open(sys.argv[3] + "/broken.wad", "wb").write(b"IWAD" + wadfile.pwad(entries)[4:])
prj = bytearray(open(sys.argv[3] + "/DOOM2.PRJ", "rb").read())
path = (sys.argv[3] + "/broken.wad").encode()
prj[4976:4976 + 128] = path + bytes(128 - len(path))
open(sys.argv[3] + "/BROKEN.PRJ", "wb").write(prj)
PY
desk_run "$WORK/Voskmar"
desk_until 20 "no main window" first_window_shown "Voskmar 1.0"
win "Voskmar 1.0"; main=$id
eval "$(xdotool getwindowgeometry --shell "$main")"
# A sector of the middle hall to the clipboard.
key s
move "$((X + WIDTH / 2 + 40))" "$((Y + 500))"; xdotool click 1; settle
xdotool key --clearmodifiers shift+ctrl+c
desk_until 20 "nothing on the clipboard" test -s "$WORK/voskmar/clipboard"
key ctrl+F5
win "Game Project"; xdotool type "$WORK/BROKEN.PRJ"; answer "Game Project"
win "FATAL ERROR"; shot 02-fatal; answer "FATAL ERROR"
# Nothing after the fatal message (not whether to clear the clipboard):
# the program ends by itself.
for i in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || break
    shown=$(xdotool search --onlyvisible --name 'Voskmar (Information|Confirm|Error)' 2>/dev/null | tail -n 1)
    [ -n "$shown" ] && shot 03-asked && fail "shown after the fatal message: $(xdotool getwindowname "$shown")"
    sleep 0.1
done
desk_wait_end
code=$?
[ "$code" -eq 4 ] || fail "exit code $code after the fatal message"
[ -s "$WORK/voskmar/clipboard" ] || fail "the clipboard was cleared"
echo "desktop: fatal end passed, screenshots in $OUTDIR"
