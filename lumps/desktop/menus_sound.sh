#!/bin/sh
# The lump tools on the desktop, driven like a mapper with xdotool under
# Xvfb, with ALSA's default device written to files: the level choice shows
# the level thumbnail (equal to the headless picture of the same pane); the
# sound chooser plays DSPISTOL (its 11,026 samples at 22,050 Hz reach the
# device); the MIDI chooser plays D_RUNNIN and a MUS made of it through
# FluidSynth, and closing the chooser stops the song; F7 and F6 open; Edit
# Script starts the (stand-in) text editor on E1-style auto names, Edit FS
# this level on a new file it offers to create; the ACS
# command help sits 12 pixels inside the main window's right edge and 94
# below its top. Screenshots go to OUTDIR.
#   menus_sound.sh PROGRAM LUMPS_TESTS OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick, sox or freedoom is
# missing.
PROGRAM=$1
LUMPS_TESTS=$2
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need /usr/bin/python3 sox
desk_need_game "$PROGRAM"
desk_begin lumps-menus "$3"

# ALSA's default device: every opening writes a WAV file of what it gets.
cat >"$WORK/.asoundrc" <<ASOUND
pcm.!default {
  type file
  slave.pcm "null"
  file "$WORK/alsa.wav"
  format "wav"
}
ASOUND
HOME=$WORK
export HOME

# The sounds and songs to choose, each in a folder of its own.
mkdir -p "$WORK/snd" "$WORK/mid" "$WORK/mus" "$WORK/wad"
ln -s /usr/share/games/doom/freedoom2.wad "$WORK/wad/fd2.wad"
/usr/bin/python3 - "$WORK" <<'PY' || exit 1
import struct, sys
work = sys.argv[1]
data = open("/usr/share/games/doom/freedoom2.wad", "rb").read()
count, offset = struct.unpack("<ii", data[4:12])
lumps = {}
for i in range(count):
    o, s, n = struct.unpack("<ii8s", data[offset + 16 * i: offset + 16 * i + 16])
    lumps[n.rstrip(b"\0").decode()] = data[o:o + s]
pistol = lumps["DSPISTOL"]
rate, samples = struct.unpack("<HI", pistol[2:8])
body = pistol[8:8 + samples]
wav = b"RIFF" + struct.pack("<I", 36 + len(body)) + b"WAVEfmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate, 1, 8)
open(work + "/snd/pistol.wav", "wb").write(wav + b"data" + struct.pack("<I", len(body)) + body)
open(work + "/pistol.raw", "wb").write(body)
open(work + "/mid/runnin.mid", "wb").write(lumps["D_RUNNIN"])
PY
printf '[link] "https://zdoom.org/w/index.php?title="\nACS_Execute  (script, map, arg1) starts a script\nDelay  (ticks) waits\n' >"$WORK/ACS.xrf"
# The stand-in text editor records its arguments.
printf '#!/bin/sh\nfor a in "$@"; do echo "$a"; done > "%s/editor.args"\n' "$WORK" >"$WORK/editor.sh"
chmod +x "$WORK/editor.sh"

