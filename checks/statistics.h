// statistics.h - the level statistics pages (command 801): object counts
// and sizes, coordinate ranges, texture counts and save-game estimates on
// the first page, then the thing counts of each category by skill and
// play-mode flag, and a summary of the categories.
//
// DESIGN NOTES
// - The figures are computed into plain records (tests read them); the
//   pages only draw their text lines.
// - Counts are 32-bit; the pages print them in their columns.
// - The BEHAVIOR size is the level's own (read with the level); the
//   statistics never write it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/objects.h"
#include "platform/window.h"

enum { STAT_ROWS = 12 };

struct LevelStatistics {
    int32_t counts[STAT_ROWS];  // Things .. MapInfo
    int32_t bytes[STAT_ROWS];
    int32_t kilobytes[STAT_ROWS];
    int32_t totalKilobytes;
    int shownRows;  // 10, 11 with BEHAVIOR, 12 with MAPINFO too
    int32_t maxX, minX, maxY, minY, maxZ, minZ;
    int32_t flats, walls;    // distinct names (unknown names count as one)
    int32_t skillThings[3];  // easy, medium, hard
    int32_t estimates[3];
};
extern const char* const kStatisticRowNames[STAT_ROWS];

// The first page's figures of a level; mapInfoBytes is the project's
// MAPINFO size (0 when it comes from the main IWAD or is missing).
LevelStatistics ComputeLevelStatistics(const ObjectSet& set, int32_t mapInfoBytes);
// The MAPINFO size of the master directory as the first page counts it.
int32_t ProjectMapInfoBytes();
// The text lines of the first page, in order.
std::vector<std::string> FirstPageLines(const LevelStatistics& s);

// One category page: types (up to 60) and their eleven flag counts.
struct CategoryPage {
    std::string title;
    std::vector<uint32_t> types;
    std::vector<std::vector<int32_t>> counts;  // per type, flag bits 0 to 10
    int32_t totals[11];
};
// The page of category code (0x8002 ...); 0 when the category is missing
// or lists no types (the totals are then 0).
int BuildCategoryPage(const ObjectSet& set, uint32_t code, const char* title, CategoryPage* page);
// The pages in order with the summary slot each adds to (a slot adds up
// its pages), by the game in force.
struct CategoryPlan {
    uint32_t code;
    const char* title;
    int slot;
};
std::vector<CategoryPlan> CategoryPlanForGame();
std::vector<std::string> SummarySlotNames();

// The whole command on the main window.
void ShowLevelStatistics(HWND mainWindow);
