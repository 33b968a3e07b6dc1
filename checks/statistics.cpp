// statistics.cpp - the level statistics pages.
#include "checks/statistics.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "checks/findings.h"
#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/messages.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/lumps.h"
#include "core/namelists.h"
#include "core/wad.h"
#include "mapview/toolbars.h"
#include "platform/gdi.h"

// Turns a level into figures, the figures into fixed-width text lines, and shows those page by
// page on the main window. ComputeLevelStatistics and BuildCategoryPage fill plain records from
// the object set they are given, reading the global map format and game tables as they go, so
// those must be loaded first. ShowLevelStatistics works on gLevel and blocks on each page until a
// key or mouse button decides whether the next one follows. The page plan and the summary names
// are separate lists tied together only by slot number, so they must change together.
const char* const kStatisticRowNames[STAT_ROWS] = {"Things",  "Vertices", "LineDefs", "SideDefs",
                                                   "Sectors", "Segs",     "SSectors", "Nodes",
                                                   "Reject",  "BlockMap", "Behavior", "MapInfo"};

// Counts the entry only when its ownerSlot is not 0; a missing lump gives 0 as well, which also
// keeps the MapInfo row off the first page.
int32_t ProjectMapInfoBytes()
{
    WadEntry* e = FindLump(gMasterDir, "MAPINFO", 0);
    return (e && e->ownerSlot != 0) ? e->size : 0;
}

// Works in independent steps: record sizes, coordinate ranges, distinct names, then the save-game
// estimates. The set is only read, and an empty one is valid input.
LevelStatistics ComputeLevelStatistics(const ObjectSet& set, int32_t mapInfoBytes)
{
    LevelStatistics s{};
    int hexen = gMapFormat == GAME_HEXEN;
    int32_t counts[STAT_ROWS] = {set.thingCount,  set.vertexCount,   set.lineDefCount,   set.sideDefCount,
                                 set.sectorCount, set.segCount,      set.subSectorCount, set.nodeCount,
                                 set.rejectBytes, set.blockmapBytes, set.behaviorBytes,  mapInfoBytes};
    // Bytes per record, in the row order of counts. Things and linedefs are larger in Hexen
    // format. The last four rows are byte counts already, hence the factor 1.
    int32_t sizes[STAT_ROWS] = {hexen ? 20 : 10, 4, hexen ? 16 : 14, 30, 26, 12, 4, 28, 1, 1, 1, 1};
    for (int r = 0; r < STAT_ROWS; r++) {
        s.counts[r] = counts[r];
        // The product is formed in 64 bits and capped, so a huge count cannot turn negative.
        s.bytes[r] = (int32_t)std::min<int64_t>((int64_t)counts[r] * sizes[r], INT32_MAX);
        // Rounds to the nearest kilobyte with an exact half going down: 512 bytes give 1023 / 1024
        // = 0, 513 give 1024 / 1024 = 1. The total adds these rounded figures, so it can differ
        // from the rounded sum of the bytes.
        s.kilobytes[r] = (int32_t)(((int64_t)s.bytes[r] + 511) / 1024);
        s.totalKilobytes += s.kilobytes[r];
    }
    // The MapInfo row shows only together with Behavior, because rows are cut off from the end of
    // the list.
    s.shownRows = set.behaviorBytes ? (mapInfoBytes ? 12 : 11) : 10;

    s.maxX = s.maxY = EMPTY_BOX_MAX;
    s.minX = s.minY = EMPTY_BOX_MIN;
    for (int32_t i = 0; i < set.vertexCount; i++) {
        s.maxX = std::max<int32_t>(s.maxX, set.vertexes[i].x);
        s.minX = std::min<int32_t>(s.minX, set.vertexes[i].x);
        s.maxY = std::max<int32_t>(s.maxY, set.vertexes[i].y);
        s.minY = std::min<int32_t>(s.minY, set.vertexes[i].y);
    }
    // These two values remain when there are no sectors. With sectors the search starts from the
    // integer limits instead, so the first sector replaces both whatever its heights are.
    s.maxZ = -32000;
    s.minZ = 32000;
    if (set.sectorCount > 0) {
        s.maxZ = INT32_MIN;
        s.minZ = INT32_MAX;
    }
    for (int32_t i = 0; i < set.sectorCount; i++) {
        s.maxZ = std::max<int32_t>(s.maxZ, set.sectors[i].ceilingHeight);
        s.minZ = std::min<int32_t>(s.minZ, set.sectors[i].floorHeight);
    }

    // The sets hold lookup results, not the names themselves, so names that resolve to the same
    // result count once.
    std::set<int32_t> flats, walls;
    for (int32_t i = 0; i < set.sectorCount; i++) {
        flats.insert(FindName8InList(-1, set.sectors[i].floorFlat, gFlatNames, gFlatNameCount));
        flats.insert(FindName8InList(-1, set.sectors[i].ceilingFlat, gFlatNames, gFlatNameCount));
    }
    for (int32_t i = 0; i < set.sideDefCount; i++)
        for (const char* n : {set.sideDefs[i].upper, set.sideDefs[i].middle, set.sideDefs[i].lower})
            walls.insert(FindName8InList(-1, n, gTextureNames, gTextureNameCount));
    s.flats = (int32_t)flats.size();
    s.walls = (int32_t)walls.size();

    // The part of the estimate that is equal for the three skills: a fixed amount, 12 per sector,
    // 4 per linedef and 12 per side a linedef refers to. Two sectors with six one-sided lines and
    // one two-sided line give 337 + 24 + 6 * 16 + 28 = 485. Sides are counted through the
    // linedefs, so a sidedef shared by two lines counts twice.
    int64_t base = 337 + 12 * (int64_t)set.sectorCount;
    for (int32_t i = 0; i < set.lineDefCount; i++)
        base += 4 + (set.lineDefs[i].frontSide != LINE_SIDE_NONE ? 12 : 0) +
                (set.lineDefs[i].backSide != LINE_SIDE_NONE ? 12 : 0);
    for (int32_t t = 0; t < set.thingCount; t++) {
        const Thing& th = set.things[t];
        // Type 11 is a deathmatch start and flag 0x10 marks Doom's multiplayer-only things;
        // neither enters the single-player estimate.
        if (th.type == 11 || (th.flags & 0x10))
            continue;
        ThingType* type = GetThingType(th.type);
        if (type->number == 0)
            continue;
        // Of the player starts only type 1 is counted, as a single-player game has one player.
        if (type->kind >= KIND_PLAYER1 && type->kind <= KIND_PLAYER8 && th.type != 1)
            continue;
        // Flag bits 0, 1 and 2 are easy, medium and hard: flags 3 add the thing to the first two
        // only.
        for (int b = 0; b < 3; b++)
            s.skillThings[b] += (th.flags >> b) & 1;
    }
    for (int b = 0; b < 3; b++)
        s.estimates[b] = (int32_t)std::min<int64_t>((int64_t)s.skillThings[b] * 156 + base, INT32_MAX);
    return s;
}

