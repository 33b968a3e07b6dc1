#!/bin/sh
# Names outside ASCII in printing on the desktop, with a print server of the
# test's own that has a printer named "Odd_Ünïcödé_名前": File, Print
# Map... lists it under its name, and the map sent to it lands there; a PDF
# file name typed with "ü" and "名前" names the file written; a file name
# longer than 259 bytes is refused with a message, and nothing is written
# under a name cut short. Screenshots go to OUTDIR.
#   print_names.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, xmodmap, ImageMagick, freedoom or
# cupsd is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
. "$HERE/print_lib.sh"
desk_need_game "$PROGRAM"
desk_need pdfinfo xmodmap
desk_begin lumps-print-names "$2"
print_server_folder
print_server_start
ODD="Odd_Ünïcödé_名前"
$SERVER add "$CUPSDIR" "$ODD" >"$OUTDIR/add.out" 2>&1 || fail "no printer $ODD: $(cat "$OUTDIR/add.out")"

desk_first_run "$PROGRAM"

# File, Print Map...
print_map()
{
    menu_row 386
    win "^Print$"; dlg=$id
}

# Waits until N windows titled "Print" show (the dialog, and its message).
print_windows()
{
    for i in $(seq 1 100); do
        [ "$(xdotool search --onlyvisible --name '^Print$' 2>/dev/null | wc -l)" = "$1" ] && return 0
        sleep 0.1
    done
    fail "not $1 windows titled Print"
}

# Waits until file holds a PDF of one page: the print server's filters
# take their time on a loaded machine (a minute at most).
one_page()
{
    for i in $(seq 1 300); do
        [ "$(pdfinfo "$1" 2>/dev/null | sed -n 's/^Pages: *//p')" = 1 ] && return 0
        sleep 0.2
    done
    fail "no page in $1"
}

# The printers in the server's order after the file: the odd name is the
# second row.
print_map; shot 80-printers
click "$dlg" 200 34
shot 81-odd-printer
answer "^Print$"
$SERVER wait "$CUPSDIR" || fail "the job stays on the server"
one_page "$CUPSDIR/added.pdf"

# The PDF file, named with letters outside ASCII.
NAMED="$WORK/Prüfung-名前.pdf"
desk_keysyms "$NAMED"
print_map
click "$dlg" 200 18  # Print to PDF file
click "$dlg" 290 149
key ctrl+a
xdotool type --delay 20 "$NAMED"
settle 3
shot 82-named-file
answer "^Print$"
one_page "$NAMED"

# A name longer than a file name may be: a message, the dialog stays.
LONG="$WORK/$(printf '%0300d' 0).pdf"
print_map
click "$dlg" 290 149
key ctrl+a
xdotool type --delay 2 "$LONG"
key Return
print_windows 2
shot 83-too-long
# The message's OK (the message is the newer of the two windows); the
# dialog stays.
message=$(xdotool search --onlyvisible --name '^Print$' 2>/dev/null | tail -n 1)
xdotool windowfocus --sync "$message"
key Return
print_windows 1
answer "^Print$" Escape
ls "$WORK" | grep -q '^0000' && fail "a file under a name cut short"
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
