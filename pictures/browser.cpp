// browser.cpp - the resource browser: lists, grid, painters, keys, mouse,
// tool strip and the hand-back of the pick.
#include "pictures/browser.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "common/appstate.h"
#include "common/controldisplay.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/dialoghooks.h"
#include "common/dlgutils.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "common/keypoll.h"
#include "common/utils_window.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/namelists.h"
#include "core/projectwads.h"
#include "pictures/lumpkinds.h"
#include "pictures/picboxes.h"
#include "pictures/picdisplay.h"
#include "pictures/piclumps.h"
#include "pictures/spriteedit.h"
#include "pictures/texdefs.h"
#include "platform/dialog.h"

// Shows textures, flats, sprites, levels, things or patch names as a page of pictures in a modal
// dialog and hands the picked one back through global buffers. An opener notes its source and runs
// the dialog, InitBrowser builds the list and the grid, and painting fills the page from S.top and
// records the first and last cell drawn. Keys, clicks and the tool strip then move within that
// range or ask for another page, until FinishBrowse copies the answer out. All of them share this
// one record, so a second browser opened meanwhile would overwrite the state of the first.
BrowserState gBrowserState;
// FinishBrowse clears this and the next two buffers whole and then copies 8 bytes, so the name is
// zero terminated even when it has all 8 characters.
char gBrowseSpriteResult[12];
char gBrowseLevelResult[12];
char gBrowsePnameResult[12];
// 1 after BrowseTextures, 2 after BrowseThings or BrowsePnames. The other openers leave it as it
// was.
int32_t gLastBrowseKind = 1;
// Both hooks used here may be unset. DrawCell tests each one before calling it.
BrowserHooks gBrowserHooks;

