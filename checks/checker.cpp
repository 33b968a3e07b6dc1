// checker.cpp - the dialog "CheckControl", its batches and chains, and the
// reporting services of the check passes.
#include "checks/checker.h"

#include <cstdarg>
#include <cstring>

#include "checks/errorlist.h"
#include "checks/passes.h"
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/dlgutils.h"
#include "common/messages.h"
#include "common/msglog.h"
#include "common/msgdialog.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/undo.h"
#include "core/wad.h"
#include "mapview/editmode.h"
#include "platform/dialog.h"
#include "platform/msgbox.h"

// Runs a modal dialog in which a button click starts a batch of level checks. RunCheckButton calls
// StartBatch, lets ButtonWork run one pass or a chain, and finishes with EndBatch; gState carries
// the batch between them. The reporting functions send a finding to the error list or to a message
// window. When the user asks there to see the object, CloseChecker clears gCheckerDialog, and that
// is how RunCheckButton learns that the dialog has gone. A second dialog, "CheckOpt", copies the
// check switches between gEditorSettings and its controls.
HWND gCheckerDialog = nullptr;
std::string gCrashWarning;

namespace {

// Reset each time the dialog opens. ready is 0 while a batch runs, undoPending is 1 until the
// first batch has taken its snapshot, and threshold is the percentage that the next progress step
// has to exceed.
struct CheckerState {
    int ready = 1;
    int undoPending = 1;
    // Indexed directly by pass number, so entries 0 and 1 stay unused.
    int done[9] = {};  // passes 2 to 8
    uint16_t changesAtStart = 0;
    int32_t progressTotal = 0;
    int32_t threshold = -1;
};
CheckerState gState;

using PassFunction = uint32_t (*)(HWND dlg);

// Pass 6 consists of two checks. A 0 from the first skips the second and is handed on, which also
// ends a chain.
uint32_t RunPass6(HWND dlg)
{
    if (!CheckPlayerStartsAndExits(dlg, 1))
        return 0;
    return CheckThingsAndKeys(dlg);
}

// Callers use the result without a null test, so n must be 2 to 8. The lambdas bind the second
// argument to 0; the fix buttons call the same two functions with 1.
PassFunction PassOf(int n)
{
    switch (n) {
    case 2: return CheckSectorsClosed;
    case 3: return CheckReferencesAndDuplicates;
    case 4: return [](HWND dlg) -> uint32_t { return CheckMissingTextures(dlg, 0); };
    case 5: return [](HWND dlg) -> uint32_t { return CheckTextureNamesAndOffsets(dlg, 0); };
    case 6: return RunPass6;
    case 7: return CheckLinedefTypesAndTags;
    case 8: return CheckSectorTypesAndTags;
    }
    return nullptr;
}

// A single pass runs once per batch.
uint32_t RunPassOnce(HWND dlg, int n)
{
    if (gState.done[n])
        return 1;
    // Marked before the pass starts, so that a second request for it during its own run returns at
    // once.
    gState.done[n] = 1;
    return PassOf(n)(dlg);
}

// Runs the passes in the given order and stops at the first that returns 0: if pass 3 does so in
// {2, 3, 4}, pass 4 is not run.
uint32_t RunChain(HWND dlg, std::initializer_list<int> passes)
{
    // The whole chain is marked before its first pass runs. A click on one of its later passes in
    // the meantime then finds it done and does not run it twice.
    for (int n : passes)
        gState.done[n] = 1;
    for (int n : passes)
        if (!PassOf(n)(dlg))
            return 0;
    return 1;
}

void StartBatch(HWND dlg)
{
    if (gState.undoPending) {
        gState.undoPending = 0;
        PushUndo(0);  // one snapshot for this opening of the dialog
    }
    // From here until EndBatch, RunCheckButton treats a click as an addition to this batch and
    // does not start another.
    gState.ready = 0;
    memset(gState.done, 0, sizeof gState.done);
    // Relies on the ids from IDC_CHECK_PASS2 to IDC_CHECK_FIX_EXTRA being consecutive (1057 to
    // 1071).
    for (int id = IDC_CHECK_PASS2; id <= IDC_CHECK_FIX_EXTRA; id++)
        CheckDlgButton(dlg, id, BST_UNCHECKED);
    gErrorLogCount = 0;
    gState.changesAtStart = gLevel.changes;
    if (CheckListMode()) {
        OpenErrorList();
        // Kept minimized while the passes run; EndBatch restores it.
        if (GetErrorListWindow())
            ShowWindow(GetErrorListWindow(), SW_MINIMIZE);
        AddErrorListEntry(0, 0, "** Change Error Check Options to ignore some errors  **");
        AddErrorListEntry(0, 0, "*  !!  TEXTURES checked are per current SETTINGs  !!  *");
        AddErrorListEntry(0, 0, "** Remove Error Dialog option to manually see errors **");
        AddErrorListEntry(0, 0, "");
        // Zeroed again after the heading lines, so that EndBatch judges only by what is added
        // later.
        gErrorLogCount = 0;
    }
    SetCheckStatus(dlg, "Beginning Check . . .");
}

void EndBatch(HWND dlg)
{
    gState.ready = 1;
    StepCheckProgress(dlg, 100, 100);
    if (CheckListMode()) {
        if (GetErrorListWindow())
            ShowWindow(GetErrorListWindow(), SW_RESTORE);
        // With errors the list stays open for reading. Without any it is closed, and the status
        // line reports the number of changes instead.
        if (gErrorLogCount != 0) {
            SetCheckStatus(dlg, ".. Errors Found ..");
            return;
        }
        CloseErrorList();
    } else if (gErrorLogCount != 0) {
        SetCheckStatus(dlg, ".. Errors Found ..");
        return;
    }
    // The 16-bit subtraction stays right when the counter wraps during the batch: from 65530 to 4
    // gives 10.
    uint16_t changes = (uint16_t)(gLevel.changes - gState.changesAtStart);
    if (changes)
        SetCheckStatus(dlg, ".. %hd changes made ..", (int16_t)changes);
    else
        SetCheckStatus(dlg, ".. No Errors Found ..");
}

void ButtonWork(HWND dlg, int id)
{
    if (id >= IDC_CHECK_PASS2 && id <= IDC_CHECK_PASS8) {
        // Maps the id to its pass number: 1060 - 1057 + 2 is pass 5.
        RunPassOnce(dlg, id - IDC_CHECK_PASS2 + 2);
        return;
    }
    switch (id) {
    case IDC_CHECK_CHAIN5678: RunChain(dlg, {5, 6, 7, 8}); break;
    case IDC_CHECK_CHAIN234: RunChain(dlg, {2, 3, 4}); break;
    case IDC_CHECK_CHAIN_ALL: RunChain(dlg, {2, 3, 4, 5, 6, 7, 8}); break;
    case IDC_CHECK_CHAIN23456: RunChain(dlg, {2, 3, 4, 5, 6}); break;
    case IDC_CHECK_EXTRA:
        CheckDlgButton(dlg, id, BST_CHECKED);
        CheckExtraTextures(dlg, 0);
        break;
    case IDC_CHECK_FIX_MISSING:
        CheckDlgButton(dlg, id, BST_CHECKED);
        CheckMissingTextures(dlg, 1);
        break;
    case IDC_CHECK_FIX_NAMES:
        CheckDlgButton(dlg, id, BST_CHECKED);
        CheckTextureNamesAndOffsets(dlg, 1);
        break;
    case IDC_CHECK_FIX_EXTRA:
        CheckDlgButton(dlg, id, BST_CHECKED);
        CheckExtraTextures(dlg, 1);
        break;
    }
}

void CloseChecker(HWND dlg)
{
    // Cleared before EndDialog, which only asks the dialog to end: the code that called the pass
    // still returns through RunCheckButton, and that compares this handle with its own. It is
    // cleared for a null dlg too.
    gCheckerDialog = nullptr;
    if (dlg && IsWindow(dlg))
        EndDialog(dlg, 1);
}

// Works on a copy, so the caller's lines stay as they were. Only a crash value of exactly 1 adds
// the warning, and BuildCrashWarning must have filled it before.
std::vector<std::string> WithCrashLine(const std::vector<std::string>& lines, uint16_t crash)
{
    std::vector<std::string> all = lines;
    if (crash == 1)
        all.push_back(gCrashWarning);
    return all;
}

int RunMessageWindow(HWND owner, uint16_t flags, const char* title, const std::vector<std::string>& lines)
{
    // Holds pointers into the strings of lines, which therefore must not change until the window
    // has returned.
    std::vector<const char*> texts;
    for (const std::string& s : lines)
        texts.push_back(s.c_str());
    return MessageWindowLines(owner, flags, title, texts.data(), (int)texts.size());
}

}  // namespace

