// sectoredit.cpp - the sector edit dialog.
#include "objedit/sectoredit.h"

#include <cstring>
#include <vector>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/dialoghooks.h"
#include "common/dlgutils.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/utils_window.h"
#include "mapview/viewstate.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/namelists.h"
#include "core/objcmds.h"
#include "core/objects.h"
#include "mapview/statusbar.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/freeids.h"
#include "mapview/infobar.h"
#include "mapview/mapdraw.h"
#include "objedit/boomsector.h"
#include "objedit/editshared.h"
#include "objedit/flatchooser.h"
#include "objedit/objedit.h"
#include "objedit/objedithooks.h"
#include "objedit/sectorcmds.h"
#include "objedit/worklist.h"
#include "platform/dialog.h"
#include "platform/resources.h"

// Runs the sector edit dialog over a list of sectors, showing the first sector's values and
// writing accepted changes to the listed ones. Types, tags, chosen flats and button inputs reach
// the level at once, while the light and height fields wait for OK and typed flat names for OK or
// Esc. The procedure fills gSectorDialog on WM_INITDIALOG, SectorDialogCommand routes commands to
// the handlers, and these finish in AfterChange, which refreshes the panel and title. One undo
// snapshot covers the session; CloseSectorDialog drops it if gObjEditChanges has not moved since
// opening.
enum {
    ID_TYPE_BUTTON = 1024,
    ID_CEILING_BUTTON = 1025,
    ID_FLOOR_BUTTON = 1026,
    ID_LIGHT_BUTTON = 1027,
    ID_HEIGHTS_BUTTON = 1028,
    ID_CEILING_FIELD = 1029,
    ID_FLOOR_FIELD = 1030,
    ID_TAG_FIELD = 1031,
    ID_TAG_BUTTON = 1032,
    ID_CLONE = 1033,
    ID_LIGHT_FIELD = 1034,
    ID_TYPE_FIELD = 1253,
    ID_FREE_TAG = 1168,
    ID_EDITING = 1169,
    ID_CANCEL_BUTTON = 55,
    CMD_NONE = 725,
    CMD_CATEGORY_FIRST = 726,
    CMD_CATEGORY_LAST = 734,
    CMD_ZDOOM_FLAGS = 736,
    CMD_BOOM_TYPES = 737,
    CMD_TYPE_NUMBER = 738,
    CMD_POPUP_FIRST = 2001,
};

// Slot i belongs to popup command CMD_POPUP_FIRST + i. The array outlives the menu because the
// choice arrives as a WM_COMMAND after the popup is gone.
uint16_t gSectorPopupTypes[SECTOR_POPUP_MAX];
int gSectorPopupCount = 0;

// Lives for the run: the control that last acted gets the focus next time.
static int gSectorFocusControl = 0;

// The open dialog and its list.
static struct {
    // Null while no dialog is open; SectorDialogCommand then ignores what arrives, such as notices
    // sent while the controls are created or torn down.
    HWND dlg = nullptr;
    struct {
        IndexNode* head = nullptr;
        // Zero for a list handed in by the caller, otherwise what BuildEditList reported;
        // FreeEditList needs it.
        int temporary = 0;
    } list;
    // Set when a click on one field opened the dialog; choosing a type from the popup then also
    // confirms the dialog.
    int clickFlag = 0;
    // The last tag inside the allowed range, offered as the start value by TagButton.
    int lastTagRead = 0;
    POINT openPointer{};
    // The flat panes: typed names, list selections and the names at opening.
    char typedCeiling[9] = {}, typedFloor[9] = {};
    int ceilingSelection = 0, floorSelection = 0;
    // The names to compare against at closing, so that an untouched pane writes nothing.
    char openingCeiling[9] = {}, openingFloor[9] = {};
    // Not reset at opening, so the state of the box carries over to the next dialog.
    int toggleAll = 0;
    int32_t changesAtOpen = 0;
    LevelBeforeTyping beforeTyping;  // the type and tag fields act as typed
} gSectorDialog;

void ResetSectorDialogState()
{
    gSectorFocusControl = 0;
    gSectorPopupCount = 0;
}

static Sector* FirstSector(const IndexNode* list)
{
    if (!list || list->value >= (uint32_t)gLevel.sectorCount)
        return nullptr;
    return &gLevel.sectors[list->value];
}

// The h value is the room height: ceiling 128 with floor -8 shows h=136.
static void SetSectorDialogTitle(HWND dlg, const IndexNode* list)
{
    const Sector* s = FirstSector(list);
    if (!s)
        return;
    SetWindowText(dlg, FormatText("Sector %d (h=%hd) %s", (int)list->value, (short)(s->ceilingHeight - s->floorHeight),
                                  GetSectorTypeShortText(s->special))
                           .c_str());
}

void ShowSectorDialogHeights(HWND dlg)
{
    // Callers pass their owner window, which counts only if it is the open sector dialog.
    if (dlg != gSectorDialog.dlg)
        return;
    const Sector* s = FirstSector(gSectorDialog.list.head);
    if (!s)
        return;
    SetDlgItemInt(dlg, ID_CEILING_FIELD, (UINT)s->ceilingHeight, 1);
    SetDlgItemInt(dlg, ID_FLOOR_FIELD, (UINT)s->floorHeight, 1);
    SetSectorDialogTitle(dlg, gSectorDialog.list.head);
}

int DlgFieldDiffers(HWND dlg, int control, int value)
{
    int32_t v = value;
    GetDlgItemRelativeInt(dlg, control, &v);
    return v != value;
}

