#!/bin/sh
# The choosers of F5's Project page on the desktop, every key sent to the
# window the desktop gives the keyboard (no window is focused by hand):
# - "Grid Dashed" cleared and 4294967295 typed into "Additonal Lump
#   Entries", then "Set Save Path" left with Escape: the page keeps both;
# - "Script Editor Name" lists the programs of a folder (not its text
#   file) and takes one typed; Return on the sheet is OK: VOSK.CHK holds
#   the cleared box, 10000 entries (after the restart notice) and the
#   program;
# - "Set Main IWAD" with a text file: Return closes the error; with
#   freedoom1.wad: Return takes "Voskmar - Edit a Level" and Escape then
#   closes the sheet over E1M1.
#   options_choosers.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need od
desk_need_game "$PROGRAM"
desk_begin options-choosers "$2"

# Waits for a window without giving it the keyboard; its id in $id.
appears()
{
    for i in $(seq 1 200); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
        [ -n "$id" ] && { settle 3; return 0; }
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for \"$1\""
        sleep 0.1
    done
    fail "no window \"$1\""
}

desk_first_run "$PROGRAM"
mkdir -p "$WORK/tools"
printf '#!/bin/sh\n' >"$WORK/tools/mytool"
chmod 755 "$WORK/tools/mytool"
printf 'notes\n' >"$WORK/tools/readme.txt"
printf 'not a WAD\n' >"$WORK/notes.wad"

# The Project page lies 7, 37 inside the sheet; the template's places.
key F5
appears "Voskmar Options"
sheet=$id
xdotool mousemove --window "$sheet" 27 207 click 1                          # Grid Dashed
xdotool mousemove --window "$sheet" 652 458 click 1                         # Additonal Lump Entries
key ctrl+a
xdotool type 4294967295
xdotool mousemove --window "$sheet" 693 146 click 1                         # Set Save Path
appears "Default Directory for Read/Save PWAD"
shot 01-folder-chooser
key Escape
gone "Default Directory for Read/Save PWAD"
shot 02-page-kept
xdotool mousemove --window "$sheet" 693 266 click 1                         # Script Editor Name
appears "Text Editor"
xdotool type "$WORK/tools/"; key Return
shot 03-programs
xdotool type mytool; key Return
gone "Text Editor"
shot 04-page-after-program
key Return
appears "Voskmar Information"
shot 05-restart-notice
key Return
gone "Voskmar Options"
dashed=$(od -An -tu2 -j360 -N2 "$WORK/VOSK.CHK" | tr -d ' ')
entries=$(od -An -tu2 -j152 -N2 "$WORK/VOSK.CHK" | tr -d ' ')
editor=$(dd if="$WORK/VOSK.CHK" bs=1 skip=1170 count=128 2>/dev/null | tr -d '\000')
echo "desktop: gridDashed $dashed, lump entries $entries, text editor $editor"
[ "$dashed" = 0 ] || fail "Grid Dashed was not kept"
[ "$entries" = 10000 ] || fail "the lump entries typed were not kept"
[ "$editor" = "$WORK/tools/mytool" ] || fail "the program chosen is not the text editor"

# Set Main IWAD: a file that is no IWAD, then freedoom1.wad.
win "Voskmar 1.0"
key F5
appears "Voskmar Options"
sheet=$id
xdotool mousemove --window "$sheet" 693 89 click 1                          # Set Main IWAD
appears "Select Game IWAD"
xdotool type "$WORK/notes.wad"; key Return
for i in $(seq 1 100); do
    err=$(xdotool search --onlyvisible --name 'Voskmar Error' 2>/dev/null | tail -n 1)
    [ -n "$err" ] && break
    sleep 0.1
done
[ -n "$err" ] || fail "no error for a file that is no IWAD"
shot 06-not-iwad
key Return
gone "Voskmar Error"
xdotool mousemove --window "$sheet" 693 89 click 1
appears "Select Game IWAD"
xdotool type /usr/share/games/doom/freedoom1.wad; key Return
appears "Voskmar - Edit a Level"
shot 07-level-choice
key Return
gone "Voskmar - Edit a Level"
key Escape
gone "Voskmar Options"
appears "Voskmar 1.0 - E1M1 - freedoom1.wad"
shot 08-e1m1
desk_close || fail "exit code $?"
desk_pictures
echo "desktop: the Project page's choosers passed, screenshots in $OUTDIR"
