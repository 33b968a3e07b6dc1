#!/bin/sh
# Fails when a file includes a header of a layer above its own:
# platform < common < core < the editor's subsystems < shell.
# nodebuilder/ stands alone and includes nothing of the editor.
cd "${1:-$(dirname "$0")/..}" || exit 2
subsystems="mapview|pictures|objedit|edittools|checks|lumps|gfxedit"
bad=$(
  { grep -rnE "#include \"(common|core|$subsystems|shell)/" platform;
    grep -rnE "#include \"(core|$subsystems|shell)/" common;
    grep -rnE "#include \"($subsystems|shell)/" core;
    for s in $(echo "$subsystems" | tr '|' ' '); do
      [ -d "$s" ] && grep -rnE '#include "shell/' "$s"
    done
    grep -rnE "#include \"(platform|common|core|$subsystems|shell)/" nodebuilder; } 2>/dev/null)
if [ -n "$bad" ]; then
  echo "These includes reach up a layer:"
  echo "$bad"
  exit 1
fi
echo "layers: every include points downward"
