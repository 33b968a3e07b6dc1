// gamedefs_project.h - the project settings that the game knowledge reads,
// in one place: the generalized and Hexen-format switches, the DECORATE
// switches, the name-list switches, the COLORMAP names, the game definition
// file name and the main IWAD path. They are fields of the live project
// record gProject (shell/controlproject.h), read here so that the game
// knowledge names them in one place.
#pragma once
#include <cstdint>

int ProjectZdoomBoomTypes();       // "ZDOOM && BOOM types"
int ProjectZdoomHexenFormat();     // "ZDOOM - HEXEN format"
int ProjectDecorateProcess();      // " DECORATE process"
int ProjectDecorateTypeReplace();  // " DECORATE Type replace"
int ProjectAnyNamespaceNames();    // "Any TX-Texture-Flat-etc"
int ProjectLineTexSort();
int ProjectSectorFlatSort();
int ProjectColormapNameCount();
// The name of COLORMAP entry i (8 characters, not terminated when full).
const char* ProjectColormapName(int i);
const char* ProjectOptFileName();  // gOptFileName
char* ProjectMainIwadPath();       // gMainIwadPath (128 bytes)
uint16_t ProjectMidTrailer();
