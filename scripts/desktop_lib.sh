# desktop_lib.sh - the lines the desktop tests share, sourced by each script
# that drives the real program on Xvfb with xdotool:
#
#   desk_need TOOL...          exit 77 (skipped) unless every tool is there
#   desk_need_game PROGRAM     exit 77 unless PROGRAM is built and freedoom2
#                              is installed
#   desk_jump MODEKEY NUMBER   the mode's object NUMBER made current by J
#   desk_begin NAME OUTDIR [WxH]
#                              WORK (a private folder, removed at the end),
#                              OUTDIR made absolute, a private Xvfb server on
#                              a free display (Xvfb picks it itself),
#                              DISPLAY set; the program's window
#                              lock lives in WORK, so copies run by other
#                              tests never make this one a "second copy";
#                              HOME is WORK, with a silent sound device;
#                              the screen's watcher started
#   desk_xvfb WxH              the private Xvfb server alone (desk_begin
#                              starts it), for scripts/desktop_run.sh
#   desk_run PROGRAM ARGS...   starts the program in WORK, output in
#                              OUTDIR/program.out; pid in $pid
#   desk_obey_modes            the programs started from now on obey the
#                              files' modes as any user's do, root's too
#                              (a file of mode 000 cannot be read)
#   settle [TENTHS]            waits for the screen to change from what the
#                              last wait saw (for up to TENTHS tenths of a
#                              second, 30 unless given: an input may show
#                              nothing new), then until nothing is drawn
#                              for 0.15 s; fails after 20 s
#   desk_still                 true when nothing was drawn since the last wait
#   desk_drawn                 true when something was drawn since then
#   desk_until SECONDS MESSAGE COMMAND...
#                              runs COMMAND every tenth of a second until it
#                              succeeds; fails with MESSAGE after SECONDS
#   shot NAME [moving]         the settled screen as OUTDIR/NAME.png (and
#                              NAME.xwd with DESK_XWD=1, for the pixel
#                              checks); with "moving" the screen as it is
#                              (for an animation)
#   desk_pictures              waits until the screenshots are pictures
#   win TITLE                  waits for a window whose title holds TITLE
#                              (a regular expression), focuses it; its id in
#                              $id; fails after 20 s
#   win_untitled               the same for the topmost window without a caption
#   shown TITLE                win without waiting for the screen to hold
#                              still (an animated window)
#   front TITLE                win, then the window raised as a window
#                              manager would
#   gone TITLE                 waits until no such window is shown
#   answer TITLE [KEY] [moving]
#                              presses KEY (Return) on the window until it
#                              is gone; with "moving" no still screen is
#                              awaited afterwards (an animation follows)
#   key KEYS...                xdotool key, then settle
#   click WINDOW X Y           a click at X,Y in WINDOW, then settle
#   type_field WINDOW X Y DELAY TEXT
#                              a click on the field at X,Y of WINDOW, Ctrl+A
#                              and TEXT typed with DELAY milliseconds
#                              between the keys (12 fast, 150 a person's
#                              speed), then settle
#   desk_keysyms TEXT          each letter of TEXT outside ASCII on a key of
#                              its own, for xdotool type
#   move [--window WINDOW] X Y the pointer to X,Y of the screen (of WINDOW),
#                              then settle
#   fail MESSAGE               screenshot "failed", the program's output,
#                              exit 1
#   desk_wait_end              waits for the program to end (20 s at most);
#                              its exit code
#   desk_close [NAME]          Alt+F4 on the focused window; a "Voskmar
#                              Confirm" question on the way out is answered
#                              No (shown as screenshot NAME when given); the
#                              program's exit code
#   desk_open_level PWAD GRID X Y [reminder]
#                              the program on PWAD's first level, the grid
#                              at GRID, a scale of 0.25, Home: the pointer
#                              (VX VY of the main window $main) on the map
#                              point X Y (CX CY)
#   desk_new_level             Shift+F3 with the level chooser's proposal
#                              taken: a new level, the main window in $main
#   desk_at X Y                the main window's pixel of the map point X Y
#                              of desk_open_level's view, in PX PY
#   desk_point X Y             the pointer on the map point X Y: the info box
#                              shows what is under it
#   desk_line_draw END X Y ... Ctrl+D, clicks at those map points, and END:
#                              "right" closes the shape with a right click
#                              and leaves with another, "esc" ends it with
#                              Esc (failing when "Split Options" asks how to
#                              split) and leaves with Esc, "exit" ends it
#                              with Esc, answers "Split Options" with Exit
#                              and leaves with Esc
#   desk_f2_past_the_starts [KEY]
#                              F2 with "No Player 1" answered by KEY (Return)
#                              and "Not enough" by Escape, until the "Save
#                              PWAD name" chooser shows
#   fits                       fails unless the window $id lies wholly on the
#                              screen; its place in DX DY DWIDTH DHEIGHT
#   DESK_MAP_TOP               the main window's first row of the map that
#                              no bar covers: below the menu bar and the
#                              strip of the docked top tool bar
#
# The program takes its inputs in turn: an input that shows nothing (a copy,
# a mode already on) goes with xdotool alone and the next input's wait
# covers both; a fixed pause is left only where nothing can be watched.
#
# "Caution - Voskmar is already active!" (a window titled just "Voskmar"
# before the main window) is answered with OK while win waits for the main
# window, should another copy be found after all.

