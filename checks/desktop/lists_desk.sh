#!/bin/sh
# The two list windows on the desktop, driven with xdotool under Xvfb on
# freedoom2 MAP01: F4 and "Find Sector Tags" open the find list, a click on
# a sector line moves the map; F10 and "&B" (questions answered No) fill the
# error list, which must sit 12 pixels left of the main window's right edge
# and 94 pixels below its top, and a click on one of its lines moves the
# map. Screenshots go to OUTDIR.
#   lists_desk.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
OUTDIR=$2
for tool in xvfb-run xdotool xwd convert cmp; do
  command -v $tool >/dev/null 2>&1 || { echo "desktop: $tool is missing, skipped"; exit 77; }
done
desk_need_game "$PROGRAM"
mkdir -p "$OUTDIR" || exit 1
OUTDIR=$(cd "$OUTDIR" && pwd)
WORK=$(mktemp -d /tmp/vosk-desktop-lists-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
cp "$PROGRAM" "$WORK/Voskmar"
# A lock folder of its own: other copies started by other tests are no
# concern of this one.
mkdir -m 700 "$WORK/run"
XDG_RUNTIME_DIR="$WORK/run"
export XDG_RUNTIME_DIR

export WORK OUTDIR
xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
  shot() { sleep 0.7; xwd -root -silent > "$OUTDIR/s.xwd" && convert "xwd:$OUTDIR/s.xwd" "$OUTDIR/$1.png" &&
           convert "xwd:$OUTDIR/s.xwd" "$OUTDIR/$1.ppm"; rm -f "$OUTDIR/s.xwd"; }
  fail() { echo "desktop: $1"; shot failed; kill $pid 2>/dev/null; exit 1; }
  win() {
    for i in $(seq 1 100); do
      id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
      # Without a window manager nothing keeps an owned window above its
      # owner: raise it as a window manager would.
      [ -n "$id" ] && { xdotool windowraise "$id" windowfocus --sync "$id" 2>/dev/null; sleep 0.3; return 0; }
      sleep 0.2
    done
    fail "no window \"$1\""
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
    fail "\"$1\" stays up"
  }
  # The map part of two screenshots differs.
  moved() {
    convert "$OUTDIR/$1.ppm" -crop 600x600+$((X + 20))+$((Y + 60)) "$OUTDIR/a.ppm"
    convert "$OUTDIR/$2.ppm" -crop 600x600+$((X + 20))+$((Y + 60)) "$OUTDIR/b.ppm"
    ! cmp -s "$OUTDIR/a.ppm" "$OUTDIR/b.ppm"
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

  # F4 at the map middle, then "Find Sector Tags".
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)); sleep 0.4
  key F4; sleep 0.5
  shot 01-find-menu
  key 4
  win "Find Sector Tags"
  find=$id
  shot 02-find-list
  eval $(xdotool getwindowgeometry --shell --prefix F "$find")
  echo "main x=$X y=$Y w=$WIDTH h=$HEIGHT; find list x=$FX y=$FY w=$FWIDTH h=$FHEIGHT" > "$OUTDIR/places.txt"
  # The second line of the list is the first object of the first group.
  xdotool mousemove --window "$find" 60 60 click 1; sleep 1.0
  shot 03-find-jumped
  moved 02-find-list 03-find-jumped || fail "a click on a find list line did not move the map"
  xdotool windowfocus --sync "$find"; key Escape; sleep 0.5

  # F10, the error list option as it is (on), "&B", questions answered No.
  xdotool windowfocus --sync "$main"; sleep 0.3
  key F10
  win "Error Check Selection"
  checker=$id
  shot 04-checker
  xdotool mousemove --window "$checker" 60 264 click 1     # &B
  # Every question the passes ask is answered No (reports: Continue);
  # the chain has ended when none came for three seconds.
  quiet=0
  for i in $(seq 1 120); do
    sleep 0.5
    q=$(xdotool search --onlyvisible --name "^(LineDef|LineDefs|Vertex|Vertices|Sector|Thing|SideDef| Found|Verification Failed)$" 2>/dev/null | tail -1)
    if [ -z "$q" ]; then
      quiet=$((quiet + 1)); [ $quiet -ge 6 ] && break; continue
    fi
    quiet=0
    xdotool windowraise "$q" windowfocus --sync "$q" 2>/dev/null
    key n
    xdotool search --onlyvisible --name "^(LineDef|LineDefs|Vertex|Vertices|Sector|Thing|SideDef| Found|Verification Failed)$" 2>/dev/null | grep -qx "$q" && key Return
  done
  shot 04-checked
  xdotool windowraise "$checker"; sleep 0.3
  xdotool mousemove --window "$checker" 450 93 click 1; sleep 0.5     # E&xit
  win "Error Listing"
  list=$id
  eval $(xdotool getwindowgeometry --shell --prefix L "$list")
  shot 05-error-list
  echo "main x=$X y=$Y w=$WIDTH h=$HEIGHT; error list x=$LX y=$LY w=$LWIDTH h=$LHEIGHT" >> "$OUTDIR/places.txt"
  # Frame differences: X reports the client areas, so compare the offsets
  # within a few pixels of the title bar.
  # X reports client areas: the list frame top is 94 pixels below the main
  # window top (its menu bar included; no window manager adds a caption).
  right=$((X + WIDTH - LX - LWIDTH)); below=$((LY - Y))
  echo "right gap $right, client top below main top $below" >> "$OUTDIR/places.txt"
  [ $right -eq 12 ] && [ $below -eq 94 ] ||
    fail "the error list is not 12 px left of the main window and 94 px below its top: $right, $below"
  # A line of the list that names an object (below the four header lines).
  xdotool mousemove --window "$list" 60 92 click 1; sleep 1.0
  shot 06-error-jumped
  moved 05-error-list 06-error-jumped || fail "a click on an error list line did not move the map"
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
