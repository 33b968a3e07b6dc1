#!/bin/sh
# Help on the desktop under Xvfb. Without VOSK.CHM, the first help topic
# of a run says in a box that the help file is missing and where it was
# looked for, later ones say it on the status line; a help file cut short
# is reported there too, and so is Ctrl+F10 (no CD player). With a small
# help file made by chmcmd in the program's folder: F11 shows its keyboard
# page in kchmviewer, over the main window's corner (4 pixels in) and
# wider than it opens; the Help menu's Command Summary replaces it, F1 in
# the thing filter dialog and in the rectangle prefab dialog (Alt+R) show
# those dialogs' pages; the Help menu's I opens the
# interactive tutorial (not the Misc menu); the tip of the day brought
# forward over the level dialog closes on Return and leaves the level
# dialog up; the program's end closes the viewer. A third run without the
# help file, whose first help is the graphics editor's H E L P: the box
# comes over the editor, and the next H E L P says it on the editor's own
# status line, not behind it. Screenshots go to OUTDIR.
#   help_keys.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick, chmcmd, kchmviewer or
# freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need chmcmd kchmviewer
desk_need_game "$PROGRAM"
desk_begin help-keys "$2"

# The help viewers the program started that still run.
viewers()
{
    ps --ppid "$pid" -o pid=,stat=,comm= | awk '$2 !~ /^Z/ && $3 == "kchmviewer" { print $1 }'
}
# The arguments of the viewer that runs, one a line.
viewer_args()
{
    for i in $(seq 1 100); do
        child=$(viewers | tail -n 1)
        [ -n "$child" ] && { tr '\0' '\n' < "/proc/$child/cmdline"; return 0; }
        sleep 0.1
    done
    echo "(no help viewer runs)"
}
# Waits until the newest viewer was started on PAGE (its arguments name
# it), 20 s at most; fails with WHAT and what that viewer was asked for.
viewer_on()
{
    for i in $(seq 1 200); do
        viewer_args | grep -qx "$1" && return 0
        sleep 0.1
    done
    fail "$2 asked for $(viewer_args)"
}
# True when one viewer runs (one replaced ends in its own time).
one_viewer()
{
    [ "$(viewers | wc -l)" -eq 1 ]
}
# True once the newest viewer's window shows where the program puts it, at
# the main window's corner plus 4 pixels; the window in $viewer_window.
viewer_placed()
{
    viewer_window=$(xdotool search --onlyvisible --pid "$(viewers | tail -n 1)" 2>/dev/null | tail -n 1)
    [ -n "$viewer_window" ] || return 1
    eval "$(xdotool getwindowgeometry --shell --prefix M "$main")"
    eval "$(xdotool getwindowgeometry --shell --prefix V "$viewer_window")"
    [ "$VX" = $((MX + 4)) ] && [ "$VY" = $((MY + 4)) ]
}
# The status bar's first part (where the notes go) of the last screenshot
# NAME, as OUTDIR/NAME-status.png and WORK/NAME-status.ppm.
status_part()
{
    eval "$(xdotool getwindowgeometry --shell "$main")"
    convert "xwd:$WORK/$1.xwd" -crop 500x22+$X+$((Y + HEIGHT - 22)) +repage "$WORK/$1-status.ppm"
    convert "$WORK/$1-status.ppm" "$OUTDIR/$1-status.png"
}
# Fails unless the status parts of the screenshots $1 and $2 differ.
status_changed()
{
    cmp -s "$WORK/$1-status.ppm" "$WORK/$2-status.ppm" && fail "$3"
    return 0
}
# Waits for the viewer's window in its place and for the page to be drawn
# there (the move and the widening draw it anew).
viewer_shown()
{
    desk_until 20 "no help viewer window at the main window's corner" viewer_placed
    desk_mark
    settle 5
}

