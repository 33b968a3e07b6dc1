// linedit.cpp - the dialog "EditLineDef2" over the routines of linedata.cpp.
#include "objedit/linedit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "common/appstate.h"
#include "common/controldisplay.h"
#include "common/controlproject.h"
#include "common/dialoghooks.h"
#include "common/controlsettings.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/utils_window.h"
#include "core/lumps.h"
#include "mapview/viewstate.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/locate.h"
#include "core/namelists.h"
#include "core/objcmds.h"
#include "mapview/statusbar.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/freeids.h"
#include "mapview/infobar.h"
#include "mapview/mapdraw.h"
#include "mapview/ruler.h"
#include "objedit/editshared.h"
#include "objedit/hexenargs.h"
#include "objedit/objedithooks.h"
#include "objedit/texnames.h"
#include "objedit/thingargs.h"
#include "objedit/walltex.h"
#include "objedit/linedata.h"
#include "pictures/browser.h"
#include "pictures/picboxes.h"
#include "platform/dialog.h"
#include "platform/resources.h"

namespace {

// Runs the linedef dialog on a work list: the first linedef supplies what is shown, and edits go
// to the list through the linedata routines. RunLineDefDialog sets up gLine, pushes an undo step
// and opens the dialog; Open fills it through LoadSide, and HandleCommand passes the commands to
// their routines. Types, arguments, offsets and sectors reach the level as they are typed, while
// typed texture names wait for CommitSide and the flags for ApplyFlags. While gLine.loading is
// above zero, changed fields are the program's own doing and are ignored.
enum : int {
    ID_COUNT_LINE = 169,
    ID_FLAGS_CAPTION = 1197,
    ID_RAW_FLAGS = 1043,
    ID_TYPE_BUTTON = 1044,
    ID_TYPE_FIELD = 1253,
    ID_TAG_BUTTON = 1052,
    ID_ARG0 = 1248,
    ID_ARG_NAME0 = 1198,
    ID_FREE_LINE = 1171,
    ID_SIDE1_LABEL = 1168,
    ID_SIDE2_LABEL = 1169,
    ID_SIDE1_FIELD = 1047,
    ID_SIDE2_FIELD = 1048,
    ID_SIDE1_BUTTON = 1045,
    ID_SIDE2_BUTTON = 1046,
    ID_TAB1 = 1187,
    ID_TAB2 = 1188,
    ID_DELETE_SIDE1 = 1049,
    ID_DELETE_SIDE2 = 1050,
    ID_TEX_BUTTON0 = 1024,
    ID_SECTOR_BUTTON = 1027,
    ID_SECTOR_FIELD = 1034,
    ID_HIGHEST_SECTOR = 1177,
    ID_XOFF = 1029,
    ID_YOFF = 1030,
    ID_XSPIN = 650,
    ID_YSPIN = 651,
    ID_MOUSE_ALIGN = 1031,
    ID_SHOW = 1032,
    ID_CLONE = 1033,
    ID_FILTER_FIRST = 1095,
    ID_FILTER_SORT = 1101,
    ID_FILTER_TOGGLE = 1102,
    ID_CANCEL = 55,
    ID_HELP_LIST = 10,
    ID_FLAG_FIRST = 1056,
    ID_RADIO_FIRST = 1066,
    ID_MONSTER_PLAYER = 1073,
    ID_BLOCK_ALL = 1074,
};
// Name field, list, pane and caption of the upper (0), normal (1) and lower (2) parts.
const int kNameField[3] = {180, 190, 200};
const int kNameList[3] = {181, 191, 201};
const int kPane[3] = {182, 192, 202};
const int kCaption[3] = {184, 194, 204};
const char* const kPartTitle[3] = {"New UPPER Texture", "New NORMAL Texture", "New LOWER Texture"};
// Stands in the display for a required texture that is not set. CommitSide and ChooseTexture
// compare against it, so the marker is not written to a sidedef. It has 8 characters and just fits
// the 9-byte buffers.
const char* const kMissing = "-missing";
// Starts well above 0, which the popup returns when nothing was chosen; entry i has the command
// 2001 + i.
enum { TYPE_MENU_FIRST = 2001 };

// There is one current instance, gLine. RunLineDefDialog keeps the outer one aside during a nested
// run, so the whole state must stay copyable; the list pointers are copied as they are, not
// duplicated.
struct LineDialog {
    HWND dlg = nullptr;
    EditDialogParams* params = nullptr;
    IndexNode* work = nullptr;
    int temporaryWork = 0;
    // Built by LoadSide for the side shown and freed there, in Close or after the dialog has
    // ended. ShowOffsets and the typed-number routines read their current values from its first
    // node.
    IndexNode* sides = nullptr;
    int side = 1;
    // For each part, shown is the name on display, marker included; loaded is what CommitSide
    // compares with to tell whether it was changed; reference is the name from the last LoadSide,
    // handed to ChooseWallTexture.
    char shown[3][9] = {};
    char loaded[3][9] = {};
    char reference[3][9] = {};
    int listIndex[3] = {};
    int listsFilled = 0;
    // A counter, raised and lowered in pairs around the program's own field writes. A missing
    // decrement would leave typing ignored until the dialog is opened again.
    int loading = 0;
    uint16_t rawFlags = 0, initialFlags = 0;
    // Decides at OK which way the flags are written: the whole raw value, or just the boxes that
    // differ from initialState.
    int rawEdited = 0;
    FlagState state{}, initialState{};
    int toggleAll = 0;
    int browsePane = 0;              // the pane whose browse the pick answers
    int16_t alignX = 0, alignY = 0;  // the offsets the alignment pane shows
    HWND alignWindow = nullptr;
    HWND multiView = nullptr;  // "ShowAlignMultiTextures"
    HWND pictureDialogBefore = nullptr;
    POINT pointer{};
    int typedField = 0;  // the number field whose typing is being handled
    LevelBeforeTyping beforeTyping;
    // The first linedef's sidedef numbers before a number typed into a side
    // field changed them: Cancel puts them back, so that no sidedef loses
    // its last user (and with it its place in the saved level).
    int sidesTyped = 0;
    uint32_t sidesBefore[2] = {};
};
LineDialog gLine;
int gLineFocus = ID_TYPE_BUTTON;  // kept from one opening to the next

// Needs a list with a valid first number: RunLineDefDialog refuses any other before it opens the
// dialog, and work stays the same list until the end.
const LineDef& FirstLine() { return gLevel.lineDefs[gLine.work->value]; }

uint32_t FirstSide(int side) { return side == 1 ? FirstLine().frontSide : FirstLine().backSide; }

bool HasSide(int side)
{
    // A number past the sidedef count is treated like no side at all, so callers may index
    // sideDefs with FirstSide after a true answer.
    uint32_t s = FirstSide(side);
    return s != LINE_SIDE_NONE && (int32_t)s < gLevel.sideDefCount;
}

// --- argument display --------------------------------------------------------------

std::string FreeAndLastText(const char names[5][ARG_NAME_SIZE])
{
    // Two passes give the line id the lowest rank: with "Lineid" first and "Tag" second, the text
    // is the one for tags. With no id name at all it is the tag's as well.
    for (int i = 0; i < 5; i++)
        switch (ArgIdKindOfName(names[i])) {
        case ARG_TID: return FormatText("Tid free=%hd last=%hd", FindFreeTid(), (int16_t)gLastThingTid);
        case ARG_POLY: return FormatText("PolyId free=%hd last=%hd", FindFreePolyId(), (int16_t)gLastPolyObjectId);
        case ARG_TAG: return FormatText("Tag free=%hd last=%hd", FindFreeTag(), (int16_t)gLastTag);
        default: break;
        }
    for (int i = 0; i < 5; i++)
        if (ArgIdKindOfName(names[i]) == ARG_LINEID)
            return FormatText("Lineid free=%d last=%d", FindFreeLineId(), gLastLineId);
    return FormatText("Tag free=%hd last=%hd", FindFreeTag(), (int16_t)gLastTag);
}

void ShowArgumentNames(HWND dlg)
{
    const LineDef& l = FirstLine();
    char names[5][ARG_NAME_SIZE];
    ParseLineArgNames(l.special, l.args[2], names);
    // Outside the Hexen format the first field is the sector tag whatever the description says, so
    // its name is fixed.
    if (gMapFormat != GAME_HEXEN)
        snprintf(names[0], ARG_NAME_SIZE, "%s", "Tag");
    for (int i = 0; i < 5; i++)
        SetDlgItemText(dlg, ID_ARG_NAME0 + i, names[i]);
    SetDlgItemText(dlg, ID_FREE_LINE, FreeAndLastText(names).c_str());
}

void ShowArgumentValues(HWND dlg)
{
    const LineDef& l = FirstLine();
    bool tooBig = gMapFormat == GAME_HEXEN && l.tag > 255;
    // Raised so that the EN_CHANGE sent by each SetDlgItemInt is not taken for typing, which could
    // write the shown value to every linedef of the list.
    gLine.loading++;
    // Hexen tags are shown unsigned, those of the other formats as signed 16 bits: 65535 appears
    // as -1.
    SetDlgItemInt(dlg, ID_ARG0, tooBig ? 0 : gMapFormat == GAME_HEXEN ? l.tag : (UINT)(int16_t)l.tag, 1);
    for (int i = 0; i < 4; i++) {
        int v = l.args[i];
        // Display only: a locked door with lock 0 shows 1, while the linedef keeps its 0.
        if (l.special == 13 && i == 2 && v == 0)
            v = 1;
        SetDlgItemInt(dlg, ID_ARG0 + 1 + i, (UINT)v, 1);
    }
    SetDlgItemTypeNumber(dlg, ID_TYPE_FIELD, (int)FirstLine().special);
    gLine.loading--;
    // The linedef keeps its value until an argument is entered.
    if (tooBig)
        ErrorBox(dlg, "One or more argument values of LineDef %hu exceeds 255\n\nSet to 0",
                 (unsigned short)gLine.work->value);
}

void ShowTypeButton(HWND dlg)
{
    std::string text = gEditorSettings.decimalTypes ? FormatText("  &2.   %hu", (unsigned short)FirstLine().special)
                                                    : FormatText("  &2.   %04X", (unsigned)FirstLine().special);
    SetDlgItemText(dlg, ID_TYPE_BUTTON, text.c_str());
}

void ShowCaption(HWND dlg)
{
    SetWindowText(
        dlg, FormatText("   LineDef %d %s", (int)gLine.work->value, GetLineDefTypeDescription(&FirstLine())).c_str());
}

// --- flags ------------------------------------------------------------------------------

int ThruLineEnabled() { return gMapFormat == GAME_HEXEN || gProject.zdoomBoomTypes; }

// enabled is 0 after a raw value was entered: the boxes then mirror it but cannot be ticked. Boxes
// that the format or the project options rule out are disabled in both cases.
void ShowFlagBoxes(HWND dlg, const FlagState& s, int enabled)
{
    bool hexen = gMapFormat == GAME_HEXEN, zdoom = hexen && gProject.zdoomHexenFormat;
    for (int bit = 0; bit < 10; bit++) {
        CheckDlgButton(dlg, ID_FLAG_FIRST + bit, s.on[bit] ? BST_CHECKED : BST_UNCHECKED);
        EnableWindow(GetDlgItem(dlg, ID_FLAG_FIRST + bit), enabled && (bit != 9 || ThruLineEnabled()));
    }
    for (int v = 0; v <= 6; v++) {
        CheckDlgButton(dlg, ID_RADIO_FIRST + v, s.on[10 + v] ? BST_CHECKED : BST_UNCHECKED);
        EnableWindow(GetDlgItem(dlg, ID_RADIO_FIRST + v), enabled && hexen && (v < 6 || zdoom));
    }
    CheckDlgButton(dlg, ID_MONSTER_PLAYER, s.on[18] ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, ID_BLOCK_ALL, s.on[19] ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(dlg, ID_MONSTER_PLAYER), enabled && zdoom);
    EnableWindow(GetDlgItem(dlg, ID_BLOCK_ALL), enabled && zdoom);
}

// on[17] has no control and stays 0, as in FlagStateOfFlags, so the two states can be compared
// slot by slot.
FlagState ReadFlagBoxes(HWND dlg)
{
    FlagState s{};
    for (int bit = 0; bit < 10; bit++)
        s.on[bit] = IsDlgButtonChecked(dlg, ID_FLAG_FIRST + bit) == BST_CHECKED;
    for (int v = 0; v <= 6; v++)
        s.on[10 + v] = IsDlgButtonChecked(dlg, ID_RADIO_FIRST + v) == BST_CHECKED;
    s.on[18] = IsDlgButtonChecked(dlg, ID_MONSTER_PLAYER) == BST_CHECKED;
    s.on[19] = IsDlgButtonChecked(dlg, ID_BLOCK_ALL) == BST_CHECKED;
    return s;
}

void EditRawFlags(HWND dlg)
{
    uint16_t value = gLine.rawFlags;
    // A raw value counts only when it was confirmed and differs from the flags at opening.
    // Anything else, cancel included, goes back to the boxes, which are reset to the initial flags
    // and lose ticks made before.
    if (InputHexFlags(dlg, "HexFlags", &value) == 1 && value != gLine.initialFlags) {
        gLine.rawFlags = value;
        gLine.rawEdited = 1;
        SetDlgItemText(dlg, ID_FLAGS_CAPTION, FormatText("Old Flags (%04X)", gLine.initialFlags).c_str());
        ShowFlagBoxes(dlg, FlagStateOfFlags(value), 0);
    } else {
        gLine.rawFlags = gLine.initialFlags;
        gLine.rawEdited = 0;
        SetDlgItemText(dlg, ID_FLAGS_CAPTION, "Edit Raw Flags");
        ShowFlagBoxes(dlg, FlagStateOfFlags(gLine.rawFlags), 1);
    }
    SetDlgItemText(dlg, ID_RAW_FLAGS, FormatText("  &1.   %04X", gLine.rawFlags).c_str());
}

void ApplyFlags(HWND dlg)
{
    // Raw flags make every linedef of the list alike; the boxes change just the bits the user
    // switched and leave the linedefs' other bits as they are.
    if (gLine.rawEdited)
        ApplyRawFlags(gLine.work, gLine.rawFlags);
    else
        ApplyFlagState(gLine.work, gLine.initialState, ReadFlagBoxes(dlg));
}

// --- the side panel ----------------------------------------------------------------------

const int kSideControls[] = {1024,
                             1025,
                             1026,
                             180,
                             181,
                             190,
                             191,
                             200,
                             201,
                             ID_SECTOR_BUTTON,
                             ID_SECTOR_FIELD,
                             ID_XOFF,
                             ID_YOFF,
                             ID_XSPIN,
                             ID_YSPIN,
                             ID_MOUSE_ALIGN,
                             ID_SHOW,
                             ID_CLONE};

void ShowTextureButtons(HWND dlg, const char* format)
{
    for (int p = 0; p < 3; p++) {
        // An empty format gives the keys 1, 2 and 3; "UNL" gives U, N and L for upper, normal and
        // lower.
        char key = format[0] ? format[p] : (char)('1' + p);
        SetDlgItemText(dlg, ID_TEX_BUTTON0 + p, FormatText(" &%c.  %-8s", key, gLine.shown[p]).c_str());
    }
}

// A number field shows value, unless the user is typing into it: his text
// and caret stay.
void ShowNumber(HWND dlg, int field, int value)
{
    if (field != gLine.typedField)
        SetDlgItemInt(dlg, field, (UINT)value, 1);
}

void ShowSideNumbers(HWND dlg)
{
    gLine.loading++;
    for (int side = 1; side <= 2; side++) {
        bool has = HasSide(side);
        SetDlgItemText(dlg, side == 1 ? ID_SIDE1_LABEL : ID_SIDE2_LABEL,
                       has ? (side == 1 ? "Edit Side1" : "Edit Side2") : (side == 1 ? "Add Side1" : "Add Side2"));
        ShowNumber(dlg, side == 1 ? ID_SIDE1_FIELD : ID_SIDE2_FIELD, has ? (int)FirstSide(side) : -1);
        int key = side == 1 ? 3 : 4;
        SetDlgItemText(dlg, side == 1 ? ID_SIDE1_BUTTON : ID_SIDE2_BUTTON,
                       has ? FormatText("  &%d.   %d", key, (int)FirstSide(side)).c_str() : "     -1");
        // The tabs are drawn by DrawSideButton from gLine.side, so they need repainting when the
        // side changes.
        InvalidateRect(GetDlgItem(dlg, side == 1 ? ID_TAB1 : ID_TAB2), nullptr, 0);
    }
    gLine.loading--;
}

// Everything on the side panel is set from the first linedef's sidedef, so this is called again
// after whatever may change it: a switch, a deletion, a typed side number or a level put back.
// create adds the side when the first linedef lacks it; without create a missing side just
// disables the panel.
void LoadSide(HWND dlg, int side, int create)
{
    gPictureDialog = dlg;
    gLine.side = side;
    // One look at the first linedef decides, but AddMissingSides then goes through the whole work
    // list.
    if (create && !HasSide(side))
        AddMissingSides(gLine.work, side);
    // The old list goes first; its numbers may no longer fit after sidedefs were made or deleted.
    FreeIndexList(&gLine.sides);
    gLine.sides = BuildSideList(gLine.work, side);
    bool has = HasSide(side);
    for (int id : kSideControls)
        EnableWindow(GetDlgItem(dlg, id), has);
    ShowSideNumbers(dlg);
    // shown and loaded keep the previous side's names here, but CommitSide does not reach them,
    // since it tests HasSide first.
    if (!has) {
        SetDlgItemText(dlg, ID_SECTOR_BUTTON, "invalid");
        InvalidateRect(GetDlgItem(dlg, ID_SECTOR_BUTTON), nullptr, 0);
        return;
    }
    const SideDef& s = gLevel.sideDefs[FirstSide(side)];
    const char* fields[3] = {s.upper, s.middle, s.lower};
    for (int p = 0; p < 3; p++)
        snprintf(gLine.shown[p], 9, "%s", Name8(fields[p]).c_str());
    // MarkMissingTextures counts the sides 0 and 1, the dialog 1 and 2.
    MarkMissingTextures(gLine.work->value, side - 1, gLine.shown, kMissing);
    // Copied after the marking, so a part left at "-missing" compares equal at the commit and
    // stays unwritten.
    memcpy(gLine.loaded, gLine.shown, sizeof gLine.loaded);
    memcpy(gLine.reference, gLine.shown, sizeof gLine.reference);
    ShowTextureButtons(dlg, "");
    gLine.loading++;
    for (int p = 0; p < 3; p++) {
        HWND list = GetDlgItem(dlg, kNameList[p]), field = GetDlgItem(dlg, kNameField[p]);
        // The lists are filled on the first load; later loads just move the selection, and
        // RefillLists takes care of changed filters.
        if (!gLine.listsFilled)
            FillTextureList(list, field, &gLine.listIndex[p], gLine.shown[p], 0);
        else
            SelectTextureInList(list, field, &gLine.listIndex[p], gLine.shown[p], 0);
        SetWindowText(field, gLine.shown[p]);
        ShowTextureSizeCaption(GetDlgItem(dlg, kCaption[p]), gLine.shown[p]);
        InvalidateRect(GetDlgItem(dlg, kPane[p]), nullptr, 0);
    }
    gLine.listsFilled = 1;
    ShowNumber(dlg, ID_SECTOR_FIELD, (int)s.sector);
    SetDlgItemText(dlg, ID_SECTOR_BUTTON, FormatText(" &Sector %d", (int)s.sector).c_str());
    InvalidateRect(GetDlgItem(dlg, ID_SECTOR_BUTTON), nullptr, 0);
    SetDlgItemText(dlg, ID_HIGHEST_SECTOR, FormatText(" Highest Sector# %d", gLevel.sectorCount - 1).c_str());
    ShowNumber(dlg, ID_XOFF, s.xOffset);
    ShowNumber(dlg, ID_YOFF, s.yOffset);
    // The spins get the same numbers as the fields, since SpunOffsets reads both axes from them.
    SendDlgItemMessage(dlg, ID_XSPIN, UDM_SETPOS32, 0, s.xOffset);
    SendDlgItemMessage(dlg, ID_YSPIN, UDM_SETPOS32, 0, s.yOffset);
    SetDlgItemText(dlg, ID_MOUSE_ALIGN, " &M.  Mouse Align");
    gLine.loading--;
}

void RefillLists(HWND dlg)
{
    gLine.listsFilled = 0;
    if (HasSide(gLine.side))
        for (int p = 0; p < 3; p++)
            FillTextureList(GetDlgItem(dlg, kNameList[p]), nullptr, &gLine.listIndex[p], gLine.shown[p], 0);
    gLine.listsFilled = 1;
}

// Sector, then the three typed names, into the side list. 0 keeps the dialog open.
int CommitSide(HWND dlg)
{
    // No sidedef to write to is a success, so a linedef without this side can still be confirmed.
    if (!gLine.sides || !HasSide(gLine.side))
        return 1;
    char text[32] = {};
    GetDlgItemTextTrimmed(dlg, ID_SECTOR_FIELD, text, sizeof text);
    BOOL ok = 0;
    int sector = (int)GetDlgItemInt(dlg, ID_SECTOR_FIELD, &ok, 1);
    if (!ok || !text[0])
        return 0;
    // Compared with the first sidedef only: a list of mixed sectors keeps them as long as this
    // field is left alone.
    if ((uint32_t)sector != gLevel.sideDefs[gLine.sides->value].sector) {
        if (sector < 0 || sector >= gLevel.sectorCount) {
            MessageWindow(dlg, MSGW_ERROR, "Number Size Error",
                          FormatText("Please enter a Sector between  0 and %d", gLevel.sectorCount - 1).c_str(),
                          (const char*)nullptr);
            return 0;
        }
        SetSideSector(gLine.sides, (uint32_t)sector);
    }
    for (int p = 0; p < 3; p++) {
        char work[9] = {}, target[9] = {};
        // target starts as the name on display. It is written only when it differs from the loaded
        // one, so parts the user left alone keep their own textures in the other sidedefs.
        snprintf(target, 9, "%s", gLine.shown[p]);
        ResolveTypedTextureName(GetDlgItem(dlg, kNameField[p]), GetDlgItem(dlg, kNameList[p]), nullptr,
                                &gLine.listIndex[p], work, target);
        if (strcmp(target, gLine.loaded[p]) != 0 && strcmp(target, kMissing) != 0)
            SetSideTexture(gLine.sides, p, target);
    }
    return 1;
}

void CloseMultiView(HWND dlg);

void SwitchSide(HWND dlg, int side)
{
    // The order matters: the view paints the side that is being left, and the typed names must be
    // committed before LoadSide overwrites shown and loaded. A refused sector does not hold up the
    // switch.
    CloseMultiView(dlg);
    CommitSide(dlg);
    LoadSide(dlg, side, 1);
}

// The first key typed into field since it took the keyboard: the level as
// it is now is what a number out of range goes back to.
void NoteTypingStart(int field) { NoteLevelBeforeTyping(&gLine.beforeTyping, field); }

// A number typed into field out of range: the linedefs and sidedefs as
// before the typing into it, shown again (the field keeps the user's text
// for OK to refuse).
void PutBackBeforeTyping(HWND dlg, int field)
{
    if (!PutLevelBackBeforeTyping(&gLine.beforeTyping, field))
        return;
    // While typedField is set, ShowNumber leaves that one field alone, so the reload refreshes the
    // other numbers around the user's text.
    gLine.typedField = field;
    LoadSide(dlg, gLine.side, 0);
    gLine.typedField = 0;
}

void DeleteSide(HWND dlg, int side)
{
    // The typed names are committed before PushUndo, so undoing the deletion brings back a level
    // that has them.
    CommitSide(dlg);
    PushUndo(0);
    // The deletion renumbers the sidedefs and takes its own undo step: the
    // numbers typed before it stay.
    gLine.sidesTyped = 0;
    DeleteLineDefSides(gLine.work, side);
    // Side 1 is loaded because a remaining back side has become the front. create is 0, or a side
    // just deleted could be made again.
    LoadSide(dlg, 1, 0);
}

// A typed sidedef number of the range becomes the first linedef's side at
// once (the field is left as typed); one outside waits for OK, which
// refuses it.
void SetSideNumber(HWND dlg, int side, int field)
{
    NoteTypingStart(field);
    BOOL ok = 0;
    int n = (int)GetDlgItemInt(dlg, field, &ok, 1);
    if (ok && (n < 0 || n > GetMaxObjectNumber(OBJ_SIDEDEFS)))
        PutBackBeforeTyping(dlg, field);
    if (!ok || (uint32_t)n == FirstSide(side) || n < 0 || n > GetMaxObjectNumber(OBJ_SIDEDEFS))
        return;
    // Only the first linedef takes the number; the others of the work list keep their sides.
    LineDef& l = gLevel.lineDefs[gLine.work->value];
    // Saved once, before the first digit acts: typing 12 over 7 sets sidedef 1 and then sidedef
    // 12, and Cancel must still return to 7.
    if (!gLine.sidesTyped) {
        gLine.sidesTyped = 1;
        gLine.sidesBefore[0] = l.frontSide;
        gLine.sidesBefore[1] = l.backSide;
    }
    (side == 1 ? l.frontSide : l.backSide) = (uint32_t)n;
    BumpChangeCounter(&gLevel.changes);
    BumpChangeCounter(&gLevel.geometryChanges);
    gLine.typedField = field;
    LoadSide(dlg, gLine.side, 0);
    gLine.typedField = 0;
}

// Cancel: the first linedef gets back the sidedefs it had before numbers
// were typed into the side fields.
void TakeBackTypedSides()
{
    if (!gLine.sidesTyped)
        return;
    gLine.sidesTyped = 0;
    LineDef& l = gLevel.lineDefs[gLine.work->value];
    if (l.frontSide == gLine.sidesBefore[0] && l.backSide == gLine.sidesBefore[1])
        return;
    l.frontSide = gLine.sidesBefore[0];
    l.backSide = gLine.sidesBefore[1];
    BumpChangeCounter(&gLevel.changes);
    BumpChangeCounter(&gLevel.geometryChanges);
}

// --- textures -----------------------------------------------------------------------------

void ChooseTexture(HWND dlg, int part)
{
    char name[9];
    snprintf(name, 9, "%s", gLine.shown[part]);
    // Stops on a cancel, an empty name or the marker, leaving level and display alone.
    if (!ChooseWallTexture(dlg, name, gLine.reference[part], kPartTitle[part]) || !name[0] ||
        strcmp(name, kMissing) == 0)
        return;
    SetSideTexture(gLine.sides, part, name);
    snprintf(gLine.shown[part], 9, "%s", name);
    // The choice is in the level already; setting loaded too keeps CommitSide from writing it a
    // second time.
    snprintf(gLine.loaded[part], 9, "%s", name);
    gLine.loading++;
    SetDlgItemText(dlg, kNameField[part], name);
    gLine.loading--;
    ShowTextureButtons(dlg, "UNL");
    ShowTextureSizeCaption(GetDlgItem(dlg, kCaption[part]), name);
    InvalidateRect(GetDlgItem(dlg, kPane[part]), nullptr, 0);
}

// Changes the display only: loaded stays, and the difference between the two is what CommitSide
// later writes. When the resolver answers 0, the buttons and the caption stay as they were.
void TypedTexture(HWND dlg, int part)
{
    char work[9] = {}, target[9] = {};
    snprintf(target, 9, "%s", gLine.shown[part]);
    if (ResolveTypedTextureName(GetDlgItem(dlg, kNameField[part]), GetDlgItem(dlg, kNameList[part]),
                                GetDlgItem(dlg, kPane[part]), &gLine.listIndex[part], work, target) == 0)
        return;
    snprintf(gLine.shown[part], 9, "%s", target);
    ShowTextureButtons(dlg, "");
    ShowTextureSizeCaption(GetDlgItem(dlg, kCaption[part]), target);
}

void ListPick(HWND dlg, int part)
{
    int sel = (int)SendDlgItemMessage(dlg, kNameList[part], LB_GETCURSEL, 0, 0);
    char full[64] = {};
    if (sel < 0 || SendDlgItemMessage(dlg, kNameList[part], LB_GETTEXT, sel, (LPARAM)full) <= 0)
        return;
    // Written without raising loading: the EN_CHANGE it sends runs TypedTexture, which takes over
    // the name.
    SetDlgItemText(dlg, kNameField[part], full);
}

void ToggleFilter(HWND dlg, int id)
{
    // The order is that of the check boxes from ID_FILTER_FIRST on, so id - ID_FILTER_FIRST is the
    // index.
    uint8_t* options[6] = {&gProject.lineTexExternalOnly, &gProject.lineTexSources[0], &gProject.lineTexSources[1],
                           &gProject.lineTexSources[2],   &gProject.lineTexSources[3], &gProject.lineTexSources[4]};
    if (id == ID_FILTER_SORT) {
        gProject.lineTexSort = !gProject.lineTexSort;
        BuildTextureNameList();
    } else if (id == ID_FILTER_TOGGLE) {
        gLine.toggleAll = !gLine.toggleAll;
        // Starts at 1: option 0 is left out of the common toggle and keeps its setting.
        for (int i = 1; i < 6; i++)
            *options[i] = (uint8_t)gLine.toggleAll;
    } else {
        *options[id - ID_FILTER_FIRST] = !*options[id - ID_FILTER_FIRST];
    }
    for (int i = 0; i < 6; i++)
        CheckDlgButton(dlg, ID_FILTER_FIRST + i, *options[i] ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, ID_FILTER_SORT, gProject.lineTexSort ? BST_CHECKED : BST_UNCHECKED);
    RefillLists(dlg);
}

void ShowFilters(HWND dlg)
{
    // Without anyNamespaceNames the choice is fixed to lineTexSources[1]; this writes the
    // project's settings, not just the boxes.
    if (!gProject.anyNamespaceNames) {
        for (int id = ID_FILTER_FIRST + 1; id <= ID_FILTER_FIRST + 5; id++)
            EnableWindow(GetDlgItem(dlg, id), 0);
        EnableWindow(GetDlgItem(dlg, ID_FILTER_TOGGLE), 0);
        gProject.lineTexSources[1] = 1;
        gProject.lineTexSources[0] = gProject.lineTexSources[2] = 0;
        gProject.lineTexSources[3] = gProject.lineTexSources[4] = 0;
    }
    uint8_t options[6] = {gProject.lineTexExternalOnly, gProject.lineTexSources[0], gProject.lineTexSources[1],
                          gProject.lineTexSources[2],   gProject.lineTexSources[3], gProject.lineTexSources[4]};
    for (int i = 0; i < 6; i++)
        CheckDlgButton(dlg, ID_FILTER_FIRST + i, options[i] ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, ID_FILTER_SORT, gProject.lineTexSort ? BST_CHECKED : BST_UNCHECKED);
}

// --- offsets and sector ------------------------------------------------------------------

void ShowOffsets(HWND dlg)
{
    if (!gLine.sides)
        return;
    const SideDef& s = gLevel.sideDefs[gLine.sides->value];
    gLine.loading++;
    SetDlgItemInt(dlg, ID_XOFF, (UINT)s.xOffset, 1);
    SetDlgItemInt(dlg, ID_YOFF, (UINT)s.yOffset, 1);
    SendDlgItemMessage(dlg, ID_XSPIN, UDM_SETPOS32, 0, s.xOffset);
    SendDlgItemMessage(dlg, ID_YSPIN, UDM_SETPOS32, 0, s.yOffset);
    gLine.loading--;
    // The alignment pane draws from these two and starts a drag from them, so they are set along
    // with the fields; an open pane is then repainted.
    gLine.alignX = s.xOffset;
    gLine.alignY = s.yOffset;
    if (gLine.alignWindow)
        InvalidateRect(GetDlgItem(gLine.alignWindow, 202), nullptr, 0);
}

// --- the alignment window "XYTextureAlign" -------------------------------------------

void ForgetAlignWindow(HWND dlg)
{
    if (!gLine.alignWindow)
        return;
    // The place is read while the window still exists and kept in dialogPlaces[3], where the next
    // opening finds it.
    RECT r;
    GetWindowRect(gLine.alignWindow, &r);
    gEditorSettings.dialogPlaces[3][0] = r.left;
    gEditorSettings.dialogPlaces[3][1] = r.top;
    HWND w = gLine.alignWindow;
    // Cleared before DestroyWindow, so that a message handled during the destruction finds no
    // window to use.
    gLine.alignWindow = nullptr;
    DestroyWindow(w);
    SetDlgItemText(dlg, ID_MOUSE_ALIGN, " &M.  Mouse Align");
}

void ToggleAlignWindow(HWND dlg)
{
    if (gLine.alignWindow) {
        ForgetAlignWindow(dlg);
        return;
    }
    // The result is not needed: the dialog procedure sets gLine.alignWindow in WM_INITDIALOG,
    // before this call returns, and the test below reads that.
    CreateDialogParam(GetProgramInstance(), "XYTextureAlign", dlg, XYTextureAlignDlgProc, 0);
    if (gLine.alignWindow)
        SetDlgItemText(dlg, ID_MOUSE_ALIGN, " &M.  Mouse Close");
}

// --- the multi-texture view "ShowAlignMultiTextures" ----------------------------------

void CloseMultiView(HWND dlg)
{
    if (!gLine.multiView)
        return;
    HWND w = gLine.multiView;
    gLine.multiView = nullptr;
    DestroyWindow(w);
    SetDlgItemText(dlg, ID_SHOW, " &e.  Show");
}

void ToggleMultiView(HWND dlg)
{
    if (gLine.multiView) {
        CloseMultiView(dlg);
        return;
    }
    int count = 0;
    for (const IndexNode* n = gLine.work; n; n = n->next)
        count++;
    // When the chained count is not the full list, the user is asked whether to go on; any answer
    // but 1 stops here before a window is made.
    if (ChainLineDefs(gLine.work, count) != count &&
        MessageWindow(dlg, MSGW_QUESTION, "Attention", "LineDefs selected are not all",
                      "connected or are not all going", "the same direction.", "", "Continue display?",
                      (const char*)nullptr) != 1)
        return;
    gLine.multiView = CreateWindow("ShowAlignMultiTextures", "L: ", WS_POPUP | WS_CAPTION | WS_VISIBLE, 1, 56,
                                   GetSystemMetrics(SM_CXSCREEN) - 2, 400, dlg, nullptr, GetProgramInstance(), nullptr);
    if (!gLine.multiView)
        return;
    // The view closes on a key, which it gets only with the focus.
    SetFocus(gLine.multiView);
    SetDlgItemText(dlg, ID_SHOW, " &e.  Close");
}

// The end of a drag in the pane: its offsets to every sidedef of the side list.
void ApplyAlignOffsets(HWND dlg)
{
    // The whole list ends up with the same pair of offsets, not each sidedef with its own shifted
    // by the drag.
    SetSideOffsets(gLine.sides, gLine.alignX, gLine.alignY);
    ShowOffsets(dlg);
}

void TypedOffset(HWND dlg, int id)
{
    if (!gLine.sides)
        return;
    // Noted before the number is read or applied, so a later digit that leaves the range can undo
    // the earlier ones: with a limit of 100, typing 150 applies 1 and 15, then goes back to the
    // offset before the 1.
    NoteTypingStart(id);
    BOOL ok = 0;
    int v = (int)GetDlgItemInt(dlg, id, &ok, 1);
    const SideDef& s = gLevel.sideDefs[gLine.sides->value];
    bool isX = id == ID_XOFF;
    if (!ok || v == (isX ? s.xOffset : s.yOffset))
        return;
    int low = isX ? gEditorSettings.xAlignMin : gEditorSettings.yAlignMin;
    int high = isX ? gEditorSettings.xAlignMax : gEditorSettings.yAlignMax;
    if (v < low || v > high) {
        PutBackBeforeTyping(dlg, id);
        return;  // refused at OK
    }
    // Just one axis was typed; the other is taken from the first sidedef and goes to the whole
    // list with it.
    int16_t x = isX ? (int16_t)v : s.xOffset, y = isX ? s.yOffset : (int16_t)v;
    SetSideOffsets(gLine.sides, x, y);
    SendDlgItemMessage(dlg, isX ? ID_XSPIN : ID_YSPIN, UDM_SETPOS32, 0, v);
}

void SpunOffsets(HWND dlg)
{
    if (!gLine.sides)
        return;
    // Both positions are read, because nothing here asks which spin moved; the untouched one
    // returns the offset it was given before.
    int x = (int)SendDlgItemMessage(dlg, ID_XSPIN, UDM_GETPOS32, 0, 0);
    int y = (int)SendDlgItemMessage(dlg, ID_YSPIN, UDM_GETPOS32, 0, 0);
    SetSideOffsets(gLine.sides, (int16_t)x, (int16_t)y);
    ShowOffsets(dlg);
}

void SectorByButton(HWND dlg)
{
    if (!gLine.sides)
        return;
    int count = 0;
    for (const IndexNode* n = gLine.sides; n; n = n->next)
        count++;
    int32_t sector = InputXRef(dlg, OBJ_SECTORS, (int32_t)gLevel.sideDefs[gLine.sides->value].sector, count);
    if (sector < 0)
        return;
    SetSideSector(gLine.sides, (uint32_t)sector);
    gLine.loading++;
    SetDlgItemInt(dlg, ID_SECTOR_FIELD, gLevel.sideDefs[gLine.sides->value].sector, 0);
    SetDlgItemText(dlg, ID_SECTOR_BUTTON,
                   FormatText(" &Sector %d", (int)gLevel.sideDefs[gLine.sides->value].sector).c_str());
    gLine.loading--;
    InvalidateRect(GetDlgItem(dlg, ID_SECTOR_BUTTON), nullptr, 0);
}

void TypedSector(HWND dlg)
{
    if (!gLine.sides)
        return;
    NoteTypingStart(ID_SECTOR_FIELD);
    BOOL ok = 0;
    int v = (int)GetDlgItemInt(dlg, ID_SECTOR_FIELD, &ok, 1);
    if (ok && (v < 0 || v >= gLevel.sectorCount))
        PutBackBeforeTyping(dlg, ID_SECTOR_FIELD);  // refused at the commit
    else if (ok && (uint32_t)v != gLevel.sideDefs[gLine.sides->value].sector)
        SetSideSector(gLine.sides, (uint32_t)v);
}

// --- type, tag and arguments ---------------------------------------------------------

// The Hexen format keeps a linedef's special in one byte.
int64_t HighestType() { return gMapFormat == GAME_HEXEN ? 255 : 65535; }

void TypedArgument(HWND dlg, int arg)
{
    NoteTypingStart(ID_ARG0 + arg);
    char text[32] = {};
    GetDlgItemTextTrimmed(dlg, ID_ARG0 + arg, text, sizeof text);
    // An empty field or a lone minus is a number still being typed and must not be written as 0.
    if (!text[0] || (text[0] == '-' && !text[1]))
        return;
    int64_t v = GetDlgItemNumber(dlg, ID_ARG0 + arg);
    const LineDef& l = FirstLine();
    int32_t current = arg == 0 ? (gMapFormat == GAME_HEXEN ? l.tag : (int16_t)l.tag) : l.args[arg - 1];
    if (gMapFormat == GAME_HEXEN ? ArgumentOutOfRange(v) : v < kTagLow || v > kTagHigh) {
        PutBackBeforeTyping(dlg, ID_ARG0 + arg);
        return;  // refused at OK
    }
    if (v == current)
        return;
    SetLineDefsArg(gLine.work, arg, (int32_t)v);
    char names[5][ARG_NAME_SIZE];
    // Parsed after the write, since argument 3 of a locked door chooses the row and with it the
    // names.
    ParseLineArgNames(l.special, l.args[2], names);
    if (gMapFormat != GAME_HEXEN)
        snprintf(names[0], ARG_NAME_SIZE, "%s", "Tag");
    int32_t* last = LastIdOfKind(ArgIdKindOfName(names[arg]));
    // Zero is not remembered as a last id, so clearing a field to 0 keeps the former one.
    if (last && v != 0)
        *last = (int32_t)v;
}

void TypedType(HWND dlg)
{
    NoteTypingStart(ID_TYPE_FIELD);
    int64_t v = 0;
    if (!ReadNumberField(dlg, ID_TYPE_FIELD, &v))
        return;
    if (v < 0 || v > HighestType()) {
        PutBackBeforeTyping(dlg, ID_TYPE_FIELD);
        ShowTypeButton(dlg);
        return;  // refused at OK
    }
    if ((uint32_t)v == FirstLine().special)
        return;
    SetLineDefsType(gLine.work, (uint32_t)v);
    gLineFocus = ID_TYPE_FIELD;
    ShowTypeButton(dlg);
}

void TagButton(HWND dlg)
{
    if (gMapFormat == GAME_HEXEN)
        EditLineDefArgs(dlg, gLine.work, nullptr);
    else
        InputLineDefTag(dlg, gLine.work);
    ShowArgumentValues(dlg);
}

// Asks for the arguments after a type choice in the Hexen format;
// presetType >= 0 is argument 1 (a thing type chosen from the popups).
void ArgumentEntry(HWND dlg, int32_t presetType = -1)
{
    const LineDef& l = FirstLine();
    char names[5][ARG_NAME_SIZE];
    ParseLineArgNames(l.special, l.args[2], names);
    if (!names[0][0])
        return;
    // Same order as the dialog's fields: the tag first, then the four argument bytes. Changes stay
    // in this array until OK.
    uint32_t values[5] = {l.tag, l.args[0], l.args[1], l.args[2], l.args[3]};
    if (presetType >= 0)
        values[1] = (uint32_t)presetType;
    ArgIdKind kind = ArgIdKindOfName(names[0]);
    // An id argument gets a proposal; the tag of types 12 and 13 is left as it is, zero included.
    if (kind != ARG_PLAIN && !(kind == ARG_TAG && (l.special == 12 || l.special == 13))) {
        int32_t free = FindFreeIdOfKind(kind);
        int32_t highest = kind == ARG_TID    ? gFreeIdStats.highestTid
                          : kind == ARG_POLY ? gFreeIdStats.highestPolyId
                          : kind == ARG_TAG  ? gFreeIdStats.highestTag
                                             : gFreeIdStats.highestLineId;
        // A number below 1 or above the highest gives way to the free one: with highest 7 and free
        // 3, both 0 and 9 become 3 while 5 stays.
        if ((int32_t)values[0] < 1 || (int32_t)values[0] > highest)
            values[0] = (uint32_t)free;
    }
    // Held in a string of its own, because captions keeps only its pointer for the call below.
    std::string hint = kind == ARG_PLAIN ? std::string(names[0]) : FreeIdArgLabel(names[0]);
    if (kind == ARG_TID)
        hint = FormatText("TID f%hd,u%hd", FindFreeTid(), (int16_t)gLastThingTid);
    else if (kind == ARG_LINEID)
        hint = FormatText("LineId f%d,u%d", FindFreeLineId(), gLastLineId);
    const char* captions[5] = {hint.c_str(), names[1], names[2], names[3], names[4]};
    if (!EditHexenArgs(dlg, GetLineDefTypeShortTextById(l.special, l.args[2]), captions, values))
        return;
    for (int i = 0; i < 5; i++)
        SetLineDefsArg(gLine.work, i, (int32_t)values[i]);
    int32_t* last = LastIdOfKind(kind);
    if (last && values[0] != 0) {
        *last = (int32_t)values[0];
        FindFreeIdOfKind(kind);
    }
}

// An argument 1 named "Type" takes a thing type from the thing-type popups,
// which then presets it for the argument entry; 0 when the argument has
// another name.
int TypeArgumentEntry(HWND dlg)
{
    const LineDef& l = FirstLine();
    if (!SecondArgIsThingType((uint16_t)l.special, l.args[2]))
        return 0;
    RECT r;
    GetWindowRect(dlg, &r);
    uint16_t type = 0;
    if (ChooseArgThingType(dlg, r.left + 4, r.top + 4, &type))
        ArgumentEntry(dlg, type);
    // Answers 1 even when the popup was left without a choice, so the callers do not open the
    // plain argument entry in its place.
    return 1;
}

// The sixth character of the menu text is the hide mark; the length is tested first so that
// shorter texts are not read past their end.
int CategoryHidden(const char* text) { return strlen(text) > 5 && text[5] == 'x'; }

// The sub-menu entry of the first linedef's type, -1 when the category has
// none. Hexen's locked door (13) is listed once per lock: the entry whose
// lock (its default argument 3) is the linedef's.
static int CurrentTypeEntry(const TypeMenuEntry* entries, int count)
{
    const LineDef& l = FirstLine();
    for (int i = 0; i < count; i++)
        if (entries[i].type == l.special &&
            (gMapFormat != GAME_HEXEN || l.special != 13 || entries[i].args[3] == l.args[2]))
            return i;
    return -1;
}

void TypeSubMenu(HWND dlg, uint32_t category)
{
    TypeMenuEntry entries[TYPE_MENU_MAX];
    const char* texts[TYPE_MENU_MAX];
    int count = CollectTypeMenu(category, entries, texts, TYPE_MENU_MAX);
    if (!count)
        return;
    HMENU menu = CreatePopupMenu();
    int key = 0;
    for (int i = 0; i < count; i++) {
        // A separator takes a menu item but no key. Menu positions and entry indexes thus stay in
        // step, which lets CurrentTypeEntry's index serve as the menu position below.
        if (entries[i].type == 65535) {
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        // Keys run from 1 to 9 and then from A: the tenth entry, with key at 9, gets 'A'.
        char k = key < 9 ? (char)('1' + key) : (char)('A' + key - 9);
        key++;
        std::string text = gEditorSettings.decimalTypes
                               ? FormatText("&%c   %-24s\t[ %-2hu ]", k, texts[i], (unsigned short)entries[i].type)
                               : FormatText("&%c   %-24s\t[%04X]", k, texts[i], (unsigned)entries[i].type);
        AppendMenu(menu, MF_STRING, TYPE_MENU_FIRST + i, text.c_str());
    }
    RECT r;
    GetWindowRect(dlg, &r);
    int chosen =
        TrackPlacedPopup(dlg, menu, TPM_RETURNCMD, r.left + 4, r.top + 4, 30, CurrentTypeEntry(entries, count));
    DestroyMenu(menu);
    if (chosen < TYPE_MENU_FIRST || chosen >= TYPE_MENU_FIRST + count)
        return;
    ApplyTypeChoice(gLine.work, entries[chosen - TYPE_MENU_FIRST]);
    // The arguments are asked for after the type is set, because their names come from the new
    // type's row. Type 0 is left out.
    if (gMapFormat == GAME_HEXEN && FirstLine().special != 0 && !TypeArgumentEntry(dlg))
        ArgumentEntry(dlg);
    ShowTypeButton(dlg);
    ShowArgumentValues(dlg);
    // A dialog opened with click set confirms itself once a type has been chosen.
    if (gLine.params && gLine.params->click)
        PostOk(dlg);
}

void TypeMenu(HWND dlg)
{
    TypeCategory* cats = GetLineDefCategories();
    HMENU menu = CreatePopupMenu();
    // The pointer goes onto the category that lists the current type.
    const uint32_t current = LineDefTypeCategory(FirstLine().special);
    int position = -1;
    for (TypeCategory* c = cats; c && (c->id || c->commandId); c++) {
        if (c->id == CATEGORY_SEPARATOR) {
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        std::string text(c->menuText, strnlen(c->menuText, sizeof c->menuText));
        // Replacing "xx" also brings the entry into view: CategoryHidden hides a text with 'x' at
        // index 5, and 'B' now stands there.
        if (text.size() > 6 && text.compare(5, 2, "xx") == 0 && (c->commandId == 1697) && gProject.zdoomBoomTypes &&
            gMapFormat < 4)
            text.replace(5, 2, "BO");
        if (CategoryHidden(text.c_str()))
            continue;
        // Taken before the append, so the item count is the index that this category is about to
        // get.
        if (current && c->id == current)
            position = GetMenuItemCount(menu);
        AppendMenu(menu, MF_STRING, c->commandId, text.c_str());
    }
    RECT r;
    GetWindowRect(dlg, &r);
    UINT chosen = (UINT)TrackPlacedPopup(dlg, menu, TPM_RETURNCMD, r.left + 4, r.top + 4, 30, position);
    DestroyMenu(menu);
    if (!chosen)
        return;
    // A copy, because the input boxes write into it; the linedefs change only when they are
    // confirmed.
    uint16_t type = (uint16_t)FirstLine().special;
    switch (chosen) {
    case 1601:
    case 1701:
    case 1801: ClearLineDefsType(gLine.work); break;
    case 1697:
        if (gMapFormat < 4 ? InputBoomLineDefType(dlg, "LineDef Type", &type)
                           : InputLineDefType(dlg, "LineDef Type", &type))
            SetLineDefsType(gLine.work, type);
        break;
    case 1698:
    case 1798:
    case 1897:
    case 1898:
        if (InputLineDefType(dlg, "LineDef Type", &type))
            SetLineDefsType(gLine.work, type);
        break;
    case 1699:
    case 1799:
        InputLineDefTag(dlg, gLine.work);
        SetDlgItemText(dlg, ID_FREE_LINE, FormatText("Free=%hd, Last=%hd", FindFreeTag(), (int16_t)gLastTag).c_str());
        break;
    case 1899:
        if (!TypeArgumentEntry(dlg))
            ArgumentEntry(dlg);
        break;
    default:
        // A command not handled above is looked up among the categories; one whose id lies below
        // CATEGORY_HEADER_BASE opens nothing.
        for (TypeCategory* c = cats; c && (c->id || c->commandId); c++)
            if (c->commandId == chosen && c->id >= CATEGORY_HEADER_BASE)
                TypeSubMenu(dlg, c->id);
        break;
    }
    ShowTypeButton(dlg);
    ShowArgumentValues(dlg);
}

// --- opening and closing -----------------------------------------------------------------

void Open(HWND dlg, EditDialogParams* params)
{
    // Set first: the dialog procedure ignores commands as long as gLine.dlg is null.
    gLine.dlg = dlg;
    gLine.params = params;
    gCommandBusy = 1;
    GetCursorPos(&gLine.pointer);
    gLine.pictureDialogBefore = gPictureDialog;
    const LineDef& l = FirstLine();
    // Side 2 opens only for a click that asked for it; every other opening begins with side 1.
    int side = params && params->click && params->side == 2 ? 2 : 1;
    if (params && params->click && params->field)
        gLineFocus = params->field;
    gLine.rawFlags = gLine.initialFlags = l.flags;
    gLine.rawEdited = 0;
    gLine.listsFilled = 0;
    LoadSide(dlg, side, 1);
    // Read again after LoadSide, because adding side 2 there sets the flags to 4.
    gLine.state = gLine.initialState = FlagStateOfFlags(FirstLine().flags);
    ShowFlagBoxes(dlg, gLine.state, 1);
    ShowCaption(dlg);
    int count = 0;
    for (const IndexNode* n = gLine.work; n; n = n->next)
        count++;
    SetDlgItemText(dlg, ID_COUNT_LINE,
                   count == 1 ? "Editing 1 LineDef" : FormatText("Editing %d LineDefs", count).c_str());
    SetDlgItemText(dlg, ID_RAW_FLAGS, FormatText("  &1.   %04X", gLine.rawFlags).c_str());
    SetDlgItemText(dlg, ID_FLAGS_CAPTION, "Edit Raw Flags");
    ShowTypeButton(dlg);
    SetDlgItemText(dlg, ID_TAG_BUTTON, gMapFormat == GAME_HEXEN ? "&9. HEXEN\n    Args" : "&9. Sector\n    Tag");
    for (int i = 1; i < 5; i++)
        EnableWindow(GetDlgItem(dlg, ID_ARG0 + i), gMapFormat == GAME_HEXEN);
    ShowFilters(dlg);
    ShowArgumentValues(dlg);
    ShowArgumentNames(dlg);
    HWND focus = GetDlgItem(dlg, gLineFocus);
    if (focus) {
        SetFocus(focus);
        RECT r;
        GetWindowRect(focus, &r);
        SetCursorPos(r.left + 66, r.top + 8);
    }
    int32_t* place = gEditorSettings.dialogPlaces[2];
    // Stored numbers at or below these limits count as no place yet: the dialog is centred, its
    // place is stored and the alignment window gets one 515 to the right.
    if (place[0] > -100 && place[1] > -10) {
        SetWindowPos(dlg, nullptr, place[0], place[1], 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    } else {
        CenterDialog(dlg, 0);
        RECT r;
        GetWindowRect(dlg, &r);
        place[0] = r.left, place[1] = r.top;
        gEditorSettings.dialogPlaces[3][0] = r.left + 515;
        gEditorSettings.dialogPlaces[3][1] = r.top;
    }
    // The ranges go in before ShowOffsets sets the positions, as a spin holds a position to its
    // range.
    SendDlgItemMessage(dlg, ID_XSPIN, UDM_SETRANGE32, gEditorSettings.xAlignMin, gEditorSettings.xAlignMax);
    SendDlgItemMessage(dlg, ID_YSPIN, UDM_SETRANGE32, gEditorSettings.yAlignMin, gEditorSettings.yAlignMax);
    ShowOffsets(dlg);
    // Posted, not sent, so the field's command runs after the opening has finished.
    if (params && params->click && params->field)
        PostMessage(dlg, WM_COMMAND, MAKEWPARAM(params->field, BN_CLICKED), 0);
}

void Close(HWND dlg)
{
    ForgetAlignWindow(dlg);
    CloseMultiView(dlg);
    RECT r;
    GetWindowRect(dlg, &r);
    gEditorSettings.dialogPlaces[2][0] = r.left;
    gEditorSettings.dialogPlaces[2][1] = r.top;
    if (gMainWindow)
        RefreshInfoPanel(gMainWindow, (int32_t)gLine.work->value);
    ShowStatusChanged();
    FreeIndexList(&gLine.sides);
    gPictureDialog = gLine.pictureDialogBefore;
    gCommandBusy = 0;
    // With dlg null later commands are ignored, and EditLineDef2DlgProc knows not to refresh the
    // closed dialog.
    gLine.dlg = nullptr;
    // The result is 1 for cancel as well; whether the undo step stays is decided by the change
    // counter, not by this.
    EndDialog(dlg, 1);
    if (gRulerOn && gMainWindow)
        RedrawMap(gMainWindow, nullptr, &gMapRect, 1, 0);
    PutCursorBack(gLine.pointer);
}

// Field id shows value again (the level's), with the focus in it.
void ShowHeldValue(HWND dlg, int id, int value)
{
    gLine.loading++;
    SetDlgItemInt(dlg, id, (UINT)value, 1);
    gLine.loading--;
    SetFocus(GetDlgItem(dlg, id));
}

// A number typed outside its range is never applied: the commit refuses
// it with the range message and the dialog stays, the field as typed with
// the keyboard in it (an argument's shows the level's value again). 1
// when one was refused.
int RefusedTypedNumber(HWND dlg)
{
    const int maxSide = GetMaxObjectNumber(OBJ_SIDEDEFS);
    for (int side = 1; side <= 2; side++) {
        const int id = side == 1 ? ID_SIDE1_FIELD : ID_SIDE2_FIELD;
        BOOL ok = 0;
        const int n = (int)GetDlgItemInt(dlg, id, &ok, 1);
        // A number the level already holds passes even outside the range, so an untouched field
        // cannot block OK.
        if (ok && (uint32_t)n != FirstSide(side) && (n < 0 || n > maxSide)) {
            SetFocus(GetDlgItem(dlg, id));
            MessageWindow(dlg, MSGW_ERROR, "Error",
                          FormatText("Please enter a number between  0 and %d", maxSide).c_str(), (const char*)nullptr);
            return 1;
        }
    }
    if (gLine.sides && HasSide(gLine.side)) {
        const SideDef& s = gLevel.sideDefs[gLine.sides->value];
        for (int id : {ID_XOFF, ID_YOFF}) {
            const bool isX = id == ID_XOFF;
            const int low = isX ? gEditorSettings.xAlignMin : gEditorSettings.yAlignMin;
            const int high = isX ? gEditorSettings.xAlignMax : gEditorSettings.yAlignMax;
            BOOL ok = 0;
            const int v = (int)GetDlgItemInt(dlg, id, &ok, 1);
            const int held = isX ? s.xOffset : s.yOffset;
            if (ok && v != held && (v < low || v > high)) {
                SetFocus(GetDlgItem(dlg, id));
                MessageWindow(
                    dlg, MSGW_ERROR, "Error",
                    FormatText("Please enter a number between %hd and %hd", (int16_t)low, (int16_t)high).c_str(),
                    (const char*)nullptr);
                return 1;
            }
        }
    }
    const LineDef& l = FirstLine();
    // The type and the tag act as they are typed: the text stays for the
    // user to mend.
    if (RefusedNumberField(dlg, ID_TYPE_FIELD, 0, HighestType(), l.special))
        return 1;
    // Outside the Hexen format the tag is the one argument in use, so its check ends the matter.
    if (gMapFormat != GAME_HEXEN)
        return RefusedNumberField(dlg, ID_ARG0, kTagLow, kTagHigh, (int16_t)l.tag);
    for (int arg = 0; arg < 5; arg++) {
        char text[32] = {};
        GetDlgItemTextTrimmed(dlg, ID_ARG0 + arg, text, sizeof text);
        // A half-typed field passes: TypedArgument did not apply it either, and the linedef keeps
        // its value.
        if (!text[0] || (text[0] == '-' && !text[1]) || !ArgumentOutOfRange(GetDlgItemNumber(dlg, ID_ARG0 + arg)))
            continue;
        // The level's value is shown and focused before the message; a tag over 255 shows as 0, as
        // in ShowArgumentValues.
        ShowHeldValue(dlg, ID_ARG0 + arg, arg == 0 ? (l.tag > 255 ? 0 : l.tag) : l.args[arg - 1]);
        ReportArgumentRange(dlg);
        return 1;
    }
    return 0;
}

// Commit (OK, Esc): the side, then the flags.
void Confirm(HWND dlg)
{
    // No flags are written and nothing closes until both calls pass. The range check comes first,
    // as CommitSide already writes to the level.
    if (RefusedTypedNumber(dlg) || !CommitSide(dlg))
        return;
    ApplyFlags(dlg);
    Close(dlg);
}

// Owner-drawn tabs, side number buttons and the sector button.
void DrawSideButton(const DRAWITEMSTRUCT* d)
{
    int id = (int)d->CtlID;
    // The sector button takes the side on show, whichever that is, so it is drawn as current in
    // either case.
    int side = id == ID_TAB1 || id == ID_SIDE1_BUTTON ? 1 : id == ID_SECTOR_BUTTON ? gLine.side : 2;
    bool current = side == gLine.side;
    int button = gDisplayConfig.roleColors[RoleSlot(side == 1 ? 90 : 92)];
    int text = gDisplayConfig.roleColors[RoleSlot(side == 1 ? 94 : 96)];
    char label[64] = {};
    GetWindowText(d->hwndItem, label, sizeof label);
    // Only the current side gets its role's colour; & 63 keeps the brush index from 0 to 63.
    HBRUSH brush = current ? gColorBrushes[button & 63] : GetSysColorBrush(COLOR_BTNFACE);
    FillRect(d->hDC, &d->rcItem, brush);
    DrawBevelBox(d->hDC, d->rcItem.left, d->rcItem.top, d->rcItem.right - 1, d->rcItem.bottom - 1, brush);
    SetBkMode(d->hDC, TRANSPARENT);
    SetTextColor(d->hDC, current ? ColorRgb(text) : GetSysColor(COLOR_BTNTEXT));
    RECT r = d->rcItem;
    DrawText(d->hDC, label, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The texture panes' name fields and lists, and the argument fields;
// false for another control.
bool PaneOrArgumentCommand(HWND dlg, int id, int code)
{
    for (int p = 0; p < 3; p++) {
        if (id == kNameField[p]) {
            if (code == EN_SETFOCUS)
                gLineFocus = id;
            if (code == EN_CHANGE && !gLine.loading)
                TypedTexture(dlg, p);
            return true;
        }
        if (id == kNameList[p]) {
            if (code == LBN_SELCHANGE)
                ListPick(dlg, p);
            if (code == LBN_DBLCLK)
                PostOk(dlg);
            return true;
        }
    }
    if (id >= ID_ARG0 && id <= ID_ARG0 + 4) {
        if (code == EN_CHANGE && !gLine.loading) {
            TypedArgument(dlg, id - ID_ARG0);
            ShowArgumentNames(dlg);
        }
        return true;
    }
    return false;
}

int HandleCommand(HWND dlg, int id, int code)
{
    if (code == EN_SETFOCUS)
        gLine.beforeTyping.field = 0;  // typing into the field starts anew
    if (PaneOrArgumentCommand(dlg, id, code))
        return 1;
    if (gLine.loading && (code == EN_CHANGE))
        return 1;
    switch (id) {
    // Both ids commit; only the button with id 55 leaves without CommitSide and ApplyFlags. Edits
    // already applied while typing are not undone there, apart from the side numbers.
    case IDOK:
    case IDCANCEL: Confirm(dlg); return 1;
    case ID_CANCEL:
        TakeBackTypedSides();
        Close(dlg);
        return 1;
    case ID_RAW_FLAGS: EditRawFlags(dlg); return 1;
    case ID_TYPE_BUTTON: TypeMenu(dlg); return 1;
    case ID_TYPE_FIELD:
        if (code == EN_CHANGE)
            TypedType(dlg);
        return 1;
    case ID_TAG_BUTTON: TagButton(dlg); return 1;
    case ID_TAB1:
    case ID_SIDE1_BUTTON: SwitchSide(dlg, 1); return 1;
    case ID_TAB2:
    case ID_SIDE2_BUTTON: SwitchSide(dlg, 2); return 1;
    case ID_SIDE1_FIELD:
        if (code == EN_CHANGE)
            SetSideNumber(dlg, 1, id);
        return 1;
    case ID_SIDE2_FIELD:
        if (code == EN_CHANGE)
            SetSideNumber(dlg, 2, id);
        return 1;
    case ID_DELETE_SIDE1: DeleteSide(dlg, 1); return 1;
    case ID_DELETE_SIDE2: DeleteSide(dlg, 2); return 1;
    case 1024:
    case 1025:
    case 1026: ChooseTexture(dlg, id - 1024); return 1;
    case ID_SECTOR_BUTTON: SectorByButton(dlg); return 1;
    case ID_SECTOR_FIELD:
        if (code == EN_CHANGE)
            TypedSector(dlg);
        return 1;
    case ID_XOFF:
    case ID_YOFF:
        if (code == EN_CHANGE)
            TypedOffset(dlg, id);
        return 1;
    case ID_MOUSE_ALIGN: ToggleAlignWindow(dlg); return 1;
    case ID_SHOW: ToggleMultiView(dlg); return 1;
    case 1536: ApplyAlignOffsets(dlg); return 1;
    case ID_CLONE:
        if (gLine.sides && gLine.sides->next)
            CloneFirstSelected(dlg, gLine.sides);
        return 1;
    case 1286:
        // The browsed name goes into the field of the pane that opened the browser; the EN_CHANGE
        // it sends runs TypedTexture.
        SetDlgItemText(dlg, kNameField[gLine.browsePane], gBrowsedName);
        SetFocus(GetDlgItem(dlg, kNameList[gLine.browsePane]));
        return 1;
    case IDHELP:
        if (gDialogHooks.showHelpTopic)
            gDialogHooks.showHelpTopic("Edit LineDef Type Flags and Tags");
        return 1;
    }
    if (id >= ID_FILTER_FIRST && id <= ID_FILTER_TOGGLE) {
        ToggleFilter(dlg, id);
        return 1;
    }
    return 0;
}

}  // namespace

intptr_t EditLineDef2DlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: Open(dlg, reinterpret_cast<EditDialogParams*>(lParam)); return 0;
    case WM_COMMAND: {
        if (!gLine.dlg)
            return 0;
        int handled = HandleCommand(dlg, LOWORD(wParam), HIWORD(wParam));
        // The command may have closed the dialog, so dlg is tested again. Names and caption depend
        // on the type and arguments, which many commands change.
        if (handled && gLine.dlg) {
            ShowArgumentNames(dlg);
            ShowCaption(dlg);
        }
        return handled;
    }
    case WM_VSCROLL: SpunOffsets(dlg); return 1;
    case WM_DRAWITEM: DrawSideButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return 1;
    case WM_MENUSELECT:
        if (gObjEditHooks.measureMenuItemHeight)
            gObjEditHooks.measureMenuItemHeight(dlg, (HMENU)lParam);
        return 1;
    case WM_LBUTTONUP: PostOkIfLeftClickOk(dlg); return 1;
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    }
    return 0;
}

LRESULT TexturePaneProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Takes the part from the control id: 182 / 10 - 18 is 0, 192 gives 1 and 202 gives 2. An id
    // outside 180 to 209 gives no part, hence the range tests below.
    int part = (int)GetWindowLongPtr(hwnd, GWLP_ID) / 10 - 18;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (gLine.dlg && part >= 0 && part < 3)
            PaintTexturePane(hwnd, dc, gLine.shown[part]);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (part >= 0 && part < 3) {
            // Remembered because the pick arrives later as a command that does not say which pane
            // it is for.
            gLine.browsePane = part;
            gModalBusy = 1;
            BrowseTextures(gLine.dlg, gLine.shown[part]);
        }
        return 0;
    case WM_RBUTTONUP:
        if (gLine.dlg)
            PostCancel(gLine.dlg);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

intptr_t XYTextureAlignDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        gLine.alignWindow = dlg;
        int32_t* place = gEditorSettings.dialogPlaces[3];
        SetWindowPos(dlg, nullptr, place[0], place[1], 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(dlg, SW_SHOW);
        return 1;
    }
    case WM_COMMAND:
        // The close goes through ForgetAlignWindow, which stores the place and resets the button,
        // rather than destroying the window here.
        if (LOWORD(wParam) == IDCANCEL && gLine.dlg) {
            ForgetAlignWindow(gLine.dlg);
            return 1;
        }
        return 0;
    }
    return 0;
}

namespace {

// Pointer and offsets at the button press. Every move is worked out from these, so clamping on the
// way leaves no drift.
struct AlignDrag {
    int dragging = 0;
    POINT start{};
    int16_t startX = 0, startY = 0;
};
AlignDrag gDrag;

void PaintAlignPane(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    int back = gDisplayConfig.roleColors[ROLE_PREVIEW_BACK];
    FillRect(dc, &r, gColorBrushes[back & 63]);
    // Rows are 128 high and 147 apart: 0 to 127, 147 to 274 and 294 to 421.
    const int rows[3] = {0, 147, 294};
    for (int p = 0; p < 3 && gLine.dlg; p++) {
        int32_t entry = 0, kind = 0;
        LookUpTextureName(gLine.shown[p], &entry, &kind);
        DrawWallTexture(hwnd, dc, 0, rows[p], 255, rows[p] + 127, gLine.alignX, gLine.alignY, gLine.shown[p], kind,
                        entry, "+", back);
    }
    EndPaint(hwnd, &ps);
    if (gLine.alignWindow)
        SetWindowText(gLine.alignWindow,
                      FormatText("             Xoffset = %hd , Yoffset = %hd", gLine.alignX, gLine.alignY).c_str());
}

int16_t Clamp(int v, int low, int high) { return (int16_t)(v < low ? low : v > high ? high : v); }

}  // namespace

LRESULT LineEditPrevProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case WM_PAINT: PaintAlignPane(hwnd); return 0;
    case WM_LBUTTONDOWN:
        // With the capture the moves and the button release reach the pane even when the pointer
        // leaves it.
        SetCapture(hwnd);
        gDrag = AlignDrag{1, p, gLine.alignX, gLine.alignY};
        return 0;
    case WM_MOUSEMOVE:
        if (gDrag.dragging && (p.x != gDrag.start.x || p.y != gDrag.start.y)) {
            // The picture follows the pointer, so the offset runs against it: from offset 10, a
            // press at x 100 and the pointer at 90 give 20. The level is not touched until the
            // button is released.
            gLine.alignX =
                Clamp(gDrag.startX + gDrag.start.x - p.x, gEditorSettings.xAlignMin, gEditorSettings.xAlignMax);
            gLine.alignY =
                Clamp(gDrag.startY + gDrag.start.y - p.y, gEditorSettings.yAlignMin, gEditorSettings.yAlignMax);
            InvalidateRect(hwnd, nullptr, 0);
        }
        return 0;
    case WM_LBUTTONUP:
        // A release without a press in this pane, or after a right click ended the drag, applies
        // nothing.
        if (!gDrag.dragging)
            return 0;
        gDrag.dragging = 0;
        ReleaseCapture();
        InvalidateRect(hwnd, nullptr, 0);
        if (gLine.dlg)
            SendMessage(gLine.dlg, WM_COMMAND, 1536, 0);
        return 0;
    case WM_LBUTTONDBLCLK:
        // The row under the pointer becomes the button command of its part: 300 / 146 is 2, which
        // opens the lower texture's choice with 1026.
        if (gLine.dlg && p.y / 146 < 3)
            SendMessage(gLine.dlg, WM_COMMAND, (WPARAM)(1024 + p.y / 146), 0);
        return 0;
    case WM_RBUTTONUP:
        // Ends the drag without command 1536, so its offsets are not applied here.
        if (gDrag.dragging) {
            gDrag.dragging = 0;
            ReleaseCapture();
        }
        if (gLine.dlg)
            PostCancel(gLine.dlg);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

namespace {

// Columns of the chain's sidedefs, left to right as seen from the shown side.
void PaintMultiView(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    std::vector<uint32_t> lines;
    for (const IndexNode* n = gLine.work; n; n = n->next)
        lines.push_back(n->value);
    // The chain runs from the list's last node to its head.
    if (gLine.side == 1)
        std::reverse(lines.begin(), lines.end());
    std::string caption = "L: ";
    int x = 0, limit = GetSystemMetrics(SM_CXSCREEN) - 8;
    int back = gDisplayConfig.roleColors[ROLE_PREVIEW_BACK];
    for (uint32_t line : lines) {
        if (x >= limit)
            break;
        const LineDef& l = gLevel.lineDefs[line];
        const Vertex& a = gLevel.vertexes[l.startVertex];
        const Vertex& b = gLevel.vertexes[l.endVertex];
        // The linedef's length in map units, one pixel each: a step of 64 by 48 is 80 wide.
        int width = (int)std::sqrt((double)(b.x - a.x) * (b.x - a.x) + (double)(b.y - a.y) * (b.y - a.y));
        uint32_t sd = gLine.side == 1 ? l.frontSide : l.backSide;
        // A linedef without a sidedef in the side list is left blank but still takes its width, so
        // the others keep their places.
        if (IndexListContains(gLine.sides, sd) && width > 0) {
            const SideDef& s = gLevel.sideDefs[sd];
            const char* names[3] = {s.upper, s.middle, s.lower};
            int right = std::min(x + width - 1, (int)r.right - 1);
            for (int p = 0; p < 3; p++) {
                std::string name = Name8(names[p]);
                int32_t entry = 0, kind = 0;
                LookUpTextureName(name.c_str(), &entry, &kind);
                DrawWallTexture(hwnd, dc, x, p * 128, right, p * 128 + 127, s.xOffset, s.yOffset, name.c_str(), kind,
                                entry, "+", back);
            }
            // Numbers are added while the caption is under 42 characters, so it ends only a little
            // past that.
            if (caption.size() < 42)
                caption += FormatText("%d ", (int)line);
        }
        x += width;
    }
    EndPaint(hwnd, &ps);
    SetWindowText(hwnd, caption.c_str());
}

}  // namespace

LRESULT ShowAlignMultiTexturesProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: PaintMultiView(hwnd); return 0;
    case WM_KEYDOWN:
    case WM_CHAR:
        // Any key closes the view. The dialog is passed along so that its button text is reset.
        if (gLine.dlg)
            CloseMultiView(gLine.dlg);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

int RunLineDefDialog(HWND owner, EditDialogParams* params)
{
    int temporary = 0;
    // temporary is set by BuildEditList and stays 0 for a list from params; FreeEditList is told
    // which.
    IndexNode* work = params && params->list ? params->list : BuildEditList(&temporary);
    if (!work || (int32_t)work->value >= gLevel.lineDefCount) {
        FreeEditList(&work, temporary);
        return 0;
    }
    // The dialog can be opened while another one runs; the outer state is put back at the end.
    LineDialog outer = gLine;
    gLine = LineDialog{};
    gLine.work = work;
    gLine.temporaryWork = temporary;
    int pushed = PushUndo(0);
    uint16_t changes = gLevel.changes;
    intptr_t r = DialogBoxParam(GetProgramInstance(), "EditLineDef2", owner, EditLineDef2DlgProc,
                                reinterpret_cast<LPARAM>(params));
    // An undo step for a dialog that changed nothing is taken off again. This is why each write to
    // the level must raise the change counter.
    if (pushed && gLevel.changes == changes)
        DiscardUndo();
    FreeIndexList(&gLine.sides);
    FreeEditList(&work, temporary);
    gCommandBusy = 0;
    gLine = outer;
    return r == 1;
}
