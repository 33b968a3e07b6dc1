#!/bin/sh
# The composite texture editor on the desktop, driven like a user with
# xdotool under Xvfb on freedoom2: PLANET1 is typed into the texture name
# field (its picture shows), "&Edit Texture" opens the texture form, a "?"
# typed into the first patch row opens the patch browser, Enter picks,
# a click on the X spin's upper arrow moves the patch one to the right
# (192 to 193, the picture follows), "&Cancel" and "E&xit" end. Screenshots go to
# OUTDIR.
#   texeditor_desk.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../../scripts/desktop_lib.sh"
desk_need_game "$PROGRAM"
desk_begin texeditor "$2"

desk_run "$PROGRAM" "$WORK"
win "Voskmar Edit Texture Names"; editor=$id
fits
shot 01-editor
type_field $editor 80 51 60 PLANET1    # the texture name field
shot 02-planet1
click $editor 85 518         # &Edit Texture
win "^TEXTURE1"; form=$id
shot 03-form
type_field $form 60 121 60 "?"         # the first patch row's name
win "^Pnames"
shot 04-browser
key Return
gone "^Pnames"
win "^TEXTURE1"
click $form 60 121
click $form 509 66           # the X spin, upper arrow
shot 05-moved
click $form 285 615          # &Cancel
gone "^TEXTURE1"
click $editor 490 595        # E&xit
desk_wait_end || fail "exit code $?"
grep -v ALSA "$OUTDIR/program.out"
grep -q "^result=1 texture=PLANET1 x=193$" "$OUTDIR/program.out" || fail "PLANET1 was not selected or the patch did not move"
echo "desktop: texture editor passed, screenshots in $OUTDIR"