// ceiling: 1 the ceiling field, 0 the floor field.
static int ApplyHeightField(HWND dlg, int control, IndexNode* list, int firstValue, int ceiling)
{
    if (!list)
        return 0;
    int32_t value = firstValue;
    // The returned mode says how the number is meant: 0 is an absolute height, 1 and -1 are steps
    // from the sector's own height, and other modes measure from the sector's opposite plane.
    int16_t mode = GetDlgItemRelativeInt(dlg, control, &value);
    if (value < -32000 || value > 32000) {
        MessageWindow(dlg, MSGW_ERROR, "Error", ceiling ? "Please enter a Ceiling" : "Please enter a floor", "",
                      "between -32000 and 32000", nullptr);
        return 0;
    }
    // An untouched field must not level the list: with ceilings 128 and 160 the field shows 128,
    // and OK leaves the 160 as it is.
    if (mode == 0 && value == firstValue)
        return 1;
    for (IndexNode* n = list; n; n = n->next) {
        if (n->value >= (uint32_t)gLevel.sectorCount)
            continue;
        Sector& s = gLevel.sectors[n->value];
        int16_t* field = ceiling ? &s.ceilingHeight : &s.floorHeight;
        // Taken from each sector in turn, so in the last mode a ceiling entry of 128 gives 144
        // over a floor at 16 and 128 over a floor at 0.
        int32_t other = ceiling ? s.floorHeight : s.ceilingHeight;
        if (mode == 0)
            SetFieldI16(field, value);
        else if (mode == 1 || mode == -1)
            SetFieldI16(field, ClampI16(*field + value));
        else
            SetFieldI16(field, ClampI16(other + value));
    }
    return 1;
}

int ApplyCeilingHeightField(HWND dlg, int control, IndexNode* list, int firstValue)
{
    return ApplyHeightField(dlg, control, list, firstValue, 1);
}

int ApplyFloorHeightField(HWND dlg, int control, IndexNode* list, int firstValue)
{
    return ApplyHeightField(dlg, control, list, firstValue, 0);
}

// Returns 1 when OK may go on and 0 when the dialog must stay open. A relative entry is added to
// each sector's own level by StepSectorLight, where declining the boundary question also gives 0.
int ApplyLightLevelField(HWND dlg, int control, IndexNode* list, int firstValue)
{
    if (!list)
        return 0;
    int32_t value = firstValue;
    int16_t mode = GetDlgItemRelativeInt(dlg, control, &value);
    if (mode != 0) {
        if (value < -255 || value > 255) {
            MessageWindow(dlg, MSGW_ERROR, "Error", "Please enter a light increment value", "",
                          "between --255 and ++255", nullptr);
            return 0;
        }
        return StepSectorLight(dlg, list, 0, value);
    }
    // Comes before the range test, so a level that already lies outside 0..255 in the map can be
    // confirmed unchanged.
    if (value == firstValue)
        return 1;
    if (value < 0 || value > 255) {
        MessageWindow(dlg, MSGW_ERROR, "Error", "Please enter a light value", "", "between 0 and 255", nullptr);
        return 0;
    }
    for (IndexNode* n = list; n; n = n->next)
        if (n->value < (uint32_t)gLevel.sectorCount)
            SetFieldI16(&gLevel.sectors[n->value].light, value);
    return 1;
}

// --- types -------------------------------------------------------------------------

uint16_t SectorTypePart(uint16_t special) { return gProject.zdoomHexenFormat ? (uint16_t)(special & 0xE0FF) : special; }

// Sector types fit in 16 bits, so rows with larger numbers can serve as category headers in the
// same table; the end mark is also large and has to be excluded.
static int IsCategoryHeader(uint32_t number) { return number > 0xFFFF && number != TYPE_TABLE_END; }
// A description starting with a small x keeps the row out of the menus.
static int IsHiddenType(const SectorType& row) { return row.description[0] == 'x'; }

// Returns the category's place counted from 1, so the menu call subtracts one to get an entry
// position. A type in the second shown category gives 2 and points at entry 1. A type missing from
// the table gives a place one or two past the last category.
int GetSectorCategoryIndex(uint32_t type)
{
    int count = 0;
    for (const SectorType* row = gSectorTypes; row->number != TYPE_TABLE_END; row++) {
        if (IsCategoryHeader(row->number)) {
            // A category is counted only if its first row is a visible type, so the whole category
            // depends on how that row is marked.
            const SectorType& first = row[1];
            if (first.number != TYPE_TABLE_END && !IsCategoryHeader(first.number) && !IsHiddenType(first))
                count++;
            continue;
        }
        if (row->number == type && !IsHiddenType(*row))
            return count;
    }
    return count + ((gProject.zdoomBoomTypes || gProject.zdoomHexenFormat) ? 1 : 2);
}

// Lists the rows between the category's header and the next one. An unknown category shows nothing
// and leaves the previous popup's types in place.
void ShowSectorTypePopup(HWND owner, int x, int y, uint32_t shownType, uint32_t category)
{
    const SectorType* row = gSectorTypes;
    while (row->number != TYPE_TABLE_END && row->number != category)
        row++;
    if (row->number == TYPE_TABLE_END)
        return;
    HMENU popup = CreatePopupMenu();
    gSectorPopupCount = 0;
    int shownAt = -1;
    char key = '1';
    for (row++; row->number != TYPE_TABLE_END && !IsCategoryHeader(row->number) && gSectorPopupCount < SECTOR_POPUP_MAX;
         row++) {
        if (IsHiddenType(*row))
            continue;
        // Separators take a slot too, which keeps slot numbers and command ids in step; hidden
        // rows take none.
        int i = gSectorPopupCount++;
        gSectorPopupTypes[i] = (uint16_t)row->number;
        char keyText[2] = {key, 0};
        // Shortcut keys run from 1 to 9 and go on with A; a separator uses up no key.
        if (row->number != TYPE_SEPARATOR)
            key = key == '9' ? 'A' : (char)(key + 1);
        if (gObjEditHooks.appendTypeMenuItem)
            gObjEditHooks.appendTypeMenuItem(popup, (UINT)(CMD_POPUP_FIRST + i), keyText, row->description,
                                             row->number);
        else if (row->number == TYPE_SEPARATOR)
            AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenu(popup, MF_STRING, (UINT)(CMD_POPUP_FIRST + i), row->description);
        // The position counts separators and keeps the first match, so the pointer lands on the
        // entry of the current type.
        if (row->number != TYPE_SEPARATOR && row->number == shownType && shownAt < 0)
            shownAt = i;
    }
    TrackPlacedPopup(owner, popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 10, shownAt);
    DestroyMenu(popup);
}

