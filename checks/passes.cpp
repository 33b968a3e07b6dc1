// passes.cpp - the check passes: show the findings and repair on request.
#include "checks/passes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/lumps.h"
#include "checks/checker.h"
#include "checks/errorlist.h"
#include "checks/findings.h"
#include "checks/repairs.h"
#include "common/utils.h"
#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/msglog.h"
#include "common/msgdialog.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/locate.h"
#include "core/objprim.h"
#include "core/wad.h"
#include "platform/msgbox.h"

namespace {

using Lines = std::vector<std::string>;

// A finding as a report: list lines with their own kinds, or one message
// window with the texts and the extra lines.
uint32_t ReportFinding(HWND dlg, const CheckFinding& f, const Lines& extra = {})
{
    // In list mode the finding is written out and the return is 0, so callers that stop on a
    // non-zero result run on through the whole pass. The extra lines are dropped here, since they
    // are wording for the message window only.
    if (CheckListMode()) {
        BuildCrashWarning();
        for (const CheckLine& l : f.lines)
            AddErrorListEntry(l.kind, l.number, l.text.c_str());
        // The crash warning follows the finding's own lines and carries the kind and number of the
        // finding, not those of a single line. BuildCrashWarning has to run first because the text
        // is read from gCrashWarning.
        if (f.crash == 1)
            AddErrorListEntry(f.kind, f.number, gCrashWarning.c_str());
        return 0;
    }
    // The window shows the finding's texts first and the caller's extra lines after them. The
    // result of ReportCheckError goes back unchanged; callers take non-zero as the user's wish to
    // stop.
    Lines texts;
    for (const CheckLine& l : f.lines)
        texts.push_back(l.text);
    texts.insert(texts.end(), extra.begin(), extra.end());
    return ReportCheckError(dlg, f.kind, f.number, f.crash, texts);
}

// A text that goes to the list only while it is open (in list mode).
void ListLine(uint16_t kind, uint32_t number, const std::string& text)
{
    // Outside list mode this does nothing, so a caller can use it ahead of its own question
    // without testing the mode itself.
    if (CheckListMode())
        AddErrorListEntry(kind, number, text.c_str());
}

}  // namespace

// --- pass 2 ---

uint32_t CheckSectorsClosed(HWND dlg)
{
    // Each of the three steps has its own option. Stopping at a message in step 1 or 2 returns 0
    // and ends the pass, while cancelling through the progress display only breaks off the current
    // step and lets the next one start.
    CheckDlgButton(dlg, IDC_CHECK_PASS2, BST_CHECKED);
    if (gEditorSettings.checkSectorClosed1) {
        BeginCheckProgress(dlg, gLevel.sectorCount, "Checking All Sectors Closed Step 1 (esc)");
        Findings found = FindOpenSectors(gLevel);
        for (const CheckFinding& f : found) {
            // The window text needs at least two lines in the finding, set apart by an empty row.
            // The list gets the finding's lines directly through ReportFinding, without that
            // spacer.
            Lines texts = {f.lines[0].text, "", f.lines[1].text};
            if (CheckListMode()) {
                ReportFinding(dlg, f);
            } else if (ReportCheckError(dlg, f.kind, f.number, 0, texts)) {
                return 0;
            }
            // Progress is counted in sectors and takes its position from the first line's number,
            // not from the finding's number.
            if (StepCheckProgress(dlg, f.lines[0].number, gLevel.sectorCount))
                break;
        }
    }
    if (gEditorSettings.checkSectorClosed2) {
        BeginCheckProgress(dlg, gLevel.lineDefCount, "Checking All Sectors Closed Step 2 (esc)");
        for (const CheckFinding& f : FindWrongSectorsBeside(gLevel)) {
            if (CheckListMode()) {
                ReportFinding(dlg, f);
            } else {
                int wrong = f.lines.size() == 4;
                Lines texts = {f.lines[0].text};
                // With value 2 the second row is kept even when there is no text for it. A
                // three-line finding with value 2 gives text 0, two empty rows, text 1, text 2;
                // with another value it gives text 0, one empty row, text 1, text 2.
                if (f.value == 2)
                    texts.push_back(wrong ? f.lines[1].text : "");
                else if (wrong)
                    texts.push_back(f.lines[1].text);
                texts.push_back("");
                texts.push_back(f.lines[wrong ? 2 : 1].text);
                texts.push_back(f.lines[wrong ? 3 : 2].text);
                if (ReportCheckError(dlg, 2, f.number, 0, texts))
                    return 0;
            }
            if (StepCheckProgress(dlg, f.number, gLevel.lineDefCount))
                break;
        }
    }
    if (gEditorSettings.checkSectorClosed3) {
        BeginCheckProgress(dlg, gLevel.lineDefCount, "Checking All Sectors Closed Step 3");
        // The result is ignored: with questions the call changes nothing in the level, and a stop
        // there ends only this last step, so the pass still returns 1.
        CheckMissingSecondSides(dlg, 1);
    }
    return 1;
}

// Works in two ways on the same findings. With questions it only lists or shows each linedef and
// returns 0; without them it builds the second side, logs the repair and returns 1 if at least one
// side was added. The result is a flag, not a count.
uint16_t CheckMissingSecondSides(HWND owner, uint16_t withQuestions)
{
    uint16_t added = 0;
    for (const CheckFinding& f : FindMissingSecondSides(gLevel)) {
        if (withQuestions) {
            StepCheckProgress(owner, f.number, gLevel.lineDefCount);
            if (CheckListMode()) {
                AddErrorListEntry(2, f.number, f.lines[0].text.c_str());
                continue;
            }
            gErrorLogCount++;
            // Only the answer 0 matters here; it leaves the walk. Any other answer moves on to the
            // next linedef without touching this one.
            if (AskCheckQuestion(owner, "LineSidedef", 2, f.number, {f.lines[0].text, ""}) == 0)
                return added;
            continue;
        }
        if (f.value < 0)
            continue;  // no sector found: left one-sided, not logged
        // If the insert fails the linedef keeps its single side and the walk goes on, so the
        // fields below are written only when there really is a new sidedef.
        if (!InsertObject(&gLevel, 3, LINE_SIDE_NONE, 0, 0))
            continue;
        // The new sidedef is taken to be the last one, so its number is the count after the insert
        // minus one: with 200 sides before, the new one is number 200. The references to the side
        // and the linedef are taken after the insert, so they point into the arrays as they are
        // then.
        uint32_t side = (uint32_t)(gLevel.sideDefCount - 1);
        SideDef& d = gLevel.sideDefs[side];
        d.xOffset = d.yOffset = 0;
        SetLumpNameField(d.upper, "-");
        SetLumpNameField(d.lower, "-");
        SetLumpNameField(d.middle, "-");
        // The finding's value is the sector the new side faces. Negative values were skipped
        // above, so the cast cannot turn a "none found" into a huge sector number.
        d.sector = (uint32_t)f.value;
        LineDef& l = gLevel.lineDefs[f.number];
        l.backSide = side;
        // Bit 4 is the 2-sided flag. It has to be set together with backSide, otherwise
        // ShowFlagProblems would report this linedef as having two sides without the bit.
        l.flags |= 4;
        // Both counters move, because the linedef now has a second side and a sector behind it,
        // which is more than a change of a property.
        BumpChangeCounter(&gLevel.changes);
        BumpChangeCounter(&gLevel.geometryChanges);
        EnsureErrorLog(0);
        std::string text = FormatText("line %u Side2 missing added sd2=%u set to 2-sided", f.number, side);
        WriteErrorLog(text.c_str(), nullptr);
        added = 1;
    }
    // The log window belongs to the silent repair only; the mode with questions has already shown
    // its findings one by one. Without an open log file there is nothing to show.
    if (!withQuestions && gErrorLogFile)
        ShowErrorLog(gMainWindow, "List of linedef problems corrected", 0);
    return added;
}

