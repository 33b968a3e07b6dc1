// controltexture.h - the texture control record (.TCF, kind "TCF", version
// 4480, 368 bytes): the textures, flats, thing type and numbers that new
// objects and generated structures receive.
//
// One live instance, gTextureControl, read from the project's
// textureControlFile. Names are lump names in 10-byte slots: up to 8
// characters, NUL-filled, the last two bytes always 0. The layout is
// kTextureControlTable; the comments give file offsets.
#pragma once
#include <cstdint>

#include "common/controlfile.h"

typedef char TextureSlot[10];

struct TextureControl {
    char tag[4];                       // 0 "xTCF"
    uint16_t version;                  // 4
    uint16_t size;                     // 6
    uint8_t reserved8[4];              // 8
    uint16_t reserved12;               // 12 0x6565
    uint16_t defaultThing;             // 14 type of new things
    TextureSlot upperTexture;          // 16 new sidedefs
    TextureSlot normalTexture;         // 26
    TextureSlot lowerTexture;          // 36
    TextureSlot floorFlat;             // 46 new sectors
    TextureSlot ceilingFlat;           // 56
    TextureSlot doorTexture;           // 66
    TextureSlot doorTrack;             // 76
    TextureSlot doorCeiling;           // 86
    TextureSlot liftTexture;           // 96
    TextureSlot poolBottom;            // 106
    TextureSlot poolSide;              // 116
    TextureSlot pedestalTop;           // 126
    TextureSlot pedestalSide;          // 136
    TextureSlot lightTopBottom;        // 146
    TextureSlot windowTopBottom;       // 156
    TextureSlot stairCeiling;          // 166
    TextureSlot stairFloor;            // 176
    TextureSlot stairStep;             // 186
    TextureSlot stairSide;             // 196
    TextureSlot stairToolTextures[4];  // 206 last used by the stair tool
    TextureSlot teleExitFloor;         // 246
    TextureSlot teleExitCeiling;       // 256
    TextureSlot teleportSide;          // 266
    TextureSlot teleEntryFloor;        // 276
    TextureSlot teleEntryCeiling;      // 286
    uint16_t reserved296;              // 296 per game, no reader
    TextureSlot dupUpper;              // 298 applied by the O command
    TextureSlot dupNormal;             // 308
    TextureSlot dupLower;              // 318
    TextureSlot dupFloor;              // 328
    TextureSlot dupCeiling;            // 338
    int16_t sectorLight;               // 348
    int16_t lightStep;                 // 350
    int16_t floorHeight;               // 352
    int16_t ceilingHeight;             // 354
    int16_t heightStep;                // 356
    int16_t doorSpeed;                 // 358
    int16_t doorDelay;                 // 360
    int16_t liftSpeed;                 // 362
    int16_t liftDelay;                 // 364
    uint16_t trailer;                  // 366 0x6666
};

extern const ControlTable kTextureControlTable;

// The live texture control record.
extern TextureControl gTextureControl;

// The built-in texture control records of the games: Doom II (also the
// table's defaults), Doom, Heretic, Hexen and Strife.
enum TextureGame { TCF_DOOM2, TCF_DOOM, TCF_HERETIC, TCF_HEXEN, TCF_STRIFE };
void SetGameTextureControl(TextureControl* t, TextureGame game);