// Prints the rows up to shownRows, while the total line takes its figure as computed. The range
// lines put the maximum before the minimum.
std::vector<std::string> FirstPageLines(const LevelStatistics& s)
{
    std::vector<std::string> lines = {"Number of Object Statistics", " Description      Number Size Kb"};
    for (int r = 0; r < s.shownRows; r++)
        lines.push_back(FormatText("%-16s %6d %6d", kStatisticRowNames[r], s.counts[r], s.kilobytes[r]));
    lines.push_back(FormatText("                  Total  %5d", s.totalKilobytes));
    lines.push_back(FormatText("X range          %6d %6d", s.maxX, s.minX));
    lines.push_back(FormatText("Y range          %6d %6d", s.maxY, s.minY));
    lines.push_back(FormatText("Z range          %6d %6d", s.maxZ, s.minZ));
    lines.push_back(FormatText("#Floor&WallTxts  %6d %6d", s.flats, s.walls));
    lines.push_back("Save Game Estimates (< 180180)");
    lines.push_back(FormatText(" Easy    (%4d)    %10d ", s.skillThings[0], s.estimates[0]));
    lines.push_back(FormatText(" Medium  (%4d)    %10d ", s.skillThings[1], s.estimates[1]));
    lines.push_back(FormatText(" Hard    (%4d)    %10d ", s.skillThings[2], s.estimates[2]));
    return lines;
}

