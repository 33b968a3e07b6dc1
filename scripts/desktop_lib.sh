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
#                              a free display (Xvfb takes the display's lock
#                              itself), DISPLAY set; the program's window
#                              lock lives in WORK, so copies run by other
#                              tests never make this one a "second copy";
#                              HOME is WORK, with a silent sound device
#   desk_run PROGRAM ARGS...   starts the program in WORK, output in
#                              OUTDIR/program.out; pid in $pid
#   shot NAME                  screenshot OUTDIR/NAME.png (and NAME.xwd with
#                              DESK_XWD=1, for the pixel checks)
#   desk_pictures              waits until the screenshots are pictures
#   win TITLE                  waits for a window whose title holds TITLE
#                              (a regular expression), focuses it; its id in
#                              $id; fails after 20 s
#   win_untitled               the same for the topmost window without a title
#   gone TITLE                 waits until no such window is shown
#   answer TITLE [KEY]         presses KEY (Return) on the window until it
#                              is gone
#   key KEYS...                xdotool key, then a short pause
#   fail MESSAGE               screenshot "failed", the program's output,
#                              exit 1
#   desk_wait_end              waits for the program to end; its exit code
#   fits                       fails unless the window $id lies wholly on the
#                              screen; its place in DX DY DWIDTH DHEIGHT
#
# "Caution - Voskmar is already active!" (a window titled just "Voskmar"
# before the main window) is answered with OK while win waits for the main
# window, should another copy be found after all.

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
    key "$1"
    key j
    win_untitled; xdotool type "$2"; key Return
    win "Voskmar 1.0"
}

desk_cleanup()
{
    desk_pictures
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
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
    # A silent sound device, so the title show's songs and the sounds play
    # (into nothing) on a machine without a sound card; a script may write
    # its own .asoundrc afterwards.
    printf 'pcm.!default {\n  type null\n}\n' >"$WORK/.asoundrc"
    HOME=$WORK
    export HOME
    Xvfb -displayfd 3 -nolisten tcp -screen 0 "${3:-1280x1024}x24" 3>"$WORK/display" \
        >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for i in $(seq 1 100); do
        [ -s "$WORK/display" ] && break
        sleep 0.1
    done
    [ -s "$WORK/display" ] || { echo "desktop: Xvfb did not start"; cat "$WORK/xvfb.log"; exit 1; }
    DISPLAY=:$(head -n 1 "$WORK/display")
    export DISPLAY
}

desk_run()
{
    program=$1
    shift
    case $program in /*) ;; *) program=$PWD/$program ;; esac
    (cd "$WORK" && exec "$program" "$@") >"$OUTDIR/program.out" 2>&1 &
    pid=$!
}

shot()
{
    sleep 0.5
    xwd -root -silent >"$WORK/$1.xwd" || return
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
    echo "desktop: shown windows:"
    xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null
    shot failed
    desk_pictures
    cat "$OUTDIR/program.out"
    exit 1
}

key()
{
    xdotool key --clearmodifiers "$@"
    sleep 0.3
}

win()
{
    for i in $(seq 1 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
        if [ -n "$id" ]; then
            xdotool windowfocus --sync "$id" 2>/dev/null
            sleep 0.3
            return 0
        fi
        if [ "$1" = "Voskmar 1.0" ]; then
            caution=$(xdotool search --onlyvisible --name '^Voskmar$' 2>/dev/null | tail -n 1)
            [ -n "$caution" ] && { xdotool windowfocus --sync "$caution" 2>/dev/null; key Return; }
        fi
        kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for \"$1\""
        sleep 0.2
    done
    fail "no window \"$1\""
}

# The topmost shown window without a title (the input dialogs have none),
# focused; its id in $id.
win_untitled()
{
    root=$(xdotool search --maxdepth 0 --name '' 2>/dev/null | head -n 1)
    for i in $(seq 1 50); do
        id=$(xdotool search --onlyvisible --maxdepth 1 --name '^$' 2>/dev/null | grep -vx "$root" | tail -n 1)
        if [ -n "$id" ]; then
            xdotool windowfocus --sync "$id" 2>/dev/null
            sleep 0.3
            return 0
        fi
        sleep 0.2
    done
    fail "no window without a title"
}

gone()
{
    for i in $(seq 1 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.2
    done
    fail "window \"$1\" stayed"
}

answer()
{
    for i in $(seq 1 10); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1)
        [ -z "$id" ] && return 0
        xdotool windowfocus --sync "$id" 2>/dev/null
        sleep 0.2
        # A click in the window gives it the focus back when a menu just had it.
        [ "$i" -gt 2 ] && xdotool mousemove --window "$id" 5 5 click 1
        key "${2:-Return}"
        sleep 0.5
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
    for i in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    kill -0 "$pid" 2>/dev/null && fail "the program did not end"
    wait "$pid"
    code=$?
    pid=
    return $code
}

# A first run of the program copied into WORK (it keeps its control files
# beside itself), answered as the README says: Enter on the first-run note,
# the game project, the IWAD, the About box and the level dialog (MAP01). With "shots" the
# steps are kept as 01-first-run-note .. 04-level-dialog, 05-map01-open.
desk_first_run()
{
    cp "$1" "$WORK/Voskmar" || exit 1
    desk_run "$WORK/Voskmar"
    win "Voskmar Information"; [ "$2" = shots ] && shot 01-first-run-note; answer "Voskmar Information"
    win "Game Project"; [ "$2" = shots ] && shot 02-project-chooser; answer "Game Project"
    win "Voskmar Confirm"; [ "$2" = shots ] && shot 03-iwad; answer "Voskmar Confirm"
    win "About Voskmar"; answer "About Voskmar"
    win "Voskmar Information"; answer "Voskmar Information"
    win "Voskmar - Edit a Level"; [ "$2" = shots ] && shot 04-level-dialog; answer "Voskmar - Edit a Level"
    win "Voskmar 1.0"; [ "$2" = shots ] && shot 05-map01-open
    main=$id
    eval "$(xdotool getwindowgeometry --shell "$main")"
}

# F2 on the main window with the level saved to the PWAD $1: the "Save PWAD
# name" chooser, the "Save" dialog, and the IWAD question that the reopen
# after the save asks while the project has never been written whole.
desk_save()
{
    win "Voskmar 1.0"; key F2
    win "Save PWAD name"; key ctrl+a; xdotool type "$1"; key Return
    quiet=0
    for i in $(seq 1 100); do
        if xdotool search --onlyvisible --name '^Save$' >/dev/null 2>&1; then
            answer '^Save$'; quiet=0
        elif xdotool search --onlyvisible --name 'Voskmar Confirm' >/dev/null 2>&1; then
            answer 'Voskmar Confirm'; quiet=0
        elif [ -s "$1" ]; then
            quiet=$((quiet + 1))
            # The reopen comes after the file: wait until it has asked.
            [ $quiet -ge 5 ] && return 0
        fi
        sleep 0.2
    done
    fail "the level was not saved to $1"
}
