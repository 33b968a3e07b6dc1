// options_sheet.cpp - F5's "Voskmar Options" on freedoom2 MAP01: every
// control of the pages reaches its field on apply, numbers are clamped,
// Cancel keeps the records and the files, OK writes only what changed, and
// "Set Main IWAD" changes the game or leaves everything as it was.
#include <cstring>
#include <fstream>
#include <functional>

#include "common/appstate.h"
#include "common/controlio.h"
#include "common/controldisplay.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "checks/nodebuild.h"
#include "core/gamedefs.h"
#include "core/memory.h"
#include "core/objects.h"
#include "core/objprim.h"
#include "core/projectwads.h"
#include "core/wad.h"
#include "gfxedit/pickers.h"
#include "mapview/mapdraw.h"
#include "mapview/palette.h"
#include "pictures/texdefs.h"
#include "platform/framebuffer.h"
#include "testsupport/wadfixture.h"
#include "platform/propsheet.h"
#include "platform/sound.h"
#include "shell/options.h"
#include "shell_fixture.h"

namespace {

// The position of each page in the property sheet, from 0 for PAGE_PROJECT to 8 for PAGE_3D. The
// values are passed as the index to PropSheetSetCurSel, so the order here has to follow the order
// of the sheet's tabs.
enum { PAGE_PROJECT, PAGE_MAP, PAGE_ZOOM, PAGE_NODE, PAGE_TEXTURE, PAGE_CHECK, PAGE_COLOR, PAGE_SOUND, PAGE_3D };

// The value of a 1- or 2-byte field as a number.
struct FieldRef {
    // Points into one of the two global records and is read afresh at each Get, so a table built
    // before the editor starts still shows the value the field holds later.
    void* p;
    int size;
    // One byte is read unsigned and any other size as a signed 16-bit number. A field wider than
    // two bytes would not be read whole, so the tables may only name 1- and 2-byte fields.
    int Get() const { return size == 1 ? *static_cast<uint8_t*>(p) : *static_cast<int16_t*>(p); }
};
// The size comes from the field itself, so a table row cannot disagree with the record. The cast
// to int avoids a narrowing error inside the braces.
#define E(f)                                                                                                           \
    FieldRef { &gEditorSettings.f, (int)sizeof gEditorSettings.f }
#define P(f)                                                                                                           \
    FieldRef { &gProject.f, (int)sizeof gProject.f }

// The page is part of the key because control ids repeat between pages: 241 is lineMergeDrag on
// the Project page and soundErrors on the Sound page.
struct BoxCase {
    int page, id;
    FieldRef field;
    int checkedValue;  // what a checked box stores (1, or 900; 0 for the inverted box)
};

}  // namespace

// The frame of the tests: WithSheet queues the work, opens the sheet and runs the editor to its
// end, while the test's lambdas gather values into locals that are checked after the run.
class OptionsSheetTest : public EditorRunTest {
protected:
    void SetUp() override
    {
        EditorRunTest::SetUp();
        FirstRunAndClose();
    }

    // Presses F5 on the open level and runs act in the sheet; then closes
    // the editor without the question of unsaved changes. `before` runs
    // first, on the open level.
    void WithSheet(std::function<void()> before, std::function<void(HWND)> act, std::function<void()> after = nullptr)
    {
        // The lambdas are copied into the step, but what they captured by reference are locals of
        // the test. That holds because Run below returns before the test body goes on.
        HeadlessStep([=] {
            if (before)
                before();
            // The answer is registered before the key that opens the sheet, so act is already
            // waiting when a window of that title comes up.
            HeadlessAnswerWith("Voskmar Options", act);
            HeadlessKey(VK_F5);
            // Queued after the key, so `after` sees the fields and the level once the sheet has
            // been closed by act.
            HeadlessStep([=] {
                if (after)
                    after();
                // Cleared only after `after` has run, so a test can still read the true number of
                // changes there. With a count left standing, the close would bring up the question
                // of unsaved changes.
                gLevel.changes = 0;
                gLevel.geometryChanges = 0;
                PostMessage(gMainWindow, WM_CLOSE, 0, 0);
            });
        });
        // Blocks until the editor has closed. What follows WithSheet in a test therefore sees the
        // final state, and the globals can still be read.
        Run();
    }

    // Brings the page to the front and returns its window, which is why callers can use the result
    // directly for the controls on it.
    static HWND Page(HWND sheet, int index) { return PropSheetSetCurSel(sheet, index); }
    // Sent and not posted: the apply has been carried out when this returns, so the caller can
    // read the fields on its next line.
    static void Apply(HWND sheet) { SendMessage(sheet, WM_COMMAND, ID_APPLY_NOW, 0); }
};