// --- the dialog ---------------------------------------------------------------------

static Sector* DialogFirst() { return FirstSector(gSectorDialog.list.head); }

// Type 26 shows as 26 with the decimal setting and as 001A without it.
static void ShowTypeButton(HWND dlg, uint16_t type)
{
    SetDlgItemText(dlg, ID_TYPE_BUTTON,
                   gEditorSettings.decimalTypes ? FormatText("  &1.   %hu", type).c_str()
                                                : FormatText("  &1.   %04X", (unsigned)type).c_str());
}

static void ShowFreeTag(HWND dlg)
{
    SetDlgItemText(dlg, ID_FREE_TAG, FormatText("Free=%hd, Last=%hd", gFreeIdStats.freeTag, (short)gLastTag).c_str());
}

// Call after the level has been written, since title, panel and type are read back from the first
// sector. Handlers of typed text pass typeChanged 0, because rewriting the type field would
// disturb the user's typing.
static void AfterChange(HWND dlg, int typeChanged)
{
    if (gSectorDialog.list.head && gMainWindow)
        RefreshInfoPanel(gMainWindow, (int32_t)gSectorDialog.list.head->value);
    ShowStatusChanged();
    SetSectorDialogTitle(dlg, gSectorDialog.list.head);
    if (typeChanged && DialogFirst()) {
        uint16_t type = SectorTypePart(DialogFirst()->special);
        ShowTypeButton(dlg, type);
        // This sets off TypeFieldChanged, which finds the number equal to the level's type and
        // stops, so the two do not call each other endlessly.
        SetDlgItemInt(dlg, ID_TYPE_FIELD, type, 0);
    }
}

// Writes type as the type of every listed sector (the type part only in
// ZDoom Hexen format).
static void WriteSectorTypes(uint16_t type)
{
    for (IndexNode* n = gSectorDialog.list.head; n; n = n->next) {
        if (n->value >= (uint32_t)gLevel.sectorCount)
            continue;
        Sector& s = gLevel.sectors[n->value];
        // Each sector keeps its own flag bits: special 0x0A05 with the new type 0x0041 becomes
        // 0x0A41.
        uint16_t special = gProject.zdoomHexenFormat ? (uint16_t)((s.special & 0x1F00) | (type & 0xE0FF)) : type;
        SetFieldU16(&s.special, special);
    }
}

// A type chosen by menu or input: the type button and field show it.
static void SetSectorTypes(HWND dlg, uint16_t type)
{
    WriteSectorTypes(type);
    AfterChange(dlg, 1);
}

// Needs the menu hook; without it the type can still be set by the field and the other commands.
static void ShowSectorCategoryMenu(HWND dlg)
{
    if (!gObjEditHooks.trackCategoryMenu || !DialogFirst())
        return;
    std::vector<TypeCategory> table;
    for (const TypeCategory* c = GetSectorCategories(); c->id != 0; c++) {
        // Works on a copy, so the two letters written into the menu text do not change the shared
        // category table.
        TypeCategory e = *c;
        if (e.commandId == CMD_BOOM_TYPES)
            memcpy(e.menuText + 5, gProject.zdoomBoomTypes ? "BO" : "xx", 2);
        if (e.commandId == CMD_ZDOOM_FLAGS)
            memcpy(e.menuText + 5, gProject.zdoomHexenFormat ? "ZD" : "xx", 2);
        table.push_back(e);
    }
    // The menu reads up to an entry with id 0, which the loop above did not copy.
    table.push_back(TypeCategory{});
    RECT r;
    GetWindowRect(dlg, &r);
    gObjEditHooks.trackCategoryMenu(dlg, r.left + 44, r.top + 4, table.data(),
                                    GetSectorCategoryIndex(SectorTypePart(DialogFirst()->special)) - 1);
}

// Returns 0 if no category has this command, which the caller takes as nothing to show.
static uint32_t CategoryOfCommand(int id)
{
    for (const TypeCategory* c = GetSectorCategories(); c->id != 0; c++)
        if ((int)c->commandId == id)
            return c->id;
    return 0;
}

