// thingedit.cpp - the thing edit dialog.
#include "objedit/thingedit.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <utility>
#include <vector>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/dialoghooks.h"
#include "common/dlgutils.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/utils_window.h"
#include "mapview/viewstate.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "mapview/statusbar.h"
#include "core/undo.h"
#include "core/wad.h"
#include "mapview/infobar.h"
#include "mapview/mapdraw.h"
#include "edittools/freeids.h"
#include "objedit/editshared.h"
#include "objedit/hexenargs.h"
#include "objedit/objedit.h"
#include "objedit/linedata.h"
#include "objedit/objedithooks.h"
#include "objedit/thingargs.h"
#include "objedit/worklist.h"
#include "pictures/browser.h"
#include "pictures/picboxes.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/resources.h"

enum {
    ID_FLAGS_BUTTON = 1024,
    ID_TYPE_BUTTON = 179,
    ID_SET_CLEAR = 180,
    ID_ALL_ANGLES = 181,
    ID_X = 1248,
    ID_Y = 1249,
    ID_ANGLE = 1250,
    ID_TID = 1251,
    ID_Z = 1252,
    ID_TYPE_FIELD = 1253,
    ID_SORT_BROWSER = 1056,
    ID_LEGACY = 1057,
    ID_FLAGS_STATE = 1187,
    ID_BROWSE = 54,
    ID_PREVIEW = 1199,
    CMD_BROWSED = 1286,
    CMD_POPUP_FIRST = 2001,
    ID_LABEL_FIRST = 1168,
    ID_LABEL_LAST = 1184,
    ID_FREE_TID = 1185,
    ID_FREE_POLY = 1186,
    ID_ARG_NAME0 = 1188,
    ID_SPECIAL_TEXT = 1197,
    ID_ARG_FIELD0 = 1254,
    ID_SPECIAL_FIELD = 1259,
    ID_SPECIAL_BUTTON = 1026,
    ID_ARGS_BUTTON = 1027,
    CMD_THING_ARGS = 801,
    CMD_THING_SPECIAL = 802,
    CMD_SPECIAL_NORMAL = 1910,
    CMD_SPECIAL_NUMBER = 1923,
};

// What the next popup choice (2001 + i) sets.
enum PopupMode { POPUP_TYPE, POPUP_SPECIAL, POPUP_ARG_TYPE };

uint16_t gThingPopupTypes[THING_POPUP_MAX];
int gThingPopupCount = 0;

// A session on the type browser's scratch thing: no undo step, no redraw.
static int gScratchSession = 0;

// The modes outlive the dialog: whole flags (initially on) and set/clear.
static int gWholeFlagsMode = 1;
static int gSetClearMode = 0;

static struct {
    HWND dlg = nullptr;
    IndexNode* list = nullptr;
    int temporary = 0;
    int click = 0;
    int hexActive = 0;
    uint16_t hexValue = 0;
    uint16_t states[16] = {};
    uint16_t opening[16] = {};
    int openingHeight = 0;  // the Z field as shown at opening
    uint16_t shownType = 0;
    RECT typeButton{};
    POINT openPointer{};
    int32_t changesAtOpen = 0;
    // Hexen format: the special and arguments read from the first thing
    // (or chosen from a popup), the popup mode and the special popup.
    PopupMode popupMode = POPUP_TYPE;
    uint16_t special = 0;
    uint8_t args[5] = {};
    TypeMenuEntry specials[TYPE_MENU_MAX];
    int specialCount = 0;
    int filling = 0;  // fields being filled: their notifications are no input
    HWND instructionHelp = nullptr;
    // The level, and the remembered arguments, before the first key typed
    // into the field being typed into.
    LevelBeforeTyping beforeTyping;
    uint8_t argsBeforeTyping[5] = {};
} gThingDialog;

void ResetThingDialogState()
{
    gWholeFlagsMode = 1;
    gSetClearMode = 0;
    gThingPopupCount = 0;
}

static int DoomFormats() { return gMapFormat < 3; }

static void BrowseThingTypes(HWND dlg);
static Thing* FirstThing()
{
    const IndexNode* n = gThingDialog.list;
    if (!n || n->value >= (uint32_t)gLevel.thingCount)
        return nullptr;
    return &gLevel.things[n->value];
}

// --- flags --------------------------------------------------------------------------

uint16_t ThingFlagRange()
{
    if (IsHexenFormat())
        return 0xFFFF;
    if (DoomFormats() && gProject.zdoomBoomTypes)
        return 0x7F;
    return 0x1F;
}

void ReadThingFlagStates(const Thing& thing, uint16_t states[16])
{
    uint16_t range = ThingFlagRange();
    for (int i = 0; i < 16; i++)
        states[i] = (range & (1u << i)) ? (uint16_t)((thing.flags >> i) & 1) : (uint16_t)FLAG_NONE;
}

uint16_t ComposeThingFlags(const uint16_t states[16])
{
    uint16_t word = 0, range = ThingFlagRange();
    for (int i = 0; i < 16; i++)
        if ((range & (1u << i)) && states[i] != FLAG_CLEAR && states[i] != FLAG_NONE)
            word |= (uint16_t)(1u << i);
    return word;
}

void SetClearMasks(const uint16_t states[16], const uint16_t opening[16], uint16_t* set, uint16_t* clear)
{
    // Every bit the format shows takes part (also the ZDoom bits 11-14).
    *set = *clear = 0;
    uint16_t range = ThingFlagRange();
    for (int i = 0; i < 16; i++) {
        if (!(range & (1u << i)) || states[i] == FLAG_LEAVE || states[i] == FLAG_NONE)
            continue;
        if (states[i] == FLAG_SET)
            *set |= (uint16_t)(1u << i);
        else
            *clear |= (uint16_t)(1u << i);
    }
    (void)opening;  // an explicit state always differs from the opening one
}

uint32_t FlagLabelColour(uint16_t state)
{
    return state == FLAG_CLEAR ? 0x0000FF : state == FLAG_SET ? 0xFF0000 : 0x000000;
}

// The box and label of flag bit i in the format (0 when it has none).
static int FlagBox(int bit)
{
    static const int kDoom[7] = {182, 183, 184, 188, 185, 186, 187};
    static const int kHexen[15] = {182, 183, 184, 188, 185, 189, 190, 191, 192, 193, 194, 197, 198, 199, 200};
    if (IsHexenFormat())
        return bit < 15 ? kHexen[bit] : 0;
    return bit < 7 ? kDoom[bit] : 0;
}

static int LabelBit(int label)
{
    if (label <= 1172)
        return label - 1168;
    if (!IsHexenFormat())
        return label <= 1174 ? label - 1168 : -1;
    return label >= 1175 ? label - 1170 : -1;
}