namespace {

BrowserState& S = gBrowserState;

// Control ids of the tool strip. They have to agree with the "BrowsingTool" dialog resource, or
// GetDlgItem and the WM_COMMAND cases miss their controls.
enum {
    ID_TOP = 1024,
    ID_BOTTOM = 1025,
    ID_PLUS = 1026,
    ID_MINUS = 1027,
    ID_PREVIOUS = 1028,
    ID_NEXT = 1029,
    ID_HELP = 1030,
    ID_TOOL_CANCEL = 1031,
    ID_NAME = 1056,
    ID_EXTERNAL = 1057,
    ID_MAGNIFY = 1058,
    ID_PREFIX = 1248,
};

// Colour roles of the browser (file offsets of the display configuration).
enum {
    ROLE_BROWSER_BACK = 72,
    ROLE_BROWSER_TEXT = 76,
    ROLE_BROWSER_FILE_TEXT = 78,
    ROLE_BROWSER_TEXT_BACK = 80,
    ROLE_BROWSER_SELECT = 82,
    ROLE_BROWSER_OTHER_TEXT = 84,
    ROLE_PICTURE_FILL = 74,
};

// Indexed directly by S.mode, so the order has to follow the numbers 0 to 5 that the mode
// procedures at the end pass in.
const char* const kModeCaption[] = {"Textures", "Flats", "Sprites", "Levels", "Things", "Pnames"};

// The output needs room for 9 bytes: up to 8 characters and a zero. The input may be a raw 8 byte
// name field without a terminator, and null gives an empty name.
void CopyName8(char* out, const char* in)
{
    std::memset(out, 0, 9);
    if (in)
        std::memcpy(out, in, strnlen(in, 8));
}

// The index of the mode's place in the saved rectangles.
int RectSlot(int mode)
{
    // These numbers pick the row in browserPlaces and differ from the mode numbers: patch names
    // have row 2 here but are mode 5. Changing them would give a mode the saved window place of
    // another.
    switch (mode) {
    case BROWSE_TEXTURES: return 0;
    case BROWSE_FLATS: return 1;
    case BROWSE_PNAMES: return 2;
    case BROWSE_SPRITES: return 3;
    case BROWSE_LEVELS: return 4;
    default: return 5;
    }
}

// The saved size step of the mode (textures and patch names share one).
uint16_t* StepSetting(int mode)
{
    // Callers both read and write through the pointer, so a new size chosen for textures also
    // applies to patch names.
    switch (mode) {
    case BROWSE_TEXTURES:
    case BROWSE_PNAMES: return &gEditorSettings.browserSetting1;
    case BROWSE_SPRITES: return &gEditorSettings.browserSetting2;
    case BROWSE_FLATS: return &gEditorSettings.browserSetting3;
    case BROWSE_LEVELS: return &gEditorSettings.browserSetting4;
    default: return &gEditorSettings.browserSetting5;
    }
}

// The "Extrn" flag of the tool mode (flats, textures, patch names).
uint8_t* ExternalFlag(int mode)
{
    // Sprites, levels and things have no such flag and get null, which the tool strip code tests
    // for. BuildNameList needs no test because it asks only for flats or textures.
    switch (mode) {
    case BROWSE_TEXTURES: return &gProject.browserExternal[0];
    case BROWSE_FLATS: return &gProject.browserExternal[1];
    case BROWSE_PNAMES: return &gProject.browserExternal[2];
    default: return nullptr;
    }
}

// BrowserCellSize multiplies by the step in these two modes, so step 0 would give cells of no
// size.
int SmallestStep(int mode) { return mode == BROWSE_LEVELS || mode == BROWSE_SPRITES ? 1 : 0; }

int ListCount() { return (int)S.items.size(); }

// The title bar: the mode's caption, then the status line of the selected
// entry once there is one.
void ShowBrowserTitle(HWND window)
{
    // The status formats begin with a blank and mostly end with one, so both ends are trimmed
    // here. An empty or blank status leaves the caption alone.
    const size_t from = S.status.find_first_not_of(' ');
    if (from == std::string::npos) {
        DrawTitleBarText(window, "%s", kModeCaption[S.mode]);
        return;
    }
    const size_t to = S.status.find_last_not_of(' ');
    DrawTitleBarText(window, "%s - %s", kModeCaption[S.mode], S.status.substr(from, to - from + 1).c_str());
}

// The attribute lets the compiler check the arguments against the format, which is parameter 2,
// with the values starting at parameter 3.
void SetStatus(HWND window, const char* format, ...) __attribute__((format(printf, 2, 3)));
void SetStatus(HWND window, const char* format, ...)
{
    char text[160];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    S.status = text;
    ShowBrowserTitle(window);
}

// --- list building ---

void SelectStartName(int caseSensitive)
{
    // The first entry stays selected when there is no start name or when it is not in the list.
    S.top = S.selected = 0;
    if (!S.startName[0])
        return;
    for (int i = 0; i < ListCount(); i++) {
        const char* n = S.items[i].name;
        if (caseSensitive ? std::strncmp(n, S.startName, 8) == 0 : LumpNamesEqual(n, S.startName)) {
            S.top = S.selected = i;
            return;
        }
    }
}

// The list check boxes of the object editors, by the entry's category.
int CategoryShown(int flats, uint16_t source)
{
    // The two flag arrays order their boxes differently: TEXTUREX entries use box 2 for flats but
    // box 1 for textures, and FLAT entries the other way round. A source not listed here is shown.
    const uint8_t* show = flats ? gProject.sectorFlatSources : gProject.lineTexSources;
    switch (source) {
    case NAME_SOURCE_TX: return show[0];
    case NAME_SOURCE_TEXTUREX: return show[flats ? 2 : 1];
    case NAME_SOURCE_FLAT: return show[flats ? 1 : 2];
    case NAME_SOURCE_PATCH: return show[3];
    case NAME_SOURCE_SPRITE: return show[4];
    }
    return 1;
}

// Fills the list from the name tables in their own order, without sorting. Equal names are merged
// only when they follow each other among the entries taken.
void BuildNameList(int flats)
{
    S.items.clear();
    uint8_t* external = ExternalFlag(flats ? BROWSE_FLATS : BROWSE_TEXTURES);
    TextureNameEntry** list = flats ? gFlatNames : gTextureNames;
    int32_t count = flats ? gFlatNameCount : gTextureNameCount;
    // With the flag set, the tables of the added files replace the full ones. A null table ends
    // the loop below at once and leaves an empty list.
    if (*external) {
        list = flats ? gPwadFlatNames : gPwadTextureNames;
        count = flats ? gPwadFlatNameCount : gPwadTextureNameCount;
    }
    // Points into the name table and not into S.items, whose storage may move when push_back makes
    // it grow.
    const char* last = nullptr;
    for (int32_t i = 0; list && i < count; i++) {
        const TextureNameEntry* e = list[i];
        if (!e)
            continue;
        if (gProject.anyNamespaceNames) {
            // With names of any namespace allowed, the check boxes decide what is listed.
            // Otherwise only entries of the matching kind pass.
            if (!CategoryShown(flats, e->source))
                continue;
        } else if (e->pictureKind != (flats ? NAME_KIND_FLAT : NAME_KIND_TEXTURE)) {
            continue;
        }
        if (last && LumpNamesEqual(last, e->name))
            continue;
        BrowserItem item{};
        std::memcpy(item.name, e->name, 8);
        item.number = e->entryNumber;
        item.kind = e->pictureKind;
        S.items.push_back(item);
        last = e->name;
    }
    SelectStartName(0);
}

// Lists the names of the raw lump in sorted order. The image is only pointed to, so it has to stay
// valid while the browser is open.
void BuildPnameList()
{
    S.items.clear();
    for (int32_t i = 0; S.pnamesLump && i < S.pnamesCount; i++) {
        BrowserItem item{};
        // The names follow a 4 byte count and take 8 bytes each, so name 2 starts at byte 4 + 16 =
        // 20.
        std::memcpy(item.name, S.pnamesLump + 4 + 8 * i, 8);
        if (gProject.browserExternal[2]) {
            // Drops names whose lump comes from slot 0. A name with no lump at all stays in the
            // list.
            WadEntry* e = FindLumpSkipFlagged(gMasterDir, item.name, 0);
            if (e && e->ownerSlot == 0)
                continue;
        }
        // Keeps the place in the lump, since the sort below moves the entry.
        item.number = i;
        S.items.push_back(item);
    }
    // A stable sort, so names that differ only in case keep the order they have in the lump.
    std::stable_sort(S.items.begin(), S.items.end(),
                     [](const BrowserItem& a, const BrowserItem& b) { return strncasecmp(a.name, b.name, 8) < 0; });
    // Case matters for this start name, unlike in the other lists.
    SelectStartName(1);
}

void BuildSpriteList()
{
    S.items.clear();
    for (int32_t i = 0; S.spriteWad && S.spriteWad->entries && i < S.spriteCount; i++) {
        BrowserItem item{};
        std::memcpy(item.name, S.spriteWad->entries[i].name, 8);
        // DrawSpriteCell and ShowStatus read the lump through this index. After the sort, the
        // position in the list no longer tells which directory entry is meant.
        item.number = i;
        S.items.push_back(item);
    }
    std::stable_sort(S.items.begin(), S.items.end(),
                     [](const BrowserItem& a, const BrowserItem& b) { return std::strncmp(a.name, b.name, 8) < 0; });
    SelectStartName(0);
}

void BuildLevelList()
{
    S.items.clear();
    for (int i = 0; i < gLevelListCount; i++) {
        BrowserItem item{};
        std::memcpy(item.name, gLevelList[i].name, 8);
        item.number = gLevelList[i].ownerSlot;
        S.items.push_back(item);
    }
    std::stable_sort(S.items.begin(), S.items.end(),
                     [](const BrowserItem& a, const BrowserItem& b) { return std::strncmp(a.name, b.name, 8) < 0; });
    SelectStartName(0);
}

// Must stay unsorted and complete: Caption, ShowStatus and the two searches use the position in
// S.items as an index into S.thingTypes as well.
void BuildThingList()
{
    S.items.clear();
    S.top = S.selected = 0;
    int found = 0;
    for (int32_t i = 0; S.thingTypes && i < S.thingCount; i++) {
        const ThingType& t = S.thingTypes[i];
        BrowserItem item{};
        std::memcpy(item.name, t.sprite, 8);
        item.number = (int32_t)t.number;
        S.items.push_back(item);
        // The start position is found by type number instead of by name. The first match wins, and
        // its description becomes the text for the tool strip's name field.
        if (t.number == S.startThingType && !found) {
            found = 1;
            S.top = S.selected = i;
            CopyName8(S.nameBuffer, t.sprite);
            snprintf(S.nameText, sizeof S.nameText, "%.59s", t.description);
        }
    }
}

// With withName set, the entries are read again and the selection goes back to the start name.
// Without it, only the size step and the grid are worked out anew, as after a resize.
void BuildList(int withName)
{
    if (withName) {
        switch (S.mode) {
        case BROWSE_TEXTURES: BuildNameList(0); break;
        case BROWSE_FLATS: BuildNameList(1); break;
        case BROWSE_PNAMES: BuildPnameList(); break;
        case BROWSE_SPRITES: BuildSpriteList(); break;
        case BROWSE_LEVELS: BuildLevelList(); break;
        case BROWSE_THINGS: BuildThingList(); break;
        }
    }
    // Stored unsigned but read as signed, so a stored 65535 comes back as -1. The checks below
    // then raise it to 0 for flats and to 1 for sprites and levels.
    int step = (int16_t)*StepSetting(S.mode);
    if (S.mode == BROWSE_FLATS && step < 1)
        step = 0;
    if (S.mode == BROWSE_SPRITES && step < 1)
        step = 1;
    if (S.mode == BROWSE_LEVELS && step < 1)
        step = 1;
    S.sizeStep = step;
    // Differs from every step of 0 or more, which makes the next PaintCells lay out the grid and
    // set the first drawn entry.
    S.lastLayoutStep = S.mode == BROWSE_LEVELS ? -2 : -1;
    S.frameX = 0;
    // Lays the grid out once with the smallest cells, only to get the spacing for the size limit
    // below. The layout for the real step follows after it.
    BrowserCellSize(S.mode, S.mode == BROWSE_LEVELS || S.mode == BROWSE_SPRITES ? 1 : 0, &S.cellWidth, &S.cellHeight);
    RECT client{};
    if (S.browserWindow)
        GetClientRect(S.browserWindow, &client);
    S.rightLimit = client.right;
    S.bottomLimit = client.bottom;
    LayoutBrowserGrid(&S);
    // The largest step allowed is the smaller count of the smallest cells across and down. For
    // flats in an 800 by 600 client area the spacing is 50 by 66, so min(16, 9) gives 9. A spacing
    // of 0 gives 0 instead of a division by zero.
    S.maxSizeStep = std::min(S.stepX ? S.rightLimit / S.stepX : 0, S.stepY ? S.bottomLimit / S.stepY : 0);
    BrowserCellSize(S.mode, S.sizeStep, &S.cellWidth, &S.cellHeight);
    LayoutBrowserGrid(&S);
}

// --- drawing ---

HBRUSH Brush(int role) { return gColorBrushes[RoleColor(role) & 63]; }

void FrameCell(HDC dc, int x, int y, HBRUSH brush)
{
    // FrameRect leaves out the right and bottom coordinates. For a cell 48 wide at x = 10 the
    // frame takes columns 9 and 58, just outside the picture. Its lower edge lies on the last
    // picture row, so it does not touch the caption beneath.
    RECT r{x - 1, y - 1, x - 1 + S.stepX, y + S.cellHeight};
    FrameRect(dc, &r, brush);
}

// Reads and decodes the sprite from the file at each paint, so the stream in S.spriteWad must stay
// open. On failure it answers -1 without having drawn anything.
int16_t DrawSpriteCell(HDC dc, int x, int y, const BrowserItem& item, int16_t* w, int16_t* h, int16_t* l, int16_t* t)
{
    if (!S.spriteWad || item.number < 0 || item.number >= S.spriteCount)
        return -1;
    std::vector<uint8_t> bytes;
    if (!ReadSpriteLump(S.spriteWad->stream, &S.spriteWad->entries[item.number], &bytes))
        return -1;
    int32_t kind = 0;
    if (!ParseSpriteHeader(bytes.data(), (int32_t)bytes.size(), &kind, w, h, l, t))
        return -1;
    uint8_t* bits = nullptr;
    // Two lookups: the role gives one of 64 display colours, and that colour gives the palette
    // index which the 8 bit image needs.
    int fill = gDisplayConfig.colorPaletteIndex[RoleColor(ROLE_PICTURE_FILL) & 63];
    HBITMAP dib = DecodeSpriteToDib(bytes.data(), (int32_t)bytes.size(), kind, 1, fill, &bits);
    if (!dib)
        return -1;
    // The whole cell is the target, so small sprites are enlarged and the proportions follow the
    // cell and not the picture.
    RECT dest{x, y, x + S.cellWidth, y + S.cellHeight};
    RECT source{0, 0, *w, *h};
    StretchBitmapToRect(dc, IMAGE_KIND_DIB8, &dest, dib, &source, gMapPalette, 0, -1);
    DeleteObject(dib);
    return 0;
}

// Draws cell i at the running position; answers the caption colour role.
int DrawCell(HWND window, HDC dc, int i)
{
    const BrowserItem& item = S.items[i];
    // r and b are the last pixel inside the cell: at x = 10 with a width of 48, r is 57. Calls
    // that pass x + S.cellWidth use the edge one pixel further.
    const int x = S.drawX, y = S.drawY, r = x + S.cellWidth - 1, b = y + S.cellHeight - 1;
    const int fill = RoleColor(ROLE_PICTURE_FILL);
    switch (S.mode) {
    case BROWSE_TEXTURES: {
        int32_t index = 0, kind = 0;
        GetTextureSize(item.name, &index, &kind);
        int16_t result = DrawWallTexture(window, dc, x, y, r, b, 0, 0, item.name, kind, index, "+ ", fill);
        if (result == 0)
            return ROLE_BROWSER_TEXT;
        // A name that begins with '-' gets no picture. Any other name that is not a texture gets
        // the special box.
        if (result == BOX_NOT_TEXTURE) {
            if (item.name[0] == '-')
                return ROLE_BROWSER_FILE_TEXT;
            DrawSpecialTextureBox(window, dc, x, y, S.cellHeight, item.name);
            return ROLE_BROWSER_OTHER_TEXT;
        }
        return result == BOX_NOT_FOUND ? ROLE_BROWSER_OTHER_TEXT : ROLE_BROWSER_FILE_TEXT;
    }
    case BROWSE_FLATS: {
        int16_t result = DrawTextureOrFlatPreview(window, dc, x, y, r, b, item.name, nullptr, nullptr, 0);
        return result == 0               ? ROLE_BROWSER_TEXT
               : result == BOX_NOT_FOUND ? ROLE_BROWSER_OTHER_TEXT
                                         : ROLE_BROWSER_FILE_TEXT;
    }
    case BROWSE_PNAMES: {
        // Zero or more is the slot of the file that holds the lump, and negative values are
        // failures. Both files other than slot 0 and failures give the caption the file colour
        // below.
        int16_t result = DrawPatchByName(dc, x, y, r, b, item.name, fill, 0);
        // The answer for a lump that is missing or cannot be read, among others. The cell gets a
        // red box and a text instead of a picture.
        if (result == -3) {
            HBRUSH red = CreateSolidBrush(GetNearestColor(dc, RGB(255, 0, 0)));
            DrawBevelBox(dc, x, y, x + S.cellWidth + 6, y + S.cellHeight, red);
            DeleteObject(red);
            // The text is centred as 58 pixels wide. In a cell of 48 it therefore starts 5 pixels
            // left of the cell.
            DrawTextBox(dc, x + (S.cellWidth - 58) / 2, y + S.cellHeight - (S.cellHeight - 8) / 2, 15, " bad lump ");
        } else if (result == -4) {
            WadEntry* e = FindLumpSkipFlagged(gMasterDir, item.name, 0);
            FillRectCoords(dc, x, y, r + 1, b + 1, gColorBrushes[RoleColor(ROLE_DIALOG_FILL) & 63]);
            if (e) {
                WadSlot slot{};
                // DrawPatchByName does not decode this kind, so the lump is drawn as PNG from the
                // stream of its own file. The pointer difference passed along is its index in the
                // master directory.
                if (FetchWadSlot(&slot, e->ownerSlot))
                    DrawPngLump(dc, (int32_t)(e - gMasterDir->entries), slot.stream, e->offset, e->size, x, y,
                                S.cellWidth, S.cellHeight, nullptr, nullptr, nullptr, 1);
            }
        }
        return result != 0 ? ROLE_BROWSER_FILE_TEXT : ROLE_BROWSER_TEXT;
    }
    case BROWSE_SPRITES: {
        int16_t w = 0, h = 0, l = 0, t = 0;
        DrawSpriteCell(dc, x, y, item, &w, &h, &l, &t);
        return ROLE_BROWSER_TEXT;
    }
    case BROWSE_LEVELS:
        // The path of the level's file goes into the strip under it.
        if (gBrowserHooks.showLevelThumbnail) {
            // The copy adds a terminator, since a level name may fill all 8 characters.
            char name[9] = {};
            std::memcpy(name, item.name, 8);
            gBrowserHooks.showLevelThumbnail(dc, x, y, x + S.cellWidth - 1, y + S.cellHeight - 18, name, 1);
        }
        return ROLE_BROWSER_TEXT;
    case BROWSE_THINGS: {
        // A blank thing with only its type number set is enough for the type lookup.
        Thing thing{};
        thing.type = (uint16_t)item.number;
        const ThingType* type = GetThingTypeOfThing(&thing);
        // The hook comes first and counts as successful only with a positive answer. Otherwise the
        // cell falls back to the picture named in the entry.
        if (type && gBrowserHooks.drawThingBitmap &&
            gBrowserHooks.drawThingBitmap(window, dc, type, x + S.cellWidth / 2, y + S.cellHeight / 2, S.cellHeight / 2,
                                          RoleColor(ROLE_BROWSER_BACK)) > 0)
            return ROLE_BROWSER_TEXT;
        int16_t result = DrawPictureByName(window, dc, x, y, r, b, item.name, gPictureMagnify, fill, 12);
        return result ? ROLE_BROWSER_FILE_TEXT : ROLE_BROWSER_TEXT;
    }
    }
    return ROLE_BROWSER_TEXT;
}

std::string Caption(int i)
{
    const BrowserItem& item = S.items[i];
    char text[80];
    if (S.mode == BROWSE_THINGS) {
        // Index i fits both lists because BuildThingList keeps the order. The text grows with the
        // cell, which is 64, 128 or 192 pixels wide at steps 0, 1 and 2.
        const char* d = S.thingTypes[i].description;
        if (S.sizeStep < 1)
            snprintf(text, sizeof text, "%-12.12s", d);
        else if (S.sizeStep == 1)
            snprintf(text, sizeof text, "%-20.20s %d", d, item.number);
        else
            snprintf(text, sizeof text, "%-40.40s %d", d, item.number);
        return text;
    }
    snprintf(text, sizeof text, "%.8s", item.name);
    // tolower is defined only for values of unsigned char and EOF, hence the cast for name bytes
    // above 127.
    if (S.sizeStep < 1 && S.mode != BROWSE_SPRITES && S.mode != BROWSE_LEVELS)
        for (char* c = text; *c; c++)
            *c = (char)tolower((unsigned char)*c);
    return text;
}

int TextWidth(HDC dc, const std::string& text)
{
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), (int)text.size(), &size);
    return size.cx;
}

