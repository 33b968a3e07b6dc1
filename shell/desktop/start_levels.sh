#!/bin/sh
# The editing start on the desktop, driven like a mapper with xdotool under
# Xvfb: a first run answered as the README says (Enter on each question,
# MAP01 in the level dialog), Open PWAD with a PWAD holding MAP12, the same
# file again from the File menu's recent list, then Exit. Screenshots go to
# OUTDIR; the project file written at the end must hold MAP12 and the file
# in its project and recent lists.
#   start_levels.sh PROGRAM OUTDIR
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

# A program directory of its own: the editor keeps its control files beside
# the executable, so this run is a first run.
WORK=$(mktemp -d /tmp/vosk-desktop-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cp "$PROGRAM" "$WORK/Voskmar"
python3 "$HERE/copy_level.py" /usr/share/games/doom/freedoom2.wad MAP12 "$WORK/map12.wad" || exit 1

export WORK OUTDIR
xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  shot() { sleep 0.7; xwd -root -silent > "$OUTDIR/s.xwd" && convert "xwd:$OUTDIR/s.xwd" "$OUTDIR/$1.png"; rm -f "$OUTDIR/s.xwd"; }
  # Waits for a window whose title holds $1, focuses it; fails after 20 s.
  win() {
    for i in $(seq 1 100); do
      id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
      [ -n "$id" ] && { xdotool windowfocus --sync "$id" 2>/dev/null; sleep 0.3; return 0; }
      sleep 0.2
    done
    echo "desktop: no window \"$1\""; xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null
    shot failed; kill $pid 2>/dev/null; exit 1
  }
  key() { xdotool key --clearmodifiers "$@"; sleep 0.3; }
  # Answers the window titled $1 with Enter until it is gone.
  answer() {
    for i in $(seq 1 10); do
      id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
      [ -z "$id" ] && return 0
      xdotool windowfocus --sync "$id" 2>/dev/null; sleep 0.2
      # A click in the window gives it the focus back when a menu just had it.
      [ $i -gt 2 ] && xdotool mousemove --window "$id" 5 5 click 1
      key Return; sleep 0.5
    done
    echo "desktop: \"$1\" stays up"; shot failed; kill $pid 2>/dev/null; exit 1
  }
  cd "$WORK"
  ./Voskmar > "$OUTDIR/voskmar.out" 2>&1 &
  pid=$!
  win "Voskmar Information"; shot 01-first-run-note; answer "Voskmar Information"
  win "Game Project"; shot 02-project-chooser; answer "Game Project"
  win "Voskmar Confirm"; shot 03-iwad; answer "Voskmar Confirm"
  win "Voskmar Information"; answer "Voskmar Information"
  win "Voskmar - Edit a Level"; shot 04-level-dialog; answer "Voskmar - Edit a Level"
  win "Voskmar 1.0"; shot 05-map01-open
  key shift+F5
  win "Open PWAD"; xdotool type "$WORK/map12.wad"; shot 06-open-pwad; answer "Open PWAD"
  win "Voskmar 1.0"; shot 07-map12-open
  # The File menu with the mouse: "Open Recent Pwads", its first file.
  xdotool mousemove 20 12 click 1; sleep 0.5
  xdotool mousemove 84 99; sleep 0.7
  xdotool mousemove 200 120; sleep 0.3; xdotool mousemove 376 120; sleep 0.5
  shot 08-recent-menu; xdotool click 1
  win "Open PWAD"; shot 09-open-recent; answer "Open PWAD"
  win "Voskmar 1.0"; key alt+F4
  for i in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.2; done
  if kill -0 $pid 2>/dev/null; then echo "desktop: the program did not end"; shot stuck; kill $pid; exit 1; fi
  wait $pid
'
code=$?
[ $code -eq 0 ] || exit $code
python3 - "$WORK/DOOM2.PRJ" "$WORK/map12.wad" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
level = data[24:32].rstrip(b"\0").decode()
first = data[7862:7862 + 260].split(b"\0")[0].decode()
recent = data[34124:34124 + 260].split(b"\0")[0].decode()
print("desktop: level %s, project list %s, recent %s" % (level, first, recent))
ok = level == "MAP12" and first == sys.argv[2] and recent == sys.argv[2]
sys.exit(0 if ok else 1)
PY