int CheckListMode() { return gEditorSettings.writeErrorLog != 0; }

void SetCheckStatus(HWND dlg, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatTextV(format, args);
    va_end(args);
    if (dlg)
        SetDlgItemText(dlg, IDC_CHECK_STATUS, text.c_str());
}

std::string GetCheckStatus(HWND dlg)
{
    // A longer status text is cut to 255 characters; without a dialog the result is empty.
    char text[256] = "";
    if (dlg)
        GetDlgItemText(dlg, IDC_CHECK_STATUS, text, sizeof text);
    return text;
}

void BeginCheckProgress(HWND dlg, int32_t total, const char* status)
{
    gState.progressTotal = total;
    // At -1 even a first step at 0 percent gets past the threshold test.
    gState.threshold = -1;
    SetCheckStatus(dlg, "%s", status);
}

// Does its work only when the percentage has passed the threshold, which then moves to 5 above it.
// With a total of 400, position 0 gets through and sets 5, positions up to 23 return at once, and
// position 24 (6 percent) sets 11. Esc is therefore noticed only at a step that gets through, and
// each such step takes at most one message from the queue.
uint32_t StepCheckProgress(HWND dlg, int32_t position, int32_t total)
{
    // Avoids a division by zero when a level has no objects of the checked kind.
    if (total == 0)
        total = 1;
    // The product is formed in 64 bits, since position * 100 can exceed 32 bits.
    int32_t percent = (int32_t)((int64_t)position * 100 / total);
    if (percent <= gState.threshold)
        return 0;
    uint32_t escape = 0;
    MSG msg;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_PAINT || msg.message == WM_NCPAINT)
            DispatchMessage(&msg);
        else if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
            escape = 1;
        // Other input is dropped while a pass runs.
    }
    if (dlg) {
        SendDlgItemMessage(dlg, IDC_CHECK_PROGRESS, PBM_SETRANGE32, 0, total);
        SendDlgItemMessage(dlg, IDC_CHECK_PROGRESS, PBM_SETPOS, (WPARAM)(position > total ? total : position), 0);
    }
    gState.threshold = percent + 5;
    return escape;
}