desk_first_run "$PROGRAM" shots
# The text editor becomes the stand-in and file names are made
# automatically; the program starts again with them.
key alt+F4
desk_wait_end || fail "exit code $?"
/usr/bin/python3 - "$WORK" <<'PY' || exit 1
import sys
work = sys.argv[1]
chk = bytearray(open(work + "/VOSK.CHK", "rb").read())
editor = (work + "/editor.sh").encode()
chk[1170:1170 + 128] = editor + bytes(128 - len(editor))
chk[12:14] = (2).to_bytes(2, "little")  # no AutoStart reminder on the second start
chk[263] = 0  # no tip of the day either
open(work + "/VOSK.CHK", "wb").write(chk)
prj = bytearray(open(work + "/DOOM2.PRJ", "rb").read())
prj[23] = 1
open(work + "/DOOM2.PRJ", "wb").write(prj)
PY
/usr/bin/python3 "$HERE/../../shell/desktop/copy_level.py" /usr/share/games/doom/freedoom2.wad MAP01 "$WORK/E1.WAD" || exit 1
printf '#include "zcommon.acs"\n' >"$WORK/E1-SCRIPTS.ACS"
VOSK_DESKTOP_FIXTURES=$WORK "$LUMPS_TESTS" --gtest_filter='DesktopFixtures.*' >"$WORK/fixtures.out" 2>&1 || { cat "$WORK/fixtures.out"; exit 1; }
cp "$WORK/fixtures/runnin.mus" "$WORK/mus/runnin.mus" || exit 1
desk_run "$WORK/Voskmar"
win "Voskmar 1.0"; main=$id
key shift+F5
win "Open PWAD"; xdotool type "$WORK/E1.WAD"; answer "Open PWAD"
win "Voskmar 1.0"; main=$id
# The level choice with the thumbnail of MAP01, as the headless pane draws it.
key shift+F2
win "Voskmar - Edit a Level"; dialog=$id
eval "$(xdotool getwindowgeometry --shell --prefix L "$dialog")"
shot 10-edit-level
desk_pictures
convert "$OUTDIR/10-edit-level.png" -crop "290x276+$((LX + 140))+$((LY + 32))" +repage "$OUTDIR/10-pane.png"
diff=$(compare -metric AE "$OUTDIR/10-pane.png" "$WORK/fixtures/editlevel-map01.png" null: 2>&1)
[ "$diff" = 0 ] || fail "the level choice's thumbnail differs from the headless one in $diff pixels"
answer "Voskmar - Edit a Level" Escape
win "Voskmar 1.0"

# The sound chooser: the folder, then the file picked in the list.
key ctrl+F8
win "Open Sound"; xdotool type "$WORK/snd"; key Return
# The second line of the list: a click as a mapper picks it.
xdotool mousemove --window "$id" 60 56 click 1
shot 11-open-sound
for i in $(seq 1 50); do [ -s "$WORK/alsa.wav" ] && break; sleep 0.2; done
answer "Open Sound" Escape
win "Voskmar 1.0"
/usr/bin/python3 - "$WORK" <<'PY' || fail "DSPISTOL did not reach the device whole"
import glob, sys, wave
work = sys.argv[1]
want = open(work + "/pistol.raw", "rb").read()
for name in sorted(glob.glob(work + "/alsa*.wav")):
    w = wave.open(name)
    frames = w.readframes(w.getnframes())
    print("desktop: %s: %d Hz, %d bits, %d channels, %d frames" % (name, w.getframerate(), 8 * w.getsampwidth(), w.getnchannels(), w.getnframes()))
    if w.getframerate() == 22050 and w.getsampwidth() == 1 and w.getnchannels() == 1 and frames == want:
        sys.exit(0)
sys.exit(1)
PY
rm -f "$WORK"/alsa*.wav

# True when the last quarter second written to the recording has sound.
sounding()
{
    [ -s "$1" ] && /usr/bin/python3 - "$1" <<'PY'
import array, os, sys
f = open(sys.argv[1], "rb")
f.seek(max(44, os.path.getsize(sys.argv[1]) - 44100) & ~1)
samples = array.array("h", f.read(44100))
sys.exit(0 if max((abs(s) for s in samples), default=0) > 100 else 1)
PY
}

# True when the program has no recording open: the song's output is closed
# (its last buffer written).
output_closed()
{
    ! ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "$WORK/alsa"
}

# The MIDI chooser: D_RUNNIN, then its MUS, through FluidSynth; closing the
# chooser stops the song.
for song in mid/runnin.mid mus/runnin.mus; do
    key ctrl+F9
    win "Open Midi"; xdotool type "$WORK/$(dirname $song)"; key Return; xdotool type "*.*"; key Return
    xdotool mousemove --window "$id" 60 56 click 1
    # The output runs before the sound font is loaded, which takes a while
    # on a loaded machine: wait for the song itself, up to 30 s.
    desk_until 30 "$song did not sound" sounding "$WORK/alsa.wav"
    shot "12-open-midi-$(basename $song)"
    answer "Open Midi" Escape
    win "Voskmar 1.0"
    desk_until 10 "the output of $song stayed open after the chooser closed" output_closed
    size1=$(stat -c %s "$WORK"/alsa.wav)
    # A song that still plays grows the recording: a second of it is the check.
    sleep 1
    size2=$(stat -c %s "$WORK"/alsa.wav)
    [ "$size1" = "$size2" ] || fail "$song still plays after the chooser closed ($size1, $size2 bytes)"
    /usr/bin/python3 - "$WORK/alsa.wav" <<'PY' || fail "$song was silent"
