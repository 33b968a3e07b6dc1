// The tool-bar command table: its rows by kind, the exceptions of its flags
// and messages, and the default user tool bars taken from it.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "common/controltoolbar.h"
#include "common/toolcommandtable.h"
#include "platform/window.h"

// Walks gToolCommands and sorts the rows by id, key and name, then looks up picked rows through
// FindToolCommand, and last lets SetDefaultToolBarButtons fill a local array whose button names
// are compared with known texts. The expected counts are written out here, so adding or removing a
// command, heading or separator means changing them too. No test stores a result for another, so
// they need no order.
TEST(ToolCommandTable, HoldsItsRowsByKind)
{
    // The counts add up to the table: 233 commands, 23 headings, 2 separators, the "Customize" and
    // "Erase Text" rows that no branch counts, and the end record make 261.
    int commands = 0, headings = 0, separators = 0, end = -1;
    std::set<int32_t> noLevel;
    for (int i = 0; i < kToolCommandCount; i++) {
        const ToolCommand& row = gToolCommands[i];
        if (row.id == -2)
            end = i;
        else if (row.id == 0) {
            separators++;
            EXPECT_EQ(std::strlen(row.name), 11u);
        } else if (row.id == -1 && row.key[0] == 0 && row.name[0]) {
            // Rows with id -1 that have a key text are not headings; without the key test
            // "Customize" and "Erase Text" could be counted here.
            headings++;
            // The cast matters where char is signed: there the byte 0x97 reads as -105 and would
            // never equal 0x97.
            EXPECT_EQ((unsigned char)row.name[0], 0x97) << row.name;
        } else if (row.id > 0) {
            commands++;
            EXPECT_TRUE(row.flags & TOOLCMD_CHECK_BUSY) << row.name;
            if (!(row.flags & TOOLCMD_NEEDS_LEVEL))
                noLevel.insert(row.id);
            // A name field has 20 bytes, so 19 characters are the most that still leave room for
            // the NUL.
            EXPECT_LT(std::strlen(row.name), 20u);
        }
    }
    EXPECT_EQ(end, kToolCommandCount - 1);
    EXPECT_EQ(commands, 233);
    EXPECT_EQ(headings, 23);
    EXPECT_EQ(separators, 2);
    EXPECT_STREQ(gToolCommands[end - 2].key, "Customize");
    EXPECT_STREQ(gToolCommands[end - 1].key, "Erase Text");
    EXPECT_STREQ(gToolCommands[0].name, "\x97\x97\x97 General \x97\x97\x97");

    // Needing no level, by group: a sample of each exception and of a row
    // next to it that does need one.
    for (int32_t id : {200,  1044, 1066, 450,  208,  1062, 207,  452,  2100, 1005, 1008, 1800,
                       1901, 493,  1907, 1908, 1025, 251,  1067, 2160, 4431, 4468, 7029, 7000})
        EXPECT_TRUE(noLevel.count(id)) << id;
    for (int32_t id :
         {2170, 210, 1012, 522, 203, 9206, 38, 1004, 1006, 1010, 1802, 1900, 1906, 1909, 1002, 1021, 472, 490, 521})
        EXPECT_FALSE(noLevel.count(id)) << id;
}

TEST(ToolCommandTable, MessagesModesAndKeys)
{
    struct Case {
        int32_t id;
        const char* name;
        const char* key;
        uint32_t message;
        uint16_t mode;
    };
    // On the WM_KEYDOWN rows the id is the virtual-key code itself, 38 for the up arrow and 37 for
    // the left one. The escape \x9B ends before the T because T is no hex digit; a text going on
    // with 0-9 or A-F would need a split literal.
    const Case cases[] = {
        {2170, "Zoom In", "+", WM_CHAR, 0},
        {2171, "Zoom Out", "-", WM_CHAR, 0},
        {38, "Scroll Up", "CursorUp", WM_KEYDOWN, 0},
        {37, "Scroll Left", "CursorLeft", WM_KEYDOWN, 0},
        {208, "View Internal ClipB", "Ctrl+B", WM_COMMAND, 0},
        {1002, "Save Level", "F2", WM_COMMAND, 0},
        {1025, "Open PWAD", "Shift+F5", WM_COMMAND, 0},
        {521, "Arc a Line", "", WM_COMMAND, 2},
        {601, "Y align side2", "", WM_COMMAND, 2},
        {487, "Ceil+Floor Dn", "", WM_COMMAND, 8},
        {1903, "Graphics-\x9BTextures", "", WM_COMMAND, 0},
        {4450, "Prefab K", "", WM_COMMAND, 0},
    };
    for (const Case& c : cases) {
        int index = -1;
        const ToolCommand* row = FindToolCommand(c.id, &index);
        // Stops the test on a missing row, because the lines below dereference it.
        ASSERT_NE(row, nullptr) << c.id;
        EXPECT_EQ(&gToolCommands[index], row);
        EXPECT_STREQ(row->name, c.name);
        EXPECT_STREQ(row->key, c.key);
        EXPECT_EQ(row->message, c.message) << c.name;
        EXPECT_EQ(row->mode, c.mode) << c.name;
    }
    // Two rows share 449: the first is found.
    EXPECT_STREQ(FindToolCommand(449, nullptr)->name, "Center Map");
    // The end record is in the table but must not be found by its own id.
    EXPECT_EQ(FindToolCommand(-2, nullptr), nullptr);
    // Headings with their odd blanks.
    for (const char* heading : {"\x97\x97\x97 Lumps  \x97\x97\x97", "\x97\x97\x97 Sector  \x97\x97\x97",
                                "\x97\x97\x97 GotoBookMark\x97\x97\x97", "\x97\x97\x97 Set BookMark\x97\x97\x97"}) {
        bool found = false;
        // Scans the table directly: the headings share id -1, so a lookup by id could give only
        // the first such row.
        for (const ToolCommand& row : gToolCommands)
            found = found || (row.id == -1 && std::strcmp(row.name, heading) == 0);
        EXPECT_TRUE(found) << heading;
    }
}

TEST(ToolCommandTable, DefaultBarsTakeTheirRowsNames)
{
    // The bars are numbered from 1, so slot 0 is left out of the checks.
    static ToolBarFile bars[kToolBarCount];
    SetDefaultToolBarButtons(bars);
    EXPECT_EQ(bars[1].buttons[0].commandId, 38u);
    EXPECT_STREQ(bars[1].buttons[0].name, "Scroll Up");
    EXPECT_STREQ(bars[1].buttons[9].name, "Grid 0");
    EXPECT_EQ(bars[1].buttons[22].commandId, 1009u);
    EXPECT_STREQ(bars[1].buttons[22].name, "Prefab Menu");
    EXPECT_STREQ(bars[1].buttons[23].name, "Check Level");
    // Bars without default commands still carry a text in their first button; its command id stays
    // 0, as checked below for bar 4.
    EXPECT_STREQ(bars[2].buttons[0].name, "-- empty Tool2 --");
    EXPECT_STREQ(bars[4].buttons[0].name, "-- empty Tool4 --");
    EXPECT_EQ(bars[4].buttons[0].commandId, 0u);
}
