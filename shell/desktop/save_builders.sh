#!/bin/sh
# Saving never loses the PWAD, on the desktop under Xvfb with freedoom2's
# MAP01 (a thing deleted) saved with Alt+F2 into a PWAD on its own small
# disk (a tmpfs; without one the disk cases are left out). A stub beside
# the program stands in for VoskBSP and misbehaves as told by WORK/mode:
# - crash, garbage then crash, a failure exit code, a cut output with exit
#   0, a hang ended by Esc (with the close box pressed meanwhile, which
#   waits for the save and is then cancelled), a hang whose background
#   child would write into the output late, the real VoskBSP running out
#   of memory (on freedoom2's MAP12 with an address space of 5,000 KiB),
#   whose log shows its last line whole: each time the "Node Error"
#   question is answered No, then Yes to "Are you sure you don't want to
#   recover?";
# - the disk filling up during the ".BAK" copy and during the real
#   VoskBSP's write;
# - the real VoskBSP leaving a child that would write late: the save
#   succeeds with valid nodes.
# After each: the PWAD holds the last good save byte for byte (or the new
# one), its folder holds only the PWAD and its ".BAK", nothing writes later,
# the editor runs on; at the end it exits with 0. Screenshots go to OUTDIR.
#   save_builders.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3 md5sum
desk_need_game "$PROGRAM"
BIN=$(dirname "$PROGRAM")
[ -x "$BIN/VoskBSP" ] || { echo "desktop: VoskBSP is not built, skipped"; exit 77; }
desk_begin save-builders "$2"
DISK=$WORK/disk
mkdir -p "$DISK"
mounted=
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=8m tmpfs "$DISK" 2>/dev/null; then
    mounted=1
else
    echo "desktop: no tmpfs can be mounted here; the full-disk cases are left out"
fi
trap '[ -n "$mounted" ] && umount -l "$DISK"; desk_cleanup' EXIT
PWAD=$DISK/MAP01.wad
cp "$BIN/VoskBSP" "$WORK/VoskBSP.real"
python3 - "$HERE/../../scripts" /usr/share/games/doom/freedoom2.wad "$WORK/map12.wad" <<'PY' || exit 1
import sys
sys.path.insert(0, sys.argv[1])
import wadfile
entries = wadfile.lumps(open(sys.argv[2], "rb").read())
start = [name.rstrip(b"\0") for name, _ in entries].index(b"MAP12")
open(sys.argv[3], "wb").write(wadfile.pwad(entries[start:start + 11]))
PY
echo real >"$WORK/mode"
cat >"$WORK/VoskBSP" <<STUB
#!/bin/sh
mode=\$(cat "$WORK/mode")
# The late child writes only once the test has gone on ("go"), so that a
# slow machine cannot let it write before the editor had its chance to end it
# (a child the editor missed stops waiting after two minutes).
write_late()
{
    for i in \$(seq 1 600); do
        [ -e "$WORK/go" ] && break
        sleep 0.2
    done
    head -c 5000 /dev/urandom >"\$1"; echo late >"$WORK/late.txt"
}
echo "\$mode \$*" >>"$WORK/builds.txt"
case \$mode in
real) exec "$WORK/VoskBSP.real" "\$@" ;;
crash) kill -KILL \$\$ ;;
garbage) head -c 5000 /dev/urandom >"\$2"; kill -KILL \$\$ ;;
fail) exit 10 ;;
cut) head -c 3000 "\$1" >"\$2"; exit 0 ;;
# A builder that never ends by itself: only Esc in the editor stops it.
hang) sleep 60 ;;
late) (write_late "\$2") & wait ;;
oom)
    output=\$2; shift 3
    ulimit -v 5000
    exec "$WORK/VoskBSP.real" "$WORK/map12.wad" "\$output" MAP12 "\$@" ;;
real-late)
    "$WORK/VoskBSP.real" "\$@"; code=\$?
    (write_late "\$2") &
    exit \$code ;;
esac
STUB
chmod +x "$WORK/VoskBSP"

# Alt+F2 into $PWAD: the file chooser, the overwrite question and the
# "Save" dialog, until the build has started.
alt_f2()
{
    win "Voskmar 1.0"; key alt+F2
    for i in $(seq 1 100); do
        if xdotool search --onlyvisible --name "Save PWAD name" >/dev/null 2>&1; then
            win "Save PWAD name"; key ctrl+a; xdotool type "$PWAD"; key Return
        elif xdotool search --onlyvisible --name '^Save$' >/dev/null 2>&1; then
            answer '^Save$'
            return 0
        elif xdotool search --onlyvisible --name 'Voskmar Confirm' >/dev/null 2>&1; then
            answer 'Voskmar Confirm'
        fi
        sleep 0.2
    done
    fail "no \"Save\" dialog"
}

