// thingargs.cpp - Hexen specials and arguments of things.
#include "objedit/thingargs.h"

#include <cstring>
#include <string>
#include <strings.h>

#include "common/controlproject.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "core/iwad.h"
#include "core/wad.h"
#include "core/gametables.h"
#include "edittools/freeids.h"
#include "mapview/infobar.h"
#include "objedit/hexenargs.h"
#include "objedit/worklist.h"
#include "platform/dialog.h"
#include "platform/resources.h"

// Gives things their Hexen special and five argument bytes, and offers the menus such values are
// picked from. Argument captions come from the special or from the thing type; the first caption
// can call for an id or angle prompt, then the argument dialog runs and its answers go to the
// listed things. For the menus, a category command is turned into a header number, and the table
// rows under that header become the entries of a second popup. The handle below belongs to the
// modeless angle help and is null while that window is closed.
HWND gAngleHelp = nullptr;

// --- writing ---------------------------------------------------------------------------

int ApplyThingSpecialArgs(const IndexNode* list, uint16_t special, const uint8_t args[5])
{
    int things = 0;
    for (const IndexNode* n = list; n; n = n->next) {
        // An index past the end of the level's things is passed over, not treated as an error.
        if (n->value >= (uint32_t)gLevel.thingCount)
            continue;
        Thing& t = gLevel.things[n->value];
        // The results are ORed, not added, so a thing with several changed fields still counts as
        // one changed thing.
        int changed = SetFieldU8(&t.special, special);
        for (int i = 0; i < 5; i++)
            changed |= SetFieldU8(&t.args[i], args[i]);
        things += changed;
    }
    return things;
}

// --- names -----------------------------------------------------------------------------

int ThingArgNames(uint16_t type, char names[5][48])
{
    int last = ParseThingArgNames(type);
    // After a failed parse only the terminator is copied, which leaves five empty names instead of
    // what gArgNames last held.
    for (int i = 0; i < 5; i++)
        memcpy(names[i], last < 0 ? "" : gArgNames[i], last < 0 ? 1 : 48);
    return last;
}

// The thing that supplies the proposed values, or null when the list is empty or starts with an
// index out of range.
static const Thing* FirstOf(const IndexNode* list)
{
    return list && list->value < (uint32_t)gLevel.thingCount ? &gLevel.things[list->value] : nullptr;
}

// The value proposed for an id: the thing's own unless it is below 1 or
// above the highest in use, then the lowest free one.
static int32_t ProposedId(int32_t own, int32_t highest, int32_t free) { return own < 1 || own > highest ? free : own; }

// STEP_STOP makes FormatHexenArgLabels return 0 without opening the argument dialog.
enum FirstArgStep { STEP_ARGS, STEP_STOP };

