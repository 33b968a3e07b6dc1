#!/bin/sh
# A damaged level refused on the desktop under Xvfb. bad.wad holds
# freedoom2's MAP01 with linedef 36 starting past VERTEXES. "Voskmar
# bad.wad": "Vertex in Linedef 36 not valid 3487,54 ... Should we Quit
# Now ?" (01-question), Y, OK on the message: "Voskmar - Edit a Level"
# comes up (02-chooser). Esc leaves no level open: the map black, the
# title the program's name, the status line how to open a level
# (03-no-level); Ctrl+D and F2 each say so in a box (04-no-level-box) and
# ask nothing more; so does the top bar's Save Level button
# (07-no-level-bar-button); Help > About shows the title picture
# (08-about), and once it is closed the map is black again (09-after-about).
# Shift+F2, MAP02, Return: MAP02 opens (05-map02). In linedef mode Ctrl+T
# (Auto Tag) on the linedef under the pointer waits for a sector: L and
# Edit > Calculator leave it waiting, the status line showing it
# (10-auto-tag-waits), and no calculator opens, then or after Esc.
# Shift+F5 on bad.wad, Y at the question, OK: MAP02 of freedoom2 is open
# again (06-back). bad.wad is never written. The chooser after the refusal
# highlights MAP02, the level after the refused one (02-chooser).
#   damaged_level.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin damaged-level "$2"
python3 - "$HERE/../../scripts" /usr/share/games/doom/freedoom2.wad "$WORK/bad.wad" <<'PY' || exit 1
import struct, sys
sys.path.insert(0, sys.argv[1])
import wadfile
entries = wadfile.lumps(open(sys.argv[2], "rb").read())
start = [name.rstrip(b"\0") for name, _ in entries].index(b"MAP01")
level = entries[start:start + 11]
lines = bytearray(level[2][1])
struct.pack_into("<H", lines, 36 * 14, 3487)
level[2] = (level[2][0], bytes(lines))
open(sys.argv[3], "wb").write(wadfile.pwad(level))
PY
cp "$WORK/bad.wad" "$WORK/bad.orig"

desk_first_run "$PROGRAM"
key alt+F4
desk_wait_end || fail "exit code $?"
# Later starts go straight to the level: no AutoStart reminder, no tip.
printf '\000' | dd of="$WORK/VOSK.CHK" bs=1 seek=263 conv=notrunc 2>/dev/null
printf '\002\000' | dd of="$WORK/VOSK.CHK" bs=1 seek=12 conv=notrunc 2>/dev/null

# The colour of the screen's pixel at X Y in the screenshot NAME.
pixel()
{
    convert "$WORK/$1.xwd" -format "%[pixel:p{$2,$3}]" info:
}

desk_run "$WORK/Voskmar" "$WORK/bad.wad"
win "Voskmar Confirm"; shot 01-question; answer "Voskmar Confirm" y
win "Voskmar Error"; answer "Voskmar Error"
win "Voskmar - Edit a Level"; shot 02-chooser; answer "Voskmar - Edit a Level" Escape
win "^Voskmar 1.0$"; main=$id
eval "$(xdotool getwindowgeometry --shell "$main")"
shot 03-no-level
case $(pixel 03-no-level $((X + WIDTH / 2)) $((Y + HEIGHT / 2))) in
black | "srgb(0,0,0)" | "rgb(0,0,0)") ;;
*) fail "the map is not black with no level open" ;;
esac
key ctrl+d
win "Voskmar Information"; shot 04-no-level-box; answer "Voskmar Information"
win "^Voskmar 1.0$"
key F2
win "Voskmar Information"; answer "Voskmar Information"
win "^Voskmar 1.0$"
xdotool search --onlyvisible --name "Save PWAD name|Voskmar Confirm" >/dev/null 2>&1 &&
    fail "F2 asks for more with no level open"
# The top bar's Save Level button, 24 pixels a button below the menu bar.
xdotool mousemove $((X + 3 + 24 * 14 + 12)) $((Y + 25 + 2 + 10)) click 1
win "Voskmar Information"; shot 07-no-level-bar-button; answer "Voskmar Information"
win "^Voskmar 1.0$"
key alt+h
key a
win "About Voskmar"; shot 08-about moving; answer "About Voskmar"
gone "About Voskmar"
win "^Voskmar 1.0$"; settle
shot 09-after-about
case $(pixel 09-after-about $((X + WIDTH / 2)) $((Y + HEIGHT / 2))) in
black | "srgb(0,0,0)" | "rgb(0,0,0)") ;;
*) fail "the title picture stays after About with no level open" ;;
esac

key shift+F2
win "Voskmar - Edit a Level"
key Down  # from MAP01, where the chooser left off, to MAP02
key Return
win "Voskmar 1.0 - MAP02 - freedoom2.wad"; shot 05-map02


key shift+F5
win "Open PWAD"; xdotool type "$WORK/bad.wad"; answer "Open PWAD"
win "Voskmar Confirm"; answer "Voskmar Confirm" y
win "Voskmar Error"; answer "Voskmar Error"
win "Voskmar 1.0 - MAP02 - freedoom2.wad"; shot 06-back

# Auto Tag (Ctrl+T) on the current linedef waits for its click: L and
# Edit > Calculator are answered and it goes on waiting.
key l
key ctrl+t
key l
key alt+e
key l
shot 10-auto-tag-waits
xdotool search --onlyvisible --name "Voskmar Calculator" >/dev/null 2>&1 &&
    fail "the calculator opened while Auto Tag waits"
key Escape
xdotool search --onlyvisible --name "Voskmar Calculator" >/dev/null 2>&1 &&
    fail "the calculator opened after Auto Tag ended"
desk_close || fail "exit code $?"
cmp -s "$WORK/bad.wad" "$WORK/bad.orig" || fail "bad.wad was written"
desk_pictures
echo "desktop: damaged level passed, screenshots in $OUTDIR"
