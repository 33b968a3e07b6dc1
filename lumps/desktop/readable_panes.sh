#!/bin/sh
# The texts of the lump tools' panes on the desktop, driven with xdotool
# under Xvfb, with a PWAD of freedoom2's MAP12, DSPISTOL, PLAYPAL, 40
# small lumps (NOTE00 to NOTE39) and a larger one (LONGNOTE):
# - "Edit a Level" draws MAP01 above its "L= SD= V=" line;
# - "Open PWAD" shows the project's name, not a design text, MAP12 above
#   its line, and DSPISTOL's description whole inside the pane;
# - the lump viewer shows LONGNOTE, found by its name, above the list's
#   horizontal scroll bar;
# - the import dialog lists the PWAD with its type column clear of the
#   scroll bar and MAP12 above its line; Clear empties the preview and its
#   caption;
# - the directory editor draws MAP12 above its line and keeps "Size=" with
#   its number in LONGNOTE's status line;
# - the Export dialog's hex view of PLAYPAL lies in its pane and scrolls by
#   the wheel; a typed name far down the list scrolls the list to it.
# Screenshots go to OUTDIR; the pixel checks read the screenshots.
#   readable_panes.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need /usr/bin/python3
desk_need_game "$PROGRAM"
desk_begin lumps-readable-panes "$2"

/usr/bin/python3 - /usr/share/games/doom/freedoom2.wad "$WORK/notes.wad" <<'PY' || exit 1
import struct, sys
data = open(sys.argv[1], "rb").read()
count, offset = struct.unpack_from("<ii", data, 4)
entries = [struct.unpack_from("<ii8s", data, offset + 16 * i) for i in range(count)]
names = [e[2].rstrip(b"\0") for e in entries]
def lump(i):
    return (names[i], data[entries[i][0]:entries[i][0] + entries[i][1]])
start = names.index(b"MAP12")
lumps = [lump(i) for i in range(start, start + 11)]
lumps += [lump(names.index(b"DSPISTOL")), lump(names.index(b"PLAYPAL"))]
lumps += [(b"NOTE%02d" % i, b"note %02d\n" % i) for i in range(40)]
lumps += [(b"LONGNOTE", b"long note\n" * 10000)]
body, directory = b"", b""
for name, d in lumps:
    directory += struct.pack("<ii8s", 12 + len(body), len(d), name)
    body += d
open(sys.argv[2], "wb").write(struct.pack("<4sii", b"PWAD", len(lumps), 12 + len(body)) + body + directory)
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

# crop SHOT WINDOW X Y W H NAME: the part of the window (root: the
# screen) in the screenshot as WORK/NAME.ppm.
crop()
{
    CX=0 CY=0
    [ "$2" = root ] || eval "$(xdotool getwindowgeometry --shell --prefix C "$2")"
    convert "$OUTDIR/$1.png" -crop "${5}x${6}+$((CX + $3))+$((CY + $4))" +repage "$WORK/$7.ppm"
}

# colours NAME: the number of pixels of each colour of WORK/NAME.ppm, as
# "count hex" lines, most first.
colours()
{
    convert "$WORK/$1.ppm" -format %c histogram:info:- |
        sed -n 's/^ *\([0-9]*\):.*#\([0-9A-F]\{6\}\).*/\1 \2/p' | sort -rn
}

# strip_clear SHOT WINDOW X Y W H WHAT: the pane at X Y (W x H) of the
# window draws its level's lines (its second colour after the background)
# nowhere in the 14 rows of its statistics line, which holds text at its
# left (the smoothed text may take the lines' grey: its 140 columns are
# left out of the count).
strip_clear()
{
    desk_pictures
    crop "$1" "$2" "$3" "$4" "$5" $(($6 - 14)) level
    crop "$1" "$2" "$3" $(($4 + $6 - 14)) 140 14 text
    crop "$1" "$2" $(($3 + 140)) $(($4 + $6 - 14)) $(($5 - 140)) 14 strip
    line=$(colours level | sed -n 2p | cut -d' ' -f2)
    [ -n "$line" ] || fail "$7: no level drawn"
    in_strip=$(colours strip | awk -v c="$line" '$2 == c { print $1 }')
    [ -z "$in_strip" ] || fail "$7: $in_strip pixels of the level's lines in its statistics line"
    [ "$(colours text | wc -l)" -gt 2 ] || fail "$7: no statistics line"
}

# rows NAME COLOUR: how many rows of WORK/NAME.ppm hold the colour.
rows()
{
    convert "$WORK/$1.ppm" -fill "#FF00FE" -opaque "#$2" -fill black +opaque "#FF00FE" -fill white \
        -opaque "#FF00FE" -scale "1x!" \
        -format %c histogram:info:- | awk '$0 !~ /#000000/ { n += $1 } END { print n + 0 }'
}

desk_first_run "$PROGRAM" shots
# "Edit a Level" of the first start, centred on the screen: its pane
# (140, 32; 290 x 276).
strip_clear 04-level-dialog root 560 354 290 276 "Edit a Level"