void BuildCrashWarning()
{
    const char* game = gGameKind <= 2 ? "DOOM" : gGameKind == 3 ? "HERETIC" : gGameKind == 4 ? "HEXEN" : "STRIFE";
    gCrashWarning = std::string(game) + " may crash if you play this level.";
}

// In list mode each text line becomes an entry of its own with the same kind and number, nothing
// is asked, and the result is 0. Otherwise the error is counted here and the user answers; a 1
// tells the pass that its dialog is closed.
uint32_t ReportCheckError(HWND dlg, uint16_t kind, uint32_t number, uint16_t crash,
                          const std::vector<std::string>& lines)
{
    BuildCrashWarning();
    if (CheckListMode()) {
        for (const std::string& s : WithCrashLine(lines, crash))
            AddErrorListEntry(kind, number, s.c_str());
        return 0;
    }
    gErrorLogCount++;
    std::vector<std::string> all;
    all.push_back(FormatText("Verification Failed on (%s  # %lu)", GetObjectTypeName(kind), (unsigned long)number));
    all.push_back("");
    for (const std::string& s : WithCrashLine(lines, crash))
        all.push_back(s);
    all.push_back("");
    all.push_back("Press Cancel to see the Object");
    int answer = RunMessageWindow(dlg ? dlg : gMainWindow, MSGW_WARN | MSGW_CENTER_LINES, " Found", all);
    if (answer != 0)
        return 0;
    // The dialog goes first, then the main window's view moves to the object.
    CloseChecker(dlg);
    ShowCheckObject(kind, number);
    return 1;
}

