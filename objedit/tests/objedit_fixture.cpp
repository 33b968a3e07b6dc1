// objedit_fixture.cpp - the property editors' test set-up.
#include "objedit_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/appstate.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "core/lumps.h"
#include "mapview/viewstate.h"
#include "core/undo.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/headless.h"

#include "common/controlsettings.h"
#include "common/msgdialog.h"
#include "core/namelists.h"
#include "core/wad.h"
#include "objedit/objedithooks.h"
#include "objedit/sectorcmds.h"
#include "objedit/sectoredit.h"
#include "objedit/worklist.h"
#include "pictures/texdefs.h"
#include "platform/resources.h"
#include "platform/window.h"

// Puts the property editors into a known state, opens MAP01 with a chosen selection and queues
// answers for the dialogs a test will cause. A test resets, loads its level, queues the answers
// and then calls the editor; an answer runs when a dialog that matches it opens. To judge an edit,
// gLevel's arrays are copied before it and compared field by field afterwards. Nearly all of this
// state is global, so ObjEditTest's TearDown releases the lists, WADs, selection and undo steps
// for the next test.
void ResetObjEditForTest()
{
    ResetEditToolsForTest();
    // The name lists read TEXTURE1, TEXTURE2 and PNAMES through the pictures.
    FreeTexturePictures();
    InstallPictureHooks();
    ResetInputDialogMemory();
    gCurrentObject = -1;
    gEditorState = 0;
}

void MarkLevelOpen()
{
    // Created on the first call and reused for the rest of the run, so it must not be deleted by a
    // test.
    static HPALETTE palette;
    if (!palette) {
        // LOGPALETTE has room for one entry built in, so a count of 1 needs no larger allocation.
        LOGPALETTE lp{};
        lp.palVersion = 0x300;
        lp.palNumEntries = 1;
        palette = CreatePalette(&lp);
    }
    gMapPalette = palette;
    gEditorState = 1;
}

void AnswerArgs(const std::vector<int>& values, std::vector<std::string>* captions, std::string* title)
{
    // The values are copied into the answer because it runs after this function has returned.
    // captions and title are plain pointers and must still be valid when the dialog opens.
    HeadlessAnswerWith("EditHexenArgs", [values, captions, title](HWND dlg) {
        char text[128];
        // Captions are appended, so a vector that is used again keeps its older entries in front.
        if (captions)
            for (int i = 0; i < 5; i++) {
                GetDlgItemText(dlg, 1168 + i, text, sizeof text);
                captions->push_back(text);
            }
        if (title) {
            GetDlgItemText(dlg, 169, text, sizeof text);
            *title = text;
        }
        // Value i goes into field 1248 + i, so the third goes into 1250. Fields beyond the given
        // values keep what the dialog offered.
        for (size_t i = 0; i < values.size(); i++)
            HeadlessSetEditText(dlg, 1248 + (int)i, std::to_string(values[i]).c_str());
        HeadlessClickControl(dlg, IDOK);
    });
}

// Copies the elements themselves, so later edits and undo steps in gLevel do not reach the copy.
LevelCopy CopyLevel()
{
    LevelCopy c;
    c.things.assign(gLevel.things, gLevel.things + gLevel.thingCount);
    c.lineDefs.assign(gLevel.lineDefs, gLevel.lineDefs + gLevel.lineDefCount);
    c.sideDefs.assign(gLevel.sideDefs, gLevel.sideDefs + gLevel.sideDefCount);
    c.vertexes.assign(gLevel.vertexes, gLevel.vertexes + gLevel.vertexCount);
    c.sectors.assign(gLevel.sectors, gLevel.sectors + gLevel.sectorCount);
    return c;
}

// Adds an entry only when the values differ: a floor going from 0 to -8 in sector 4 becomes
// "sector 4 floor 0>-8".
template <class T>
static void Field(std::vector<std::string>& out, const char* kind, size_t i, const char* name, T a, T b)
{
    if (a != b)
        out.push_back(std::string(kind) + " " + std::to_string(i) + " " + name + " " + std::to_string(a) + ">" +
                      std::to_string(b));
}