// --- pass 3 ---

namespace {

// "Use File Unpack Sidedef CMD to UNDO" once per run of pass 3.
struct UnpackHint {
    // Set at the first hint and never cleared, so one UnpackHint object must serve the whole pass.
    // CheckReferencesAndDuplicates creates it and hands the same object to both steps that can
    // report shared sidedefs.
    int shown = 0;
    void AfterListLine(int withOptionsLine)
    {
        // Outside list mode the flag stays unset, as the message windows bring the same advice
        // through kExpertLines.
        if (shown || !CheckListMode())
            return;
        shown = 1;
        AddErrorListEntry(0, 0, "Use File Unpack Sidedef CMD to UNDO");
        // The options line depends on the caller that gets here first: ShowMissingSides asks for
        // it, ShowSideDefReferences does not.
        if (withOptionsLine)
            AddErrorListEntry(0, 0, "See Checking options to disable check");
    }
};

// Extra rows for findings about sidedefs used more than once. ReportFinding adds them only to a
// message window; in list mode UnpackHint supplies the advice instead.
const Lines kExpertLines = {"", "Recommended only for experts!", "Use File Unpack SideDef CMD to UNDO", "",
                            "See Checking options to disable check"};

// Reports only and repairs nothing. Returns 0 when the user stops at a message; a cancel from the
// progress display ends this step but returns 1, so the steps after it still run.
uint32_t ShowMissingSides(HWND dlg, UnpackHint& hint)
{
    BeginCheckProgress(dlg, gLevel.lineDefCount, "Checking Missing SideDefs (esc)");
    for (const CheckFinding& f : FindMissingSideDefs(gLevel, gEditorSettings.checkDuplicateSidedefs)) {
        // A value of 1 marks the findings that get the expert advice in place of a plain report,
        // and these are also the ones that trigger the list hint.
        int twice = f.value == 1;
        if (ReportFinding(dlg, f, twice ? kExpertLines : Lines{}))
            return 0;
        if (twice)
            hint.AfterListLine(1);
        if (StepCheckProgress(dlg, f.number, gLevel.lineDefCount))
            break;
    }
    return 1;
}

// Deletes the listed objects of a kind (numbers of the current level).
void DeleteListed(uint16_t kind, const std::vector<uint32_t>& numbers)
{
    // All numbers are gathered into one list and deleted by a single call, because they refer to
    // the level as it was when they were found. Deleting them one at a time would shift the higher
    // numbers after the first deletion.
    IndexNode* list = nullptr;
    for (uint32_t n : numbers)
        PushIndex(&list, n);
    DeleteObjectList(&gLevel, kind, &list);
    // The map view resets its current object here (ResetCurrentObject).
}

// Asks about each short linedef and searches again after every deletion. The outer loop ends
// because another round is started only when a linedef was really removed.
uint32_t ShowShortLines(HWND dlg)
{
    for (int again = 1; again;) {
        again = 0;
        BeginCheckProgress(dlg, gLevel.lineDefCount, "Checking Short LineDefs (esc)");
        for (const CheckFinding& f :
             FindShortLineDefs(gLevel, gEditorSettings.checkShortLines, gEditorSettings.shortestLineCheck)) {
            ListLine(2, f.number, f.lines[0].text);
            // The answers are 0 for stop, 1 for delete and anything else for leaving the linedef
            // alone. The other steps of this pass read AskCheckQuestion in the same way.
            int answer =
                AskCheckQuestion(dlg, "LineDef", 2, f.number, {f.lines[0].text, "", "Delete the LineDef ?", ""});
            if (answer == 0)
                return 0;
            if (answer == 1) {
                DeleteObject(&gLevel, 2, (int32_t)f.number);
                again = 1;  // the numbers moved: the step starts again
                break;
            }
            // Leaving here keeps again at 0, so a cancel from the progress display ends the step
            // and does not start a new search.
            if (StepCheckProgress(dlg, f.number, gLevel.lineDefCount))
                break;
        }
    }
    return 1;
}

// Walks the pairs once, skips those whose linedef is already gone, and repeats the search as long
// as the last walk deleted something. It returns 0 only when the user stops at a question.
uint32_t ShowDuplicateLines(HWND dlg)
{
    if (!gEditorSettings.checkDuplicateLinedefs)
        return 1;
    for (int again = 1; again;) {
        again = 0;
        BeginCheckProgress(dlg, gLevel.lineDefCount, "Checking Duplicate LineDefs (esc)");
        // Pairs come from the highest linedef down; deleting linedef i
        // leaves the numbers of every later pair (all below i) as they are.
        int32_t deleted = -1;
        for (const CheckFinding& f : FindDuplicateLineDefs(gLevel)) {
            // One linedef can be the higher member of several pairs. With pairs 9-4, 9-2 and 7-3,
            // deleting 9 makes 9-2 void: number 9 now names a different linedef or none. Pair 7-3
            // keeps its numbers and is still asked about.
            if ((int32_t)f.number == deleted)
                continue;  // gone: the walk goes on with i - 1
            ListLine(2, f.number, f.lines[0].text);
            int answer = AskCheckQuestion(dlg, "LineDef", 2, f.number,
                                          {f.lines[0].text, "", "Delete the first redundant LineDef ?", ""});
            if (answer == 0)
                return 0;
            if (answer == 1) {
                DeleteObject(&gLevel, 2, (int32_t)f.number);
                deleted = (int32_t)f.number;
                again = 1;
            }
            // The numbers fall during this walk, so progress is the count minus the number: with
            // 100 linedefs, number 90 stands at 10 and number 20 at 80.
            if (StepCheckProgress(dlg, gLevel.lineDefCount - (int32_t)f.number, gLevel.lineDefCount))
                break;
        }
    }
    return 1;
}

// Asks one question per kind of problem, not per linedef; a yes changes all the linedefs collected
// for that kind. Each FlagWalk must hold at least one linedef, as the first is used for the text
// and the question.
uint32_t ShowFlagProblems(HWND dlg)
{
    // The total is three times the linedef count, because the search is made up of three walks
    // over all the linedefs.
    BeginCheckProgress(dlg, 3 * gLevel.lineDefCount, "Checking for Invalid Flags (esc)");
    for (const FlagWalk& w : FindFlagProblems(gLevel)) {
        uint32_t first = w.lines[0];
        // Walk 1 is one-sided lines without the impassable bit, walk 2 one-sided lines with the
        // 2-sided bit, and walk 3 two-sided lines without it.
        std::string text = w.walk == 3 ? FormatText("Some LineDefs have 2 sides (starting with %u)", first)
                                       : FormatText("Some LineDefs have only 1 side (starting with %u)", first);
        ListLine(2, first, text);
        Lines question;
        if (w.walk == 1) {
            question = {text,
                        "but the Impassible bit is not set. Set the 'Im' flag?",
                        "",
                        "(Normally one-sided LineDefs are set impassable)",
                        "(Although not required, IM lines draw brighter in Voskmar)",
                        ""};
        } else if (w.walk == 2) {
            ListLine(0, 0, "But their 2-sided bit is set");
            question = {text, "But their 2 Sided bit is set.", "", "Clear the '2-sided' flag?", ""};
        } else {
            ListLine(0, 0, "But their 2-sided bit is not set");
            question = {text, "But their 2 Sided bit is not set.", "", "Set the '2-sided' flag ?", ""};
        }
        int answer = AskCheckQuestion(dlg, "LineDef", 2, first, question);
        if (answer == 0)
            return 0;
        if (answer == 1) {
            for (uint32_t i : w.lines) {
                uint16_t& flags = gLevel.lineDefs[i].flags;
                // Bit 1 is impassable and bit 4 is 2-sided. Flags of 4 on a one-sided line become
                // 5 after a yes in walk 1 and then 1 after a yes in walk 2; the other bits are
                // kept. A repair in one walk does not spoil the findings of the next, which were
                // all collected beforehand.
                flags = w.walk == 1 ? (flags | 1) : w.walk == 2 ? (flags & ~4) : (flags | 4);
            }
            // One step of the counter covers the whole group, however many linedefs were changed.
            BumpChangeCounter(&gLevel.changes);
        }
    }
    return 1;
}

// Broken references are set to 0 when the user continues (always in list
// mode) - unless the level has no object 0 of that kind, where the
// reference is reported and left alone.
uint32_t ShowVertexReferences(HWND dlg)
{
    BeginCheckProgress(dlg, gLevel.lineDefCount, "Checking for Unused Vertexes (esc)");
    std::vector<uint32_t> unused;
    // The same search returns the broken references and fills the list of unused vertices, so both
    // come from the level before any repair below.
    for (const CheckFinding& f : FindVertexReferenceErrors(gLevel, &unused)) {
        if (ReportFinding(dlg, f, {"Continue sets to 0"}))
            return 0;
        if (gLevel.vertexCount > 0) {
            LineDef& l = gLevel.lineDefs[f.number];
            // Each end is tested by itself, so only the broken one is moved to vertex 0 and a
            // valid end keeps its place.
            if (!ValidVertex(gLevel, l.startVertex))
                l.startVertex = 0;
            if (!ValidVertex(gLevel, l.endVertex))
                l.endVertex = 0;
            BumpChangeCounter(&gLevel.changes);
        }
    }
    if (!unused.empty()) {
        std::string text = FormatText("%d Vertexes are not used", (int)unused.size());
        ListLine(0, 0, text);
        // The first unused vertex stands for the whole group in the question; a yes deletes all of
        // them in one go through DeleteListed.
        int answer = AskCheckQuestion(dlg, "Vertex", 4, unused[0], {text, "", "Delete unused Vertices?"});
        if (answer == 0)
            return 0;
        if (answer == 1)
            DeleteListed(4, unused);
    }
    return 1;
}

// Handles two sorts of findings: shared sidedefs, which are only reported, and references outside
// the sidedef array, which are set to 0 once the user continues. The unused sidedefs are offered
// for deletion at the end.
uint32_t ShowSideDefReferences(HWND dlg, UnpackHint& hint)
{
    BeginCheckProgress(dlg, gLevel.lineDefCount, "Checking for Unused/Duplicate SideDefs (esc)");
    std::vector<uint32_t> unused;
    for (const CheckFinding& f : FindSideDefReferenceErrors(gLevel, gEditorSettings.checkDuplicateSidedefs, &unused)) {
        int duplicate = f.value == -1;
        if (ReportFinding(dlg, f, duplicate ? kExpertLines : Lines{"Continue sets to 0"}))
            return 0;
        if (duplicate) {
            hint.AfterListLine(0);
            // A shared sidedef is a valid reference, so it must not reach the repair below or
            // count as a change of the level.
            continue;
        }
        if (gLevel.sideDefCount > 0) {
            LineDef& l = gLevel.lineDefs[f.number];
            if (!ValidSide(gLevel, l.frontSide))
                l.frontSide = 0;
            // LINE_SIDE_NONE is the normal value of a one-sided line and has to be ruled out
            // first; otherwise every such line that comes here would be given sidedef 0 as its
            // back. The front side has no such exception.
            if (l.backSide != LINE_SIDE_NONE && !ValidSide(gLevel, l.backSide))
                l.backSide = 0;
            // A repair is a change: the file no longer holds the level.
            BumpChangeCounter(&gLevel.changes);
            BumpChangeCounter(&gLevel.geometryChanges);
        }
    }
    if (!unused.empty()) {
        std::string text = FormatText("%d SideDefs are not used", (int)unused.size());
        ListLine(0, 0, text);
        int answer = AskCheckQuestion(dlg, "SideDefs", 3, unused[0],
                                      {text, "", "(can take some time if many)", "", "Delete unused SideDefs?"});
        if (answer == 0)
            return 0;
        if (answer == 1)
            DeleteListed(3, unused);
    }
    return 1;
}

// Follows each reported linedef through its sides to their sectors. The finding carries the
// linedef's number, but the repair is made in the sidedef, so other linedefs sharing that sidedef
// get the new sector as well.
uint32_t ShowSectorReferences(HWND dlg)
{
    BeginCheckProgress(dlg, gLevel.lineDefCount, "Checking for Unused Sectors (esc)");
    std::vector<uint32_t> unused;
    for (const CheckFinding& f : FindSectorReferenceErrors(gLevel, &unused)) {
        if (ReportFinding(dlg, f, {"Continue sets to 0"}))
            return 0;
        if (gLevel.sectorCount > 0) {
            const LineDef& l = gLevel.lineDefs[f.number];
            // The side number is tested before it is used as an index. A missing back side or one
            // out of range is passed over, and only the sector of an existing side is corrected.
            for (uint32_t side : {l.frontSide, l.backSide})
                if (ValidSide(gLevel, side) && !ValidSector(gLevel, gLevel.sideDefs[side].sector))
                    gLevel.sideDefs[side].sector = 0;
            BumpChangeCounter(&gLevel.changes);
            BumpChangeCounter(&gLevel.geometryChanges);
        }
    }
    if (!unused.empty()) {
        std::string text = FormatText("%d Sectors are not used", (int)unused.size());
        ListLine(0, 0, text);
        int answer = AskCheckQuestion(dlg, "Sectors", 8, unused[0], {text, "", "Delete unused Sectors?"});
        if (answer == 0)
            return 0;
        if (answer == 1)
            DeleteListed(8, unused);
    }
    return 1;
}

}  // namespace

