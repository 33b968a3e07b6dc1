# room_without_nodes.sh - sourced by the desktop scripts of a level saved
# without nodes and saved again with them: the PWAD's SEGS size, the first
# save of a room drawn on a new level (no nodes), and the save of the room
# with a thing in it, which builds them. The caller sets PROGRAM and HERE.

# The size of the level's SEGS in the PWAD (-1 without one).
segs()
{
    python3 - "$HERE/../../scripts" "$PWAD" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import wadfile
try:
    entries = wadfile.directory(open(sys.argv[2], "rb").read())
except OSError:
    entries = []
print(next((size for name, _, size in entries if name.rstrip(b"\0") == b"SEGS"), -1))
PY
}

# The program started for a test named $1 (its output folder $2), a room
# drawn with Ctrl+D on a new level and F2 with "No Player 1" and "Not
# enough" answered No, OK in "Save": it waits for the last message,
# "Voskmar Information", which the caller answers.
save_room_without_nodes()
{
    desk_need python3
    desk_need_game "$PROGRAM"
    [ -x "$(dirname "$PROGRAM")/VoskBSP" ] || { echo "desktop: VoskBSP is not built, skipped"; exit 77; }
    desk_begin "$1" "$2"
    cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/"
    PWAD=$WORK/NEWMAP.wad
    desk_first_run "$PROGRAM"
    desk_new_level
    key ctrl+d
    for p in "300 300" "300 600" "600 600" "600 300"; do
        set -- $p; click "$main" "$1" "$2"
    done
    xdotool mousemove --window "$main" 1200 120 click 3; settle
    xdotool click 3; settle
    win "Voskmar 1.0"
    desk_f2_past_the_starts Escape
    key ctrl+a; xdotool type "$PWAD"; key Return
    win '^Save$'; answer '^Save$'
    win "Voskmar Information"
}

# A thing put in the room (T, Ins) and F2: the "Save" dialog must come
# (03-save-dialog) and the PWAD get the nodes VoskBSP builds, which pass
# VoskBSPCheck (04-built); $1 names the save in the failures.
save_room_with_a_thing()
{
    key t
    move --window "$main" 450 450
    key Insert
    desk_f2_past_the_starts
    key ctrl+a; xdotool type "$PWAD"; key Return
    for i in $(seq 1 100); do
        xdotool search --onlyvisible --name '^Save$' >/dev/null 2>&1 && break
        xdotool search --onlyvisible --name 'Voskmar Confirm' >/dev/null 2>&1 && answer 'Voskmar Confirm'
        sleep 0.1
    done
    xdotool search --onlyvisible --name '^Save$' >/dev/null 2>&1 || fail "$1 offered no node build"
    win '^Save$'; shot 03-save-dialog; answer '^Save$'
    built=0
    for i in $(seq 1 600); do
        [ "$(segs)" -gt 0 ] && xdotool search --onlyvisible --name "Voskmar 1.0 - .*NEWMAP.wad" >/dev/null 2>&1 &&
            { built=1; break; }
        sleep 0.1
    done
    [ "$built" = 1 ] || fail "$1 wrote no nodes: SEGS $(segs)"
    win "Voskmar 1.0"; shot 04-built
    if [ -x "$(dirname "$PROGRAM")/VoskBSPCheck" ]; then
        "$(dirname "$PROGRAM")/VoskBSPCheck" "$PWAD" MAP01 >"$OUTDIR/check.txt" 2>&1 || fail "the nodes fail the check"
    fi
}
