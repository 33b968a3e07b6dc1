# import_lib.sh - what the lump import's desktop tests share: WAD files
# written and read by their lumps, and the file dialog answered. Sourced
# after desktop_lib.sh.

# A PWAD at $1 of the lumps given as NAME:SIZE:BYTE words (SIZE bytes of
# the value BYTE each).
wad()
{
    out=$1
    shift
    /usr/bin/python3 - "$out" "$@" <<'PY'
import struct, sys
lumps = []
for word in sys.argv[2:]:
    name, size, byte = word.split(":")
    lumps.append((name.encode(), bytes([int(byte)]) * int(size)))
data = b"".join(d for _, d in lumps)
dir = b""
offset = 12
for name, d in lumps:
    dir += struct.pack("<ii8s", offset, len(d), name)
    offset += len(d)
open(sys.argv[1], "wb").write(b"PWAD" + struct.pack("<ii", len(lumps), offset) + data + dir)
PY
}

# The lumps of a WAD file as "NAME:size" words.
lumps()
{
    /usr/bin/python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
count, offset = struct.unpack("<ii", data[4:12])
out = []
for i in range(count):
    o, s, n = struct.unpack("<ii8s", data[offset + 16 * i: offset + 16 * i + 16])
    out.append("%s:%d" % (n.rstrip(b"\0").decode(), s))
print(" ".join(out))
PY
}

# A file dialog: the path typed into its name field, OK with the mouse (a
# key would reach the dialog that opens next).
choose()
{
    win "$1"; chooser=$id
    xdotool mousemove --window "$chooser" 261 291 click 1
    key ctrl+a; xdotool type "$2"
    xdotool mousemove --window "$chooser" 298 355 click 1
    gone "$1"
}
