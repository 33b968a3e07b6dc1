# gfx_trooa1.sh - sourced by the graphics editor's desktop tests after
# desktop_lib.sh and desk_begin, with TESTS naming gfxedit_tests: the
# headless run of the same steps writes its pictures and files into
# WORK/fixtures (IW x IH, the picture's size there, at IL, IT); a PWAD of
# freedoom2's MAP01, TROOA1 and W94_1 is opened, F7's "Voskmar Graphics
# Editor" opens the editor (editor, EX EY EWIDTH EHEIGHT), "DRAWing mode"
# lists the pictures, TROOA1 is opened with EDIT and zoomed in seven times
# with "+"; shot 21-zoomed is the screen then, and px, py the picture's
# top-left corner on it (its size checked against the headless one).

VOSK_DESKTOP_FIXTURES=$WORK "$TESTS" --gtest_filter='GraphicsEditor.DesktopStrokeFixture' >"$WORK/fixtures.out" 2>&1 ||
    { cat "$WORK/fixtures.out"; exit 1; }
read IW IH IL IT <"$WORK/fixtures/gfx-image.txt"

# MAP01 (the open file must hold a level) and the two pictures.
/usr/bin/python3 "$HERE/../../shell/desktop/copy_level.py" /usr/share/games/doom/freedoom2.wad MAP01 "$WORK/LEVEL.WAD" || exit 1
/usr/bin/python3 "$HERE/gfx_wad.py" "$WORK/LEVEL.WAD" "$WORK/GFX.WAD" TROOA1 W94_1 || exit 1

desk_first_run "$PROGRAM"
key shift+F5
win "Open PWAD"; xdotool type "$WORK/GFX.WAD"; answer "Open PWAD"
win "Voskmar 1.0"
key F7
win "Manage Lumps"
xdotool mousemove --window "$id" 142 386 click 1  # "Voskmar Graphics Editor"
win "Voskmar Graphics Editor"; editor=$id
fits  # maximised, it keeps to the screen: the info box is not cut off
eval "$(xdotool getwindowgeometry --shell --prefix E "$editor")"
# "DRAWing mode": the first of the eleven buttons, centred in the height.
click "$editor" 85 $(((EHEIGHT - 230) / 2 + 10))
# TROOA1, the list's second line (the caption names the lump shown); then EDIT.
click "$editor" 70 68
gfx_caption_trooa1() { case "$(xdotool getwindowname "$editor")" in *TROOA1*) ;; *) return 1 ;; esac; }
desk_until 10 "TROOA1 chosen in the list is not shown" gfx_caption_trooa1
shot 20-picture-list
click "$editor" 85 310
xdotool key --clearmodifiers --delay 50 plus plus plus plus plus plus plus
settle
# The drawing window starts at x 170; the picture lies in its middle. The
# pointer there shows its pixel on the status line.
cx=$((170 + (EWIDTH - 171) / 2)); cy=$(((EHEIGHT - 20) / 2))
move --window "$editor" $cx $cy
shot 21-zoomed
desk_pictures
# The picture's place: what is not background in the drawing window.
dw=$((EWIDTH - 171 - 16)); dh=$((EHEIGHT - 20 - 16))
set -- $(convert "$OUTDIR/21-zoomed.png" -crop "${dw}x${dh}+$((EX + 170))+$EY" +repage -trim -format '%w %h %X %Y' info:)
[ "$1 $2" = "$IW $IH" ] || fail "the picture is $1 x $2 on the desktop, $IW x $IH headless"
px=$((EX + 170 + ${3#+})); py=$((EY + ${4#+}))

# Shot NAME's picture equals the headless run's picture FIXTURE.
gfx_same_as_headless()
{
    convert "$OUTDIR/$1.png" -crop "${IW}x${IH}+$px+$py" +repage "$OUTDIR/$1-picture.png" || fail "crop $1"
    convert "$WORK/fixtures/$2.png" -crop "${IW}x${IH}+$IL+$IT" +repage "$OUTDIR/$1-headless.png" || fail "crop $2"
    same=$(compare -metric AE "$OUTDIR/$1-picture.png" "$OUTDIR/$1-headless.png" null: 2>&1)
    echo "desktop: $1 differs from the headless picture in $same pixels"
    [ "$same" = 0 ] || fail "$1 differs from the headless picture in $same pixels"
}

# True while the editor's window is shown.
gfx_shown()
{
    xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$editor"
}

# Leaves the editor (from its list, whose caption names the lump shown),
# the lump tools and the program. Esc leaves the list unless the keyboard
# is in the list's name field (after a question): then its Exit button.
gfx_close()
{
    key Escape
    gfx_shown && click "$editor" 85 516
    for i in $(seq 1 100); do
        gfx_shown || break
        [ "$i" = 100 ] && fail "the graphics editor stays open"
        sleep 0.1
    done
    win "Manage Lumps"; answer "Manage Lumps" Escape
    win "Voskmar 1.0"; key alt+F4
    desk_wait_end || fail "exit code $?"
}