// In set/clear mode a flag's label shows its state: blue clear, red set,
// black leave. Returns the brush of the answer (0: the static's own).
static intptr_t FlagLabelColours(HDC dc, int label)
{
    int bit = label >= ID_LABEL_FIRST && label <= ID_LABEL_LAST ? LabelBit(label) : -1;
    if (!gSetClearMode || bit < 0 || gThingDialog.states[bit] == FLAG_NONE)
        return 0;
    uint32_t c = FlagLabelColour(gThingDialog.states[bit]);
    SetTextColor(dc, RGB(c >> 16, (c >> 8) & 0xFF, c & 0xFF));
    SetBkMode(dc, TRANSPARENT);
    return (intptr_t)GetStockObject(NULL_BRUSH);
}

static void ShowFlagStates(HWND dlg)
{
    for (int bit = 0; bit < 16; bit++)
        if (int box = FlagBox(bit))
            CheckDlgButton(dlg, box, gThingDialog.states[bit] == FLAG_SET ? BST_CHECKED : BST_UNCHECKED);
    for (int id = ID_LABEL_FIRST; id <= ID_LABEL_LAST; id++)
        InvalidateRect(GetDlgItem(dlg, id), nullptr, 1);
}

static void EnableFlagBoxes(HWND dlg, int on)
{
    uint16_t range = ThingFlagRange();
    for (int id : {182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 197, 198, 199, 200}) {
        int enabled = 0;
        for (int bit = 0; bit < 16; bit++)
            if (FlagBox(bit) == id && (range & (1u << bit)))
                enabled = on;
        if (IsHexenFormat() && gProject.zdoomHexenFormat && id >= 189 && id <= 191)
            enabled = 0;
        if (IsHexenFormat() && !gProject.zdoomHexenFormat && id >= 197)
            enabled = 0;
        EnableWindow(GetDlgItem(dlg, id), enabled);
    }
}

static void ShowFlagsButton(HWND dlg)
{
    if (Thing* t = FirstThing())
        SetDlgItemTypeNumber(dlg, ID_FLAGS_BUTTON, t->flags);
}

static void ShowFreeIds(HWND dlg);

static void AfterThingChange(HWND dlg)
{
    if (gThingDialog.list && gMainWindow)
        RefreshInfoPanel(gMainWindow, (int32_t)gThingDialog.list->value);
    ShowStatusChanged();
    ShowFreeIds(dlg);
}

// Writes one flag word to every listed thing. Whole words keep each
// thing's legacy height (bits 7-15) outside the Hexen format: only the Z
// field changes heights.
static void WriteFlagWord(uint16_t word, int keepHeight)
{
    for (IndexNode* n = gThingDialog.list; n; n = n->next)
        if (n->value < (uint32_t)gLevel.thingCount) {
            Thing& t = gLevel.things[n->value];
            uint16_t value = keepHeight ? (uint16_t)((word & 0x7F) | (t.flags & 0xFF80)) : word;
            SetFieldU16(&t.flags, value);
        }
}

static int LegacyHeightKept() { return !IsHexenFormat() && gProject.legacyHeight; }

static void ApplyThingFlags(HWND dlg)
{
    if (gThingDialog.hexActive) {
        WriteFlagWord(gThingDialog.hexValue, 0);
    } else if (gSetClearMode) {
        uint16_t set, clear;
        SetClearMasks(gThingDialog.states, gThingDialog.opening, &set, &clear);
        for (IndexNode* n = gThingDialog.list; n; n = n->next)
            if (n->value < (uint32_t)gLevel.thingCount) {
                Thing& t = gLevel.things[n->value];
                SetFieldU16(&t.flags, (uint16_t)((t.flags | set) & ~clear));
            }
    } else {
        for (int bit = 0; bit < 16; bit++)
            gThingDialog.states[bit] = FlagBox(bit) && IsDlgButtonChecked(dlg, FlagBox(bit)) ? FLAG_SET : FLAG_CLEAR;
        WriteFlagWord(ComposeThingFlags(gThingDialog.states), LegacyHeightKept());
    }
    ShowFlagsButton(dlg);
    AfterThingChange(dlg);
}

// --- angle --------------------------------------------------------------------------

// The radio of angle 45 x i: E, NE, N, NW, W, SW, S, SE.
static const int kAngleRadios[8] = {172, 174, 170, 175, 173, 177, 171, 176};

static void ApplyThingAngle(HWND dlg, int allAngles)
{
    Thing* first = FirstThing();
    int angle = -1;
    for (int i = 0; i < 8 && angle < 0; i++)
        if (IsDlgButtonChecked(dlg, kAngleRadios[i]) == BST_CHECKED)
            angle = 45 * i;
    if (angle < 0) {
        for (int id : kAngleRadios)
            CheckDlgButton(dlg, id, BST_UNCHECKED);
        angle = first->angle;
    }
    SetDlgItemInt(dlg, ID_ANGLE, (UINT)angle, 0);
    for (IndexNode* n = gThingDialog.list; n; n = n->next) {
        if (n->value < (uint32_t)gLevel.thingCount)
            SetFieldU16(&gLevel.things[n->value].angle, (uint16_t)angle);
        if (!allAngles)
            break;
    }
    AfterThingChange(dlg);
}

// --- types --------------------------------------------------------------------------

static int IsThingHeader(uint32_t number) { return number > 0xFFFF && number != TYPE_TABLE_END; }
static int IsVisibleThing(const ThingType& t)
{
    return t.number != 0 && t.number != TYPE_SEPARATOR && !IsThingHeader(t.number) && t.description[0] != 'x';
}

int GetThingCategoryIndex(uint32_t type)
{
    if (type < 1)
        return 1;
    int count = 0;
    for (const ThingType* row = gThingTypes; row->number != TYPE_TABLE_END; row++) {
        if (IsThingHeader(row->number)) {
            for (const ThingType* r = row + 1; r->number != TYPE_TABLE_END && !IsThingHeader(r->number); r++)
                if (IsVisibleThing(*r)) {
                    count++;
                    break;
                }
            continue;
        }
        if (row->number == type && IsVisibleThing(*row))
            return count;
    }
    return count + 1;
}

static void SetDialogTitle(HWND dlg, int number, uint16_t type)
{
    SetWindowText(dlg, FormatText("Thing %d %s", number, GetThingTypeDescription(type)).c_str());
}

static void ShowPreviewType(HWND dlg, uint16_t type)
{
    gThingDialog.shownType = type;
    InvalidateRect(GetDlgItem(dlg, ID_PREVIEW), nullptr, 1);
}

// Writes type to every thing of the list; the type field is left as the
// user typed it.
static void WriteThingTypes(HWND dlg, uint16_t type)
{
    const uint16_t angle = FirstThing()->angle;
    for (IndexNode* n = gThingDialog.list; n; n = n->next) {
        if (n->value >= (uint32_t)gLevel.thingCount)
            continue;
        Thing& t = gLevel.things[n->value];
        int wasPoly = IsPolyObjThing(&t);
        if (SetFieldU16(&t.type, type) && IsHexenFormat() && wasPoly && !IsPolyObjThing(&t))
            SetFieldU16(&t.angle, 0);
    }
    // The angle field is read at OK: when the type took the first thing's
    // angle (a polyobject made ordinary) it shows the new one; otherwise it
    // keeps what the user may have typed there.
    if (FirstThing()->angle != angle) {
        gThingDialog.filling++;
        SetDlgItemInt(dlg, ID_ANGLE, FirstThing()->angle, 0);
        gThingDialog.filling--;
    }
    ShowPreviewType(dlg, type);
    SetDialogTitle(dlg, (int)gThingDialog.list->value, type);
    AfterThingChange(dlg);
}

