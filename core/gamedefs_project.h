// gamedefs_project.h - the project settings that the game knowledge reads,
// in one place: the generalized and Hexen-format switches, the DECORATE
// switches, the name-list switches, the COLORMAP names, the game definition
// file name and the main IWAD path.
#pragma once
#include <cstdint>

int ProjectZdoomBoomTypes();      // "ZDOOM && BOOM types"
int ProjectZdoomHexenFormat();    // "ZDOOM - HEXEN format"
int ProjectDecorateProcess();     // " DECORATE process"
int ProjectDecorateTypeReplace(); // " DECORATE Type replace"
int ProjectAnyNamespaceNames();   // "Any TX-Texture-Flat-etc"
int ProjectLineTexSort();
int ProjectSectorFlatSort();
int ProjectColormapNameCount();
// The name of COLORMAP entry i (8 characters, not terminated when full).
const char* ProjectColormapName(int i);
const char* ProjectOptFileName(); // gOptFileName
char* ProjectMainIwadPath();      // gMainIwadPath (128 bytes)
uint16_t ProjectMidTrailer();

// Stand-in for the project record's fields until the shell's record is in
// the tree; tests set it.
struct GameProjectStandIn {
    uint8_t zdoomBoomTypes = 0, zdoomHexenFormat = 0, decorateProcess = 1, decorateTypeReplace = 1;
    uint8_t anyNamespaceNames = 0, lineTexSort = 1, sectorFlatSort = 1;
    int32_t colormapCount = 0;
    char colormapNames[50][8] = {};
    char optFile[128] = "DOOM2.OPT";
    char mainIwadPath[128] = "/usr/share/games/doom/freedoom2.wad";
    uint16_t midTrailer = 0x6666;
};
extern GameProjectStandIn gGameProject;
