// infobar.h - the info bar under the map: boxes that describe the current
// thing, linedef with its two sides, vertex or sector, with flag cells and
// fields that serve as shortcuts to the editors (shell/infoclick.h).
//
// DESIGN NOTES
// - Every position is measured from gMapTextOrigin: L its left edge, B its
//   bottom edge; the boxes rest on B and grow upwards.
// - The painting records where each clickable box and the first flag cell
//   of each family lie (gInfoHot, gInfoFlagCells); the click code walks the
//   same cell tables (InfoFlagCellLayout), so painting and toggling agree.
// - Wall textures and flats are drawn only when their names differ from
//   the ones last drawn (gInfoShownNames); ClearLabelRedrawFlags empties
//   the names after every full map paint.
// - Object numbers print whole; out-of-range objects, missing sides and
//   sectors show the "none" texts and are never looked up.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/window.h"

// A clickable box: both x values first.
struct InfoHotBox {
    int32_t left, right, top, bottom;
};
// Strictly inside (an all-zero box contains nothing).
int InfoBoxContains(const InfoHotBox& box, int x, int y);

struct InfoHot {
    InfoHotBox panel, thingPicture, thingType, thingArgs, vertexBox, lineType, lineTag, lineArgs, side1Textures,
        side2Textures, side1Number, side2Number, side1Sector, side2Sector, side1Offsets, side2Offsets, sectorType,
        sectorFields, sectorTag, ceilingFlat, floorFlat;
};
extern InfoHot gInfoHot;

// The first flag cell of each family (left, top, right, bottom).
struct InfoFlagCells {
    RECT lineDefs, things, sectors;
};
extern InfoFlagCells gInfoFlagCells;

// Side 1 upper, normal, lower, side 2 upper, normal, lower, ceiling, floor.
extern char gInfoShownNames[8][12];
extern char gArgNames[5][48];

// One flag cell: the state entry it shows (see shell/infoclick.h), its
// mask and label string, and its column (0, 1).
struct InfoFlagCell {
    int entry;
    uint16_t mask;
    uint32_t label;
    int column;
};
// The flag cells of a family (1 things, 2 linedefs, 8 sectors) in the
// current format and project options, in painting order, and the second
// column's step (0 none).
std::vector<InfoFlagCell> InfoFlagCellLayout(int family, int* columnStep);
// The rectangle of the cell that is the k-th of its column.
RECT InfoFlagCellRect(const RECT& first, int column, int k, int columnStep);

// 1 when the project takes Boom's generalized types (Doom and Doom II only).
int BoomTypes();
void PaintInfoPanel(HWND window, HDC dc, int32_t object);
// Repaints the info bar alone for object (on a context of the main window).
void RefreshInfoPanel(HWND window, int32_t object);
void ParseLineArgNames(uint16_t special, uint16_t lockArgument);
int ParseThingArgNames(uint16_t type);
void DrawThingFlagCells(HDC dc, uint16_t flags);
void DrawLineDefFlagCells(HDC dc, uint16_t flags);
void DrawSectorFlagCells(HDC dc, uint16_t special);
// Empties the remembered picture names (the next paint draws all pictures).
void ForgetInfoPictures();

// --- the texts of the boxes ---
// Length (truncated) and angle (degrees, -180..180) of linedef L.
void LineDefLengthAngle(int32_t L, int32_t* length, double* angle);
// 1 when the slot (0 upper, 1 normal, 2 lower) of side (1, 2) of linedef L
// is "-" where the geometry needs a texture.
int InfoTextureMissing(int32_t L, int side, int slot);
// The tag row of the linedef box (both formats).
std::string LineDefTagRowText(int32_t L);
// The linedef-tag line of the sector box; *found (may be null) is 1 when
// it names a linedef.
std::string SectorTagLineText(int32_t s, int* found = nullptr);
// "Coordinates x,y" of the vertex box.
std::string VertexCoordinatesText(int32_t v);
// 1 with the BOOM or ZDoom-Hexen sector flags in force.
int GeneralizedSectorLayout();

// Puts the info bar's state back to a fresh start (tests).
void ResetInfoBarState();