// A type chosen by menu, number or browser: the type field shows it too.
static void SetThingTypes(HWND dlg, uint16_t type)
{
    WriteThingTypes(dlg, type);
    SetDlgItemInt(dlg, ID_TYPE_FIELD, type, 0);
}

static void ShowThingCategoryMenu(HWND dlg)
{
    if (!gObjEditHooks.trackCategoryMenu)
        return;
    std::vector<TypeCategory> table;
    for (const TypeCategory* c = GetThingCategories(); c->id != 0; c++)
        table.push_back(*c);
    table.push_back(TypeCategory{});
    const RECT& r = gThingDialog.typeButton;
    gObjEditHooks.trackCategoryMenu(dlg, r.left < 0 ? 0 : r.left, r.top - 50, table.data(),
                                    GetThingCategoryIndex(FirstThing()->type) - 1);
}

// Tracks a popup at the "&Type" button, moved up to fit the screen, the
// pointer on entry shownAt; destroys it.
static void TrackTypePopup(HWND dlg, HMENU popup, int shownAt)
{
    const RECT& r = gThingDialog.typeButton;
    TrackPlacedPopup(dlg, popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, r.left, r.top, 30, shownAt);
    DestroyMenu(popup);
}

static void AppendPopupEntry(HMENU popup, int i, char* key, const char* text, uint32_t number)
{
    char keyText[2] = {*key, 0};
    *key = *key == '9' ? 'A' : (char)(*key + 1);
    if (gObjEditHooks.appendTypeMenuItem)
        gObjEditHooks.appendTypeMenuItem(popup, (UINT)(CMD_POPUP_FIRST + i), keyText, text, number);
    else
        AppendMenu(popup, MF_STRING, (UINT)(CMD_POPUP_FIRST + i), text);
}

static void ShowThingTypePopup(HWND dlg, uint16_t current, uint32_t category)
{
    const char* texts[THING_POPUP_MAX];
    gThingPopupCount = CollectThingCategory(gThingTypes, category, gThingPopupTypes, texts, THING_POPUP_MAX);
    if (!gThingPopupCount)
        return;
    HMENU popup = CreatePopupMenu();
    char key = '1';
    int shownAt = 0;
    for (int i = 0; i < gThingPopupCount; i++) {
        if (gThingPopupTypes[i] == current)
            shownAt = i;
        AppendPopupEntry(popup, i, &key, texts[i], gThingPopupTypes[i]);
    }
    TrackTypePopup(dlg, popup, shownAt);
}

static int CategoryCommand(int id, uint32_t* category, int* enterNumber)
{
    for (const TypeCategory* c = GetThingCategories(); c->id != 0; c++)
        if ((int)c->commandId == id && c->id != TYPE_SEPARATOR) {
            *category = c->id;
            *enterNumber = c->id == CATEGORY_ENTRY && (id % 100) == 0;
            return 1;
        }
    return 0;
}

// --- Hexen special and arguments ------------------------------------------------------

static void ReadThingSpecialArgs()
{
    const Thing& t = *FirstThing();
    gThingDialog.special = t.special;
    memcpy(gThingDialog.args, t.args, 5);
}

// The names of the first thing's special (or, without one, of its type)
// beside the argument fields; withFields also fills type, special and
// argument fields.
static void ShowThingSpecialArgs(HWND dlg, int withFields)
{
    if (!IsHexenFormat())
        return;
    const Thing& t = *FirstThing();
    char names[5][48] = {};
    if (t.special) {
        char lineNames[5][ARG_NAME_SIZE];
        ParseLineArgNames(t.special, t.args[3], lineNames);
        for (int i = 0; i < 5; i++)
            snprintf(names[i], sizeof names[i], "%.47s", lineNames[i]);
        const char* text = GetLineDefType(t.special, t.args[3])->description;
        SetDlgItemText(dlg, ID_SPECIAL_TEXT, FormatText(" %hd %-22.22s", (int16_t)t.special, text).c_str());
    } else {
        SetDlgItemText(dlg, ID_SPECIAL_TEXT, " none");
        ThingArgNames(t.type, names);
        ArgIdKind kind = ArgIdKindOfName(names[0]);
        if (kind == ARG_TID || kind == ARG_POLY)
            names[0][0] = 0;  // asked by its own prompt
    }
    for (int i = 0; i < 5; i++)
        SetDlgItemText(dlg, ID_ARG_NAME0 + i, names[i]);
    if (!withFields)
        return;
    gThingDialog.filling++;
    SetDlgItemInt(dlg, ID_TYPE_FIELD, t.type, 0);
    SetDlgItemInt(dlg, ID_SPECIAL_FIELD, t.special, 0);
    for (int i = 0; i < 5; i++)
        SetDlgItemInt(dlg, ID_ARG_FIELD0 + i, t.args[i], 0);
    gThingDialog.filling--;
}

static void ShowFreeIds(HWND dlg)
{
    if (!IsHexenFormat())
        return;
    SetDlgItemText(dlg, ID_FREE_TID, FormatText("TID free=%hd", FindFreeTid()).c_str());
    SetDlgItemText(dlg, ID_FREE_POLY, FormatText("PolyId free=%hd", FindFreePolyId()).c_str());
}

// The polyobject number (angle) and TID fields after a prompt changed them.
static void ShowPolyIdAndTid(HWND dlg)
{
    gThingDialog.filling++;
    SetDlgItemInt(dlg, ID_ANGLE, FirstThing()->angle, 0);
    SetDlgItemInt(dlg, ID_TID, FirstThing()->tid, 0);
    gThingDialog.filling--;
}

static void PointerBesideType() { SetCursorPos(gThingDialog.typeButton.left + 100, gThingDialog.typeButton.top + 100); }

// After an argument session: the prompts may have changed the first
// thing's TID and angle.
static void AfterArguments(HWND dlg)
{
    ShowPolyIdAndTid(dlg);
    ShowThingSpecialArgs(dlg, 1);
    AfterThingChange(dlg);
}

static void ThingArgsCommand(HWND dlg)
{
    PointerBesideType();
    gThingDialog.popupMode = POPUP_TYPE;
    ReadThingSpecialArgs();
    FormatHexenArgLabels(dlg, FirstThing()->type, gThingDialog.special, gThingDialog.args, gThingDialog.list, -1);
    AfterArguments(dlg);
}

