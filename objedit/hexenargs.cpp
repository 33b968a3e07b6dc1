// hexenargs.cpp - argument names, id labels and the "EditHexenArgs" dialog.
#include "objedit/hexenargs.h"

#include <cstring>
#include <strings.h>

#include "common/controlsettings.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/utils_window.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/wad.h"
#include "edittools/freeids.h"
#include "objedit/editshared.h"
#include "objedit/thingargs.h"
#include "platform/dialog.h"

// Splits the argument names out of a linedef type's description, sorts them by the kind of id they
// name, and runs one dialog template for five argument values. Both entry points fill an ArgsBlock
// and hand it to RunArgs, whose dialog procedure writes the checked fields back into that block.
// With a linedef list the block is committed to the level before the dialog closes; without one
// the caller's array is filled after OK. The kind found from a name links an argument to its
// remembered last id and its finder.
ArgIdKind ArgIdKindOfName(const char* name)
{
    if (strncasecmp(name, "Tid", 3) == 0)
        return ARG_TID;
    if (strncasecmp(name, "Pol", 3) == 0)
        return ARG_POLY;
    if (strncasecmp(name, "Tag", 3) == 0)
        return ARG_TAG;
    if (strncasecmp(name, "Lineid", 6) == 0)
        return ARG_LINEID;
    return ARG_PLAIN;
}

// Works on the row picked by type and lockArg: a description ending in "+Tag-Speed" gives names[0]
// "Tag" and names[1] "Speed", the other three empty. Two dashes in a row leave an empty name
// between them, so later names keep their argument number.
void ParseLineArgNames(uint32_t type, uint32_t lockArg, char names[5][ARG_NAME_SIZE])
{
    // Cleared before the first return, so a description without '+' still leaves five readable
    // empty strings.
    for (int i = 0; i < 5; i++)
        names[i][0] = 0;
    const char* plus = strrchr(GetLineDefType(type, lockArg)->description, '+');
    if (!plus)
        return;
    const char* p = plus + 1;
    for (int i = 0; i < 5 && *p; i++) {
        const char* dash = strchr(p, '-');
        size_t n = dash ? (size_t)(dash - p) : strlen(p);
        // A name is cut to 33 characters plus the terminator, yet p moves on by the full n, so the
        // next name still starts behind its own dash.
        size_t kept = n < ARG_NAME_SIZE - 1 ? n : ARG_NAME_SIZE - 1;
        memcpy(names[i], p, kept);
        names[i][kept] = 0;
        p += n;
        if (*p == '-')
            p++;
    }
}

int32_t* LastIdOfKind(ArgIdKind kind)
{
    switch (kind) {
    case ARG_TID: return &gLastThingTid;
    case ARG_POLY: return &gLastPolyObjectId;
    case ARG_TAG: return &gLastTag;
    case ARG_LINEID: return &gLastLineId;
    default: return nullptr;
    }
}

int32_t FindFreeIdOfKind(ArgIdKind kind)
{
    switch (kind) {
    case ARG_TID: return FindFreeTid();
    case ARG_POLY: return FindFreePolyId();
    case ARG_TAG: return FindFreeTag();
    case ARG_LINEID: return FindFreeLineId();
    default: return 0;
    }
}

std::string FreeIdArgLabel(const char* name)
{
    switch (ArgIdKindOfName(name)) {
    case ARG_TID: return FormatText("Tid f%hd,u%hd", FindFreeTid(), (int16_t)gLastThingTid);
    case ARG_POLY: return FormatText("PolyId f%hd,u%hd", FindFreePolyId(), (int16_t)gLastPolyObjectId);
    case ARG_TAG: return FormatText("Tag f%hd,u%hd", FindFreeTag(), (int16_t)gLastTag);
    case ARG_LINEID: return FormatText("Lineid f%d,u%d", FindFreeLineId(), gLastLineId);
    default: return name;
    }
}

int ApplyLineDefArgs(const IndexNode* list, const int32_t values[5])
{
    int changed = 0;
    for (const IndexNode* n = list; n; n = n->next) {
        if ((int32_t)n->value >= gLevel.lineDefCount)
            continue;
        LineDef& l = gLevel.lineDefs[n->value];
        // Compared after the same cast that is stored, so a value that would store the same number
        // is not counted as a change.
        if (l.tag != (uint16_t)values[0]) {
            l.tag = (uint16_t)values[0];
            changed = 1;
        }
        for (int i = 0; i < 4; i++)
            if (l.args[i] != (uint8_t)values[i + 1]) {
                l.args[i] = (uint8_t)values[i + 1];
                changed = 1;
            }
    }
    if (changed)
        BumpChangeCounter(&gLevel.changes);
    return changed;
}

