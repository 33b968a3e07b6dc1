#!/bin/sh
# The map view's figures on freedoom2's MAP12, with Eureka side by side:
#  1. start to finished drawing of MAP12 in a one-level PWAD, Voskmar and
#     Eureka each started alike under Xvfb and timed from outside to the last
#     change of the screen (X damage events) before it stays still; median of 5;
#  2. full redraws of MAP12 fitted in 1280 x 1024 on the software raster,
#     every mode (plain, grid on, things style 1), held zoom and arrow
#     scrolling steps, and the same on MAP12 tiled three times side by side
#     (mapview_bench, headless).
#
#   mapview/bench/bench.sh [BUILD_DIR]
#
# Not a test: the figures depend on the machine and its load.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target mapview_bench Voskmar vosk_damage_watch >/dev/null
IWAD=/usr/share/games/doom/freedoom2.wad
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== headless figures (software raster, 1280 x 1024) =="
"$build/bin/mapview_bench" 15

# MAP12 alone in a PWAD: its marker and ten lumps copied out of freedoom2.
python3 - "$IWAD" "$work/map12.wad" <<'PY'
import struct, sys
src = open(sys.argv[1], 'rb').read()
n, off = struct.unpack_from('<ii', src, 4)
dir = [struct.unpack_from('<ii8s', src, off + 16 * i) for i in range(n)]
i = [e[2].rstrip(b'\0') for e in dir].index(b'MAP12')
data, entries, pos = b'', [], 12
for o, s, name in dir[i:i + 11]:
    entries.append(struct.pack('<ii8s', pos, s, name))
    data += src[o:o + s]
    pos += s
open(sys.argv[2], 'wb').write(b'PWAD' + struct.pack('<ii', 11, pos) + data + b''.join(entries))
PY

if command -v xvfb-run >/dev/null && command -v eureka >/dev/null; then
  echo "== start to finished drawing of MAP12 (one-level PWAD), median of 5 =="
  export work build IWAD
  xvfb-run -a -s "-screen 0 1280x1024x24 +extension DAMAGE" sh -c '
    . "'"$here"'/bench_starts.sh"
  '
else
  echo "start timing skipped: xvfb-run or eureka missing (scripts/setup.sh installs them)"
fi
