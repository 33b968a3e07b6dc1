// controldisplay.h - the display configuration record (.DFG, kind "CFG",
// version 4483, 486 bytes): the editor's 64 colours, the colour number of
// every display role, the game-palette mapping and the transparent colour
// of pictures.
//
// One live instance, gDisplayConfig. Colours are colour numbers 0-63:
// 0-55 the editor's own RGB colours, 56-63 game-palette entries shown
// through colorPaletteIndex. Pens and brushes are made from colors,
// colorPaletteIndex and roleColors and must be made again after a change.
// The layout is kDisplayConfigTable; the comments give file offsets.
#pragma once
#include <cstdint>

#include "common/controlfile.h"

struct DisplayConfig {
    char tag[4];                     // 0 "xCFG"
    uint16_t version;                // 4
    uint16_t size;                   // 6
    uint8_t reserved8[6];            // 8
    int16_t displayBrightness;       // 14 -50..50
    int16_t paletteBrightness;       // 16
    uint16_t transparentIndex;       // 18 palette index shown as transparent
    uint16_t transparentRgb[3];      // 20
    uint16_t drawColorIndex;         // 26 palette index of the graphics editor
    uint8_t reserved28[4];           // 28
    uint32_t reserved32;             // 32 per game, no reader
    int16_t roleColors[64];          // 36 colour number of each role slot
    uint16_t colorPaletteIndex[64];  // 164 game-palette index of each colour number
    uint8_t colors[64][3];           // 292 R, G, B
    uint16_t trailer;                // 484 0x6666
};

extern const ControlTable kDisplayConfigTable;

// The live display configuration.
extern DisplayConfig gDisplayConfig;

// Slot in roleColors of the role stored at file offset off.
constexpr int RoleSlot(int off) { return (off - 36) / 2; }

// Roles other parts name.
enum : int {
    ROLE_PICTURE_BACK = RoleSlot(64),    // "InfoBox Color": picture boxes
    ROLE_PREVIEW_BACK = RoleSlot(86),    // "Dialog Fill Color ": previews
    ROLE_MAP_BACK = RoleSlot(130),       // "* BackGround level": the map
    ROLE_MAP_TEXT = RoleSlot(100),       // messages drawn on the map
    ROLE_CONTRAST_TEXT = RoleSlot(102),  // text on boxes of the map text colour
};

// The 47 roles of the colour page, in its order. A role whose label starts
// with '*' takes only the palette-only numbers 56-63, the others 0-55.
struct DisplayRole {
    const char* label;
    uint16_t offset;  // file offset of its i16
    int16_t defaultColor;
};
constexpr int kDisplayRoleCount = 47;
extern const DisplayRole kDisplayRoles[kDisplayRoleCount];
