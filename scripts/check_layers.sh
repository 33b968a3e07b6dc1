#!/bin/sh
# Fails when a file includes a header of a layer above its own. The layers,
# lowest first (a folder may include its own headers and those of the
# folders before it):
#   platform < common < core < pictures < mapview < checks < edittools
#            < objedit < gfxedit < lumps < shell
# testsupport/ (fixtures shared by the test programs) may include any layer
# but is included only by tests. The small programs under desktop/ and
# bench/ put the editor together to drive or time it, so they may include
# any layer. nodebuilder/ stands alone and includes
# nothing of the editor. Only platform/ includes the headers of FLTK, X11,
# FreeType and CUPS.
cd "${1:-$(dirname "$0")/..}" || exit 2
layers="platform common core pictures mapview checks edittools objedit gfxedit lumps shell"
status=0
above="$layers"
for layer in $layers; do
  above=${above#"$layer"}
  above=${above# }
  [ -d "$layer" ] || continue
  pattern=$(echo "$above nodebuilder" | sed 's/^ *//; s/ *$//; s/  */|/g')
  bad=$(grep -rnE "#include \"($pattern)/" "$layer" --include='*.cpp' --include='*.h' 2>/dev/null |
        grep -vE "^$layer/(.*/)?(desktop|bench)/")
  if [ -n "$bad" ]; then
    echo "These includes of $layer reach up a layer:"
    echo "$bad"
    status=1
  fi
done
bad=$(grep -rnE "#include \"(testsupport)/" $layers --include='*.cpp' --include='*.h' 2>/dev/null | grep -vE '^[a-z]+/(tests|desktop|bench)/')
if [ -n "$bad" ]; then
  echo "Only tests include testsupport/:"
  echo "$bad"
  status=1
fi
bad=$(grep -rnE "#include \"(platform|common|core|$(echo $layers | tr ' ' '|')|testsupport)/" nodebuilder 2>/dev/null)
if [ -n "$bad" ]; then
  echo "nodebuilder includes the editor:"
  echo "$bad"
  status=1
fi
# The window system's, the fonts' and the print server's headers are
# platform/'s own (the programs under desktop/ drive the desktop itself).
bad=$(grep -rnE '#include <(FL/|X11/|ft2build\.h|freetype/|cups/)' $layers testsupport nodebuilder --include='*.cpp' --include='*.h' 2>/dev/null |
      grep -v '^platform/' | grep -vE '^[a-z]+/(.*/)?(desktop|bench)/')
if [ -n "$bad" ]; then
  echo "Only platform/ includes the headers of FLTK, X11, FreeType and CUPS:"
  echo "$bad"
  status=1
fi
[ $status -eq 0 ] && echo "layers: every include points downward"
exit $status
