#!/bin/sh
# Highlights and the clipboard between two running copies, on the desktop
# under Xvfb with xdotool, on freedoom2 MAP01:
# - things mode: the pointer on a thing makes it current (its box), on a
#   second thing moves the box there, back on the first puts the map back
#   pixel for pixel (the current object stays current when the pointer
#   leaves it, so "away" is the way back to the first thing);
# - a second copy started beside the first (same user, same clipboard file)
#   answers "Caution - Voskmar is already active!" with OK and opens MAP01;
#   two sectors selected in the first copy go to the clipboard with
#   Shift+Ctrl+C; "View Windows Clipboard" (Shift+Ctrl+B) and its
#   "Statistics" show the same counts in both copies (the same pixels) as
#   the first copy's own copy buffer of the selection (Ctrl+C, "View
#   Clipboard Buffer"), and Shift+Ctrl+V in the second copy takes the
#   objects without a complaint (placing them waits for the paste tool).
# Screenshots go to OUTDIR.
#   objects_clipboard.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
[ -x "$PROGRAM" ] || { echo "desktop: $PROGRAM is not built, skipped"; exit 77; }
[ -r /usr/share/games/doom/freedoom2.wad ] || { echo "desktop: freedoom is missing, skipped"; exit 77; }
desk_begin objects-clipboard "$2"
DESK_XWD=1

# Focused and on top: two main windows share one place and no window
# manager raises the one that takes the focus.
front()
{
    win "$1"
    xdotool windowraise "$id"; sleep 0.3
}

desk_first_run "$PROGRAM"
key t
rest="$((X + 100)) $((Y + 100))"
xdotool mousemove $rest; sleep 0.5
shot 01-things-mode
# The map area: below the menu bar, above the info bar.
map="$((X + 2)) $((Y + 30)) $((X + WIDTH - 2)) $((Y + HEIGHT - 180))"
set -- $(python3 "$HERE/find_pixel.py" --cross "$OUTDIR/01-things-mode.xwd" $((X + 2)) $((Y + 60)) \
         $((X + WIDTH / 2)) $((Y + HEIGHT - 200)))