// The prompt the first caption asks for before the arguments; rewrites the
// caption and says whether the argument dialog follows.
static FirstArgStep AskFirstArgument(HWND dlg, const IndexNode* list, std::string& caption, const std::string& title,
                                     uint8_t values[5], int typeMode, int lenient)
{
    // The prompts write an id or angle straight into this one thing, not into the rest of the
    // list. The caller has already ruled out null.
    Thing* first = const_cast<Thing*>(FirstOf(list));
    const char* name = caption.c_str();
    // Holds for the TID, polyobject and angle prompts: with a thing type's own names they are the
    // whole job, unless the caller is lenient. The tag case goes on to the arguments regardless.
    FirstArgStep idStep = typeMode && !lenient ? STEP_STOP : STEP_ARGS;
    if (strncasecmp(name, "Tid", 3) == 0) {
        int16_t free = FindFreeTid();
        uint16_t tid = (uint16_t)ProposedId(first->tid, gFreeIdStats.highestTid, free);
        // The label shows the free id after "f" and the last used one after "u", such as "TID
        // f5,u4".
        if (InputByteNumber(dlg, FormatText("TID f%hd,u%hd", free, (int16_t)gLastThingTid).c_str(), &tid) == 1) {
            SetFieldU16(&first->tid, tid);
            gLastThingTid = tid;
        }
        caption = "Arg1";
        return idStep;
    }
    // A polyobject's number is kept in the thing's angle field, so that is what is proposed and
    // written here.
    if (strncasecmp(name, "Pol", 3) == 0) {
        int16_t free = FindFreePolyId();
        int32_t id = ProposedId(first->angle, gFreeIdStats.highestPolyId, free);
        // A cancelled prompt keeps the angle (the proposal is no answer).
        std::string label = FormatText("PolyId f%hd,u%hd", free, (int16_t)gLastPolyObjectId);
        if (InputNumber(dlg, (title + "  " + label).c_str(), 1, 255, &id) == 1 && id != 0) {
            SetFieldU16(&first->angle, (uint32_t)id);
            gLastPolyObjectId = id;
        }
        caption = "Arg1";
        return idStep;
    }
    if (strncasecmp(name, "Tag", 3) == 0) {
        // A tag gets no prompt of its own: the proposal goes into the first argument. With 12 the
        // highest tag in use and 13 free, an argument of 0 becomes 13, while 7 stays.
        int16_t free = FindFreeTag();
        caption = FormatText("Tag f%hd,u%hd", free, (int16_t)gLastTag);
        if (values[0] < 1 || values[0] > gFreeIdStats.highestTag)
            values[0] = (uint8_t)free;
        return STEP_ARGS;
    }
    if (strncasecmp(name, "Angle", 5) == 0) {
        std::string label = FormatText("Angle %hd", (int16_t)first->angle);
        int32_t angle = first->angle;
        if (InputNumber(dlg, label.c_str(), 0, 32767, &angle) == 1) {
            SetFieldU16(&first->angle, (uint32_t)angle);
            // The dialog's angle field gets the number too, so that it agrees with the thing.
            SetDlgItemInt(dlg, 1250, (UINT)angle, 0);
        }
        caption = label;
        return idStep;
    }
    return STEP_ARGS;
}

int FormatHexenArgLabels(HWND dlg, uint16_t type, uint16_t special, const uint8_t args[5], const IndexNode* list,
                         int mode)
{
    // Everything below, AskFirstArgument above all, relies on a valid first thing.
    if (!FirstOf(list))
        return 0;
    // Mode -1 chooses the source of the names itself, the special if there is one and else the
    // thing type, and falls back on plain captions where the other modes give up. Mode 0 means the
    // thing type, other values the special.
    int lenient = mode == -1;
    if (lenient)
        mode = special ? 1 : 0;
    uint8_t values[5];
    memcpy(values, args, 5);
    std::string captions[5], title;
    if (mode != 0) {
        char names[5][ARG_NAME_SIZE];
        ParseLineArgNames(special, values[3], names);
        title = FormatText("[%hd] %s", (int16_t)special, GetLineDefTypeShortTextById(special, values[3]));
        for (int i = 0; i < 5; i++) {
            captions[i] = names[i];
            // An argument the special does not name is cleared, so no leftover value is stored
            // with it.
            if (!names[i][0])
                values[i] = 0;
        }
    } else {
        char names[5][48];
        if (ThingArgNames(type, names) < 0 && !lenient)
            return 0;
        title = FormatText("[%hd] %s", (int16_t)type, GetThingTypeDescription(type));
        // Stops at the first empty name, so captions after a gap stay empty.
        for (int i = 0; i < 5 && names[i][0]; i++)
            captions[i] = names[i];
    }
    if (captions[0].empty()) {
        if (!lenient)
            return 0;
        // Just the gaps are filled, since a special may name a later argument and not the first.
        for (int i = 0; i < 5; i++)
            if (captions[i].empty())
                captions[i] = FormatText("Arg%-d", i + 1);
    } else if (AskFirstArgument(dlg, list, captions[0], title, values, mode == 0, lenient) == STEP_STOP) {
        // An id or angle entered in the prompt has already been stored by now.
        return 0;
    }
    // These pointers lead into captions, which must stay unchanged until the dialog returns. Null
    // stands for an argument without a caption.
    const char* shown[5];
    uint32_t asked[5];
    for (int i = 0; i < 5; i++) {
        shown[i] = captions[i].empty() ? nullptr : captions[i].c_str();
        asked[i] = values[i];
    }
    // Cancelling here drops the arguments but does not take back an id or angle from the earlier
    // prompt.
    if (!EditHexenArgs(dlg, title.c_str(), shown, asked))
        return 0;
    for (int i = 0; i < 5; i++)
        values[i] = (uint8_t)asked[i];
    ApplyThingSpecialArgs(list, special, values);
    // The caption rewritten to "Tag f..,u.." still begins with "Tag", so this test recognises it.
    // Zero is not remembered as the last tag.
    if (strncasecmp(captions[0].c_str(), "Tag", 3) == 0 && values[0] != 0)
        gLastTag = values[0];
    return 1;
}