// Handles the type button and the commands of its menus. SectorDialogCommand has already checked
// that a first sector exists, so first is used without a test.
static void TypeCommand(HWND dlg, int id)
{
    Sector* first = DialogFirst();
    RECT r;
    GetWindowRect(dlg, &r);
    if (id == ID_TYPE_BUTTON) {
        ShowTypeButton(dlg, SectorTypePart(first->special));
        ShowSectorCategoryMenu(dlg);
    } else if (id == CMD_NONE) {
        SetSectorTypes(dlg, 0);
    } else if (id >= CMD_CATEGORY_FIRST && id <= CMD_CATEGORY_LAST) {
        if (uint32_t category = CategoryOfCommand(id))
            ShowSectorTypePopup(dlg, r.left + 44, r.top + 4, SectorTypePart(first->special), category);
    } else if (id >= CMD_POPUP_FIRST && id < CMD_POPUP_FIRST + gSectorPopupCount) {
        SetSectorTypes(dlg, gSectorPopupTypes[id - CMD_POPUP_FIRST]);
        if (gSectorDialog.clickFlag)
            PostOk(dlg);
    } else if (id == CMD_BOOM_TYPES) {
        // Passes the full special including high bits, unlike the plain number input below, which
        // gets the type part alone.
        uint16_t type = first->special;
        if (EditSectorBoomType(dlg, "Sector Type", &type, r.left + 44, r.top + 4))
            SetSectorTypes(dlg, type);
    } else if (id == CMD_TYPE_NUMBER) {
        uint16_t type = SectorTypePart(first->special);
        if (InputSectorType(dlg, "Sector Type", &type) == 1)
            SetSectorTypes(dlg, type);
    } else if (id == CMD_ZDOOM_FLAGS) {
        uint16_t special = first->special;
        if (EditSectorZDoomFlags(dlg, "Sector Flag", &special, r.left + 44, r.top + 4)) {
            for (IndexNode* n = gSectorDialog.list.head; n; n = n->next)
                if (n->value < (uint32_t)gLevel.sectorCount) {
                    Sector& s = gLevel.sectors[n->value];
                    // The mirror of WriteSectorTypes: here the flag bits are replaced, and each
                    // sector keeps its own type.
                    SetFieldU16(&s.special, (uint16_t)((s.special & ~0x1F00) | (special & 0x1F00)));
                }
            AfterChange(dlg, 1);
        }
    }
}

// A typed type: the field stays as the user types it, the button follows.
// A number out of range waits for OK, which refuses it.
static void TypeFieldChanged(HWND dlg)
{
    // Has to run before any write, as it records the level that PutLevelBackBeforeTyping returns
    // to when the number grows out of range.
    NoteLevelBeforeTyping(&gSectorDialog.beforeTyping, ID_TYPE_FIELD);
    int64_t value = 0;
    if (!ReadNumberField(dlg, ID_TYPE_FIELD, &value))
        return;
    if (value >= 0 && value <= 65535) {
        // Ends the notice caused by the code setting the field itself. It also means that the
        // first sector's own type, typed again, is not spread to the rest of the list.
        if (SectorTypePart((uint16_t)value) == SectorTypePart(DialogFirst()->special))
            return;
        WriteSectorTypes((uint16_t)value);
    } else if (!PutLevelBackBeforeTyping(&gSectorDialog.beforeTyping, ID_TYPE_FIELD)) {
        return;
    }
    AfterChange(dlg, 0);
    ShowTypeButton(dlg, SectorTypePart(DialogFirst()->special));
}

// A typed tag goes to every sector at once; a number out of range waits
// for OK, which refuses it.
static void TagFieldChanged(HWND dlg)
{
    NoteLevelBeforeTyping(&gSectorDialog.beforeTyping, ID_TAG_FIELD);
    int64_t value = 0;
    if (!ReadNumberField(dlg, ID_TAG_FIELD, &value))
        return;
    if (value < kTagLow || value > kTagHigh) {
        if (PutLevelBackBeforeTyping(&gSectorDialog.beforeTyping, ID_TAG_FIELD))
            AfterChange(dlg, 0);
    } else {
        gSectorDialog.lastTagRead = (int)value;
        // Zero means no tag here, so it does not replace the last used one.
        if (value != 0)
            gLastTag = (int32_t)value;
        // Compared as 16 bits, the way tags are stored: a typed -1 equals a stored 65535 and
        // writes nothing.
        if ((uint16_t)value != DialogFirst()->tag) {
            for (IndexNode* n = gSectorDialog.list.head; n; n = n->next)
                if (n->value < (uint32_t)gLevel.sectorCount)
                    SetFieldU16(&gLevel.sectors[n->value].tag, (uint32_t)value);
            AfterChange(dlg, 0);
        }
    }
    // The new tag may have used up the free number or released one, so it is searched again after
    // the write.
    FindFreeTag();
    ShowFreeTag(dlg);
}

// Changes the field only; the EN_CHANGE that follows takes the number through TagFieldChanged to
// the sectors.
static void TagButton(HWND dlg)
{
    FindFreeTag();
    int32_t value = gSectorDialog.lastTagRead;
    std::string label = FormatText("Free=%hd, Last=%hd", gFreeIdStats.freeTag, (short)gLastTag);
    if (InputNumber(dlg, label.c_str(), -32768, 32767, &value) == 1)
        SetDlgItemInt(dlg, ID_TAG_FIELD, (UINT)value, 1);
}

// Gives all listed sectors the same level at once. The field is set to match, so OK later finds it
// equal to the first sector's light and writes nothing more.
static void LightButton(HWND dlg)
{
    int32_t value = DialogFirst()->light;
    if (InputNumber(dlg, "New Light Level", 0, 255, &value) != 1 || value < 0)
        return;
    for (IndexNode* n = gSectorDialog.list.head; n; n = n->next)
        if (n->value < (uint32_t)gLevel.sectorCount)
            SetFieldI16(&gLevel.sectors[n->value].light, value);
    SetDlgItemInt(dlg, ID_LIGHT_FIELD, (UINT)value, 1);
    AfterChange(dlg, 0);
}

// --- spin buttons ---------------------------------------------------------------------

enum { ID_LIGHT_SPIN = 650, ID_CEILING_SPIN = 651, ID_FLOOR_SPIN = 652 };

// The spin has already moved by one, so step - 1 more is added in the same direction. With field
// 128 and step 8, position 129 gives 136 and position 127 gives 120. This relies on the spin
// having stood at the field's number before the click.
int SpinFieldValue(int position, int fieldValue, int step)
{
    return position < fieldValue ? position + 1 - step : position + step - 1;
}

static int SpinOfField(int field)
{
    return field == ID_LIGHT_FIELD ? ID_LIGHT_SPIN : field == ID_CEILING_FIELD ? ID_CEILING_SPIN : ID_FLOOR_SPIN;
}