# The first run's help topic told of the missing help file already.
desk_first_run "$PROGRAM"
shot 00-first-run-map; status_part 00-first-run-map
key F1
shot 00-first-run-f1; status_part 00-first-run-f1
status_changed 00-first-run-map 00-first-run-f1 "F1 after the first run said nothing on the status line"
xdotool search --onlyvisible --name "Voskmar Information" >/dev/null 2>&1 && fail "the missing help file was told twice"
desk_close
# The next run tells it once, on its first F1.
desk_run "$WORK/Voskmar"
win "AutoStart Reminder"; answer "AutoStart Reminder"
win "Voskmar 1.0"; main=$id
shot 00-before-help; status_part 00-before-help
key F1
win "Voskmar Information"
shot 00-help-file-missing
answer "Voskmar Information"
win "Voskmar 1.0"; key F1
xdotool search --onlyvisible --name "Voskmar Information" >/dev/null 2>&1 && fail "the missing help file was told twice"
shot 00-help-file-missing-again; status_part 00-help-file-missing-again
status_changed 00-before-help 00-help-file-missing-again "a later F1 said nothing on the status line"

# A help file of four pages in the program's folder.
mkdir -p "$WORK/chm"
page()
{
    printf '<html><head><title>%s</title></head><body><h1>%s page</h1></body></html>\n' "$2" "$2" >"$WORK/chm/$1.HTM"
}
page Vosk "Voskmar"
page Keyboard_and_Mouse_Command_Summary "Keyboard and Mouse Command Summary"
page Overview_of_ALL_commands "Overview of ALL commands"
page Thing_Filter_Mask "Thing Filter Mask"
page Object_Menu_Options_Rectangle_Stairs_Teleports "Object Menu Options Rectangle Stairs Teleports"
cat >"$WORK/chm/VOSK.hhp" <<'EOF'
[OPTIONS]
Compiled file=VOSK.CHM
Language=0x409 English (United States)
Default topic=Vosk.HTM
Title=Voskmar Help

[FILES]
Vosk.HTM
Keyboard_and_Mouse_Command_Summary.HTM
Overview_of_ALL_commands.HTM
Thing_Filter_Mask.HTM
Object_Menu_Options_Rectangle_Stairs_Teleports.HTM
EOF
(cd "$WORK/chm" && chmcmd VOSK.hhp >/dev/null 2>&1) || fail "chmcmd made no help file"
# Cut short, it is reported on the status line, and no viewer starts.
head -c 5000 "$WORK/chm/VOSK.CHM" >"$WORK/VOSK.CHM"
win "Voskmar 1.0"; key F1
shot 00-help-file-cut-short; status_part 00-help-file-cut-short
status_changed 00-help-file-missing-again 00-help-file-cut-short "a help file cut short was not reported"
[ -z "$(viewers)" ] || fail "a viewer started on the help file cut short"
# No CD player: Ctrl+F10 says so on the status line.
key ctrl+F10
shot 00-no-cd-player; status_part 00-no-cd-player
status_changed 00-help-file-cut-short 00-no-cd-player "Ctrl+F10 said nothing"
cp "$WORK/chm/VOSK.CHM" "$WORK/VOSK.CHM"

win "Voskmar 1.0"; key F11
viewer_on /Keyboard_and_Mouse_Command_Summary.HTM F11
viewer_args | grep -qx "$WORK/VOSK.CHM" || fail "the viewer was not given the help file: $(viewer_args)"
viewer_shown
shot 01-f11-keyboard-page
# The viewer's window: at the main window's corner plus 4 pixels, wider
# than it opens by itself (kchmviewer alone opens it at most 1000 wide).
viewer_window=$(xdotool search --onlyvisible --pid "$(viewers | tail -n 1)" 2>/dev/null | tail -n 1)
[ -n "$viewer_window" ] || fail "no viewer window"
eval "$(xdotool getwindowgeometry --shell "$main")"; mainX=$X; mainY=$Y
eval "$(xdotool getwindowgeometry --shell "$viewer_window")"
echo "main window at $mainX,$mainY; viewer at $X,$Y, $WIDTH x $HEIGHT"
[ "$X" -eq $((mainX + 4)) ] && [ "$Y" -eq $((mainY + 4)) ] || fail "the viewer is at $X,$Y, not at the main window's corner"
[ "$WIDTH" -gt 1000 ] || fail "the viewer is $WIDTH wide, no wider than it opens by itself"

win "Voskmar 1.0"; key alt+h; xdotool key --clearmodifiers c
viewer_on /Overview_of_ALL_commands.HTM "Command Summary"
desk_until 20 "the keyboard page's viewer stays beside the new one" one_viewer
viewer_shown
shot 02-menu-command-summary