// Runs the steps in a fixed order and returns 0 as soon as one reports a stop. Short and duplicate
// linedefs go first, so the reference steps search the level as those deletions left it and can
// find the vertices and sides that lost their last user.
uint32_t CheckReferencesAndDuplicates(HWND dlg)
{
    // A level without vertices counts as passed, and the pass box is not even ticked.
    if (gLevel.vertexCount < 1)
        return 1;
    CheckDlgButton(dlg, IDC_CHECK_PASS2 + 1, BST_CHECKED);
    UnpackHint hint;
    // Here a non-zero result means stop, the reverse of the Show functions below, which return 0
    // for it.
    if (gEditorSettings.checkDuplicateVertices && CheckVertexDuplicates(dlg, &gLevel, 1))
        return 0;
    if (!ShowMissingSides(dlg, hint) || !ShowShortLines(dlg) || !ShowDuplicateLines(dlg))
        return 0;
    if (gEditorSettings.checkOverlappingLinedefs) {
        SetCheckStatus(dlg, "Checking Overlap %d LineDefs Step1", gLevel.lineDefCount);
        int32_t vertex = CheckVertexOnLinedef(dlg);
        // A vertex number of 0 or more is a hit: the object is shown and the pass ends, so that
        // the user can deal with it. A negative result means there is nothing to show and step 2
        // may run.
        if (vertex >= 0) {
            ShowCheckObject(4, (uint32_t)vertex);
            return 0;
        }
        SetCheckStatus(dlg, "Checking Overlap %d LineDefs Step2", gLevel.lineDefCount);
        // The second step is an optional hook; when none is set, it is left out and the pass
        // continues.
        if (gCheckToolHooks.checkSuperimposed)
            gCheckToolHooks.checkSuperimposed(dlg, nullptr, nullptr, gLevel.lineDefCount, 1);
    }
    if (!ShowFlagProblems(dlg) || !ShowVertexReferences(dlg) || !ShowSideDefReferences(dlg, hint) ||
        !ShowSectorReferences(dlg))
        return 0;
    return 1;
}