// The ranges match the absolute limits that the fields accept at OK. The positions must equal the
// shown numbers, or the first click would be measured from the wrong place.
static void SetUpSpins(HWND dlg)
{
    const Sector* s = DialogFirst();
    SendDlgItemMessage(dlg, ID_LIGHT_SPIN, UDM_SETRANGE32, 0, 255);
    SendDlgItemMessage(dlg, ID_CEILING_SPIN, UDM_SETRANGE32, (WPARAM)-32000, 32000);
    SendDlgItemMessage(dlg, ID_FLOOR_SPIN, UDM_SETRANGE32, (WPARAM)-32000, 32000);
    SendDlgItemMessage(dlg, ID_LIGHT_SPIN, UDM_SETPOS32, 0, s->light);
    SendDlgItemMessage(dlg, ID_CEILING_SPIN, UDM_SETPOS32, 0, s->ceilingHeight);
    SendDlgItemMessage(dlg, ID_FLOOR_SPIN, UDM_SETPOS32, 0, s->floorHeight);
}

// The field's number moves its spin button there.
static void FollowFieldWithSpin(HWND dlg, int field)
{
    int32_t value = 0;
    // Without this a click after typing would start from the spin's old position, and
    // SpinFieldValue would take the wrong direction or distance.
    GetDlgItemRelativeInt(dlg, field, &value);
    SendDlgItemMessage(dlg, SpinOfField(field), UDM_SETPOS32, 0, value);
}

// A click moved the spin by one; the field moves by one step instead.
static void SpinClicked(HWND dlg, int spin, int position)
{
    int field = spin == ID_LIGHT_SPIN     ? ID_LIGHT_FIELD
                : spin == ID_CEILING_SPIN ? ID_CEILING_FIELD
                : spin == ID_FLOOR_SPIN   ? ID_FLOOR_FIELD
                                          : 0;
    if (!field)
        return;
    int32_t value = 0;
    GetDlgItemRelativeInt(dlg, field, &value);
    int step = field == ID_LIGHT_FIELD ? gTextureControl.lightStep : gTextureControl.heightStep;
    // Setting the field sends EN_CHANGE, which moves the spin on to the new number and makes it
    // ready for the next click.
    SetDlgItemInt(dlg, field, (UINT)SpinFieldValue(position, value, step), 1);
}

// --- flat panes -----------------------------------------------------------------------

enum {
    ID_CEILING_EDIT = 160,
    ID_CEILING_LIST = 161,
    ID_CEILING_PREVIEW = 162,
    ID_FLOOR_EDIT = 170,
    ID_FLOOR_LIST = 171,
    ID_FLOOR_PREVIEW = 172,
    ID_EXTERNAL_ONLY = 1056,
    ID_SORT = 1062,
    ID_TOGGLE_ALL = 1063,
    CMD_BROWSED = 1286,
};

// Bundles what differs between the ceiling and floor panes, so the handlers are written once. The
// pointers lead into lasting state: writing through a returned copy changes the real names and
// selection.
struct FlatPane {
    int edit, list, preview, button;
    char* current;
    char* typed;
    int* selection;
    char* opening;
    const char* buttonFormat;
    const char* chooserTitle;
};

static FlatPane Pane(int floor)
{
    if (floor)
        return {ID_FLOOR_EDIT,
                ID_FLOOR_LIST,
                ID_FLOOR_PREVIEW,
                ID_FLOOR_BUTTON,
                gSectorPaneFloor,
                gSectorDialog.typedFloor,
                &gSectorDialog.floorSelection,
                gSectorDialog.openingFloor,
                "  &3.   %8s",
                "Choose New Floor"};
    return {ID_CEILING_EDIT,
            ID_CEILING_LIST,
            ID_CEILING_PREVIEW,
            ID_CEILING_BUTTON,
            gSectorPaneCeiling,
            gSectorDialog.typedCeiling,
            &gSectorDialog.ceilingSelection,
            gSectorDialog.openingCeiling,
            "  &2.   %8s",
            "Choose New Ceiling"};
}

static void FillPane(HWND dlg, int floor, int refill)
{
    FlatPane p = Pane(floor);
    FillFlatList(GetDlgItem(dlg, p.list), GetDlgItem(dlg, p.edit), p.selection, p.typed, p.current, refill);
    // The preview is repainted because filling may have changed the name it stands for.
    InvalidateRect(GetDlgItem(dlg, p.preview), nullptr, 1);
}

static void ShowFlatButton(HWND dlg, int floor)
{
    FlatPane p = Pane(floor);
    SetDlgItemText(dlg, p.button, FormatText(p.buttonFormat, p.current).c_str());
}

// The flat name of every listed sector whose flat differs (exact over 8
// characters).
static void SetSectorFlats(HWND dlg, int floor, const char* name)
{
    for (IndexNode* n = gSectorDialog.list.head; n; n = n->next)
        if (n->value < (uint32_t)gLevel.sectorCount) {
            Sector& s = gLevel.sectors[n->value];
            SetFieldName8(floor ? s.floorFlat : s.ceilingFlat, name, 0);
        }
    AfterChange(dlg, 0);
}

// Covers every id from ID_EXTERNAL_ONLY to ID_SORT, which lets the callers follow the pointer
// untested; a new box in that range needs a case here. ID_TOGGLE_ALL has no stored option and
// gives null.
static uint8_t* KindBoxOption(int id)
{
    switch (id) {
    case ID_EXTERNAL_ONLY: return &gProject.sectorFlatExternalOnly;
    case 1057: return &gProject.sectorFlatSources[0];  // TX
    case 1058: return &gProject.sectorFlatSources[1];  // FLAT
    case 1059: return &gProject.sectorFlatSources[2];  // TEXTURE
    case 1060: return &gProject.sectorFlatSources[3];  // PNAMES
    case 1061: return &gProject.sectorFlatSources[4];  // SPRITES
    case ID_SORT: return &gProject.sectorFlatSort;
    }
    return nullptr;
}