// The entry of the special category menu that holds special.
static int SpecialCategoryIndex(uint16_t special)
{
    uint32_t header = 0;
    for (const LineDefType* row = gLineDefTypes; row && row->number != 0xFFFFFFFFu; row++) {
        if (row->number >= CATEGORY_HEADER_BASE)
            header = row->number;
        else if (row->number == special && special != 0)
            break;
    }
    for (int id = 1911; id <= 1922; id++)
        if (header && SpecialCategoryHeader(id) == header)
            return id - 1910;
    return 0;
}

static void ShowThingSpecialCategoryMenu(HWND dlg)
{
    if (!gObjEditHooks.trackCategoryMenu)
        return;
    const RECT& r = gThingDialog.typeButton;
    gObjEditHooks.trackCategoryMenu(dlg, r.left < 0 ? 0 : r.left, r.top - 50, ThingSpecialCategories(),
                                    SpecialCategoryIndex(FirstThing()->special));
}

// The linedef specials of one category as a popup; its choice sets the
// special (popup mode special).
static void ShowSpecialPopup(HWND dlg, uint32_t header)
{
    const char* texts[TYPE_MENU_MAX];
    int count = gThingDialog.specialCount = CollectTypeMenu(header, gThingDialog.specials, texts, TYPE_MENU_MAX);
    if (!count)
        return;
    HMENU popup = CreatePopupMenu();
    char key = '1';
    int shownAt = 0;
    for (int i = 0; i < count; i++) {
        if (gThingDialog.specials[i].type == 65535) {
            AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        if (gThingDialog.specials[i].type == FirstThing()->special)
            shownAt = i;
        AppendPopupEntry(popup, i, &key, texts[i], gThingDialog.specials[i].type);
    }
    TrackTypePopup(dlg, popup, shownAt);
}

// The thing-type menu of a special whose second argument is a type; 0
// when the special's second argument is something else.
static int ShowArgThingTypeMenu(HWND dlg, uint16_t special, uint8_t lockArg)
{
    if (!SecondArgIsThingType(special, lockArg))
        return 0;
    if (gObjEditHooks.trackCategoryMenu) {
        const RECT& r = gThingDialog.typeButton;
        gObjEditHooks.trackCategoryMenu(dlg, r.left < 0 ? 0 : r.left, r.top - 50, ArgThingTypeCategories(), 0);
    }
    return 1;
}

// A category of the argument type menu: its types from the table of the
// format's spawn numbers.
static void ShowArgThingTypePopup(HWND dlg, int id)
{
    uint32_t header = ArgThingTypeHeader(id);
    if (!header)
        return;
    ThingType* saved = gThingTypes;
    gThingTypes = ArgThingTypeTable();
    ShowThingTypePopup(dlg, gThingDialog.args[1], header);
    gThingTypes = saved;
}

static void SpecialChosen(HWND dlg, const TypeMenuEntry& entry)
{
    const Thing& first = *FirstThing();
    uint16_t special = (uint16_t)entry.type;
    gThingDialog.special = special;
    memcpy(gThingDialog.args, special == first.special ? first.args : entry.args, 5);
    if (special == 0)
        return;
    gThingDialog.popupMode = POPUP_ARG_TYPE;
    if (ShowArgThingTypeMenu(dlg, special, gThingDialog.args[3]))
        return;
    PointerBesideType();
    gThingDialog.popupMode = POPUP_TYPE;
    FormatHexenArgLabels(dlg, first.type, special, gThingDialog.args, gThingDialog.list, 1);
    AfterArguments(dlg);
}

static void ArgTypeChosen(HWND dlg, uint16_t type)
{
    PointerBesideType();
    gThingDialog.args[1] = (uint8_t)type;
    FormatHexenArgLabels(dlg, FirstThing()->type, gThingDialog.special, gThingDialog.args, gThingDialog.list, 2);
    AfterArguments(dlg);
    gThingDialog.popupMode = POPUP_TYPE;
}

// A type from a popup in Hexen format: a polyobject shows its number; a
// type with argument names asks for them.
static void HexenTypeChosen(HWND dlg, uint16_t type)
{
    if (IsPolyObjThing(FirstThing()))
        ShowPolyIdAndTid(dlg);
    char names[5][48];
    if (ThingArgNames(type, names) >= 0) {
        PointerBesideType();
        ReadThingSpecialArgs();
        FormatHexenArgLabels(dlg, type, 0, gThingDialog.args, gThingDialog.list, 0);
        ShowPolyIdAndTid(dlg);
    }
    ShowThingSpecialArgs(dlg, 1);
    AfterThingChange(dlg);
}

static void PopupChoice(HWND dlg, int i)
{
    switch (gThingDialog.popupMode) {
    case POPUP_TYPE:
        if (i >= gThingPopupCount)
            return;
        SetThingTypes(dlg, gThingPopupTypes[i]);
        if (IsHexenFormat())
            HexenTypeChosen(dlg, gThingPopupTypes[i]);
        break;
    case POPUP_SPECIAL:
        if (i >= gThingDialog.specialCount || gThingDialog.specials[i].type == 65535)
            return;
        SpecialChosen(dlg, gThingDialog.specials[i]);
        break;
    case POPUP_ARG_TYPE:
        if (i >= gThingPopupCount)
            return;
        ArgTypeChosen(dlg, gThingPopupTypes[i]);
        break;
    }
    if (gThingDialog.click)
        PostOk(dlg);
}

// "NORMAL": no special and no arguments on any thing.
static void ClearThingSpecials(HWND dlg)
{
    static const uint8_t kNone[5] = {};
    ApplyThingSpecialArgs(gThingDialog.list, 0, kNone);
    ReadThingSpecialArgs();
    ShowThingSpecialArgs(dlg, 1);
    AfterThingChange(dlg);
}

static void EnterSpecialNumber(HWND dlg)
{
    uint16_t special = FirstThing()->special;
    if (InputThingType(dlg, "Special Type", &special) == 1) {
        SetFieldU8(&FirstThing()->special, special & 0xFF);
        ShowThingSpecialArgs(dlg, 1);
        AfterThingChange(dlg);
    }
    gThingDialog.popupMode = POPUP_SPECIAL;
}

// The first key typed into field id since it took the keyboard: the level
// and the arguments as they are now are what a number out of range goes
// back to.
static void NoteTypingStart(int id)
{
    if (gThingDialog.beforeTyping.field != id)
        memcpy(gThingDialog.argsBeforeTyping, gThingDialog.args, 5);
    NoteLevelBeforeTyping(&gThingDialog.beforeTyping, id);
}

// A number typed into field id out of range: the things and the arguments
// as before the typing into it (the field keeps the user's text for OK to
// refuse). 1 when the things changed.
static int PutBackBeforeTyping(HWND dlg, int id)
{
    memcpy(gThingDialog.args, gThingDialog.argsBeforeTyping, 5);
    if (!PutLevelBackBeforeTyping(&gThingDialog.beforeTyping, id))
        return 0;
    AfterThingChange(dlg);
    return 1;
}

// A typed argument: all five remembered arguments go to every thing; a
// number outside 0..255 waits for OK, which refuses it (the user may be
// typing on, and a message now would take his next key).
static void ReadThingArgField(HWND dlg, int id)
{
    int i = id - ID_ARG_FIELD0;
    NoteTypingStart(id);
    int64_t v = 0;
    if (!ReadNumberField(dlg, id, &v))
        return;
    if (IsHexenFormat() && ArgumentOutOfRange(v)) {
        PutBackBeforeTyping(dlg, id);
        return;
    }
    gThingDialog.args[i] = (uint8_t)v;
    for (IndexNode* n = gThingDialog.list; n; n = n->next)
        if (n->value < (uint32_t)gLevel.thingCount)
            for (int k = 0; k < 5; k++)
                SetFieldU8(&gLevel.things[n->value].args[k], gThingDialog.args[k]);
    AfterThingChange(dlg);
}

// OK with an argument typed outside 0..255: the field shows the value the
// things hold again, with the range message, and the dialog stays.
static int RefusedArgumentField(HWND dlg)
{
    if (!IsHexenFormat())
        return 0;
    for (int i = 0; i < 5; i++) {
        const int id = ID_ARG_FIELD0 + i;
        int64_t v = 0;
        if (!ReadNumberField(dlg, id, &v) || !ArgumentOutOfRange(v))
            continue;
        gThingDialog.filling++;
        SetDlgItemInt(dlg, id, gThingDialog.args[i], 0);
        gThingDialog.filling--;
        ReportArgumentRange(dlg);
        SetFocus(GetDlgItem(dlg, id));
        return 1;
    }
    return 0;
}

// A typed special goes to the first thing at once; a number outside 0..255
// waits for OK, which refuses it.
static void TypedSpecial(HWND dlg)
{
    NoteTypingStart(ID_SPECIAL_FIELD);
    int64_t special = 0;
    if (!ReadNumberField(dlg, ID_SPECIAL_FIELD, &special))
        return;
    if (special < 0 || special > 255)
        PutBackBeforeTyping(dlg, ID_SPECIAL_FIELD);
    else if (SetFieldU8(&FirstThing()->special, (uint32_t)special))
        AfterThingChange(dlg);
    ShowThingSpecialArgs(dlg, 0);
}

// A typed type goes to every thing at once; a number outside 0..65535
// waits for OK, which refuses it.
static void TypedThingType(HWND dlg)
{
    NoteTypingStart(ID_TYPE_FIELD);
    int64_t type = 0;
    if (!ReadNumberField(dlg, ID_TYPE_FIELD, &type))
        return;
    if (type >= 0 && type <= 65535) {
        if ((uint16_t)type == FirstThing()->type)
            return;
        WriteThingTypes(dlg, (uint16_t)type);
    } else if (PutBackBeforeTyping(dlg, ID_TYPE_FIELD)) {
        ShowPreviewType(dlg, FirstThing()->type);
        SetDialogTitle(dlg, (int)gThingDialog.list->value, FirstThing()->type);
    } else {
        return;
    }
    ShowThingSpecialArgs(dlg, 0);
}

// The Hexen commands; 0 for others.
static int HexenCommand(HWND dlg, int id, int code)
{
    if (!IsHexenFormat())
        return 0;
    if (id >= ID_ARG_FIELD0 && id < ID_ARG_FIELD0 + 5) {
        // Typing only: leaving the field (after a refusal) is no new value.
        if (code == EN_CHANGE)
            ReadThingArgField(dlg, id);
        return 1;
    }
    if (id >= 1911 && id <= 1922) {
        gThingDialog.popupMode = POPUP_SPECIAL;
        ShowSpecialPopup(dlg, SpecialCategoryHeader(id));
        return 1;
    }
    if ((id > 1930 && id <= 1939) || (id > 1940 && id <= 1949)) {
        ShowArgThingTypePopup(dlg, id);
        return 1;
    }
    switch (id) {
    case ID_SPECIAL_FIELD: TypedSpecial(dlg); return 1;
    case CMD_THING_ARGS:
    case ID_ARGS_BUTTON: ThingArgsCommand(dlg); return 1;
    case CMD_THING_SPECIAL:
    case ID_SPECIAL_BUTTON:
        gThingDialog.popupMode = POPUP_TYPE;
        ReadThingSpecialArgs();
        ShowThingSpecialCategoryMenu(dlg);
        return 1;
    case CMD_SPECIAL_NORMAL: ClearThingSpecials(dlg); return 1;
    case CMD_SPECIAL_NUMBER: EnterSpecialNumber(dlg); return 1;
    case 1930:
    case 1940: return 1;
    }
    return 0;
}

// --- the set/clear help "InstructionFlag" -----------------------------------------------

static intptr_t InstructionFlagDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: return 1;
    case WM_CTLCOLORSTATIC: {
        // The legend's "RED" and "BLUE" lines in their colours.
        int id = GetDlgCtrlID((HWND)lParam);
        if (id != 1173 && id != 1174)
            return 0;
        SetTextColor((HDC)wParam, id == 1173 ? RGB(255, 0, 0) : RGB(0, 0, 255));
        SetBkMode((HDC)wParam, TRANSPARENT);
        return (intptr_t)GetStockObject(NULL_BRUSH);
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL && gThingDialog.instructionHelp == dlg) {
            gThingDialog.instructionHelp = nullptr;
            DestroyWindow(dlg);
        }
        return 1;
    }
    return 0;
}

