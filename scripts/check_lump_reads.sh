#!/bin/sh
# Fails when the editor reads bytes of a file itself outside the files
# below: a lump's bytes are read through core/lumpread.h alone, which never
# takes a short read as whole. The files listed read something else (a
# WAD's header and directory, a picture, text or MIDI file, the magic of a
# file being judged), each with the number of its raw reads; a new raw
# read anywhere, also in a listed file, fails until it goes through the
# reader or is counted here with its reason.
cd "${1:-$(dirname "$0")/..}" || exit 2
layers="core pictures mapview checks edittools objedit gfxedit lumps shell"
allowed='
core/lumpread.cpp 2 the reader itself
core/fileio.h 1 WadRead, the reader'"'"'s own step
core/fileio.cpp 5 WadRead, the checked copy, a file'"'"'s magic, a whole file
core/wadread.cpp 1 the header and directory of a WAD
core/wadchoosers.cpp 1 the magic of a file chosen
core/savefile.cpp 1 a whole file copied
core/lumpexport.cpp 1 the magic of a compiled script file
core/opt.cpp 1 the lines of a text file
pictures/picfiles.cpp 1 the head of a BMP or PCX file
gfxedit/gfxpaste.cpp 1 the head of a picture file
lumps/scriptmenu.cpp 2 the lines of a text file
lumps/musmidi.cpp 1 the MUS file MIDI2MUS wrote
lumps/soundplay.cpp 1 the head of a MIDI file
lumps/lumprename.cpp 2 the type in a WAD'"'"'s header
lumps/lumpimport.cpp 2 the type in a WAD'"'"'s header
shell/r3dtest.cpp 1 the lines of a text file
'
status=0
found=$(grep -rnE '(^|[^A-Za-z_])(std::)?(fread|fgetc|getc|fgets|WadRead)[[:space:]]*\(' $layers \
          --include='*.cpp' --include='*.h' 2>/dev/null | grep -vE '^[a-z]+/(.*/)?(tests|desktop|bench)/')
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
