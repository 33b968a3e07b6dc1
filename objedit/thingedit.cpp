// thingedit.cpp - the thing edit dialog.
#include "objedit/thingedit.h"

#include <cstring>
#include <vector>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/dlgutils.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/utils.h"
#include "common/viewstate.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/statusbar.h"
#include "core/undo.h"
#include "core/wad.h"
#include "mapview/mapdraw.h"
#include "objedit/editshared.h"
#include "objedit/objedit.h"
#include "objedit/objedithooks.h"
#include "objedit/worklist.h"
#include "pictures/picboxes.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/resources.h"

enum {
    ID_FLAGS_BUTTON = 1024, ID_TYPE_BUTTON = 179, ID_SET_CLEAR = 180, ID_ALL_ANGLES = 181, ID_X = 1248, ID_Y = 1249,
    ID_ANGLE = 1250, ID_TID = 1251, ID_Z = 1252, ID_TYPE_FIELD = 1253, ID_SORT_BROWSER = 1056, ID_LEGACY = 1057,
    ID_FLAGS_STATE = 1187, ID_BROWSE = 54, ID_PREVIEW = 1189, CMD_BROWSED = 1286, CMD_POPUP_FIRST = 2001,
    ID_LABEL_FIRST = 1168, ID_LABEL_LAST = 1184,
};

uint16_t gThingPopupTypes[THING_POPUP_MAX];
int gThingPopupCount = 0;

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
    int openingHeight = 0;   // the Z field as shown at opening
    uint16_t shownType = 0;
    RECT typeButton{};
    POINT openPointer{};
    int32_t changesAtOpen = 0;
} gThingDialog;

void ResetThingDialogState()
{
    gWholeFlagsMode = 1;
    gSetClearMode = 0;
    gThingPopupCount = 0;
}

static int HexenFormat() { return gMapFormat == 4; }
static int DoomFormats() { return gMapFormat < 3; }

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
    if (HexenFormat())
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
    if (HexenFormat())
        return bit < 15 ? kHexen[bit] : 0;
    return bit < 7 ? kDoom[bit] : 0;
}

static int LabelBit(int label)
{
    if (label <= 1172)
        return label - 1168;
    if (!HexenFormat())
        return label <= 1174 ? label - 1168 : -1;
    return label >= 1175 ? label - 1170 : -1;
}

static int FlagLabel(int bit)
{
    if (bit <= 4)
        return 1168 + bit;
    if (!HexenFormat())
        return bit <= 6 ? 1168 + bit : 0;
    return 1170 + bit;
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
        if (HexenFormat() && gProject.zdoomHexenFormat && id >= 189 && id <= 191)
            enabled = 0;
        if (HexenFormat() && !gProject.zdoomHexenFormat && id >= 197)
            enabled = 0;
        EnableWindow(GetDlgItem(dlg, id), enabled);
    }
}

static void ShowFlagsButton(HWND dlg)
{
    if (Thing* t = FirstThing())
        SetDlgItemTypeNumber(dlg, ID_FLAGS_BUTTON, t->flags);
}