// --- pass 4 ---

namespace {

// Indexed by LabelledWall::label, so the order of the entries matters and labels must stay within
// 0 to 4. Entry 0 is the plain case: WallCases adds no extra line for it, and it serves as the
// status text.
const char* const kWallLabels[5] = {"2-sided", "Lower Floor", "Raise Floor", "Lower Ceiling", "Raise Ceiling"};

// One question or fix of the texture passes: in list mode the text becomes
// a line and the pass goes on; a fix changes the value. Returns 0 when the
// user stopped the pass.
// Edit: the wall texture chooser titled title, starting at start; the name
// it leaves (the start when cancelled) is written into name.
void EditTextureName(HWND dlg, char* name, const char* title, const char* start)
{
    // Without a chooser hook the name stays as it is and no change is counted.
    if (!gCheckToolHooks.pickWallTexture)
        return;
    // Nine bytes hold the eight characters of a lump name and a terminator. A full name such as
    // STARTAN3 has no terminator of its own in its field, so the copy is limited to 8 and the last
    // zero comes from the initialisation.
    char picked[9] = {};
    memcpy(picked, start, strnlen(start, 8));
    gCheckToolHooks.pickWallTexture(dlg, picked, title);
    SetLumpNameField(name, picked);
    BumpChangeCounter(&gLevel.changes);
}

// One texture field goes through one of three ways: the fix writes defaultName at once, list mode
// only adds checkText, and otherwise the user is asked. The pointer name must lead into the level
// itself, because both the fix and the edit write through it.
uint32_t TextureCase(HWND dlg, uint16_t fix, uint16_t kind, uint32_t number, const std::string& fixText,
                     const std::string& checkText, const Lines& extra, char* name, const char* defaultName,
                     const char* title, const char* editStart)
{
    // The fix is tested before list mode, so an open list does not prevent the repair; it merely
    // records what was done.
    if (fix) {
        ListLine(kind, number, fixText);
        SetCheckStatus(dlg, "%s", fixText.c_str());
        SetLumpNameField(name, defaultName);
        BumpChangeCounter(&gLevel.changes);
        return 1;
    }
    if (CheckListMode()) {
        AddErrorListEntry(kind, number, checkText.c_str());
        return 1;
    }
    gErrorLogCount++;
    Lines lines = {checkText};
    lines.insert(lines.end(), extra.begin(), extra.end());
    // The answers are 4 for edit and 2 for stop; any other one leaves the texture alone. An edit
    // also returns 1, so the pass goes on with the next case.
    int32_t answer = AskVerificationFailed(dlg, kind, number, 0, lines);
    if (answer == 4)
        EditTextureName(dlg, name, title, editStart);
    return answer == 2 ? 0 : 1;
}

// Turns each missing wall texture into a TextureCase with its texts, its field and the default
// from gTextureControl. Returns 0 as soon as one case reports a stop.
uint32_t WallCases(HWND dlg, uint16_t fix, const std::vector<LabelledWall>& walls)
{
    for (const LabelledWall& lw : walls) {
        const MissingWall& w = lw.wall;
        SideDef& side = gLevel.sideDefs[w.side];
        // The number in which holds part and side together: 1 and 2 are upper, 3 and 4 lower, with
        // odd numbers on side 1 and even ones on side 2. A value of 3 therefore means the lower
        // texture of side 1.
        int upper = w.which <= 2;
        int sideNumber = (w.which == 1 || w.which == 3) ? 1 : 2;
        std::string fixText =
            FormatText("LineDef %u Fixed %s sideDef%d %u", w.line, upper ? "Upper" : "Lower", sideNumber, w.side);
        std::string checkText = FormatText("Linedef %u: sideDef%d %u has no %s texture", w.line, sideNumber, w.side,
                                           upper ? "upper" : "lower");
        Lines extra = {"", "Continue (leaves it alone)?"};
        if (lw.label > 0) {
            extra.push_back("");
            extra.push_back(FormatText("%s LineDef requires Texture.", kWallLabels[lw.label]));
        }
        char* name = upper ? side.upper : side.lower;
        // The walls were all collected before the first repair, so the same field can turn up
        // again after a fix or an edit. Without this test a later case would overwrite the name
        // just given.
        if (!IsNoTexture(name))
            continue;  // an earlier case already filled it
        const char* wanted = upper ? gTextureControl.upperTexture : gTextureControl.lowerTexture;
        if (!TextureCase(dlg, fix, 2, w.line, fixText, checkText, extra, name, wanted,
                         upper ? "Upper Wall Texture" : "Lower Wall Texture", wanted))
            return 0;
    }
    return 1;
}

}  // namespace