// Writes a caption under its cell, never wider than the cell, so that
// captions do not run into each other: a caption too wide loses its
// trailing blanks, then takes the narrow font, then its last characters.
void DrawCaption(HDC dc, int x, int y, std::string text)
{
    if (TextWidth(dc, text) > S.cellWidth) {
        // For a text of blanks only, find_last_not_of answers npos, and npos + 1 is 0, so the
        // whole text goes.
        text.erase(text.find_last_not_of(' ') + 1);
        if (TextWidth(dc, text) > S.cellWidth) {
            SelectObject(dc, gFontNarrow);
            // Measured again on every pass, since the narrow font is now selected and each removed
            // character changes the width. The test for empty stops the loop when not even one
            // character fits.
            while (!text.empty() && TextWidth(dc, text) > S.cellWidth)
                text.pop_back();
        }
    }
    TextOut(dc, x, y, text.c_str(), (int)text.size());
    // Undoes a possible change to the narrow font, so the next measurement starts from the normal
    // one.
    SelectObject(dc, gSmallFont);
}

void PaintCells(HWND window, HDC dc)
{
    HGDIOBJ oldFont = SelectObject(dc, gSmallFont);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, ColorRgb(RoleColor(ROLE_BROWSER_TEXT_BACK)));
    SetTextColor(dc, ColorRgb(RoleColor(ROLE_BROWSER_TEXT)));
    // This overwrites the global magnification, whose former value InitBrowser has saved. Things
    // use at least 1, because their smallest step is 0.
    if (S.mode != BROWSE_FLATS && S.mode != BROWSE_LEVELS)
        gPictureMagnify = (int16_t)(S.mode == BROWSE_THINGS ? std::max(1, S.sizeStep) : S.sizeStep);
    S.drawX = S.originX;
    S.drawY = S.originY;
    const int count = ListCount();
    // Moves back to the last entry when the top lies past the end. An empty list gives 0, and the
    // loop does not run.
    if (S.top >= count)
        S.top = std::max(0, count - 1);
    for (int i = S.top; i < count; i++) {
        // True for the first cell of a page, because the previous page ended by setting the marker
        // to -1. The layout also puts the running position back to the grid's origin, and
        // firstDrawn becomes the top entry.
        if (S.sizeStep != S.lastLayoutStep) {
            BrowserCellSize(S.mode, S.sizeStep, &S.cellWidth, &S.cellHeight);
            LayoutBrowserGrid(&S);
            S.lastLayoutStep = S.sizeStep;
            S.firstDrawn = i;
            S.frameX = 0;
        }
        // Not even one cell fits. Setting lastDrawn below firstDrawn makes the page range empty,
        // so MoveFrame refuses every entry.
        if (S.columns < 1 || S.rows < 1) {
            S.lastDrawn = i - 1;
            break;
        }
        int role = DrawCell(window, dc, i);
        // The picture was drawn on the same device context, so font and colours are set again
        // before the caption.
        SelectObject(dc, gSmallFont);
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, ColorRgb(RoleColor(ROLE_BROWSER_TEXT_BACK)));
        SetTextColor(dc, ColorRgb(RoleColor(role)));
        DrawCaption(dc, S.drawX, S.drawY + S.cellHeight, Caption(i));
        S.lastDrawn = i;
        // The frame's place is remembered, so that MoveFrame can draw over it later without
        // painting the page again.
        if (i == S.selected) {
            FrameCell(dc, S.drawX, S.drawY, Brush(ROLE_BROWSER_SELECT));
            S.frameX = S.drawX;
            S.frameY = S.drawY;
        }
        S.drawX += S.stepX;
        const bool last = i == count - 1;
        // The last entry also ends its row and the page, however much room is left.
        if (S.drawX + S.stepX > S.rightLimit || last) {
            S.drawY += S.stepY;
            S.drawX = S.originX;
            // A row fits when its caption does (the 2 pixels of spacing
            // below may fall outside), so every row of the page shows.
            if (S.drawY + S.cellHeight + 16 > S.bottomLimit || last) {
                // Without this, the next paint would keep the old firstDrawn, and clicks would
                // pick entries of the page shown before.
                S.lastLayoutStep = -1;
                break;
            }
        }
    }
    *StepSetting(S.mode) = (uint16_t)S.sizeStep;
    if (oldFont)
        SelectObject(dc, oldFont);
}

