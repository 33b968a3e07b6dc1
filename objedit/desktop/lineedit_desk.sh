#!/bin/sh
# The linedef dialog and the BOOM chooser on the desktop, driven like a
# user with xdotool under Xvfb: on linedef 50 of freedoom2 MAP01 the
# "Secret" box, a pick in the NORMAL list, a name typed for UPPER, a click
# on the y up-down and a type from the type popup; then "&Door" in the BOOM
# chooser and DR in the door dialog. Screenshots go to OUTDIR.
#   lineedit_desk.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
OUTDIR=$2
for tool in xvfb-run xdotool xwd convert; do
  command -v $tool >/dev/null 2>&1 || { echo "desktop: $tool is missing, skipped"; exit 77; }
done
[ -x "$PROGRAM" ] || { echo "desktop: $PROGRAM is not built, skipped"; exit 77; }
[ -f /usr/share/games/doom/freedoom2.wad ] || { echo "desktop: freedoom2.wad is missing, skipped"; exit 77; }
mkdir -p "$OUTDIR" || exit 1
OUTDIR=$(cd "$OUTDIR" && pwd)
WORK=$(mktemp -d /tmp/vosk-lineedit-XXXXXX)
trap 'rm -rf "$WORK"' EXIT

export PROGRAM OUTDIR WORK
xvfb-run -a -s "-screen 0 1366x768x24" sh -c '
  "$PROGRAM" "$WORK" > "$OUTDIR/out.txt" 2>&1 &
  pid=$!
  shot() { sleep 0.7; xwd -root -silent > "$OUTDIR/s.xwd" && convert "xwd:$OUTDIR/s.xwd" "$OUTDIR/$1.png"; rm -f "$OUTDIR/s.xwd"; }
  fail() { echo "desktop: $1"; shot failed; cat "$OUTDIR/out.txt"; kill $pid 2>/dev/null; exit 1; }
  win() {
    for i in $(seq 1 150); do
      id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
      [ -n "$id" ] && { xdotool windowfocus --sync "$id" 2>/dev/null; sleep 0.6; return 0; }
      sleep 0.2
    done
    fail "no window \"$1\""
  }
  click() { xdotool mousemove --window "$id" "$1" "$2" click 1; sleep 0.4; }
  key() { xdotool key --clearmodifiers "$@"; sleep 0.4; }

  win "LineDef 50"
  shot 01-linedef-open
  click 18 167                 # Secret
  click 560 162                # the third name of the NORMAL list
  click 360 106                # the UPPER name field
  key ctrl+a; xdotool type --delay 40 BROWN1; sleep 0.3
  click 606 475                # the y up-down, upper arrow
  click 60 484                 # the type button: the category popup
  key 3; key 1                 # Door (open), its first type
  sleep 0.5
  shot 02-linedef-edited
  click 644 613                # OK

  win "ZDOOM & BOOM LineDefs"
  shot 03-boom-chooser
  click 44 86                  # &Door
  win "ZDOOM & BOOM Door"
  click 36 224                 # DR
  shot 04-boom-door
  click 249 271                # OK
  for i in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.2; done
  kill -0 $pid 2>/dev/null && fail "the program did not end"
  wait $pid
  cat "$OUTDIR/out.txt"
  grep -q "^flags=....*upper=BROWN1 " "$OUTDIR/out.txt" || fail "the typed name did not arrive"
  grep -q " y=1$" "$OUTDIR/out.txt" || fail "the up-down did not arrive"
  grep -q "^boom=3C0F ok=1$" "$OUTDIR/out.txt" || fail "the door type is not DR"
  echo "desktop: linedef dialog passed, screenshots in $OUTDIR"
'
