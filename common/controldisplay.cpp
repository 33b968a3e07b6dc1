// controldisplay.cpp - the layout and built-in values of the display file.
#include "common/controldisplay.h"

// Holds the live display settings and the two tables that describe them. One table gives each
// field's file offset, type, count, allowed range and default text, and InitControlRecords applies
// those defaults to this instance. The other lists the roles of the colour page by file offset,
// which RoleSlot turns into an index into roleColors. The defaults of the roles stand in both
// tables and have to agree.
DisplayConfig gDisplayConfig;

// Shortens the field entries, which all name the same struct.
#define D DisplayConfig

// Entries follow the struct without gaps, so each offset is the one before plus count times
// element size: roleColors at 36 takes 64 * 2 bytes, which puts colorPaletteIndex at 164, colors
// at 292 and the trailer at 484. Changing a count moves everything after it and breaks existing
// files.
static const ControlField kFields[] = {
    CF_STR(D, 0, CF_NAME, tag, 4, 1, "xCFG"),
    CF_NUM(D, 4, CF_U16, version, 1, "4483"),
    CF_NUM(D, 6, CF_U16, size, 1, "486"),
    CF_RESERVED(D, 8, reserved8, nullptr),
    CF_NUM(D, 14, CF_I16, displayBrightness, 1, "4"),
    CF_NUM(D, 16, CF_I16, paletteBrightness, 1, "0"),
    // Palette indexes and colour components index 256-entry and 8-bit
    // tables; colour numbers index the 64 colours.
    CF_RANGED(D, 18, CF_U16, transparentIndex, 1, "251", 0, 255),
    CF_RANGED(D, 20, CF_U16, transparentRgb, 3, "255 0 255", 0, 255),
    CF_RANGED(D, 26, CF_U16, drawColorIndex, 1, "182", 0, 255),
    CF_RESERVED(D, 28, reserved28, "07 00 03 00"),
    CF_NUM(D, 32, CF_U32, reserved32, 1, "0x5A805F9F"),
    CF_RANGED(D, 36, CF_I16, roleColors, 64,
              "0 0 0 3 0 0 0 0 0 0 0 0 0 0 7 15 29 17 0 62 15 14 0 14 10 7 14 10 11 0 0 15 19 15 "
              "3 4 14 9 14 61 7 29 15 15 8 0 26 59 21 22 62 0 19 18 10 13 12 9 9 26 22 13 0 0",
              0, 63),
    CF_RANGED(D, 164, CF_U16, colorPaletteIndex, 64,
              "0 203 122 196 182 253 74 98 105 197 117 194 175 252 231 4 100 108 186 123 205 254 "
              "248 70 32 227 195 113 172 88 0 203 122 196 182 253 74 98 105 197 117 194 175 252 "
              "231 4 100 108 186 123 205 254 248 70 32 227 0 0 0 0 108 100 98 98",
              0, 255),
    CF_NUM(D, 292, CF_U8, colors, 192,
           "0 0 0 0 0 255 0 255 0 115 115 255 200 0 0 167 8 163 103 75 43 127 127 127 79 79 79 "
           "91 91 255 91 183 75 179 179 255 255 39 39 215 8 215 255 255 8 255 255 255 115 115 115 "
           "63 63 63 135 8 8 47 91 35 8 8 139 119 8 115 255 167 75 143 95 59 163 59 59 255 255 "
           "151 151 151 255 119 247 111 255 95 95 191 191 191 0 221 221 0 132 132 "
           "0 140 0 0 145 0 0 150 0 0 155 0 0 160 0 0 165 0 0 170 0 0 175 0 "
           "0 0 140 0 0 145 0 0 150 0 0 155 0 0 160 0 0 165 0 0 170 0 0 175 "
           "140 0 0 145 0 0 150 0 0 155 0 0 160 0 0 165 0 0 170 0 0 175 0 0 "
           "255 255 54 255 255 68 255 255 72 255 255 86 255 255 90 0 0 0 115 115 115 127 127 127"),
    CF_NUM(D, 484, CF_U16, trailer, 1, "0x6666"),
};

// 486 is the trailer's offset plus its two bytes, and the same number is the default of the size
// field.
const ControlTable kDisplayConfigTable = {kFields, (int)(sizeof kFields / sizeof kFields[0]), 486};

// Offsets are file positions, not indexes: "Grid64" at 116 is slot (116 - 36) / 2 = 40, and entry
// 40 of the roleColors defaults is the same 7. Change a default in both places. The four labels
// with a star have defaults from 59 to 62, inside their 56-63 range; the star is therefore part of
// the rule and not decoration. Offsets 100 and 102, used by ROLE_MAP_TEXT and ROLE_CONTRAST_TEXT,
// have no row here.
const DisplayRole kDisplayRoles[kDisplayRoleCount] = {
    {"Grid64", 116, 7},
    {"* Grid", 114, 61},
    {"* most Graphic Fill", 74, 62},
    {"* BackGround level", 130, 59},
    {"* BackGround Things", 136, 62},
    {"BackGround Thing Lines", 138, 0},
    {"Dragging", 106, 4},
    {"Select Box", 104, 3},
    {"HiLight", 112, 14},
    {"HiLightActive", 42, 3},
    {"Line Drawing", 108, 14},
    {"Vertex Color", 110, 9},
    {"Ruler", 158, 13},
    {"2-Sided LineDef", 118, 29},
    {"1-Sided LineDef", 120, 15},
    {"Secret", 132, 21},
    {"Invisible", 134, 22},
    {"Monster Block", 140, 19},
    {"Sound Block", 142, 18},
    {"Tagged Line/Sector", 144, 10},
    {"Not Normal Line", 146, 13},
    {"Bad Tag", 148, 12},
    {"Not Normal Sector", 150, 9},
    {"Scripts", 152, 9},
    {"Teleports", 154, 26},
    {"Sector Heights  ", 156, 22},
    {"MainMap Browser", 122, 15},
    {"MainMap Browser Lines", 124, 8},
    {"PWADMap Browser", 126, 0},
    {"PWADMap Browser Lines", 128, 26},
    {"Browser Background", 72, 0},
    {"Browser Text Color", 76, 15},
    {"Browser TextFile Color", 78, 14},
    {"Browser TextFile Other", 84, 10},
    {"Browser Text BackGround", 80, 0},
    {"Browser Select Box  ", 82, 14},
    {"Statistics Fill Color", 98, 15},
    {"Dialog Fill Color ", 86, 7},
    {"DialogFill TextColor", 88, 14},
    {"InfoBox Color", 64, 7},
    {"InfoBox Text Color", 66, 15},
    {"InfoBox Edge Top", 68, 29},
    {"InfoBox Edge Bottom", 70, 17},
    {"Edit SideDef1 Button", 90, 10},
    {"Edit SideDef1 Text", 94, 0},
    {"Edit SideDef2 Button", 92, 11},
    {"Edit SideDef2 Text", 96, 0},
};