// Runs heights, normal textures, upper and lower textures and multi-patch textures in turn. With
// fix set the first three groups are filled without questions; without it each finding is listed
// or asked about. Returns 0 when the user stops and 1 otherwise.
uint16_t CheckMissingTextures(HWND dlg, uint16_t fix)
{
    CheckDlgButton(dlg, IDC_CHECK_PASS2 + 2, BST_CHECKED);
    BeginCheckProgress(dlg, gLevel.sectorCount, "Checking Sector Heights (esc)");
    for (const CheckFinding& f : FindLowCeilings(gLevel)) {
        Sector& s = gLevel.sectors[f.number];
        // The repair opens the sector to 64 units above its floor: a floor at -16 gives a ceiling
        // at 48. A floor at 32750 would give 32814, which does not fit in 16 bits, so the ceiling
        // becomes 32767.
        if (fix) {
            std::string text = FormatText("Fixed Ceiling Height Sector %u", f.number);
            ListLine(8, f.number, text);
            // Computed in 32 bits; the field keeps at most 32767.
            s.ceilingHeight = (int16_t)std::min<int32_t>((int32_t)s.floorHeight + 64, 32767);
            BumpChangeCounter(&gLevel.changes);
        } else if (ReportFinding(dlg, f, {"The textures will never be displayed", "if you cannot go there"})) {
            return 0;
        }
    }
    if (gEditorSettings.checkNormalTexture) {
        BeginCheckProgress(dlg, gLevel.lineDefCount, "Checking Missing Normal Wall Textures (esc)");
        for (const CheckFinding& f : FindMissingNormalTextures(gLevel)) {
            // For these findings the number is the linedef and the value is its sidedef, whose
            // middle texture is the one to be filled.
            SideDef& side = gLevel.sideDefs[f.value];
            if (!TextureCase(dlg, fix, 2, f.number, FormatText("Linedef %u Fixed sideDef1 %d", f.number, f.value),
                             f.lines[0].text, {"", "Continue (leaves it alone)?"}, side.middle,
                             gTextureControl.normalTexture, "Normal Wall Texture", gTextureControl.normalTexture))
                return 0;
        }
    }
    SetCheckStatus(dlg, "Checking %s Wall Textures (esc Cancel)", kWallLabels[0]);
    if (!WallCases(dlg, fix, FindAllMissingWallTextures(gLevel)))
        return 0;
    // Middle textures of several patches: asked also during the fix, which
    // an expert leaves out.
    if (gEditorSettings.checkMultiPatch && !(fix && gEditorSettings.expertMode))
        for (const PatchProblem& p : FindMultiPatchMiddles(gLevel)) {
            std::string text = FormatText("Linedef %u, texture %s has %hd patches!", p.line, p.name.c_str(), p.patches);
            // Only the plain check writes to the list. During a fix the question is asked even
            // while the list is open, because there is no default that could be put in here.
            if (CheckListMode() && !fix) {
                AddErrorListEntry(2, p.line, text.c_str());
                continue;
            }
            gErrorLogCount++;
            int32_t answer = AskVerificationFailed(dlg, 2, p.line, 0, {text, "", "Possible problem, continue?"});
            // The chooser starts from the texture now in use rather than from the default, since
            // the name exists and is only doubtful.
            if (answer == 4)
                EditTextureName(dlg, gLevel.sideDefs[p.side].middle, "Normal Wall Texture", p.name.c_str());
            if (answer == 2)
                return 0;
        }
    return 1;
}

// Fills every missing texture of the given set with a marker name, without questions or reports.
// It works on the set passed in, not on gLevel, and returns 1 if at least one field was filled.
int16_t FillMissingTextures(HWND, ObjectSet* set)
{
    // The marker is exactly eight characters without a terminator, the full width of a texture
    // name field, so it is copied with memcpy and a fixed length of 8.
    static const char kNoText[8] = {'#', 'N', 'O', 'T', 'E', 'X', 'T', '#'};
    EditorSettings& o = gEditorSettings;
    // The two options are user settings, switched on only for the search below so that upper and
    // lower textures are both looked for whatever the user chose. They are put back right after
    // it, before anything else can read them.
    uint8_t upper = o.checkUpperTexture, lower = o.checkLowerTexture;
    o.checkUpperTexture = o.checkLowerTexture = 1;
    std::vector<MissingWall> walls = FindMissingWallTextures(*set, nullptr);
    o.checkUpperTexture = upper;
    o.checkLowerTexture = lower;
    int16_t filled = 0;
    for (const MissingWall& w : walls) {
        SideDef& side = set->sideDefs[w.side];
        memcpy(w.which <= 2 ? side.upper : side.lower, kNoText, 8);
        BumpChangeCounter(&set->changes);
        filled = 1;
    }
    // This search is not tied to checkNormalTexture, unlike in CheckMissingTextures, so middle
    // textures are filled whatever that option says.
    for (const CheckFinding& f : FindMissingNormalTextures(*set)) {
        memcpy(set->sideDefs[f.value].middle, kNoText, 8);
        BumpChangeCounter(&set->changes);
        filled = 1;
    }
    return filled;
}

// --- pass 5 ---

