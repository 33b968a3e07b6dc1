# wadfile.py - WAD files as the desktop tests and scripts read and write
# them: a directory of (name, offset, size) entries, names as their 8 bytes.
import struct


def directory(data):
    """The directory entries of a WAD's bytes, in order: (name, offset, size)."""
    count, offset = struct.unpack_from("<ii", data, 4)
    entries = []
    for i in range(count):
        o, s, n = struct.unpack_from("<ii8s", data, offset + 16 * i)
        entries.append((n, o, s))
    return entries

def lumps(data):
    """The (name, bytes) of every directory entry, in order."""
    return [(n, data[o:o + s]) for n, o, s in directory(data)]


def pwad(entries):
    """A PWAD's bytes holding the (name, bytes) entries in order."""
    body, listing = b"", b""
    for name, lump in entries:
        listing += struct.pack("<ii8s", 12 + len(body), len(lump), name)
        body += lump
    return b"PWAD" + struct.pack("<ii", len(entries), 12 + len(body)) + body + listing
