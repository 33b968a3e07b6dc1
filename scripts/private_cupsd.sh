#!/bin/sh
# private_cupsd.sh - a print server of the tests' own: cupsd with its
# configuration, spool and logs in a folder, listening only on a socket in
# it (no port), so that tests side by side never meet, nor a real server.
#
#   private_cupsd.sh start DIR [OWNER_PID] [empty]
#       Starts the server in DIR (made when missing) and prints the socket
#       to put in CUPS_SERVER. Two printers take PDF and keep it unchanged
#       in a file: "Vosk_Paper" (the default; papers Letter, A4 and A5, A4
#       the default; DIR/landed.pdf) and "Vosk_Other" (DIR/other.pdf); with
#       "empty" the server has no printer. A watch ends the server (and
#       removes DIR) when OWNER_PID (default: the caller) ends, and after
#       ten minutes in any case. Exit 77 when cupsd, the CUPS client
#       programs or the pass-through filter are not installed, 1 (with the
#       server's log) when it does not start.
#   private_cupsd.sh wait DIR
#       Waits until the server holds no unfinished job (20 s at most; exit 1
#       when one stays).
#   private_cupsd.sh jobs DIR
#       Prints the number of jobs the server was given.
#   private_cupsd.sh add DIR NAME
#       Adds the printer NAME (any name CUPS takes), keeping what it is sent
#       in DIR/added.pdf.
#   private_cupsd.sh pause DIR
#       Halts the server (kill -STOP): it still takes connections but
#       answers nothing, as a hung server does.
#   private_cupsd.sh resume DIR
#       Lets a halted server go on.
#   private_cupsd.sh stop DIR
#       Ends the server (halted or not) and its watch.
HERE=$(cd "$(dirname "$0")" && pwd)
command=$1
DIR=$2
[ -n "$DIR" ] || { echo "usage: $0 start|wait|jobs|add|pause|resume|stop DIR" >&2; exit 2; }
CUPS_SERVER=$DIR/cups.sock
export CUPS_SERVER

stop()
{
    [ -s "$DIR/cupsd.pid" ] || return 0
    server=$(cat "$DIR/cupsd.pid")
    watch=$(cat "$DIR/watch.pid" 2>/dev/null)
    rm -f "$DIR/cupsd.pid" "$DIR/watch.pid"
    [ -n "$watch" ] && kill "$watch" 2>/dev/null
    kill "$server" 2>/dev/null || return 0
    # A halted server takes the signal once it goes on.
    kill -CONT "$server" 2>/dev/null
    for i in $(seq 1 50); do
        kill -0 "$server" 2>/dev/null || return 0
        sleep 0.1
    done
    kill -9 "$server" 2>/dev/null
    return 0
}

case $command in
start)
    for tool in /usr/sbin/cupsd lpadmin lpstat; do
        command -v "$tool" >/dev/null 2>&1 || { echo "private_cupsd: $tool is not installed, skipped"; exit 77; }
    done
    # The pass-through filter that keeps a printer's PDF as it came.
    [ -x /usr/lib/cups/filter/gziptoany ] || { echo "private_cupsd: cups-core-drivers is not installed, skipped"; exit 77; }
    owner=${3:-$PPID}
    mkdir -p "$DIR/conf" "$DIR/spool" "$DIR/cache" "$DIR/state" "$DIR/log" "$DIR/tmp" || exit 1
    # Filters run as the server's own user, which must reach the spool.
    chmod 755 "$DIR"
    chmod 1777 "$DIR/tmp"
    cat >"$DIR/conf/cups-files.conf" <<EOF
ServerRoot $DIR/conf
RequestRoot $DIR/spool
TempDir $DIR/tmp
CacheDir $DIR/cache
StateDir $DIR/state
ErrorLog $DIR/log/error_log
AccessLog $DIR/log/access_log
PageLog $DIR/log/page_log
Printcap $DIR/printcap
FileDevice Yes
EOF
    cat >"$DIR/conf/cupsd.conf" <<EOF
Listen $CUPS_SERVER
LogLevel info
Browsing No
WebInterface No
DefaultPaperSize A4
<Location />
Order allow,deny
Allow all
</Location>
<Policy default>
<Limit All>
Order deny,allow
</Limit>
</Policy>
EOF
    /usr/sbin/cupsd -f -c "$DIR/conf/cupsd.conf" -s "$DIR/conf/cups-files.conf" >"$DIR/log/cupsd.out" 2>&1 &
    echo $! >"$DIR/cupsd.pid"
    # The watch: the server goes with its owner, or after ten minutes.
    (
        end=$(($(date +%s) + 600))
        while kill -0 "$owner" 2>/dev/null && [ "$(date +%s)" -lt "$end" ] && [ -s "$DIR/cupsd.pid" ]; do
            sleep 0.5
        done
        rm -f "$DIR/watch.pid"
        sh "$HERE/private_cupsd.sh" stop "$DIR"
        rm -rf "$DIR"
    ) </dev/null >/dev/null 2>&1 &
    echo $! >"$DIR/watch.pid"
    end=$(($(date +%s) + 20))
    until [ -S "$CUPS_SERVER" ] && timeout 5 lpstat -r >/dev/null 2>&1; do
        [ "$(date +%s)" -ge "$end" ] && break
        sleep 0.1
    done
    if ! timeout 5 lpstat -r >/dev/null 2>&1; then
        echo "private_cupsd: the server did not start"
        cat "$DIR/log/cupsd.out" "$DIR/log/error_log" 2>/dev/null
        stop
        exit 1
    fi
    if [ "$4" != empty ]; then
        ppd=$HERE/private_cupsd.ppd
        timeout 20 lpadmin -p Vosk_Paper -E -v "file://$DIR/landed.pdf" -P "$ppd" 2>/dev/null &&
            timeout 20 lpadmin -p Vosk_Other -E -v "file://$DIR/other.pdf" -P "$ppd" 2>/dev/null &&
            timeout 20 lpadmin -d Vosk_Paper 2>/dev/null || {
            echo "private_cupsd: the printers could not be set up"
            cat "$DIR/log/error_log"
            stop
            exit 1
        }
    fi
    echo "$CUPS_SERVER"
    ;;
wait)
    end=$(($(date +%s) + 20))
    while [ "$(date +%s)" -lt "$end" ]; do
        timeout 5 lpstat -o >"$DIR/pending" 2>/dev/null && [ ! -s "$DIR/pending" ] && exit 0
        sleep 0.1
    done
    echo "private_cupsd: a job stays unfinished:"
    lpstat -o
    cat "$DIR/log/error_log"
    exit 1
    ;;
jobs)
    timeout 5 lpstat -W all -o 2>/dev/null | grep -c .
    exit 0
    ;;
add)
    timeout 20 lpadmin -p "$3" -E -v "file://$DIR/added.pdf" -P "$HERE/private_cupsd.ppd" || {
        echo "private_cupsd: the printer \"$3\" could not be added"
        exit 1
    }
    ;;
pause)
    kill -STOP "$(cat "$DIR/cupsd.pid")"
    ;;
resume)
    kill -CONT "$(cat "$DIR/cupsd.pid")"
    ;;
stop)
    stop
    ;;
*)
    echo "usage: $0 start|wait|jobs|add|pause|resume|stop DIR" >&2
    exit 2
    ;;
esac