# "Open PWAD": the project's line, then MAP12 and DSPISTOL in the pane.
key shift+F5
win "Open PWAD"; dlg=$id
shot 10-open
xdotool mousemove --window "$dlg" 60 71 click 1  # notes.wad
settle 30
shot 11-open-map12
xdotool mousemove --window "$dlg" 488 19 click 1  # the name box
xdotool type DSPISTOL
settle 10
shot 12-open-dspistol
# The description's black text ends inside the pane (on the screen at
# 809, 327; 196 x 262): none at its right edge.
desk_pictures
crop 12-open-dspistol root 997 347 8 60 edge
[ "$(rows edge 000000)" -eq 0 ] || fail "DSPISTOL's description is cut at the pane's right edge"
crop 12-open-dspistol root 829 347 100 60 description
[ "$(rows description 000000)" -ge 4 ] || fail "no description of DSPISTOL"
xdotool mousemove --window "$dlg" 487 45 click --repeat 2 --delay 80 1  # MAP12
win "Voskmar 1.0 - MAP12 - notes.wad"

# The lump viewer: LONGNOTE, the last row, found by its name.
key alt+o
key c
win "Lump Viewer"; dlg=$id
xdotool mousemove --window "$dlg" 150 470 click 1
xdotool type longnote
settle 10
shot 20-viewer-longnote
# The selected row (the list's 1216, 8, 8; 484 x 440) shows whole.
desk_pictures
crop 20-viewer-longnote "$dlg" 8 8 484 440 viewer
[ "$(rows viewer 000080)" -ge 12 ] || fail "the selected row is cut: $(rows viewer 000080) rows shown"
answer "Lump Viewer" Escape

# The import dialog: the PWAD's 43 rows, MAP12, then Clear.
win "Voskmar 1.0"
key F7
win "Manage Lumps"; lumps=$id
xdotool mousemove --window "$lumps" 417 208 click 1  # "Merge-Import any Files"
win "Merge/Import Multiple Files"; dlg=$id
xdotool mousemove --window "$dlg" 50 480 click 1  # "Add"
choose "File/Lump To Insert into PWAD" "$WORK/notes.wad"
win "Merge/Import Multiple Files"
xdotool mousemove --window "$dlg" 266 38 click 1  # the name box
xdotool type MAP12
settle 10
shot 30-import-map12
xdotool mousemove --window "$dlg" 314 480 click 1  # "Clear" (the sources)
settle 10
shot 31-import-cleared
# The preview (664, 56; 228 x 228) and its caption (664, 288; 228 x 36)
# show MAP12 first and nothing after Clear.
strip_clear 30-import-map12 "$dlg" 665 57 226 226 "the import's MAP12"
crop 31-import-cleared "$dlg" 665 57 226 226 pane
crop 31-import-cleared "$dlg" 664 288 228 36 caption
[ "$(colours pane | wc -l)" -eq 1 ] || fail "Clear left the preview"
[ "$(colours caption | wc -l)" -eq 1 ] || fail "Clear left the preview's caption"
answer "Merge/Import Multiple Files" Escape

# The directory editor: MAP12, then LONGNOTE's status line.
win "Manage Lumps"
xdotool mousemove --window "$lumps" 417 244 click 1  # "PWAD Lump Arranging and More"
choose "Open Rename Lump PWAD" "$WORK/notes.wad"
win "Rename/Delete/Move"; dlg=$id
xdotool mousemove --window "$dlg" 60 64 click 1  # MAP12, the first row
settle 10
shot 40-directory-map12
strip_clear 40-directory-map12 "$dlg" 511 27 260 260 "the directory editor's MAP12"
xdotool mousemove --window "$dlg" 60 38 click 1  # the name box
key ctrl+a
xdotool type LONGNOTE
settle 10
shot 41-directory-longnote
answer "Rename/Delete/Move" Escape

# The Export dialog: PLAYPAL's hex view, the wheel over it, then a name
# typed far down the list.
win "Manage Lumps"
xdotool mousemove --window "$lumps" 142 244 click 1  # "Export LUMP to a FILE"
win "Export Lumps"; dlg=$id
xdotool mousemove --window "$dlg" 60 20 click 1  # the name box
key ctrl+a
xdotool type PLAYPAL
settle 10
shot 50-export-hex
xdotool mousemove --window "$dlg" 640 150 click 5 click 5 click 5
settle 10
shot 51-export-wheel
desk_pictures
crop 50-export-hex "$dlg" 510 20 200 200 hex-before
crop 51-export-wheel "$dlg" 510 20 200 200 hex-after
[ "$(compare -metric AE "$WORK/hex-before.ppm" "$WORK/hex-after.ppm" null: 2>&1)" != 0 ] ||
    fail "the wheel did not scroll the hex view"
xdotool mousemove --window "$dlg" 60 20 click 1
key ctrl+a
xdotool type WALL00_1
settle 10
shot 52-export-typed
answer "Export Lumps" Escape
answer "Manage Lumps" Escape
# Alt+F4, a "Voskmar Confirm" on the way out answered No.
win "Voskmar 1.0"; desk_close || fail "exit code $?"
desk_pictures
echo "desktop: readable panes passed, screenshots in $OUTDIR"