// The help goes beside the dialog, never over the flag names it tells the
// user to click: right of the dialog, else left, below or above it,
// whichever the screen holds first; on a screen too small for any, over the
// angle box.
static void PlaceInstructionHelp(HWND dlg, HWND help)
{
    RECT parent, own;
    GetWindowRect(dlg, &parent);
    GetWindowRect(help, &own);
    const int w = own.right - own.left, h = own.bottom - own.top;
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    const POINT places[4] = {{parent.right, parent.top + 4},
                             {parent.left - w, parent.top + 4},
                             {parent.left + 300, parent.bottom},
                             {parent.left + 300, parent.top - h}};
    POINT at{parent.left + 10, parent.top + 250};
    for (const POINT& p : places)
        if (p.x >= 0 && p.y >= 0 && p.x + w <= sw && p.y + h <= sh) {
            at = p;
            break;
        }
    MoveWindow(help, at.x, at.y, w, h, 1);
}

static void OpenInstructionHelp(HWND dlg)
{
    if (gThingDialog.instructionHelp)
        return;
    HWND help = CreateDialogParam(GetProgramInstance(), "InstructionFlag", dlg, InstructionFlagDlgProc, 0);
    if (!help)
        return;
    gThingDialog.instructionHelp = help;
    PlaceInstructionHelp(dlg, help);
    ShowWindow(help, SW_SHOW);
}

static void CloseInstructionHelp()
{
    HWND help = gThingDialog.instructionHelp;
    gThingDialog.instructionHelp = nullptr;
    if (help)
        DestroyWindow(help);
}

// --- opening and closing ---------------------------------------------------------------

static int LegacyHeightShown(const Thing& t) { return t.flags >> 7; }