[ $# -eq 2 ] || fail "no thing found in the map's left half"
ax=$1; ay=$2
set -- $(python3 "$HERE/find_pixel.py" --cross "$OUTDIR/01-things-mode.xwd" $((X + WIDTH / 2)) $((Y + 60)) \
         $((X + WIDTH - 2)) $((Y + HEIGHT - 200)))
[ $# -eq 2 ] || fail "no thing found in the map's right half"
bx=$1; by=$2
xdotool mousemove $ax $ay; sleep 0.5; xdotool mousemove $rest; sleep 0.5
shot 02-first-thing-current
xdotool mousemove $bx $by; sleep 0.5
shot 03-hover-second-thing
python3 "$HERE/find_pixel.py" --differ "$OUTDIR/02-first-thing-current.xwd" "$OUTDIR/03-hover-second-thing.xwd" \
    $((bx - 20)) $((by - 20)) $((bx + 20)) $((by + 20)) || fail "no box round the hovered thing"
python3 "$HERE/find_pixel.py" --differ "$OUTDIR/02-first-thing-current.xwd" "$OUTDIR/03-hover-second-thing.xwd" \
    $((ax - 20)) $((ay - 20)) $((ax + 20)) $((ay + 20)) || fail "the first thing's box stayed"
xdotool mousemove $ax $ay; sleep 0.5; xdotool mousemove $rest; sleep 0.5
shot 04-back-on-first-thing
python3 "$HERE/find_pixel.py" --same "$OUTDIR/02-first-thing-current.xwd" "$OUTDIR/04-back-on-first-thing.xwd" \
    $map || fail "the map is not as it was before the hover"

# Two sectors of the first copy: the big hall in the middle and a room.
key s
for p in "$((X + WIDTH / 2 + 40)) $((Y + 500))" "$((X + WIDTH / 2 + 150)) $((Y + 615))"; do
    set -- $p; xdotool mousemove "$1" "$2"; sleep 0.3; xdotool click 1; sleep 0.5
done
xdotool mousemove $rest; sleep 0.3
shot 05-two-sectors-selected
key shift+ctrl+c
sleep 0.5

# The second copy, in the same folder with the same per-user files.
first=$pid
(cd "$WORK" && exec "$WORK/Voskmar") >"$OUTDIR/program2.out" 2>&1 &
second=$!
win '^Voskmar$'
shot 06-already-active
key Return
for i in $(seq 1 50); do
    xdotool search --onlyvisible --name '^COPY Voskmar 1.0 - MAP01' >/dev/null 2>&1 && break
    id=$(xdotool search --onlyvisible --name 'Voskmar Confirm' 2>/dev/null | tail -n 1)
    [ -n "$id" ] && answer 'Voskmar Confirm'
    sleep 0.2
done
pid=$second
front '^COPY Voskmar 1.0 - MAP01'
shot 07-second-copy

# "View Windows Clipboard" and its "Statistics" in each copy.
counts()
{
    front "$1"
    key shift+ctrl+b
    win "^Windows ClipBoard$"
    shot "$2-viewer"
    key alt+s
    win 'Info - Statistics$'
    eval "$(xdotool getwindowgeometry --shell --prefix S "$id")"
    shot "$2-statistics"
    answer 'Info - Statistics$'
    answer "^Windows ClipBoard$" Escape
}
counts '^COPY Voskmar 1.0 - MAP01' 08-second
second_box="$SX $SY $((SX + SWIDTH)) $((SY + SHEIGHT))"
pid=$first
counts '^Voskmar 1.0 - MAP01' 09-first
[ "$second_box" = "$SX $SY $((SX + SWIDTH)) $((SY + SHEIGHT))" ] || fail "the statistics windows differ in place"
python3 "$HERE/find_pixel.py" --same "$OUTDIR/08-second-statistics.xwd" "$OUTDIR/09-first-statistics.xwd" \
    $second_box || fail "the two copies show different clipboard counts"
python3 "$HERE/find_pixel.py" --differ "$OUTDIR/08-second-viewer.xwd" "$OUTDIR/08-second-statistics.xwd" \
    $second_box || fail "no statistics shown"
# The same selection copied in the first copy's own buffer (Ctrl+C, shown
# by "View Clipboard Buffer") gives the same counts under another heading.
key ctrl+c
key ctrl+b
win "^Standard ClipBoard$"
key alt+s
win 'Info - Statistics$'
shot 10-first-copy-buffer-statistics
answer 'Info - Statistics$'
answer "^Standard ClipBoard$" Escape
python3 "$HERE/find_pixel.py" --same "$OUTDIR/08-second-statistics.xwd" "$OUTDIR/10-first-copy-buffer-statistics.xwd" \
    $SX $((SY + 26)) $((SX + SWIDTH)) $((SY + SHEIGHT)) ||
    fail "the clipboard's counts are not those of the copied selection"

# Shift+Ctrl+V in the second copy reads the objects off the clipboard; an
# empty or damaged clipboard would answer with a message window.
pid=$second
front '^COPY Voskmar 1.0 - MAP01'
xdotool mousemove $rest; sleep 0.3
key shift+ctrl+v
sleep 1
shot 11-second-pasted
xdotool search --onlyvisible --name 'Empty Clipboard|Voskmar Information|Voskmar Error' >/dev/null 2>&1 &&
    fail "the second copy did not take the clipboard's objects"
rm -f "$OUTDIR"/*.xwd

for copy in second first; do
    eval "pid=\$$copy"
    [ $copy = second ] && front '^COPY Voskmar 1.0 - MAP01' || front '^Voskmar 1.0 - MAP01'
    key alt+F4
    sleep 1
    xdotool search --onlyvisible --name "Voskmar Confirm" >/dev/null 2>&1 && answer "Voskmar Confirm" n
    desk_wait_end || fail "the $copy copy ended with $?"
done
echo "desktop: highlights and clipboard passed, screenshots in $OUTDIR"
