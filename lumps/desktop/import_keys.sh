#!/bin/sh
# The lump import's message boxes and a damaged source on the desktop,
# driven with xdotool under Xvfb: F7, "Merge-Import any Files"; "Add" of a
# PWAD holding freedoom2's DSPISTOL, an entry of 1 GiB and one at offset
# -400 is refused with "Directory Error" (the program goes on, nothing is
# listed). Each box then has the desktop's keyboard taken away to the main
# window and given back to the import dialog, as a window manager or the
# user does, and still answers its keys: "Please Select a Target PWAD"
# Return, Escape and Tab with Space (it does not come back), "PWAD file ...
# created" Return. Screenshots go to OUTDIR.
#   import_keys.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need /usr/bin/python3
desk_need_game "$PROGRAM"
desk_begin lumps-import-keys "$2"

/usr/bin/python3 - "$WORK/damaged.wad" <<'PY' || exit 1
import struct, sys
data = open("/usr/share/games/doom/freedoom2.wad", "rb").read()
count, offset = struct.unpack("<ii", data[4:12])
for i in range(count):
    o, s, n = struct.unpack("<ii8s", data[offset + 16 * i: offset + 16 * i + 16])
    if n.rstrip(b"\0") == b"DSPISTOL":
        pistol = data[o:o + s]
body = pistol + b"\1" * 16
entries = [(12, len(pistol), b"DSPISTOL"), (12, 1 << 30, b"BIG"), (-400, 8, b"NEG")]
dir = b"".join(struct.pack("<ii8s", o, s, n) for o, s, n in entries)
open(sys.argv[1], "wb").write(b"PWAD" + struct.pack("<ii", len(entries), 12 + len(body)) + body + dir)
PY

# A file dialog: the path typed into its name field, OK with the mouse.
choose()
{
    win "$1"; chooser=$id
    # The click, Ctrl+A (which shows nothing here) and the typing go without
    # waits: the program takes them in turn before the OK.
    xdotool mousemove --window "$chooser" 261 291 click 1
    xdotool key --clearmodifiers ctrl+a; xdotool type "$2"
    xdotool mousemove --window "$chooser" 298 355 click 1
    gone "$1"
}

# The desktop's keyboard to the main window, then back to the dialog. The
# main window shows nothing on getting it; the program takes the two in turn
# and draws when the dialog has it again, which shows both were handled.
refocus()
{
    desk_mark
    xdotool windowfocus --sync "$main"
    xdotool windowfocus --sync "$dlg"
    settle
}

desk_first_run "$PROGRAM"
key F7
win "Manage Lumps"
xdotool mousemove --window "$id" 417 208 click 1  # "Merge-Import any Files"
win "Merge/Import Multiple Files"; dlg=$id

xdotool mousemove --window "$dlg" 50 480 click 1  # "Add"
choose "File/Lump To Insert into PWAD" "$WORK/damaged.wad"
win "Directory Error"; shot 50-directory-error
refocus
xdotool key Return
gone "Directory Error"
kill -0 "$pid" 2>/dev/null || fail "the program ended"
win "Merge/Import Multiple Files"; shot 51-nothing-listed

# "Please Select a Target PWAD": answered by Return, Escape, and Tab then
# Space, each after the keyboard went elsewhere and came back.
n=52
for keys in Return Escape "Tab space"; do
    xdotool mousemove --window "$dlg" 616 572 click 1  # "Save"
    win "No Target File"; shot "$n-no-target"
    refocus
    for k in $keys; do key "$k"; done
    gone "No Target File"
    # That the box stays away takes time to show: a second without it.
    sleep 1
    xdotool search --onlyvisible --name "No Target File" >/dev/null 2>&1 &&
        fail "\"Please Select a Target PWAD\" came back after $keys"
    n=$((n + 1))
done

# "PWAD file ... created" after a new target.
xdotool mousemove --window "$dlg" 611 70 click 1  # "Open"
choose "Target PWAD to receive File Lumps" "$WORK/new.wad"
win "Create File?"; answer "Create File?"
win "Voskmar Information"; box=$id; shot 56-created
refocus
xdotool key Return
gone "Voskmar Information"
win "Merge/Import Multiple Files"; shot 57-target-open
answer "Merge/Import Multiple Files" Escape
answer "Manage Lumps" Escape
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