// Translates the window's answers: 1 stays 1, 2 becomes 4, and anything else closes the checker,
// shows the object and gives 2. List mode is not consulted, so the question appears there as well.
int32_t AskVerificationFailed(HWND dlg, uint16_t kind, uint32_t number, uint16_t crash,
                              const std::vector<std::string>& lines)
{
    BuildCrashWarning();
    std::vector<std::string> all = WithCrashLine(lines, crash);
    all.push_back("");
    all.push_back("Press Cancel to see the Object");
    int answer = RunMessageWindow(dlg ? dlg : gMainWindow, MSGW_EDIT | MSGW_CENTER_LINES, "Verification Failed", all);
    if (answer == 1)
        return 1;
    if (answer == 2)
        return 4;
    CloseChecker(dlg);
    ShowCheckObject(kind, number);
    return 2;
}

// Unlike the two reports above, Cancel leaves the checker open while the view moves to the object.
int AskCheckQuestion(HWND dlg, const char* title, uint16_t kind, uint32_t number, const std::vector<std::string>& lines)
{
    std::vector<std::string> all = lines;
    all.push_back(kind == 4 ? "Press Cancel to see Vertex" : "Press Cancel to see LineDef");
    int answer = RunMessageWindow(dlg ? dlg : gMainWindow, MSGW_YESCANCELNO | MSGW_CENTER_LINES, title, all);
    if (answer == 0)
        ShowCheckObject(kind, number);
    return answer;
}

// Expects the number of a real sidedef: the value that stands for no side would match the first
// linedef with an empty side.
int32_t FindLineDefOfSideDef(uint32_t sideDef)
{
    for (int32_t i = 0; i < gLevel.lineDefCount; i++)
        if (gLevel.lineDefs[i].frontSide == sideDef || gLevel.lineDefs[i].backSide == sideDef)
            return i;
    return -1;
}

void ShowCheckObject(uint16_t kind, uint32_t number)
{
    if (kind == 3) {
        int32_t line = FindLineDefOfSideDef(number);
        if (line < 0)
            return;  // no linedef uses it: the view stays
        kind = 2;
        number = (uint32_t)line;
    }
    // Other kinds are ignored. A sidedef has already become kind 2 with its linedef's number here.
    if (kind != 1 && kind != 2 && kind != 4 && kind != 8)
        return;
    GoToObject(gMainWindow, kind, number);
}

void RunCheckButton(HWND dlg, int id)
{
    if (id < IDC_CHECK_PASS2 || id > IDC_CHECK_FIX_EXTRA)
        return;
    if (!gState.ready) {
        // A click while a pass runs: its pass runs unless it ran already.
        if (id >= IDC_CHECK_PASS2 && id <= IDC_CHECK_PASS8)
            ButtonWork(dlg, id);
        return;
    }
    StartBatch(dlg);
    ButtonWork(dlg, id);
    // EndBatch is skipped, as it would write to the controls of a dialog that is ending. Only
    // ready has to be set back by hand.
    if (gCheckerDialog != dlg) {
        gState.ready = 1;  // the dialog was closed to show an object
        return;
    }
    EndBatch(dlg);
    // The error list and the questions of the check took the keyboard: it
    // goes back to the check's box, as a click leaves it, so that the
    // dialog's letter keys work at once.
    SetFocus(GetDlgItem(dlg, id));
}