void PaintBrowser(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    // Off until the list is built and again once the answer is taken. BeginPaint and EndPaint
    // still run then, because an unanswered WM_PAINT would be sent again and again.
    if (S.paintEnabled) {
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, Brush(ROLE_BROWSER_BACK));
        PaintCells(window, dc);
    }
    SelectDisplayPalette(dc, old, 0, 0);
    EndPaint(window, &ps);
}

// Asks for no background erase, since PaintBrowser fills the whole client area itself.
void Redraw(HWND window) { InvalidateRect(window, nullptr, 0); }

// --- status lines ---

void ShowStatus(HWND window, int click)
{
    // Without a valid selection the title stays as it is. Levels have no case below, so their
    // title is just the caption.
    if (S.selected < 0 || S.selected >= ListCount())
        return;
    const BrowserItem& item = S.items[S.selected];
    switch (S.mode) {
    case BROWSE_TEXTURES:
    case BROWSE_FLATS: {
        TextureInfo t{};
        if (item.kind == NAME_KIND_TEXTURE && FindTexture(nullptr, &t, item.name)) {
            SetStatus(window, " %s %hdx%-hd %hd patches ", item.name, t.width, t.height, t.patchCount);
            return;
        }
        // A picture or flat entry knows its lump; a texture name without a
        // definition is looked up by name.
        int32_t index = item.number, kind = 0;
        char ext[8] = {};
        uint16_t w = 0, h = 0;
        // A null index makes the lookup go by name. The type text is the name of the lump kind
        // when the kind is in range, and otherwise the extension that the probe filled in.
        if (ProbePictureLump(nullptr, nullptr, nullptr, item.name, item.kind == NAME_KIND_TEXTURE ? nullptr : &index,
                             ext, &kind, &w, &h))
            SetStatus(window, " %s %hdx%-hd %s ", item.name, (short)w, (short)h,
                      kind >= 0 && kind < LUMP_KIND_COUNT ? gLumpKindNames[kind] : ext);
        return;
    }
    case BROWSE_PNAMES: {
        int16_t w = 0, h = 0;
        if (ProbePnameSize(item.name, &w, &h))
            SetStatus(window, click ? " %s %hdx%-hd  " : " %s %hdx%-hd ", item.name, w, h);
        return;
    }
    case BROWSE_SPRITES: {
        std::vector<uint8_t> bytes;
        int32_t kind = 0;
        int16_t w = 0, h = 0, l = 0, t = 0;
        if (item.number < S.spriteCount &&
            ReadSpriteLump(S.spriteWad->stream, &S.spriteWad->entries[item.number], &bytes) &&
            ParseSpriteHeader(bytes.data(), (int32_t)bytes.size(), &kind, &w, &h, &l, &t))
            SetStatus(window, click ? " %s %hdx%-hd (x=%hd,y=%hd)" : " %s %hdx%-hd (x=%hd y=%hd)", item.name, w, h, l,
                      t);
        return;
    }
    case BROWSE_THINGS: SetStatus(window, " %s [%d]", S.thingTypes[S.selected].description, item.number); return;
    }
}

// --- finishing ---

void CloseTool()
{
    // Both FinishBrowse and WM_DESTROY come here, so the window may already be gone. Clearing
    // toolCover gives its strip of the client area back to the grid.
    if (S.toolWindow && IsWindow(S.toolWindow))
        DestroyWindow(S.toolWindow);
    S.toolWindow = nullptr;
    S.toolCover = 0;
}

void FinishBrowse(HWND window)
{
    // These flags come first, because the messages sent further down reach the dialog procedure
    // again. With painting off, the list can be cleared and the IDOK, IDCANCEL and mouse paths
    // cannot finish a second time.
    S.noStatus = 1;
    S.paintEnabled = 0;
    gModalBusy = 0;
    *StepSetting(S.mode) = (uint16_t)S.sizeStep;
    // PaintCells has changed the global magnification in these modes, so the value saved at
    // opening is put back.
    if (S.mode == BROWSE_TEXTURES || S.mode == BROWSE_PNAMES || S.mode == BROWSE_THINGS)
        gPictureMagnify = S.savedMagnify;
    // Leaving without a pick sets the selection to -1. The answer is then the start name, or the
    // start type for things, so the caller gets back what it passed in.
    const bool inside = S.selected >= 0 && S.selected < ListCount();
    char answer[9] = {};
    if (inside)
        CopyName8(answer, S.items[S.selected].name);
    else
        CopyName8(answer, S.startName);
    switch (S.mode) {
    case BROWSE_TEXTURES: std::memcpy(gBrowsedName, answer, 9); break;
    case BROWSE_FLATS: std::memcpy(gBrowsedFlatName, answer, 9); break;
    case BROWSE_PNAMES:
        std::memset(gBrowsePnameResult, 0, sizeof gBrowsePnameResult);
        std::memcpy(gBrowsePnameResult, answer, 8);
        break;
    case BROWSE_SPRITES:
        std::memset(gBrowseSpriteResult, 0, sizeof gBrowseSpriteResult);
        std::memcpy(gBrowseSpriteResult, answer, 8);
        break;
    case BROWSE_LEVELS:
        std::memset(gBrowseLevelResult, 0, sizeof gBrowseLevelResult);
        std::memcpy(gBrowseLevelResult, answer, 8);
        // Copies no more than this buffer's own size, which need not be that of the result buffer.
        std::memset(gLevelToEdit, 0, sizeof gLevelToEdit);
        std::memcpy(gLevelToEdit, answer, strnlen(answer, sizeof gLevelToEdit));
        break;
    case BROWSE_THINGS: gBrowsedThingType = inside ? (uint16_t)S.items[S.selected].number : S.startThingType; break;
    }
    // Only now, since the answer above was read from the list.
    S.items.clear();
    if (S.mode == BROWSE_SPRITES)
        S.spriteCount = 0;
    CloseTool();
    // SendMessage returns after BrowserCommand has saved the window's place and ended the dialog.
    // The picture dialog below gets its message posted, so it handles it later from its own queue.
    SendMessage(window, WM_COMMAND, kBrowsePickCommand, 0);
    if (gPictureDialog)
        PostMessage(gPictureDialog, WM_COMMAND, kBrowsePickCommand, 0);
}

