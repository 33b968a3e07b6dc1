// inputdialogs.cpp - the input dialogs: openers fill one block, the
// procedures show it, check the numbers against their limits and write
// the results back.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dialog.h"
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/dialoghooks.h"
#include "common/dlgutils.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/utils_window.h"

// Shows small modal dialogs that ask for numbers, types, texts or options and hands the answers
// back to the caller. An opener fills a zeroed InputDialogParams block on its stack, the dialog
// procedure picks it up from WM_INITDIALOG into gParams, and the OK branch writes the result back
// into the same block before EndDialog(dlg, 1). Openers copy the block to the caller's variables
// only when the dialog returned 1, so Cancel leaves those variables as they were. The procedures
// share file-level state such as gParams, gInput1Kind and gManyCount, so RunInput and RunInput1
// save and restore what a nested dialog would overwrite. Links to the rest of the editor go
// through gDialogHooks, and each hook is tested before use because it may be unset.
uint16_t gLastBrowsedThingType = 0;
// FindThingOk stores the percentage here after limiting it to 0..100, and the block's value[2] is
// then filled from it.
int32_t gLastReplacePercent = 100;
// These keep the last accepted number, so that the next InputHexenNumber call can offer it again.
// Cancel does not change them.
int32_t gLastPolyObjectId = 0, gLastThingTid = 0, gLastLineId = 0;
int32_t gLastTag = 0;

void ResetInputDialogMemory()
{
    // These values repeat the initializers above; change both places together, or a reset would
    // give a different state from a fresh start.
    gLastBrowsedThingType = 0;
    gLastReplacePercent = 100;
    gLastPolyObjectId = gLastThingTid = gLastLineId = gLastTag = 0;
}

// Takes the minimum first, unlike the range arrays, which store the maximum first.
void ShowOneRangeMessage(HWND dlg, const char* title, int32_t min, int32_t max)
{
    std::string line = FormatText("Please enter a number between  %d and %d", min, max);
    MessageWindow(dlg, 0x2001, title, line.c_str(), (const char*)nullptr);
}