// Reports sectors, things, linedefs, sidedefs and vertexes in that order, each by rising index.
// Tests compare the whole vector, so this order and the wording are part of their expectations.
std::vector<std::string> LevelDiff(const LevelCopy& before)
{
    std::vector<std::string> out;
    // The loops below index gLevel by the sizes of the copy. Unequal counts must end here, or they
    // could read past an array.
    if ((int)before.sectors.size() != gLevel.sectorCount || (int)before.things.size() != gLevel.thingCount ||
        (int)before.lineDefs.size() != gLevel.lineDefCount || (int)before.sideDefs.size() != gLevel.sideDefCount ||
        (int)before.vertexes.size() != gLevel.vertexCount)
        return {"object counts differ"};
    for (size_t i = 0; i < before.sectors.size(); i++) {
        const Sector &a = before.sectors[i], &b = gLevel.sectors[i];
        Field(out, "sector", i, "floor", a.floorHeight, b.floorHeight);
        Field(out, "sector", i, "ceiling", a.ceilingHeight, b.ceilingHeight);
        Field(out, "sector", i, "light", a.light, b.light);
        Field(out, "sector", i, "special", a.special, b.special);
        Field(out, "sector", i, "tag", a.tag, b.tag);
        // All eight bytes count, so a change behind the terminating zero is reported too, although
        // the printed name may look the same.
        if (memcmp(a.floorFlat, b.floorFlat, 8))
            out.push_back("sector " + std::to_string(i) + " floorflat " + Name8(b.floorFlat));
        if (memcmp(a.ceilingFlat, b.ceilingFlat, 8))
            out.push_back("sector " + std::to_string(i) + " ceilingflat " + Name8(b.ceilingFlat));
    }
    for (size_t i = 0; i < before.things.size(); i++) {
        const Thing &a = before.things[i], &b = gLevel.things[i];
        Field(out, "thing", i, "x", a.x, b.x);
        Field(out, "thing", i, "y", a.y, b.y);
        Field(out, "thing", i, "angle", a.angle, b.angle);
        Field(out, "thing", i, "type", a.type, b.type);
        Field(out, "thing", i, "flags", a.flags, b.flags);
        Field(out, "thing", i, "z", a.z, b.z);
        Field(out, "thing", i, "tid", a.tid, b.tid);
        Field(out, "thing", i, "special", (int)a.special, (int)b.special);
        for (int k = 0; k < 5; k++)
            Field(out, "thing", i, ("arg" + std::to_string(k)).c_str(), (int)a.args[k], (int)b.args[k]);
    }
    // Compared as raw bytes, which tells that a linedef changed but not which field.
    for (size_t i = 0; i < before.lineDefs.size(); i++)
        if (memcmp(&before.lineDefs[i], &gLevel.lineDefs[i], sizeof(LineDef)))
            out.push_back("linedef " + std::to_string(i) + " bytes");
    for (size_t i = 0; i < before.sideDefs.size(); i++) {
        const SideDef &a = before.sideDefs[i], &b = gLevel.sideDefs[i];
        if (memcmp(a.upper, b.upper, 8))
            out.push_back("sidedef " + std::to_string(i) + " upper " + Name8(b.upper));
        if (memcmp(a.lower, b.lower, 8))
            out.push_back("sidedef " + std::to_string(i) + " lower " + Name8(b.lower));
        if (memcmp(a.middle, b.middle, 8))
            out.push_back("sidedef " + std::to_string(i) + " middle " + Name8(b.middle));
        // Offsets and sector share one entry, however many of the three differ.
        if (a.xOffset != b.xOffset || a.yOffset != b.yOffset || a.sector != b.sector)
            out.push_back("sidedef " + std::to_string(i) + " other");
    }
    for (size_t i = 0; i < before.vertexes.size(); i++)
        if (memcmp(&before.vertexes[i], &gLevel.vertexes[i], sizeof(Vertex)))
            out.push_back("vertex " + std::to_string(i) + " bytes");
    return out;
}

