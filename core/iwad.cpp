// iwad.cpp - opening the main game file and identifying the game.
#include "core/iwad.h"

int32_t gGameKind = 0;
int32_t gMapFormat = 0;
uint16_t gZDoomActive = 0;
int32_t gTextureDefSize = 22;
int32_t gPatchDefSize = 10;
int32_t gPatchCountWord = 10;
int32_t gOtherFormatLevelCount = 0;
int32_t gTitleShowFlag = 0;
uint16_t gIwadBehaviorNotice = 1;