static void FillThingDialog(HWND dlg)
{
    const Thing& t = *FirstThing();
    int hexen = IsHexenFormat();
    SetDlgItemText(dlg, 1172, hexen ? "Dormant" : "MultiPlayer");
    if (hexen) {
        SetDlgItemInt(dlg, ID_TID, t.tid, 0);
        SetDlgItemInt(dlg, ID_Z, (UINT)t.z, 1);
        ShowFreeIds(dlg);
        gThingDialog.openingHeight = t.z;
        EnableWindow(GetDlgItem(dlg, ID_LEGACY), 0);
    } else {
        EnableWindow(GetDlgItem(dlg, ID_TID), 0);
        for (int id : {1254, 1255, 1256, 1257, 1258, 1259, (int)ID_SPECIAL_BUTTON, (int)ID_ARGS_BUTTON})
            EnableWindow(GetDlgItem(dlg, id), 0);
        CheckDlgButton(dlg, ID_LEGACY, gProject.legacyHeight ? BST_CHECKED : BST_UNCHECKED);
        gThingDialog.openingHeight = LegacyHeightShown(t);
        if (gProject.legacyHeight)
            SetDlgItemInt(dlg, ID_Z, (UINT)gThingDialog.openingHeight, 0);
        else
            EnableWindow(GetDlgItem(dlg, ID_Z), 0);
    }
    SetDlgItemInt(dlg, ID_ANGLE, t.angle, 0);
    // The whole position: a thing moved past the 16-bit range keeps its
    // place through an OK that did not touch the fields.
    SetDlgItemInt(dlg, ID_X, (UINT)t.x, 1);
    SetDlgItemInt(dlg, ID_Y, (UINT)t.y, 1);
    SetDlgItemInt(dlg, ID_TYPE_FIELD, t.type, 0);
    ReadThingSpecialArgs();
    ShowThingSpecialArgs(dlg, 1);
    ShowFlagsButton(dlg);
    ReadThingFlagStates(t, gThingDialog.states);
    memcpy(gThingDialog.opening, gThingDialog.states, sizeof gThingDialog.states);
    ShowFlagStates(dlg);
    if (gSetClearMode) {
        for (uint16_t& s : gThingDialog.states)
            if (s != FLAG_NONE)
                s = FLAG_LEAVE;
        CheckRadioButton(dlg, ID_SET_CLEAR, ID_ALL_ANGLES, ID_SET_CLEAR);
        EnableFlagBoxes(dlg, 0);
    } else {
        if (gWholeFlagsMode)
            CheckRadioButton(dlg, ID_SET_CLEAR, ID_ALL_ANGLES, ID_ALL_ANGLES);
        EnableFlagBoxes(dlg, 1);
    }
    if (!IsPolyObjThing(&t) && t.angle % 45 == 0 && t.angle < 360)
        CheckDlgButton(dlg, kAngleRadios[t.angle / 45], BST_CHECKED);
    CheckDlgButton(dlg, ID_SORT_BROWSER, gEditorSettings.thingBrowserSort ? BST_CHECKED : BST_UNCHECKED);
    SetDialogTitle(dlg, (int)gThingDialog.list->value, t.type);
    ShowPreviewType(dlg, t.type);
}

static void PlaceThingDialog(HWND dlg)
{
    int32_t* pos = gEditorSettings.dialogPlaces[0];
    RECT r;
    if (pos[0] < -99 || pos[1] < -9) {
        CenterDialog(dlg, 0);
        GetWindowRect(dlg, &r);
        pos[0] = r.left;
        pos[1] = r.top;
    } else {
        GetWindowRect(dlg, &r);
        MoveWindow(dlg, pos[0], pos[1], r.right - r.left, r.bottom - r.top, 1);
    }
    GetWindowRect(GetDlgItem(dlg, ID_TYPE_BUTTON), &gThingDialog.typeButton);
}

static void CloseThingDialog(HWND dlg, int result)
{
    RECT r;
    GetWindowRect(dlg, &r);
    gEditorSettings.dialogPlaces[0][0] = r.left;
    gEditorSettings.dialogPlaces[0][1] = r.top;
    CloseInstructionHelp();
    FreeEditList(&gThingDialog.list, gThingDialog.temporary);
    gThingDialog.dlg = nullptr;
    gThingDialog.beforeTyping = LevelBeforeTyping{};
    if (gObjEditChanges == gThingDialog.changesAtOpen && !gScratchSession)
        DiscardUndo();  // a session that changed nothing leaves no undo step
    gCommandBusy = 0;
    PutCursorBack(gThingDialog.openPointer);
    EndDialog(dlg, result);
}

// OK with a number typed outside its range: the range message, and the
// dialog stays with the field as typed. 1 when one was refused.
static int RefusedThingField(HWND dlg)
{
    if (RefusedArgumentField(dlg))
        return 1;
    const Thing& t = *FirstThing();
    const int hexen = IsHexenFormat();
    const struct {
        int id;
        int read;
        int64_t low, high, held;
    } fields[] = {
        {ID_TYPE_FIELD, 1, 0, 65535, t.type},
        {ID_X, 1, -31999, 31999, t.x},
        {ID_Y, 1, -31999, 31999, t.y},
        {ID_ANGLE, 1, 0, 65535, t.angle},
        {ID_TID, hexen, 0, 65535, t.tid},
        {ID_Z, hexen, -32768, 32767, gThingDialog.openingHeight},
        {ID_Z, !hexen && gProject.legacyHeight, 0, 511, gThingDialog.openingHeight},
        {ID_SPECIAL_FIELD, hexen, 0, 255, t.special},
    };
    for (const auto& f : fields)
        if (f.read && RefusedNumberField(dlg, f.id, f.low, f.high, f.held))
            return 1;
    return 0;
}

// The position typed into X and Y goes to the first thing only.
static void ApplyThingPosition(HWND dlg, Thing& first)
{
    int64_t x = first.x, y = first.y;
    ReadNumberField(dlg, ID_X, &x);
    ReadNumberField(dlg, ID_Y, &y);
    if (first.x == (int32_t)x && first.y == (int32_t)y)
        return;
    first.x = (int32_t)x;
    first.y = (int32_t)y;
    gObjEditChanges++;
    BumpChangeCounter(&gLevel.changes);
    BumpChangeCounter(&gLevel.geometryChanges);
}

// The Z field: the Hexen height of every thing, or outside the Hexen
// format the legacy height in the high flag bits.
static void ApplyThingHeight(HWND dlg)
{
    int64_t z = gThingDialog.openingHeight;
    if (!ReadNumberField(dlg, ID_Z, &z) || z == gThingDialog.openingHeight)
        return;
    for (IndexNode* n = gThingDialog.list; n; n = n->next) {
        if (n->value >= (uint32_t)gLevel.thingCount)
            continue;
        Thing& t = gLevel.things[n->value];
        if (IsHexenFormat())
            SetFieldI16(&t.z, (int32_t)z);
        else
            SetFieldU16(&t.flags, (uint16_t)((t.flags & 0x7F) | (z << 7)));
    }
}

