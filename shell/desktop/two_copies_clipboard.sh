#!/bin/sh
# The clipboard between two running copies, on the desktop under Xvfb with
# xdotool, on freedoom2 MAP01: a second copy started beside the first (the
# same user, folder and clipboard file) answers "Caution - Voskmar is
# already active!" with OK and opens MAP01; two sectors selected in the
# first copy go to the clipboard with Shift+Ctrl+C; "View Windows
# Clipboard" (Shift+Ctrl+B) and its "Statistics" show the same counts in
# both copies (the same pixels) as the first copy's own copy buffer of the
# selection (Ctrl+C, "View Clipboard Buffer"), and Shift+Ctrl+V in the
# second copy places the objects where its mapper clicks, after the
# "PasteTag" options. Closing, the first copy asks before clearing the
# clipboard of its objects.
# Screenshots go to OUTDIR.
#   two_copies_clipboard.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin two-copies-clipboard "$2"
DESK_XWD=1

desk_first_run "$PROGRAM"
rest="$((X + 100)) $((Y + 100))"

# Two sectors of the first copy: a strip of the middle hall and a small room.
key s
for p in "$((X + WIDTH / 2 + 40)) $((Y + 500))" "$((X + WIDTH / 2 + 150)) $((Y + 615))"; do
    set -- $p; move "$1" "$2"; xdotool click 1; settle
done
xdotool mousemove $rest; settle 5
shot 01-two-sectors-selected
# Nothing to see: the copy shows as the per-user clipboard file.
xdotool key --clearmodifiers shift+ctrl+c
for i in $(seq 1 200); do
    [ -s "$WORK/voskmar/clipboard" ] && break
    sleep 0.1
done

# The second copy, in the same folder with the same per-user files.
first=$pid
(cd "$WORK" && exec "$WORK/Voskmar") >"$OUTDIR/program2.out" 2>&1 &
second=$!
win '^Voskmar$'
shot 02-already-active
key Return
for i in $(seq 1 200); do
    xdotool search --onlyvisible --name '^COPY Voskmar 1.0 - MAP01' >/dev/null 2>&1 && break
    id=$(xdotool search --onlyvisible --name 'Voskmar Confirm' 2>/dev/null | tail -n 1)
    [ -n "$id" ] && answer 'Voskmar Confirm'
    id=$(xdotool search --onlyvisible --name 'About Voskmar|AutoStart Reminder' 2>/dev/null | tail -n 1)
    [ -n "$id" ] && answer 'About Voskmar|AutoStart Reminder'
    sleep 0.1
done
pid=$second
front '^COPY Voskmar 1.0 - MAP01'
shot 03-second-copy

# "View Windows Clipboard" and its "Statistics" in each copy.
counts()
{
    front "$1"
    key shift+ctrl+b
    win "^Windows ClipBoard$"
    key alt+s
    win 'Info - Statistics$'
    eval "$(xdotool getwindowgeometry --shell --prefix S "$id")"
    shot "$2-statistics"
    answer 'Info - Statistics$'
    answer "^Windows ClipBoard$" Escape
}
counts '^COPY Voskmar 1.0 - MAP01' 04-second
second_box="$SX $SY $((SX + SWIDTH)) $((SY + SHEIGHT))"
pid=$first
counts '^Voskmar 1.0 - MAP01' 05-first
[ "$second_box" = "$SX $SY $((SX + SWIDTH)) $((SY + SHEIGHT))" ] || fail "the statistics windows differ in place"
python3 "$HERE/find_pixel.py" --same "$OUTDIR/04-second-statistics.xwd" "$OUTDIR/05-first-statistics.xwd" \
    $second_box || fail "the two copies show different clipboard counts"
python3 "$HERE/find_pixel.py" --differ "$OUTDIR/03-second-copy.xwd" "$OUTDIR/04-second-statistics.xwd" \
    $second_box || fail "no statistics shown"
# The same selection copied in the first copy's own buffer (Ctrl+C, shown
# by "View Clipboard Buffer") gives the same counts under another heading.
# The copy shows nothing; the program takes the keys in turn.
xdotool key --clearmodifiers ctrl+c
key ctrl+b
win "^Standard ClipBoard$"
key alt+s
win 'Info - Statistics$'
shot 06-first-copy-buffer-statistics
answer 'Info - Statistics$'
answer "^Standard ClipBoard$" Escape
python3 "$HERE/find_pixel.py" --same "$OUTDIR/04-second-statistics.xwd" "$OUTDIR/06-first-copy-buffer-statistics.xwd" \
    $SX $((SY + 26)) $((SX + SWIDTH)) $((SY + SHEIGHT)) ||
    fail "the clipboard's counts are not those of the copied selection"

# Shift+Ctrl+V in the second copy reads the objects off the clipboard and
# places them with a click; an empty or damaged clipboard would answer
# with a message window instead of the options.
pid=$second
front '^COPY Voskmar 1.0 - MAP01'
xdotool mousemove $rest; settle 5
shot 07-second-before-paste
xdotool key --clearmodifiers shift+ctrl+v; settle 10
xdotool search --onlyvisible --name 'Empty Clipboard|Voskmar Information|Voskmar Error' >/dev/null 2>&1 &&
    fail "the second copy did not take the clipboard's objects"
win_untitled; key Return
drop="$((X + 200)) $((Y + 200))"
xdotool mousemove $drop; settle 5
shot 08-second-paste-outline
xdotool click 1; settle
xdotool mousemove $rest; settle 5
shot 09-second-pasted
python3 "$HERE/find_pixel.py" --differ "$OUTDIR/07-second-before-paste.xwd" "$OUTDIR/09-second-pasted.xwd" \
    $((X + 150)) $((Y + 150)) $((X + WIDTH - 50)) $((Y + HEIGHT - 50)) || fail "nothing placed in the second copy"
rm -f "$OUTDIR"/*.xwd

for copy in second first; do
    eval "pid=\$$copy"
    [ $copy = second ] && front '^COPY Voskmar 1.0 - MAP01' || front '^Voskmar 1.0 - MAP01'
    # The first copy put the objects there: it asks before clearing them
    # (answered No).
    if [ $copy = first ]; then
        desk_close 10-first-asks-to-clear-clipboard || fail "the $copy copy ended with $?"
        desk_pictures
        [ -f "$OUTDIR/10-first-asks-to-clear-clipboard.png" ] || fail "the first copy did not ask to clear the clipboard"
    else
        desk_close || fail "the $copy copy ended with $?"
    fi
done
echo "desktop: clipboard between two copies passed, screenshots in $OUTDIR"