static void OpenFlatPanes(HWND dlg)
{
    const Sector* s = DialogFirst();
    // Flat names fill up to 8 bytes with no closing zero in the sector; the cleared ninth byte
    // ends the text.
    memset(gSectorPaneCeiling, 0, 9);
    memset(gSectorPaneFloor, 0, 9);
    memcpy(gSectorPaneCeiling, s->ceilingFlat, 8);
    memcpy(gSectorPaneFloor, s->floorFlat, 8);
    memcpy(gSectorDialog.openingCeiling, gSectorPaneCeiling, 9);
    memcpy(gSectorDialog.openingFloor, gSectorPaneFloor, 9);
    // With no namespace names in the project the choice of kinds is locked to FLAT. The project's
    // options themselves are set, so the lists filled below already follow them.
    if (!gProject.anyNamespaceNames) {
        for (int id : {1057, 1058, 1059, 1060, 1061, (int)ID_TOGGLE_ALL})
            EnableWindow(GetDlgItem(dlg, id), 0);
        gProject.sectorFlatSources[1] = 1;
        gProject.sectorFlatSources[0] = gProject.sectorFlatSources[2] = gProject.sectorFlatSources[3] =
            gProject.sectorFlatSources[4] = 0;
    }
    for (int id = ID_EXTERNAL_ONLY; id <= ID_SORT; id++)
        CheckDlgButton(dlg, id, *KindBoxOption(id) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, ID_TOGGLE_ALL, gSectorDialog.toggleAll ? BST_CHECKED : BST_UNCHECKED);
    gSectorDialog.ceilingSelection = gSectorDialog.floorSelection = 0;
    FillPane(dlg, 0, 0);
    FillPane(dlg, 1, 0);
}

static void FlatButton(HWND dlg, int floor)
{
    FlatPane p = Pane(floor);
    char name[9];
    // The chooser gets a copy, so the current name is intact if the user cancels.
    memcpy(name, p.current, 9);
    if (!ChooseFlat(dlg, name, p.chooserTitle))
        return;  // a cancelled chooser writes nothing
    SetSectorFlats(dlg, floor, name);
    memcpy(p.current, name, 9);
    // The chosen flat is now in the sectors, so it becomes the new opening name and
    // AcceptTypedFlats does not write it again at closing.
    memcpy(p.opening, name, 9);
    ShowFlatButton(dlg, floor);
    SetDlgItemText(dlg, p.edit, name);
}

static void KindBoxClicked(HWND dlg, int id)
{
    if (id == ID_TOGGLE_ALL) {
        gSectorDialog.toggleAll = !gSectorDialog.toggleAll;
        for (int box = 1057; box <= 1061; box++) {
            *KindBoxOption(box) = (uint8_t)gSectorDialog.toggleAll;
            CheckDlgButton(dlg, box, gSectorDialog.toggleAll ? BST_CHECKED : BST_UNCHECKED);
        }
    } else {
        uint8_t* option = KindBoxOption(id);
        *option = !*option;
        // The sort option affects the name list itself, which has to be rebuilt before the panes
        // are refilled from it.
        if (id == ID_SORT)
            BuildFlatNameList();
    }
    // Both panes share the same options, so both are refilled whichever one the user was working
    // in.
    FillPane(dlg, 0, 1);
    FillPane(dlg, 1, 1);
}

// Returns 1 when the command belonged to the panes. Typing or picking a name changes the pane's
// current name; the sectors get it from AcceptTypedFlats at closing.
static int FlatPaneCommand(HWND dlg, int id, int code)
{
    // Browsing and the kind boxes do not use this pane; they find their own.
    int floor = id == ID_FLOOR_EDIT || id == ID_FLOOR_LIST;
    FlatPane p = Pane(floor);
    if (id == ID_CEILING_EDIT || id == ID_FLOOR_EDIT) {
        if (code == EN_SETFOCUS)
            gSectorFocusControl = id;
        else if (code == EN_CHANGE && AcceptTypedFlatName(0, GetDlgItem(dlg, p.edit), GetDlgItem(dlg, p.list),
                                                          GetDlgItem(dlg, p.preview), p.selection, p.typed, p.current))
            ShowFlatButton(dlg, floor);
        return 1;
    }
    if (id == ID_CEILING_LIST || id == ID_FLOOR_LIST) {
        HWND list = GetDlgItem(dlg, p.list);
        if (code == LBN_SELCHANGE) {
            *p.selection = (int)SendMessage(list, LB_GETCURSEL, 0, 0);
            GetListBoxText(list, *p.selection, p.current, 9);
            SetDlgItemText(dlg, p.edit, p.current);
            // The next opening starts in the edit field and not in the list.
            gSectorFocusControl = p.edit;
        } else if (code == LBN_DBLCLK) {
            PostOk(dlg);
        }
        return 1;
    }
    if (id == CMD_BROWSED) {
        // The command carries no pane, so gSectorBrowseFloor tells which one asked for the browsed
        // name.
        FlatPane b = Pane(gSectorBrowseFloor);
        memcpy(b.current, gBrowsedFlatName, 9);
        SetDlgItemText(dlg, b.edit, b.current);
        SetFocus(GetDlgItem(dlg, b.list));
        return 1;
    }
    if (id >= ID_EXTERNAL_ONLY && id <= ID_TOGGLE_ALL) {
        KindBoxClicked(dlg, id);
        return 1;
    }
    return 0;
}