DESK_MAP_TOP=54
DESK_RUN_AS=

# Debian's python, with the modules the setup installs, whatever an
# environment puts first on the PATH (a version manager's shim would cost a
# shell and its look-ups on every call).
python3()
{
    /usr/bin/python3 "$@"
}

desk_need()
{
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "desktop: $tool is missing, skipped"; exit 77; }
    done
}

desk_need_game()
{
    [ -x "$1" ] || { echo "desktop: $1 is not built, skipped"; exit 77; }
    [ -r /usr/share/games/doom/freedoom2.wad ] || { echo "desktop: freedoom is missing, skipped"; exit 77; }
}

# Makes object NUMBER of the mode that MODEKEY selects current through the
# program's own jump (J), which leaves the pointer on it.
desk_jump()
{
    # The mode may be on already; the program takes the keys in turn.
    xdotool key --clearmodifiers "$1"
    key j
    win_untitled; xdotool type "$2"; key Return
    win "Voskmar 1.0"
}

desk_cleanup()
{
    desk_pictures
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$WATCH_PID" ] && kill "$WATCH_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    [ -n "$WORK" ] && rm -rf "$WORK"
}

desk_begin()
{
    desk_need Xvfb xdotool xwd convert
    mkdir -p "$2" || exit 1
    OUTDIR=$(cd "$2" && pwd)
    rm -f "$OUTDIR"/*.png "$OUTDIR"/*.xwd
    WORK=$(mktemp -d "/tmp/vosk-$1-XXXXXX") || exit 1
    trap desk_cleanup EXIT
    trap 'exit 1' INT TERM
    XDG_RUNTIME_DIR=$WORK
    export XDG_RUNTIME_DIR
    # The tests' own tools, built into the bin/ folder of the build tree
    # that holds OUTDIR (platform/fltk/smoke/).
    DESK_BIN=$OUTDIR
    while [ "$DESK_BIN" != / ] && [ ! -d "$DESK_BIN/bin" ]; do DESK_BIN=$(dirname "$DESK_BIN"); done
    DESK_BIN=$DESK_BIN/bin
    # A silent sound device, so the title show's songs and the sounds play
    # (into nothing) on a machine without a sound card, in their own time:
    # the sink takes them no faster than a card would (ALSA's null device
    # alone takes a whole song at once). A script may write its own
    # .asoundrc afterwards.
    if [ -x "$DESK_BIN/vosk_sound_sink" ]; then
        printf 'pcm.!default {\n  type file\n  slave.pcm "null"\n  file "|exec %s 176400"\n  format "raw"\n}\n' \
            "$DESK_BIN/vosk_sound_sink" >"$WORK/.asoundrc"
    else
        printf 'pcm.!default {\n  type null\n}\n' >"$WORK/.asoundrc"
    fi
    HOME=$WORK
    export HOME
    desk_xvfb "${3:-1280x1024}"
    desk_watch_start
}

# The screen's watcher (platform/fltk/smoke/desk_watch.cpp); without it (no
# damage extension) the waits compare pictures of the screen.
desk_watch_start()
{
    [ -x "$DESK_BIN/vosk_desk_watch" ] || return 0
    "$DESK_BIN/vosk_desk_watch" "$WORK/screen.state" 150 &
    WATCH_PID=$!
    for i in $(seq 1 200); do
        [ -s "$WORK/screen.state" ] && { DESK_STATE=$WORK/screen.state; return 0; }
        kill -0 "$WATCH_PID" 2>/dev/null || return 0
        sleep 0.05
    done
}

# A private Xvfb server of the size WxH on a display it picks itself; its
# log in WORK, DISPLAY set once the server answers. Without -noreset the
# server starts over whenever its last client leaves, and a client that
# connects just then (the program beside xdotool's short visits) is turned
# away.
desk_xvfb()
{
    Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${1}x24" 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for i in $(seq 1 200); do
        [ -s "$WORK/display" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$WORK/display" ] || { echo "desktop: Xvfb did not start"; cat "$WORK/xvfb.log"; exit 1; }
    DISPLAY=:$(head -n 1 "$WORK/display")
    export DISPLAY
    for i in $(seq 1 200); do
        xwd -root -silent >/dev/null 2>&1 && return 0
        kill -0 "$XVFB_PID" 2>/dev/null || break
        sleep 0.1
    done
    echo "desktop: Xvfb on $DISPLAY does not answer"
    cat "$WORK/xvfb.log"
    exit 1
}

desk_run()
{
    program=$1
    shift
    case $program in /*) ;; *) program=$PWD/$program ;; esac
    (cd "$WORK" && exec $DESK_RUN_AS "$program" "$@") >"$OUTDIR/program.out" 2>&1 &
    pid=$!
}

# Without the capabilities that pass over the files' modes (setpriv execs
# the program: $pid stays its own).
desk_obey_modes()
{
    desk_need setpriv
    DESK_RUN_AS="setpriv --inh-caps=-dac_override,-dac_read_search --bounding-set=-dac_override,-dac_read_search"
}

# Milliseconds of the clock.
desk_ms()
{
    date +%s%3N
}

# The screen's checksum; the picture itself stays in WORK/screen.xwd.
desk_sum()
{
    xwd -root -silent >"$WORK/screen.xwd" 2>/dev/null && cksum <"$WORK/screen.xwd"
}

# The program draws a while after an input reaches it, and later still on a
# loaded machine: first a change from the last settled screen is awaited
# (an input that shows nothing new costs the grace), then a screen that
# holds still. The screen's watcher (desk_watch, started with the server)
# tells both from the server's damage events: how often the screen was
# drawn, and whether nothing has been drawn for 0.15 s. Without it, two
# equal pictures of the screen 0.1 s apart stand for a still screen.
settle()
{
    if [ -n "$DESK_STATE" ]; then
        settle_watched "${1:-30}"
    else
        settle_pictures "${1:-30}"
    fi
}

settle_watched()
{
    # Ticks of 0.05 s: the grace, then 20 s in all.
    desk_grace=$(($1 * 2))
    for desk_tick in $(seq 1 400); do
        read desk_drawings desk_still_at <"$DESK_STATE"
        if [ "$desk_still_at" = "$desk_drawings" ]; then
            [ "$desk_drawings" != "$settled" ] && break
            [ "$desk_tick" -gt "$desk_grace" ] && break
        fi
        sleep 0.05
    done
    [ "$desk_still_at" = "$desk_drawings" ] || fail "the screen did not settle"
    settled=$desk_drawings
}

settle_pictures()
{
    grace=$(($(desk_ms) + $1 * 100))
    limit=$(($(desk_ms) + 20000))
    changed=
    last=
    while :; do
        now=$(desk_sum)
        [ "$now" != "$settled" ] && changed=1
        if [ "$now" = "$last" ]; then
            [ -n "$changed" ] && break
            [ "$(desk_ms)" -ge "$grace" ] && break
        fi
        [ "$(desk_ms)" -ge "$limit" ] && fail "the screen did not settle"
        last=$now
        sleep 0.1
    done
    settled=$now
}

# True when the screen is still what the last wait saw.
desk_still()
{
    [ -n "$settled" ] || return 1
    if [ -n "$DESK_STATE" ]; then
        read desk_drawings desk_still_at <"$DESK_STATE"
        [ "$desk_drawings" = "$settled" ] && [ "$desk_still_at" = "$desk_drawings" ]
    else
        [ "$(desk_sum)" = "$settled" ]
    fi
}

# Before an input: what is drawn from here on is the input's answer, not a
# late drawing of an earlier step (a pointer's coordinates on the status
# line), so the wait after the input does not end on that.
desk_mark()
{
    [ -n "$DESK_STATE" ] || return 0
    read desk_drawings desk_still_at <"$DESK_STATE"
    settled=$desk_drawings
}

# True when the screen has been drawn since the last wait.
desk_drawn()
{
    if [ -n "$DESK_STATE" ]; then
        read desk_drawings desk_still_at <"$DESK_STATE"
        [ "$desk_drawings" != "$settled" ]
    else
        [ "$(desk_sum)" != "$settled" ]
    fi
}

desk_until()
{
    desk_limit=$(($(desk_ms) + $1 * 1000))
    desk_why=$2
    shift 2
    until "$@"; do
        [ "$(desk_ms)" -ge "$desk_limit" ] && fail "$desk_why"
        sleep 0.1
    done
}

shot()
{
    # An animation (the About box's logo) never holds still: taken as it is.
    [ "$2" = moving ] || desk_still || settle 0
    xwd -root -silent >"$WORK/$1.xwd" || fail "no picture of the screen"
    [ -n "$DESK_XWD" ] && cp "$WORK/$1.xwd" "$OUTDIR/$1.xwd"
    # The pictures are made beside the test's steps; desk_pictures waits.
    convert "xwd:$WORK/$1.xwd" "$OUTDIR/$1.png" &
    converts="$converts $!"
}

# Waits for the screenshots' pictures.
desk_pictures()
{
    [ -n "$converts" ] && wait $converts
    converts=
}

fail()
{
    echo "desktop: $1"
    if ! kill -0 "$XVFB_PID" 2>/dev/null; then
        echo "desktop: Xvfb on $DISPLAY has ended:"
        cat "$WORK/xvfb.log"
    elif ! xwd -root -silent >/dev/null 2>&1; then
        echo "desktop: Xvfb on $DISPLAY does not answer"
    fi
    echo "desktop: shown windows:"
    xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null
    xwd -root -silent >"$WORK/failed.xwd" && convert "xwd:$WORK/failed.xwd" "$OUTDIR/failed.png"
    desk_pictures
    cat "$OUTDIR/program.out"
    exit 1
}

key()
{
    desk_mark
    xdotool key --clearmodifiers "$@"
    settle
}

click()
{
    desk_mark
    xdotool mousemove --window "$1" "$2" "$3" click 1
    settle
}

type_field()
{
    desk_mark
    xdotool mousemove --window "$1" "$2" "$3" click 1
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay "$4" "$5"
    settle
}

# Left to itself, xdotool types a letter the keyboard lacks by binding it
# to a spare key for one press and taking the key back at once; a loaded
# program that reads the keyboard's map after that sees no letter. The
# letters of TEXT get keys of their own for the rest of the test instead.
desk_keysyms()
{
    python3 - "$1" "$(xmodmap -pke)" <<'PY' | xmodmap - || fail "no keys for \"$1\""
import sys
spare = [line.split()[1] for line in sys.argv[2].splitlines() if len(line.split()) == 3]
letters = dict.fromkeys(c for c in sys.argv[1] if ord(c) > 127)
for code, letter in zip(spare, letters):
    print("keycode %s = U%04X" % (code, ord(letter)))
PY
}

move()
{
    desk_mark
    xdotool mousemove "$@"
    settle
}

win()
{
    for i in $(seq 1 200); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
        if [ -n "$id" ]; then
            xdotool windowfocus --sync "$id" 2>/dev/null
            # A window just shown may not be drawn yet.
            [ "$i" -eq 1 ] && desk_still || settle 3
            return 0
        fi
        if [ "$1" = "Voskmar 1.0" ]; then
            caution=$(xdotool search --onlyvisible --name '^Voskmar$' 2>/dev/null | tail -n 1)
            [ -n "$caution" ] && { xdotool windowfocus --sync "$caution" 2>/dev/null; key Return; }
        fi
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for \"$1\""
        sleep 0.1
    done
    fail "no window \"$1\""
}

shown()
{
    for i in $(seq 1 200); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
        if [ -n "$id" ]; then
            xdotool windowfocus --sync "$id" 2>/dev/null
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for \"$1\""
        sleep 0.1
    done
    fail "no window \"$1\""
}

# The topmost shown window without a caption (the input dialogs have none;
# the desktop lists them by their template's name, e.g. "InputObject"),
# focused; its id in $id.
win_untitled()
{
    for i in $(seq 1 200); do
        id=
        for w in $(xdotool search --onlyvisible --maxdepth 1 --name '' 2>/dev/null); do
            # _MOTIF_WM_HINTS: flags, functions, decorations; no decorations
            # (flag 2 set, decorations 0) is a window without a caption.
            set -- $(xprop -id "$w" _MOTIF_WM_HINTS 2>/dev/null | sed -n 's/.*= \(0x[0-9a-f]*\), \(0x[0-9a-f]*\), \(0x[0-9a-f]*\).*/\1 \3/p')
            [ $# -eq 2 ] && [ $(($1 & 2)) -ne 0 ] && [ $(($2)) -eq 0 ] && id=$w
        done
        if [ -n "$id" ]; then
            xdotool windowfocus --sync "$id" 2>/dev/null
            [ "$i" -eq 1 ] && desk_still || settle 3
            return 0
        fi
        sleep 0.1
    done
    fail "no window without a caption"
}

# Without a window manager nothing keeps an owned window above its owner,
# nor raises the one of two main windows that takes the focus.
front()
{
    win "$1"
    xdotool windowraise "$id"
    settle 3
}

gone()
{
    for i in $(seq 1 200); do
        if ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; then
            settle 3
            return 0
        fi
        sleep 0.1
    done
    fail "window \"$1\" stayed"
}

answer()
{
    for i in $(seq 1 10); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
        if [ -z "$id" ]; then
            # What comes next may be animated (the About box): no still
            # screen is awaited then.
            [ "$3" = moving ] || settle 3
            return 0
        fi
        xdotool windowfocus --sync "$id" 2>/dev/null
        # A click in the window gives it the focus back when a menu just had it.
        [ "$i" -gt 2 ] && xdotool mousemove --window "$id" 5 5 click 1
        xdotool key --clearmodifiers "${2:-Return}"
        for j in $(seq 1 20); do
            xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -qx "$id" || break
            sleep 0.1
        done
    done
    fail "\"$1\" stays up"
}

fits()
{
    eval "$(xdotool getwindowgeometry --shell --prefix D "$id")"
    set -- $(xdotool getdisplaygeometry)
    [ "$DX" -ge 0 ] && [ "$DY" -ge 0 ] && [ $((DX + DWIDTH)) -le "$1" ] && [ $((DY + DHEIGHT)) -le "$2" ] ||
        fail "window $id (${DWIDTH}x$DHEIGHT at $DX,$DY) does not fit the ${1}x$2 screen"
}

desk_wait_end()
{
    for i in $(seq 1 200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "the program did not end"
    wait "$pid"
    code=$?
    pid=
    return $code
}

desk_close()
{
    xdotool key --clearmodifiers alt+F4
    for i in $(seq 1 200); do
        kill -0 "$pid" 2>/dev/null || break
        if xdotool search --onlyvisible --name "Voskmar Confirm" >/dev/null 2>&1; then
            [ -n "$1" ] && shot "$1"
            answer "Voskmar Confirm" n
        fi
        sleep 0.1
    done
    desk_wait_end
}

# Closes the first start's About box with Return, however long it takes to
# take keys on a loaded machine, and waits until none shows for a second.
desk_about_closed()
{
    away=0
    for i in $(seq 1 150); do
        about=$(xdotool search --onlyvisible --name "About Voskmar" 2>/dev/null | tail -n 1)
        if [ -z "$about" ]; then
            away=$((away + 1))
            [ $away -ge 5 ] && { settle 3; return 0; }
        else
            away=0
            if [ "$about" != "$pressed" ] || [ $((i % 10)) -eq 0 ]; then
                xdotool windowfocus --sync "$about" 2>/dev/null
                xdotool key --clearmodifiers Return
                pressed=$about
            fi
        fi
        sleep 0.2
    done
    fail "\"About Voskmar\" stays up"
}

# A first run of the program copied into WORK (it keeps its control files
# beside itself), answered as the README says: Enter on the notice of the
# missing help file and on the first-run note,
# the game project, the IWAD, the About box and the level dialog (MAP01),
# then the tip of the day closed with its start-up option off (kept open
# with "tips"). With "shots" the steps are kept as 01-first-run-note ..
# 04-level-dialog, 05-map01-open.
desk_first_run()
{
    cp "$1" "$WORK/Voskmar" || exit 1
    desk_run "$WORK/Voskmar"
    # The notice of the missing help file, then the first-run note: answer
    # takes both.
    win "Voskmar Information"; [ "$2" = shots ] && shot 01-first-run-note; answer "Voskmar Information"
    win "Game Project"; [ "$2" = shots ] && shot 02-project-chooser; answer "Game Project"
    win "Voskmar Confirm"; [ "$2" = shots ] && shot 03-iwad; answer "Voskmar Confirm" Return moving
    shown "About Voskmar"; desk_about_closed
    win "Voskmar Information"; answer "Voskmar Information"
    win "Voskmar - Edit a Level"; [ "$2" = shots ] && shot 04-level-dialog; answer "Voskmar - Edit a Level"
    # The tip of the day opened at the start has the keys: "Show Tips on
    # Startup" is switched off in it, so that later starts go straight to
    # the map, and Return closes it. With "tips" it stays, with the keys,
    # for the test.
    if [ "$2" = tips ]; then
        for i in $(seq 1 200); do
            id=$(xdotool search --onlyvisible --name "Voskmar 1.0" 2>/dev/null | tail -n 1)
            [ -n "$id" ] && xdotool search --onlyvisible --name "Tip of the Day" >/dev/null 2>&1 && break
            sleep 0.1
        done
        [ -n "$id" ] || fail "no map after the first run"
        settle 3
    else
        win "Voskmar 1.0"; [ "$2" = shots ] && shot 05-map01-open
        desk_first_tip_closed
    fi
    main=$id
    eval "$(xdotool getwindowgeometry --shell "$main")"
}

# Unchecks "Show Tips on Startup" (VOSK.CHK byte 263) in the focused tip of
# the day: the check box has the keys when the tip opens.
tips_off()
{
    key space
}

# The first start's tip of the day closed with its start-up option off. A
# second copy started later reads its settings from the file: no tip, and
# neither the About box nor the AutoStart reminder (as after Y on it).
# Ends with the main window focused.
desk_first_tip_closed()
{
    win "Tip of the Day"; tips_off; answer "Tip of the Day"
    printf '\000' | dd of="$WORK/VOSK.CHK" bs=1 seek=263 conv=notrunc 2>/dev/null
    printf '\002\000' | dd of="$WORK/VOSK.CHK" bs=1 seek=12 conv=notrunc 2>/dev/null
    win "Voskmar 1.0"
}

# Starts the program on the first level of the PWAD $1 (in WORK), the grid
# at $2 (Shift+Ctrl+G) and the view at a scale of 0.25 ("4"); Home then
# centres the level and puts the pointer on the map point $3 $4, at VX VY
# of the main window ($main), the map point in CX CY. With $5 "reminder"
# the second start's "AutoStart Reminder" is answered for good first.
desk_open_level()
{
    desk_run "$WORK/Voskmar" "$WORK/$1"
    [ "$5" = reminder ] && { win "AutoStart Reminder"; answer "AutoStart Reminder" y; }
    win "Voskmar 1.0 - .*$1"; main=$id
    key shift+ctrl+g
    win_untitled; xdotool type "$2"; key Return
    win "Voskmar 1.0"
    key 4; key Home
    CX=$3 CY=$4
    desk_pointer_in_main
}

# The pointer's place in the main window, in VX VY.
desk_pointer_in_main()
{
    eval "$(xdotool getwindowgeometry --shell --prefix W "$main")"
    set -- $(xdotool getmouselocation | sed 's/x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/')
    VX=$(($1 - WX)) VY=$(($2 - WY))
}

# The main window's pixel of the map point $1 $2 in PX PY: the pointer VX
# VY stood on the map point CX CY at a scale of 0.25.
desk_at()
{
    PX=$((VX + ($1 - CX) / 4)) PY=$((VY - ($2 - CY) / 4))
}

# The pointer on the map point $1 $2.
desk_point()
{
    desk_at "$1" "$2"
    move --window "$main" $PX $PY
}

# Ctrl+D, clicks at the map points (X Y pairs after the ending $1) of
# desk_open_level's view, then the ending: a right click off the level
# (no point) that closes the shape and one that leaves the tool; Esc,
# which ends the polyline without a question, and Esc again; or Esc,
# "Split Options" (asked after a line of two clicks that crosses no line)
# left with Exit, and Esc.
desk_line_draw()
{
    end=$1
    shift
    key ctrl+d
    while [ $# -gt 1 ]; do
        desk_at "$1" "$2"
        click "$main" $PX $PY
        shift 2
    done
    case $end in
    right)
        xdotool mousemove --window "$main" 40 $((DESK_MAP_TOP + 40)) click 3; settle
        xdotool click 3; settle
        ;;
    esc)
        key Escape
        xdotool search --onlyvisible --name "Split Options" >/dev/null 2>&1 && fail "Esc opened Split Options"
        key Escape
        ;;
    exit)
        key Escape
        win "Split Options"; answer "Split Options" Escape
        win "Voskmar 1.0"
        key Escape
        ;;
    *) fail "desk_line_draw: no ending \"$end\"" ;;
    esac
    win "Voskmar 1.0"
}