import array, sys
data = open(sys.argv[1], "rb").read()[44:]
samples = array.array("h", data[:len(data) // 2 * 2])
peak = max((abs(s) for s in samples), default=0)
print("desktop: %s: %d bytes, peak %d" % (sys.argv[1], len(data), peak))
sys.exit(0 if peak > 100 else 1)
PY
    rm -f "$WORK"/alsa*.wav
done

# The picture chooser on a WAD: its lumps listed, DEHACKED as text cut at
# the line limit, ENDOOM as hex, typed into the name box beside the list.
key ctrl+F7
win "Open Image"; xdotool type "$WORK/wad"; key Return; xdotool type "*.*"; key Return
click "$id" 60 56
shot 17-open-image-wad
desk_mark
xdotool mousemove --window "$id" 488 21 click 1; xdotool type DEHACKED
settle; shot 18-preview-dehacked
key ctrl+a; xdotool type ENDOOM
settle; shot 19-preview-endoom
answer "Open Image" Escape
win "Voskmar 1.0"

# F7, then F6 with its command help and Edit Script.
key F7
win "Manage Lumps"; shot 13-f7-lump-menu; fits; answer "Manage Lumps" Escape
win "Voskmar 1.0"
key F6
win "Script Compile"; f6=$id; shot 14-f6-script-menu; fits
eval "$(xdotool getwindowgeometry --shell --prefix M "$main")"
# "ACS Cmd Help": the help list beside the main window's right edge.
xdotool mousemove --window "$f6" 350 344 click 1  # "ACS Cmd Help"
win "Voskmar - Help"; help=$id; shot 15-acs-cmd-help
eval "$(xdotool getwindowgeometry --shell --prefix H "$help")"
echo "desktop: main ${MWIDTH}x$MHEIGHT at $MX,$MY; help ${HWIDTH}x$HHEIGHT at $HX,$HY"
[ $((HX + HWIDTH)) -eq $((MX + MWIDTH - 12)) ] || fail "the help list's right edge is not 12 pixels inside the main window's"
# Its top 94 pixels below the main window's (whose rectangle holds its menu
# bar; no window manager adds captions here).
[ "$HY" -eq $((MY + 94)) ] || fail "the help list's top is not 94 pixels below the main window's"
answer "Voskmar - Help" Escape
# Edit Script on the level of E1.WAD: the chooser proposes E1-SCRIPTS.ACS,
# then the editor gets it.
win "Script Compile"
key alt+e
win "ACS script file"; shot 16-edit-script-chooser; key Return
for i in $(seq 1 50); do [ -s "$WORK/editor.args" ] && break; sleep 0.2; done
grep -qx "$WORK/E1-SCRIPTS.ACS" "$WORK/editor.args" || fail "the editor did not get E1-SCRIPTS.ACS: $(cat "$WORK/editor.args")"
# Edit FS this level on a file not made yet: the chooser proposes
# E1-FS-MAP01.FS and offers to create it; the editor gets the new, empty
# file.
rm -f "$WORK/editor.args"
win "Script Compile"
xdotool mousemove --window "$f6" 320 194 click 1  # "Edit FS this level"
win "FS file"; chooser=$id; shot 20-edit-fs-chooser; key Return
for i in $(seq 1 100); do
    [ "$(xdotool search --onlyvisible --name "FS file" 2>/dev/null | wc -l)" -ge 2 ] && break
    sleep 0.1
done
[ "$(xdotool search --onlyvisible --name "FS file" 2>/dev/null | wc -l)" -ge 2 ] ||
    fail "no question about creating E1-FS-MAP01.FS"
settle 3; shot 21-create-question
key Return  # Yes
for i in $(seq 1 50); do [ -s "$WORK/editor.args" ] && break; sleep 0.2; done
grep -qx "$WORK/E1-FS-MAP01.FS" "$WORK/editor.args" || fail "the editor did not get E1-FS-MAP01.FS: $(cat "$WORK/editor.args")"
[ -f "$WORK/E1-FS-MAP01.FS" ] && [ ! -s "$WORK/E1-FS-MAP01.FS" ] || fail "E1-FS-MAP01.FS was not made empty"
answer "Script Compile" Escape
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