// OK: the fields read only now; a field starting with "A" opens the
// calculator and the dialog stays, as it does for a number out of range.
static void ThingDialogOk(HWND dlg)
{
    for (int id : {ID_X, ID_Y, ID_ANGLE, ID_TID, ID_Z})
        if (IsWindowEnabled(GetDlgItem(dlg, id)) && OpenCalculatorForField(dlg, id))
            return;
    if (RefusedThingField(dlg))
        return;
    Thing& first = *FirstThing();
    ApplyThingPosition(dlg, first);
    int64_t angle = 0;
    if (ReadNumberField(dlg, ID_ANGLE, &angle)) {
        SetFieldU16(&first.angle, (uint32_t)angle);
        if (IsHexenFormat() && IsPolyObjThing(&first))
            gLastPolyObjectId = (int32_t)angle;
    }
    int64_t tid = 0;
    if (IsHexenFormat() && ReadNumberField(dlg, ID_TID, &tid) && tid != first.tid) {
        for (IndexNode* n = gThingDialog.list; n; n = n->next)
            if (n->value < (uint32_t)gLevel.thingCount)
                SetFieldU16(&gLevel.things[n->value].tid, (uint32_t)tid);
        gLastThingTid = (int32_t)tid;
    }
    if (IsHexenFormat() || gProject.legacyHeight)
        ApplyThingHeight(dlg);
    CloseThingDialog(dlg, 1);
}

// --- commands -----------------------------------------------------------------------

static void LabelClicked(HWND dlg, int label)
{
    int bit = LabelBit(label);
    if (bit < 0 || gThingDialog.states[bit] == FLAG_NONE)
        return;
    uint16_t& s = gThingDialog.states[bit];
    s = gSetClearMode ? (uint16_t)((s + 1) % 3) : (uint16_t)(s == FLAG_SET ? FLAG_CLEAR : FLAG_SET);
    InvalidateRect(GetDlgItem(dlg, label), nullptr, 1);
}

static void FlagsButton(HWND dlg)
{
    uint16_t value = gThingDialog.hexActive ? gThingDialog.hexValue : FirstThing()->flags;
    if (InputHexFlags(dlg, "Thing Flags", &value) == 1) {
        gThingDialog.hexActive = 1;
        gThingDialog.hexValue = value;
        WriteFlagWord(value, 0);
        SetDlgItemText(dlg, ID_FLAGS_STATE, "Flags Active");
        ShowFlagsButton(dlg);
        AfterThingChange(dlg);
    } else {
        gThingDialog.hexActive = 0;
        ApplyThingFlags(dlg);
        SetDlgItemText(dlg, ID_FLAGS_STATE, "Flags InActive");
    }
    ReadThingFlagStates(*FirstThing(), gThingDialog.states);
    ShowFlagStates(dlg);
}

static void ModeRadio(HWND dlg, int id)
{
    if (id == ID_SET_CLEAR) {
        OpenInstructionHelp(dlg);
        if (IsDlgButtonChecked(dlg, ID_SET_CLEAR) != BST_CHECKED || gSetClearMode)
            return;
        ReadThingFlagStates(*FirstThing(), gThingDialog.opening);
        for (int i = 0; i < 16; i++)
            gThingDialog.states[i] = gThingDialog.opening[i] == FLAG_NONE ? (uint16_t)FLAG_NONE : (uint16_t)FLAG_LEAVE;
        ShowFlagStates(dlg);
        EnableFlagBoxes(dlg, 0);
        gSetClearMode = 1;
        gWholeFlagsMode = 0;
        return;
    }
    CloseInstructionHelp();
    if (IsDlgButtonChecked(dlg, ID_ALL_ANGLES) != BST_CHECKED || gWholeFlagsMode) {
        gWholeFlagsMode = 0;
        CheckDlgButton(dlg, ID_ALL_ANGLES, BST_UNCHECKED);
        return;
    }
    ReadThingFlagStates(*FirstThing(), gThingDialog.opening);
    memcpy(gThingDialog.states, gThingDialog.opening, sizeof gThingDialog.states);
    EnableFlagBoxes(dlg, 1);
    gWholeFlagsMode = 1;
    gSetClearMode = 0;
    ShowFlagStates(dlg);
}

static int ThingDialogCommand(HWND dlg, int id, int code)
{
    if (!gThingDialog.dlg || !FirstThing())
        return 0;
    if (id >= 182 && id <= 200 && id != 195 && id != 196) {
        ApplyThingFlags(dlg);
        return 1;
    }
    if (id >= 170 && id <= 177) {
        ApplyThingAngle(dlg, gWholeFlagsMode);
        return 1;
    }
    if (id >= ID_LABEL_FIRST && id <= ID_LABEL_LAST) {
        LabelClicked(dlg, id);
        return 1;
    }
    if (id >= CMD_POPUP_FIRST && id < (int)CMD_POPUP_FIRST + TYPE_MENU_MAX + 4) {
        PopupChoice(dlg, id - CMD_POPUP_FIRST);
        return 1;
    }
    if (gThingDialog.filling)
        return 1;  // the dialog filling its own fields
    if (code == EN_SETFOCUS)
        gThingDialog.beforeTyping.field = 0;  // typing into the field starts anew
    if (HexenCommand(dlg, id, code))
        return 1;
    uint32_t category;
    int enterNumber;
    switch (id) {
    case ID_SET_CLEAR:
    case ID_ALL_ANGLES: ModeRadio(dlg, id); return 1;
    case ID_FLAGS_BUTTON: FlagsButton(dlg); return 1;
    case ID_TYPE_BUTTON:
        gThingDialog.popupMode = POPUP_TYPE;
        ShowThingCategoryMenu(dlg);
        return 1;
    case ID_TYPE_FIELD: TypedThingType(dlg); return 1;
    case ID_SORT_BROWSER: gEditorSettings.thingBrowserSort = !gEditorSettings.thingBrowserSort; return 1;
    case ID_LEGACY:
        gProject.legacyHeight = !gProject.legacyHeight;
        EnableWindow(GetDlgItem(dlg, ID_Z), gProject.legacyHeight || IsHexenFormat());
        return 1;
    case ID_BROWSE: BrowseThingTypes(dlg); return 1;
    case CMD_BROWSED: SetThingTypes(dlg, gBrowsedThingType); return 1;
    case IDOK: ThingDialogOk(dlg); return 1;
    case IDCANCEL: CloseThingDialog(dlg, 0); return 1;
    case IDHELP:
        if (gDialogHooks.showHelpTopic)
            gDialogHooks.showHelpTopic("Edit Thing Type and Flags");
        return 1;
    }
    if (CategoryCommand(id, &category, &enterNumber)) {
        if (enterNumber) {
            uint16_t type = FirstThing()->type;
            if (InputThingType(dlg, "Thing Type", &type) == 1) {
                SetThingTypes(dlg, type);
                if (IsHexenFormat() && IsPolyObjThing(FirstThing()))
                    ShowPolyIdAndTid(dlg);
                ShowThingSpecialArgs(dlg, 0);
            }
        } else if (category != CATEGORY_ENTRY) {
            gThingDialog.popupMode = POPUP_TYPE;
            ShowThingTypePopup(dlg, FirstThing()->type, category);
        }
        return 1;
    }
    (void)code;
    return 0;
}