namespace {

// The block of the open dialog (one dialog of the family at a time).
InputDialogParams* gParams = nullptr;

// The procedures tell apart just two of these: INPUT1_PLAIN, which reads and shows signed decimals
// and allows the calculator, and INPUT1_HEX_FLAGS, which has its own display. The other kinds run
// through the same code.
enum Input1Kind {
    INPUT1_PLAIN,
    INPUT1_LINEDEF_TYPE,
    INPUT1_SECTOR_TYPE,
    INPUT1_THING_TYPE,
    INPUT1_THING_TID,
    INPUT1_HEX_FLAGS
};
// Set by RunInput1 before the dialog exists, because Input1Proc consults it from its very first
// message.
Input1Kind gInput1Kind = INPUT1_PLAIN;
// ManyProc sets this on WM_INITDIALOG, before ManyInit loops over the fields. It stays within
// 3..6, which the six-element arrays in ManyInit and ManyOk rely on.
int gManyCount = 3;  // numbers of the open "Input3" .. "Input6"
// The edit mode as it was before the radio buttons of "InputObject" could change it; Cancel puts
// it back.
uint16_t gObjectModeAtOpen = 0;
// The number XRefDlgProc was opened with. A negative one makes a bad entry close the dialog
// instead of asking again.
int32_t gXRefValueAtOpen = 0;

// Several dialogs reuse the same ids for different purposes: ID_FIRST_NUMBER is a number in
// "Input3" but the lump name in the lump options. The multi-number dialogs add an index to the
// FIRST ids, so those controls must be numbered consecutively in the templates.
enum {
    ID_INPUT1_NUMBER = 70,
    ID_INPUT1_LABEL = 71,
    ID_SECOND_LINE = 1168,
    ID_FIRST_NUMBER = 1248,
    ID_FIRST_LABEL = 1169,
    ID_BROWSE_THING = 54
};

// A range pair holds the maximum at index 0 and the minimum at index 1. Code that indexes range or
// altRange directly must keep this order.
int MaxOf(const InputDialogParams& p, int i) { return p.range[i][0]; }
int MinOf(const InputDialogParams& p, int i) { return p.range[i][1]; }

void SetRange(InputDialogParams& p, int i, int32_t min, int32_t max)
{
    p.range[i][0] = max;
    p.range[i][1] = min;
}

// Takes 64 bits so that the INT64_MIN and INT64_MAX that GetDlgItemNumber returns for oversized
// input fall outside any 32-bit range. Both limits are inclusive; with a maximum below the minimum
// nothing passes.
bool InRange(int64_t v, int32_t min, int32_t max) { return v >= min && v <= max; }

// Without a hook the format counts as 1, which makes InputHexenNumber return -1 without showing a
// dialog.
int MapFormat() { return gDialogHooks.mapFormat ? gDialogHooks.mapFormat() : 1; }

// The hook's name wins; a null answer from it falls back to the fixed names. Types other than 1 to
// 4 come out as "Sector", among them the 8 used in kObjectTypes.
const char* TypeName(int type)
{
    const char* name = gDialogHooks.objectTypeName ? gDialogHooks.objectTypeName(type) : nullptr;
    if (name)
        return name;
    switch (type) {
    case 1: return "Thing";
    case 2: return "LineDef";
    case 3: return "SideDef";
    case 4: return "Vertex";
    default: return "Sector";
    }
}

// Without a hook the result is -1, which makes the range 0..-1, so the dialogs that check against
// it accept no number.
int MaxObject(int type) { return gDialogHooks.maxObjectNumber ? gDialogHooks.maxObjectNumber(type) : -1; }

// Messages every procedure of the family answers alike: the idle counter,
// Cancel, the right button as Cancel and (where asked) the left as OK.
// Returns 1 when the message was handled here.
int CommonMessage(HWND dlg, UINT message, WPARAM wParam, bool leftClick)
{
    // Runs for every message, also those the procedure goes on to ignore, so an open dialog counts
    // as activity.
    gIdleMinutes = 0;
    if (message == WM_RBUTTONUP) {
        PostCancel(dlg);
        return 1;
    }
    // A left click is left unhandled when leftClick is false, and the message then goes on to the
    // calling procedure.
    if (message == WM_LBUTTONUP && leftClick) {
        PostOkIfLeftClickOk(dlg);
        return 1;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        // Ends with 0, which the openers treat as "no answer". The block is not copied back,
        // whatever it holds by then.
        EndDialog(dlg, 0);
        return 1;
    }
    return 0;
}

// The message of the two- to six-number dialogs names every range.
void ShowManyRangeMessage(HWND dlg, const int32_t (*ranges)[2], int count)
{
    // Two heading lines plus one line for each number: six numbers fill exactly 8 entries, so a
    // larger count needs larger arrays here.
    std::string lines[8];
    const char* table[8];
    lines[0] = "You have entered an invalid number";
    lines[1] = "Please re-enter as follows :";
    for (int i = 0; i < count; i++)
        lines[2 + i] = FormatText("# %d Between  %d and %d", i + 1, ranges[i][1], ranges[i][0]);
    // The pointers are taken in a second loop, after the strings have their final contents, since
    // assigning to a std::string may move its buffer.
    for (int i = 0; i < count + 2; i++)
        table[i] = lines[i].c_str();
    MessageWindowLines(dlg, 0x2000, "Number Size Error", table, count + 2);
}

void SetDlgItemFormat(HWND dlg, int id, const char* format, int a, int b, const char* text)
{
    // The text is appended after formatting, so a percent sign in a caller's label is shown as it
    // stands and not read as a conversion. A null text adds nothing.
    std::string s = FormatText(format, a, b) + (text ? text : "");
    SetDlgItemText(dlg, id, s.c_str());
}

// Runs the template modally and returns what EndDialog was given, or -1 when Windows cannot create
// the dialog. Callers therefore compare with 1 rather than test for nonzero.
intptr_t RunInput(HWND owner, const char* templateName, DLGPROC proc, InputDialogParams* p)
{
    // If a dialog of this family opens another one, the inner WM_INITDIALOG overwrites gParams.
    // Restoring it here lets the outer dialog's OK write to its own block again, and also stops
    // gParams from pointing at a block whose stack frame is gone.
    InputDialogParams* outer = gParams;
    intptr_t r = DialogBoxParam(GetProgramInstance(), templateName, owner, proc, reinterpret_cast<LPARAM>(p));
    gParams = outer;
    return r;
}

// --- "Input1" ---

void Input1Init(HWND dlg)
{
    InputDialogParams& p = *gParams;
    int min = MinOf(p, 0), max = MaxOf(p, 0);
    // Hex flags show fixed captions and a four-digit value: 5 appears as x0005. GetDlgItemNumber
    // accepts the leading x again on OK.
    if (gInput1Kind == INPUT1_HEX_FLAGS) {
        SetDlgItemText(dlg, ID_INPUT1_NUMBER, FormatText("x%04X", p.value[0] & 0xFFFF).c_str());
        SetDlgItemText(dlg, ID_INPUT1_LABEL, "HEX flags");
        SetDlgItemText(dlg, ID_SECOND_LINE, "Hex or Decimal");
        return;
    }
    bool plain = gInput1Kind == INPUT1_PLAIN;
    // Plain numbers are shown signed, so -8 stays -8; the type kinds are cut to 16 bits and follow
    // the decimal or hex setting.
    if (plain)
        SetDlgItemInt(dlg, ID_INPUT1_NUMBER, (UINT)p.value[0], 1);
    else
        SetDlgItemTypeNumber(dlg, ID_INPUT1_NUMBER, p.value[0] & 0xFFFF);
    // Without a hint the label line carries text1 and the second line the range, such as "0,255".
    // With a hint the range moves in front of the label, giving "0,255  Label", because the hint
    // takes the second line.
    if (!p.text2[0]) {
        SetDlgItemText(dlg, ID_INPUT1_LABEL, p.text1);
        SetDlgItemFormat(dlg, ID_SECOND_LINE, plain ? "%d,%d" : "%d-%d", min, max, nullptr);
    } else {
        SetDlgItemFormat(dlg, ID_INPUT1_LABEL, plain ? "%d,%d  " : "%d-%d  ", min, max, p.text1);
        SetDlgItemText(dlg, ID_SECOND_LINE, p.text2);
    }
}

void Input1Ok(HWND dlg)
{
    InputDialogParams& p = *gParams;
    // An entry starting with A asks for the calculator, so this must come before the text is read
    // as a number. The dialog then stays open.
    if (gInput1Kind == INPUT1_PLAIN && OpenCalculatorForField(dlg, ID_INPUT1_NUMBER))
        return;
    int64_t v = GetDlgItemNumber(dlg, ID_INPUT1_NUMBER);
    // On a bad number the dialog stays open and the block keeps its old value. The narrowing cast
    // below relies on this check.
    if (!InRange(v, MinOf(p, 0), MaxOf(p, 0))) {
        ShowOneRangeMessage(dlg, "NumSizeError", MinOf(p, 0), MaxOf(p, 0));
        return;
    }
    p.value[0] = (int32_t)v;
    EndDialog(dlg, 1);
}

intptr_t Input1Proc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    // In the type and flag kinds a left click may count as OK; the plain kind leaves the left
    // button alone.
    if (CommonMessage(dlg, message, wParam, gInput1Kind != INPUT1_PLAIN))
        return 1;
    if (message == WM_INITDIALOG) {
        // Must precede Input1Init, which reads gParams and not the message parameter.
        gParams = reinterpret_cast<InputDialogParams*>(lParam);
        CenterDialogOnCursor(dlg);
        Input1Init(dlg);
        return 1;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        Input1Ok(dlg);
        return 1;
    }
    return 0;
}

intptr_t RunInput1(HWND owner, Input1Kind kind, InputDialogParams* p)
{
    // The kind is saved like gParams in RunInput, so that an "Input1" opened from inside another
    // one does not leave its own kind behind.
    Input1Kind outer = gInput1Kind;
    gInput1Kind = kind;
    intptr_t r = RunInput(owner, "Input1", Input1Proc, p);
    gInput1Kind = outer;
    return r;
}

// --- "Input2" ---

int32_t* Input2Values(InputDialogParams& p) { return p.mode == 1 ? p.altValue : p.value; }

// Returns a pointer to rows of {maximum, minimum}. It must choose by the same test as
// Input2Values, or the numbers would be checked against the unused, zeroed ranges.
int32_t (*Input2Ranges(InputDialogParams& p))[2] { return p.mode == 1 ? p.altRange : p.range; }

void Input2Init(HWND dlg)
{
    InputDialogParams& p = *gParams;
    int16_t decimal = gEditorSettings.decimalTypes;
    // SetDlgItemTypeNumber reads the global setting, so hex is forced by clearing that setting for
    // the two calls and restoring it straight after. With forceHex a value of 10 appears as x000A
    // even if the user prefers decimal.
    if (p.forceHex)
        gEditorSettings.decimalTypes = 0;
    SetDlgItemTypeNumber(dlg, 72, Input2Values(p)[0]);
    SetDlgItemTypeNumber(dlg, 73, Input2Values(p)[1]);
    gEditorSettings.decimalTypes = decimal;
    SetDlgItemText(dlg, 164, p.text1);
    SetDlgItemText(dlg, 74, p.text2);
    SetDlgItemText(dlg, ID_SECOND_LINE, p.text3);
}

