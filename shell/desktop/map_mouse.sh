#!/bin/sh
# The mouse on the map on the desktop, driven with xdotool under Xvfb: on
# MAP01 in linedef mode the pointer goes onto a line (it becomes current:
# highlight and info bar), a click selects it, a click on the info bar's
# "secret" flag cell sets that flag; then "~", a click and the viewer's keys
# draw the wireframe, solid and hidden-line views, and Esc gives back the
# map. Screenshots go to OUTDIR; the flag cell must change and the map
# after Esc must equal the map before "~".
#   map_mouse.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
OUTDIR=$2
for tool in xvfb-run xdotool xwd convert python3; do
  command -v $tool >/dev/null 2>&1 || { echo "desktop: $tool is missing, skipped"; exit 77; }
done
[ -x "$PROGRAM" ] || { echo "desktop: $PROGRAM is not built, skipped"; exit 77; }
[ -r /usr/share/games/doom/freedoom2.wad ] || { echo "desktop: freedoom is missing, skipped"; exit 77; }
mkdir -p "$OUTDIR" || exit 1
OUTDIR=$(cd "$OUTDIR" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d /tmp/vosk-desktop-mouse-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cp "$PROGRAM" "$WORK/Voskmar"

export WORK OUTDIR HERE
xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  shot() { sleep 0.7; xwd -root -silent > "$OUTDIR/s.xwd" && convert "xwd:$OUTDIR/s.xwd" "$OUTDIR/$1.png" &&
           convert "xwd:$OUTDIR/s.xwd" "$OUTDIR/$1.ppm"; rm -f "$OUTDIR/s.xwd"; }
  win() {
    for i in $(seq 1 100); do
      id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
      [ -n "$id" ] && { xdotool windowfocus --sync "$id" 2>/dev/null; sleep 0.3; return 0; }
      sleep 0.2
    done
    echo "desktop: no window \"$1\""; shot failed; kill $pid 2>/dev/null; exit 1
  }
  key() { xdotool key --clearmodifiers "$@"; sleep 0.4; }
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
  eval $(xdotool getwindowgeometry --shell "$main")
  key l
  xdotool mousemove $((X + 5)) $((Y + 60)); sleep 0.5
  shot 01-linedef-mode
  # A pixel of a one-sided line (the brightest colour) well inside the map.
  set -- $(python3 "$HERE/find_pixel.py" "$OUTDIR/01-linedef-mode.ppm" $X $((Y + 80)) $((X + WIDTH - 40)) \
           $((Y + HEIGHT - 200)))
  [ $# -eq 2 ] || { echo "desktop: no line found"; kill $pid; exit 1; }
  lx=$1; ly=$2
  xdotool mousemove $((lx - 3)) $((ly - 3)); sleep 0.3; xdotool mousemove $lx $ly; sleep 0.5
  shot 02-hover-line
  xdotool click 1; sleep 1.0
  shot 03-line-selected
  # The "secret" cell: the fifth of the linedef box first column, whose
  # first cell lies 44 pixels below the box top (131 above the map bottom).
  bottom=$((Y + HEIGHT - 22))
  cx=$((X + 60)); cy=$((bottom - 131 + 44 + 4 * 15 + 7))
  xdotool mousemove $cx $cy; sleep 0.5
  shot 04-before-flag
  xdotool click 1; sleep 0.8
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 100)); sleep 0.5
  shot 05-after-flag
  python3 "$HERE/find_pixel.py" --differ "$OUTDIR/04-before-flag.ppm" "$OUTDIR/05-after-flag.ppm" \
      $((cx - 30)) $((cy - 6)) $((cx + 30)) $((cy + 6)) || { echo "desktop: the flag cell did not change"; kill $pid; exit 1; }
  shot 06-map-before-viewer
  key asciitilde
  sleep 0.5; shot 07-viewer-pick
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1; sleep 1.5
  shot 08-viewer-wireframe
  key Next; key End; sleep 0.5
  shot 09-viewer-turned
  key s; sleep 1.0
  shot 10-viewer-solid
  key h; sleep 1.5
  shot 11-viewer-hidden
  key s
  key Escape; sleep 1.0
  xdotool mousemove $((X + WIDTH / 2)) $((Y + 100)); sleep 0.5
  shot 12-map-after-viewer
  python3 "$HERE/find_pixel.py" --same "$OUTDIR/06-map-before-viewer.ppm" "$OUTDIR/12-map-after-viewer.ppm" \
      $((X + 2)) $((Y + 60)) $((X + WIDTH - 2)) $((bottom - 140)) || { echo "desktop: the map differs after Esc"; kill $pid; exit 1; }
  key alt+F4
  sleep 1
  for w in "Voskmar Confirm" "Voskmar Question"; do
    id=$(xdotool search --onlyvisible --name "$w" 2>/dev/null | tail -1)
    [ -n "$id" ] && { xdotool windowfocus --sync "$id"; key n; }
  done
  for i in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.2; done
  kill $pid 2>/dev/null
  rm -f "$OUTDIR"/*.ppm
  exit 0
'
