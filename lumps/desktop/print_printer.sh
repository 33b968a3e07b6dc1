#!/bin/sh
# Printing to a printer on the desktop, driven with xdotool under Xvfb, with
# a print server of the test's own (scripts/private_cupsd.sh): File, Print
# Setup... before the server runs offers the PDF file alone and says so;
# once it runs the dialog lists its printers with the default chosen and
# that printer's papers; File, Print Map... then sends the map to it, where
# it lands as one page. Screenshots go to OUTDIR.
#   print_printer.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick, freedoom or cupsd is
# missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
. "$HERE/print_lib.sh"
desk_need_game "$PROGRAM"
desk_need pdfinfo pdftoppm
desk_begin lumps-print-printer "$2"
print_server_folder

desk_first_run "$PROGRAM"

menu_row 405  # Print Setup...
win "^Print Setup$"; shot 60-setup-no-server
answer "^Print Setup$" Escape

print_server_start

menu_row 405
win "^Print Setup$"; dlg=$id; shot 61-setup-printers
# The paper list's third row: Letter.
click "$dlg" 200 212
shot 62-letter
answer "^Print Setup$"

menu_row 386  # Print Map...
win "^Print$"; shot 63-print
answer "^Print$"
for i in $(seq 1 100); do
    [ -s "$CUPSDIR/landed.pdf" ] && break
    sleep 0.2
done
$SERVER wait "$CUPSDIR" || fail "the job stays on the server"
[ -s "$CUPSDIR/landed.pdf" ] || fail "nothing reached the printer"
pages=$(pdfinfo "$CUPSDIR/landed.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
[ "$pages" = 1 ] || fail "the printer got $pages pages"
pdftoppm -r 50 -png "$CUPSDIR/landed.pdf" "$OUTDIR/64-landed" || fail "the printed PDF cannot be read"
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