static void AfterThingChange(HWND dlg)
{
    // The info panel under the map follows the first thing once it exists.
    ShowStatusChanged();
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

static int LegacyHeightKept() { return !HexenFormat() && gProject.legacyHeight; }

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

static void SetThingTypes(HWND dlg, uint16_t type)
{
    for (IndexNode* n = gThingDialog.list; n; n = n->next) {
        if (n->value >= (uint32_t)gLevel.thingCount)
            continue;
        Thing& t = gLevel.things[n->value];
        int wasPoly = IsPolyObjThing(&t);
        if (SetFieldU16(&t.type, type) && HexenFormat() && wasPoly && !IsPolyObjThing(&t))
            SetFieldU16(&t.angle, 0);
    }
    ShowPreviewType(dlg, type);
    SetDialogTitle(dlg, (int)gThingDialog.list->value, type);
    SetDlgItemInt(dlg, ID_TYPE_FIELD, type, 0);
    AfterThingChange(dlg);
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

static void ShowThingTypePopup(HWND dlg, uint16_t current, uint32_t category)
{
    const ThingType* row = gThingTypes;
    while (row->number != TYPE_TABLE_END && row->number != category)
        row++;
    if (row->number == TYPE_TABLE_END)
        return;
    HMENU popup = CreatePopupMenu();
    gThingPopupCount = 0;
    char key = '1';
    int shownAt = 0;
    for (row++; row->number != TYPE_TABLE_END && !IsThingHeader(row->number) && gThingPopupCount < THING_POPUP_MAX;
         row++) {
        if (!IsVisibleThing(*row))
            continue;
        size_t len = strnlen(row->description, sizeof row->description);
        if (gGameKind == 1 && len && row->description[len - 1] == '2')
            continue;  // Doom II only
        int i = gThingPopupCount++;
        gThingPopupTypes[i] = (uint16_t)row->number;
        if (row->number == current)
            shownAt = i;
        char keyText[2] = {key, 0};
        key = key == '9' ? 'A' : (char)(key + 1);
        if (gObjEditHooks.appendTypeMenuItem)
            gObjEditHooks.appendTypeMenuItem(popup, (UINT)(CMD_POPUP_FIRST + i), keyText, row->description,
                                             row->number);
        else
            AppendMenu(popup, MF_STRING, (UINT)(CMD_POPUP_FIRST + i), row->description);
    }
    PopupMenuMetrics m = gObjEditHooks.popupMetrics ? gObjEditHooks.popupMetrics()
                                                    : PopupMenuMetrics{20, 10, 2, 768, 1024};
    int x = gThingDialog.typeButton.left < 0 ? 0 : gThingDialog.typeButton.left;
    int y = gThingDialog.typeButton.top;
    int height = gThingPopupCount * m.entryHeight + 2 * m.edgeWidth;
    if (y + height >= m.screenHeight)
        y = m.screenHeight - height < 0 ? 0 : m.screenHeight - height;
    SetCursorPos(x + 30, y + m.edgeWidth + m.entryHeight / 2 + shownAt * m.entryHeight);
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, dlg, nullptr);
    DestroyMenu(popup);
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

// --- opening and closing ---------------------------------------------------------------

static int LegacyHeightShown(const Thing& t) { return t.flags >> 7; }

static void FillThingDialog(HWND dlg)
{
    const Thing& t = *FirstThing();
    int hexen = HexenFormat();
    SetDlgItemText(dlg, 1172, hexen ? "Dormant" : "MultiPlayer");
    if (hexen) {
        SetDlgItemInt(dlg, ID_TID, t.tid, 0);
        SetDlgItemInt(dlg, ID_Z, (UINT)t.z, 1);
        gThingDialog.openingHeight = t.z;
        EnableWindow(GetDlgItem(dlg, ID_LEGACY), 0);
    } else {
        EnableWindow(GetDlgItem(dlg, ID_TID), 0);
        CheckDlgButton(dlg, ID_LEGACY, gProject.legacyHeight ? BST_CHECKED : BST_UNCHECKED);
        gThingDialog.openingHeight = LegacyHeightShown(t);
        if (gProject.legacyHeight)
            SetDlgItemInt(dlg, ID_Z, (UINT)gThingDialog.openingHeight, 0);
        else
            EnableWindow(GetDlgItem(dlg, ID_Z), 0);
    }
    SetDlgItemInt(dlg, ID_ANGLE, t.angle, 0);
    SetDlgItemInt(dlg, ID_X, (UINT)(int16_t)t.x, 1);
    SetDlgItemInt(dlg, ID_Y, (UINT)(int16_t)t.y, 1);
    SetDlgItemInt(dlg, ID_TYPE_FIELD, t.type, 0);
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
    FreeEditList(&gThingDialog.list, gThingDialog.temporary);
    gThingDialog.dlg = nullptr;
    if (gObjEditChanges == gThingDialog.changesAtOpen)
        DiscardUndo();  // a session that changed nothing leaves no undo step
    gCommandBusy = 0;
    PutCursorBack(gThingDialog.openPointer);
    EndDialog(dlg, result);
}

// OK: the fields read only now; a field starting with "A" opens the
// calculator and the dialog stays.
static void ThingDialogOk(HWND dlg)
{
    for (int id : {ID_X, ID_Y, ID_ANGLE, ID_TID, ID_Z})
        if (IsWindowEnabled(GetDlgItem(dlg, id)) && OpenCalculatorForField(dlg, id))
            return;
    Thing& first = *FirstThing();
    int64_t x = GetDlgItemNumber(dlg, ID_X), y = GetDlgItemNumber(dlg, ID_Y);
    if (x >= -31999 && x <= 31999 && y >= -31999 && y <= 31999) {
        if (first.x != (int32_t)x || first.y != (int32_t)y) {
            first.x = (int32_t)x;
            first.y = (int32_t)y;
            gObjEditChanges++;
            BumpChangeCounter(&gLevel.changes);
            BumpChangeCounter(&gLevel.geometryChanges);
        }
    }
    int64_t angle = GetDlgItemNumber(dlg, ID_ANGLE);
    int64_t z = GetDlgItemNumber(dlg, ID_Z);
    if (HexenFormat()) {
        int64_t tid = GetDlgItemNumber(dlg, ID_TID);
        if ((uint16_t)tid != first.tid) {
            for (IndexNode* n = gThingDialog.list; n; n = n->next)
                if (n->value < (uint32_t)gLevel.thingCount)
                    SetFieldU16(&gLevel.things[n->value].tid, (uint16_t)tid);
            gLastThingTid = (int32_t)tid;
        }
        SetFieldU16(&first.angle, (uint16_t)angle);
        if (IsPolyObjThing(&first))
            gLastPolyObjectId = (int32_t)angle;
        if (z != gThingDialog.openingHeight)
            for (IndexNode* n = gThingDialog.list; n; n = n->next)
                if (n->value < (uint32_t)gLevel.thingCount)
                    SetFieldI16(&gLevel.things[n->value].z, ClampI16((int32_t)z));
    } else {
        if (gProject.legacyHeight) {
            int h = z < 0 ? 0 : z > 511 ? 511 : (int)z;
            if (h != gThingDialog.openingHeight)
                for (IndexNode* n = gThingDialog.list; n; n = n->next)
                    if (n->value < (uint32_t)gLevel.thingCount) {
                        Thing& t = gLevel.things[n->value];
                        SetFieldU16(&t.flags, (uint16_t)((t.flags & 0x7F) | (h << 7)));
                    }
        }
        SetFieldU16(&first.angle, (uint16_t)angle);
    }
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
    if (id >= CMD_POPUP_FIRST && id < CMD_POPUP_FIRST + gThingPopupCount) {
        SetThingTypes(dlg, gThingPopupTypes[id - CMD_POPUP_FIRST]);
        if (gThingDialog.click)
            PostOk(dlg);
        return 1;
    }
    uint32_t category;
    int enterNumber;
    switch (id) {
    case ID_SET_CLEAR:
    case ID_ALL_ANGLES:
        ModeRadio(dlg, id);
        return 1;
    case ID_FLAGS_BUTTON:
        FlagsButton(dlg);
        return 1;
    case ID_TYPE_BUTTON:
        ShowThingCategoryMenu(dlg);
        return 1;
    case ID_TYPE_FIELD: {
        BOOL ok = 0;
        UINT type = GetDlgItemInt(dlg, ID_TYPE_FIELD, &ok, 0);
        if (ok && (uint16_t)type != FirstThing()->type)
            SetThingTypes(dlg, (uint16_t)type);
        return 1;
    }
    case ID_SORT_BROWSER:
        gEditorSettings.thingBrowserSort = !gEditorSettings.thingBrowserSort;
        return 1;
    case ID_LEGACY:
        gProject.legacyHeight = !gProject.legacyHeight;
        EnableWindow(GetDlgItem(dlg, ID_Z), gProject.legacyHeight || HexenFormat());
        return 1;
    case ID_BROWSE:
        // The resource browser opens here on the visible types; its pick
        // comes back as command 1286.
        return 1;
    case CMD_BROWSED:
        SetThingTypes(dlg, gBrowsedThingType);
        return 1;
    case IDOK:
        ThingDialogOk(dlg);
        return 1;
    case IDCANCEL:
        CloseThingDialog(dlg, 0);
        return 1;
    case IDHELP:
        if (gObjEditHooks.showHelpTopic)
            gObjEditHooks.showHelpTopic("Edit Thing Type and Flags");
        return 1;
    }
    if (CategoryCommand(id, &category, &enterNumber)) {
        if (enterNumber) {
            uint16_t type = FirstThing()->type;
            if (InputThingType(dlg, "Thing Type", &type) == 1)
                SetThingTypes(dlg, type);
        } else if (category != CATEGORY_ENTRY) {
            ShowThingTypePopup(dlg, FirstThing()->type, category);
        }
        // The Hexen argument and special entries (801, 802) wait for the
        // thing arguments.
        return 1;
    }
    (void)code;
    return 0;
}

// --- the preview --------------------------------------------------------------------

static LRESULT ThingEditPrevProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT r;
        GetClientRect(window, &r);
        const ThingType* type = GetThingType(gThingDialog.shownType);
        DrawPictureByName(window, dc, r.left, r.top, r.right, r.bottom, type->sprite, 0, 0, 0);
        EndPaint(window, &ps);
        return 0;
    }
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
        FillThingDialog(dlg);
        if (open && open->click) {
            PostMessage(dlg, WM_COMMAND, MAKEWPARAM(open->field, BN_CLICKED), 0);
        } else {
            const RECT& r = gThingDialog.typeButton;
            SetCursorPos(r.left + 32, r.top + 16);
        }
        PushUndo(0);
        gThingDialog.changesAtOpen = gObjEditChanges;
        return 1;
    }
    case WM_COMMAND:
        return ThingDialogCommand(dlg, LOWORD(wParam), HIWORD(wParam));
    case WM_LBUTTONUP:
        if (!gSetClearMode)
            PostOkIfLeftClickOk(dlg);
        return 1;
    case WM_RBUTTONUP:
        PostCancel(dlg);
        return 1;
    case WM_MENUSELECT:
        if (gObjEditHooks.measureMenuItemHeight)
            gObjEditHooks.measureMenuItemHeight(dlg, (HMENU)lParam);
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
    if (gEditorState == 1 && gLevel.lineDefs && owner)
        RedrawMap(owner, nullptr, &gMapRect, 1, 0);
    return r == 1;
}
