// gamedefs_project.cpp - the project settings read by the game knowledge.
#include "core/gamedefs_project.h"

GameProjectStandIn gGameProject;

int ProjectZdoomBoomTypes() { return gGameProject.zdoomBoomTypes != 0; }
int ProjectZdoomHexenFormat() { return gGameProject.zdoomHexenFormat != 0; }
int ProjectDecorateProcess() { return gGameProject.decorateProcess != 0; }
int ProjectDecorateTypeReplace() { return gGameProject.decorateTypeReplace != 0; }
int ProjectAnyNamespaceNames() { return gGameProject.anyNamespaceNames != 0; }
int ProjectLineTexSort() { return gGameProject.lineTexSort != 0; }
int ProjectSectorFlatSort() { return gGameProject.sectorFlatSort != 0; }
int ProjectColormapNameCount()
{
    int n = gGameProject.colormapCount;
    return n < 0 ? 0 : (n > 50 ? 50 : n);
}
const char* ProjectColormapName(int i) { return gGameProject.colormapNames[i]; }
const char* ProjectOptFileName() { return gGameProject.optFile; }
char* ProjectMainIwadPath() { return gGameProject.mainIwadPath; }
uint16_t ProjectMidTrailer() { return gGameProject.midTrailer; }