void StoreWindowRect(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    // Stored as left, top, right and bottom, not as a size. InitBrowser takes a right edge above 0
    // as the sign that a place has been saved.
    int32_t* place = gEditorSettings.browserPlaces[RectSlot(S.mode)];
    place[0] = r.left;
    place[1] = r.top;
    place[2] = r.right;
    place[3] = r.bottom;
}

// --- the frame and the arrows ---

void MoveFrame(HWND window, int newSelected)
{
    // Only entries on the drawn page can take the frame. For others nothing happens, and the
    // selection stays too.
    if (newSelected < S.firstDrawn || newSelected > S.lastDrawn || S.columns < 1)
        return;
    HDC dc = GetDC(window);
    HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    // A frameX of 0 means that no frame is drawn. The grid never starts left of x = 1 while it has
    // columns, so no real frame has that value.
    if (S.frameX)
        FrameCell(dc, S.frameX, S.frameY, gColorBrushes[0]);
    // With firstDrawn 10 and 4 columns, entry 17 gives k = 7, which is column 3 of row 1, both
    // counted from 0.
    int k = newSelected - S.firstDrawn;
    S.frameX = S.originX + (k % S.columns) * S.stepX;
    S.frameY = S.originY + (k / S.columns) * S.stepY;
    S.selected = newSelected;
    FrameCell(dc, S.frameX, S.frameY, Brush(ROLE_BROWSER_SELECT));
    SelectDisplayPalette(dc, old, 0, 0);
    ReleaseDC(window, dc);
}

void PageUp()
{
    S.top -= S.pageSize;
    // From the very top it wraps round to the last full page, and from less than a page down it
    // stops at the top. With 100 entries and pages of 30, top 0 goes to 70 and top 20 goes to 0.
    if (S.top < 0)
        S.top = S.top + S.pageSize == 0 ? std::max(0, ListCount() - S.pageSize) : 0;
}

void PageDown()
{
    S.top += S.pageSize;
    // Paging past the end wraps round to the first entry: of 100 entries with pages of 30, top 90
    // would become 120 and so becomes 0.
    if (S.top >= ListCount())
        S.top = 0;
}

void ArrowKey(HWND window, int key)
{
    // Paging can leave the selection off the page. The arrows then start from the first entry
    // drawn.
    if (S.selected < 0 || S.selected >= ListCount() || S.selected < S.firstDrawn || S.selected > S.lastDrawn)
        S.selected = S.firstDrawn;
    switch (key) {
    case VK_LEFT:
        if (S.selected - 1 >= S.firstDrawn)
            MoveFrame(window, S.selected - 1);
        break;
    case VK_RIGHT:
        if (S.selected + 1 <= S.lastDrawn)
            MoveFrame(window, S.selected + 1);
        break;
    case VK_UP:
        // Inside the page only the frame moves. Above its first row the selection goes up one row
        // and the page with it, and the repaint draws the frame. Left and right never leave the
        // page.
        if (S.selected - S.columns >= S.firstDrawn) {
            MoveFrame(window, S.selected - S.columns);
        } else if (S.selected - S.columns >= 0) {
            S.selected -= S.columns;
            PageUp();
            Redraw(window);
        }
        break;
    case VK_DOWN:
        // With 5 columns and entries 0 to 19 drawn, going down from 17 selects 22 and moves the
        // page to start at 20. A target past the end of the list does nothing.
        if (S.selected + S.columns <= S.lastDrawn) {
            MoveFrame(window, S.selected + S.columns);
        } else if (S.selected + S.columns < ListCount()) {
            S.selected += S.columns;
            PageDown();
            Redraw(window);
        }
        break;
    }
}

// Tests the arrow keys held down and hands the first to the browser.
void PollBrowserArrowKeys(HWND window)
{
    static const int keys[] = {VK_RIGHT, VK_LEFT, VK_DOWN, VK_UP};
    for (int key : keys) {
        // The top bit of the 16 bit answer tells that the key is down, which makes the value
        // negative.
        if (GetAsyncKeyState(key) < 0) {
            SendMessage(window, kBrowserArrowMessage, (WPARAM)key, 0);
            // A held key repeats at this pace rather than the keyboard's.
            Sleep(20);
            // One key per call: with several held, the first in the array's order wins.
            return;
        }
    }
}

// --- mouse ---

int ClickSelect(HWND window, int x, int y)
{
    if (S.stepX < 1 || S.stepY < 1 || x < S.originX || y < S.originY)
        return 0;
    // Gap and caption count as part of the cell. With originX 10 and a spacing of 50, a click at x
    // = 120 falls in column 2.
    int column = (x - S.originX) / S.stepX, row = (y - S.originY) / S.stepY;
    if (column >= S.columns || row >= S.rows)
        return 0;
    // Counts from the first entry drawn. The test that follows turns away clicks on the empty
    // places after the last one.
    int index = S.firstDrawn + row * S.columns + column;
    if (index >= ListCount() || index > S.lastDrawn)
        return 0;
    // The old frame is overdrawn right here from the selection's position. Clearing frameX keeps
    // MoveFrame from doing it again at a remembered place.
    S.frameX = 0;
    HDC dc = GetDC(window);
    HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    int k = S.selected - S.firstDrawn;
    if (S.selected >= S.firstDrawn && S.selected <= S.lastDrawn)
        FrameCell(dc, S.originX + (k % S.columns) * S.stepX, S.originY + (k / S.columns) * S.stepY, gColorBrushes[0]);
    SelectDisplayPalette(dc, old, 0, 0);
    ReleaseDC(window, dc);
    S.selected = index;
    MoveFrame(window, index);
    return 1;
}

// --- opening, moving and sizing ---

void OpenBrowsingTool(HWND window)
{
    // The old strip goes first, so there is only one. CreateDialog runs InitBrowsingTool before it
    // returns, so toolCover is already set here. The focus then goes back to the browser, which
    // handles the keys.
    CloseTool();
    S.toolWindow = CreateDialog(gInstance, "BrowsingTool", window, BrowsingToolDlgProc);
    SetFocus(window);
}

void MaximizedPlace(HWND window)
{
    StoreWindowRect(window);
    RECT r;
    GetWindowRect(window, &r);
    // MoveWindow brings further move and size messages. A window already at the left edge is left
    // alone.
    if (r.left != 0)
        MoveWindow(window, 0, 0, GetSystemMetrics(SM_CXSCREEN) - GetSystemMetrics(SM_CXFRAME) / 4,
                   GetSystemMetrics(SM_CYSCREEN) - GetSystemMetrics(SM_CYFRAME), 1);
}

// The start name on its way to WM_INITDIALOG. It lives on the stack of RunBrowser, which is enough
// because the dialog is modal and InitBrowser copies the name.
struct BrowserParams {
    char name[16];
};

