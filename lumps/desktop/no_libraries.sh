#!/bin/sh
# A machine without FluidSynth and the CUPS library, on the desktop under
# Xvfb (their names taken by libraries that hold none of their calls): the
# editor starts and opens the level, its title music says why it is silent
# (in the status line and in its output), and File, Print Map... offers
# the PDF file alone, says the library is missing and writes the map into
# the file. Screenshots go to OUTDIR.
#   no_libraries.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick, a C compiler or
# freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need_game "$PROGRAM"
desk_need cc
desk_begin lumps-no-libraries "$2"
mkdir "$WORK/lib"
for library in libfluidsynth.so.3 libcups.so.2; do
    echo 'int vosk_stand_in;' | cc -shared -x c -o "$WORK/lib/$library" - || fail "no stand-in for $library"
done
# The program alone looks there: the test's own tools keep their libraries.
LD_LIBRARY_PATH=$WORK/lib
export LD_LIBRARY_PATH
desk_first_run "$PROGRAM"
unset LD_LIBRARY_PATH
win "Voskmar 1.0"; shot 10-level
grep -q "No music: Play MIDI Open error 306 (FluidSynth is not installed)" "$OUTDIR/program.out" ||
    fail "the output does not say why the music is silent"

key alt+f
xdotool mousemove 60 386 click 1  # Print Map...
settle 3
win "^Print$"; dlg=$id; shot 11-print-without-cups
click "$dlg" 290 149
key ctrl+a
xdotool type "$WORK/map.pdf"
key Return
for i in $(seq 1 100); do
    [ -s "$WORK/map.pdf" ] && break
    sleep 0.2
done
head -c 5 "$WORK/map.pdf" | grep -q '%PDF-' || fail "no PDF written"
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