void Input2Ok(HWND dlg)
{
    InputDialogParams& p = *gParams;
    // The first field is tried first; if it opens the calculator, the second one is not looked at
    // and OK goes no further.
    if (OpenCalculatorForField(dlg, 72) || OpenCalculatorForField(dlg, 73))
        return;
    int64_t a = GetDlgItemNumber(dlg, 72), b = GetDlgItemNumber(dlg, 73);
    int32_t(*ranges)[2] = Input2Ranges(p);
    // Both numbers are checked before either is stored, so a bad second number does not leave a
    // changed first one in the block.
    if (!InRange(a, ranges[0][1], ranges[0][0]) || !InRange(b, ranges[1][1], ranges[1][0])) {
        ShowManyRangeMessage(dlg, ranges, 2);
        return;
    }
    Input2Values(p)[0] = (int32_t)a;
    Input2Values(p)[1] = (int32_t)b;
    EndDialog(dlg, 1);
}

// --- "Input3" .. "Input6" ---

void ManyInit(HWND dlg)
{
    InputDialogParams& p = *gParams;
    SetDlgItemText(dlg, ID_SECOND_LINE, p.text1);
    // The heading takes text1, so the label of number i sits in text(i+2). RunMany fills the
    // fields in this same order.
    const char* labels[6] = {p.text2, p.text3, p.text4, p.text5, p.text6, p.text7};
    for (int i = 0; i < gManyCount; i++) {
        SetDlgItemInt(dlg, ID_FIRST_NUMBER + i, (UINT)p.value[i], 1);
        SetDlgItemText(dlg, ID_FIRST_LABEL + i, labels[i]);
    }
}

void ManyOk(HWND dlg)
{
    InputDialogParams& p = *gParams;
    // Every field is checked for a calculator request before any is read as a number; otherwise a
    // field holding "A" would be read as 0 or bring up the range message.
    for (int i = 0; i < gManyCount; i++)
        if (OpenCalculatorForField(dlg, ID_FIRST_NUMBER + i))
            return;
    // Numbers are collected here and copied to the block only after the last one has passed, so a
    // rejected entry leaves all of p.value unchanged.
    int64_t v[6];
    for (int i = 0; i < gManyCount; i++) {
        v[i] = GetDlgItemNumber(dlg, ID_FIRST_NUMBER + i);
        if (!InRange(v[i], MinOf(p, i), MaxOf(p, i))) {
            ShowManyRangeMessage(dlg, p.range, gManyCount);
            return;
        }
    }
    for (int i = 0; i < gManyCount; i++)
        p.value[i] = (int32_t)v[i];
    EndDialog(dlg, 1);
}

// Common procedure for the dialogs made of number fields: init fills the controls once gParams is
// set, and ok decides itself whether to end the dialog. IDOK counts as handled even when ok
// refuses the input.
intptr_t NumbersProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam, void (*init)(HWND), void (*ok)(HWND))
{
    if (CommonMessage(dlg, message, wParam, false))
        return 1;
    if (message == WM_INITDIALOG) {
        gParams = reinterpret_cast<InputDialogParams*>(lParam);
        CenterDialogOnCursor(dlg);
        init(dlg);
        return 1;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        ok(dlg);
        return 1;
    }
    return 0;
}

intptr_t ManyProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam, int count)
{
    // The count has to be known before NumbersProc calls ManyInit, and it then serves ManyOk for
    // the later IDOK message.
    if (message == WM_INITDIALOG)
        gManyCount = count;
    return NumbersProc(dlg, message, wParam, lParam, ManyInit, ManyOk);
}

// The count must be 3 to 6, since it picks the template and procedure by count - 3: 5 gives index
// 2, "Input5" and Input5DlgProc. The labels, mins, maxs and values arrays need at least count
// entries, and every values pointer is both read and written.
int RunMany(HWND owner, int count, const char* heading, const char* const labels[], const int32_t mins[],
            const int32_t maxs[], int32_t* values[])
{
    static const char* const names[] = {"Input3", "Input4", "Input5", "Input6"};
    static const DLGPROC procs[] = {Input3DlgProc, Input4DlgProc, Input5DlgProc, Input6DlgProc};
    InputDialogParams p{};
    CopyDialogText(p.text1, heading);
    char* fields[6] = {p.text2, p.text3, p.text4, p.text5, p.text6, p.text7};
    // The sizes are listed beside the pointers because sizeof on fields[i] would give the size of
    // a pointer, not of the array.
    const int sizes[6] = {sizeof p.text2, sizeof p.text3, sizeof p.text4,
                          sizeof p.text5, sizeof p.text6, sizeof p.text7};
    for (int i = 0; i < count; i++) {
        CopyDialogText(fields[i], sizes[i], labels[i]);
        p.value[i] = *values[i];
        SetRange(p, i, mins[i], maxs[i]);
    }
    if (RunInput(owner, names[count - 3], procs[count - 3], &p) != 1)
        return 0;
    // Reached only after OK, so a cancelled dialog changes none of the caller's numbers.
    for (int i = 0; i < count; i++)
        *values[i] = p.value[i];
    return 1;
}

// --- "InputObject" ---

const int kObjectRadios[4] = {1136, 1137, 1138, 1139};
// Runs parallel to kObjectRadios: radio 1137 at index 1 selects type 2. Keep both arrays in the
// same order.
const int kObjectTypes[4] = {4, 2, 8, 3};  // vertex, linedef, sector, sidedef

void ObjectInit(HWND dlg)
{
    // Starts from the current edit mode. If that is not among the four types, for example 1 for
    // things, no radio button is checked and the label still names that mode.
    int mode = gEditMode;
    SetDlgItemText(dlg, ID_INPUT1_LABEL, FormatText("%s 0,%d", TypeName(mode), MaxObject(mode)).c_str());
    for (int i = 0; i < 4; i++) {
        int type = kObjectTypes[i];
        SetDlgItemText(dlg, kObjectRadios[i], FormatText("%s 0,%d", TypeName(type), MaxObject(type)).c_str());
        CheckDlgButton(dlg, kObjectRadios[i], type == mode ? BST_CHECKED : BST_UNCHECKED);
    }
    SetDlgItemInt(dlg, ID_INPUT1_NUMBER, 0, 1);
}