// --- menus -----------------------------------------------------------------------------

const TypeCategory* ThingSpecialCategories()
{
    // SpecialCategoryHeader turns commands 1911 to 1922 into positions by subtracting 1910, so the
    // numbers must stay consecutive; the separator uses none.
    static const TypeCategory kMenu[] = {
        {CATEGORY_ENTRY, "&1   NORMAL", 1910},         {CATEGORY_ENTRY, "&2   ALL Doors", 1911},
        {CATEGORY_ENTRY, "&3   Ceilings", 1912},       {CATEGORY_ENTRY, "&4   Crushers", 1913},
        {CATEGORY_ENTRY, "&5   Floors raise", 1914},   {CATEGORY_ENTRY, "&6   Floors lower", 1915},
        {CATEGORY_ENTRY, "&7   Stairs", 1916},         {CATEGORY_ENTRY, "&8   Lifts & Pillars", 1917},
        {CATEGORY_ENTRY, "&9   Lights", 1918},         {CATEGORY_ENTRY, "&A   Special", 1919},
        {CATEGORY_ENTRY, "&B   Poly Objects", 1920},   {CATEGORY_SEPARATOR, "separate", 0},
        {CATEGORY_ENTRY, "&X   Thing Specials", 1921}, {CATEGORY_ENTRY, "&Y   Scripts", 1922},
        {CATEGORY_ENTRY, "&Z   Enter Special#", 1923}, {0, "", 0},
    };
    return kMenu;
}

const TypeCategory* ArgThingTypeCategories()
{
    // The commands index the header tables in ArgThingTypeHeader, so an entry added or moved here
    // needs the same change there.
    static const TypeCategory kHexen[] = {
        {CATEGORY_ENTRY, "&1   None", 1930},
        {CATEGORY_ENTRY, "&2   Keys", 1931},
        {CATEGORY_ENTRY, "&3   Artifacts", 1932},
        {CATEGORY_ENTRY, "&4   Puzzle Items", 1933},
        {CATEGORY_ENTRY, "&5   Weapons", 1934},
        {CATEGORY_ENTRY, "&6   Health/Armor", 1935},
        {CATEGORY_ENTRY, "&7   Enemies", 1936},
        {CATEGORY_ENTRY, "&8   Glass/Rocks", 1937},
        {CATEGORY_ENTRY, "&9   Projectiles", 1938},
        {CATEGORY_ENTRY, "&A   Miscellaneous", 1939},
        {0, "", 0},
    };
    static const TypeCategory kZDoom[] = {
        {CATEGORY_ENTRY, "&1   None", 1940},
        {CATEGORY_ENTRY, "&2   Miscellaneous", 1941},
        {CATEGORY_ENTRY, "&3   Enemies", 1942},
        {CATEGORY_ENTRY, "&4   Weapons", 1943},
        {CATEGORY_ENTRY, "&5   Ammunition", 1944},
        {CATEGORY_ENTRY, "&6   Health/Armor", 1945},
        {CATEGORY_ENTRY, "&8   Keys", 1946},
        {CATEGORY_ENTRY, "&9   Projectiles", 1947},
        {0, "", 0},
    };
    // Shares its command numbers with kZDoom, so one header table serves both; it just leaves out
    // 1947.
    static const TypeCategory kZDoomHeretic[] = {
        {CATEGORY_ENTRY, "&1   None", 1940},       {CATEGORY_ENTRY, "&2   Miscellaneous", 1941},
        {CATEGORY_ENTRY, "&3   Enemies", 1942},    {CATEGORY_ENTRY, "&4   Weapons", 1943},
        {CATEGORY_ENTRY, "&5   Ammunition", 1944}, {CATEGORY_ENTRY, "&6   Health/Armor", 1945},
        {CATEGORY_ENTRY, "&8   Keys", 1946},       {0, "", 0},
    };
    if (!gProject.zdoomHexenFormat)
        return kHexen;
    return gGameKind == 3 ? kZDoomHeretic : kZDoom;
}