# Shift+F3 with the level chooser's proposal taken: a new level, the main
# window in $main.
desk_new_level()
{
    key shift+F3
    win "Voskmar - Edit a Level"; answer "Voskmar - Edit a Level"
    win "Voskmar 1.0"; main=$id
}

# F2 on a level without enough starts: "No Player 1" answered with KEY
# (Return unless given: a start is added in the middle, Escape: none) and
# "Not enough" with Escape (the save goes on), until the "Save PWAD name"
# chooser shows.
desk_f2_past_the_starts()
{
    key F2
    for i in $(seq 1 200); do
        xdotool search --onlyvisible --name "Save PWAD name" >/dev/null 2>&1 && break
        xdotool search --onlyvisible --name "No Player 1" >/dev/null 2>&1 && answer "No Player 1" "${1:-Return}"
        xdotool search --onlyvisible --name "Not enough" >/dev/null 2>&1 && answer "Not enough" Escape
        sleep 0.1
    done
    win "Save PWAD name"
}

# F2 on the main window with the level saved to the PWAD $1: the starts'
# questions of a level without them (desk_f2_past_the_starts), the "Save
# PWAD name" chooser, the "Save" dialog, and a question on the way (an
# existing PWAD's overwrite). The reopen ends with the PWAD's name in the
# main window's title.
desk_save()
{
    win "Voskmar 1.0"; desk_f2_past_the_starts
    key ctrl+a; xdotool type "$1"; key Return
    saved="^Voskmar 1.0 - .* - $(basename "$1")"
    for i in $(seq 1 200); do
        if xdotool search --onlyvisible --name '^Save$' >/dev/null 2>&1; then
            answer '^Save$'
        elif xdotool search --onlyvisible --name 'Voskmar Confirm' >/dev/null 2>&1; then
            answer 'Voskmar Confirm'
        elif [ -s "$1" ] && xdotool search --onlyvisible --name "$saved" >/dev/null 2>&1; then
            settle 3
            return 0
        fi
        sleep 0.1
    done
    fail "the level was not saved to $1"
}

