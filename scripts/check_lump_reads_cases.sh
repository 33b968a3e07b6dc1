#!/bin/sh
# The lump read check on a small tree of its own: it names every raw read
# of the probe file (the C library's, the system's, an input stream's) and
# none of the look-alikes (a thread, bread, our own functions and members
# named read, a shift, a read in a comment or a string).
here=$(cd "$(dirname "$0")" && pwd)
tree=$(mktemp -d) || exit 2
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/core"
cat > "$tree/core/probe.cpp" <<'CPP'
#include <fstream>
#include <sstream>
void Probe(int fd, FILE* f, Reader& reader, Hooks* hooks, int (*read)(HWND, int))
{
    char b[4];
    pread(fd, b, 4, 0);                              // raw 1
    read(fd, b, sizeof b);                           // raw 2
    ::read(fd, b, 4);                                // raw 3
    std::fread(b, 1, 4, f);                          // raw 4
    std::ifstream in("x", std::ios::binary);
    in.read(b, 4);                                   // raw 5
    int v = in.get();                                // raw 6
    in >> v;                                         // raw 7
    std::string line;
    std::getline(in, line);                          // raw 8
    std::stringstream text;
    text << in.rdbuf();                              // raw 9
    std::thread thread(Work);
    bread(4);
    Thread::read(fd, b, 4);
    reader.read(path);
    hooks->read(fd, b, 4);
    read(window, 2);
    v = v >> 3;
    Log("fread(b, 1, 4, f) failed");                 // fread(b, 1, 4, f)
}
CPP
out=$("$here/check_lump_reads.sh" "$tree")
# The lines marked "raw" above, by number.
flagged=$(echo "$out" | grep '^core/probe.cpp:' | cut -d: -f2 | sort -n | tr '\n' ' ')
if [ "$flagged" != "6 7 8 9 11 12 13 15 17 " ]; then
  echo "the check flagged these lines of the probe:"
  echo "$out" | grep '^core/probe.cpp'
  exit 1
fi
echo "lump read check: every raw read of the probe flagged, no look-alike"