void InitBrowser(HWND dlg, int mode, const BrowserParams* p)
{
    S.mode = mode;
    S.browserWindow = dlg;
    S.status.clear();
    ShowBrowserTitle(dlg);
    CopyName8(S.startName, p ? p->name : "");
    // Has to come before BuildList, because the thing list replaces this text with the description
    // of the start type.
    snprintf(S.nameText, sizeof S.nameText, "%.59s", S.startName);
    BuildList(1);
    // Move and size messages before this point are ignored, since there was no list to lay out
    // yet.
    S.paintEnabled = 1;
    gModalBusy = 1;
    const int32_t* place = gEditorSettings.browserPlaces[RectSlot(mode)];
    if (place[2] > 0)
        MoveWindow(dlg, place[0], place[1], place[2] - place[0], place[3] - place[1], 0);
    else
        CenterDialog(dlg, 0);
    // The window has its final size only now, so the grid is worked out again. The entries and the
    // selection stay.
    BuildList(0);
    S.wheelToggle = 0;
    S.swallowChar = 0;
    switch (mode) {
    case BROWSE_TEXTURES: S.toolMode = 2; break;
    case BROWSE_FLATS: S.toolMode = 1; break;
    case BROWSE_PNAMES: S.toolMode = 3; break;
    default: S.toolMode = 0; break;
    }
    // Kept for FinishBrowse, because PaintCells writes its own value into the global one.
    if (mode != BROWSE_FLATS && mode != BROWSE_LEVELS)
        S.savedMagnify = gPictureMagnify;
    OpenBrowsingTool(dlg);
}

// The mouse in the browser: a click selects, a double click takes the
// picture, the right button leaves without one, the middle button jumps
// between the ends and the wheel pages. false for another message.
bool BrowserMouse(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        // Mouse coordinates are signed, and the cast keeps a position left of or above the client
        // area negative.
        if (ClickSelect(dlg, (int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)))
            ShowStatus(dlg, 1);
        return true;
    case WM_LBUTTONDBLCLK:
        ClickSelect(dlg, (int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam));
        WaitKeyOrButtonUp(dlg, nullptr);
        if (S.paintEnabled)
            FinishBrowse(dlg);
        return true;
    case WM_RBUTTONDOWN:
        // No selection makes FinishBrowse answer with the start name.
        S.selected = -1;
        WaitKeyOrButtonUp(dlg, nullptr);
        if (S.paintEnabled)
            FinishBrowse(dlg);
        return true;
    case WM_MBUTTONDOWN:
    // A quick second press arrives as a double click and has to count too. The flag starts at 0,
    // so the first press goes to the end and the next one back to the top.
    case WM_MBUTTONDBLCLK:
        S.wheelToggle = !S.wheelToggle;
        BrowserKey(dlg, S.wheelToggle ? VK_END : VK_HOME);
        return true;
    // The high word is the signed wheel movement: turning towards the user is negative and pages
    // forward.
    case WM_MOUSEWHEEL: BrowserKey(dlg, (int16_t)HIWORD(wParam) < 1 ? VK_NEXT : VK_PRIOR); return true;
    }
    return false;
}

// A moved or resized browser lays its pictures out again (a maximised one
// keeps its place for the next opening).
intptr_t BrowserMovedOrSized(HWND dlg, UINT message, WPARAM wParam)
{
    // Ignores messages that come before the list is ready, after the pick, or for another window.
    if (!S.paintEnabled || S.browserWindow != dlg)
        return 0;
    if (message == WM_SIZE && wParam == SIZE_MAXIMIZED)
        MaximizedPlace(dlg);
    // The strip sits on the browser's top edge, so it is made anew at the new place. This comes
    // before BuildList, which needs the new toolCover for the row count.
    OpenBrowsingTool(dlg);
    BuildList(0);
    Redraw(dlg);
    return 1;
}

intptr_t BrowserCommand(HWND dlg, int id)
{
    switch (id) {
    case kBrowsePickCommand:
        // Saved before EndDialog, while the window still has its place.
        StoreWindowRect(dlg);
        S.selected = -1;
        EndDialog(dlg, 1);
        return 1;
    case IDOK:
        if (S.paintEnabled)
            FinishBrowse(dlg);
        return 1;
    case IDCANCEL:
        if (S.paintEnabled) {
            S.selected = -1;
            FinishBrowse(dlg);
        }
        return 1;
    }
    return 0;
}

intptr_t BrowserDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam, int mode)
{
    gIdleMinutes = 0;
    if (BrowserMouse(dlg, message, wParam, lParam))
        return 1;
    switch (message) {
    case WM_INITDIALOG: InitBrowser(dlg, mode, reinterpret_cast<const BrowserParams*>(lParam)); return 1;
    case WM_PAINT: PaintBrowser(dlg); return 1;
    case WM_GETDLGCODE:
        // The arrow keys reach the browser through this poll, since their WM_KEYDOWN is dropped
        // below.
        if (S.paintEnabled)
            PollBrowserArrowKeys(dlg);
        return 0;
    case kBrowserArrowMessage:
    case WM_KEYDOWN: {
        int key = (int)wParam;
        // The range VK_LEFT to VK_DOWN is just the four arrow keys. They come as
        // kBrowserArrowMessage instead, and taking both would move the selection twice.
        if (message == WM_KEYDOWN && key >= VK_LEFT && key <= VK_DOWN)
            return 1;
        BrowserKey(dlg, key);
        return 1;
    }
    // A key that typed no character would otherwise leave the flag set and swallow the next key's
    // character.
    case WM_KEYUP: S.swallowChar = 0; return 1;
    case WM_CHAR:
        if (S.swallowChar) {
            S.swallowChar = 0;
            return 1;
        }
        BrowserCharKey(dlg, (int)wParam);
        return 1;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK: return 0;
    case WM_MOVE:
    case WM_SIZE: return BrowserMovedOrSized(dlg, message, wParam);
    case WM_COMMAND: return BrowserCommand(dlg, LOWORD(wParam));
    // Also closes the strip when the dialog goes away without FinishBrowse.
    case WM_DESTROY: CloseTool(); return 0;
    }
    return 0;
}

intptr_t RunBrowser(HWND owner, int mode, const char* name, DLGPROC proc)
{
    BrowserParams p{};
    if (name)
        std::memcpy(p.name, name, strnlen(name, 8));
    return DialogBoxParam(gInstance, "Browser", owner, proc, (LPARAM)&p);
}

}  // namespace

// --- the grid ---

void BrowserCellSize(int32_t mode, int32_t s, int32_t* width, int32_t* height)
{
    // Textures go 48, 64, 96 for steps 0, 1, 2, and flats go 48, 64, 128. Sprites and levels have
    // no size at step 0, so callers keep their step at 1 or more.
    switch (mode) {
    case BROWSE_TEXTURES:
    case BROWSE_PNAMES: *width = *height = s < 1 ? 48 : (s + 1) * 32; return;
    case BROWSE_FLATS: *width = *height = s == 0 ? 48 : s * 64; return;
    case BROWSE_SPRITES: *width = *height = s * 64; return;
    case BROWSE_LEVELS:
        *width = s * 78;
        *height = s * 68;
        return;
    default:
        *width = (s + 1) * 64;
        *height = (s + 1) * 48;
        return;
    }
}

void LayoutBrowserGrid(BrowserState* s)
{
    // Needs the cell size, both limits and toolCover set beforehand. The 18 extra pixels are 16
    // for the caption and 2 of spacing.
    s->stepX = s->cellWidth + 2;
    s->stepY = s->cellHeight + 18;
    s->columns = s->stepX > 0 ? s->rightLimit / s->stepX : 0;
    // The rows start below the floating tool bar, which would hide them.
    s->rows = s->stepY > 0 ? (s->bottomLimit - s->toolCover) / s->stepY : 0;
    s->originY = 1 + s->toolCover;
    s->originX = (s->rightLimit - s->columns * s->stepX) / 2;
    // Gives up a column when nothing is left at the sides, because the frame is drawn one pixel
    // left of the picture. With a width of 100 and a spacing of 50, 2 columns leave 0, so 1 column
    // starts at 25.
    if (s->originX < 1 && s->columns > 0) {
        s->columns--;
        s->originX = (s->rightLimit - s->columns * s->stepX) / 2;
    }
    s->pageSize = s->rows * s->columns;
    s->drawX = s->originX;
    s->drawY = s->originY;
}

// --- keys ---