void ObjectChoose(HWND dlg, int radio)
{
    for (int i = 0; i < 4; i++)
        if (kObjectRadios[i] == radio) {
            // The choice goes straight into the global edit mode while the dialog is still open.
            // ObjectOk takes its limit from there, and OK leaves the new mode in force.
            gEditMode = (uint16_t)kObjectTypes[i];
            SetDlgItemText(dlg, ID_INPUT1_LABEL, FormatText("%s number", TypeName(kObjectTypes[i])).c_str());
        }
}

void ObjectOk(HWND dlg)
{
    if (OpenCalculatorForField(dlg, ID_INPUT1_NUMBER))
        return;
    // The limit is worked out anew on OK, because a radio button may have changed the object type
    // since the dialog opened.
    int max = MaxObject(gEditMode);
    int64_t v = GetDlgItemNumber(dlg, ID_INPUT1_NUMBER);
    if (!InRange(v, 0, max)) {
        ShowOneRangeMessage(dlg, "NumSizeError", 0, max);
        return;
    }
    gParams->value[0] = (int32_t)v;
    EndDialog(dlg, 1);
}

// --- the lump options ---

intptr_t LumpOptionProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CommonMessage(dlg, message, wParam, true))
        return 1;
    if (message == WM_INITDIALOG) {
        gParams = reinterpret_cast<InputDialogParams*>(lParam);
        CenterDialogOnCursor(dlg);
        SetDlgItemText(dlg, ID_SECOND_LINE, gParams->text4);
        // The two radio buttons are 1056 and 1057; any nonzero mode selects the second one, and OK
        // turns the choice back into 0 or 1.
        CheckRadioButton(dlg, 1056, 1057, 1056 + (gParams->mode ? 1 : 0));
        SetDlgItemText(dlg, ID_FIRST_NUMBER, gParams->text1);
        return 1;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        gParams->mode = IsDlgButtonChecked(dlg, 1057) == BST_CHECKED ? 1 : 0;
        // Eight characters for a lump name and the terminator.
        char name[9];
        GetDlgItemTextTrimmed(dlg, ID_FIRST_NUMBER, name, sizeof name);
        CopyDialogText(gParams->text1, name);
        // An empty name ends the dialog like Cancel, so the opener returns 0 and keeps the
        // caller's name and option.
        EndDialog(dlg, name[0] ? 1 : 0);
        return 1;
    }
    return 0;
}

// The name buffer is both input and output and must hold at least 9 bytes, since eight are copied
// and a terminator is set at index 8 whatever the length.
int AskLumpOption(HWND owner, const char* templateName, DLGPROC proc, const char* prompt, char* name, uint16_t* where)
{
    InputDialogParams p{};
    CopyDialogText(p.text4, prompt);
    CopyDialogText(p.text1, 9, name);
    p.mode = *where ? 1 : 0;
    if (RunInput(owner, templateName, proc, &p) != 1)
        return 0;
    memcpy(name, p.text1, 8);
    name[8] = 0;
    // Upper case is applied to the result, not while typing. The cast to unsigned char is needed
    // because toupper is undefined for negative values other than EOF.
    for (char* c = name; *c; c++)
        *c = (char)toupper((unsigned char)*c);
    *where = p.mode;
    return 1;
}

// --- "FindThing" / "ReplaceThing" ---

bool IsReplaceThing() { return gParams->value[1] >= 0; }

void FindThingInit(HWND dlg)
{
    InputDialogParams& p = *gParams;
    SetDlgItemText(dlg, ID_SECOND_LINE, p.text1);
    SetDlgItemText(dlg, ID_FIRST_LABEL, p.text2);
    SetDlgItemInt(dlg, ID_FIRST_NUMBER, (UINT)p.value[0], 0);
    // Stops here for a search, which does not use the new type and the percentage.
    if (!IsReplaceThing())
        return;
    SetDlgItemText(dlg, 1170, p.text3);
    SetDlgItemInt(dlg, 1249, (UINT)p.value[1], 0);
    SetDlgItemText(dlg, 1171, p.text4);
    SetDlgItemInt(dlg, 1250, (UINT)p.value[2], 1);
    // Mode 1 means that the caller gave no percent label; the field then shows the block's 100 and
    // cannot be edited.
    if (p.mode == 1)
        EnableWindow(GetDlgItem(dlg, 1250), 0);
}

void FindThingOk(HWND dlg)
{
    InputDialogParams& p = *gParams;
    p.value[0] = (uint16_t)GetDlgItemInt(dlg, ID_FIRST_NUMBER, nullptr, 1);
    if (IsReplaceThing()) {
        p.value[1] = (uint16_t)GetDlgItemInt(dlg, 1249, nullptr, 1);
        int percent = (int)GetDlgItemInt(dlg, 1250, nullptr, 1);
        // Out-of-range percentages are pulled to the nearest limit without a message: 150 becomes
        // 100 and -5 becomes 0.
        gLastReplacePercent = percent < 0 ? 0 : percent > 100 ? 100 : percent;
    }
    // A search takes this line too, so its value[2] is the percentage remembered from the last
    // replacement, or 100 at the start.
    p.value[2] = gLastReplacePercent;
    EndDialog(dlg, 1);
}

// The thing editor runs on a scratch thing, so that browsing never touches
// the level.
void BrowseThing(HWND dlg)
{
    if (!gDialogHooks.browseThingType)
        return;
    // Browsing starts from the type chosen last time, not from the number in the field. The hook
    // works on a local copy, so a cancelled browse changes neither the memory nor the field.
    uint16_t type = gLastBrowsedThingType;
    if (gDialogHooks.browseThingType(dlg, &type)) {
        gLastBrowsedThingType = type;
        SetDlgItemInt(dlg, ID_FIRST_NUMBER, type, 1);
    }
}

}  // namespace

// --- reading and showing numbers ---

void CopyDialogText(char* field, int n, const char* text)
{
    // A size of zero or less has no room even for the terminator, so the field is left untouched.
    if (n <= 0)
        return;
    // Longer text is cut to n - 1 characters and still terminated; null becomes an empty string.
    // The "%s" keeps percent signs in the text from being read as conversions.
    snprintf(field, (size_t)n, "%s", text ? text : "");
}

