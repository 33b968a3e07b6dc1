#!/bin/sh
# Printing on the desktop, driven with xdotool under Xvfb: File, Print
# Darkness sets Light; File, Print Map... without a print server offers the
# PDF file alone, says so, and writes the map into it (one page).
# Screenshots go to OUTDIR.
#   print.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need_game "$PROGRAM"
desk_begin lumps-print "$2"
# No print server: a socket nobody listens on.
CUPS_SERVER=$WORK/no-print-server.sock
export CUPS_SERVER

desk_first_run "$PROGRAM"

# A row of the File menu by its place on the 1280x1024 screen.
menu_row()
{
    key alt+f
    [ -n "$2" ] && shot "$2"
    xdotool mousemove 60 "$1" click 1
    settle 3
}

menu_row 424 50-file-menu  # Print Darkness
win "Voskmar Print Setup"; dlg=$id; shot 51-darkness
click "$dlg" 86 41  # &Light
answer "Voskmar Print Setup"
menu_row 386  # Print Map...
win "^Print$"; dlg=$id; shot 52-print
click "$dlg" 290 149
key ctrl+a
xdotool type "$WORK/map.pdf"
key Return
for i in $(seq 1 100); do
    [ -s "$WORK/map.pdf" ] && break
    sleep 0.2
done
shot 53-printed
head -c 5 "$WORK/map.pdf" | grep -q '%PDF-' || fail "no PDF written"
if [ -x /usr/bin/gs ]; then
    /usr/bin/gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r50 -o "$OUTDIR/54-page-%d.png" "$WORK/map.pdf" >/dev/null 2>&1 ||
        fail "Ghostscript cannot read the PDF"
    [ -f "$OUTDIR/54-page-1.png" ] && [ ! -f "$OUTDIR/54-page-2.png" ] || fail "the PDF is not one page"
fi
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