void BrowserKey(HWND window, int key)
{
    S.noStatus = 0;
    // Makes the next paint lay out the grid again, so firstDrawn follows a changed S.top.
    S.lastLayoutStep = -1;
    switch (key) {
    case VK_RETURN: FinishBrowse(window); return;
    case VK_ESCAPE:
        S.selected = -1;
        FinishBrowse(window);
        return;
    case VK_PRIOR:
        PageUp();
        Redraw(window);
        break;
    case VK_NEXT:
        PageDown();
        Redraw(window);
        break;
    case VK_END:
        // Shows the last full page, or the whole list from the top when it is shorter than a page.
        S.top = std::max(0, ListCount() - S.pageSize);
        S.noStatus = 1;
        Redraw(window);
        break;
    case VK_HOME:
        if (S.top > 0) {
            S.top = 0;
            Redraw(window);
        }
        break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: ArrowKey(window, key); break;
    case VK_F1:
        if (gDialogHooks.showHelpTopic)
            gDialogHooks.showHelpTopic("Browsing Commands");
        break;
    default:
        // The character this key types follows as WM_CHAR; it is the same
        // request, so it is taken once.
        S.swallowChar = key > ' ' && key < 256;
        // Here the code is a virtual key, which for letters and digits equals the capital letter
        // or digit.
        BrowserCharKey(window, key);
        break;
    }
    if (!S.noStatus)
        ShowStatus(window, 0);
}

void BrowserCharKey(HWND window, int code)
{
    // Called with characters from WM_CHAR and with virtual keys from BrowserKey, so the same
    // request can come under several codes.
    if (code == '=' || code == '+' || code == 187) {
        if (S.sizeStep < S.maxSizeStep) {
            // The larger cells leave room for fewer entries. Starting the page at the selected one
            // keeps it in view.
            if (S.selected >= 0)
                S.top = S.selected;
            S.sizeStep++;
            *StepSetting(S.mode) = (uint16_t)S.sizeStep;
            Redraw(window);
        }
        return;
    }
    if (code == '-' || code == '_' || code == 189) {
        // Stops at the mode's smallest step, below which sprite and level cells would have no
        // size.
        if (S.sizeStep > SmallestStep(S.mode)) {
            S.sizeStep--;
            *StepSetting(S.mode) = (uint16_t)S.sizeStep;
            Redraw(window);
        }
        return;
    }
    if (code <= ' ' || code > 255)
        return;
    const char c = (char)toupper(code);
    S.top = 0;
    // For levels no search is made, so any letter goes back to the first entry.
    if (S.mode != BROWSE_LEVELS) {
        int found = -1, before = -1;
        for (int i = 0; i < ListCount(); i++) {
            char first = S.mode == BROWSE_THINGS ? S.thingTypes[i].description[0] : S.items[i].name[0];
            first = (char)toupper((unsigned char)first);
            if (first == c) {
                found = i;
                break;
            }
            // Remembers the last entry whose first letter sorts before the typed one. With entries
            // on A, B and D, typing C goes to the last B. Textures do not use this and go to the
            // top instead.
            if ((signed char)first < (signed char)c)
                before = i;
        }
        if (found >= 0)
            S.top = found;
        else if (S.mode != BROWSE_TEXTURES && before >= 0)
            S.top = before;
    }
    S.top = std::max(0, S.top);
    S.selected = S.top;
    Redraw(window);
}

void BrowserFindPrefix(HWND window, const char* text)
{
    // Lump names have at most 8 characters, so a longer input is compared by its first 8 only.
    // Things are searched by their full description.
    const size_t n = S.mode == BROWSE_THINGS ? std::strlen(text) : std::min<size_t>(8, std::strlen(text));
    int top = -1, smaller = 0;
    for (int i = 0; i < ListCount(); i++) {
        const char* name = S.mode == BROWSE_THINGS ? S.thingTypes[i].description : S.items[i].name;
        int c = strncasecmp(name, text, n);
        if (c == 0) {
            top = i;
            break;
        }
        // The last entry that sorts before the text stands in when nothing matches, or entry 0 if
        // there is none.
        if (c < 0)
            smaller = i;
    }
    if (top < 0)
        top = smaller;
    // If the page already starts at that entry, the selection is left where it is.
    if (top != S.top) {
        S.top = S.selected = top;
        S.lastLayoutStep = -1;
        Redraw(window);
    }
}

// --- the tool strip ---

namespace {

// The tool strip centred on the browser's top edge, its boxes set for the
// browsing mode.
void InitBrowsingTool(HWND dlg, HWND browser)
{
    RECT b, t;
    GetWindowRect(browser, &b);
    GetWindowRect(dlg, &t);
    const int w = t.right - t.left, h = t.bottom - t.top;
    // Centred by halving the spare width: a browser from 100 to 900 and a strip 300 wide give 100
    // + 250 = 350.
    MoveWindow(dlg, b.left + ((b.right - b.left) - w) / 2, b.top + 1, w, h, 0);
    // What it covers of the client area (nothing where the window's
    // caption is above it); the grid is laid out again below it.
    POINT clientTop{0, 0};
    ClientToScreen(browser, &clientTop);
    // The strip's lower edge minus the top of the client area. With the browser at 50, a strip 40
    // high and the client area from 80, that is 91 - 80 = 11 pixels. A negative result means
    // nothing is covered.
    S.toolCover = std::max(0, (int)(b.top + 1 + h - clientTop.y));
    S.lastLayoutStep = -1;
    if (gEditorSettings.browserShowName) {
        // Setting an edit field's text sends EN_CHANGE, so BrowsingToolDlgProc at once looks this
        // name up in the list.
        SetDlgItemText(dlg, ID_PREFIX, S.nameText);
        CheckDlgButton(dlg, ID_NAME, BST_CHECKED);
    }
    uint8_t* external = ExternalFlag(S.mode);
    // Mode 0 is for sprites, levels and things, which have neither option. Mode 1 is for flats,
    // which have no magnifying. Textures and patch names use both boxes.
    switch (S.toolMode) {
    case 0:
        EnableWindow(GetDlgItem(dlg, ID_EXTERNAL), 0);
        EnableWindow(GetDlgItem(dlg, ID_MAGNIFY), 0);
        break;
    case 1:
        CheckDlgButton(dlg, ID_EXTERNAL, external && *external ? BST_CHECKED : BST_UNCHECKED);
        EnableWindow(GetDlgItem(dlg, ID_MAGNIFY), 0);
        break;
    default:
        CheckDlgButton(dlg, ID_EXTERNAL, external && *external ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, ID_MAGNIFY, gEditorSettings.browserMagnify ? BST_CHECKED : BST_UNCHECKED);
        break;
    }
}

// Pictures of the open files only, or also of outside files.
void ExternalClicked(HWND browser)
{
    uint8_t* external = ExternalFlag(S.mode);
    if (external) {
        *external = !*external;
        // Dropping the start name makes the rebuilt list begin at its first entry.
        S.startName[0] = 0;
        BuildList(1);
        S.top = 0;
        Redraw(browser);
    }
}

}  // namespace

intptr_t BrowsingToolDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    gIdleMinutes = 0;
    HWND browser = S.browserWindow;
    switch (message) {
    case WM_INITDIALOG: InitBrowsingTool(dlg, browser); return 0;
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        switch (id) {
        // The buttons are passed on as the matching keys, so strip and keyboard run through the
        // same code and keep the same limits.
        case ID_TOP: SendMessage(browser, WM_KEYDOWN, VK_HOME, 0); break;
        case ID_BOTTOM: SendMessage(browser, WM_KEYDOWN, VK_END, 0); break;
        case ID_PLUS: SendMessage(browser, WM_CHAR, '+', 0); break;
        case ID_MINUS: SendMessage(browser, WM_CHAR, '-', 0); break;
        case ID_PREVIOUS: SendMessage(browser, WM_KEYDOWN, VK_PRIOR, 0); break;
        case ID_NEXT: SendMessage(browser, WM_KEYDOWN, VK_NEXT, 0); break;
        case ID_HELP: SendMessage(browser, WM_KEYDOWN, VK_F1, 0); break;
        case ID_TOOL_CANCEL:
        // Returns without the SetFocus below: SendMessage comes back only after FinishBrowse has
        // closed both this strip and the browser.
        case IDCANCEL: SendMessage(browser, WM_KEYDOWN, VK_ESCAPE, 0); return 1;
        case ID_NAME:
            gEditorSettings.browserShowName = !gEditorSettings.browserShowName;
            SetDlgItemText(dlg, ID_PREFIX, gEditorSettings.browserShowName ? S.nameText : "");
            return 1;
        case ID_EXTERNAL: ExternalClicked(browser); return 1;
        case ID_MAGNIFY:
            gEditorSettings.browserMagnify = !gEditorSettings.browserMagnify;
            // Only patch pictures depend on this flag here, through PatchTargetRect, so the other
            // modes need no repaint.
            if (S.mode == BROWSE_TEXTURES || S.mode == BROWSE_PNAMES)
                Redraw(browser);
            return 1;
        case ID_PREFIX:
            if (HIWORD(wParam) == EN_CHANGE) {
                char text[51] = {};
                GetDlgItemText(dlg, ID_PREFIX, text, sizeof text);
                // Clearing the field, as the name box does when switched off, also arrives here
                // and must not move the list.
                if (text[0])
                    BrowserFindPrefix(browser, text);
            }
            return 1;
        default: return 0;
        }
        // A click on a button takes the focus to the strip. It goes back, so that the next key
        // reaches the browser.
        if (browser)
            SetFocus(browser);
        return 1;
    }
    }
    return 0;
}