// While a type popup is up, the preview shows the type of the entry under
// the pointer; once it closes, the first thing's type again (a choice then
// arrives as its command).
static void PreviewHoveredType(HWND dlg, UINT item, UINT flags, HMENU menu)
{
    if (gThingDialog.popupMode != POPUP_TYPE)
        return;
    uint16_t type = FirstThing()->type;
    if (menu && item >= CMD_POPUP_FIRST && item < (UINT)(CMD_POPUP_FIRST + gThingPopupCount))
        type = gThingPopupTypes[item - CMD_POPUP_FIRST];
    else if (menu || flags != 0xFFFF)
        return;
    if (type != gThingDialog.shownType)
        ShowPreviewType(dlg, type);
}

// --- the preview --------------------------------------------------------------------

// The visible types (no separators, category headers or free slots), by
// description when " Sort Browser" is on, for the resource browser; the
// pick comes back as command 1286.
static void BrowseThingTypes(HWND dlg)
{
    static std::vector<ThingType> types;
    types.clear();
    for (const ThingType* t = gThingTypes; t && t->number != TYPE_TABLE_END; t++) {
        if (t->number == 0 || t->number == TYPE_SEPARATOR || t->number >= SPARE_CATEGORY_BASE)
            continue;
        types.push_back(*t);
    }
    if (gEditorSettings.thingBrowserSort)
        std::stable_sort(types.begin(), types.end(), [](const ThingType& a, const ThingType& b) {
            return strcasecmp(a.description, b.description) < 0;
        });
    const Thing* first = FirstThing();
    HWND pictureDialog = gPictureDialog;
    gPictureDialog = dlg;
    gModalBusy = 1;
    BrowseThings(dlg, first ? first->type : 0, types.data(), (int32_t)types.size());
    gPictureDialog = pictureDialog;
}

static LRESULT ThingEditPrevProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT r;
        GetClientRect(window, &r);
        const ThingType* type = GetThingType(gThingDialog.shownType);
        // The preview colour first: nothing of the last picture (a larger
        // "BAD" one) stays round the next.
        const int back = RoleColor(86);  // "Dialog Fill Color "
        HBRUSH brush = CreateSolidBrush(PaletteColor(back));
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        DrawPictureByName(window, dc, r.left, r.top, r.right, r.bottom, type->sprite, 0, back, 0);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (gThingDialog.dlg)
            BrowseThingTypes(gThingDialog.dlg);
        return 0;
    case WM_RBUTTONUP:
        if (gThingDialog.dlg)
            PostCancel(gThingDialog.dlg);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

intptr_t ThingEditDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        const EditDialogParams* open = (const EditDialogParams*)lParam;
        gCommandBusy = 1;
        GetCursorPos(&gThingDialog.openPointer);
        PlaceThingDialog(dlg);
        if (open && open->list) {
            gThingDialog.list = open->list;
            gThingDialog.temporary = 0;
        } else {
            gThingDialog.list = BuildEditList(&gThingDialog.temporary);
        }
        if (!FirstThing()) {
            FreeEditList(&gThingDialog.list, gThingDialog.temporary);
            gCommandBusy = 0;
            EndDialog(dlg, 0);
            return 1;
        }
        gThingDialog.dlg = dlg;
        gThingDialog.click = open ? open->click : 0;
        gThingDialog.hexActive = 0;
        gThingDialog.popupMode = POPUP_TYPE;
        gThingDialog.beforeTyping = LevelBeforeTyping{};
        gThingDialog.filling = 1;
        FillThingDialog(dlg);
        gThingDialog.filling = 0;
        if (open && open->click) {
            PostMessage(dlg, WM_COMMAND, MAKEWPARAM(open->field, BN_CLICKED), 0);
        } else {
            const RECT& r = gThingDialog.typeButton;
            SetCursorPos(r.left + 32, r.top + 16);
        }
        if (!gScratchSession)
            PushUndo(0);
        gThingDialog.changesAtOpen = gObjEditChanges;
        return 1;
    }
    case WM_COMMAND: return ThingDialogCommand(dlg, LOWORD(wParam), HIWORD(wParam));
    case WM_LBUTTONUP:
        if (!gSetClearMode)
            PostOkIfLeftClickOk(dlg);
        return 1;
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_CTLCOLORSTATIC: return FlagLabelColours((HDC)wParam, GetDlgCtrlID((HWND)lParam));
    case WM_MENUSELECT:
        if (gObjEditHooks.measureMenuItemHeight)
            gObjEditHooks.measureMenuItemHeight(dlg, (HMENU)lParam);
        PreviewHoveredType(dlg, LOWORD(wParam), HIWORD(wParam), (HMENU)lParam);
        return 1;
    }
    return 0;
}

int EditThingDialog(HWND owner, const EditDialogParams* params)
{
    if (!(params && params->list) && gSelection == nullptr && gCurrentObject < 0)
        return 0;
    WNDCLASS wc{};
    wc.lpfnWndProc = ThingEditPrevProc;
    wc.hInstance = gInstance;
    wc.lpszClassName = "ThingEditPrev";
    RegisterClass(&wc);  // once per run; later calls find it registered
    intptr_t r = DialogBoxParam(gInstance, "ThingEdit", owner, ThingEditDlgProc, (LPARAM)params);
    if (gEditorState == 1 && gLevel.lineDefs && owner && !gScratchSession)
        RedrawMap(owner, nullptr, &gMapRect, 1, 0);
    return r == 1;
}

int BrowseThingTypeOnScratch(HWND owner, uint16_t* type)
{
    // The level steps aside for a one-thing set while the dialog runs, so
    // that nothing the user does in it can reach the level.
    ObjectSet scratch{};
    InitObjectSet(&scratch);
    Thing t{};
    t.type = *type;
    t.flags = IsHexenFormat() ? 2023 : 7;
    AppendThing(&scratch, &t);
    std::swap(gLevel, scratch);
    gLevelSetAside = &scratch;
    IndexNode* list = nullptr;
    PushIndex(&list, 0);
    EditDialogParams params{};
    params.list = list;
    gScratchSession = 1;
    EditThingDialog(owner, &params);
    gScratchSession = 0;
    uint16_t picked = gLevel.things[0].type;
    gLevelSetAside = nullptr;
    std::swap(gLevel, scratch);
    FreeIndexList(&list);
    FreeObjectSet(&scratch);
    if (picked == *type)
        return 0;
    *type = picked;
    return 1;
}

void InstallThingTypeBrowser() { gDialogHooks.browseThingType = BrowseThingTypeOnScratch; }
