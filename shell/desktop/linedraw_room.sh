#!/bin/sh
# The LineDraw tool on the desktop, driven like a mapper with xdotool under
# Xvfb: a first run opens MAP01, the map is zoomed out twice, Ctrl+D starts
# the tool, four clicks in open space and two right clicks draw a room and
# leave; screenshots go to OUTDIR (09-room.png shows the room).
#   linedraw_room.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
OUTDIR=$2
for tool in xvfb-run xdotool xwd convert; do
  command -v $tool >/dev/null 2>&1 || { echo "desktop: $tool is missing, skipped"; exit 77; }
done
[ -x "$PROGRAM" ] || { echo "desktop: $PROGRAM is not built, skipped"; exit 77; }
[ -r /usr/share/games/doom/freedoom2.wad ] || { echo "desktop: freedoom is missing, skipped"; exit 77; }
mkdir -p "$OUTDIR" || exit 1
OUTDIR=$(cd "$OUTDIR" && pwd)
WORK=$(mktemp -d /tmp/vosk-linedraw-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cp "$PROGRAM" "$WORK/Voskmar"

export WORK OUTDIR
xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  shot() { sleep 0.7; xwd -root -silent > "$OUTDIR/s.xwd" && convert "xwd:$OUTDIR/s.xwd" "$OUTDIR/$1.png"; rm -f "$OUTDIR/s.xwd"; }
  win() {
    for i in $(seq 1 100); do
      id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
      [ -n "$id" ] && { xdotool windowfocus --sync "$id" 2>/dev/null; sleep 0.3; return 0; }
      sleep 0.2
    done
    echo "desktop: no window \"$1\""; shot failed; kill $pid 2>/dev/null; exit 1
  }
  key() { xdotool key --clearmodifiers "$@"; sleep 0.3; }
  answer() {
    for i in $(seq 1 10); do
      id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
      [ -z "$id" ] && return 0
      xdotool windowfocus --sync "$id" 2>/dev/null; sleep 0.2
      [ $i -gt 2 ] && xdotool mousemove --window "$id" 5 5 click 1
      key Return; sleep 0.5
    done
    echo "desktop: \"$1\" stays up"; shot failed; kill $pid 2>/dev/null; exit 1
  }
  cd "$WORK"
  ./Voskmar > "$OUTDIR/voskmar.out" 2>&1 &
  pid=$!
  win "Voskmar Information"; answer "Voskmar Information"
  win "Game Project"; answer "Game Project"
  win "Voskmar Confirm"; answer "Voskmar Confirm"
  win "Voskmar Information"; answer "Voskmar Information"
  win "Voskmar - Edit a Level"; answer "Voskmar - Edit a Level"
  win "Voskmar 1.0"
  main=$(xdotool search --onlyvisible --name "Voskmar 1.0" | tail -1)
  eval $(xdotool getwindowgeometry --shell $main)
  # Zoomed out, the level sits in the middle and open ground lies round it.
  xdotool mousemove --window $main $((WIDTH / 2)) $((HEIGHT / 2)); sleep 0.3
  key minus; key minus; key minus
  shot 07-zoomed-out
  key ctrl+d; sleep 0.5
  x1=$((WIDTH / 12)); y1=$((HEIGHT / 6)); x2=$((x1 + 90)); y2=$((y1 + 90))
  for p in "$x1 $y1" "$x2 $y1" "$x2 $y2" "$x1 $y2"; do
    set -- $p; xdotool mousemove --window $main $1 $2; sleep 0.2; xdotool click 1; sleep 0.3
  done
  shot 08-drawing
  xdotool mousemove --window $main $((x1 + 40)) $((y2 + 60)); sleep 0.2; xdotool click 3; sleep 0.5
  xdotool click 3; sleep 0.5
  xdotool mousemove --window $main $((WIDTH / 2)) $((HEIGHT - 60))
  shot 09-room
  key alt+F4
  answer "Voskmar"
  for i in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.2; done
  kill $pid 2>/dev/null
  exit 0
'