// Every check box and radio of the pages, clicked once: the field flips on
// OK (the BOOM switch is cleared again by the ZDOOM-Hexen conflict).
TEST_F(OptionsSheetTest, EveryCheckBoxReachesItsFieldOnOk)
{
    // Each page and id pair stands here once. All rows are clicked in one sheet before a single
    // OK, so a second row for the same box would flip it back and the check would fail. Rows of
    // the same page may come in another order, but the row for control 281 has to stay, since it
    // sets off the conflict checked at the end.
    const BoxCase cases[] = {
        {PAGE_PROJECT, 246, E(autoLoadLevels), 1},
        {PAGE_PROJECT, 247, E(autoStartProgram), 1},
        {PAGE_PROJECT, 253, E(allowDuplicates), 1},
        {PAGE_PROJECT, 252, E(duplicateLumpMsg), 1},
        {PAGE_PROJECT, 1059, E(autoSideUnpack), 1},
        {PAGE_PROJECT, 268, E(groupSave), 1},
        {PAGE_PROJECT, 245, E(additiveSelect), 1},
        {PAGE_PROJECT, 248, E(gridDashed), 1},
        {PAGE_PROJECT, 249, E(selectBoxDashed), 1},
        {PAGE_PROJECT, 287, E(selectedObjectsSolid), 1},
        {PAGE_PROJECT, 251, E(vertexArrows), 1},
        {PAGE_PROJECT, 250, E(alwaysShowVertex), 1},
        {PAGE_PROJECT, 1070, E(displaySolidThings), 1},
        {PAGE_PROJECT, 1065, E(displayRoundThings), 1},
        {PAGE_PROJECT, 1069, E(showObjectTip), 1},
        {PAGE_PROJECT, 1062, E(showDetailedScroll), 1},
        {PAGE_PROJECT, 1064, E(showDetailedZoom), 1},
        {PAGE_PROJECT, 273, E(noIwadWarning), 1},
        {PAGE_PROJECT, 254, E(expertMode), 1},
        {PAGE_PROJECT, 1068, P(anyNamespaceNames), 1},
        {PAGE_PROJECT, 281, P(zdoomHexenFormat), 1},
        {PAGE_PROJECT, 288, P(glNodes), 1},
        {PAGE_PROJECT, 258, E(dragOverlapCheck), 1},
        {PAGE_PROJECT, 243, E(vertexMergeDrag), 1},
        {PAGE_PROJECT, 241, E(lineMergeDrag), 1},
        {PAGE_PROJECT, 1058, E(lineMergePaste), 1},
        {PAGE_PROJECT, 242, E(vertexSplitDrag), 1},
        {PAGE_PROJECT, 257, E(vertexDeleteJoin), 1},
        {PAGE_PROJECT, 1061, P(decorateProcess), 1},
        {PAGE_PROJECT, 1060, P(decorateTypeReplace), 1},
        {PAGE_PROJECT, 275, E(decimalTypes), 1},
        {PAGE_PROJECT, 1063, E(usePwadPalette), 1},
        {PAGE_PROJECT, 1057, E(clickMovesMapOff), 0},
        {PAGE_PROJECT, 1066, E(mouseWheelModeChange), 1},
        {PAGE_PROJECT, 282, E(leftClickOk), 1},
        {PAGE_PROJECT, 1067, E(restoreCursor), 1},
        {PAGE_PROJECT, 272, E(cursorKeysMoveMap), 1},
        {PAGE_PROJECT, 265, E(deleteSectorThings), 1},
        {PAGE_PROJECT, 263, E(moveSectorThings), 1},
        {PAGE_PROJECT, 264, E(dragSectorThings), 1},
        {PAGE_PROJECT, 256, E(sectorJoinDrawing), 1},
        {PAGE_PROJECT, 267, E(keepExtraVertexDrawing), 1},
        {PAGE_PROJECT, 269, E(toolContinue), 1},
        {PAGE_PROJECT, 266, E(smartDraw), 1},
        {PAGE_PROJECT, 285, E(autoDrawIntersections), 1},
        {PAGE_PROJECT, 286, E(newIntersectionSectors), 1},
        {PAGE_MAP, 262, E(undoEnabled), 1},
        {PAGE_MAP, 278, E(dollarCorrect3D), 1},
        {PAGE_MAP, 279, E(tagLine), 1},
        {PAGE_NODE, 297, E(mergeDuplicateVertices), 1},
        {PAGE_NODE, 298, E(fixGlNodes), 1},
        {PAGE_NODE, 304, E(forceExtendedNodes), 1},
        {PAGE_NODE, 299, E(showNodeBuild), 1},
        {PAGE_NODE, 305, P(suppressExtendedMessages), 1},
        {PAGE_NODE, 301, E(ignoreTwoSided), 1},
        {PAGE_NODE, 302, E(specialSectorTags), 900},
        {PAGE_NODE, 303, E(specialLineTags), 900},
        {PAGE_NODE, 306, P(zeroNodes), 1},
        {PAGE_NODE, 307, P(zeroReject), 1},
        {PAGE_NODE, 308, P(zeroBlockmap), 1},
        {PAGE_NODE, 148, P(glNodesV3), 1},
        {PAGE_NODE, 149, P(customNodeBuilder), 1},
        {PAGE_CHECK, 580, E(checkUpperTexture), 1},
        {PAGE_CHECK, 581, E(checkNormalTexture), 1},
        {PAGE_CHECK, 582, E(checkLowerTexture), 1},
        {PAGE_CHECK, 583, E(checkXOffsets), 1},
        {PAGE_CHECK, 584, E(checkYOffsets), 1},
        {PAGE_CHECK, 585, E(checkMultiPatch), 1},
        {PAGE_CHECK, 586, E(checkSectorClosed1), 1},
        {PAGE_CHECK, 587, E(checkSectorClosed2), 1},
        {PAGE_CHECK, 588, E(checkSectorClosed3), 1},
        {PAGE_CHECK, 589, E(checkThingsInSector), 1},
        {PAGE_CHECK, 590, E(checkThingsOnTop), 1},
        {PAGE_CHECK, 601, E(checkThingShooter), 1},
        {PAGE_CHECK, 591, E(checkTags), 1},
        {PAGE_CHECK, 592, E(checkKeys), 1},
        {PAGE_CHECK, 593, E(checkDuplicateSidedefs), 1},
        {PAGE_CHECK, 597, E(checkDuplicateLinedefs), 1},
        {PAGE_CHECK, 596, E(checkDuplicateVertices), 1},
        {PAGE_CHECK, 598, E(checkOverlappingLinedefs), 1},
        {PAGE_CHECK, 594, E(checkShortLines), 1},
        {PAGE_CHECK, 599, E(checkPlayerStarts), 1},
        {PAGE_CHECK, 600, E(checkThingTypes), 1},
        {PAGE_SOUND, 240, E(soundSelect), 1},
        {PAGE_SOUND, 241, E(soundErrors), 1},
        {PAGE_SOUND, 242, E(waveSounds), 1},
        {PAGE_SOUND, 243, E(vertexSounds), 1},
        {PAGE_SOUND, 280, E(playMidiAndSound), 1},
        {PAGE_3D, 1065, E(prompt3DOptions), 1},
    };
    // Sized in advance because the lambdas fill them by index, one slot for each row of the table.
    std::vector<int> before(std::size(cases)), after(std::size(cases));
    // -1 is a value none of the three can take once its step has run, so a step that was skipped
    // shows as a failure.
    int boomBefore = -1, boomAfter = -1, scriptBoxEnabled = -1;
    // Both boxes are expected once in the whole run. They are answered in advance, and the checks
    // at the end count them in the log and make sure that no answer is left over.
    HeadlessAnswer("Option change", IDOK);
    HeadlessAnswer("BOOM support Disabled", IDOK);
    WithSheet(
        [&] {
            // Hexen format off and BOOM on, so the flip meets the conflict.
            gProject.zdoomHexenFormat = 0;
            // Set together with the cleared Hexen switch: the click on control 281 turns that
            // switch on, and the two settings then meet on OK.
            gProject.zdoomBoomTypes = 1;
            boomBefore = 1;
            // Read after the two assignments above, so the row for zdoomHexenFormat starts from 0
            // and is expected to end at 1.
            for (size_t i = 0; i < std::size(cases); i++)
                before[i] = cases[i].field.Get();
        },
        [&](HWND sheet) {
            // The page is selected again for each row, also when it is the same as for the row
            // before.
            for (const BoxCase& c : cases) {
                HWND page = Page(sheet, c.page);
                // A failed ASSERT leaves only this lambda, not the test, so the checks after the
                // run are still made.
                ASSERT_NE(nullptr, page) << c.id;
                // A result of 1 means that the control took the click. A missing control is thus
                // reported here by its id, apart from the check of its field.
                EXPECT_EQ(1, HeadlessClickControl(page, c.id)) << c.id;
            }
            // Read after all boxes were clicked but before OK: with the Hexen format now checked,
            // control 283 must already be disabled on the page.
            scriptBoxEnabled = IsWindowEnabled(GetDlgItem(Page(sheet, PAGE_PROJECT), 283));
            HeadlessClickControl(sheet, IDOK);
        },
        [&] {
            // Second reading through the same pointers, now that OK has stored the pages.
            for (size_t i = 0; i < std::size(cases); i++)
                after[i] = cases[i].field.Get();
            boomAfter = gProject.zdoomBoomTypes;
        });
    for (size_t i = 0; i < std::size(cases); i++) {
        const BoxCase& c = cases[i];
        // Turns the stored value into the state of the box. With checkedValue 1 or 900 any value
        // but 0 means checked. For the inverted box, checkedValue 0, it is the other way round: a
        // stored 0 means checked.
        const bool wasChecked = c.checkedValue ? before[i] != 0 : before[i] == 0;
        // One click gives the opposite state. A stored 900 counts as checked and becomes 0; a
        // stored 0 with checkedValue 900 becomes 900. For the inverted box a stored 0 was checked
        // and becomes 1, and a stored 1 was clear and becomes 0.
        const int expected = wasChecked ? (c.checkedValue ? 0 : 1) : c.checkedValue;
        EXPECT_EQ(expected, after[i]) << "control " << c.id;
    }
    EXPECT_EQ(1, boomBefore);
    EXPECT_EQ(0, boomAfter);
    EXPECT_EQ(0, scriptBoxEnabled);
    // Exactly one of each: however many fields change, the notice must not come up again for each
    // of them.
    EXPECT_EQ(1, HeadlessCountLog("dialog", "Option change"));
    EXPECT_EQ(1, HeadlessCountLog("dialog", "BOOM support Disabled"));
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// One text typed into one edit box and the number its field must hold after an apply.
struct NumberCase {
    int page, id;
    const char* text;
    // A function in place of a FieldRef, since these fields also include fractions and values
    // beyond 16 bits, such as the limit of 8000000.
    std::function<double()> field;
    // -1 is a marker and not a number: it says that the text is refused and the field keeps the
    // value it had before this row. No row can therefore expect a true -1.
    double expected;
};

// The number fields with the cases at their edges, applied one by one.
TEST_F(OptionsSheetTest, NumbersAreClampedOrKeptOnApply)
{
    // Makes a reader from a pointer to a member of EditorSettings. The member is captured by
    // value, and the global record is looked at only when the reader is called.
    auto es = [](auto member) { return [member] { return (double)(gEditorSettings.*member); }; };
    // Rows run in order and build on each other. 99999999999 does not fit 32 bits and must still
    // end at the upper limit. 65541 is 65536 + 5, so it would pass as 5 if it were cut to 16 bits,
    // but 100 is wanted. A number out of range does not always go to the nearest limit: 13 becomes
    // 1 for click1Sound and 0 for the sound test number, while 99 becomes 12 for
    // toolBarModeErrorSound.
    const NumberCase cases[] = {
        {PAGE_PROJECT, 1248, "20000", es(&EditorSettings::additionalLumpEntries), 10000},
        {PAGE_PROJECT, 1248, "-5", es(&EditorSettings::additionalLumpEntries), 0},
        {PAGE_PROJECT, 274, "99999999999", es(&EditorSettings::textureSizeLimit), 8000000},
        {PAGE_PROJECT, 274, "-99999999999", es(&EditorSettings::textureSizeLimit), 0},
        {PAGE_PROJECT, 1251, "8", es(&EditorSettings::previewLineLimit), 16},
        {PAGE_PROJECT, 1249, "-30", es(&EditorSettings::popupEntryAdjust), -20},
        {PAGE_PROJECT, 1250, "7", es(&EditorSettings::popupSeparatorAdjust), 7},
        {PAGE_MAP, 351, "12.5", es(&EditorSettings::drawingSelectRange), -1},  // kept
        {PAGE_MAP, 351, "10.0", es(&EditorSettings::drawingSelectRange), 10.0},
        {PAGE_MAP, 351, "0.0", es(&EditorSettings::drawingSelectRange), 0.0},
        {PAGE_MAP, 355, "4.5", es(&EditorSettings::vertexMergeTolerance), -1},
        {PAGE_MAP, 360, "-100", es(&EditorSettings::xAlignMin), -255},
        {PAGE_MAP, 1256, "1001", es(&EditorSettings::undoDepth), 1000},
        {PAGE_MAP, 1256, "5", es(&EditorSettings::undoDepth), 10},
        {PAGE_MAP, 359, "70000", es(&EditorSettings::gridUpper), 4096},
        {PAGE_ZOOM, 387, "1000", [] { return (double)gEditorSettings.zoomInFactor; }, 1.011},
        {PAGE_ZOOM, 1253, "", [] { return (double)gEditorSettings.numberKeyZoom[5]; }, 0.001},
        {PAGE_ZOOM, 386, "2000", [] { return (double)gEditorSettings.zoomOutFactor; }, 0.99},
        {PAGE_NODE, 300, "3", es(&EditorSettings::splitFactor), 5},
        {PAGE_NODE, 300, "250", es(&EditorSettings::splitFactor), 100},
        {PAGE_NODE, 300, "65541", es(&EditorSettings::splitFactor), 100},
        {PAGE_TEXTURE, 507, "300", [] { return (double)gTextureControl.sectorLight; }, 255},
        {PAGE_TEXTURE, 508, "256", [] { return (double)gTextureControl.lightStep; }, 255},
        {PAGE_TEXTURE, 508, "0", [] { return (double)gTextureControl.lightStep; }, 1},
        {PAGE_TEXTURE, 506, "300", [] { return (double)gTextureControl.heightStep; }, 256},
        {PAGE_TEXTURE, 505, "-40000", [] { return (double)gTextureControl.floorHeight; }, -32000},
        {PAGE_TEXTURE, 509, "99999999999", [] { return (double)gTextureControl.ceilingHeight; }, 32000},
        {PAGE_CHECK, 1248, "12", es(&EditorSettings::shortestLineCheck), 8},
        {PAGE_CHECK, 1248, "-3", es(&EditorSettings::shortestLineCheck), 0},
        {PAGE_SOUND, 244, "13", es(&EditorSettings::click1Sound), 1},
        {PAGE_SOUND, 257, "99", es(&EditorSettings::toolBarModeErrorSound), 12},
        {PAGE_SOUND, 245, "0", es(&EditorSettings::click2Sound), 0},
        {PAGE_SOUND, 252, "13", [] { return (double)gSoundTestNumber; }, 0},
    };
    // Here `kept` is the field just before each row is typed and `got` the field just after its
    // apply.
    std::vector<double> got(std::size(cases)), kept(std::size(cases));
    // The restart notice comes with each change of the extra lump entries.
    HeadlessAnswer("Exit and Restart Voskmar", IDOK);
    // Two answers for two changes: the first row brings the entries to 10000 and the second to 0.
    HeadlessAnswer("Exit and Restart Voskmar", IDOK);
    WithSheet(nullptr, [&](HWND sheet) {
        for (size_t i = 0; i < std::size(cases); i++) {
            const NumberCase& c = cases[i];
            HWND page = Page(sheet, c.page);
            // Taken anew for each row, because earlier rows may have changed the same field. It is
            // what a row marked -1 is compared with.
            kept[i] = c.field();
            HeadlessSetEditText(page, c.id, c.text);
            // Each row gets its own apply, so several texts can go through the same control in one
            // sheet, as 3, 250 and 65541 do through control 300.
            Apply(sheet);
            got[i] = c.field();
        }
        // The values were noted after each apply, so how the sheet is closed no longer matters to
        // the checks.
        HeadlessClickControl(sheet, IDCANCEL);
    });
    for (size_t i = 0; i < std::size(cases); i++) {
        const NumberCase& c = cases[i];
        // Resolves the marker: for "12.5" in the selection range the wanted value is what the
        // field held before, for "10.0" it is 10.
        double want = c.expected == -1 ? kept[i] : c.expected;
        // The comparison leaves room for rounding: a number near 1.011 held in single precision
        // can be off by about 6e-8, well inside 1e-6.
        EXPECT_NEAR(want, got[i], 1e-6) << "control " << c.id << " text \"" << c.text << "\"";
    }
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// Cancel with changed boxes keeps every record and file; OK with one box
// changed writes VOSK.CHK differing at that field only.
TEST_F(OptionsSheetTest, CancelKeepsFilesAndOkChangesOnlyTheField)
{
    // WithSheet opens the sheet once, but this test needs it twice in one run, so it nests its own
    // steps: save and note, then Cancel and note, then OK and note. The steps capture by
    // reference, which holds because Run returns before these locals end.
    std::string chk, prj, chkAfterCancel, prjAfterCancel, chkAfterOk, prjAfterOk;
    uint8_t groupSave = 0, groupSaveAfterCancel = 0;
    HeadlessStep([&] {
        // Saving first brings the files level with the records in memory. Otherwise the later OK
        // could also write out older differences and more than one byte would change.
        SaveChkAndPrj();
        chk = FileText("VOSK.CHK");
        prj = FileText("DOOM2.PRJ");
        groupSave = gEditorSettings.groupSave;
        HeadlessAnswerWith("Voskmar Options", [](HWND sheet) {
            HWND page = PropSheetSetCurSel(sheet, PAGE_PROJECT);
            HeadlessClickControl(page, 268);
            // A second box on another page, so the Cancel has to drop changes from two pages and
            // not only from the one shown.
            HeadlessClickControl(PropSheetSetCurSel(sheet, PAGE_MAP), 262);
            HeadlessClickControl(sheet, IDCANCEL);
        });
        HeadlessKey(VK_F5);
        HeadlessStep([&] {
            // Runs when the first sheet has closed. The second sheet is opened from inside this
            // step, which keeps the order fixed.
            chkAfterCancel = FileText("VOSK.CHK");
            prjAfterCancel = FileText("DOOM2.PRJ");
            groupSaveAfterCancel = gEditorSettings.groupSave;
            HeadlessAnswerWith("Voskmar Options", [](HWND sheet) {
                // The same box as in the cancelled sheet, clicked once. Had the Cancel left its
                // state behind, this click would bring back the old value and no byte would
                // differ.
                HeadlessClickControl(PropSheetSetCurSel(sheet, PAGE_PROJECT), 268);
                HeadlessClickControl(sheet, IDOK);
            });
            HeadlessKey(VK_F5);
            HeadlessStep([&] {
                chkAfterOk = FileText("VOSK.CHK");
                prjAfterOk = FileText("DOOM2.PRJ");
                // Done by hand here because WithSheet, which otherwise clears the counts before
                // the close, is not used.
                gLevel.changes = 0;
                gLevel.geometryChanges = 0;
                PostMessage(gMainWindow, WM_CLOSE, 0, 0);
            });
        });
    });
    Run();
    // Guards the comparisons: two empty texts would be equal and prove nothing.
    ASSERT_FALSE(chk.empty());
    EXPECT_EQ(chk, chkAfterCancel);
    EXPECT_EQ(prj, prjAfterCancel);
    EXPECT_EQ(groupSave, groupSaveAfterCancel);
    // An ASSERT, since the loop below uses one index for both texts and must not run past the
    // shorter one.
    ASSERT_EQ(chk.size(), chkAfterOk.size());
    std::vector<size_t> differ;
    for (size_t i = 0; i < chk.size(); i++)
        if (chk[i] != chkAfterOk[i])
            differ.push_back(i);
    // The whole list is compared, so a second byte that changed fails as surely as a missing one.
    // The offset is tied to the layout of the record: a field added before groupSave moves it.
    EXPECT_EQ(std::vector<size_t>{522}, differ);  // groupSave
    EXPECT_EQ(prj, prjAfterOk);
}

// The Texture and Color pages' files: Cancel after showing the pages
// changes no file; OK after a new normal texture and a new gamma changes the
// .TCF only in the normal texture's bytes and the .DFG only in the gamma's,
// VOSK.CHK and the .PRJ not at all.
TEST_F(OptionsSheetTest, TcfAndDfgChangeOnlyAtTheFieldsChanged)
{
    // The contents of the four files at one moment. Three sets are taken: before, after the Cancel
    // and after the OK.
    struct Files {
        std::string chk, prj, tcf, dfg;
    } before, afterCancel, afterOk;
    std::string dfgName;
    // The name is captured by reference because it is still empty here; the first step fills it in
    // before its first call.
    auto read = [this, &dfgName](Files* f) {
        f->chk = FileText("VOSK.CHK");
        f->prj = FileText("DOOM2.PRJ");
        f->tcf = FileText("DOOM2.TCF");
        f->dfg = FileText(dfgName.c_str());
    };
    int16_t gamma = 0;
    HeadlessStep([&] {
        SaveChkAndPrj();
        SaveTcfFile();
        SaveCfgFile();
        // The display file has no fixed name here, unlike the other three, so it is taken from the
        // editor once the file has been saved.
        dfgName = gDisplayFileName;
        gamma = gDisplayConfig.displayBrightness;
        read(&before);
        // Showing a page fills its controls from the records. The Cancel after that must not write
        // anything back, even though both pages have been created.
        HeadlessAnswerWith("Voskmar Options", [](HWND sheet) {
            PropSheetSetCurSel(sheet, PAGE_TEXTURE);
            PropSheetSetCurSel(sheet, PAGE_COLOR);
            HeadlessClickControl(sheet, IDCANCEL);
        });
        HeadlessKey(VK_F5);
        HeadlessStep([&] {
            read(&afterCancel);
            // The number is copied into the lambda, which is made after the first step has set it.
            HeadlessAnswerWith("Voskmar Options", [gamma](HWND sheet) {
                SetDlgItemText(PropSheetSetCurSel(sheet, PAGE_TEXTURE), 510, "ZZWOLF1");
                // Adding 5 gives a value that differs from the stored one. The sum has to stay
                // within the limit of 50 that the page sets on apply, or the clamped value would
                // be written.
                SetDlgItemText(PropSheetSetCurSel(sheet, PAGE_COLOR), 1898, std::to_string(gamma + 5).c_str());
                HeadlessClickControl(sheet, IDOK);
            });
            HeadlessKey(VK_F5);
            HeadlessStep([&] {
                read(&afterOk);
                PostMessage(gMainWindow, WM_CLOSE, 0, 0);
            });
        });
    });
    Run();
    // An empty text would mean that the file was not found, and the comparisons below would then
    // hold without proof.
    ASSERT_FALSE(before.tcf.empty());
    ASSERT_FALSE(before.dfg.empty());
    EXPECT_TRUE(before.chk == afterCancel.chk && before.prj == afterCancel.prj);
    EXPECT_TRUE(before.tcf == afterCancel.tcf && before.dfg == afterCancel.dfg);
    // Compares only up to the shorter length, so a file that merely grew would show no difference.
    // That is why the sizes are asserted before each use.
    auto differing = [](const std::string& a, const std::string& b) {
        std::vector<size_t> at;
        for (size_t i = 0; i < std::min(a.size(), b.size()); i++)
            if (a[i] != b[i])
                at.push_back(i);
        return at;
    };
    EXPECT_EQ(before.chk, afterOk.chk);
    EXPECT_EQ(before.prj, afterOk.prj);
    ASSERT_EQ(before.tcf.size(), afterOk.tcf.size());
    // The slot covers bytes 26 to 35. The name typed has 7 characters and fills 26 to 32; the
    // bytes after it may change too, as the old name may have been longer.
    for (size_t at : differing(before.tcf, afterOk.tcf))
        EXPECT_TRUE(at >= 26 && at < 36) << "TCF byte " << at;  // the normal texture
    EXPECT_EQ("ZZWOLF1", afterOk.tcf.substr(26, 7));
    ASSERT_EQ(before.dfg.size(), afterOk.dfg.size());
    std::vector<size_t> dfg = differing(before.dfg, afterOk.dfg);
    // Needed beside the loop: if nothing had been written, the loop would have no pass and could
    // not fail.
    EXPECT_FALSE(dfg.empty());
    for (size_t at : dfg)
        EXPECT_TRUE(at >= 14 && at < 16) << "DFG byte " << at;  // the gamma
}

// Every chooser of the Project page cancelled: the page keeps the box and
// the numbers typed before (and the Texture page its own), and OK then
// stores them, with the restart notice of the changed lump entries.
TEST_F(OptionsSheetTest, CancelledChoosersKeepWhatThePageHolds)
{
    // The two kinds are cancelled in different ways: a file chooser gets a null path, a plain
    // dialog gets IDCANCEL.
    struct Chooser {
        int button;
        const char* title;  // a file chooser's, or a dialog's
        bool file;
    };
    const Chooser choosers[] = {
        {294, "Default Directory for Read/Save PWAD", true},
        {295, "Default Directory for Reading Prefab PWAD", true},
        {1027, "Default Directory for Reading Graphics", true},
        {1024, "Text Editor", true},
        {1026, "Graphics Editor", true},
        {1025, "Game.OPT Types", true},
        {293, "Texture TCF Control", true},
        {291, "Game Project", true},
        {292, "Select Game IWAD", true},
        {296, "AutoSave", false},
    };
    std::vector<std::string> kept;
    std::string floorHeight;
    uint16_t dashedBefore = 0;
    // For the OK at the end: the lump entries change there, and the notice has to be answered for
    // the sheet to close.
    HeadlessAnswer("Exit and Restart Voskmar", IDOK);
    WithSheet([&] { dashedBefore = gEditorSettings.gridDashed; },
              [&](HWND sheet) {
                  HWND texture = PropSheetSetCurSel(sheet, PAGE_TEXTURE);
                  // Typed but not applied, then the page is left. The text now exists only in the
                  // page's control, where the choosers could overwrite it by refilling the pages.
                  HeadlessSetEditText(texture, 505, "-40");
                  HWND page = PropSheetSetCurSel(sheet, PAGE_PROJECT);
                  // Clicked only when checked, so the box is clear afterwards whatever it was. The
                  // check that the field was 1 before makes sure that this was a real change.
                  if (IsDlgButtonChecked(page, 248) == BST_CHECKED)
                      HeadlessClickControl(page, 248);
                  // This is 2^32 - 1, which a 32-bit signed number would turn into -1. The page
                  // must keep the text as typed, and OK must take it as too large and store 10000,
                  // not as negative and store 0.
                  HeadlessSetEditText(page, 1248, "4294967295");
                  // One chooser at a time, with the page read after each, so a failure names the
                  // button that disturbed it.
                  for (const Chooser& c : choosers) {
                      if (c.file)
                          HeadlessAnswerFile(c.title, nullptr);
                      else
                          HeadlessAnswer(c.title, IDCANCEL);
                      HeadlessClickControl(page, c.button);
                      char text[32] = "";
                      GetDlgItemText(page, 1248, text, sizeof text);
                      // Title, state of the box and text are joined in one string, so a single
                      // comparison later shows all three.
                      kept.push_back(std::string(c.title) + (IsDlgButtonChecked(page, 248) ? " checked " : " clear ") +
                                     text);
                  }
                  char text[16] = "";
                  // Read back after all choosers, just before OK, to see that the Texture page
                  // also kept its unsaved text.
                  GetDlgItemText(PropSheetSetCurSel(sheet, PAGE_TEXTURE), 505, text, sizeof text);
                  floorHeight = text;
                  HeadlessClickControl(sheet, IDOK);
              });
    for (size_t i = 0; i < std::size(choosers); i++)
        EXPECT_EQ(std::string(choosers[i].title) + " clear 4294967295", kept[i]);
    EXPECT_EQ("-40", floorHeight);
    // Without this, a field that was 0 all along would pass the next check without OK having
    // stored anything.
    EXPECT_EQ(1, dashedBefore);
    EXPECT_EQ(0, gEditorSettings.gridDashed);
    EXPECT_EQ(10000, gEditorSettings.additionalLumpEntries);
    EXPECT_EQ(-40, gTextureControl.floorHeight);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// "Set Main IWAD" with freedoom1.wad in the Doom II project: the level
// choice offers the episodes' levels and E1M1 opens.
TEST_F(OptionsSheetTest, SetMainIwadToFreedoom1OffersTheEpisodeLevels)
{
    std::string iwad, levelName;
    int levels = 0;
    std::string first, last;
    WithSheet(nullptr, [&](HWND sheet) {
        // The path is given in advance. The two answers serve one click: first the file chooser,
        // then the level choice.
        HeadlessAnswerFile("Select Game IWAD", kFreedoom1);
        // Accepted without choosing a level, so the entry preselected in the list is opened; that
        // must be E1M1.
        HeadlessAnswer("Voskmar - Edit a Level", IDOK);
        HeadlessClickControl(PropSheetSetCurSel(sheet, PAGE_PROJECT), 292);
        // The click has gone through the chooser, the level choice and the loading when it
        // returns, so the project can be read while the sheet is still open.
        iwad = gProject.mainIwadPath;
        levels = gLevelListCount;
        // Keeps the reads inside the list when it is empty; the check of the count then reports
        // the failure.
        if (levels > 0) {
            // Level names fill a field of 8 bytes and need not end in a zero, hence the bounded
            // length.
            first.assign(gLevelList[0].name, strnlen(gLevelList[0].name, 8));
            last.assign(gLevelList[levels - 1].name, strnlen(gLevelList[levels - 1].name, 8));
        }
        levelName.assign(gProject.levelName, strnlen(gProject.levelName, 8));
        HeadlessClickControl(sheet, IDOK);
    });
    EXPECT_EQ(kFreedoom1, iwad);
    // Four episodes of nine levels each, from E1M1 to E4M9.
    EXPECT_EQ(36, levels);
    EXPECT_EQ("E1M1", first);
    EXPECT_EQ("E4M9", last);
    EXPECT_EQ("E1M1", levelName);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// A file that is no IWAD, a Cancel, and a No to the unsaved-changes
// question each keep freedoom2, its level and the changes.
TEST_F(OptionsSheetTest, SetMainIwadRefusedKeepsTheGameFilesAndLevel)
{
    {
        std::ofstream out(dir + "not-iwad.wad", std::ios::binary);
        // A complete WAD header of 12 bytes: the mark, a count of 0 lumps and the directory offset
        // 12, the end of the header. Only the mark is wrong for a main game file, so the refusal
        // must come from that. The length is given because the text contains zero bytes.
        out.write("PWAD\0\0\0\0\x0c\0\0\0", 12);
    }
    struct After {
        std::string iwad, level;
        int32_t lines, changes;
    };
    std::vector<After> after;
    std::string iwadBefore;
    int32_t linesBefore = 0;
    // Called after each refused attempt, so damage done by one attempt cannot be hidden by the
    // next.
    auto note = [&] {
        after.push_back({gProject.mainIwadPath, std::string(gProject.levelName, strnlen(gProject.levelName, 8)),
                         gLevel.lineDefCount, gLevel.changes});
    };
    WithSheet(
        [&] {
            iwadBefore = gProject.mainIwadPath;
            linesBefore = gLevel.lineDefCount;
            // Not 0, so that loading another game has to ask first, and easy to recognise when the
            // checks see whether the count was kept.
            gLevel.changes = 3;
        },
        [&](HWND sheet) {
            HWND page = PropSheetSetCurSel(sheet, PAGE_PROJECT);
            HeadlessAnswerFile("Select Game IWAD", (dir + "not-iwad.wad").c_str());
            // The message for the wrong kind of file. No answer to the unsaved-changes question is
            // given for this attempt or for the Cancel; only the attempt with a real IWAD has one.
            HeadlessAnswer("is not IWAD", IDOK);
            HeadlessClickControl(page, 292);
            note();
            HeadlessAnswerFile("Select Game IWAD", nullptr);
            HeadlessClickControl(page, 292);
            note();
            HeadlessAnswerFile("Select Game IWAD", kFreedoom1);
            // IDNO must stop the change before anything of the new game is loaded: the path, the
            // level, the number of lines and the count of 3 are all compared below.
            HeadlessAnswer("You have unsaved Changes", IDNO);
            HeadlessClickControl(page, 292);
            note();
            HeadlessClickControl(sheet, IDCANCEL);
        });
    // One record for each attempt. An ASSERT, because the loop would pass without a check if
    // nothing had been noted.
    ASSERT_EQ(3u, after.size());
    for (const After& a : after) {
        EXPECT_EQ(iwadBefore, a.iwad);
        EXPECT_EQ("MAP01", a.level);
        EXPECT_EQ(linesBefore, a.lines);
        EXPECT_EQ(3, a.changes);
    }
    // Makes sure that the run began with the game that the test means to keep.
    EXPECT_NE(std::string::npos, iwadBefore.find("freedoom2.wad"));
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// The Sound page's button plays the number typed even with event sounds
// off; 13 plays nothing and becomes 0.
TEST_F(OptionsSheetTest, SoundPageButtonPlaysTheBuiltInSound)
{
    int played = -1, playedAfter13 = -1;
    int16_t testNumber = -1;
    // 99 is neither state of the switch, so the check for 0 proves that the value was read in the
    // sheet.
    uint16_t select = 99;
    WithSheet([] { gEditorSettings.soundSelect = 0; },
              [&](HWND sheet) {
                  HWND page = PropSheetSetCurSel(sheet, PAGE_SOUND);
                  // Other events may already have put sounds in the log, so the test counts from
                  // here and works with differences.
                  int before = HeadlessCountLog("sound", "");
                  HeadlessSetEditText(page, 252, "4");
                  HeadlessClickControl(page, 253);
                  played = HeadlessCountLog("sound", "") - before;
                  // Read after the sound has played: the button must not switch the event sounds
                  // on to be heard.
                  select = gEditorSettings.soundSelect;
                  HeadlessSetEditText(page, 252, "13");
                  HeadlessClickControl(page, 253);
                  // Takes off both the sounds before the test and the one from the first click,
                  // which leaves only what the second click added.
                  playedAfter13 = HeadlessCountLog("sound", "") - before - played;
                  // Read before the Cancel and without an apply: the click itself takes the number
                  // from the edit box and replaces the 13.
                  testNumber = gSoundTestNumber;
                  HeadlessClickControl(sheet, IDCANCEL);
              });
    EXPECT_EQ(1, played);
    EXPECT_EQ(0, playedAfter13);
    EXPECT_EQ(0, select);
    EXPECT_EQ(0, testNumber);
}

// Without a sound device the button, which the user asks to play, says
// why it is silent.
TEST_F(OptionsSheetTest, SoundPageButtonSaysWhyItIsSilent)
{
    int boxes = -1;
    // Takes the sound output away before the sheet opens, so the click finds no device.
    WithSheet([] { HeadlessSetSoundOutput(0); },
              [&](HWND sheet) {
                  HWND page = PropSheetSetCurSel(sheet, PAGE_SOUND);
                  HeadlessSetEditText(page, 252, "4");
                  // The box comes from the click below, so its answer has to be waiting before it.
                  // A silent failure would leave the answer unused and the count at 0.
                  HeadlessAnswer("No sound: no sound output", IDOK);
                  HeadlessClickControl(page, 253);
                  boxes = HeadlessCountLog("message", "No sound: no sound output");
                  HeadlessClickControl(sheet, IDCANCEL);
              });
    EXPECT_EQ(1, boxes);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// The Project page's DECORATE switches reload the thing definitions on
// apply, from a PWAD of the project holding a DECORATE lump (freedoom has
// none): processing on adds its actors (one replacing the Imp moves to
// Decorate1), "replace" keeps that one in its own category, processing off
// takes them away again.
TEST_F(OptionsSheetTest, DecorateSwitchesReloadTheDefinitions)
{
    // Two actors for two cases: 20001 is a number that must be unknown without the lump, and 3001
    // is the Imp's own, so that entry is replaced and must come back.
    std::string text = "ACTOR MyImp 20001\n{\n  Sprite TROO\n}\nACTOR SuperImp 3001\n{\n  Sprite TROO\n}\n";
    std::string path = dir + "DECO.WAD";
    WadBuilder().Add("DECORATE", std::vector<uint8_t>(text.begin(), text.end())).Write(path);
    // The Imp's category and name without DECORATE, taken before the run. The later states are
    // compared with these, so the test does not depend on the wording of the definitions.
    const uint32_t impCategory = GetThingCategoryId(3001);
    std::string impName = GetThingTypeDescription(3001);
    struct Seen {
        std::string myImp, superImp;
        uint32_t category = 0;
    } on, replaced, off;
    // An unknown type is recognised by the address of the shared gUnknownThingType entry and noted
    // as an empty name; otherwise its description would look like a found one.
    auto see = [](Seen* s) {
        s->myImp = GetThingType(20001) == &gUnknownThingType ? "" : GetThingTypeDescription(20001);
        s->superImp = GetThingTypeDescription(3001);
        s->category = GetThingCategoryId(3001);
    };
    WithSheet(
        [path] {
            // Both switches start at 0, so the first click on each box below turns it on.
            gProject.decorateProcess = gProject.decorateTypeReplace = 0;
            // Returns the place in the project's own list of files. The path is written straight
            // into it and the same pointer is then opened, so the file belongs to the project when
            // the definitions are reloaded.
            char* listed = FindFreeProjectWadSlot();
            ASSERT_NE(nullptr, listed);
            snprintf(listed, 260, "%s", path.c_str());
            // A result above 0 is what the test takes as opened. If the file were not open, every
            // later state would look like the one without actors.
            ASSERT_GT(OpenPwad(listed, 0, 0), 0);
        },
        [&](HWND sheet) {
            HWND page = Page(sheet, PAGE_PROJECT);
            // The clicks add up over three applies: process alone, then process with replace, then
            // replace alone. The last state shows that "replace" has no effect once processing is
            // off.
            HeadlessClickControl(page, 1061);
            Apply(sheet);
            see(&on);
            HeadlessClickControl(page, 1060);
            Apply(sheet);
            see(&replaced);
            HeadlessClickControl(page, 1061);
            Apply(sheet);
            // The last state must equal the first one, with the Imp's own name back and type 20001
            // unknown again.
            see(&off);
            HeadlessClickControl(sheet, IDCANCEL);
        });
    EXPECT_EQ("MyImp", on.myImp);
    EXPECT_EQ("SuperImp", on.superImp);
    // With "replace" off, the actor for 3001 is listed in the first DECORATE category instead of
    // the Imp's own.
    EXPECT_EQ(DECORATE_CATEGORY_FIRST, on.category);
    EXPECT_EQ("SuperImp", replaced.superImp);
    EXPECT_EQ(impCategory, replaced.category);
    EXPECT_EQ("", off.myImp);
    EXPECT_EQ(impName, off.superImp);
    EXPECT_EQ(impCategory, off.category);
}

// The 3D Mode page's "Set 3D Mode Testing options" opens "TestR3D"; its
// "* Prompt" box, changed there, shows on the page afterwards.
TEST_F(OptionsSheetTest, ThreeDModePageOpensTheTestOptions)
{
    int promptOnPage = -1;
    // Starts at 1, so the one click in the dialog clears the box and the page has something to
    // show.
    WithSheet([] { gEditorSettings.prompt3DOptions = 1; },
              [&](HWND sheet) {
                  HWND page = PropSheetSetCurSel(sheet, PAGE_3D);
                  // Registered inside the sheet's own handler, because the second dialog opens on
                  // top of the sheet while that is still running.
                  HeadlessAnswerWith("3D Mode Texture Alignment", [](HWND dlg) {
                      HeadlessClickControl(dlg, 1065);
                      HeadlessClickControl(dlg, IDOK);
                  });
                  HeadlessClickControl(page, 1024);
                  // Reads the box on the page and not the field: the dialog has changed the
                  // setting, and the page must have been refreshed to match.
                  promptOnPage = IsDlgButtonChecked(page, 1065);
                  HeadlessClickControl(sheet, IDCANCEL);
              });
    EXPECT_EQ(BST_UNCHECKED, promptOnPage);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// "CheckOpt" (command 802) shares the Check page's controls: the shortest
// line is clamped on OK, Cancel keeps every switch.
TEST_F(OptionsSheetTest, CheckOptClampsOnOkAndKeepsOnCancel)
{
    int16_t afterOk = -1, afterCancel = -1;
    uint8_t upperAfterCancel = 99, upperBefore = 0;
    // The dialog opens from a menu command and not from the sheet, so WithSheet is not used.
    HeadlessStep([&] {
        upperBefore = gEditorSettings.checkUpperTexture;
        HeadlessAnswerWith("Voskmar - Error Checker Options", [](HWND dlg) {
            HeadlessSetEditText(dlg, 1248, "12");
            HeadlessClickControl(dlg, IDOK);
        });
        // Returns only when the dialog has been closed by the answer above, so the next line
        // already sees the result.
        SendMessage(gMainWindow, WM_COMMAND, 802, 0);
        afterOk = gEditorSettings.shortestLineCheck;
        HeadlessAnswerWith("Voskmar - Error Checker Options", [](HWND dlg) {
            // An OK would clamp -3 to 0, as the Check page does. The field holding the earlier 8
            // is therefore proof that the Cancel stored nothing.
            HeadlessSetEditText(dlg, 1248, "-3");
            HeadlessClickControl(dlg, 580);
            HeadlessClickControl(dlg, IDCANCEL);
        });
        SendMessage(gMainWindow, WM_COMMAND, 802, 0);
        afterCancel = gEditorSettings.shortestLineCheck;
        upperAfterCancel = gEditorSettings.checkUpperTexture;
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    Run();
    EXPECT_EQ(8, afterOk);
    EXPECT_EQ(8, afterCancel);
    EXPECT_EQ(upperBefore, upperAfterCancel);
}

// Texture page: a name reaches the .TCF on apply; a later change is taken
// back by Cancel; "Thing" works on a scratch thing and leaves the level as
// it was; "Create New TCF file" keeps the record and shows the "TCF" window.
TEST_F(OptionsSheetTest, TexturePageNamesReachTheTcfAndCancelTakesThemBack)
{
    std::string tcfAfterApply, normalAfterApply, upperAfterCancel, upperBefore, tcfPathAfterNew, tcfPathBefore;
    // The pairs start with different values, -1 against -2 and 0 against 1, so they cannot compare
    // equal if the steps that fill them did not run.
    int32_t things = -1, thingsAfter = -2, changesAfter = -1;
    uint16_t type0 = 0, type0After = 1;
    // The texture slots hold up to 8 characters and need not end in a zero.
    auto name = [](const char* slot) { return std::string(slot, strnlen(slot, 8)); };
    WithSheet(
        [&] {
            upperBefore = name(gTextureControl.upperTexture);
            tcfPathBefore = gProject.textureControlFile;
            things = gLevel.thingCount;
            type0 = gLevel.things[0].type;
        },
        [&](HWND sheet) {
            HWND page = PropSheetSetCurSel(sheet, PAGE_TEXTURE);
            SetDlgItemText(page, 510, "ZZWOLF1");
            SendMessage(sheet, WM_COMMAND, ID_APPLY_NOW, 0);
            normalAfterApply = name(gTextureControl.normalTexture);
            // Read while the sheet is still open: the apply itself must write the file, not only
            // the OK.
            tcfAfterApply = FileText("DOOM2.TCF");
            // The dialog of the "Thing" button is cancelled, and the counts and types read at the
            // end show whether its scratch thing ever reached the level.
            HeadlessAnswer("ThingEdit", IDCANCEL);
            HeadlessClickControl(page, 525);
            HeadlessAnswerFile("Texture TCF Control", (dir + "NEWSET.TCF").c_str());
            // The file chosen is new, and IDYES agrees to create it.
            HeadlessAnswer("does not exist", IDYES);
            HeadlessClickControl(page, 293);
            // The new file is written, but the project must go on naming the old one.
            tcfPathAfterNew = gProject.textureControlFile;
            // Typed after the last apply, so the Cancel has to drop it, while the name applied
            // earlier stays in the file.
            SetDlgItemText(page, 511, "XXXX");
            HeadlessClickControl(sheet, IDCANCEL);
        },
        [&] {
            upperAfterCancel = name(gTextureControl.upperTexture);
            thingsAfter = gLevel.thingCount;
            type0After = gLevel.things[0].type;
            // Read before WithSheet clears the count, so a change recorded by the "Thing" dialog
            // would show here.
            changesAfter = gLevel.changes;
        });
    EXPECT_EQ("ZZWOLF1", normalAfterApply);
    EXPECT_NE(std::string::npos, tcfAfterApply.find("ZZWOLF1"));
    EXPECT_EQ(upperBefore, upperAfterCancel);
    EXPECT_EQ(things, thingsAfter);
    EXPECT_EQ(type0, type0After);
    EXPECT_EQ(0, changesAfter);
    EXPECT_EQ(tcfPathBefore, tcfPathAfterNew);
    EXPECT_FALSE(FileText("NEWSET.TCF").empty());
    // The "TCF" help window (its lines are painted, not logged).
    EXPECT_EQ(1, HeadlessCountLog("dialog", "VoskHelpPlain"));
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// "Thing" in a level without things: the type is chosen on the browser's
// own thing, becomes the type of new things, and the level stays empty.
TEST_F(OptionsSheetTest, TexturePageThingInALevelWithoutThings)
{
    int32_t thingsBefore = -1, thingsAfter = -1;
    uint16_t chosen = 0;
    std::string button;
    WithSheet(
        [&] {
            // Deletes the things through the editor's own call, which takes a list of indices; all
            // of them are pushed first, so the count must come out as 0.
            IndexNode* all = nullptr;
            for (int32_t i = 0; i < gLevel.thingCount; i++)
                PushIndex(&all, i);
            DeleteObjectList(&gLevel, OBJ_THINGS, &all);
            thingsBefore = gLevel.thingCount;
        },
        [&](HWND sheet) {
            HWND page = PropSheetSetCurSel(sheet, PAGE_TEXTURE);
            HeadlessAnswerWith("ThingEdit", [](HWND dlg) {
                // Control 1253 takes the type as a number, so no thing has to be picked from the
                // list.
                HeadlessSetEditText(dlg, 1253, "2001");
                HeadlessClickControl(dlg, IDOK);
            });
            HeadlessClickControl(page, 525);
            // Stored as soon as the dialog closes, without an apply. The caption of the button is
            // read at the same moment and must name the same type.
            chosen = gTextureControl.defaultThing;
            button = GetWindowTextString(GetDlgItem(page, 525));
            HeadlessClickControl(sheet, IDCANCEL);
        },
        [&] { thingsAfter = gLevel.thingCount; });
    EXPECT_EQ(0, thingsBefore);
    EXPECT_EQ(2001, chosen);
    EXPECT_EQ(GetThingTypeDescription(2001), button);
    EXPECT_EQ(0, thingsAfter);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// "ChooseCOLORMAP": adding, the duplicate and the 51st name refused,
// renaming and deleting names entered here, a collected name kept.
TEST_F(OptionsSheetTest, ColormapNamesAddRenameDeleteAndLimits)
{
    int countAfterFill = -1, countAtEnd = -1;
    std::string renamed, firstName;
    uint16_t keptKind = 0;
    WithSheet(
        [] {
            gColormapNameCount = 1;
            // The list is brought to a known start: one name in slot 0 and nothing else counted.
            gProject.colormapNames[0] = ColormapNameEntry{};
            gProject.colormapNames[0].kind = 2;  // collected from an open file
            // Exactly 8 characters, which fill the slot and leave no ending zero. Readers of the
            // name must stop at 8 by themselves.
            std::memcpy(gProject.colormapNames[0].name, "WATERMAP", 8);
        },
        [&](HWND sheet) {
            HWND page = PropSheetSetCurSel(sheet, PAGE_TEXTURE);
            HeadlessAnswerWith("Voskmar - Edit COLORMAPs", [&](HWND dlg) {
                char text[16];
                // Adds 49 names, CMAP01 to CMAP49, to the one collected name, which makes the 50
                // that the list can hold.
                for (int i = 1; i < 50; i++) {
                    std::snprintf(text, sizeof text, "CMAP%02d", i);
                    HeadlessSetEditText(dlg, 1248, text);
                    HeadlessSetEditText(dlg, 1249, "00FF00FF");
                    HeadlessClickControl(dlg, 1024);
                }
                countAfterFill = gColormapNameCount;
                // The list is full at this point, so this add must be refused.
                HeadlessAnswer("Maximum", IDOK);
                HeadlessSetEditText(dlg, 1248, "ONEMORE");
                HeadlessClickControl(dlg, 1024);
                // The list is still full, yet a name already in it must be reported as a duplicate
                // and not as one too many. The test thus fixes the order of the two checks.
                HeadlessAnswer("Duplicate", IDOK);
                HeadlessSetEditText(dlg, 1248, "CMAP01");
                HeadlessClickControl(dlg, 1024);
                // Two answers with the same title, one for the delete (1025) and one for the
                // rename (1026): both must refuse the collected name WATERMAP, and both use the
                // text still standing in the edit box.
                HeadlessAnswer("File ColorMap", IDOK);
                HeadlessSetEditText(dlg, 1248, "WATERMAP");
                HeadlessClickControl(dlg, 1025);
                HeadlessAnswer("File ColorMap", IDOK);
                HeadlessClickControl(dlg, 1026);
                // The title contains the old name, so the answer also proves that the right entry
                // was taken for renaming.
                HeadlessAnswerWith("Rename CMAP02", [](HWND input) {
                    // The edit box is found as the first control in tab order, so the test needs
                    // no id for it.
                    HWND edit = GetNextDlgTabItem(input, nullptr, 0);
                    SetWindowText(edit, "REDMAP");
                    HeadlessClickControl(input, IDOK);
                });
                HeadlessSetEditText(dlg, 1248, "CMAP02");
                HeadlessClickControl(dlg, 1026);
                HeadlessSetEditText(dlg, 1248, "CMAP03");
                HeadlessClickControl(dlg, 1025);
                HeadlessClickControl(dlg, IDOK);
            });
            HeadlessClickControl(page, 535);
            // 50 names less the deleted CMAP03; the refused adds and the rename leave the count
            // alone.
            countAtEnd = gColormapNameCount;
            // Slot 0 is WATERMAP and slot 1 CMAP01, so CMAP02 was in slot 2. Deleting CMAP03 in
            // slot 3 moves only the entries after it.
            renamed = std::string(gProject.colormapNames[2].name, strnlen(gProject.colormapNames[2].name, 8));
            firstName = std::string(gProject.colormapNames[0].name, strnlen(gProject.colormapNames[0].name, 8));
            keptKind = gProject.colormapNames[0].kind;
            HeadlessClickControl(sheet, IDCANCEL);
        });
    EXPECT_EQ(50, countAfterFill);
    EXPECT_EQ(49, countAtEnd);
    EXPECT_EQ("REDMAP", renamed);
    EXPECT_EQ("WATERMAP", firstName);
    EXPECT_EQ(2, keptKind);
    EXPECT_EQ(1, HeadlessCountLog("dialog", "Maximum"));
    EXPECT_EQ(1, HeadlessCountLog("dialog", "Duplicate"));
    EXPECT_EQ(2, HeadlessCountLog("dialog", "File ColorMap"));
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// Color page: 47 roles; a palette-only role refuses a general cell and a
// general role's palette-only number is explained; "Custom Color" through
// the colour dialog recolours the number every sharing role shows; reset
// puts it back; gamma and PNG accuracy are clamped on apply.
TEST_F(OptionsSheetTest, ColorPageRolesGridCustomColorAndReset)
{
    int roles = -1, paletteRole = -1, generalRole = -1;
    int16_t paletteRoleAfterClick = -1, paletteRoleBefore = -2, generalNumber = -1;
    uint8_t rgbAfterCustom[3] = {}, rgbAfterReset[3] = {}, rgbBefore[3] = {};
    int16_t gammaAfter = 0;
    uint16_t accuracyAfter = 0;
    // Finds the first role of each kind. A label that starts with '*' marks a role that takes only
    // palette colours, and searching for it keeps the test free of fixed positions in the table.
    for (int i = 0; i < kDisplayRoleCount; i++) {
        if (paletteRole < 0 && kDisplayRoles[i].label[0] == '*')
            paletteRole = i;
        if (generalRole < 0 && kDisplayRoles[i].label[0] != '*')
            generalRole = i;
    }
    ASSERT_GE(paletteRole, 0);
    ASSERT_GE(generalRole, 0);
    // Gives the colour number of a role by reference. The role table stores an offset, which
    // RoleSlot turns into an index of roleColors.
    auto slot = [](int role) -> int16_t& { return gDisplayConfig.roleColors[RoleSlot(kDisplayRoles[role].offset)]; };
    WithSheet(
        [&] {
            paletteRoleBefore = slot(paletteRole);
            generalNumber = slot(generalRole);
            // The colour belongs to the number and not to the role, so it is copied by number; a
            // custom colour changes it for every role with the same number.
            std::memcpy(rgbBefore, gDisplayConfig.colors[generalNumber], 3);
        },
        [&](HWND sheet) {
            HWND page = PropSheetSetCurSel(sheet, PAGE_COLOR);
            HWND list = GetDlgItem(page, 594), grid = GetDlgItem(page, 595);
            roles = (int)SendMessage(list, LB_GETCOUNT, 0, 0);
            // The palette-only role: cell 10 (column 2, row 1) is refused.
            SendMessage(list, LB_SETCURSEL, paletteRole, 0);
            // LB_SETCURSEL does not notify the parent, so the message that a user's click would
            // cause is sent by hand. Without it the page would still work on the role selected
            // before.
            SendMessage(page, WM_COMMAND, MAKEWPARAM(594, LBN_SELCHANGE), (LPARAM)list);
            RECT r;
            GetClientRect(grid, &r);
            // The grid has 8 cells in a row, so column 2 of row 1 is cell 8 + 2 = 10. The 3 extra
            // pixels put the point inside the cell and away from its border.
            SendMessage(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2 * (r.right / 8) + 3, r.bottom / 8 + 3));
            SendMessage(sheet, WM_COMMAND, ID_APPLY_NOW, 0);
            paletteRoleAfterClick = slot(paletteRole);
            // The general role: its colour through the colour dialog.
            SendMessage(list, LB_SETCURSEL, generalRole, 0);
            SendMessage(page, WM_COMMAND, MAKEWPARAM(594, LBN_SELCHANGE), (LPARAM)list);
            HeadlessAnswerWith("Color", [](HWND dlg) {
                HeadlessSetEditText(dlg, 706, "1");
                HeadlessSetEditText(dlg, 707, "2");
                // 300 is above what a colour byte holds, and the dialog must bring it down to 255.
                HeadlessSetEditText(dlg, 708, "300");
                HeadlessClickControl(dlg, IDOK);
            });
            HeadlessClickControl(page, 1024);
            // Read without an apply: the colour dialog and the reset both work on the display
            // record at once.
            std::memcpy(rgbAfterCustom, gDisplayConfig.colors[generalNumber], 3);
            HeadlessAnswer("Color reset", IDOK);
            HeadlessClickControl(page, 593);
            std::memcpy(rgbAfterReset, gDisplayConfig.colors[generalNumber], 3);
            // Both numbers are out of range, one above and one below: the apply must make them 50
            // and 1.
            HeadlessSetEditText(page, 1898, "80");
            HeadlessSetEditText(page, 1251, "0");
            SendMessage(sheet, WM_COMMAND, ID_APPLY_NOW, 0);
            gammaAfter = gDisplayConfig.displayBrightness;
            accuracyAfter = gEditorSettings.pngAccuracy;
            HeadlessClickControl(sheet, IDCANCEL);
        });
    EXPECT_EQ(47, roles);
    EXPECT_EQ(paletteRoleBefore, paletteRoleAfterClick);
    EXPECT_EQ(1, rgbAfterCustom[0]);
    EXPECT_EQ(2, rgbAfterCustom[1]);
    EXPECT_EQ(255, rgbAfterCustom[2]);
    EXPECT_EQ(0, std::memcmp(rgbBefore, rgbAfterReset, 3));
    EXPECT_EQ(50, gammaAfter);
    EXPECT_EQ(1, accuracyAfter);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// "Custom Color" on a palette-only role opens the palette picker with the
// button off until the picker is done: cancelled, the button is back and
// the number keeps its palette index; picked, the index is the number's.
TEST_F(OptionsSheetTest, ColorPagePalettePickerCancelledThenPicked)
{
    int paletteRole = -1;
    // The loop ends at the first palette-only role; the ASSERT below keeps -1 from being used as
    // an index.
    for (int i = 0; i < kDisplayRoleCount && paletteRole < 0; i++)
        if (kDisplayRoles[i].label[0] == '*')
            paletteRole = i;
    ASSERT_GE(paletteRole, 0);
    int number = -1, indexBefore = -1, indexAfterCancel = -1, indexAfterPick = -1;
    bool offWhileOpen = false, onAfterCancel = false, onAfterPick = false;
    WithSheet(nullptr, [&](HWND sheet) {
        HWND page = PropSheetSetCurSel(sheet, PAGE_COLOR);
        HWND list = GetDlgItem(page, 594), button = GetDlgItem(page, 1024);
        SendMessage(list, LB_SETCURSEL, paletteRole, 0);
        SendMessage(page, WM_COMMAND, MAKEWPARAM(594, LBN_SELCHANGE), (LPARAM)list);
        number = gDisplayConfig.roleColors[RoleSlot(kDisplayRoles[paletteRole].offset)];
        indexBefore = gDisplayConfig.colorPaletteIndex[number];
        // The picker's word to the page is posted: take just that one.
        auto deliverPickerWord = [page] {
            MSG msg;
            ASSERT_TRUE(PeekMessage(&msg, page, WM_COMMAND, WM_COMMAND, PM_REMOVE));
            DispatchMessage(&msg);
        };
        // The picker does not block: the click returns with its window open, which lets the test
        // look at the button in the meantime.
        HeadlessClickControl(page, 1024);
        ASSERT_NE(gPalettePickDialog, nullptr);
        offWhileOpen = !IsWindowEnabled(button);
        SendMessage(gPalettePickDialog, WM_COMMAND, IDCANCEL, 0);
        EXPECT_EQ(gPalettePickDialog, nullptr);
        // Closing the picker is not enough. The button is enabled again only when the page handles
        // the posted message, so this must come before the button is read.
        deliverPickerWord();
        onAfterCancel = IsWindowEnabled(button);
        indexAfterCancel = gDisplayConfig.colorPaletteIndex[number];
        // An ASSERT on the click itself: a button left disabled after the Cancel would not open
        // the picker a second time.
        ASSERT_TRUE(HeadlessClickControl(page, 1024));
        ASSERT_NE(gPalettePickDialog, nullptr);
        HWND grid = GetDlgItem(gPalettePickDialog, 60);
        // One step to the right from the current index, and Enter then picks that cell.
        SendMessage(grid, WM_KEYDOWN, VK_RIGHT, 0);
        SendMessage(grid, WM_CHAR, '\r', 0);
        deliverPickerWord();
        onAfterPick = IsWindowEnabled(button);
        indexAfterPick = gDisplayConfig.colorPaletteIndex[number];
        HeadlessClickControl(sheet, IDCANCEL);
    });
    // Palette-only numbers start at 56, and a role marked '*' must hold one of them.
    EXPECT_GE(number, 56);
    EXPECT_TRUE(offWhileOpen);
    EXPECT_TRUE(onAfterCancel);
    EXPECT_EQ(indexBefore, indexAfterCancel);
    EXPECT_TRUE(onAfterPick);
    // The step wraps in one byte: 41 becomes 42, and 255 + 1 = 256 becomes 0.
    EXPECT_EQ((indexBefore + 1) & 0xFF, indexAfterPick);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// PNG pictures are converted with the page's accuracy: an apply that keeps
// it keeps the converted pictures, one that changes it lets them go.
TEST_F(OptionsSheetTest, ColorPagePngAccuracyChangeEmptiesThePictureCache)
{
    WadEntry* cached = nullptr;
    bool keptWhenSame = false, goneWhenChanged = false;
    int64_t bytesAfter = -1;
    uint16_t accuracyAfter = 0;
    WithSheet(
        [&] {
            // A decoded picture held in a directory entry, as a PNG lump's is.
            cached = &gMasterDir->entries[gMasterDirUsed - 1];
            cached->cacheData = MemAlloc(64);
            cached->cacheBytes = 64;
            // The same 64 bytes are entered in the total, so dropping the one picture must bring
            // it to exactly 0.
            gPictureCacheBytes = 64;
            gEditorSettings.pngAccuracy = 20;
        },
        [&](HWND sheet) {
            HWND page = PropSheetSetCurSel(sheet, PAGE_COLOR);
            // The number already stored, typed again: an apply that compares the values finds no
            // change and must leave the picture alone.
            HeadlessSetEditText(page, 1251, "20");
            SendMessage(sheet, WM_COMMAND, ID_APPLY_NOW, 0);
            keptWhenSame = cached->cacheData != nullptr;
            // One step off the old value is enough to count as a change.
            HeadlessSetEditText(page, 1251, "21");
            SendMessage(sheet, WM_COMMAND, ID_APPLY_NOW, 0);
            goneWhenChanged = cached->cacheData == nullptr;
            bytesAfter = gPictureCacheBytes;
            accuracyAfter = gEditorSettings.pngAccuracy;
            HeadlessClickControl(sheet, IDCANCEL);
        });
    EXPECT_TRUE(keptWhenSame);
    EXPECT_TRUE(goneWhenChanged);
    EXPECT_EQ(0, bytesAfter);
    EXPECT_EQ(21, accuracyAfter);
}

// "Custom Color" on a general role holding a palette-only number names the
// number in the general-colour message and opens no colour dialog.
TEST_F(OptionsSheetTest, ColorPageCustomColorRefusesAPaletteNumberOnAGeneralRole)
{
    int generalRole = -1;
    for (int i = 0; i < kDisplayRoleCount && generalRole < 0; i++)
        if (kDisplayRoles[i].label[0] != '*')
            generalRole = i;
    ASSERT_GE(generalRole, 0);
    // The message is answered in advance. If the colour dialog came up instead, this answer would
    // be left unused.
    HeadlessAnswer("general color option", IDOK);
    // Puts the role in a state that the grid would not offer: 60 lies in the palette-only range,
    // which starts at 56, while the role is a general one.
    WithSheet([&] { gDisplayConfig.roleColors[RoleSlot(kDisplayRoles[generalRole].offset)] = 60; },
              [&](HWND sheet) {
                  HWND page = PropSheetSetCurSel(sheet, PAGE_COLOR);
                  HWND list = GetDlgItem(page, 594);
                  SendMessage(list, LB_SETCURSEL, generalRole, 0);
                  SendMessage(page, WM_COMMAND, MAKEWPARAM(594, LBN_SELCHANGE), (LPARAM)list);
                  // Must end in the message and go no further; the log is searched below for a
                  // colour dialog that should not be there.
                  HeadlessClickControl(page, 1024);
                  HeadlessClickControl(sheet, IDCANCEL);
              });
    EXPECT_EQ(1, HeadlessCountLog("message", "Entry=60"));
    EXPECT_EQ(0, HeadlessCountLog("dialog", "#ColorDialog"));
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// Node page values reach the words VoskBSP is given at the next save.
TEST_F(OptionsSheetTest, NodePageValuesReachTheNodeBuilderWords)
{
    std::string option, split;
    WithSheet(
        [] {
            // These three are set to 0 so that the word checked below does not depend on what an
            // earlier run or the defaults put in them.
            gEditorSettings.ignoreTwoSided = 0;
            gEditorSettings.specialSectorTags = 0;
            gEditorSettings.specialLineTags = 0;
        },
        [](HWND sheet) {
            HWND page = PropSheetSetCurSel(sheet, PAGE_NODE);
            HeadlessClickControl(page, 291);  // "Type 2 Nodes"
            HeadlessClickControl(page, 296);  // "Vertical Split"
            // Within the limits of 5 and 100, so it is stored as typed and must come through
            // unchanged.
            HeadlessSetEditText(page, 300, "8");
            HeadlessClickControl(sheet, IDOK);
        },
        [&] {
            // Built from the records after OK, as they would be for a save, so no level has to be
            // written in this test.
            option = NodeOptionWord();
            split = NodeAutosplitWord();
        });
    // The 2 at the start is the node type chosen on the page and the 8 at the end is the split
    // factor.
    EXPECT_EQ("2NNNN8", option);
    EXPECT_EQ("V", split);
}

// "Selected Objects Solid" on OK redraws the selection with the new pen.
TEST_F(OptionsSheetTest, SelectedObjectsSolidRedrawsTheSelection)
{
    std::vector<uint32_t> before, after;
    uint8_t solid = 9;
    WithSheet(
        [&] {
            // The switch is set first and the pens are made after it, since they are made to suit
            // it. With the old pens the first picture might already show the solid style.
            gEditorSettings.selectedObjectsSolid = 0;
            CreateDisplayPensAndBrushes();
            // Selects every sector, so that the change of pen touches many pixels.
            for (int32_t i = 0; i < gLevel.sectorCount; i++)
                PushIndex(&gSelection, i);
            RedrawMap(gMainWindow, nullptr, &gMapRect, 1, 0);
            // A copy of the pixels and not a reference, because the window goes on drawing into
            // the same buffer.
            before = GetWindowFramebuffer(gMainWindow)->pixels;
        },
        [](HWND sheet) {
            HeadlessClickControl(PropSheetSetCurSel(sheet, PAGE_PROJECT), 287);
            HeadlessClickControl(sheet, IDOK);
        },
        [&] {
            solid = gEditorSettings.selectedObjectsSolid;
            // Taken without a redraw by the test: the OK itself must have made the new pens and
            // drawn the map again.
            after = GetWindowFramebuffer(gMainWindow)->pixels;
            // The list was filled by this test, so it is given back here before the editor closes.
            FreeIndexList(&gSelection);
        });
    EXPECT_EQ(1, solid);
    // The loop compares pixel by pixel with one index, so both pictures must have the same size.
    ASSERT_EQ(before.size(), after.size());
    size_t differ = 0;
    for (size_t i = 0; i < before.size(); i++)
        differ += before[i] != after[i];
    // A margin and not just one pixel: a small change elsewhere in the window would not be proof
    // that the selection was drawn anew.
    EXPECT_GT(differ, 100u);
}
