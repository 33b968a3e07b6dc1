#!/bin/sh
# The 3D edit test on the desktop: freedoom2 MAP01 saved into a PWAD, W over
# the map shows "TestR3D" ("3D Mode Texture Alignment"); the engine's
# program typed into "&Exe Name" and "&3D Edit" start a stub engine that
# records its argv and writes a change list; the change comes back (Alt+F4
# then asks about the changed level).
#   test_r3d.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need_game "$PROGRAM"
BIN=$(dirname "$PROGRAM")
[ -x "$BIN/VoskBSP" ] || { echo "desktop: VoskBSP is not built, skipped"; exit 77; }
desk_begin test-r3d "$2"
cp "$BIN/VoskBSP" "$WORK/"

engine="$WORK/R3 Vosk/bin"
mkdir -p "$engine"
cat >"$engine/R3Vosk" <<'STUB'
#!/bin/sh
here=$(dirname "$0")
for a in "$0" "$@"; do printf '%s\n' "$a"; done >"$here/../argv.txt"
printf 'LINE 0 side 0 x 16 y 8 STARTAN3 - - x x\n' >"$here/../edit.out"
STUB
chmod +x "$engine/R3Vosk"

desk_first_run "$PROGRAM"
desk_save "$WORK/MAP01.wad"
win "Voskmar 1.0"
move --window "$main" $((WIDTH / 2)) $((HEIGHT / 2))
key w
win "3D Mode Texture Alignment"
dialog=$id
fits
shot 01-test-r3d
# "&Exe Name"'s field: the engine's program, then "&3D Edit" (Return).
xdotool mousemove --window "$dialog" 400 50 click 1
key ctrl+a
xdotool type --delay 5 "$engine/R3Vosk"
settle
shot 02-engine-typed
key Return
gone "3D Mode Texture Alignment"
for i in $(seq 1 200); do
    [ -s "$WORK/R3 Vosk/argv.txt" ] && break
    sleep 0.1
done
[ -s "$WORK/R3 Vosk/argv.txt" ] || fail "the engine was not started"
grep -qx -- "-file" "$WORK/R3 Vosk/argv.txt" || fail "no -file in the engine's words"
grep -qx -- "$WORK/~R3Dwork.WAD" "$WORK/R3 Vosk/argv.txt" || fail "the work file is not one word"
[ -s "$WORK/~R3Dwork.WAD" ] || fail "no ~R3Dwork.WAD"
win "Voskmar 1.0"
settle 10
shot 03-after-engine
echo "desktop: the engine's words:"; cat "$WORK/R3 Vosk/argv.txt"
# The change list changed the level: leaving asks about it.
xdotool key --clearmodifiers alt+F4
win "Voskmar Confirm"
shot 04-changed-level
answer "Voskmar Confirm" n
desk_wait_end || fail "exit code $?"
desk_pictures
echo "desktop: 3D edit test passed, screenshots in $OUTDIR"
