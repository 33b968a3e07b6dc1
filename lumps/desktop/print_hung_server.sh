#!/bin/sh
# Printing to a print server that stops answering (halted with kill -STOP)
# on the desktop, with a print server of the test's own: File, Print
# Setup... against the halted server opens within a few seconds and offers
# the PDF file alone; the lump viewer's listing sent to the default printer
# while the server halts shows " Print Abort", whose Cancel ends the wait
# without a message; the map sent the same way says within a few seconds
# that the print server does not answer. Screenshots go to OUTDIR.
#   print_hung_server.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick, ss, freedoom or cupsd
# is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
. "$HERE/print_lib.sh"
desk_need_game "$PROGRAM"
desk_need ss
desk_begin lumps-print-hung "$2"
print_server_folder
print_server_start

desk_first_run "$PROGRAM"

# The connections the halted server holds unanswered.
unanswered()
{
    ss -xl 2>/dev/null | awk -v socket="$CUPS_SERVER" '$5 == socket { print $3 }'
}

# Waits until the program has asked the halted server and waits for its
# answer.
asking()
{
    for i in $(seq 1 200); do
        [ "$(unanswered)" -gt 0 ] 2>/dev/null && return 0
        sleep 0.1
    done
    fail "the program did not ask the print server"
}

# Halts the server once it has answered all it was asked.
halt()
{
    $SERVER wait "$CUPSDIR" || fail "the print server keeps a job"
    $SERVER pause "$CUPSDIR"
}

# Print Setup against the halted server: the dialog comes (win waits 20 s;
# a wait without bound took 24) with the file alone.
halt
menu_row 405  # Print Setup...
win "^Print Setup$"; shot 70-setup-halted
answer "^Print Setup$" Escape
$SERVER resume "$CUPSDIR"

# The listing from the lump viewer: the server halts while the print
# dialog is open; Cancel in the abort box ends the wait, and no message
# follows.
key alt+o
key c
win "Lump Viewer"; viewer=$id
# "Data Lump" off: Print prints the listing.
click "$viewer" 420 466
click "$viewer" 68 531  # &Print
win "^Print$"; dlg=$id
# Few dots per inch: the pages are made at once.
click "$dlg" 170 307
key ctrl+a
xdotool type 36
shot 71-listing-print
halt
answer "^Print$"
win " Print Abort"
asking
shot 72-abort-box
answer " Print Abort" Escape
# Once the program has left the wait the viewer takes a click again: its
# Print opens the print dialog. A message about the job would have come
# first and kept the viewer from the click.
click "$viewer" 68 531
win "^Print$"
xdotool search --onlyvisible --name "Voskmar Error" >/dev/null 2>&1 && fail "a message after Cancel"
answer "^Print$" Escape
answer "Lump Viewer" Escape
$SERVER resume "$CUPSDIR"

# The map: the job waits a few seconds, then says why it failed.
win "Voskmar 1.0"
menu_row 386  # Print Map...
win "^Print$"
halt
answer "^Print$"
asking
win "Voskmar Error"; shot 73-no-answer
answer "Voskmar Error"
$SERVER resume "$CUPSDIR"
$SERVER wait "$CUPSDIR" || fail "the print server keeps a job"
[ "$($SERVER jobs "$CUPSDIR")" = 0 ] || fail "a job reached the halted printer"
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