int BuildCategoryPage(const ObjectSet& set, uint32_t code, const char* title, CategoryPage* page)
{
    *page = CategoryPage{};
    page->title = title;
    // A category starts with a header row whose number is the code with the upper 16 bits set:
    // 0x8003 is found as 0xFFFF8003. The end marker stops the search when the game's table lacks
    // the category.
    const ThingType* row = gThingTypes;
    while (row->number != TYPE_TABLE_END && row->number != (0xFFFF0000u | code))
        row++;
    if (row->number == TYPE_TABLE_END)
        return 0;
    // The category's own types follow its header. The first number of 0x10000 or more, such as the
    // next header, ends them, and so does the sixtieth type.
    for (row++; row->number < 0x10000u && page->types.size() < 60; row++) {
        // strnlen stops at the field's size, so a description that fills it without a terminator
        // is not overrun. The length test below keeps an empty description from being indexed at
        // -1.
        size_t len = strnlen(row->description, sizeof row->description);
        if (row->description[0] == 'x' || (gMapFormat == 1 && len && row->description[len - 1] == '2'))
            continue;
        page->types.push_back(row->number);
    }
    if (page->types.empty())
        return 0;
    // The rows must be sized before counting, since the loop below indexes them directly.
    page->counts.assign(page->types.size(), std::vector<int32_t>(11, 0));
    for (int32_t t = 0; t < set.thingCount; t++)
        for (size_t k = 0; k < page->types.size(); k++)
            if (set.things[t].type == page->types[k])
                for (int b = 0; b < 11; b++)
                    if (set.things[t].flags & (1u << b)) {
                        // A thing counts once in each flag column it has set: flags 0x11 add to
                        // columns 0 and 4. One with none of bits 0 to 10 set appears nowhere on
                        // the page.
                        page->counts[k][b]++;
                        page->totals[b]++;
                    }
    return 1;
}

// Slot numbers index the list from SummarySlotNames, which tests the same conditions in the same
// order. Several pages may share a slot, and slots stay within 0 to 5 because ShowLevelStatistics
// sums them in a six-row array.
std::vector<CategoryPlan> CategoryPlanForGame()
{
    int zdoomHexen = gProject.zdoomHexenFormat != 0;
    if (gMapFormat == GAME_HEXEN && !zdoomHexen)
        return {{0x8002, "Players/Teleports", 0},
                {0x8003, "Enemies", 0},
                {0x8008, "Artifacts", 1},
                {0x8007, "Puzzle", 2},
                {0x8004, "Weapons", 3},
                {0x8005, "Ammunition", 4},
                {0x8006, "Keys", 5}};
    if (gMapFormat == 5)
        // Each page asks for its own category; the rebels live under 0x8080.
        return {{0x8002, "Players/Teleports", 0}, {0x8003, "Enemies", 0},   {0x8080, "Rebels ", 1},
                {0x8082, "Beggars ", 1},          {0x8081, "Peasants", 1},  {0x8083, "ShopKeepers", 1},
                {0x8008, "Equipment", 2},         {0x8085, "Equipment", 2}, {0x8004, "Weapons", 3},
                {0x8005, "Ammunition", 4},        {0x8006, "Keys", 5}};
    std::vector<CategoryPlan> plan = {{0x8002, "Players/Teleports", 0}, {0x8003, "Enemies", 0},
                                      {0x8008, "Equipment", 1},         {0x8004, "Weapons", 2},
                                      {0x8005, "Ammunition", 3},        {0x8006, "Keys", 4}};
    if (gMapFormat < 3 || zdoomHexen)
        plan.push_back({0x80F0, "New", 5});
    return plan;
}

// The position of a name is its slot number in CategoryPlanForGame. "New" comes last, so leaving
// it out does not shift the others.
std::vector<std::string> SummarySlotNames()
{
    if (gMapFormat == GAME_HEXEN && !gProject.zdoomHexenFormat)
        return {"Enemies", "Artifacts", "Puzzle", "Weapons", "Ammunition", "Keys"};
    if (gMapFormat == 5)
        return {"Enemies", "Rebels/etc", "Equipment", "Weapons", "Ammunition", "Keys"};
    std::vector<std::string> names = {"Enemies", "Equipment", "Weapons", "Ammunition", "Keys"};
    if (gMapFormat < 3 || gProject.zdoomHexenFormat)
        names.push_back("New");
    return names;
}

// --- drawing ---

namespace {

// Waits for a key or a mouse button: the key's code, 1 left, 2 right.
int WaitForKeyOrButton()
{
    MSG msg;
    // GetMessage gives 0 on WM_QUIT and -1 on an error; both end the wait with 27, the Escape key,
    // which also stops the remaining pages.
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_KEYDOWN)
            return (int)msg.wParam;
        if (msg.message == WM_LBUTTONUP)
            return 1;
        if (msg.message == WM_RBUTTONUP)
            return 2;
        // Only painting and timers go on while a page is up. Other messages are dropped here, so
        // input does not reach the window's own commands.
        if (msg.message == WM_PAINT || msg.message == WM_TIMER)
            DispatchMessage(&msg);
    }
    return 27;
}

