// gamedefs_project.cpp - the project settings read by the game knowledge.
#include "core/gamedefs_project.h"

#include "common/controlproject.h"

// Thin read-only getters over the live project record, which turn switches into exactly 0 or 1 and
// hand out texts as pointers into the record itself.
int ProjectZdoomBoomTypes() { return gProject.zdoomBoomTypes != 0; }
int ProjectZdoomHexenFormat() { return gProject.zdoomHexenFormat != 0; }
int ProjectDecorateProcess() { return gProject.decorateProcess != 0; }
int ProjectDecorateTypeReplace() { return gProject.decorateTypeReplace != 0; }
int ProjectAnyNamespaceNames() { return gProject.anyNamespaceNames != 0; }
int ProjectLineTexSort() { return gProject.lineTexSort != 0; }
int ProjectSectorFlatSort() { return gProject.sectorFlatSort != 0; }
int ProjectColormapNameCount()
{
    // Clamped so that a loop over the names stays inside the array: -1 gives 0, capacity + 3 gives
    // capacity.
    int n = gProject.colormapCount;
    return n < 0 ? 0 : (n > kColormapNameCapacity ? kColormapNameCapacity : n);
}
// No range check here: i has to be below ProjectColormapNameCount().
const char* ProjectColormapName(int i) { return gProject.colormapNames[i].name; }
const char* ProjectOptFileName() { return gProject.optFile; }
char* ProjectMainIwadPath() { return gProject.mainIwadPath; }
uint16_t ProjectMidTrailer() { return gProject.midTrailer; }