# F1 in a dialog: the thing filter (K) has a Help button.
win "Voskmar 1.0"; key k
win "^Thing Filter Mask$"
key F1
viewer_on /Thing_Filter_Mask.HTM "F1 in the thing filter"
viewer_shown
shot 03-f1-in-dialog
answer "^Thing Filter Mask$" Escape

# F1 in the rectangle prefab dialog: the shapes' page.
win "Voskmar 1.0"; key alt+r
win "^Prefabricated Objects"
key F1
viewer_on /Object_Menu_Options_Rectangle_Stairs_Teleports.HTM "F1 in the prefab dialog"
viewer_shown
shot 03-f1-in-prefab-dialog
answer "^Prefabricated Objects" Escape

# The Help menu's I is "Tutorial &InterActive Demo", not the bar's M&isc.
win "Voskmar 1.0"; key alt+h; xdotool key --clearmodifiers i
win "Interactive Tutorial"
shot 04-help-menu-i
answer "Interactive Tutorial" Escape
gone "Interactive Tutorial"

# The tip of the day brought forward over the level dialog: Return closes
# the tip, not the level dialog below.
win "Voskmar 1.0"; key alt+h; xdotool key --clearmodifiers t
win "Tip of the Day"
click "$main" 700 600
# The map takes the keyboard once the program has handled the click, a
# moment after its drawing: the next key waits for that.
settle 5
xdotool key --clearmodifiers shift+F2
win "Edit a Level"
win "Tip of the Day"
shot 05-tip-over-level-dialog
xdotool key Return
gone "Tip of the Day"
xdotool search --onlyvisible --name "Edit a Level" >/dev/null 2>&1 || fail "Return on the tip closed the level dialog"
shot 06-tip-closed-level-dialog-up
answer "Edit a Level" Escape

win "Voskmar 1.0"
viewer=$(viewers | tail -n 1)
desk_close
for i in $(seq 1 50); do
    [ -z "$viewer" ] || ! kill -0 "$viewer" 2>/dev/null && break
    sleep 0.1
done
[ -z "$viewer" ] || ! kill -0 "$viewer" 2>/dev/null || fail "the help viewer stayed after the program ended"

# The third run, without the help file: the graphics editor (F7, "Voskmar
# Graphics Editor") covers the main window.
rm "$WORK/VOSK.CHM"
desk_run "$WORK/Voskmar"
win "Voskmar 1.0"; key F7
win "Manage Lumps"
xdotool mousemove --window "$id" 142 386 click 1  # "Voskmar Graphics Editor"
win "Voskmar Graphics Editor"; editor=$id
eval "$(xdotool getwindowgeometry --shell --prefix E "$editor")"
# The main panel's H E L P, the tenth of its eleven buttons.
gfx_help() { xdotool mousemove --window "$editor" 85 $(((EHEIGHT - 230) / 2 + 10 + 23 * 9)) click 1; }
gfx_help
win "Voskmar Information"; shot 07-gfx-help-missing
answer "Voskmar Information"
win "Voskmar Graphics Editor"
# The editor's status line, along its bottom right of the side panel.
gfx_status() { convert "xwd:$WORK/$1.xwd" -crop "$((EWIDTH - 170))x20+$((EX + 170))+$((EY + EHEIGHT - 20))" +repage "$WORK/$1-status.ppm"; }
shot 08-gfx-before-help; gfx_status 08-gfx-before-help
desk_mark
gfx_help
settle
shot 09-gfx-help-again; gfx_status 09-gfx-help-again
cmp -s "$WORK/08-gfx-before-help-status.ppm" "$WORK/09-gfx-help-again-status.ppm" &&
    fail "H E L P again said nothing on the editor's status line"
xdotool search --onlyvisible --name "Voskmar Information" >/dev/null 2>&1 && fail "the missing help file was told twice"
convert "$WORK/09-gfx-help-again-status.ppm" "$OUTDIR/09-gfx-help-again-status.png"
xdotool mousemove --window "$editor" 85 $(((EHEIGHT - 230) / 2 + 10 + 23 * 10)) click 1  # Exit
gone "Voskmar Graphics Editor"
win "Manage Lumps"; answer "Manage Lumps" Escape
win "Voskmar 1.0"; desk_close || fail "exit code $?"
desk_pictures
