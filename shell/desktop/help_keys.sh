#!/bin/sh
# Help on the desktop under Xvfb. Without VOSK.CHM, the first help topic
# of a run says that the help file is missing and where it was looked for,
# later ones say nothing. With a small help file
# made by chmcmd in the program's folder: F11 shows its keyboard page in
# kchmviewer, the Help menu's Command Summary replaces it, F1 in the thing
# filter dialog shows that dialog's page; the Help menu's I opens the
# interactive tutorial (not the Misc menu); the tip of the day brought
# forward over the level dialog closes on Return and leaves the level
# dialog up; the program's end closes the viewer. Screenshots go to OUTDIR.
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
viewer_count()
{
    sleep 1  # the viewer ended goes in its own time
    viewers | wc -l
}
# Waits for the viewer's window and for the page to be drawn.
viewer_shown()
{
    shown "KchmViewer|VOSK"; sleep 2; settle 5
}

# The first run's help topic told of the missing help file already.
desk_first_run "$PROGRAM"
key F1; sleep 1
xdotool search --onlyvisible --name "Voskmar Information" >/dev/null 2>&1 && fail "the missing help file was told twice"
desk_close
# The next run tells it once, on its first F1.
desk_run "$WORK/Voskmar"
win "AutoStart Reminder"; answer "AutoStart Reminder"
win "Voskmar 1.0"; main=$id
key F1
win "Voskmar Information"
shot 00-help-file-missing
answer "Voskmar Information"
win "Voskmar 1.0"; key F1; sleep 1
xdotool search --onlyvisible --name "Voskmar Information" >/dev/null 2>&1 && fail "the missing help file was told twice"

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
EOF
(cd "$WORK/chm" && chmcmd VOSK.hhp >/dev/null 2>&1) || fail "chmcmd made no help file"
cp "$WORK/chm/VOSK.CHM" "$WORK/VOSK.CHM"

win "Voskmar 1.0"; key F11
viewer_args | grep -qx "/Keyboard_and_Mouse_Command_Summary.HTM" || fail "F11 asked for $(viewer_args)"
viewer_args | grep -qx "$WORK/VOSK.CHM" || fail "the viewer was not given the help file: $(viewer_args)"
viewer_shown
shot 01-f11-keyboard-page

win "Voskmar 1.0"; key alt+h; sleep 0.3; xdotool key --clearmodifiers c; sleep 1
viewer_args | grep -qx "/Overview_of_ALL_commands.HTM" || fail "Command Summary asked for $(viewer_args)"
[ "$(viewer_count)" = 1 ] || fail "$(viewer_count) help viewers run"
viewer_shown
shot 02-menu-command-summary

# F1 in a dialog: the thing filter (K) has a Help button.
win "Voskmar 1.0"; key k
win "^Thing Filter Mask$"
key F1
viewer_args | grep -qx "/Thing_Filter_Mask.HTM" || fail "F1 in the thing filter asked for $(viewer_args)"
viewer_shown
shot 03-f1-in-dialog
answer "^Thing Filter Mask$" Escape

# The Help menu's I is "Tutorial &InterActive Demo", not the bar's M&isc.
win "Voskmar 1.0"; key alt+h; sleep 0.3; xdotool key --clearmodifiers i
win "Interactive Tutorial"
shot 04-help-menu-i
answer "Interactive Tutorial" Escape
gone "Interactive Tutorial"

# The tip of the day brought forward over the level dialog: Return closes
# the tip, not the level dialog below.
win "Voskmar 1.0"; key alt+h; sleep 0.3; xdotool key --clearmodifiers t
win "Tip of the Day"
click "$main" 700 600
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
desk_pictures