// Reads a field as decimal, or as hex after a leading x. Text without digits gives 0, and
// characters after the number are ignored. Numbers beyond 32 bits come back as INT64_MIN or
// INT64_MAX, which InRange rejects for any 32-bit limits.
int64_t GetDlgItemNumber(HWND dlg, int id)
{
    char text[16];
    GetDlgItemText(dlg, id, text, sizeof text);
    const char* s = text;
    while (*s == ' ')
        s++;
    // strtoull and strtoll set errno on overflow but do not clear it on success, so an old ERANGE
    // would otherwise look like a new one.
    errno = 0;
    if (*s == 'x' || *s == 'X') {
        // As scanned with "%x": a 32-bit pattern, so x80000000 is negative.
        unsigned long long u = strtoull(std::string("0").append(s).c_str(), nullptr, 16);
        if (errno == ERANGE || u > 0xFFFFFFFFull)
            return INT64_MAX;
        // The two casts turn the pattern into a signed number: xFFFFFFFF becomes -1, while
        // x7FFFFFFF stays 2147483647. This reverses what SetDlgItemTypeNumber shows for negative
        // values.
        return (int32_t)(uint32_t)u;
    }
    long long v = strtoll(s, nullptr, 10);
    // The sign of v picks the side, also after ERANGE, when strtoll returns its own largest or
    // smallest value. So -3000000000 gives INT64_MIN and 3000000000 gives INT64_MAX.
    if (errno == ERANGE || v > INT32_MAX || v < INT32_MIN)
        return v < 0 ? INT64_MIN : INT64_MAX;
    return v;
}

void SetDlgItemTypeNumber(HWND dlg, int id, int value)
{
    // The hex form has at least four digits and grows when needed: 9 becomes x0009 and -1 becomes
    // xFFFFFFFF. Both forms can be read back by GetDlgItemNumber.
    std::string text = gEditorSettings.decimalTypes ? FormatText("%d", value) : FormatText("x%04X", value);
    SetDlgItemText(dlg, id, text.c_str());
}

int OpenCalculatorForField(HWND dlg, int id)
{
    char text[16];
    GetDlgItemText(dlg, id, text, sizeof text);
    // Only the first character counts, so the A must not follow a space.
    if (text[0] != 'A' && text[0] != 'a')
        return 0;
    if (gDialogHooks.openCalculator)
        gDialogHooks.openCalculator(dlg, id);
    // Returns 1 even without a calculator hook, so the caller still drops the OK and keeps the
    // dialog open.
    return 1;
}

// --- procedures ---

intptr_t Input1DlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The behaviour comes from gInput1Kind and not from which of these procedures runs; RunInput1
    // itself passes Input1Proc for every kind.
    return Input1Proc(dlg, message, wParam, lParam);
}
intptr_t Input1LineDefTypeDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Input1Proc(dlg, message, wParam, lParam);
}
intptr_t Input1SectorTypeDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Input1Proc(dlg, message, wParam, lParam);
}
intptr_t Input1ThingTypeDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Input1Proc(dlg, message, wParam, lParam);
}
intptr_t Input1ThingTidDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Input1Proc(dlg, message, wParam, lParam);
}
intptr_t Input1HexFlagsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Input1Proc(dlg, message, wParam, lParam);
}

intptr_t Input2DlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    return NumbersProc(dlg, message, wParam, lParam, Input2Init, Input2Ok);
}
intptr_t Input3DlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ManyProc(dlg, message, wParam, lParam, 3);
}
intptr_t Input4DlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ManyProc(dlg, message, wParam, lParam, 4);
}
intptr_t Input5DlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ManyProc(dlg, message, wParam, lParam, 5);
}
intptr_t Input6DlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ManyProc(dlg, message, wParam, lParam, 6);
}

intptr_t InputObjectDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Must stand before CommonMessage, which ends the dialog on IDCANCEL and returns, so a later
    // test would not be reached. It undoes what ObjectChoose did to the edit mode.
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL)
        gEditMode = gObjectModeAtOpen;
    if (CommonMessage(dlg, message, wParam, false))
        return 1;
    if (message == WM_INITDIALOG) {
        gParams = reinterpret_cast<InputDialogParams*>(lParam);
        // Saved before any radio button can be handled, so Cancel has the mode from before the
        // dialog.
        gObjectModeAtOpen = gEditMode;
        CenterDialogOnCursor(dlg);
        ObjectInit(dlg);
        return 1;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        ObjectOk(dlg);
        return 1;
    }
    if (message == WM_COMMAND && LOWORD(wParam) >= 1136 && LOWORD(wParam) <= 1139) {
        ObjectChoose(dlg, LOWORD(wParam));
        return 1;
    }
    return 0;
}

intptr_t XRefDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CommonMessage(dlg, message, wParam, true))
        return 1;
    if (message == WM_INITDIALOG) {
        gParams = reinterpret_cast<InputDialogParams*>(lParam);
        gXRefValueAtOpen = gParams->value[0];
        CenterDialogOnCursor(dlg);
        SetDlgItemText(dlg, 1170, gParams->text1);
        SetDlgItemText(dlg, 1171, gParams->text2);
        SetDlgItemInt(dlg, ID_FIRST_NUMBER, (UINT)gParams->value[0], 1);
        SetFocus(GetDlgItem(dlg, ID_FIRST_NUMBER));
        // Returning 0 from WM_INITDIALOG tells Windows to keep the focus set here; returning 1
        // would move it to the default control.
        return 0;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        // GetDlgItemInt returns 0 for unreadable text, which is also a valid object number; ok
        // tells the two apart.
        BOOL ok = 0;
        int v = (int)GetDlgItemInt(dlg, ID_FIRST_NUMBER, &ok, 1);
        int min = MinOf(*gParams, 0), max = MaxOf(*gParams, 0);
        if (ok && InRange(v, min, max)) {
            gParams->value[0] = v;
            EndDialog(dlg, 1);
            return 1;
        }
        gParams->value[0] = gXRefValueAtOpen;
        // With a valid starting number the user gets the range message and another try. If the
        // dialog was opened with a negative number, an empty or bad entry closes it with 0 and
        // InputXRef returns -1.
        if (gXRefValueAtOpen >= 0)
            ShowOneRangeMessage(dlg, "Number Size Error", min, max);
        else
            EndDialog(dlg, 0);
        return 1;
    }
    return 0;
}

intptr_t InputTxtDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CommonMessage(dlg, message, wParam, true))
        return 1;
    if (message == WM_INITDIALOG) {
        gParams = reinterpret_cast<InputDialogParams*>(lParam);
        // Mode 1 places the dialog at the cursor; otherwise CenterDialog places it.
        if (gParams->mode == 1)
            CenterDialogOnCursor(dlg);
        else
            CenterDialog(dlg, 0);
        SetDlgItemText(dlg, ID_FIRST_LABEL, gParams->text4);
        SetDlgItemText(dlg, ID_SECOND_LINE, gParams->text3);
        SetDlgItemText(dlg, ID_FIRST_NUMBER, gParams->text1);
        return 1;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        // value[0] carries the longest text allowed, without the terminator. InputText has limited
        // it to the size of text1, which the local buffer matches.
        int n = gParams->value[0] + 1;
        char text[sizeof gParams->text1];
        GetDlgItemTextTrimmed(dlg, ID_FIRST_NUMBER, text, n);
        CopyDialogText(gParams->text1, text);
        // An empty text counts as Cancel, so InputText returns 0 and leaves the caller's text
        // alone.
        EndDialog(dlg, text[0] ? 1 : 0);
        return 1;
    }
    return 0;
}

