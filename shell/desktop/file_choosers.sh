#!/bin/sh
# The file choosers on the desktop:
# - Ctrl+I opens the prefab chooser on Prefabs/pool.wad; a second Ctrl+I
#   proposes "pool.wad" selected, so a full path typed at once replaces it
#   and that prefab opens (the paste options follow);
# - Ctrl+F8 with a WAV chosen, then Ctrl+F9: the MIDI chooser's pane shows
#   nothing of the WAV (its bottom line, where a file's path is written,
#   is as on Ctrl+F8's first opening);
# - a file typed that the command does not play says what it is in a box:
#   the WAV in Ctrl+F9 (07-view-mid-wav), a MIDI file in Ctrl+F8
#   (08-view-wav-midi), a WAV cut short in Ctrl+F8 (09-view-wav-cut).
#   file_choosers.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin file-choosers "$2"
DESK_XWD=1

desk_first_run "$PROGRAM"
mkdir -p "$WORK/Prefabs" "$WORK/more"
python3 "$HERE/copy_level.py" /usr/share/games/doom/freedoom2.wad MAP12 "$WORK/Prefabs/pool.wad" || exit 1
python3 "$HERE/copy_level.py" /usr/share/games/doom/freedoom2.wad MAP07 "$WORK/more/room.wad" || exit 1
desk_silent_wav "$WORK/a.wav"
head -c 48 "$WORK/a.wav" >"$WORK/more/cut.wav"
python3 - "$HERE/../../scripts" "$WORK/more/run.mid" <<'EOF' || exit 1
import sys
sys.path.insert(0, sys.argv[1])
import wadfile
lumps = dict(wadfile.lumps(open("/usr/share/games/doom/freedoom2.wad", "rb").read()))
open(sys.argv[2], "wb").write(lumps[b"D_RUNNIN"])
EOF

# The paste options of a prefab read are cancelled with Escape, and so is
# the paste that follows them.
drop_paste()
{
    win PasteTag; answer PasteTag Escape
    win "Voskmar 1.0"
}

key ctrl+i
win "Open Prefab PWAD"; shot 01-prefab-first
xdotool type pool.wad; key Return
drop_paste
key ctrl+i
win "Open Prefab PWAD"; shot 02-prefab-second
xdotool type "$WORK/more/room.wad"; key Return
for i in $(seq 1 100); do
    xdotool search --onlyvisible --name PasteTag >/dev/null 2>&1 && break
    xdotool search --onlyvisible --name "File not found|Not PWAD" >/dev/null 2>&1 && fail "the typed path did not replace the name"
    sleep 0.1
done
shot 03-room-read
drop_paste

# The sound chooser lists a.wav last: Shift+Tab to the list, End selects
# it (the pane plays it), Return takes it. The pane's last line lies 245 to
# 271 below the chooser's top, 545 to 738 right of its left edge.
key ctrl+F8
win "Open Sound"; sound=$id
eval "$(xdotool getwindowgeometry --shell --prefix S "$sound")"
shot 04-sound-fresh
key shift+Tab
key End
shot 05-sound-selected
key Return
gone "Open Sound"
win "Voskmar 1.0"
key ctrl+F9
win "Open Midi"; midi=$id
eval "$(xdotool getwindowgeometry --shell --prefix M "$midi")"
[ "$MX $MY" = "$SX $SY" ] || fail "the two choosers stand in different places"
shot 06-midi
xdotool type "$WORK/a.wav"
key Return
win "Voskmar Error"; shot 07-view-mid-wav; answer "Voskmar Error"
win "Voskmar 1.0"
key ctrl+F8
win "Open Sound"; xdotool type "$WORK/more/run.mid"; key Return
win "Voskmar Error"; shot 08-view-wav-midi; answer "Voskmar Error"
win "Voskmar 1.0"
key ctrl+F8
win "Open Sound"; xdotool type "$WORK/more/cut.wav"; key Return
win "Voskmar Error"; shot 09-view-wav-cut; answer "Voskmar Error"
win "Voskmar 1.0"
desk_pictures
cd "$OUTDIR"
python3 "$HERE/find_pixel.py" --same 04-sound-fresh.xwd 06-midi.xwd $((SX + 545)) $((SY + 245)) $((SX + 738)) \
    $((SY + 271)) || fail "the MIDI chooser's pane shows the last chooser's file"
cd "$WORK"
rm -f "$OUTDIR"/*.xwd
desk_close || fail "exit code $?"
desk_pictures
echo "desktop: the file choosers passed, screenshots in $OUTDIR"
