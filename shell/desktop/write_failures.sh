#!/bin/sh
# Writes that fail say which write, which file and why, on the desktop under
# Xvfb with freedoom2's MAP01, typed like a mapper with xdotool, the editor
# obeying the files' modes as a user's does: a sector saved as a prefab
# (Ctrl+F3) onto a full disk (a small tmpfs filled up): the message window
# names a write error, the file and "No space left on device"
# (01-prefab-full-disk), the next box says the prefab was not saved and the
# file was not created (02-prefab-not-saved); F2 into a read-only folder (a
# tmpfs mounted read-only): "Could not create" with "Read-only file system"
# (03-read-only), then "The level was not saved" saying the file "was not
# created" (04-not-created); F2 onto a PWAD of mode 000: "Could not read"
# with "Permission denied" (05-unreadable), its backup cannot open it, then
# "The level was not saved" (06-unreadable-not-saved). Nothing is left in
# either folder, the PWAD keeps its bytes and the editor runs on. Exit 77
# (skipped) when no tmpfs can be mounted (not root), or when Xvfb, xdotool,
# ImageMagick, setpriv or freedoom is missing.
#   write_failures.sh PROGRAM OUTDIR
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
[ "$(id -u)" = 0 ] || { echo "desktop: no tmpfs can be mounted without root, skipped"; exit 77; }
desk_begin write-failures "$2"
FULL=$WORK/full
LOCKED=$WORK/locked
mkdir -p "$FULL" "$LOCKED"
mount -t tmpfs -o size=64k tmpfs "$FULL" 2>/dev/null || { echo "desktop: no tmpfs can be mounted here, skipped"; exit 77; }
if ! mount -t tmpfs -o ro,size=64k tmpfs "$LOCKED" 2>/dev/null; then
    umount -l "$FULL"
    echo "desktop: no tmpfs can be mounted here, skipped"
    exit 77
fi
trap 'umount -l "$FULL"; umount -l "$LOCKED"; desk_cleanup' EXIT
dd if=/dev/zero of="$FULL/filler" bs=4k 2>/dev/null
python3 "$HERE/copy_level.py" /usr/share/games/doom/freedoom2.wad MAP01 "$WORK/locked.wad" || exit 1
cp "$WORK/locked.wad" "$WORK/locked.copy"
chmod 000 "$WORK/locked.wad"

desk_obey_modes
desk_first_run "$PROGRAM"
# A small room of the middle hall in sectors mode, saved as a prefab.
key s
xdotool mousemove --window "$main" $((WIDTH / 2 + 150)) 615; settle 3; xdotool click 1; settle 5
key ctrl+F3
win "Prefab PWAD"; key ctrl+a; xdotool type "$FULL/room.wad"; key Return
win "I/O error"; shot 01-prefab-full-disk; answer "I/O error"
win "Voskmar Error"; shot 02-prefab-not-saved; answer "Voskmar Error"
win "Voskmar 1.0"
[ "$(ls -A "$FULL")" = filler ] || fail "the full disk holds more than its filler: $(ls -A "$FULL")"

key F2
win "Save PWAD name"; key ctrl+a; xdotool type "$LOCKED/NEW.wad"; key Return
# The two boxes come one after the other in one window of the desktop's:
# one key each.
win "Voskmar Error"; shot 03-read-only
xdotool key --clearmodifiers Return; settle
win "Voskmar Error"; shot 04-not-created; answer "Voskmar Error"
win "Voskmar 1.0"
[ -z "$(ls -A "$LOCKED")" ] || fail "the read-only folder holds files: $(ls -A "$LOCKED")"

key F2
win "Save PWAD name"; key ctrl+a; xdotool type "$WORK/locked.wad"; key Return
win "Voskmar Error"; shot 05-unreadable
xdotool key --clearmodifiers Return; settle
win "Voskmar Error"
xdotool key --clearmodifiers Return; settle
win "Voskmar Error"; shot 06-unreadable-not-saved; answer "Voskmar Error"
win "Voskmar 1.0"
cmp -s "$WORK/locked.wad" "$WORK/locked.copy" || fail "the unreadable PWAD changed"
[ -z "$(ls -A "$WORK" | grep '^\.locked')" ] || fail "left beside the unreadable PWAD: $(ls -A "$WORK" | grep '^\.locked')"
kill -0 "$pid" 2>/dev/null || fail "the editor ended"
desk_close || fail "exit code $?"
echo "desktop: write failures passed, screenshots in $OUTDIR"