// Esc and OK keep the names typed into the panes that a list or the lump
// directory accepts; each goes to the sectors when it differs from the
// name shown at opening.
static void AcceptTypedFlats(HWND dlg)
{
    for (int floor = 0; floor < 2; floor++) {
        FlatPane p = Pane(floor);
        AcceptTypedFlatName(0, GetDlgItem(dlg, p.edit), GetDlgItem(dlg, p.list), GetDlgItem(dlg, p.preview),
                            p.selection, p.typed, p.current);
        // Compared with the opening name and not with each sector, so a list with different flats
        // keeps them when the pane was not touched.
        if (strncmp(p.current, p.opening, 8) != 0)
            SetSectorFlats(dlg, floor, p.current);
    }
}

static void FillSectorDialog(HWND dlg)
{
    const Sector* s = DialogFirst();
    int count = CountList(gSectorDialog.list.head);
    SetSectorDialogTitle(dlg, gSectorDialog.list.head);
    SetDlgItemText(dlg, ID_EDITING, count == 1 ? "Editing Sector" : FormatText("Editing %d Sectors", count).c_str());
    uint16_t type = SectorTypePart(s->special);
    // The dialog is already marked open and the undo snapshot is not yet taken, so the change
    // notice from this line must not write. It does not, as the number equals the first sector's
    // type.
    SetDlgItemInt(dlg, ID_TYPE_FIELD, type, 0);
    ShowTypeButton(dlg, type);
    char ceiling[9] = {}, floor[9] = {};
    memcpy(ceiling, s->ceilingFlat, 8);
    memcpy(floor, s->floorFlat, 8);
    SetDlgItemText(dlg, ID_CEILING_BUTTON, FormatText("  &2.   %s", ceiling).c_str());
    SetDlgItemText(dlg, ID_FLOOR_BUTTON, FormatText("  &3.   %s", floor).c_str());
    SetDlgItemInt(dlg, ID_LIGHT_FIELD, (UINT)s->light, 1);
    SetDlgItemInt(dlg, ID_CEILING_FIELD, (UINT)s->ceilingHeight, 1);
    SetDlgItemInt(dlg, ID_FLOOR_FIELD, (UINT)s->floorHeight, 1);
    // Set here too, so that TagButton has a start value before the user has typed anything.
    gSectorDialog.lastTagRead = s->tag;
    SetDlgItemInt(dlg, ID_TAG_FIELD, s->tag, 0);
    ShowFreeTag(dlg);
}

static void PlaceSectorDialog(HWND dlg)
{
    int32_t* pos = gEditorSettings.dialogPlaces[1];
    // A stored place this far left or above the screen counts as unset; the dialog is centered and
    // that place is stored instead.
    if (pos[0] < -99 || pos[1] < -9) {
        CenterDialog(dlg, 0);
        RECT r;
        GetWindowRect(dlg, &r);
        pos[0] = r.left;
        pos[1] = r.top;
    } else {
        RECT r;
        GetWindowRect(dlg, &r);
        MoveWindow(dlg, pos[0], pos[1], r.right - r.left, r.bottom - r.top, 1);
    }
}

static void FocusSectorControl(HWND dlg, const EditDialogParams* open)
{
    // A click names the control it wants; otherwise the control used last gets the focus, or the
    // type button when there is none or the dialog lacks it.
    if (open && open->click)
        gSectorFocusControl = open->field;
    if (!gSectorFocusControl || !GetDlgItem(dlg, gSectorFocusControl))
        gSectorFocusControl = ID_TYPE_BUTTON;
    HWND control = GetDlgItem(dlg, gSectorFocusControl);
    SetFocus(control);
    RECT r;
    GetWindowRect(control, &r);
    SetCursorPos(r.left + 66, r.top + 8);
    // Posted, not sent, so the button acts after WM_INITDIALOG has finished and the undo snapshot
    // exists.
    if (open && open->click)
        PostMessage(dlg, WM_COMMAND, MAKEWPARAM(gSectorFocusControl, BN_CLICKED), (LPARAM)control);
}

// Shared end of OK, Esc and the cancel button. It reads the window's place before EndDialog and
// reverts nothing: what was written during the session stays, with its undo step.
static void CloseSectorDialog(HWND dlg)
{
    ShowStatusChanged();
    RECT r;
    GetWindowRect(dlg, &r);
    gEditorSettings.dialogPlaces[1][0] = r.left;
    gEditorSettings.dialogPlaces[1][1] = r.top;
    FreeEditList(&gSectorDialog.list.head, gSectorDialog.list.temporary);
    // From here on late commands are ignored, which matters because the list has just been freed.
    gSectorDialog.dlg = nullptr;
    gSectorDialog.beforeTyping = LevelBeforeTyping{};
    if (gObjEditChanges == gSectorDialog.changesAtOpen)
        DiscardUndo();  // a session that changed nothing leaves no undo step
    gCommandBusy = 0;
    EndDialog(dlg, 1);
    if (gEditorSettings.restoreCursor)
        SetCursorPos(gSectorDialog.openPointer.x, gSectorDialog.openPointer.y);
}

// OK: a type or tag typed out of range is refused first; then the light,
// ceiling and floor fields in this order; a refusal keeps the dialog open
// with the fields before it applied.
static void SectorDialogOk(HWND dlg)
{
    IndexNode* list = gSectorDialog.list.head;
    const Sector* s = DialogFirst();
    if (RefusedNumberField(dlg, ID_TYPE_FIELD, 0, 65535, SectorTypePart(s->special)) ||
        RefusedNumberField(dlg, ID_TAG_FIELD, kTagLow, kTagHigh, s->tag) ||
        !ApplyLightLevelField(dlg, ID_LIGHT_FIELD, list, s->light) ||
        !ApplyCeilingHeightField(dlg, ID_CEILING_FIELD, list, s->ceilingHeight) ||
        !ApplyFloorHeightField(dlg, ID_FLOOR_FIELD, list, s->floorHeight))
        return;
    // Reached only when no field was refused, so flats typed into the panes are not written by an
    // OK that fails.
    AcceptTypedFlats(dlg);
    CloseSectorDialog(dlg);
}