namespace {

enum { ID_ARGS_TITLE = 169, ID_ARG_NAME0 = 1168, ID_ARG_VALUE0 = 1248 };

// What one "EditHexenArgs" dialog shows and returns.
struct ArgsBlock {
    const IndexNode* lineDefs = nullptr;  // the linedef version: the list it writes to
    std::string title;
    std::string captions[5];
    int32_t values[5] = {};
    // Set from the argument names by EditLineDefArgs and read at the commit, so each value reaches
    // the last id of its own kind.
    ArgIdKind kinds[5] = {};
    int changed = 0;
    POINT pointer{};
};

void ShowArgsBlock(HWND dlg, const ArgsBlock& b)
{
    CenterDialogOnCursor(dlg);
    SetDlgItemText(dlg, ID_ARGS_TITLE, b.title.c_str());
    for (int i = 0; i < 5; i++) {
        SetDlgItemText(dlg, ID_ARG_NAME0 + i, b.captions[i].c_str());
        SetDlgItemInt(dlg, ID_ARG_VALUE0 + i, (UINT)b.values[i], 1);
    }
    SetFocus(GetDlgItem(dlg, ID_ARG_VALUE0));
}

// Reads the five fields; 0 after the refusal of a value outside 0..255.
int ReadArgFields(HWND dlg, int32_t values[5])
{
    for (int i = 0; i < 5; i++) {
        int64_t v = GetDlgItemNumber(dlg, ID_ARG_VALUE0 + i);
        if (v < 0 || v > 255) {
            ReportArgumentRange(dlg);
            return 0;
        }
        // After a refusal the fields before it are already stored here; nothing leaves the block
        // until a later OK passes all five.
        values[i] = (int32_t)v;
    }
    return 1;
}

// Commits a confirmed linedef block: values to the list, last ids, finders.
void CommitLineDefArgs(ArgsBlock& b)
{
    int changed = b.changed = ApplyLineDefArgs(b.lineDefs, b.values);
    for (int i = 0; i < 5; i++) {
        int32_t* last = LastIdOfKind(b.kinds[i]);
        if (!last)
            continue;
        *last = b.values[i];
        // The finder is called for its own effect and its result dropped. When one kind occurs
        // twice, the later argument sets the last id.
        if (changed)
            FindFreeIdOfKind(b.kinds[i]);
    }
}

intptr_t ArgsProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Static, because only WM_INITDIALOG carries the block in lParam and the later messages find
    // it here. Both dialog procedures share it, so one such dialog can be open at a time.
    static ArgsBlock* block;
    switch (message) {
    case WM_INITDIALOG:
        block = reinterpret_cast<ArgsBlock*>(lParam);
        ShowArgsBlock(dlg, *block);
        return 0;
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_LBUTTONUP: PostOkIfLeftClickOk(dlg); return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            ArgsBlock* b = block;
            if (!ReadArgFields(dlg, b->values))
                return 1;
            // The level is written while the dialog is still up, so b->changed is set by the time
            // RunArgs returns.
            if (b->lineDefs)
                CommitLineDefArgs(*b);
            PutCursorBack(b->pointer);
            EndDialog(dlg, 1);
            return 1;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            PutCursorBack(block->pointer);
            EndDialog(dlg, 0);
            return 1;
        }
        return 0;
    }
    return 0;
}

// Gives 1 for OK and 0 for cancel; the callers test for 1, so a dialog that fails to open counts
// as a cancel.
intptr_t RunArgs(HWND owner, DLGPROC proc, ArgsBlock* b)
{
    GetCursorPos(&b->pointer);
    return DialogBoxParam(GetProgramInstance(), "EditHexenArgs", owner, proc, reinterpret_cast<LPARAM>(b));
}

}  // namespace

intptr_t EditHexenArgsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ArgsProc(dlg, message, wParam, lParam);
}

intptr_t EditHexenArgsThingDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    intptr_t result = ArgsProc(dlg, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        const ArgsBlock* b = reinterpret_cast<const ArgsBlock*>(lParam);
        // One caption that starts with "Ang" is enough: the help opens once, and EditHexenArgs
        // closes it after the dialog.
        for (const std::string& caption : b->captions)
            if (strncasecmp(caption.c_str(), "Ang", 3) == 0) {
                OpenAngleHelp(dlg);
                break;
            }
    }
    return result;
}

int EditLineDefArgs(HWND owner, const IndexNode* list, int* changed)
{
    if (changed)
        *changed = 0;
    if (!list || (int32_t)list->value >= gLevel.lineDefCount)
        return 0;
    const LineDef& first = gLevel.lineDefs[list->value];
    ArgsBlock b;
    b.lineDefs = list;
    b.title = GetLineDefTypeShortTextById(first.special, first.args[2]);
    char names[5][ARG_NAME_SIZE];
    ParseLineArgNames(first.special, first.args[2], names);
    b.values[0] = first.tag;
    for (int i = 0; i < 5; i++) {
        if (i > 0)
            b.values[i] = first.args[i - 1];
        b.kinds[i] = ArgIdKindOfName(names[i]);
        b.captions[i] = FreeIdArgLabel(names[i]);
    }
    if (RunArgs(owner, EditHexenArgsDlgProc, &b) != 1)
        return 0;
    if (changed)
        *changed = b.changed;
    return 1;
}

int EditHexenArgs(HWND owner, const char* title, const char* const captions[5], uint32_t values[5])
{
    if (gMapFormat != GAME_HEXEN)
        return 0;
    ArgsBlock b;
    b.title = title ? title : "";
    for (int i = 0; i < 5; i++) {
        b.captions[i] = captions && captions[i] ? captions[i] : "";
        b.values[i] = (int32_t)values[i];
    }
    intptr_t confirmed = RunArgs(owner, EditHexenArgsThingDlgProc, &b);
    // Called whatever the outcome, before the result is tested, so a cancel closes the help as
    // well.
    CloseAngleHelp();
    if (confirmed != 1)
        return 0;
    for (int i = 0; i < 5; i++)
        values[i] = (uint32_t)b.values[i];
    return 1;
}
