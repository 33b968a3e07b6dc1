#!/bin/sh
# The desktop smoke test: starts the editor with -N under Xvfb, saves a
# screenshot, closes the main window as a window manager would and expects
# the program to end with exit code 0.
#   smoke.sh PROGRAM OUTDIR [SMOKE_X]
# Exit 77 (skipped) when Xvfb, xwd or the program is missing.
PROGRAM=$1
OUTDIR=$2
SMOKE_X=${3:-$(dirname "$PROGRAM")/vosk_smoke_x}
for tool in xvfb-run xwd convert xdotool; do
  command -v $tool >/dev/null 2>&1 || { echo "smoke: $tool is missing, skipped"; exit 77; }
done
[ -x "$PROGRAM" ] || { echo "smoke: $PROGRAM is not built, skipped"; exit 77; }
[ -x "$SMOKE_X" ] || { echo "smoke: $SMOKE_X is not built, skipped"; exit 77; }
mkdir -p "$OUTDIR" || exit 1
OUTDIR=$(cd "$OUTDIR" && pwd)

export PROGRAM OUTDIR SMOKE_X
xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  "$PROGRAM" -N > "$OUTDIR/voskmar.out" 2>&1 &
  pid=$!
  if ! "$SMOKE_X" wait 30; then
    echo "smoke: no window appeared"; cat "$OUTDIR/voskmar.out"; kill $pid; exit 1
  fi
  # The questions of a first run (project, IWAD, level) come before or over
  # the main window: answer each with Enter, as the README says.
  for i in $(seq 1 40); do
    dialog=""
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
      name=$(xdotool getwindowname "$id" 2>/dev/null)
      [ -n "$name" ] && [ "$name" != "Voskmar 1.0" ] && dialog=$id
    done
    [ -z "$dialog" ] && break
    xdotool windowfocus --sync "$dialog" 2>/dev/null; sleep 0.2
    xdotool key Return; sleep 0.5
  done
  if ! "$SMOKE_X" settle 60; then
    echo "smoke: the main window did not come up alone"; "$SMOKE_X" list
    cat "$OUTDIR/voskmar.out"; kill $pid; exit 1
  fi
  sleep 1
  xwd -root -silent > "$OUTDIR/screen.xwd" && convert "xwd:$OUTDIR/screen.xwd" "$OUTDIR/voskmar.png"
  rm -f "$OUTDIR/screen.xwd"
  "$SMOKE_X" close
  # The program may ask before it ends; give it a while, then fail.
  for i in $(seq 1 100); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 $pid 2>/dev/null; then
    echo "smoke: the program did not end after its window was closed"
    "$SMOKE_X" list
    xwd -root -silent > "$OUTDIR/stuck.xwd" && convert "xwd:$OUTDIR/stuck.xwd" "$OUTDIR/stuck.png"
    rm -f "$OUTDIR/stuck.xwd"
    kill $pid; exit 1
  fi
  wait $pid
  code=$?
  echo "smoke: exit code $code, screenshot $OUTDIR/voskmar.png"
  exit $code
'