static int SectorDialogCommand(HWND dlg, int id, int code)
{
    if (!gSectorDialog.dlg || !DialogFirst())
        return 0;
    if (code == EN_SETFOCUS)
        gSectorDialog.beforeTyping.field = 0;  // typing into the field starts anew
    // The panes go first because their ids need both the id and the notification code.
    if (FlatPaneCommand(dlg, id, code))
        return 1;
    switch (id) {
    case ID_TYPE_FIELD: TypeFieldChanged(dlg); return 1;
    case ID_TAG_FIELD:
        if (code == EN_CHANGE)
            TagFieldChanged(dlg);
        return 1;
    case ID_CEILING_FIELD:
    case ID_FLOOR_FIELD:
    case ID_LIGHT_FIELD:
        if (code == EN_CHANGE)
            FollowFieldWithSpin(dlg, id);
        return 1;  // written to the level at OK
    case IDOK: SectorDialogOk(dlg); return 1;
    case IDCANCEL:
        AcceptTypedFlats(dlg);
        CloseSectorDialog(dlg);
        return 1;
    // Leaves without accepting the names typed into the panes; the light and height fields are
    // dropped as well.
    case ID_CANCEL_BUTTON: CloseSectorDialog(dlg); return 1;
    case IDHELP:
        if (gDialogHooks.showHelpTopic)
            gDialogHooks.showHelpTopic("Edit Sector Type and Tag");
        return 1;
    }
    // Menu commands have no control behind them, so they do not replace the remembered focus. The
    // ids handled above return earlier and are not remembered here either.
    if (GetDlgItem(dlg, id))
        gSectorFocusControl = id;
    switch (id) {
    case ID_LIGHT_BUTTON: LightButton(dlg); return 1;
    case ID_HEIGHTS_BUTTON: ChangeSectorHeights(dlg, 3, gSectorDialog.list.head, 1, 0); return 1;
    case ID_TAG_BUTTON: TagButton(dlg); return 1;
    case ID_CEILING_BUTTON:
    case ID_FLOOR_BUTTON: FlatButton(dlg, id == ID_FLOOR_BUTTON); return 1;
    case ID_CLONE:
        // Cloning copies the first sector to the others, so it needs at least two.
        if (CountList(gSectorDialog.list.head) > 1) {
            CloneFirstSelected(dlg, gSectorDialog.list.head);
            AfterChange(dlg, 1);
        }
        return 1;
    }
    // Whatever is left goes to the type commands, which ignore ids they do not know.
    TypeCommand(dlg, id);
    return 1;
}

intptr_t EditSectorDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        const EditDialogParams* open = (const EditDialogParams*)lParam;
        gCommandBusy = 1;
        GetCursorPos(&gSectorDialog.openPointer);
        if (open && open->list) {
            gSectorDialog.list.head = open->list;
            // The caller's list was not built here, and the zero tells FreeEditList so.
            gSectorDialog.list.temporary = 0;
        } else {
            gSectorDialog.list.head = BuildEditList(&gSectorDialog.list.temporary);
        }
        // Ends before the dialog is marked open and before the undo push, so just the list and the
        // busy flag need undoing.
        if (!DialogFirst()) {
            FreeEditList(&gSectorDialog.list.head, gSectorDialog.list.temporary);
            gCommandBusy = 0;
            EndDialog(dlg, 0);
            return 1;
        }
        // Set before the fields are filled, since ShowSectorDialogHeights and the command handler
        // act only for the open dialog.
        gSectorDialog.dlg = dlg;
        gSectorDialog.beforeTyping = LevelBeforeTyping{};
        gSectorDialog.clickFlag = open ? open->click : 0;
        PlaceSectorDialog(dlg);
        FindFreeTag();
        FillSectorDialog(dlg);
        OpenFlatPanes(dlg);
        FocusSectorControl(dlg, open);
        SetUpSpins(dlg);
        // The count is taken right after the snapshot; CloseSectorDialog compares with it to
        // decide whether the step stays.
        PushUndo(0);
        gSectorDialog.changesAtOpen = gObjEditChanges;
        // Zero keeps the focus that FocusSectorControl has set.
        return 0;
    }
    case WM_COMMAND: return SectorDialogCommand(dlg, LOWORD(wParam), HIWORD(wParam));
    case WM_VSCROLL:
        // An up-down control reports its new position with this code and then sends an end notice,
        // which must not count as a second click. The cast keeps negative heights negative.
        if (LOWORD(wParam) == SB_THUMBPOSITION)
            SpinClicked(dlg, GetDlgCtrlID((HWND)lParam), (int16_t)HIWORD(wParam));
        return 1;
    case WM_LBUTTONUP: PostOkIfLeftClickOk(dlg); return 1;
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_MENUSELECT:
        if (gObjEditHooks.measureMenuItemHeight)
            gObjEditHooks.measureMenuItemHeight(dlg, (HMENU)lParam);
        return 1;
    }
    return 0;
}

int EditSectorDialog(HWND owner, const EditDialogParams* params)
{
    // Returns 0 without opening when there is no given list, no selection and no current object.
    if (!(params && params->list) && gSelection == nullptr && gCurrentObject < 0)
        return 0;
    // The window classes must be registered before the dialog's controls are created from the
    // template.
    RegisterFlatPreviewClasses(gInstance);
    intptr_t r = DialogBoxParam(gInstance, "EditSector", owner, EditSectorDlgProc, (LPARAM)params);
    // Redraws whatever the result, since changes reach the level while the dialog is open.
    if (gEditorState == 1 && gLevel.lineDefs && owner)
        RedrawMap(owner, nullptr, &gMapRect, 1, 0);
    return r == 1;
}
