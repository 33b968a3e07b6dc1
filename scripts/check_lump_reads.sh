#!/bin/sh
# Fails when the editor reads bytes of a file itself outside the files
# below: a lump's bytes are read through core/lumpread.h alone, which never
# takes a short read as whole nor a stale buffer for the file. The files
# listed read something else (a WAD's header and directory, a picture,
# text, control or MIDI file, the magic of a file being judged), each with
# the number of its raw reads; a new raw read anywhere, also in a listed
# file, fails until it goes through the reader or is counted here with its
# reason.
#
# A raw read is a call of the C library's or the system's readers (read
# with three arguments: a descriptor, a buffer and a count, so that our own
# functions and members named read are none), or a read of an input stream
# of the C++ library that the file makes (a member read, get, getline,
# readsome, rdbuf or ignore, or >> on that stream: a shift is none).
# Comments, strings and character literals are left out.
cd "${1:-$(dirname "$0")/..}" || exit 2
folders="platform common core pictures mapview checks edittools objedit gfxedit lumps shell"
allowed='
platform/gdi_bmp.cpp 1 a .bmp file loaded as a bitmap
platform/help.cpp 2 the header of the help file
platform/midi.cpp 1 a MIDI file played
platform/sound.cpp 1 a sound file played
platform/snapshot.cpp 1 a .png file of a window picture
platform/clipboard.cpp 1 the clipboard file shared by the copies
platform/process.cpp 2 a started program'"'"'s failure, a process'"'"'s state
common/smalldialogs.cpp 1 the text file of the list viewer
common/utils.cpp 1 the lines of the memory status
common/controlfile.cpp 2 a control file, the magic of one
common/tempfiles.cpp 1 the magic of a leftover judged
core/lumpread.cpp 1 the reader itself
core/fileio.h 1 WadRead, for a WAD'"'"'s header
core/fileio.cpp 5 WadRead, the copy of a whole file, a file'"'"'s magic, a whole file
core/wadread.cpp 1 the header and directory of a WAD
core/wadchoosers.cpp 1 the magic of a file chosen
core/savefile.cpp 1 a whole file copied
core/lumpexport.cpp 1 the magic of a compiled script file
core/opt.cpp 1 the lines of a text file
pictures/picfiles.cpp 1 the head of a BMP or PCX file
pictures/texconvert.cpp 2 a texture conversion file and its lines
gfxedit/gfxpaste.cpp 1 the head of a picture file
lumps/scriptmenu.cpp 2 the lines of a text file
lumps/musmidi.cpp 1 the MUS file MIDI2MUS wrote
lumps/soundplay.cpp 1 the head of a MIDI file
lumps/lumprename.cpp 2 the type in a WAD'"'"'s header
lumps/lumpimport.cpp 2 the type in a WAD'"'"'s header
shell/r3dtest.cpp 1 the lines of a text file
'
# The lines of code that match $1, as "file:line: code", in the files
# given after it (else in the folders).
code_lines()
{
  pattern=$1
  shift
  [ $# -gt 0 ] || set -- $folders
  grep -rnHE "$pattern" "$@" --include='*.cpp' --include='*.h' 2>/dev/null |
    grep -vE '^[a-z]+/(.*/)?(tests|desktop|bench|smoke)/' |
    sed -E "s#^([^:]*:[0-9]+:)#\1 #; s#'([^'\\\\]|\\\\.)'#''#g; s#\"([^\"\\\\]|\\\\.)*\"#\"\"#g; s#//.*##"
}
# Not a member, nor part of a longer name ("thread", "bread").
alone='(^|[^A-Za-z_0-9.>:])'
library_reads='(fread|fgetc|getc|fgets|fscanf|getline|getdelim|pread|pread64|preadv|readv|mmap|WadRead)[[:space:]]*\('
system_read='read[[:space:]]*\([^,;]*,[^,;]*,'
c_reads="$alone(std::|::)?$library_reads|$alone(::)?$system_read"
stream_types='(ifstream|fstream|istringstream|stringstream|istream|iostream)'
stream_files=$(code_lines "$stream_types" | grep -E "(^|[^A-Za-z_0-9])(std::)?$stream_types([^A-Za-z_0-9]|\$)" |
               grep -v '#include' | cut -d: -f1 | sort -u)
found=$(
  code_lines "$c_reads" | grep -E "$c_reads"
  for file in $stream_files; do
    names=$(code_lines "$stream_types" "$file" | grep -oE "$stream_types[&*[:space:]]+[A-Za-z_][A-Za-z_0-9]*" |
            sed -E 's/.*[&*[:space:]]//')
    for name in cin $names; do
      use="(^|[^A-Za-z_0-9])$name[[:space:]]*((\.|->)(read|get|getline|readsome|rdbuf|ignore)[[:space:]]*\(|>>)"
      code_lines "$use" "$file" | grep -E "$use"
    done
  done | sort -u
)
status=0
for file in $(echo "$found" | cut -d: -f1 | sort -u); do
  count=$(echo "$found" | grep -c "^$file:")
  want=$(echo "$allowed" | awk -v f="$file" '$1 == f { print $2 }')
  if [ "$count" != "${want:-0}" ]; then
    echo "$file reads bytes itself $count times (${want:-0} allowed); a lump's bytes go through core/lumpread.h:"
    echo "$found" | grep "^$file:"
    status=1
  fi
done
for file in $(echo "$allowed" | awk 'NF { print $1 }'); do
  if ! echo "$found" | grep -q "^$file:"; then
    echo "$file no longer reads bytes itself: take it off the list"
    status=1
  fi
done
[ $status -eq 0 ] && echo "lump reads: every lump's bytes go through core/lumpread.h"
exit $status
