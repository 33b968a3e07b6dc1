#!/bin/sh
# The two list windows on the desktop, driven with xdotool under Xvfb on
# freedoom2 MAP01: F4 and "Find Sector Tags" open the find list, a click on
# a sector line moves the map; F10 and "&B" (questions answered No) fill the
# error list, "4" and X typed at once check the missing textures and close
# the checker (its keyboard back with it after a check), and the error list
# (of the textures) must sit 12 pixels left of the main window's right edge
# and 94 pixels below its top, and a click on one of its lines moves the
# map. Screenshots go to OUTDIR.
#   lists_desk.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need cmp
desk_need_game "$PROGRAM"
desk_begin lists "$2"
DESK_XWD=1

# The map part of two screenshots differs.
moved()
{
    convert "xwd:$OUTDIR/$1.xwd" -crop 600x600+$((X + 20))+$((Y + 60)) "$WORK/a.ppm"
    convert "xwd:$OUTDIR/$2.xwd" -crop 600x600+$((X + 20))+$((Y + 60)) "$WORK/b.ppm"
    ! cmp -s "$WORK/a.ppm" "$WORK/b.ppm"
}

desk_first_run "$PROGRAM"

# F4 at the map middle, then "Find Sector Tags".
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)); settle 5
key F4
shot 01-find-menu
key 4
front "Find Sector Tags"
find=$id
shot 02-find-list
eval $(xdotool getwindowgeometry --shell --prefix F "$find")
echo "main x=$X y=$Y w=$WIDTH h=$HEIGHT; find list x=$FX y=$FY w=$FWIDTH h=$FHEIGHT" > "$OUTDIR/places.txt"
# The second line of the list is the first object of the first group.
click "$find" 60 60
shot 03-find-jumped
moved 02-find-list 03-find-jumped || fail "a click on a find list line did not move the map"
xdotool windowfocus --sync "$find"; key Escape

# F10, the error list option as it is (on), "&B", questions answered No;
# then "4" and X, the checker's E&xit, typed at once.
xdotool windowfocus --sync "$main"
key F10
front "Error Check Selection"
checker=$id
shot 04-checker
click "$checker" 60 264      # &B
# Every question the passes ask is answered No (reports: Continue). While
# the chain runs its progress bar and the error list change on the screen;
# it has ended when the screen has stayed as it is, with no question, for
# about a second.
questions="^(LineDef|LineDefs|Vertex|Vertices|Sector|Thing|SideDef| Found|Verification Failed)$"
quiet=0
for i in $(seq 1 400); do
    q=$(xdotool search --onlyvisible --name "$questions" 2>/dev/null | tail -n 1)
    if [ -n "$q" ]; then
        quiet=0
        xdotool windowraise "$q" windowfocus --sync "$q" 2>/dev/null
        key n
        xdotool search --onlyvisible --name "$questions" 2>/dev/null | grep -qx "$q" && key Return
        continue
    fi
    if desk_drawn; then
        quiet=0
        settle 0
    else
        quiet=$((quiet + 1))
        [ $quiet -ge 10 ] && break
    fi
    sleep 0.1
done
[ $quiet -ge 6 ] || fail "the checks did not end"
shot 04-checked
# The keyboard is back with the checker once a check has ended, one that
# asks nothing too: its letter keys work at once, without a click on it
# first. "4" checks the missing textures (the error list, shown anew, lists
# them); then X is the checker's E&xit (the error list's own E&xit would
# close the list instead).
xdotool windowraise "$checker"; settle 5
key 4
xdotool windowraise "$checker"; settle 5
shot 04-textures-checked
key x
gone "Error Check Selection"
front "Error Listing"
list=$id
eval $(xdotool getwindowgeometry --shell --prefix L "$list")
shot 05-error-list
echo "main x=$X y=$Y w=$WIDTH h=$HEIGHT; error list x=$LX y=$LY w=$LWIDTH h=$LHEIGHT" >> "$OUTDIR/places.txt"
# X reports client areas: the list frame top is 94 pixels below the main
# window top (its menu bar included; no window manager adds a caption).
right=$((X + WIDTH - LX - LWIDTH)); below=$((LY - Y))
echo "right gap $right, client top below main top $below" >> "$OUTDIR/places.txt"
[ $right -eq 12 ] && [ $below -eq 94 ] ||
    fail "the error list is not 12 px left of the main window and 94 px below its top: $right, $below"
# A line of the list that names an object (below the four header lines).
click "$list" 60 92
# The jump may raise the main window; a window manager would keep the list,
# an owned window, above it.
xdotool windowraise "$list"; settle 5
shot 06-error-jumped
moved 05-error-list 06-error-jumped || fail "a click on an error list line did not move the map"
rm -f "$OUTDIR"/*.xwd
# Alt+F4 on the main window (a click on its status bar takes the focus
# from the list, which would close alone; the program takes both in turn).
xdotool mousemove --window "$main" $((WIDTH - 100)) $((HEIGHT - 8)) click 1
xdotool key --clearmodifiers alt+F4
for i in $(seq 1 200); do
    kill -0 $pid 2>/dev/null || break
    for w in "Voskmar Confirm" "Voskmar Question"; do
        id=$(xdotool search --onlyvisible --name "$w" 2>/dev/null | tail -n 1)
        [ -n "$id" ] && { xdotool windowfocus --sync "$id"; key n; }
    done
    sleep 0.1
done
echo "desktop: lists passed, screenshots in $OUTDIR"