void ObjEditTest::SetUp()
{
    ResetObjEditForTest();
    // Drops a menu hook that an earlier test installed.
    gObjEditHooks = ObjEditHooks{};
    ResetSectorCommandState();
}

void ObjEditTest::TearDown()
{
    FreeNameLists();
    CloseWads('A', 1, 0);
    ClearWadSlots();
    FreeIndexList(&gSelection);
    ClearUndoStack();
    // An answer still queued means that a dialog the test counted on did not open.
    EXPECT_EQ(0, HeadlessUnusedAnswers()) << "answers left unused";
}

void ObjEditTest::OpenMap01(uint16_t mode, const std::vector<uint32_t>& selected)
{
    LoadFreedoom2Level("MAP01");
    // The editor always has its game file open: the flat panes list and
    // draw its flats.
    if (gMasterDirUsed == 0) {
        // Skipped when a WAD is already open, so a test may call OpenMap01 again with another mode
        // or selection.
        OpenFreedoom2();
        BuildTextureNameList();
        BuildFlatNameList();
    }
    gEditMode = mode;
    // The old selection goes first. {4, 7, 9} is then pushed as 9, 7, 4, which leaves 4 at the
    // head.
    FreeIndexList(&gSelection);
    // The head of the selection is the most recently selected object.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        PushIndex(&gSelection, *it);
    // The current object follows the first one listed, or is 0 when nothing is selected.
    gCurrentObject = selected.empty() ? 0 : (int32_t)selected.front();
}


static void TestCategoryMenu(HWND owner, int x, int y, const TypeCategory* table, int)
{
    HMENU popup = CreatePopupMenu();
    // The table ends at id 0, and 0xFFFF stands for a separator. An entry with 'x' as its sixth
    // character is left out, so each text needs at least five characters for that index to be
    // readable.
    for (const TypeCategory* c = table; c->id != 0; c++) {
        if (c->id == 0xFFFF)
            AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
        else if (c->menuText[5] != 'x')
            AppendMenu(popup, MF_STRING, c->commandId, c->menuText);
    }
    // Without TPM_RETURNCMD the chosen commandId reaches the owner as WM_COMMAND, not as the
    // return value.
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
    DestroyMenu(popup);
}

// Call it after SetUp, which clears the hooks.
void InstallTestMenuHooks() { gObjEditHooks.trackCategoryMenu = TestCategoryMenu; }

void AnswerDialog(const char* match, std::function<void(HWND)> act, int last)
{
    HeadlessAnswerWith(match, [act, last](HWND dlg) {
        act(dlg);
        // Closing waits for a later step, so that the messages act has caused are handled first.
        // The handle and the id are captured by value, because the outer answer has returned by
        // then.
        HeadlessStep([dlg, last] {
            if (last == IDCANCEL)
                PostMessage(dlg, WM_COMMAND, IDCANCEL, 0);  // Esc
            else
                HeadlessClickControl(dlg, last);
        });
    });
}


void AnswerMessage(const char* title, bool yes, std::string* lines)
{
    HeadlessAnswerWith(title, [yes, lines](HWND dlg) {
        // Without parameters no lines are collected, but the window is still answered.
        auto* p = (MessageWindowParams*)GetWindowLongPtr(dlg, DWLP_USER);
        // Each line is followed by '|', so an empty line shows as "||" and the text ends in '|'.
        for (int i = 0; p && lines && i < p->lineCount && p->lines[i].text; i++)
            *lines += std::string(p->lines[i].text) + "|";
        PostMessage(dlg, WM_COMMAND, yes ? IDOK : IDCANCEL, 0);
    });
}
