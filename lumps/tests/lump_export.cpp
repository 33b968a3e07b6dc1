// lump_export.cpp - the lump export dialog on freedoom: the list and its
// filters, the exports one at a time and in batches, grouped PWADs, the
// palette report.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/controldisplay.h"
#include "common/controlsettings.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "lumps/lumpexportdlg.h"
#include "lumps/tests/lumps_fixture.h"
#include "pictures/lumpkinds.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "testsupport/wadfixture.h"

namespace {

[[maybe_unused]] std::string Name8(const char* name)
{
    char text[9] = {};
    memcpy(text, name, 8);
    return text;
}

// Counts of the listed lumps by the filter that lists them.
std::map<std::string, int> CountByFilter()
{
    std::map<std::string, int> counts;
    for (const LumpListItem& item : gExportList) {
        switch (item.kind) {
        case LUMP_KIND_PIC:
        case LUMP_KIND_PNG: counts["Graphics"]++; break;
        case LUMP_KIND_FLAT:
        case LUMP_KIND_SCREEN:
        case LUMP_KIND_SHORT_SCREEN:
        case LUMP_KIND_RAW_SIZED:
        case LUMP_KIND_IMGZ: counts["Flats"]++; break;
        case LUMP_KIND_DOOMSOUND:
        case LUMP_KIND_WAVE: counts["Sounds"]++; break;
        case LUMP_KIND_MUS:
        case LUMP_KIND_MIDI: counts["Midi/Mus"]++; break;
        case LUMP_KIND_LEVEL: counts["Levels"]++; break;
        default: counts[item.size == 0 ? "Control" : "Other"]++; break;
        }
    }
    return counts;
}

}  // namespace

class LumpExportList : public ::testing::Test {
protected:
    void SetUp() override { gExportOptions = ExportOptions{}; }
};

TEST_F(LumpExportList, FreedoomCountsByFilter)
{
    struct Case {
        const char* iwad;
        int32_t all, withLevels;
    } cases[] = {{kFreedoom2, 3297, 3329}, {kFreedoom1, 2685, 2721}};
    for (const Case& c : cases) {
        ResetLumpsForTest(c.iwad);
        gExportOptions = ExportOptions{};
        EXPECT_EQ(FillExportLumpList(nullptr, 0, 0, 1), c.all) << c.iwad;
        if (c.iwad == kFreedoom2) {
            std::map<std::string, int> want = {{"Graphics", 2783}, {"Flats", 233}, {"Sounds", 103},
                                               {"Midi/Mus", 35},   {"Other", 125}, {"Control", 18}};
            EXPECT_EQ(CountByFilter(), want);
        }
        gExportOptions.levels = 1;
        EXPECT_EQ(FillExportLumpList(nullptr, 0, 0, 1), c.withLevels) << c.iwad;
        // The IWAD's lumps are left out for "External Files Only".
        EXPECT_EQ(FillExportLumpList(nullptr, 0, 1, 1), 0) << c.iwad;
    }
}

// DeuTex's -usedidx finds the same colours unused by every picture and flat.
TEST_F(LumpExportList, PaletteIndexesNoPictureUses)
{
    struct Case {
        const char* iwad;
        int unused;
        std::vector<int> indexes;
    } cases[] = {{kFreedoom2, 6, {168, 190, 191, 208, 224, 240}}, {kFreedoom1, 7, {}}};
    for (const Case& c : cases) {
        ResetLumpsForTest(c.iwad);
        uint8_t used[256];
        EXPECT_EQ(CountUnusedPaletteIndexes(used), c.unused) << c.iwad;
        std::vector<int> unused;
        for (int i = 0; i < 256; i++)
            if (!used[i])
                unused.push_back(i);
        if (!c.indexes.empty())
            EXPECT_EQ(unused, c.indexes);
        else
            EXPECT_EQ(unused.back(), 251) << c.iwad;
    }
}
