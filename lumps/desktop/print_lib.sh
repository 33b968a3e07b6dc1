# print_lib.sh - the lines the desktop tests of printing to a printer share,
# sourced after desktop_lib.sh (HERE: the test's folder); exits 77
# (skipped) at once when cupsd is not installed.
#   SERVER               scripts/private_cupsd.sh, the tests' print server
#   print_server_folder  CUPSDIR, the server's folder (outside WORK, which
#                        the server's own user cannot reach), CUPS_SERVER
#                        its socket; the server stops at the test's end
#   print_server_start   starts the server in CUPSDIR (exit 77 when its
#                        parts are missing)
#   menu_row Y           a click on the row of the File menu at height Y of
#                        the 1280x1024 screen
SERVER="sh $HERE/../../scripts/private_cupsd.sh"
[ -x /usr/sbin/cupsd ] || { echo "desktop: cupsd is missing, skipped"; exit 77; }

print_server_folder()
{
    CUPSDIR=$(mktemp -d /tmp/vosk-cups-XXXXXX) || exit 1
    trap '$SERVER stop "$CUPSDIR"; rm -rf "$CUPSDIR"; desk_cleanup' EXIT
    CUPS_SERVER=$CUPSDIR/cups.sock
    export CUPS_SERVER
}

print_server_start()
{
    $SERVER start "$CUPSDIR" $$ >"$OUTDIR/server.out" 2>&1
    case $? in
    0) ;;
    77) cat "$OUTDIR/server.out"; exit 77 ;;
    *) fail "the print server did not start: $(cat "$OUTDIR/server.out")" ;;
    esac
}

menu_row()
{
    key alt+f
    xdotool mousemove 60 "$1" click 1
    settle 3
}