intptr_t LumpInsertOptionDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    return LumpOptionProc(dlg, message, wParam, lParam);
}

intptr_t LumpMoveOptionDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    return LumpOptionProc(dlg, message, wParam, lParam);
}

intptr_t LumpExportPwadOptionDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CommonMessage(dlg, message, wParam, true))
        return 1;
    if (message == WM_INITDIALOG) {
        gParams = reinterpret_cast<InputDialogParams*>(lParam);
        CenterDialogOnCursor(dlg);
        CheckRadioButton(dlg, 1056, 1057, 1056 + (gParams->mode ? 1 : 0));
        return 1;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        gParams->mode = IsDlgButtonChecked(dlg, 1057) == BST_CHECKED ? 1 : 0;
        EndDialog(dlg, 1);
        return 1;
    }
    return 0;
}

// Returns the position of the checked button within its group: with 157 checked in 156..159 the
// result is 1. If none is checked it returns 0, the first choice.
static int CheckedIndex(HWND dlg, int first, int last)
{
    for (int id = first; id <= last; id++)
        if (IsDlgButtonChecked(dlg, id) == BST_CHECKED)
            return id - first;
    return 0;
}

intptr_t PasteTagDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CommonMessage(dlg, message, wParam, false))
        return 1;
    if (message == WM_INITDIALOG) {
        gParams = reinterpret_cast<InputDialogParams*>(lParam);
        CenterDialogOnCursor(dlg);
        // The stored values are offsets into the two radio groups. The opener has limited them to
        // 0..2 and 0..3, so that the sum stays within its own group.
        CheckRadioButton(dlg, 153, 155, 153 + gParams->value[0]);
        CheckRadioButton(dlg, 156, 159, 156 + gParams->value[1]);
        SetDlgItemInt(dlg, 72, (UINT)gParams->value[2], 1);
        return 1;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        if (OpenCalculatorForField(dlg, 72))
            return 1;
        int64_t height = GetDlgItemNumber(dlg, 72);
        // The full 32-bit range is allowed, so this rejects just the out-of-range marks that
        // GetDlgItemNumber gives for larger numbers.
        if (!InRange(height, INT32_MIN, INT32_MAX)) {
            ShowOneRangeMessage(dlg, "NumSizeError", INT32_MIN, INT32_MAX);
            return 1;
        }
        gParams->value[0] = CheckedIndex(dlg, 153, 155);
        gParams->value[1] = CheckedIndex(dlg, 156, 159);
        gParams->value[2] = (int32_t)height;
        EndDialog(dlg, 1);
        return 1;
    }
    return 0;
}

intptr_t PasteMirrorTagDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CommonMessage(dlg, message, wParam, false))
        return 1;
    if (message == WM_INITDIALOG) {
        gParams = reinterpret_cast<InputDialogParams*>(lParam);
        CenterDialogOnCursor(dlg);
        CheckDlgButton(dlg, 99, gParams->value[0] ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dlg, 98, gParams->value[1] ? BST_CHECKED : BST_UNCHECKED);
        return 1;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        // The comparison stores exactly 1 or 0, whatever nonzero value the caller passed in.
        gParams->value[0] = IsDlgButtonChecked(dlg, 99) == BST_CHECKED;
        gParams->value[1] = IsDlgButtonChecked(dlg, 98) == BST_CHECKED;
        EndDialog(dlg, 1);
        return 1;
    }
    return 0;
}

intptr_t FindThingDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CommonMessage(dlg, message, wParam, true))
        return 1;
    if (message == WM_INITDIALOG) {
        gParams = reinterpret_cast<InputDialogParams*>(lParam);
        CenterDialogOnCursor(dlg);
        FindThingInit(dlg);
        return 1;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
        FindThingOk(dlg);
        return 1;
    }
    // ID_BROWSE_THING is tested after IDOK and leaves the dialog open; the chosen type goes into
    // the first field and counts only once OK reads it.
    if (message == WM_COMMAND && LOWORD(wParam) == ID_BROWSE_THING) {
        BrowseThing(dlg);
        return 1;
    }
    return 0;
}

// --- openers ---

static void FillOneNumber(InputDialogParams& p, const char* label, const char* hint, int32_t min, int32_t max,
                          int32_t value)
{
    CopyDialogText(p.text1, label);
    CopyDialogText(p.text2, hint);
    p.value[0] = value;
    SetRange(p, 0, min, max);
}

// Returns 1 and stores the number on OK, or returns 0 and leaves *value alone. The null hint makes
// Input1Init show the range on the second line.
int InputNumber(HWND owner, const char* label, int32_t min, int32_t max, int32_t* value)
{
    InputDialogParams p{};
    FillOneNumber(p, label, nullptr, min, max, *value);
    if (RunInput1(owner, INPUT1_PLAIN, &p) != 1)
        return 0;
    *value = p.value[0];
    return 1;
}

// Cancel and the default value give the same answer, so the caller cannot tell them apart. The
// result is cut to 16 bits; limits should lie within -32768..32767 for the number to come back
// unchanged.
int16_t InputNumberOrDefault(HWND owner, const char* label, const char* hint, int32_t min, int32_t max,
                             int32_t defaultValue)
{
    InputDialogParams p{};
    FillOneNumber(p, label, hint, min, max, defaultValue);
    return (int16_t)(RunInput1(owner, INPUT1_PLAIN, &p) == 1 ? p.value[0] : defaultValue);
}

// One number of the Hexen format with its remembered value; -1 otherwise.
static int32_t InputHexenNumber(HWND owner, const char* format, const char* what, int32_t max, int32_t* last)
{
    // No dialog appears for other formats, and the caller gets the same -1 as after Cancel. Valid
    // answers start at 0, so -1 cannot be one of them.
    if (MapFormat() != 4)
        return -1;
    InputDialogParams p{};
    // With no memory pointer the field starts at 0. A remembered number may exceed the present
    // maximum; it is still shown, and OK then checks it like typed input.
    FillOneNumber(p, FormatText(format, what).c_str(), nullptr, 0, max, last ? *last : 0);
    if (RunInput1(owner, INPUT1_PLAIN, &p) != 1)
        return -1;
    if (last)
        *last = p.value[0];
    return p.value[0];
}