intptr_t CheckControlDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        // A fresh state also sets undoPending again, so each opening of the dialog gets its own
        // undo snapshot.
        gState = CheckerState{};
        gCheckerDialog = dlg;
        CheckDlgButton(dlg, IDC_CHECK_LIST_MODE, gEditorSettings.writeErrorLog ? BST_CHECKED : BST_UNCHECKED);
        return 1;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        switch (id) {
        case IDC_CHECK_STATISTICS:
            // Posted and not sent, so the command waits in the queue until this handler has ended
            // the dialog.
            PostMessage(gMainWindow, WM_COMMAND, CMD_LEVEL_STATISTICS, 0);
            CloseChecker(dlg);
            return 1;
        case IDC_CHECK_LIST_MODE:
            // Takes effect at once, without OK, and so holds for the next batch.
            gEditorSettings.writeErrorLog = IsDlgButtonChecked(dlg, IDC_CHECK_LIST_MODE) == BST_CHECKED;
            return 1;
        case IDC_CHECK_OPTIONS: OpenCheckOptions(dlg); return 1;
        case IDOK:
        case IDCANCEL: CloseChecker(dlg); return 1;
        }
        if (id >= IDC_CHECK_PASS2 && id <= IDC_CHECK_FIX_EXTRA) {
            RunCheckButton(dlg, id);
            return 1;
        }
        return 0;
    }
    }
    return 0;
}

void OpenErrorChecker(HWND owner)
{
    // DialogBox returns only after the dialog has ended, so the level stays marked busy for that
    // whole time.
    gLevelBusy = 1;
    DialogBox(gInstance, "CheckControl", owner, CheckControlDlgProc);
    gCheckerDialog = nullptr;
    gLevelBusy = 0;
}

// --- "CheckOpt" ---

namespace {

// Pairs a control id with a pointer to the settings member it shows, so that filling and storing
// walk the same table. A new switch needs only one more row.
struct CheckBoxField {
    int id;
    uint8_t EditorSettings::*field;
};
const CheckBoxField kCheckBoxes[] = {
    {580, &EditorSettings::checkUpperTexture},
    {581, &EditorSettings::checkNormalTexture},
    {582, &EditorSettings::checkLowerTexture},
    {583, &EditorSettings::checkXOffsets},
    {584, &EditorSettings::checkYOffsets},
    {585, &EditorSettings::checkMultiPatch},
    {586, &EditorSettings::checkSectorClosed1},
    {587, &EditorSettings::checkSectorClosed2},
    {588, &EditorSettings::checkSectorClosed3},
    {589, &EditorSettings::checkThingsInSector},
    {590, &EditorSettings::checkThingsOnTop},
    {601, &EditorSettings::checkThingShooter},
    {591, &EditorSettings::checkTags},
    {592, &EditorSettings::checkKeys},
    {593, &EditorSettings::checkDuplicateSidedefs},
    {597, &EditorSettings::checkDuplicateLinedefs},
    {596, &EditorSettings::checkDuplicateVertices},
    {598, &EditorSettings::checkOverlappingLinedefs},
    {594, &EditorSettings::checkShortLines},
    {599, &EditorSettings::checkPlayerStarts},
    {600, &EditorSettings::checkThingTypes},
};
enum { IDC_SHORTEST_LINE = 1248 };

}  // namespace

void FillCheckOptions(HWND dlg)
{
    for (const CheckBoxField& c : kCheckBoxes)
        CheckDlgButton(dlg, c.id, gEditorSettings.*c.field ? BST_CHECKED : BST_UNCHECKED);
    ShowShortField(dlg, IDC_SHORTEST_LINE, gEditorSettings.shortestLineCheck);
}

void StoreCheckOptions(HWND dlg)
{
    // Each switch is written as 0 or 1. dlg must hold the whole set of boxes: a missing one reads
    // as unchecked and would clear its setting.
    for (const CheckBoxField& c : kCheckBoxes)
        gEditorSettings.*c.field = IsDlgButtonChecked(dlg, c.id) == BST_CHECKED;
    ReadClampedShort(dlg, IDC_SHORTEST_LINE, &gEditorSettings.shortestLineCheck, 0, 8);
}

intptr_t CheckOptDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: FillCheckOptions(dlg); return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            StoreCheckOptions(dlg);
            EndDialog(dlg, 1);
            return 1;
        // The boxes are read only on OK, so leaving here keeps the settings as they were.
        case IDCANCEL: EndDialog(dlg, 2); return 1;
        }
    }
    return 0;
}

void OpenCheckOptions(HWND owner) { DialogBox(gInstance, "CheckOpt", owner, CheckOptDlgProc); }