uint32_t SpecialCategoryHeader(int id)
{
    if (id < 1911 || id > 1922)
        return 0;
    int index = 0;
    for (const TypeCategory* c = GetLineDefCategories(); c && (c->id || c->commandId); c++) {
        if (c->id == CATEGORY_SEPARATOR)
            continue;
        // Separators are not counted: 1912 gives 2, the third real category of the linedef menu. A
        // category that is no header yields 0.
        if (index++ == id - 1910)
            return c->id >= CATEGORY_HEADER_BASE ? c->id : 0;
    }
    return 0;
}

ThingType* ArgThingTypeTable()
{
    // The flag that picks the Hexen menu also picks table 4, which keeps menu and table in step.
    int kind = !gProject.zdoomHexenFormat ? 4 : gGameKind == 3 ? 3 : gGameKind == 5 ? 5 : 1;
    return GetBuiltInThingTable(kind);
}

uint32_t ArgThingTypeHeader(int id)
{
    // The categories of the built-in tables that hold what the argument
    // menus name; the rest (projectiles, miscellany) have none there.
    static const uint32_t kHexen[10] = {0,          0xFFFF8006, 0xFFFF8008, 0xFFFF8007, 0xFFFF8004,
                                        0xFFFF8005, 0xFFFF8003, 0xFFFF800D, 0,          0};
    static const uint32_t kZDoom[8] = {0, 0xFFFF8009, 0xFFFF8003, 0xFFFF8004, 0xFFFF8005, 0xFFFF8008, 0xFFFF8006, 0};
    // For example, 1934 (Weapons) reads kHexen[4], which is 0xFFFF8004.
    if (id >= 1930 && id <= 1939)
        return kHexen[id - 1930];
    if (id >= 1940 && id <= 1947)
        return kZDoom[id - 1940];
    return 0;
}

int SecondArgIsThingType(uint16_t special, uint8_t lockArg)
{
    char names[5][ARG_NAME_SIZE];
    // The names can depend on the lock argument as well as on the special, so both are passed.
    ParseLineArgNames(special, lockArg, names);
    return strncasecmp(names[1], "Type", 4) == 0;
}

static int IsVisibleType(const ThingType& t)
{
    // Leaves out empty rows, separators, headers (numbers above 16 bits) and rows whose
    // description starts with "x".
    return t.number != 0 && t.number != CATEGORY_SEPARATOR && t.number <= 0xFFFF && t.description[0] != 'x';
}