int32_t InputPolyObjectId(HWND owner)
{
    // Without a hook the maximum is 0, which leaves 0 as the one number that passes.
    int max = gDialogHooks.highestPolyId ? gDialogHooks.highestPolyId() : 0;
    return InputHexenNumber(owner, "Enter %s number", "PolyID", max, &gLastPolyObjectId);
}

// The null pointer means that script numbers are not remembered from one call to the next.
int32_t InputScriptNumber(HWND owner) { return InputHexenNumber(owner, "Enter %s number", "Script", 32767, nullptr); }

int32_t InputThingOrLineId(HWND owner, int kind)
{
    // Kind 1 asks for a thing TID and kind 2 for a line ID; others return before a dialog is
    // opened.
    if (kind != 1 && kind != 2)
        return -1;
    int max = 0;
    if (kind == 1 && gDialogHooks.highestThingTid)
        max = gDialogHooks.highestThingTid();
    if (kind == 2 && gDialogHooks.highestLineId)
        max = gDialogHooks.highestLineId();
    int32_t* last = gEditMode == 1 ? &gLastThingTid : &gLastLineId;
    return InputHexenNumber(owner, "%s number", kind == 1 ? "Thing TID" : "Line ID", max, last);
}

// The maximum passed in must not exceed 65535, because the result is stored in 16 bits. The
// minimum is fixed at 0.
static int InputSmallNumber(HWND owner, Input1Kind kind, const char* label, int32_t max, uint16_t* value)
{
    InputDialogParams p{};
    FillOneNumber(p, label, nullptr, 0, max, *value);
    if (RunInput1(owner, kind, &p) != 1)
        return 0;
    *value = (uint16_t)p.value[0];
    return 1;
}

int InputLineDefType(HWND owner, const char* label, uint16_t* type)
{
    return InputSmallNumber(owner, INPUT1_LINEDEF_TYPE, label, 65535, type);
}

int InputSectorType(HWND owner, const char* label, uint16_t* type)
{
    return InputSmallNumber(owner, INPUT1_SECTOR_TYPE, label, 65535, type);
}

int InputThingType(HWND owner, const char* label, uint16_t* type)
{
    return InputSmallNumber(owner, INPUT1_THING_TYPE, label, 65535, type);
}

int InputByteNumber(HWND owner, const char* label, uint16_t* value)
{
    return InputSmallNumber(owner, INPUT1_THING_TID, label, 255, value);
}

int InputHexFlags(HWND owner, const char* label, uint16_t* flags)
{
    return InputSmallNumber(owner, INPUT1_HEX_FLAGS, label, 65535, flags);
}

static int RunTwoNumbers(HWND owner, int hex, const char* heading, const char* label1, const char* label2, int32_t min1,
                         int32_t max1, int32_t* value1, int32_t min2, int32_t max2, int32_t* value2)
{
    InputDialogParams p{};
    CopyDialogText(p.text3, heading);
    CopyDialogText(p.text1, label1);
    CopyDialogText(p.text2, label2);
    // Both fields are set together: mode selects the alt arrays in Input2Values and Input2Ranges,
    // forceHex the way Input2Init shows the numbers.
    p.mode = p.forceHex = (uint16_t)hex;
    // The arrays chosen here must be those the dialog procedure picks for this mode. They lie
    // inside p, so after OK the same pointers give the results.
    int32_t* values = hex ? p.altValue : p.value;
    int32_t(*ranges)[2] = hex ? p.altRange : p.range;
    values[0] = *value1;
    values[1] = *value2;
    // The maximum goes to index 0 and the minimum to index 1, as MaxOf and MinOf expect.
    ranges[0][0] = max1;
    ranges[0][1] = min1;
    ranges[1][0] = max2;
    ranges[1][1] = min2;
    if (RunInput(owner, "Input2", Input2DlgProc, &p) != 1)
        return 0;
    *value1 = values[0];
    *value2 = values[1];
    return 1;
}

int InputTwoNumbers(HWND owner, const char* heading, const char* label1, const char* label2, int32_t min1, int32_t max1,
                    int32_t* value1, int32_t min2, int32_t max2, int32_t* value2)
{
    return RunTwoNumbers(owner, 0, heading, label1, label2, min1, max1, value1, min2, max2, value2);
}

int InputTwoNumbersHex(HWND owner, const char* heading, const char* label1, const char* label2, int32_t min1,
                       int32_t max1, int32_t* value1, int32_t min2, int32_t max2, int32_t* value2)
{
    return RunTwoNumbers(owner, 1, heading, label1, label2, min1, max1, value1, min2, max2, value2);
}

int InputThreeNumbers(HWND owner, const char* heading, const char* label1, int32_t min1, int32_t max1, int16_t* value1,
                      const char* label2, int32_t min2, int32_t max2, int16_t* value2, const char* label3, int32_t min3,
                      int32_t max3, int16_t* value3)
{
    const char* labels[3] = {label1, label2, label3};
    const int32_t mins[3] = {min1, min2, min3}, maxs[3] = {max1, max2, max3};
    // RunMany works through int32_t pointers, so the 16-bit values pass through this array. Limits
    // should fit 16 bits, as the results are cast back to int16_t.
    int32_t v[3] = {*value1, *value2, *value3};
    int32_t* values[3] = {&v[0], &v[1], &v[2]};
    if (!RunMany(owner, 3, heading, labels, mins, maxs, values))
        return 0;
    *value1 = (int16_t)v[0];
    *value2 = (int16_t)v[1];
    *value3 = (int16_t)v[2];
    return 1;
}

int InputFourNumbers(HWND owner, const char* heading, const char* const labels[4], const int32_t mins[4],
                     const int32_t maxs[4], int32_t* values[4])
{
    // The modal tools that ask for four numbers keep their pointer where
    // it was before the dialog.
    POINT saved{};
    // The position is put back after OK and Cancel alike, before the caller goes on.
    GetCursorPos(&saved);
    int answer = RunMany(owner, 4, heading, labels, mins, maxs, values);
    SetCursorPos(saved.x, saved.y);
    return answer;
}

int InputFiveNumbers(HWND owner, const char* heading, const char* const labels[5], const int32_t mins[5],
                     const int32_t maxs[5], int32_t* values[5])
{
    return RunMany(owner, 5, heading, labels, mins, maxs, values);
}

int InputSixNumbers(HWND owner, const char* heading, const char* const labels[6], const int32_t mins[6],
                    const int32_t maxs[6], int32_t* values[6])
{
    return RunMany(owner, 6, heading, labels, mins, maxs, values);
}