// --- the mode procedures and openers ---

intptr_t BrowserTexturesDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return BrowserDlgProc(d, m, w, l, 0); }
// A dialog procedure has no parameter for the mode, so each mode has its own one that fixes the
// number.
intptr_t BrowserFlatsDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return BrowserDlgProc(d, m, w, l, 1); }
intptr_t BrowserSpritesDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return BrowserDlgProc(d, m, w, l, 2); }
intptr_t BrowserLevelsDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return BrowserDlgProc(d, m, w, l, 3); }
intptr_t BrowserThingsDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return BrowserDlgProc(d, m, w, l, 4); }
intptr_t BrowserPnamesDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return BrowserDlgProc(d, m, w, l, 5); }

intptr_t BrowseTextures(HWND owner, const char* name)
{
    gLastBrowseKind = 1;
    return RunBrowser(owner, BROWSE_TEXTURES, name, BrowserTexturesDlgProc);
}

intptr_t BrowseFlats(HWND owner, char* name)
{
    intptr_t result = RunBrowser(owner, BROWSE_FLATS, name, BrowserFlatsDlgProc);
    // The name goes in and comes out through the same buffer. It needs 8 bytes and gets no
    // terminator after a full name. Leaving without a pick writes the start name back.
    if (name)
        std::memcpy(name, gBrowsedFlatName, 8);
    return result;
}

void BrowseSprites(HWND owner, const char* name, WadSlot* wad, int32_t count)
{
    // Without entries no dialog opens, and gBrowseSpriteResult keeps its earlier content.
    if (count < 1 || !wad)
        return;
    // Only the pointer is kept, so the slot with its entries and stream has to last until the
    // dialog closes.
    S.spriteWad = wad;
    S.spriteCount = count;
    RunBrowser(owner, BROWSE_SPRITES, name, BrowserSpritesDlgProc);
}

void BrowseLevels(HWND owner, char* name)
{
    RunBrowser(owner, BROWSE_LEVELS, name, BrowserLevelsDlgProc);
    if (name)
        std::memcpy(name, gBrowseLevelResult, 8);
}

void BrowseThings(HWND owner, uint16_t type, const ThingType* types, int32_t count)
{
    gLastBrowseKind = 2;
    // The mode is put back after the dialog, so code that looks at S.mode afterwards finds the
    // earlier one.
    S.previousMode = S.mode;
    S.thingTypes = types;
    S.thingCount = count;
    S.startThingType = type;
    S.nameText[0] = 0;
    RunBrowser(owner, BROWSE_THINGS, nullptr, BrowserThingsDlgProc);
    S.mode = S.previousMode;
}

intptr_t BrowsePnames(HWND owner, const char* name, int32_t count, const uint8_t* lump, int32_t lumpSize)
{
    gLastBrowseKind = 2;
    S.previousMode = S.mode;
    S.pnamesLump = lump;
    // A count that the image cannot hold is cut to the names it holds.
    const int32_t held = lump && lumpSize > 4 ? (lumpSize - 4) / 8 : 0;
    // A lump of 24 bytes holds (24 - 4) / 8 = 2 names, so a count of 5 becomes 2. A negative count
    // or a missing lump gives 0 and an empty list.
    S.pnamesCount = std::clamp(count, 0, held);
    intptr_t result = RunBrowser(owner, BROWSE_PNAMES, name, BrowserPnamesDlgProc);
    S.mode = S.previousMode;
    return result;
}

// --- patch pictures ---

RECT PatchTargetRect(int left, int top, int right, int bottom, int w, int h, uint16_t centre)
{
    // The corners are inclusive, so 10 to 57 is 48 pixels wide.
    const int bw = right - left + 1, bh = bottom - top + 1;
    int x = left, y = top;
    if (centre) {
        if (w < bw)
            x += (bw - w) / 2;
        if (h < bh)
            y += (bh - h) / 2;
    }
    // A picture of 64 pixels or more on either side, or any picture with magnifying on, is
    // stretched to the whole box without keeping its proportions.
    if (w >= 64 || h >= 64 || gEditorSettings.browserMagnify)
        return RECT{left, top, right, bottom};
    if (w < bw && h < bh) {
        // Doubled only if both sides still fit: in a box of 48, a 20 by 20 patch is drawn 40 by
        // 40, while one of 30 by 20 keeps its size since 60 is too wide.
        const int m = 2 * w < bw && 2 * h < bh ? 2 : 1;
        return RECT{x, y, x + m * w, y + m * h};
    }
    return RECT{left, top, right, bottom};
}

int16_t DrawPatchByName(HDC dc, int left, int top, int right, int bottom, const char* name, int background,
                        uint16_t centre)
{
    WadEntry* e = FindLumpSkipFlagged(gMasterDir, name, 0);
    // Callers tell success by the sign: the owner slot at the end is for a drawn patch, and every
    // failure returns a negative code.
    if (!e)
        return -3;
    uint8_t* bytes = ReadLumpBytes(e, kPictureHeaderBytes);
    if (!bytes)
        return -3;
    const int32_t size = e->size;
    int check = CheckPictureHeader(bytes, size);
    if (check != PICTURE_VALID) {
        MemFree(bytes);
        return (int16_t)check;
    }
    const int w = LeI16(bytes), h = LeI16(bytes + 2);
    uint8_t* bits = nullptr;
    HBITMAP dib = w >= 1 && h >= 1 ? CreatePictureDib(w, h, &bits) : nullptr;
    if (!dib) {
        MemFree(bytes);
        return -1;
    }
    const int fill = gDisplayConfig.colorPaletteIndex[background & 63];
    // A patch need not cover its whole rectangle. Filling the image first gives the uncovered
    // pixels the cell's colour.
    std::memset(bits, fill, (size_t)DibStride(w) * h);
    DecodePatchToDib(nullptr, w, h, bytes, size, DibStride(w) * h, bits, 1, (uint16_t)fill);
    MemFree(bytes);
    RECT dest = PatchTargetRect(left, top, right, bottom, w, h, centre);
    RECT source{0, 0, w, h};
    StretchBitmapToRect(dc, IMAGE_KIND_DIB8, &dest, dib, &source, gMapPalette, 0, -1);
    DeleteObject(dib);
    return e->ownerSlot;
}

int ProbePnameSize(const char* name, int16_t* width, int16_t* height)
{
    WadEntry* e = FindLumpSkipFlagged(gMasterDir, name, 0);
    if (!e || e->size < 12)
        return 0;
    uint8_t* bytes = ReadLumpBytes(e, 30);
    if (!bytes)
        return 0;
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    *width = *height = 0;
    // PNG stores its size as two big-endian 32 bit numbers in the IHDR chunk, so they are swapped.
    // A patch starts with two little-endian 16 bit numbers. A PNG without IHDR at the expected
    // place still answers 1, with a size of 0 by 0.
    if (std::memcmp(bytes, png, 8) == 0) {
        if (e->size >= 30 && std::memcmp(bytes + 12, "IHDR", 4) == 0) {
            uint32_t w, h;
            std::memcpy(&w, bytes + 16, 4);
            std::memcpy(&h, bytes + 20, 4);
            *width = (int16_t)SwapBytes32(w);
            *height = (int16_t)SwapBytes32(h);
        }
    } else {
        *width = LeI16(bytes);
        *height = LeI16(bytes + 2);
    }
    MemFree(bytes);
    return 1;
}