int CollectThingCategory(const ThingType* table, uint32_t header, uint16_t* types, const char** texts, int capacity)
{
    const ThingType* row = table;
    while (row->number != TYPE_TABLE_END && row->number != header)
        row++;
    // Header 0 stands for a category without rows; it is refused here even if the search stopped
    // at a row numbered 0.
    if (row->number == TYPE_TABLE_END || header == 0)
        return 0;
    int count = 0;
    // The category ends at the next number above 0xFFFF, at the end of the table or when the
    // caller's arrays are full.
    for (row++; row->number != TYPE_TABLE_END && !(row->number > 0xFFFF) && count < capacity; row++) {
        if (!IsVisibleType(*row))
            continue;
        size_t len = strnlen(row->description, sizeof row->description);
        if (gGameKind == 1 && len && row->description[len - 1] == '2')
            continue;  // Doom II only
        types[count] = (uint16_t)row->number;
        // The text is not copied; it points into the table, which must outlive its use in the
        // menu.
        texts[count++] = row->description;
    }
    return count;
}

// A plain popup of texts with commands first + i; the chosen index or -1.
static int TrackTextPopup(HWND owner, int x, int y, const char* const* texts, const UINT* ids, int count)
{
    HMENU popup = CreatePopupMenu();
    for (int i = 0; i < count; i++)
        AppendMenu(popup, MF_STRING, ids[i], texts[i]);
    // TPM_RETURNCMD hands back the command instead of sending it to the owner. Dismissing the
    // popup gives 0, so no id may be 0.
    UINT chosen = (UINT)TrackPopupMenu(popup, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
    DestroyMenu(popup);
    for (int i = 0; i < count; i++)
        if (chosen && ids[i] == chosen)
            return i;
    return -1;
}

int ChooseArgThingType(HWND owner, int x, int y, uint16_t* type)
{
    const char* texts[64];
    UINT ids[64];
    int count = 0;
    for (const TypeCategory* c = ArgThingTypeCategories(); c->id != 0; c++) {
        texts[count] = c->menuText;
        ids[count++] = c->commandId;
    }
    int chosen = TrackTextPopup(owner, x, y, texts, ids, count);
    if (chosen < 0)
        return 0;
    uint16_t types[64];
    ThingType* table = ArgThingTypeTable();
    // The chosen category's command has to be read before the loop below refills ids for the
    // second popup.
    int n = CollectThingCategory(table, ArgThingTypeHeader((int)ids[chosen]), types, texts, 64);
    for (int i = 0; i < n; i++)
        ids[i] = (UINT)(2001 + i);
    chosen = TrackTextPopup(owner, x, y, texts, ids, n);
    // Backing out of either popup, or a category without rows, leaves *type untouched.
    if (chosen < 0)
        return 0;
    *type = types[chosen];
    return 1;
}

// --- the "Angle" help ------------------------------------------------------------------

intptr_t AngleDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: return 1;
    case WM_COMMAND:
        // A modeless dialog must be destroyed, not ended with EndDialog, and CloseAngleHelp also
        // clears the handle. Esc arrives here as IDCANCEL too.
        if (LOWORD(wParam) == IDCANCEL)
            CloseAngleHelp();
        return 1;
    }
    return 0;
}

void OpenAngleHelp(HWND beside)
{
    if (gAngleHelp)
        return;
    gAngleHelp = CreateDialogParam(GetProgramInstance(), "Angle", beside, AngleDlgProc, 0);
    if (!gAngleHelp)
        return;
    RECT at, own;
    GetWindowRect(beside, &at);
    GetWindowRect(gAngleHelp, &own);
    // Placed against the right edge of the other window with the tops level, keeping its own size.
    MoveWindow(gAngleHelp, at.right, at.top, own.right - own.left, own.bottom - own.top, 1);
    ShowWindow(gAngleHelp, SW_SHOW);
}

void CloseAngleHelp()
{
    if (!gAngleHelp)
        return;
    HWND help = gAngleHelp;
    // Cleared before the window is destroyed, so a call made during destruction finds nothing left
    // to close.
    gAngleHelp = nullptr;
    DestroyWindow(help);
}