# Answers what a failed build asks until the editor is back: the log
# (closed), an error box (OK), "Node Error" (No), then its "Are you sure"
# (Yes) and the questions before the build (Yes). A question after that is
# left to the caller. $1: the screenshots' name.
after_failed_build()
{
    asked=
    sure=
    quiet=0
    for i in $(seq 1 300); do
        # An error box may stand over the log: it goes first.
        if xdotool search --onlyvisible --name 'Voskmar Error' >/dev/null 2>&1; then
            win 'Voskmar Error'; shot "$1-error"; answer 'Voskmar Error'; quiet=0
        elif xdotool search --onlyvisible --name 'VoskBSP Log' >/dev/null 2>&1; then
            win 'VoskBSP Log'; shot "$1-log"; answer 'VoskBSP Log' Escape; quiet=0
        elif xdotool search --onlyvisible --name '^Node Error$' >/dev/null 2>&1; then
            win '^Node Error$'; shot "$1"; answer '^Node Error$' n; asked=1; quiet=0
        elif xdotool search --onlyvisible --name 'Voskmar Confirm' >/dev/null 2>&1; then
            [ -n "$sure" ] && break
            answer 'Voskmar Confirm'; quiet=0
            [ -n "$asked" ] && sure=1
        elif [ -n "$asked" ]; then
            quiet=$((quiet + 1))
            [ $quiet -ge 5 ] && break
        fi
        sleep 0.2
    done
    [ -n "$asked" ] || fail "$1: no \"Node Error\" question"
    kill -0 "$pid" 2>/dev/null || fail "$1: the editor ended"
}

# True when the PWAD's folder holds nothing but the PWAD and its ".BAK";
# what else it holds in $left.
pwad_alone()
{
    left=$(ls -A "$DISK" | grep -v -x -e MAP01.wad -e MAP01.BAK)
    [ -z "$left" ]
}

# Nothing but the PWAD and its ".BAK" in the PWAD's folder, the PWAD as $1.
expect_pwad()
{
    pwad_alone || fail "$2: left beside the PWAD: $left"
    [ "$(md5sum <"$PWAD")" = "$1" ] || fail "$2: the PWAD changed"
    echo "desktop: $2: the PWAD is whole"
}

# The builder the editor has started in mode $1 (its line in builds.txt).
builder_started()
{
    grep -q "^$1 " "$WORK/builds.txt" 2>/dev/null
}

# Delete on the current thing, which desk_jump left under the pointer,
# waited for until the thing's spot on the map is drawn without it.
delete_thing()
{
    set -- $(xdotool getmouselocation | sed 's/x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/')
    spot="$(($1 - 12)) $(($2 - 12)) $(($1 + 12)) $(($2 + 12))"
    xwd -root -silent >"$WORK/before-delete.xwd" || fail "no picture of the screen"
    key Delete
    desk_until 20 "Delete left the thing at $1,$2 on the map" spot_redrawn
}
spot_redrawn()
{
    xwd -root -silent >"$WORK/now.xwd" &&
        python3 "$HERE/find_pixel.py" --differ "$WORK/before-delete.xwd" "$WORK/now.xwd" $spot >/dev/null
}

desk_first_run "$PROGRAM"
key t
move $((X + WIDTH / 2)) $((Y + HEIGHT / 3))
desk_jump t 5
delete_thing

# The first save, with the real VoskBSP.
alt_f2
for i in $(seq 1 150); do
    xdotool search --onlyvisible --name 'Voskmar Confirm' >/dev/null 2>&1 && answer 'Voskmar Confirm'
    [ -s "$PWAD" ] && xdotool search --onlyvisible --name '^Voskmar 1.0 - MAP01 - MAP01.wad' >/dev/null 2>&1 && break
    sleep 0.2
done
win '^Voskmar 1.0 - MAP01 - MAP01.wad'
shot 01-saved
good=$(md5sum <"$PWAD")
"$BIN/VoskBSPCheck" "$PWAD" MAP01 >/dev/null 2>&1 || [ ! -x "$BIN/VoskBSPCheck" ] || fail "the first save's nodes fail the check"