namespace {

// Flats and textures the lists do not hold. 0 when the user stopped.
uint32_t ShowUnknownNames(HWND dlg, uint16_t fix)
{
    static const char* const kSideWhich[3] = {"upper", "lower", "normal"};
    static const char* const kSideFixed[3] = {"Upper", "Lower", "Normal"};
    // Kind 8 is a sector, where which is 0 for the ceiling and otherwise the floor. Anything else
    // is taken as a sidedef, where 0, 1 and 2 stand for upper, lower and normal and also index the
    // two word tables above.
    for (const UnknownName& u : FindUnknownNames(gLevel)) {
        if (u.kind == 8) {
            Sector& s = gLevel.sectors[u.number];
            if (fix) {
                std::string text =
                    FormatText(u.which == 0 ? "Fixed Ceiling Sector %u" : "Fixed Floor Sector %u", u.number);
                ListLine(8, u.number, text);
                // The same test of which picks both the field and the default, so a ceiling cannot
                // be given the floor's flat. The two choices have to be changed together.
                SetLumpNameField(u.which == 0 ? s.ceilingFlat : s.floorFlat,
                                 u.which == 0 ? gTextureControl.ceilingFlat : gTextureControl.floorFlat);
                BumpChangeCounter(&gLevel.changes);
                continue;
            }
            // The finding is put together here so that ReportFinding can treat it like the others:
            // two lines in the list, or two rows of one message window.
            CheckFinding f{8,
                           u.number,
                           1,
                           {{8, u.number, FormatText("Sector %u, %s", u.number, u.which == 0 ? "ceiling" : "floor")},
                            {8, u.number, FormatText("texture %s not found", u.name.c_str())}}};
            if (ReportFinding(dlg, f))
                return 0;
            continue;
        }
        SideDef& side = gLevel.sideDefs[u.number];
        if (fix) {
            std::string text = FormatText("Fixed %s Sidedef %u", kSideFixed[u.which], u.number);
            ListLine(3, u.number, text);
            const char* def = u.which == 0   ? gTextureControl.upperTexture
                              : u.which == 1 ? gTextureControl.lowerTexture
                                             : gTextureControl.normalTexture;
            SetLumpNameField(u.which == 0 ? side.upper : u.which == 1 ? side.lower : side.middle, def);
            BumpChangeCounter(&gLevel.changes);
            continue;
        }
        CheckFinding f{3,
                       u.number,
                       1,
                       {{3, u.number, FormatText("SideDef %u, %s", u.number, kSideWhich[u.which])},
                        {3, u.number, FormatText("texture %s not found", u.name.c_str())}}};
        if (ReportFinding(dlg, f))
            return 0;
    }
    return 1;
}

// Offsets past the limits of the check options. 0 when the user stopped.
uint32_t ShowOffsetProblems(HWND dlg, uint16_t fix)
{
    for (const OffsetProblem& o :
         FindOffsetProblems(gLevel, gEditorSettings.checkXOffsets, gEditorSettings.checkYOffsets)) {
        SideDef& side = gLevel.sideDefs[o.side];
        // A reference to the field itself, so that the fix and the typed value below both write
        // straight into the sidedef.
        int16_t& offset = o.axis == 0 ? side.xOffset : side.yOffset;
        if (fix) {
            // A limit of 0 has no remainder, and dividing by it would be undefined, so such an
            // offset is left as it is during a fix.
            if (o.limit == 0)
                continue;
            // With a limit of 128, an offset of 300 becomes 44 and one of -300 becomes -44. The
            // result always lies strictly between minus the limit and the limit.
            offset = (int16_t)(offset % o.limit);  // the remainder keeps the sign
            std::string text =
                FormatText(o.axis == 0 ? "Fixed Xoffset Sidedef %u" : "Fixed Yoffset Sidedef %u", o.side);
            ListLine(3, o.side, text);
            SetCheckStatus(dlg, "%s", text.c_str());
            BumpChangeCounter(&gLevel.changes);
            continue;
        }
        std::string text = FormatText(o.axis == 0 ? "SideDef %u, Xoffset %hd (maxoffset set in F5 options)"
                                                  : "SideDef %u, Yoffset %hd (maxoffset set in F5 options)",
                                      o.side, o.value);
        if (CheckListMode()) {
            AddErrorListEntry(3, o.side, text.c_str());
            continue;
        }
        gErrorLogCount++;
        Lines lines = {text, "",
                       o.axis == 0 ? FormatText("X=%hd, Continue ignores", (int16_t)o.limit) : "Continue ignores", "",
                       "(see check options to set)"};
        int32_t answer = AskVerificationFailed(dlg, 3, o.side, 0, lines);
        if (answer == 2)
            return 0;
        int32_t value = offset;
        // The input range matches what the fix can produce: a limit of 128 allows -127 to 127. The
        // level counts as changed only when the dialog returns 1 and the number differs from the
        // old one.
        if (answer == 4 &&
            InputNumber(dlg, o.axis == 0 ? "Texture X offset" : "Texture Y offset", 1 - o.limit, o.limit - 1, &value) ==
                1 &&
            value != offset) {
            offset = (int16_t)value;
            BumpChangeCounter(&gLevel.changes);
        }
    }
    return 1;
}

}  // namespace

// Names come first and offsets second; a stop in the names skips the offsets. The fix flag is
// passed on to both parts.
uint32_t CheckTextureNamesAndOffsets(HWND dlg, uint16_t fix)
{
    CheckDlgButton(dlg, IDC_CHECK_PASS2 + 3, BST_CHECKED);
    BeginCheckProgress(dlg, gLevel.sectorCount, "Checking Sector textures (esc)");
    if (!ShowUnknownNames(dlg, fix))
        return 0;
    SetCheckStatus(dlg, "Checking SideDef textures (esc)");
    return ShowOffsetProblems(dlg, fix);
}

// --- &D / &G ---

int16_t CheckExtraTextures(HWND dlg, uint16_t fix)
{
    // Sectors that move or rise as stairs keep all their textures.
    std::vector<uint8_t> protectedSector(std::max(gLevel.sectorCount, 0));
    // Records that something in the level builds stairs, either a sector special or a linedef
    // type. It later decides whether lower textures are asked about, and keeps the fix away from
    // them.
    int stairs = 0;
    for (int32_t s = 0; s < gLevel.sectorCount; s++)
        if (IsHexenFormat() && (gLevel.sectors[s].special == 26 || gLevel.sectors[s].special == 27))
            protectedSector[s] = 1, stairs = 1;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        // Tag 0 has to be left out: it is the value of untagged sectors, so a match on it would
        // protect nearly the whole level and hide its extra textures.
        if (l.special == 0 || l.tag == 0)
            continue;
        LineDefType* t = GetLineDefType(l.special, l.args[2]);
        // Only types that move a floor protect their sectors; unknown types and those without a
        // floor property do not.
        if (t->number == 0 || t->floorProperty == 0)
            continue;
        if (t->floorProperty == FLOOR_RAISESTAIR)
            stairs = 1;
        for (int32_t s = 0; s < gLevel.sectorCount; s++)
            if (gLevel.sectors[s].tag == l.tag)
                protectedSector[s] = 1;
    }
    // Lower textures are checked unless there are stairs and the user gives any answer other than
    // yes to the question. Upper textures are checked in either case.
    int lowers = 1;
    if (stairs)
        lowers = MessageWindow(dlg, MSGW_QUESTION | MSGW_CENTER_LINES, "Caution", "Caution ! Rising stairs exist !",
                               "They require lower textures!", "Automatic fix ignores Lower Textures", " ",
                               "Do you want to check lower textures?", nullptr) == 1;
    BeginCheckProgress(dlg, gLevel.lineDefCount, "Checking Extra Wall Textures (esc)");
    int cautionShown = 0;
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& l = gLevel.lineDefs[i];
        int32_t s1 = SideSector(gLevel, l.frontSide), s2 = SideSector(gLevel, l.backSide);
        // A line is passed over when its front has no sector or when either of its sectors is
        // protected. The sector number is tested before it is used as an index, and the back only
        // counts when it exists.
        if (s1 < 0 || protectedSector[s1] || (s2 >= 0 && protectedSector[s2]))
            continue;
        const Sector& a = gLevel.sectors[s1];
        SideDef& d1 = gLevel.sideDefs[l.frontSide];
        int hasBack = s2 >= 0;
        // An upper texture shows only where the two ceilings differ, and a lower one only where
        // the floors differ. With ceilings at 128 on both sides and floors at 0 and 24, the upper
        // textures are extra but the lower ones are not.
        int sameCeil = hasBack && a.ceilingHeight == gLevel.sectors[s2].ceilingHeight;
        int sameFloor = hasBack && a.floorHeight == gLevel.sectors[s2].floorHeight;
        struct Case {
            int applies;
            char* name;
            int side;
            const char* part;
        };
        // Null on a one-sided line. The back cases below therefore test hasBack before they look
        // at a name through this pointer, and that order must be kept.
        SideDef* d2 = hasBack ? &gLevel.sideDefs[l.backSide] : nullptr;
        Case cases[4] = {
            {!IsNoTexture(d1.upper) && (sameCeil || !hasBack), d1.upper, 1, "Upper"},
            {hasBack && sameCeil && !IsNoTexture(d2->upper), d2 ? d2->upper : nullptr, 2, "Upper"},
            {lowers && !IsNoTexture(d1.lower) && (sameFloor || !hasBack), d1.lower, 1, "Lower"},
            {lowers && hasBack && sameFloor && !IsNoTexture(d2->lower), d2 ? d2->lower : nullptr, 2, "Lower"},
        };
        for (const Case& c : cases) {
            if (!c.applies)
                continue;
            uint32_t sideNumber = c.side == 1 ? l.frontSide : l.backSide;
            int lower = c.part[0] == 'L';
            // An automatic fix never clears lower textures while stairs exist, whatever was
            // answered above, because a rising step uncovers them.
            if (fix && lower && stairs)
                continue;
            // The name is copied before TextureCase runs, as a fix overwrites the field with "-".
            // The copy also serves as the starting name in the chooser.
            std::string name = Name8(c.name);
            std::string checkText = FormatText("Linedef %d: sideDef%d %u %s %s not req", i, c.side, sideNumber,
                                               lower ? "lower" : "upper", name.c_str());
            std::string fixText = FormatText("LineDef %d Fixed %s sideDef%d %u", i, c.part, c.side, sideNumber);
            if (!TextureCase(dlg, fix, 2, i, fixText, checkText, {"", "Continue (leaves it alone)?"}, c.name, "-",
                             lower ? "Lower Wall Texture" : "Upper Wall Texture", name.c_str()))
                return 0;
            // The two caution lines follow the first lower texture entered in the list and are not
            // repeated for later ones.
            if (!fix && lower && stairs && !cautionShown && CheckListMode()) {
                cautionShown = 1;
                AddErrorListEntry(0, 0, "Caution ! Rising stairs exist !");
                AddErrorListEntry(0, 0, "They require lower textures!");
            }
        }
    }
    return 1;
}

