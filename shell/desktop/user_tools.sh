#!/bin/sh
# The user tools on the desktop under Xvfb, on freedoom2 MAP01: UserTools,
# "Change Tool#", 2 opens "RunTool" (it fits on the screen); a recording
# tool's description, program and "-warp %WARP #IWAD" typed and OK; the
# menu shows "2   Recorder"; with "Always Prompt" (as a new project sets
# it) the dialog comes first and OK runs the tool, which is waited for: it
# gets -warp, 1 and the IWAD's path, each one argument, and the level is
# open again afterwards.
# Screenshots go to OUTDIR.
#   user_tools.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need_game "$PROGRAM"
desk_begin user-tools "$2"

desk_first_run "$PROGRAM"
mkdir -p "$WORK/my tools"
tool="$WORK/my tools/rec"
printf '#!/bin/sh\nfor a in "$@"; do printf "%%s\\n" "$a"; done > "$(dirname "$0")/argv.new"\nmv "$(dirname "$0")/argv.new" "$(dirname "$0")/argv.txt"\n' >"$tool"
chmod +x "$tool"

key alt+u; key c
win_untitled; xdotool type 2; key Return
win "User Tool"; fits
# The parameters have the keys; the program and the description lie one
# and three fields before them.
xdotool type -- "-warp %WARP #IWAD"
key shift+Tab; key ctrl+a; xdotool type "$tool"
key shift+Tab shift+Tab; key ctrl+a; xdotool type "Recorder"
settle
shot 01-runtool
key Return
gone "User Tool"

win "Voskmar 1.0"; key alt+u
shot 02-menu
key 2
win "User Tool"; key Return
# The level is read again after the waited tool; the IWAD question of a
# project never written whole is answered Yes.
for i in $(seq 1 200); do
    [ -s "$WORK/my tools/argv.txt" ] && xdotool search --onlyvisible --name "Voskmar 1.0 - MAP01" >/dev/null 2>&1 && break
    xdotool search --onlyvisible --name "Voskmar Confirm" >/dev/null 2>&1 && answer "Voskmar Confirm"
    sleep 0.1
done
[ -s "$WORK/my tools/argv.txt" ] || fail "the tool did not run"
iwad=$(sed -n 3p "$WORK/my tools/argv.txt")
[ "$(sed -n 1,2p "$WORK/my tools/argv.txt" | tr '\n' ' ')" = "-warp 1 " ] || fail "argv: $(cat "$WORK/my tools/argv.txt")"
[ "$(wc -l <"$WORK/my tools/argv.txt")" -eq 3 ] && [ -r "$iwad" ] || fail "the IWAD argument: $(cat "$WORK/my tools/argv.txt")"
win "Voskmar 1.0"; shot 03-after-run
desk_close
