#!/bin/sh
# The shared dialogs on the desktop, driven like a user with xdotool under
# Xvfb: a file picked in the open dialog by typing its name, another by a
# double click in the list, a wrong then a right number in an input dialog,
# and a long log scrolled in "ListFile". Screenshots go to OUTDIR.
#   dialogs_desk.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
PROGRAM=$1
OUTDIR=$2
for tool in xvfb-run xdotool xwd convert; do
  command -v $tool >/dev/null 2>&1 || { echo "desktop: $tool is missing, skipped"; exit 77; }
done
[ -x "$PROGRAM" ] || { echo "desktop: $PROGRAM is not built, skipped"; exit 77; }
mkdir -p "$OUTDIR" || exit 1
OUTDIR=$(cd "$OUTDIR" && pwd)
WORK=$(mktemp -d /tmp/vosk-dialogs-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
for name in AAA.WAD FREEDOOM2.WAD maps.wad; do printf 'PWAD\0\0\0\0\14\0\0\0' > "$WORK/$name"; done
mkdir "$WORK/sub"
i=1
while [ $i -le 400 ]; do
  echo "$i. ** Duplicate ** entry$i DEMO1 in PWAD - ignored (use F7 Lump tool to fix) ** $WORK/maps.wad"
  i=$((i + 1))
done > "$WORK/VoskErrorLog"

export PROGRAM OUTDIR WORK
xvfb-run -a -s "-screen 0 1024x768x24" sh -c '
  "$PROGRAM" "$WORK" "$WORK/VoskErrorLog" > "$OUTDIR/out.txt" 2>&1 &
  pid=$!
  shot() { sleep 0.7; xwd -root -silent > "$OUTDIR/s.xwd" && convert "xwd:$OUTDIR/s.xwd" "$OUTDIR/$1.png"; rm -f "$OUTDIR/s.xwd"; }
  fail() { echo "desktop: $1"; shot failed; cat "$OUTDIR/out.txt"; kill $pid 2>/dev/null; exit 1; }
  # Waits for a window whose title holds $1 and focuses it.
  win() {
    for i in $(seq 1 100); do
      id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
      [ -n "$id" ] && { xdotool windowfocus --sync "$id" 2>/dev/null; sleep 0.4; return 0; }
      sleep 0.2
    done
    fail "no window \"$1\""
  }
  gone() {
    for i in $(seq 1 50); do
      xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
      sleep 0.2
    done
    fail "window \"$1\" stayed"
  }
  key() { xdotool key --clearmodifiers "$@"; sleep 0.3; }

  # 1. Typed into the name box: case is ignored by the *.wad filter.
  win "Pick by typing"
  xdotool type --delay 40 FREEDOOM2.WAD; sleep 0.3
  shot 01-open-typed
  key Return
  gone "Pick by typing"

  # 2. A double click on the third line of the list: "[..]", "[sub]",
  # "AAA.WAD", ...; the list starts 32 pixels down, 16 pixels a line.
  win "Pick by double click"
  xdotool mousemove --window "$id" 60 $((32 + 2 * 16 + 8)) click 1; sleep 0.4
  shot 02-open-selected
  xdotool mousemove --window "$id" 60 $((32 + 2 * 16 + 8)) click --repeat 2 --delay 80 1
  gone "Pick by double click"

  # 3. The input dialog: 300 is outside 1..255, then 12.
  for i in $(seq 1 50); do grep -q "^clicked=" "$OUTDIR/out.txt" && break; sleep 0.2; done
  sleep 1
  id=$(xdotool getactivewindow 2>/dev/null)
  key ctrl+a; xdotool type --delay 40 300; sleep 0.2
  shot 03-input-wrong
  key Return; sleep 1
  shot 04-range-message
  key Return; sleep 0.8
  key ctrl+a; xdotool type --delay 40 12
  shot 05-input-right
  key Return

  # 4. The long log, scrolled down with the wheel over the text.
  win "Long log"
  shot 06-listfile-top
  xdotool mousemove --window "$id" 280 200
  i=0; while [ $i -lt 30 ]; do xdotool click 5; i=$((i + 1)); done; sleep 0.5
  shot 07-listfile-scrolled
  key Return
  for i in $(seq 1 50); do kill -0 $pid 2>/dev/null || break; sleep 0.2; done
  kill -0 $pid 2>/dev/null && fail "the program did not end"
  wait $pid
  cat "$OUTDIR/out.txt"
  grep -q "^typed=$WORK/FREEDOOM2.WAD$" "$OUTDIR/out.txt" || fail "typed name not chosen"
  grep -q "^clicked=$WORK/AAA.WAD$" "$OUTDIR/out.txt" || fail "double-clicked name not chosen"
  grep -q "^number=12 ok=1$" "$OUTDIR/out.txt" || fail "the right number was not taken"
  cmp -s "$OUTDIR/06-listfile-top.png" "$OUTDIR/07-listfile-scrolled.png" && fail "the log did not scroll"
  echo "desktop: dialogs passed, screenshots in $OUTDIR"
'