# A disk of its own of SIZE (a tmpfs, "64k") mounted at $DISK ($WORK/disk)
# and unmounted at the end, for the full-disk cases; exits 77 (skipped)
# when none can be mounted (only root can).
desk_small_disk()
{
    DISK=$WORK/disk
    mkdir -p "$DISK"
    if [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o size="$1" tmpfs "$DISK" 2>/dev/null; then
        echo "desktop: no tmpfs can be mounted here, skipped"
        exit 77
    fi
    trap 'umount -l "$DISK"; desk_cleanup' EXIT
}

# A silent WAV file at $1: 2,000 frames, 8-bit mono at 11,025 Hz.
desk_silent_wav()
{
    python3 - "$1" <<'EOF'
import sys, wave
w = wave.open(sys.argv[1], "wb")
w.setnchannels(1)
w.setsampwidth(1)
w.setframerate(11025)
w.writeframes(bytes([128]) * 2000)
w.close()
EOF
}

# The folder chooser titled $1 answered with the folder $2.
desk_choose_folder()
{
    win "$1"; chooser=$id
    xdotool mousemove --window "$chooser" 261 291 click 1
    key ctrl+a
    xdotool type "$2"
    key Return
    # A name in the folder: a folder chooser answers the folder it stands in.
    xdotool type x
    xdotool mousemove --window "$chooser" 298 355 click 1
}