// --- pass 6 ---

uint32_t CheckPlayerStartsAndExits(HWND owner, uint16_t mode)
{
    // Only mode 1 may write to the list. In other modes the message windows appear even while the
    // list is open.
    int listMode = CheckListMode() && mode == 1;
    for (const std::string& text : FindStartAndExitProblems(gLevel)) {
        if (listMode) {
            AddErrorListEntry(0, 0, text.c_str());
            continue;
        }
        const char* t = text.c_str();
        int answer = 1;
        // The kind of problem is recognised by the wording that FindStartAndExitProblems returns.
        // A changed phrase there must be changed here too, or the text falls through to the last
        // branch and gets its caption about the number of starts used.
        if (text == "There are no exits in this level") {
            gErrorLogCount++;
            MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "No Exits", "WARNING", "",
                          "There are no exits in this level!", "", "(Not displayed in Expert Mode)", nullptr);
        } else if (text.find("Starting positions missing.") != std::string::npos) {
            gErrorLogCount++;
            answer = MessageWindow(owner, MSGW_YESCANCELNO | MSGW_CENTER_LINES, "Warning", t,
                                   "This level is not for multi-player games", "Skip Rest of player checks ?", nullptr);
            // Answer 2 goes on with the next problem. Answer 1 skips the remaining player checks
            // but returns 1, so the pass counts as done; a cancel returns 0.
            if (answer != 2)
                return answer == 1 ? 1 : 0;
        } else if (text.find("invalid skill level") != std::string::npos) {
            gErrorLogCount++;
            if (MessageWindow(owner, MSGW_WARN | MSGW_CENTER_LINES, " Warning", t, " ",
                              "This works, but is bad practice", nullptr) == 0)
                return 0;
        } else if (text.find("missing start for skill") != std::string::npos) {
            answer = MessageWindow(owner, MSGW_YESCANCELNO | MSGW_CENTER_LINES, "Warning", t, "",
                                   "This level is not for multi-player games", "Skip Rest of player checks ?", nullptr);
            if (answer != 2)
                return answer == 1 ? 1 : 0;
        } else if (text.find("more than 1 start") != std::string::npos) {
            if (MessageWindow(owner, MSGW_WARN | MSGW_CENTER_LINES, "Warning", t, "", "These players will be GHOSTS",
                              "(and are easy to pick on)", nullptr) == 0)
                return 0;
        } else if (text.rfind("Only ", 0) == 0) {
            if (MessageBox(owner, t, "You need at least 4 DeathMatch starts", MB_OKCANCEL) == IDCANCEL)
                return 0;
        } else {
            // The limit is 10 for map formats below 4, 12 for Hexen and 16 for the rest, and is
            // used only in the caption of the question.
            int limit = gMapFormat < 4 ? 10 : gMapFormat == GAME_HEXEN ? 12 : 16;
            std::string caption = FormatText("Only the first %d are used?", limit);
            if (MessageBox(owner, t, caption.c_str(), MB_OKCANCEL) == IDCANCEL)
                return 0;
        }
    }
    return 1;
}

// First reports the things, then the keys. The key texts come as a flat list in which an entry
// starting with "For " is the first half of a pair, so the loop below moves on by one or two
// entries.
uint32_t CheckThingsAndKeys(HWND dlg)
{
    CheckDlgButton(dlg, IDC_CHECK_PASS2 + 4, BST_CHECKED);
    BeginCheckProgress(dlg, gLevel.thingCount, "Checking Thing Names/Doors/Sectors (esc Cancel)");
    for (const CheckFinding& f : FindThingProblems(gLevel))
        if (ReportFinding(dlg, f))
            return 0;
    // Fills the progress display before the key part, which has no steps of its own; the result is
    // not needed.
    StepCheckProgress(dlg, 100, 100);
    std::vector<std::string> keys = FindKeyProblems(gLevel);
    // Hexen's hubs carry keys from level to level.
    const int hexen = gMapFormat == GAME_HEXEN;
    for (size_t i = 0; i < keys.size(); i++) {
        const std::string& text = keys[i];
        int doorsCase = text.rfind("For ", 0) == 0;
        if (CheckListMode()) {
            AddErrorListEntry(0, 0, text.c_str());
            if (doorsCase) {
                // Takes the second half of the pair and moves the index past it, otherwise it
                // would be handled again as a problem of its own. This relies on every "For "
                // entry having a successor.
                AddErrorListEntry(0, 0, keys[++i].c_str());
                AddErrorListEntry(0, 0,
                                  hexen ? "Doors require key from a different level"
                                        : "Doors cannot be opened at skills shown");
            } else {
                AddErrorListEntry(0, 0, hexen ? "Key could be used in a different level?" : "Key not required");
            }
            continue;
        }
        int answer;
        if (doorsCase && hexen) {
            const std::string& second = keys[++i];
            answer = MessageWindow(dlg, MSGW_WARN | MSGW_CENTER_LINES, "Keys", text.c_str(), " ", second.c_str(), " ",
                                   "Doors require key from a different level", nullptr);
        } else if (doorsCase) {
            const std::string& second = keys[++i];
            answer =
                MessageWindow(dlg, MSGW_WARN | MSGW_CENTER_LINES, "Keys", text.c_str(), " ", second.c_str(), " ",
                              "Doors cannot be opened at the skills shown", " ", "NETWORK keys don't count!", nullptr);
        } else {
            answer = MessageWindow(dlg, MSGW_WARN | MSGW_CENTER_LINES, "Keys", text.c_str(), " ",
                                   hexen ? "Key could be used in a different level?" : "So this key is not necessary?",
                                   nullptr);
        }
        // Only 0 stops here. The question changes nothing in the level, so every other answer just
        // leads to the next key.
        if (answer == 0)
            return 0;
    }
    return 1;
}