// Draws straight onto the window and gives the device context back before waiting, so none is held
// while the user reads.
int DrawPage(HWND window, const std::vector<std::string>& lines, int columns)
{
    HDC dc = GetDC(window);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    int w = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8;
    int u = tm.tmHeight > 0 ? tm.tmHeight : 16;
    // Centres the text block across the map: 46 columns of 8 pixels are 368, so a width of 1024
    // gives x = 328 and a box from 320 to 696.
    int x = (gMapWidth - columns * w) / 2;
    // The page starts below a docked top tool bar, which would hide its
    // first lines.
    const int top = DockedTopHeight();
    RECT box = {x - 8, top, x + columns * w, top + 608};
    HBRUSH back = CreateSolidBrush(RGB(224, 224, 224));
    FillRect(dc, &box, back);
    DeleteObject(back);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    int y = top + 16;
    for (const std::string& line : lines) {
        TextOut(dc, x + w, y, line.c_str(), (int)line.size());
        y += u + 3;
    }
    SelectObject(dc, oldFont);
    ReleaseDC(window, dc);
    return WaitForKeyOrButton();
}

// Names are padded or cut to 22 characters, so a long description cannot push the numbers out of
// their columns. The last six flags are printed for Hexen only.
std::string CategoryRow(const std::string& name, const int32_t* c, int hexen)
{
    std::string row = FormatText("%-22.22s %5d%6d%6d%6d%6d", name.c_str(), c[0], c[1], c[2], c[3], c[4]);
    if (hexen)
        row += FormatText("%9d%6d%6d%6d%6d%6d", c[5], c[6], c[7], c[8], c[9], c[10]);
    return row;
}

}  // namespace

void ShowLevelStatistics(HWND mainWindow)
{
    LevelStatistics s = ComputeLevelStatistics(gLevel, ProjectMapInfoBytes());
    int key = DrawPage(mainWindow, FirstPageLines(s), 46);
    int hexen = gMapFormat == GAME_HEXEN;
    int columns = hexen || gProject.zdoomHexenFormat ? 97 : 57;
    int32_t slots[6][11] = {};
    std::vector<CategoryPlan> plan = CategoryPlanForGame();
    std::vector<int> slotSeen(6, 0);
    // The last key is tested before each page, so a right click or Escape on the first page
    // already ends the run. A category without types is passed over without waiting, and the
    // earlier key still stands.
    for (const CategoryPlan& p : plan) {
        if (key == 2 || key == 27)
            break;
        CategoryPage page;
        if (!BuildCategoryPage(gLevel, p.code, p.title, &page))
            continue;
        for (int b = 0; b < 11; b++)
            slots[p.slot][b] += page.totals[b];  // a slot adds up all its pages
        std::vector<std::string> lines = {
            page.title,
            hexen ? " Description             Easy   Med  Hard  Deaf Dormant Fighter Cleric Mage Single Coop Death"
                  : " Description             Easy   Med  Hard  Deaf   Net"};
        for (size_t k = 0; k < page.types.size(); k++)
            lines.push_back(CategoryRow(GetThingTypeDescription(page.types[k]), page.counts[k].data(), hexen));
        // The first 23 characters of the row are the blank name field and the space after it; the
        // label takes their place.
        lines.push_back("             Totals   " + CategoryRow("", page.totals, hexen).substr(23));
        key = DrawPage(mainWindow, lines, columns);
    }
    // The summary appears only after a full run, so sums from a half-finished plan are never
    // shown.
    if (key != 2 && key != 27) {
        std::vector<std::string> lines = {"Summary", " Description          Easy Medium Hard  Deaf   Net"};
        std::vector<std::string> names = SummarySlotNames();
        for (size_t k = 0; k < names.size(); k++)
            lines.push_back(FormatText("%-21s %3d%6d%6d%6d%6d", names[k].c_str(), slots[k][0], slots[k][1], slots[k][2],
                                       slots[k][3], slots[k][4]));
        DrawPage(mainWindow, lines, columns);
    }
    InvalidateRect(mainWindow, nullptr, 1);  // the map is drawn again
}
