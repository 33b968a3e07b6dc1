#!/bin/sh
# Sounds on a machine without a sound device (ALSA's default is a card that
# is not there): the start's songs and sounds stop nobody with a box; once
# the level shows, the status line says in one line that music and sound
# have no sound output, and the program's log has a line for each; the
# Sound page's "<-- Play this sound", which the user asks for, says in a
# box why it is silent, and so do "View WAV" (Ctrl+F8) each time a WAV is
# taken, picked in the list or its path typed, and "View MID" (Ctrl+F9)
# each time a MIDI file is. Screenshots go to OUTDIR.
#   sound_no_device.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin sound-no-device "$2"
printf 'pcm.!default {\n  type hw\n  card 99\n}\n' >"$WORK/.asoundrc"

desk_first_run "$PROGRAM"
shot 20-level
grep -q "No music: Play MIDI Open error 278 (no sound output)" "$OUTDIR/program.out" ||
    fail "the log does not name the music's failure"
grep -q "No sound: no sound output" "$OUTDIR/program.out" || fail "the log does not name the sounds' failure"
[ "$(grep -c "No sound:" "$OUTDIR/program.out")" = 1 ] || fail "the sounds' failure is logged more than once"

# The Sound page: sound 4 played on request.
key F5
win "Voskmar Options"; sheet=$id
xdotool mousemove --window "$sheet" 442 21 click 1
settle 3
click "$sheet" 365 391  # the number beside the button
key ctrl+a
xdotool type 4
click "$sheet" 495 391  # <-- Play this sound
win "Voskmar Error"; shot 21-play-silent
answer "Voskmar Error"
answer "Voskmar Options" Escape
win "Voskmar 1.0"

# "View WAV": a WAV picked in the list (the pane plays it), then its path
# typed; each says why it is silent.
desk_silent_wav "$WORK/a.wav"
key ctrl+F8
win "Open Sound"
key shift+Tab
key End  # a.wav, the list's only file
key Return
win "Voskmar Error"; shot 22-view-wav-picked
answer "Voskmar Error"
win "Voskmar 1.0"
key ctrl+F8
win "Open Sound"
xdotool type "$WORK/a.wav"
key Return
win "Voskmar Error"; shot 23-view-wav-typed
answer "Voskmar Error"
win "Voskmar 1.0"

# "View MID": freedoom2's D_RUNNIN as a MIDI file, picked in the list (the
# pane plays it) twice, then its path typed; each says why it is silent.
python3 - "$HERE/../../scripts" "$WORK/run.mid" <<'EOF'
import sys
sys.path.insert(0, sys.argv[1])
import wadfile
lumps = dict(wadfile.lumps(open("/usr/share/games/doom/freedoom2.wad", "rb").read()))
open(sys.argv[2], "wb").write(lumps[b"D_RUNNIN"])
EOF
for n in 24 25; do
    key ctrl+F9
    win "Open Midi"
    key shift+Tab
    key End  # run.mid, the list's only file
    key Return
    win "Voskmar Error"; shot $n-view-mid-picked
    answer "Voskmar Error"
    win "Voskmar 1.0"
done
key ctrl+F9
win "Open Midi"
xdotool type "$WORK/run.mid"
key Return
win "Voskmar Error"; shot 26-view-mid-typed
answer "Voskmar Error"
win "Voskmar 1.0"; desk_close || fail "exit code $?"