// --- pass 7 and 8 ---

namespace {

// A pass over the type and tag findings of linedefs or sectors: a tag that
// nothing needs is offered for a reset to 0 (in list mode only listed);
// every other finding is reported.
struct TagPass {
    int passBox;
    const char* progressText;
    // The members are plain function pointers, so the lambdas in the two tables below cannot
    // capture anything and get all they need through their arguments and gLevel.
    Findings (*find)(const ObjectSet& set);
    // 1 for the finding of a tag that nothing needs.
    int (*tagNotNeeded)(const CheckFinding& f);
    // The question: 0 stops the pass, 1 resets the tag, anything else leaves it.
    int (*askReset)(HWND dlg, const CheckFinding& f);
    // Writes the tag only. RunTagPass moves the change counter afterwards, so an entry must not do
    // so itself.
    void (*resetTag)(uint32_t number);
    // What the pass returns when the mapper stops at the question.
    uint32_t (*stopped)(const CheckFinding& f);
};

// Carries out one pass as its table describes it. Findings without a reset are reported and can
// end the pass with 0; for the others the table's own functions ask, reset the tag and decide what
// a stop returns.
uint32_t RunTagPass(HWND dlg, const TagPass& pass, int32_t objectCount)
{
    CheckDlgButton(dlg, pass.passBox, BST_CHECKED);
    BeginCheckProgress(dlg, objectCount, pass.progressText);
    for (const CheckFinding& f : pass.find(gLevel)) {
        if (!pass.tagNotNeeded(f)) {
            if (ReportFinding(dlg, f))
                return 0;
            continue;
        }
        // The list only records the finding. No question is asked and no tag is reset, so a run in
        // list mode leaves the level unchanged.
        if (CheckListMode()) {
            ReportFinding(dlg, f);
            continue;
        }
        gErrorLogCount++;
        int answer = pass.askReset(dlg, f);
        if (answer == 0)
            return pass.stopped(f);
        if (answer == 1) {
            pass.resetTag(f.number);
            BumpChangeCounter(&gLevel.changes);
        }
    }
    return 1;
}

// A linedef finding is a tag nobody needs when it has exactly two lines and the second is of kind
// 0; all others are plain reports. Stopping at the question returns 0 and so ends the checks here.
const TagPass kLineDefTagPass = {
    IDC_CHECK_PASS2 + 5,
    "Checking LineDef Types/Tags (esc)",
    FindLineDefTypeProblems,
    [](const CheckFinding& f) { return (int)(f.lines.size() == 2 && f.lines[1].kind == 0); },
    [](HWND dlg, const CheckFinding& f) {
        return AskCheckQuestion(dlg, "LineDef tag", 2, f.number,
                                {f.lines[0].text, "", f.lines[1].text, "", "Reset tag to 0?", ""});
    },
    [](uint32_t number) { gLevel.lineDefs[number].tag = 0; },
    [](const CheckFinding&) { return (uint32_t)0; },
};

// Stopping at a sector's question shows the sector and lets the next pass
// run.
const TagPass kSectorTagPass = {
    IDC_CHECK_PASS8,
    "Checking Sector Types/Tags (esc)",
    FindSectorTypeProblems,
    [](const CheckFinding& f) { return (int)(f.lines.size() != 1); },
    [](HWND dlg, const CheckFinding& f) {
        // Uses the second line of the finding as well, which is why findings of a single line are
        // kept out by the test above. Yes resets the tag, no leaves it and cancel stops the pass.
        return MessageWindow(dlg, MSGW_YESCANCELNO | MSGW_CENTER_LINES, "Sector tag", f.lines[0].text.c_str(), "",
                             f.lines[1].text.c_str(), "", "Reset tag to 0?", nullptr);
    },
    [](uint32_t number) { gLevel.sectors[number].tag = 0; },
    [](const CheckFinding& f) {
        // Kind 8 is the sector. The 1 returned afterwards keeps this stop from looking like a
        // cancelled pass to the caller.
        ShowCheckObject(8, f.number);
        return (uint32_t)1;
    },
};

}  // namespace

// The object count is passed with each call because the table is constant while the size of the
// level changes.
uint32_t CheckLinedefTypesAndTags(HWND dlg) { return RunTagPass(dlg, kLineDefTagPass, gLevel.lineDefCount); }

uint32_t CheckSectorTypesAndTags(HWND dlg) { return RunTagPass(dlg, kSectorTagPass, gLevel.sectorCount); }

// --- the level reader's test ---

uint16_t CheckSidedefReferences(HWND owner, const ObjectSet* set)
{
    // A missing set or one without vertices gives 0, the same result as a level in which no
    // sidedef is shared.
    if (!set || set->vertexCount < 1)
        return 0;
    // One mark per sidedef, set when a linedef refers to it. The lower bound of 0 keeps a negative
    // count from turning into a huge vector size.
    std::vector<uint8_t> seen(std::max(set->sideDefCount, 0));
    for (int32_t i = 0; i < set->lineDefCount; i++) {
        const LineDef& l = set->lineDefs[i];
        if (l.frontSide == LINE_SIDE_NONE) {
            ErrorBox(owner, "LineDef %d has no first SideDef.", i);
            return 0;
        }
        // Both numbers are checked here, before they index the marks below. The result after an
        // error box is 0, so the caller cannot tell a broken reference from a level without
        // sharing by the return value.
        if (!ValidSide(*set, l.frontSide) || (l.backSide != LINE_SIDE_NONE && !ValidSide(*set, l.backSide))) {
            ErrorBox(owner, "LineDef %d SideDef out of range", i);
            return 0;
        }
        // Returns 1 at the first sidedef that an earlier linedef already used; later linedefs are
        // then not examined. The test comes before the marks are set, or each linedef would meet
        // its own mark.
        if (seen[l.frontSide] || (l.backSide != LINE_SIDE_NONE && seen[l.backSide]))
            return 1;
        seen[l.frontSide] = 1;
        if (l.backSide != LINE_SIDE_NONE)
            seen[l.backSide] = 1;
    }
    return 0;
}