// Returns the number, or -1 after Cancel. On OK the answer refers to whatever type gEditMode names
// by then, so read the two together.
int32_t InputObjectNumber(HWND owner, int type)
{
    InputDialogParams p{};
    int max = MaxObject(type);
    CopyDialogText(p.text1, FormatText("%s number", TypeName(type)).c_str());
    SetRange(p, 0, 0, max);
    if (RunInput(owner, "InputObject", InputObjectDlgProc, &p) != 1)
        return -1;
    return p.value[0];
}

// Returns the accepted number or -1. A negative starting value also changes what XRefDlgProc does
// with a bad entry: it closes instead of asking again.
int32_t InputXRef(HWND owner, int type, int32_t value, int objectCount)
{
    InputDialogParams p{};
    int max = MaxObject(type);
    CopyDialogText(p.text1, FormatText("%s# 0 to %d", TypeName(type), max).c_str());
    if (objectCount == 1)
        CopyDialogText(p.text2, "1 Object will be changed");
    else
        CopyDialogText(p.text2, FormatText("%hd Objects will be changed", (short)objectCount).c_str());
    p.value[0] = value;
    SetRange(p, 0, 0, max);
    if (RunInput(owner, "XRef", XRefDlgProc, &p) != 1)
        return -1;
    return p.value[0];
}

int InputText(HWND owner, const char* prompt1, int maxLen, const char* prompt2, char* text, int upperCase,
              int centreOnPointer)
{
    InputDialogParams p{};
    // Limits the length to what text1 can hold with its terminator; InputTxtDlgProc later uses
    // this number as the size for its own buffer.
    if (maxLen > (int)sizeof p.text1 - 1)
        maxLen = (int)sizeof p.text1 - 1;
    if (maxLen < 0)
        maxLen = 0;
    CopyDialogText(p.text4, prompt1);
    CopyDialogText(p.text3, prompt2);
    CopyDialogText(p.text1, maxLen + 1, text);
    p.value[0] = maxLen;
    p.mode = centreOnPointer ? 1 : 0;
    if (RunInput(owner, "InputTxt", InputTxtDlgProc, &p) != 1)
        return 0;
    // Copies maxLen bytes even if the text is shorter, so the caller's buffer must hold maxLen + 1
    // bytes regardless of what was typed.
    memcpy(text, p.text1, (size_t)maxLen);
    text[maxLen] = 0;
    if (upperCase)
        for (char* c = text; *c; c++)
            *c = (char)toupper((unsigned char)*c);
    return 1;
}

int AskLumpInsertOption(HWND owner, const char* prompt, char* name, uint16_t* where)
{
    return AskLumpOption(owner, "LumpInsertOption", LumpInsertOptionDlgProc, prompt, name, where);
}

int AskLumpMoveOption(HWND owner, const char* prompt, char* name, uint16_t* where)
{
    return AskLumpOption(owner, "LumpMoveOption", LumpMoveOptionDlgProc, prompt, name, where);
}

int AskLumpExportPwadOption(HWND owner, uint16_t* choice)
{
    InputDialogParams p{};
    p.mode = *choice ? 1 : 0;
    if (RunInput(owner, "LumpExportPwadOption", LumpExportPwadOptionDlgProc, &p) != 1)
        return 0;
    *choice = p.mode;
    return 1;
}

int InputPasteTagOptions(HWND owner, int32_t* tagMode, int32_t* sectorMode, int32_t* heightAdjust)
{
    InputDialogParams p{};
    // Values outside the group fall back to the first choice. A tagMode of 3 would otherwise give
    // button 153 + 3 = 156, which belongs to the second group.
    p.value[0] = *tagMode >= 0 && *tagMode <= 2 ? *tagMode : 0;
    p.value[1] = *sectorMode >= 0 && *sectorMode <= 3 ? *sectorMode : 0;
    p.value[2] = *heightAdjust;
    if (RunInput(owner, "PasteTag", PasteTagDlgProc, &p) != 1)
        return 0;
    *tagMode = p.value[0];
    *sectorMode = p.value[1];
    *heightAdjust = p.value[2];
    return 1;
}

// The two flags are treated as booleans: any nonzero value checks its box, and OK returns 1 or 0.
int InputPasteMirrorTagOptions(HWND owner, int32_t* flagA, int32_t* flagB)
{
    InputDialogParams p{};
    p.value[0] = *flagA;
    p.value[1] = *flagB;
    if (RunInput(owner, "PasteMirrorTag", PasteMirrorTagDlgProc, &p) != 1)
        return 0;
    *flagA = p.value[0];
    *flagB = p.value[1];
    return 1;
}

int InputFindReplaceThing(HWND owner, const char* heading, const char* label1, uint16_t* type, const char* label2,
                          uint16_t* newType, const char* percentLabel, int32_t* percent)
{
    InputDialogParams p{};
    CopyDialogText(p.text1, heading);
    CopyDialogText(p.text2, label1);
    CopyDialogText(p.text3, label2);
    CopyDialogText(p.text4, percentLabel ? percentLabel : " ");
    p.mode = percentLabel ? 0 : 1;
    p.value[0] = *type;
    // The null newType is what makes this a search: -1 here tells the procedure to skip the
    // replace fields, and the template below is chosen by the same test.
    p.value[1] = newType ? *newType : -1;
    // Without a percent label the replacement covers 100 percent, whatever *percent held.
    p.value[2] = percentLabel && percent ? *percent : 100;
    const char* name = newType ? "ReplaceThing" : "FindThing";
    if (RunInput(owner, name, FindThingDlgProc, &p) != 1)
        return 0;
    *type = (uint16_t)p.value[0];
    if (newType)
        *newType = (uint16_t)p.value[1];
    // Set after a plain search as well, if the caller passed a pointer.
    if (percent)
        *percent = p.value[2];
    return 1;
}

int InputBoomLineDefType(HWND owner, const char* label, uint16_t* type)
{
    // Without the hook the answer is the same 0 as for Cancel.
    if (!gDialogHooks.boomLineDefDialog)
        return 0;
    InputDialogParams p{};
    CopyDialogText(p.text1, label);
    p.value[0] = *type;
    // Beside the linedef edit dialog, where the user just was.
    p.altValue[0] = gEditorSettings.dialogPlaces[2][0] + 114;
    p.altValue[1] = gEditorSettings.dialogPlaces[2][1] + 46;
    // This dialog does not go through RunInput, so gParams is saved and restored here in case the
    // hook changes it.
    InputDialogParams* outer = gParams;
    int r = gDialogHooks.boomLineDefDialog(owner, &p);
    gParams = outer;
    if (r != 1)
        return 0;
    *type = (uint16_t)p.value[0];
    return 1;
}