n=2
for mode in crash garbage fail cut hang late oom; do
    echo "$mode" >"$WORK/mode"
    alt_f2
    case $mode in
    hang)
        # Esc is for the builder, not for the save before it.
        desk_until 20 "the hanging builder did not start" builder_started hang
        win_untitled; shot 0$n-$mode-building
        # The close request is with the server when close_window.py ends,
        # so it is in the editor's queue ahead of Esc.
        python3 "$HERE/close_window.py" "$main"
        key Escape ;;
    late)
        desk_until 20 "the builder with the late child did not start" builder_started late
        win_untitled
        key Escape ;;
    oom)
        # Nothing drawn in the last columns of the log's text, left of
        # where a scroll bar would stand: the longest line ends before.
        win 'VoskBSP Log'; shot 0$n-$mode-log
        grep -q "Out of memory" "$WORK/VOSKBSP.LOG" || fail "VoskBSP did not run out of memory"
        eval "$(xdotool getwindowgeometry --shell --prefix L "$id")"
        python3 "$HERE/find_pixel.py" --plain "$WORK/0$n-$mode-log.xwd" $((LX + LWIDTH - 50)) $((LY + 12)) \
            $((LX + LWIDTH - 26)) $((LY + LHEIGHT - 70)) || fail "the log's lines do not fit its box" ;;
    esac
    after_failed_build "0$n-$mode"
    expect_pwad "$good" "$mode"
    n=$((n + 1))
    # The close box pressed during the hanging build was refused while the
    # save ran ("Voskmar is saving the level", answered above) or asks as
    # usual after it: Cancel.
    if [ "$mode" = hang ]; then
        for i in $(seq 1 10); do
            if xdotool search --onlyvisible --name 'Voskmar Confirm' >/dev/null 2>&1; then
                win 'Voskmar Confirm'; shot 0$n-close-after-save; answer 'Voskmar Confirm' Escape
                break
            fi
            sleep 0.2
        done
        kill -0 "$pid" 2>/dev/null || fail "the close box ended the editor"
    fi
    win "Voskmar 1.0"
done
touch "$WORK/go"
# A child left alive would write within a moment of "go": time is the point.
sleep 3
[ -e "$WORK/late.txt" ] && fail "a child of the builder wrote after the build was cancelled"

if [ -n "$mounted" ]; then
    used=$(du -sk "$DISK" | cut -f1)
    pwadk=$(du -k "$PWAD" | cut -f1)
    # No room for the ".BAK" copy.
    mount -o remount,size=$((used + 16))k "$DISK"
    echo real >"$WORK/mode"
    alt_f2
    for i in $(seq 1 100); do
        xdotool search --onlyvisible --name 'Voskmar Error' >/dev/null 2>&1 && break
        sleep 0.2
    done
    win 'Voskmar Error'; shot 10-disk-full-bak
    answer 'Voskmar Error'
    # The failed copy is cleared away once the error is answered.
    desk_until 20 "disk full during the .BAK copy: files stayed beside the PWAD" pwad_alone
    win "Voskmar 1.0"
    expect_pwad "$good" "disk full during the .BAK copy"
    # Room for the ".BAK" copy, none for VoskBSP's output (without an old
    # ".BAK", whose room the copy would give back).
    rm "$DISK/MAP01.BAK"
    used=$(du -sk "$DISK" | cut -f1)
    mount -o remount,size=$((used + pwadk + 16))k "$DISK"
    alt_f2
    after_failed_build 11-disk-full-build
    expect_pwad "$good" "disk full during the build"
    [ "$(md5sum <"$DISK/MAP01.BAK")" = "$good" ] || fail "the .BAK is not the whole old PWAD"
    mount -o remount,size=8m "$DISK"
fi

# A build that works (another thing deleted), whose child would write late.
desk_jump t 6
delete_thing
echo real-late >"$WORK/mode"
rm -f "$WORK/go"
alt_f2
for i in $(seq 1 150); do
    xdotool search --onlyvisible --name 'Voskmar Confirm' >/dev/null 2>&1 && answer 'Voskmar Confirm'
    [ "$(md5sum <"$PWAD")" != "$good" ] && break
    sleep 0.2
done
touch "$WORK/go"
# A child left alive would write within a moment of "go": time is the point.
sleep 3
win "Voskmar 1.0"
shot 12-saved-again
[ -e "$WORK/late.txt" ] && fail "a child of the builder wrote after the build"
[ "$(md5sum <"$PWAD")" != "$good" ] || fail "the working build did not replace the PWAD"
left=$(ls -A "$DISK" | grep -v -x -e MAP01.wad -e MAP01.BAK)
[ -z "$left" ] || fail "left beside the PWAD: $left"
if [ -x "$BIN/VoskBSPCheck" ]; then
    "$BIN/VoskBSPCheck" "$PWAD" MAP01 >"$OUTDIR/check.txt" 2>&1 || { cat "$OUTDIR/check.txt"; fail "the nodes fail the check"; }
fi
cp "$WORK/builds.txt" "$OUTDIR/"

desk_close || fail "exit code $?"
rm -f "$OUTDIR"/*.xwd
echo "desktop: every misbehaving builder left the PWAD whole, screenshots in $OUTDIR"
