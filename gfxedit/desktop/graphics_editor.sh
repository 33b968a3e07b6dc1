#!/bin/sh
# The graphics editor on the desktop, driven like a mapper with xdotool under
# Xvfb: a PWAD of freedoom2's TROOA1 and W94_1 is opened, F7's "Voskmar
# Graphics Editor" opens the editor maximised within the screen, "DRAWing
# mode" lists the PWAD's
# pictures, TROOA1 is chosen and opened with EDIT (the colour boxes show
# the drawing and transparent colours), zoomed in with "+",
# painted with a freehand stroke, and U takes the stroke back: the drawing
# window shows the stroke and then the picture as it was, and the picture
# after the zoom and after the stroke equals the headless run of the same
# steps (gfxedit_tests' GraphicsEditor.DesktopStrokeFixture); so do the
# picture after an outline circle and the file of "Save as". Screenshots go
# to OUTDIR. "Save as" makes CIRCLE.WAD one of the project's files.
#   graphics_editor.sh PROGRAM GFXEDIT_TESTS OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
TESTS=$2
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need /usr/bin/python3
desk_need_game "$PROGRAM"
desk_begin gfx-editor "$3"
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
xdotool mousemove --window "$editor" 85 $(((EHEIGHT - 230) / 2 + 10)) click 1
sleep 0.5
# TROOA1, the list's second line; then EDIT.
xdotool mousemove --window "$editor" 70 68 click 1
sleep 0.5
shot 20-picture-list
xdotool mousemove --window "$editor" 85 310 click 1
sleep 0.5
for i in 1 2 3 4 5 6 7; do key plus; done
# The drawing window starts at x 170; the picture lies in its middle.
cx=$((170 + (EWIDTH - 171) / 2)); cy=$(((EHEIGHT - 20) / 2))
xdotool mousemove --window "$editor" $cx $cy
sleep 0.3
shot 21-zoomed
desk_pictures
# The picture's place: what is not background in the drawing window.
dw=$((EWIDTH - 171 - 16)); dh=$((EHEIGHT - 20 - 16))
set -- $(convert "$OUTDIR/21-zoomed.png" -crop "${dw}x${dh}+$((EX + 170))+$EY" +repage -trim -format '%w %h %X %Y' info:)
[ "$1 $2" = "$IW $IH" ] || fail "the picture is $1 x $2 on the desktop, $IW x $IH headless"
px=$((EX + 170 + ${3#+})); py=$((EY + ${4#+}))
# The colour boxes are filled: the drawing colour, and the transparent
# colour in which the picture's holes show (its top-left pixel is one).
at() { convert "$OUTDIR/21-zoomed.png" -format "%[pixel:p{$1,$2}]" info:; }
panel=$(at $((EX + 5)) $((EY + 90)))
draw=$(at $((EX + 32)) $((EY + 37))); transp=$(at $((EX + 86)) $((EY + 37)))
echo "desktop: drawing colour $draw, transparent colour $transp, panel $panel"
[ "$draw" != "$panel" ] || fail "the drawing colour box is empty"
[ "$transp" = "$(at $px $py)" ] || fail "the transparent colour box shows $transp, the picture's holes $(at $px $py)"
# The headless run's stroke: from image pixel (5, 10) in eight moves.
sx=$((px + 8 * 5 + 1)); sy=$((py + 8 * 10 + 1))
xdotool mousemove $sx $sy; sleep 0.1
xdotool mousedown 1
for d in 4 8 12 16 20 24 28 32; do xdotool mousemove $((sx + d)) $((sy + d / 2)); sleep 0.05; done
xdotool mouseup 1
sleep 0.3
shot 22-stroke
# Forty U presses in one go: the screen is looked at once they are taken.
xdotool key --clearmodifiers --delay 20 $(for i in $(seq 1 40); do printf 'u '; done)
settle
shot 23-undone
# P: the outline circle at image pixel (20, 30); then "Save as" CIRCLE.WAD.
key p
xdotool mousemove $((px + 8 * 20 + 1)) $((py + 8 * 30 + 1)); sleep 0.2
xdotool mousemove $((px + 8 * 20 + 1)) $((py + 8 * 30 + 1)) click 1
settle
shot 24-circle
key a
win "Graphic PWAD"; key ctrl+a; xdotool type "$WORK/CIRCLE.WAD"; key Return
win '^Voskmar$'; key Return
gone '^Voskmar$'
for i in $(seq 1 50); do [ -s "$WORK/CIRCLE.WAD" ] && break; sleep 0.1; done
cmp "$WORK/CIRCLE.WAD" "$WORK/fixtures/CIRCLE.WAD" || fail "CIRCLE.WAD differs from the headless one"
echo "desktop: CIRCLE.WAD equals the headless one"
desk_pictures
crop="$((EWIDTH - 171))x$((EHEIGHT - 20))+$((EX + 170))+$EY"
for n in 21-zoomed 22-stroke 23-undone; do
    convert "$OUTDIR/$n.png" -crop "$crop" +repage "$OUTDIR/$n-drawing.png" || fail "crop $n"
done
# The picture after the zoom and after the stroke equals the headless one.
for pair in 21-zoomed:gfx-zoomed 22-stroke:gfx-stroke 24-circle:gfx-circle; do
    n=${pair%%:*}; h=${pair#*:}
    convert "$OUTDIR/$n.png" -crop "${IW}x${IH}+$px+$py" +repage "$OUTDIR/$n-picture.png" || fail "crop $n"
    convert "$WORK/fixtures/$h.png" -crop "${IW}x${IH}+$IL+$IT" +repage "$OUTDIR/$n-headless.png" || fail "crop $h"
    same=$(compare -metric AE "$OUTDIR/$n-picture.png" "$OUTDIR/$n-headless.png" null: 2>&1)
    echo "desktop: $n differs from the headless picture in $same pixels"
    [ "$same" = 0 ] || fail "$n differs from the headless picture in $same pixels"
done
# The stroke shows; U takes every pixel of it back.
compare -metric AE "$OUTDIR/21-zoomed-drawing.png" "$OUTDIR/22-stroke-drawing.png" null: 2>"$WORK/stroke.ae"
compare -metric AE "$OUTDIR/21-zoomed-drawing.png" "$OUTDIR/23-undone-drawing.png" null: 2>"$WORK/undone.ae"
stroke=$(cut -d' ' -f1 "$WORK/stroke.ae"); undone=$(cut -d' ' -f1 "$WORK/undone.ae")
echo "desktop: stroke changed $stroke pixels; after U $undone differ"
[ "${stroke%%.*}" -gt 0 ] 2>/dev/null || fail "the stroke changed nothing on the screen"
[ "${undone%%.*}" = 0 ] || fail "U left $undone pixels changed"
# CIRCLE.WAD is one of the project's files now: the list shows its TROOA1
# beside GFX.WAD's, and the project file names it at the end.
key Escape
shot 25-list-after-save-as
case "$(xdotool getwindowname "$editor")" in *TROOA1*CIRCLE.WAD*) ;; *) fail "the list shows $(xdotool getwindowname "$editor")" ;; esac
key Escape
gone "Voskmar Graphics Editor"
win "Manage Lumps"; answer "Manage Lumps" Escape
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
grep -l "CIRCLE.WAD" "$WORK"/*.PRJ >/dev/null || fail "the project does not list CIRCLE.WAD"
echo "desktop: the project lists CIRCLE.WAD"
exit 0
