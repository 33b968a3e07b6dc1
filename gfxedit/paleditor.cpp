// paleditor.cpp - the PLAYPAL and COLORMAP editor's dialog, its loaders,
// the colour adjustments and the colour grid.
#include "gfxedit/paleditor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/appstate.h"
#include "common/dialoghooks.h"
#include "common/dlgutils.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "common/utils_window.h"
#include "core/fileio.h"
#include "core/lumpplace.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "gfxedit/palstate.h"
#include "gfxedit/pickers.h"
#include "gfxedit/palsave.h"
#include "gfxedit/palgen.h"
#include "mapview/mapdraw.h"
#include "mapview/palette.h"
#include "pictures/texeditor.h"
#include "platform/dialog.h"

// Runs a modeless dialog that edits the PLAYPAL and COLORMAP lumps in memory and shows one palette
// as a grid of 16 by 16 cells. The loaders read a lump when its buffer (gPlaypalData,
// gColormapData) is empty, and LoadPlaypalLump then copies one palette to gBasePalette and
// gEditPalette. ApplyColorAdjustment works out gEditPalette from gBasePalette and stores it back
// in the buffer; RefreshPaletteEditor makes the display palette from it and repaints. In colormap
// mode gEditPalette can hold mapped colours, and adjustments leave it alone. SaveLumps hands the
// buffers' contents on for saving, then reads both lumps again.
HWND gPaletteEditDialog = nullptr, gPaletteGrid = nullptr;
// Numbers count from 0 and the maxima are the last valid number, taken from the lump's size by the
// loaders.
int32_t gPaletteNumber = 0, gPaletteMaxNumber = 0, gColormapNumber = 0, gColormapMaxNumber = 0;
// gEditPalette is what the grid shows, gBasePalette the colours an adjustment starts from. Keeping
// the two apart lets a slider go back to 0 without rounding or clipping losses.
uint8_t gEditPalette[768], gBasePalette[768], gGreyRamp[768], gMainFilePalette[768], gPwadPalette0[768];
uint8_t gMainFileColormapRow[256];
// Both ends of the range belong to it, so a single selected cell has start equal to end.
int32_t gPaletteCurrentIndex = 0, gPaletteRangeStart = 0, gPaletteRangeEnd = 0;
// Each is kept within -255..255 and means percent or plain steps, depending on gAdjustPercent.
int32_t gAdjustRed = 0, gAdjustGreen = 0, gAdjustBlue = 0, gAdjustGamma = 0;
// gAllPalettes lets the colormap effect show on palettes other than 0; gRangeExtend follows the
// Shift key at each click or key press in the grid.
uint16_t gAdjustPercent = 1, gColormapMode = 0, gAllPalettes = 0, gAllColors = 0, gRangeExtend = 0, gShowGrid = 1,
         gShowSelection = 1;
uint16_t gGraphicPreview = 0, gGraphicFixed = 0;
int16_t gPreviewPictureNumber = 14;
uint16_t gPlaypalFromMainFile = 0, gPlaypalFromPwad = 0, gColormapFromMainFile = 0, gColormapFromPwad = 0;
// 1 looks the lump up in the merged directory, 2 in the main file's own; ReloadLumps reads from
// the source remembered here.
int32_t gPlaypalSource = 1, gColormapSource = 1;
uint16_t gSavePlaypal = 1, gSaveColormap = 1;
char gPaletteTargetName[260] = "";
char gPaletteProposal[260] = "";
static char gPlaypalFileName[260] = "", gColormapFileName[260] = "";

// Numbers above 14 share the last name, so a lump with more palettes stays inside the array.
const char* const gPaletteNames[15] = {"Base",          "Damage 1",       "Damage 2",      "Damage 3",
                                       "Damage 4",      "Damage 5",       "Damage 6",      "Damage 7",
                                       "Damage 8",      "Item Pickup 1",  "Item Pickup 2", "Item Pickup 3",
                                       "Item Pickup 4", "Radiation Suit", "unknown"};

namespace {

enum : int {
    ID_GRID = 60,
    ID_PALETTE = 1248,
    ID_COLORMAP = 1252,
    ID_RED = 1249,
    ID_GREEN = 1250,
    ID_BLUE = 1251,
    ID_GAMMA = 1256,
    UD_PALETTE = 650,
    UD_COLORMAP = 654,
    UD_RED = 651,
    UD_GREEN = 652,
    UD_BLUE = 653,
    UD_GAMMA = 659,
    TB_RED = 655,
    TB_GREEN = 656,
    TB_BLUE = 657,
    TB_GAMMA = 658,
};

// One adjustment: its edit, variable, up-down and trackbar.
struct Adjustment {
    int edit;
    int32_t* variable;
    int upDown;
    int trackbar;
};
const Adjustment kAdjustments[4] = {{ID_RED, &gAdjustRed, UD_RED, TB_RED},
                                    {ID_GREEN, &gAdjustGreen, UD_GREEN, TB_GREEN},
                                    {ID_BLUE, &gAdjustBlue, UD_BLUE, TB_BLUE},
                                    {ID_GAMMA, &gAdjustGamma, UD_GAMMA, TB_GAMMA}};

void FreeLumpBuffers()
{
    // Empty buffers are also the signal for the loaders to read from file again, so calling this
    // before a load drops the edits.
    gPlaypalData.clear();
    gPlaypalData.shrink_to_fit();
    gColormapData.clear();
    gColormapData.shrink_to_fit();
}

// Looks a lump up for a loader: in the merged directory (source 1) or the
// main file's own (2). Gives the owning slot, offset and size; 0 when missing.
int LocateLump(const char* name, int source, int* slot, int32_t* offset, int32_t* size)
{
    if (source == 2) {
        // The main file is slot 0, which is why the slot is fixed here and taken from the entry's
        // owner below.
        WadDiskEntry* e = FindLumpInMainFile(name, 0);
        if (!e)
            return 0;
        *slot = 0;
        *offset = e->offset;
        *size = e->size;
        return 1;
    }
    WadEntry* e = FindLump(gMasterDir, name, 0);
    if (!e)
        return 0;
    *slot = e->ownerSlot;
    *offset = e->offset;
    *size = e->size;
    return 1;
}

// The last argument asks for a signed number; without it -10 would show as 4294967286.
void SetSignedItem(HWND dlg, int id, int value) { SetDlgItemInt(dlg, id, (UINT)value, 1); }

// The adjustments' controls: ranges and positions.
void ResetAdjustmentControls(HWND dlg)
{
    for (const Adjustment& a : kAdjustments) {
        SendDlgItemMessage(dlg, a.upDown, UDM_SETRANGE32, (WPARAM)-255, 255);
        SendDlgItemMessage(dlg, a.upDown, UDM_SETPOS32, 0, *a.variable);
        // A trackbar takes both limits as 16-bit halves of one value: -255 masked to 16 bits is
        // 0xFF01, which reads back as -255. The mask keeps the sign bits out of the upper half,
        // where 255 goes.
        SendDlgItemMessage(dlg, a.trackbar, TBM_SETRANGE, 1, MAKELPARAM((unsigned)(-255) & 0xFFFF, 255));
        SendDlgItemMessage(dlg, a.trackbar, TBM_SETPOS, 1, *a.variable);
    }
}

void ShowWhereFrom(HWND dlg)
{
    CheckDlgButton(dlg, 1062, gPlaypalFromMainFile ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, 1063, gColormapFromMainFile ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, 1064, gPlaypalFromPwad ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, 1065, gColormapFromPwad ? BST_CHECKED : BST_UNCHECKED);
}

void ShowColormapModeControls(HWND dlg)
{
    // The two modes exclude each other: with a colormap shown, the cells are looked-up colours
    // rather than the palette's own, so the adjustment controls are switched off and the colormap
    // number is switched on.
    const int palette = gColormapMode ? 0 : 1;
    EnableWindow(GetDlgItem(dlg, ID_COLORMAP), !palette);
    EnableWindow(GetDlgItem(dlg, UD_COLORMAP), !palette);
    for (const Adjustment& a : kAdjustments)
        for (int id : {a.edit, a.upDown, a.trackbar})
            EnableWindow(GetDlgItem(dlg, id), palette);
    for (int id : {1027, 1031, 1032})
        EnableWindow(GetDlgItem(dlg, id), palette);
    SetDlgItemText(dlg, 1025, gColormapMode ? "Colormap" : "Edit Color");
    CheckDlgButton(dlg, 1057, gColormapMode ? BST_CHECKED : BST_UNCHECKED);
}

void CloseEditorState()
{
    // Runs from WM_DESTROY, so cancelling, closing and a refused start share this clean-up.
    FreeLumpBuffers();
    // The editor rebuilt gMapPalette from the colours being edited, so the drawing objects are
    // made anew before the map is redrawn.
    CreateDisplayPensAndBrushes();
    gEditorState = 1;
    if (gMainWindow)
        RedrawMap(gMainWindow, nullptr, &gMapRect, 1, 0);
    // While this handle equals the dialog, PaletteEditDlgProc sets the busy flags again on each
    // message. It is cleared before the flags so that later messages of the dying window leave
    // them at 0.
    gPaletteEditDialog = nullptr;
    gPaletteGrid = nullptr;
    gCommandBusy = gLevelBusy = gModalBusy = 0;
}

// Reads a number edit into *value limited to 0..max (written back when
// limited); 1 when it changed.
int ReadNumberEdit(HWND dlg, int id, int32_t* value, int32_t max)
{
    int32_t v = *value;
    GetDlgItemRelativeInt(dlg, id, &v);
    // std::clamp needs an upper bound no lower than the lower one, hence the inner max. With max
    // 13, a typed 20 becomes 13.
    const int32_t limited = std::clamp(v, 0, std::max(0, max));
    if (limited != v)
        SetDlgItemInt(dlg, id, (UINT)limited, 0);
    // Writing the edit above sends its change notice at once, and that nested call may have taken
    // the number already. The comparison then finds nothing new, and the palette is not loaded a
    // second time.
    if (limited == *value)
        return 0;
    *value = limited;
    return 1;
}

void OnInitDialog(HWND dlg)
{
    CenterDialog(dlg, 40);
    gCommandBusy = 1;
    gEditorState = 0;
    // Set before the loaders run: LoadPlaypalLump clears the adjustment edits only when this
    // handle is set, and the dialog procedure ignores commands without it.
    gPaletteEditDialog = dlg;
    gPaletteGrid = GetDlgItem(dlg, ID_GRID);
    gRangeExtend = 0;
    gGraphicPreview = 0;
    gPreviewPictureNumber = 14;
    gPaletteCurrentIndex = 0;
    gPaletteRangeStart = 0;
    // gAllColors is kept from an earlier opening of the dialog, so the range has to follow it
    // here.
    gPaletteRangeEnd = gAllColors ? 255 : 0;
    gAdjustRed = gAdjustGreen = gAdjustBlue = gAdjustGamma = 0;
    // Entry i is the grey i,i,i: entry 128 becomes 128,128,128.
    for (int i = 0; i < 256; ++i)
        gGreyRamp[i * 3] = gGreyRamp[i * 3 + 1] = gGreyRamp[i * 3 + 2] = (uint8_t)i;
    // Bytes left in the buffers would make the loaders skip reading.
    FreeLumpBuffers();
    // A main file without either lump cannot be edited: refuse, but go on.
    if (!ReadMainFilePalette(dlg, 0) || !ReadMainFileColormapRow(dlg, 0)) {
        DestroyWindowAndClear(&gPaletteEditDialog);
        return;
    }
    gPlaypalSource = gColormapSource = 1;
    // The palette number is kept from the last opening; the loader lowers it when this lump holds
    // fewer palettes.
    if (!LoadPlaypalLump(dlg, gPaletteNumber, 1)) {
        ErrorBox(dlg, "No PLAYPAL found ?");
        DestroyWindowAndClear(&gPaletteEditDialog);
        return;
    }
    // The save's proposed target: the level's PWAD, else the file the
    // PLAYPAL came from when that is no main file.
    gPaletteProposal[0] = 0;
    if (gCurrentFile.nameIndex >= 0 && !gCurrentFile.isMainIwad && gCurrentFile.name)
        snprintf(gPaletteProposal, sizeof gPaletteProposal, "%s", gCurrentFile.name);
    else if (gPlaypalFromPwad)
        snprintf(gPaletteProposal, sizeof gPaletteProposal, "%s", gPlaypalFileName);
    if (!LoadColormapLump(dlg, gColormapNumber, 1)) {
        ErrorBox(dlg, "No COLORMAP found?");
        DestroyWindowAndClear(&gPaletteEditDialog);
        return;
    }
    // Needs both lumps in memory, and must come before the display palette is built because it may
    // replace the colours in gEditPalette.
    ShowColormapEffect(gPaletteNumber);
    ApplyEditorDisplayPalette();
    CheckDlgButton(dlg, 1056, gShowGrid ? BST_CHECKED : BST_UNCHECKED);
    ShowColormapModeControls(dlg);
    // Unlike the display options, these two do not keep their last state: each opening starts with
    // both lumps marked for saving.
    gSavePlaypal = gSaveColormap = 1;
    CheckDlgButton(dlg, 1059, BST_CHECKED);
    CheckDlgButton(dlg, 1060, BST_CHECKED);
    CheckDlgButton(dlg, 1061, gShowSelection ? BST_CHECKED : BST_UNCHECKED);
    ShowWhereFrom(dlg);
    CheckDlgButton(dlg, 1066, gAllColors ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, 1068, gAllPalettes ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, 1067, gGraphicFixed ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, 1058, BST_UNCHECKED);
    // The ranges are set after loading because the maxima come from the lump sizes.
    SendDlgItemMessage(dlg, UD_PALETTE, UDM_SETRANGE32, 0, gPaletteMaxNumber);
    SendDlgItemMessage(dlg, UD_PALETTE, UDM_SETPOS32, 0, gPaletteNumber);
    SendDlgItemMessage(dlg, UD_COLORMAP, UDM_SETRANGE32, 0, gColormapMaxNumber);
    SendDlgItemMessage(dlg, UD_COLORMAP, UDM_SETPOS32, 0, gColormapNumber);
    ResetAdjustmentControls(dlg);
    SetDlgItemInt(dlg, ID_PALETTE, (UINT)gPaletteNumber, 0);
    SetDlgItemInt(dlg, ID_COLORMAP, (UINT)gColormapNumber, 0);
    for (const Adjustment& a : kAdjustments)
        SetSignedItem(dlg, a.edit, 0);
    // 1136 is the percent button, 1137 the one for plain steps.
    CheckRadioButton(dlg, 1136, 1137, gAdjustPercent == 1 ? 1136 : 1137);
}

// A where-from box: reload one lump from the main file (source 2) or the
// merged directory (source 1).
void ReloadFrom(HWND dlg, int isPalette, int source)
{
    // References pick the palette's or the colormap's variables, so one body serves both lumps.
    uint16_t& fromMain = isPalette ? gPlaypalFromMainFile : gColormapFromMainFile;
    uint16_t& fromPwad = isPalette ? gPlaypalFromPwad : gColormapFromPwad;
    int32_t& kept = isPalette ? gPlaypalSource : gColormapSource;
    const int mainBox = isPalette ? 1062 : 1063, pwadBox = isPalette ? 1064 : 1065;
    // Clearing the flag first makes it an answer: the loader sets it again only if the lump really
    // came from that kind of file.
    if (source == 2)
        fromMain = 0;
    else
        fromPwad = 0;
    // The loader reads only into an empty buffer, so the edited bytes are set aside and the buffer
    // cleared. They come back if the load fails; after a successful load the edits are gone.
    std::vector<uint8_t> keep = isPalette ? gPlaypalData : gColormapData;
    (isPalette ? gPlaypalData : gColormapData).clear();
    const int ok =
        isPalette ? LoadPlaypalLump(dlg, gPaletteNumber, source) : LoadColormapLump(dlg, gColormapNumber, source);
    if (!ok) {
        // Keep editing what was loaded rather than nothing.
        (isPalette ? gPlaypalData : gColormapData) = keep;
        ShowWhereFrom(dlg);
        return;
    }
    // A successful load from the main file unchecks the PWAD box and is remembered for later
    // reloads.
    if (source == 2 && fromMain) {
        CheckDlgButton(dlg, pwadBox, BST_UNCHECKED);
        kept = 2;
    } else if (source == 1 && fromPwad) {
        CheckDlgButton(dlg, mainBox, BST_UNCHECKED);
        kept = 1;
    } else if (source == 1) {
        // The merged directory led to a main file, so no PWAD supplied the lump: its box is
        // unchecked again and the remembered source stays as it was.
        CheckDlgButton(dlg, pwadBox, BST_UNCHECKED);
    }
    RefreshPaletteEditor(dlg);
}

// A number typed into the palette's or the colormap's edit shows that one.
void PaletteNumberTyped(HWND dlg)
{
    if (ReadNumberEdit(dlg, ID_PALETTE, &gPaletteNumber, gPaletteMaxNumber)) {
        SendDlgItemMessage(dlg, UD_PALETTE, UDM_SETPOS32, 0, gPaletteNumber);
        // With the lump already in memory this copies the chosen palette out of the buffer and
        // reads no file, so edits stored for other palettes survive the change of number.
        LoadPlaypalLump(dlg, gPaletteNumber, gPlaypalSource);
        RefreshPaletteEditor(dlg);
    }
}

void ColormapNumberTyped(HWND dlg)
{
    if (ReadNumberEdit(dlg, ID_COLORMAP, &gColormapNumber, gColormapMaxNumber)) {
        // No load is needed: gColormapData holds the whole lump, and the display picks its row by
        // gColormapNumber.
        SendDlgItemMessage(dlg, UD_COLORMAP, UDM_SETPOS32, 0, gColormapNumber);
        RefreshPaletteEditor(dlg);
    }
}

// Drops the edits: both lumps read again from where they came from.
void ReloadLumps(HWND dlg)
{
    // Without this both loaders would find their buffers full and keep the edited bytes.
    FreeLumpBuffers();
    LoadPlaypalLump(dlg, gPaletteNumber, gPlaypalSource);
    LoadColormapLump(dlg, gColormapNumber, gColormapSource);
    ShowWhereFrom(dlg);
    RefreshPaletteEditor(dlg);
}

// After a save the files and the level are read again behind the editor;
// the map keeps its view and the editor its state.
void SaveLumps(HWND dlg)
{
    // A save that is abandoned or fails leaves the buffers and the edits as they are.
    if (!SavePaletteLumps(dlg))
        return;
    if (gTextureEditorHooks.reloadLevelFromFiles)
        gTextureEditorHooks.reloadLevelFromFiles(dlg);
    // The loaders must see empty buffers, or the editor would go on with the bytes from before the
    // save instead of those now in the files.
    FreeLumpBuffers();
    gPlaypalSource = gColormapSource = 1;
    LoadPlaypalLump(dlg, gPaletteNumber, 1);
    LoadColormapLump(dlg, gColormapNumber, 1);
    gPlaypalFromPwad = gColormapFromPwad = 1;
    gPlaypalFromMainFile = gColormapFromMainFile = 0;
    ShowWhereFrom(dlg);
    RefreshPaletteEditor(dlg);
}

// Redraws the grid after one of its display options changed.
void RedrawGrid(HWND dlg)
{
    InvalidateRect(gPaletteGrid, nullptr, 0);
    UpdateWindow(dlg);
}

void ColormapModeClicked(HWND dlg)
{
    // Has to change before the calls below: ApplyColorAdjustment returns without recomputing while
    // colormap mode is on.
    gColormapMode = IsDlgButtonChecked(dlg, 1057) ? 1 : 0;
    ShowColormapModeControls(dlg);
    if (gColormapMode) {
        RefreshPaletteEditor(dlg);
    } else {
        // gEditPalette may hold mapped colours. They are replaced by the palette's own before the
        // adjustment runs, since that call ends by storing gEditPalette into the lump.
        memcpy(gEditPalette, gBasePalette, sizeof gEditPalette);
        ApplyColorAdjustment(dlg, ID_RED, &gAdjustRed, UD_RED, TB_RED);
    }
}

void GraphicPreviewClicked(HWND dlg)
{
    gGraphicPreview = gGraphicPreview ? 0 : 1;
    // Each switch to the preview moves on one picture unless the number is fixed; from the
    // starting 14 the first preview uses 15.
    if (gGraphicPreview && !gGraphicFixed)
        ++gPreviewPictureNumber;
    RedrawGrid(dlg);
}

// The where-from boxes: checking one reloads its lump from there,
// clearing it only forgets the choice.
struct WhereFromBox {
    int id;
    int isPalette;
    int source;  // 2 the main file, 1 the merged directory
    uint16_t* flag;
};
const WhereFromBox kWhereFromBoxes[] = {{1062, 1, 2, &gPlaypalFromMainFile},
                                        {1063, 0, 2, &gColormapFromMainFile},
                                        {1064, 1, 1, &gPlaypalFromPwad},
                                        {1065, 0, 1, &gColormapFromPwad}};

void WhereFromClicked(HWND dlg, const WhereFromBox& box)
{
    if (IsDlgButtonChecked(dlg, box.id))
        ReloadFrom(dlg, box.isPalette, box.source);
    else
        *box.flag = 0;
}

void AllColorsClicked(HWND dlg)
{
    gAllColors = IsDlgButtonChecked(dlg, 1066) ? 1 : 0;
    // Turning the option off shrinks the range to the current cell rather than bringing back an
    // earlier selection.
    gPaletteRangeStart = gAllColors ? 0 : gPaletteCurrentIndex;
    gPaletteRangeEnd = gAllColors ? 255 : gPaletteCurrentIndex;
    RefreshPaletteEditor(dlg);
}

// The check boxes that set an option and change nothing else.
bool OptionClicked(HWND dlg, int id)
{
    switch (id) {
    case 1056:
        gShowGrid = IsDlgButtonChecked(dlg, 1056) ? 1 : 0;
        RedrawGrid(dlg);
        return true;
    case 1061:
        gShowSelection = IsDlgButtonChecked(dlg, 1061) ? 1 : 0;
        RedrawGrid(dlg);
        return true;
    case 1067: gGraphicFixed = IsDlgButtonChecked(dlg, 1067) ? 1 : 0; return true;
    case 1059: gSavePlaypal = IsDlgButtonChecked(dlg, 1059) ? 1 : 0; return true;
    case 1060: gSaveColormap = IsDlgButtonChecked(dlg, 1060) ? 1 : 0; return true;
    case 1068:
        gAllPalettes = IsDlgButtonChecked(dlg, 1068) ? 1 : 0;
        // Needed at once, because the option decides whether a palette other than 0 is shown
        // through the colormap.
        RefreshPaletteEditor(dlg);
        return true;
    }
    return false;
}

void OnCommand(HWND dlg, int id, int code)
{
    (void)code;
    // Controls are tried in three groups: where-from boxes, plain options, then the rest. The
    // notification code is not looked at, so an edit's change notice and a button's click take the
    // same route.
    for (const WhereFromBox& box : kWhereFromBoxes)
        if (box.id == id) {
            WhereFromClicked(dlg, box);
            return;
        }
    if (OptionClicked(dlg, id))
        return;
    switch (id) {
    case ID_RED:
    case ID_GREEN:
    case ID_BLUE:
    case ID_GAMMA:
        for (const Adjustment& a : kAdjustments)
            if (a.edit == id)
                ApplyColorAdjustment(dlg, a.edit, a.variable, a.upDown, a.trackbar);
        return;
    case ID_PALETTE: PaletteNumberTyped(dlg); return;
    case ID_COLORMAP: ColormapNumberTyped(dlg); return;
    case 1136:
    case 1137:
        // The result is worked out again from the base colours in the new unit: a base of 200 with
        // an adjustment of 10 gives 220 as percent and 210 as plain steps. Passing red's controls
        // is enough, since the call recomputes the three channels and gamma together.
        gAdjustPercent = IsDlgButtonChecked(dlg, 1136) ? 1 : 0;
        ApplyColorAdjustment(dlg, ID_RED, &gAdjustRed, UD_RED, TB_RED);
        return;
    case 1025: EditPaletteColor(dlg); return;
    case 1026: MakePaletteGradient(dlg); return;
    case 1027: MakeGrayscaleColormap(dlg); return;
    case 1030:
        // Makes the colours now shown the new starting point, so later adjustments no longer go
        // back to the palette as loaded.
        StorePaletteEdit(gPaletteNumber);
        memcpy(gBasePalette, gEditPalette, sizeof gBasePalette);
        return;
    case 1031: MakeGrayscalePaletteStandard(dlg); return;
    case 1032: MakeGrayscalePaletteDoom(dlg); return;
    case 1033: CreateColormaps32(dlg); return;
    case 1034: ReloadLumps(dlg); return;
    case 1035: GetPaletteFromPicture(dlg); return;
    case 1036: ListDuplicateColors(dlg); return;
    case 108: SaveLumps(dlg); return;
    case IDCANCEL:
        // Edits not yet saved are dropped here without a question.
        FreeLumpBuffers();
        DestroyWindowAndClear(&gPaletteEditDialog);
        return;
    case 9:
        if (gDialogHooks.showHelpTopic)
            gDialogHooks.showHelpTopic("Palette Editing PLAYPAL ");
        return;
    case 1057: ColormapModeClicked(dlg); return;
    case 1058: GraphicPreviewClicked(dlg); return;
    case 1066: AllColorsClicked(dlg); return;
    }
}

void OnHScroll(HWND dlg, int code, HWND control)
{
    // Dragging gives live feedback; the end notice also covers moves made with the keyboard or by
    // clicking beside the thumb.
    if (code != TB_THUMBTRACK && code != TB_ENDTRACK)
        return;
    const int id = GetDlgCtrlID(control);
    for (const Adjustment& a : kAdjustments)
        if (a.trackbar == id) {
            const int pos = (int)SendMessage(control, TBM_GETPOS, 0, 0);
            // Skipping an unchanged position avoids needless recomputing. Otherwise the edit is
            // written, and its change notice runs ApplyColorAdjustment.
            if (pos != *a.variable) {
                *a.variable = pos;
                SetSignedItem(dlg, a.edit, pos);
            }
        }
}

void OnVScroll(HWND dlg, int code, HWND control)
{
    if (code != SB_LINEUP && code != SB_LINEDOWN && code != SB_THUMBPOSITION && code != SB_THUMBTRACK &&
        code != SB_ENDSCROLL)
        return;
    struct Row {
        int upDown, edit;
        int32_t* variable;
    };
    const Row rows[] = {{UD_PALETTE, ID_PALETTE, &gPaletteNumber},    {UD_RED, ID_RED, &gAdjustRed},
                        {UD_GREEN, ID_GREEN, &gAdjustGreen},          {UD_BLUE, ID_BLUE, &gAdjustBlue},
                        {UD_COLORMAP, ID_COLORMAP, &gColormapNumber}, {UD_GAMMA, ID_GAMMA, &gAdjustGamma}};
    const int id = GetDlgCtrlID(control);
    for (const Row& r : rows)
        if (r.upDown == id) {
            // The position is in the low 16 bits and the high word is a status, so the low word is
            // taken and given its sign back: 0xFFF6 becomes -10.
            const int pos = (int16_t)LOWORD(SendMessage(control, UDM_GETPOS, 0, 0));
            if (pos != *r.variable) {
                // The edit's change notice takes the number (and for the
                // palette and map numbers loads them).
                if (r.edit == ID_PALETTE || r.edit == ID_COLORMAP)
                    SetDlgItemInt(dlg, r.edit, (UINT)pos, 0);
                else {
                    *r.variable = pos;
                    // Here the variable is set before the edit. For the palette and colormap
                    // numbers it must keep its old value, because ReadNumberEdit reports a change
                    // only when edit and variable differ.
                    SetSignedItem(dlg, r.edit, pos);
                }
            }
        }
}

}  // namespace

void OpenPaletteEditor(HWND owner)
{
    // One editor at a time: the handle is set while the dialog initialises and cleared when it is
    // destroyed.
    if (gPaletteEditDialog)
        return;
    CreateDialogParam(gInstance, "PaletteEdit", owner, PaletteEditDlgProc, 0);
}

intptr_t PaletteEditDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    // Repeated on each message, so the rest of the program stays locked out even if something
    // cleared these flags while the dialog was open.
    if (gPaletteEditDialog == dlg) {
        gCommandBusy = 1;
        gEditorState = 0;
        gLevelBusy = 1;
        gModalBusy = 1;
    }
    switch (message) {
    case WM_INITDIALOG: OnInitDialog(dlg); return 1;
    case WM_COMMAND:
        // Controls can send notices before the dialog is initialised or while it goes away, when
        // there are no lumps to act on.
        if (!gPaletteEditDialog)
            return 0;
        OnCommand(dlg, LOWORD(wParam), HIWORD(wParam));
        return 1;
    case WM_HSCROLL: OnHScroll(dlg, LOWORD(wParam), (HWND)lParam); return 1;
    case WM_VSCROLL: OnVScroll(dlg, LOWORD(wParam), (HWND)lParam); return 1;
    case WM_CLOSE:
        FreeLumpBuffers();
        DestroyWindowAndClear(&gPaletteEditDialog);
        return 1;
    case WM_DESTROY: CloseEditorState(); return 1;
    }
    return 0;
}

// --- loaders ---

// Reads lump `name` of source into *data when it holds at least one whole
// table of `unit` bytes ("%s size is too small=%d" otherwise); 1, with the
// lump's file and size.
static int ReadTableLump(HWND dlg, const char* name, int32_t unit, int source, WadSlot* file,
                         std::vector<uint8_t>* data, int32_t* size)
{
    int slot = 0;
    int32_t offset = 0;
    if (!LocateLump(name, source, &slot, &offset, size))
        return 0;
    // At least one whole table is required, which keeps the callers' size / unit - 1 from going
    // below 0.
    if (*size < unit) {
        ErrorBox(dlg, "%s size is too small=%d", name, *size);
        return 0;
    }
    if (!FetchWadSlotFor(dlg, file, slot, nullptr))
        return 0;
    std::vector<uint8_t> bytes;
    // A PWAD's table may be saved back into it, and another program may
    // have rewritten the file since it was opened: it is read where the
    // file's directory, read again, puts it now.
    int32_t now = 0;
    const int read = !file->isMainIwad && file->name
                         ? ReadLumpWhereItIsNow(dlg, file->name, name, offset, *size, "Nothing was read.", &bytes, &now)
                         : ReadLumpInto(file->stream, offset, *size, &bytes);
    // *data is touched only after a complete read, so a failed load leaves the caller's buffer
    // empty and the next call tries again.
    if (!read)
        return 0;
    *data = std::move(bytes);
    return 1;
}

int LoadPlaypalLump(HWND dlg, int32_t n, int source)
{
    if (n < 0)
        return 0;
    // With the buffer filled, source is ignored and the edited lump is used; this is how switching
    // palettes keeps the edits.
    if (gPlaypalData.empty()) {
        WadSlot file;
        int32_t size = 0;
        if (!ReadTableLump(dlg, "PLAYPAL", 768, source, &file, &gPlaypalData, &size))
            return 0;
        // 14 palettes take 10752 bytes: 10752 / 768 - 1 = 13. An incomplete table at the end is
        // not counted.
        gPaletteMaxNumber = size / 768 - 1;
        if (gPaletteNumber > gPaletteMaxNumber) {
            gPaletteNumber = gPaletteMaxNumber;
            if (dlg)
                SetDlgItemInt(dlg, ID_PALETTE, (UINT)gPaletteNumber, 0);
        }
        snprintf(gPlaypalFileName, sizeof gPlaypalFileName, "%s", file.name ? file.name : "");
        if (file.isMainIwad) {
            gPlaypalFromMainFile = 1;
            gPlaypalFromPwad = 0;
        } else {
            gPlaypalFromMainFile = 0;
            gPlaypalFromPwad = 1;
            // Keeps the PWAD's first palette as read, before edits reach the buffer.
            memcpy(gPwadPalette0, gPlaypalData.data(), 768);
        }
    }
    // The maximum may have been found just now, so a number from an earlier, longer lump is
    // limited before it is used as an offset.
    n = std::clamp(n, 0, gPaletteMaxNumber);
    memcpy(gEditPalette, gPlaypalData.data() + (size_t)n * 768, 768);
    memcpy(gWorkPalette, gEditPalette, 768);
    memcpy(gBasePalette, gEditPalette, 768);
    // The base now includes any adjustments stored earlier; leaving the values would apply them a
    // second time at the next recomputation. They are zeroed before the edits, whose change
    // notices lead back into ApplyColorAdjustment.
    gAdjustRed = gAdjustGreen = gAdjustBlue = gAdjustGamma = 0;
    if (dlg && gPaletteEditDialog)
        for (const Adjustment& a : kAdjustments)
            SetSignedItem(dlg, a.edit, 0);
    return 1;
}

int LoadColormapLump(HWND dlg, int32_t n, int source)
{
    if (n < 0)
        return 0;
    // The whole lump is loaded, and n is merely checked for being negative; which map is used
    // depends on gColormapNumber at display time.
    if (!gColormapData.empty())
        return 1;
    // A lump without one whole map has nothing to edit.
    WadSlot file;
    int32_t size = 0;
    if (!ReadTableLump(dlg, "COLORMAP", 256, source, &file, &gColormapData, &size))
        return 0;
    // 34 maps take 8704 bytes: 8704 / 256 - 1 = 33.
    gColormapMaxNumber = size / 256 - 1;
    if (gColormapNumber > gColormapMaxNumber) {
        gColormapNumber = gColormapMaxNumber;
        if (dlg)
            SetDlgItemInt(dlg, ID_COLORMAP, (UINT)gColormapNumber, 0);
    }
    snprintf(gColormapFileName, sizeof gColormapFileName, "%s", file.name ? file.name : "");
    gColormapFromMainFile = file.isMainIwad ? 1 : 0;
    gColormapFromPwad = file.isMainIwad ? 0 : 1;
    return 1;
}

// One block of a main-file lump; 0 after a message.
static int ReadMainFileBlock(HWND dlg, const char* name, int blockSize, int32_t n, uint8_t* out)
{
    WadDiskEntry* e = FindLumpInMainFile(name, 0);
    if (!e) {
        ErrorBox(dlg, "The main file holds no %s", name);
        return 0;
    }
    if (e->size < blockSize) {
        ErrorBox(dlg, "%s size is too small=%d", name, e->size);
        return 0;
    }
    // Only whole blocks can be asked for; a remainder at the lump's end has no number.
    if (n < 0 || n > e->size / blockSize - 1) {
        ErrorBox(dlg, "Invalid %s number=%hd", name, (int16_t)n);
        return 0;
    }
    WadSlot file;
    if (!FetchWadSlotFor(dlg, &file, 0, nullptr))
        return 0;
    std::vector<uint8_t> block;
    // Blocks follow each other without gaps, so palette 2 starts 1536 bytes into PLAYPAL.
    if (!ReadLumpInto(file.stream, e->offset + n * blockSize, blockSize, &block))
        return 0;
    // out must have room for blockSize bytes; both callers pass an array of exactly that size.
    memcpy(out, block.data(), (size_t)blockSize);
    return 1;
}

int ReadMainFilePalette(HWND dlg, int32_t n) { return ReadMainFileBlock(dlg, "PLAYPAL", 768, n, gMainFilePalette); }

int ReadMainFileColormapRow(HWND dlg, int32_t n)
{
    return ReadMainFileBlock(dlg, "COLORMAP", 256, n, gMainFileColormapRow);
}

void StorePaletteEdit(int32_t n)
{
    // Does nothing unless the whole palette lies in the buffer, which also covers an empty buffer.
    // Palette 13 needs 14 * 768 = 10752 bytes.
    if (n < 0 || gPlaypalData.size() < (size_t)(n + 1) * 768)
        return;
    memcpy(gPlaypalData.data() + (size_t)n * 768, gEditPalette, 768);
}

// --- adjustments ---

void ApplyColorAdjustment(HWND dlg, int editId, int32_t* variable, int upDownId, int trackbarId)
{
    // A positive editId takes the number from that edit and brings its up-down and trackbar into
    // line. With -1 the variable is not used and may be null.
    if (editId > 0) {
        GetDlgItemRelativeInt(dlg, editId, variable);
        const int32_t limited = std::clamp(*variable, -255, 255);
        if (limited != *variable) {
            *variable = limited;
            SetSignedItem(dlg, editId, limited);
        }
        // This message carries a 16-bit position, so a negative value is masked down to its low
        // word.
        SendDlgItemMessage(dlg, upDownId, UDM_SETPOS, 0, MAKELPARAM((unsigned)*variable & 0xFFFF, 0));
        SendDlgItemMessage(dlg, trackbarId, TBM_SETPOS, 1, *variable);
    }
    // In colormap mode gEditPalette may hold mapped colours, and going on would store colours over
    // the palette. The number just read is kept.
    if (gColormapMode)
        return;
    const int start = std::clamp(gPaletteRangeStart, 0, 255), end = std::clamp(gPaletteRangeEnd, 0, 255);
    const int32_t adjust[3] = {gAdjustRed, gAdjustGreen, gAdjustBlue};
    for (int i = start; i <= end; ++i)
        for (int c = 0; c < 3; ++c) {
            // Starts from the base each time, so repeated calls do not add up. Gamma is applied to
            // the channel's result: base 100 with red 50 and gamma 10 gives 150, then 165 as
            // percent, or 160 as plain steps.
            int v = gBasePalette[i * 3 + c];
            v = gAdjustPercent ? v + (adjust[c] * v) / 100 : v + adjust[c];
            if (gAdjustGamma)
                v = gAdjustPercent ? v + (gAdjustGamma * v) / 100 : v + gAdjustGamma;
            // Limited only at the end, so a channel pushed above 255 by its own adjustment can
            // still be brought back by a negative gamma.
            gEditPalette[i * 3 + c] = (uint8_t)std::clamp(v, 0, 255);
        }
    // The grid's click handler passes -1: the newly selected range shows the adjustments, but
    // nothing is stored in the lump, and the caller refreshes.
    if (editId == -1)
        return;
    StorePaletteEdit(gPaletteNumber);
    RefreshPaletteEditor(dlg);
}

void ShowColormapEffect(int32_t n)
{
    // Outside colormap mode gEditPalette is left as it is, and so is a palette other than 0 unless
    // gAllPalettes is set.
    if (!(n == 0 || gAllPalettes) || !gColormapMode || gColormapData.empty())
        return;
    if (n < 0 || gPlaypalData.size() < (size_t)(n + 1) * 768)
        return;
    if (gColormapData.size() < (size_t)(gColormapNumber + 1) * 256)
        return;
    // Reads the stored palette, not gEditPalette, because this runs at each refresh and would
    // otherwise map colours already mapped.
    const uint8_t* palette = gPlaypalData.data() + (size_t)n * 768;
    const uint8_t* map = gColormapData.data() + (size_t)gColormapNumber * 256;
    // If map[5] is 200, cell 5 shows the red, green and blue of colour 200.
    for (int i = 0; i < 256; ++i)
        memcpy(gEditPalette + i * 3, palette + map[i] * 3, 3);
}

void ApplyEditorDisplayPalette()
{
    memcpy(gWorkPalette, gEditPalette, 768);
    BuildLogicalPalette(&gMapPalette, gEditPalette, gPaletteScratchRgb, 0, 0, 0, 0, 0);
}

void RefreshPaletteEditor(HWND dlg)
{
    // The order matters: the effect fills gEditPalette, the display palette is built from it, and
    // only then is the grid painted with it.
    ShowColormapEffect(gPaletteNumber);
    ApplyEditorDisplayPalette();
    if (gPaletteGrid)
        InvalidateRect(gPaletteGrid, nullptr, 0);
    if (dlg)
        UpdateWindow(dlg);
    if (gPaletteGrid)
        UpdateWindow(gPaletteGrid);
}

// --- the grid ---

static void GridCellSize(HWND grid, int* w, int* h)
{
    RECT r;
    // Cells are at least one pixel in size, since SelectPaletteCell divides by them. Whole pixels
    // leave a strip over: a grid 330 wide has cells of 20 and 10 pixels unused.
    GetClientRect(grid, &r);
    *w = std::max(1, (int)r.right / 16);
    *h = std::max(1, (int)r.bottom / 16);
}

void SelectPaletteCell(HWND grid, int x, int y, int key)
{
    int w, h;
    GridCellSize(grid, &w, &h);
    // -1 means no cell was hit; the range check further down then leaves the selection alone.
    int column = -1, row = -1;
    const int current = gPaletteCurrentIndex;
    if (key == 0) {
        if (x >= 0 && y >= 0) {
            column = x / w;
            row = y / h;
        }
    } else {
        // Key moves start from the current cell, taken apart as index 37 = row 2, column 5.
        column = current % 16;
        row = current / 16;
        switch (key) {
        case VK_HOME: column = row = 0; break;
        case VK_END: column = row = 15; break;
        case VK_LEFT:
            if (column > 0)
                --column;
            else if (row > 0)
                column = 15, --row;
            else
                column = 15;
            break;
        case VK_RIGHT:
            // At the end of a row the move continues at the start of the next; on cell 255 it
            // stays put.
            if (column < 15)
                ++column;
            else if (row < 15)
                column = 0, ++row;
            break;
        case VK_UP:
            if (row > 0)
                --row;
            break;
        case VK_DOWN:
            if (row < 15)
                ++row;
            break;
        default: return;
        }
    }
    // The column is checked by itself because a click in the strip right of the cells gives column
    // 16, which would otherwise select the first cell of the next row.
    if (column >= 0 && column < 16 && row >= 0 && row * 16 + column < 256) {
        gPaletteCurrentIndex = row * 16 + column;
        if (!gRangeExtend && !gAllColors) {
            gPaletteRangeStart = gPaletteRangeEnd = gPaletteCurrentIndex;
        } else {
            // An extended range grows but does not shrink: from 10, Shift and 20 give 10..20, and
            // Shift with 15 after that leaves 10..20.
            gPaletteRangeStart = std::min(gPaletteRangeStart, gPaletteCurrentIndex);
            gPaletteRangeEnd = std::max(gPaletteRangeEnd, gPaletteCurrentIndex);
        }
    }
    InvalidateRect(grid, nullptr, 0);
    if (gPaletteEditDialog)
        UpdateWindow(gPaletteEditDialog);
    UpdateWindow(grid);
}

void PaintPaletteGrid(HWND grid)
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint also run in preview mode, because they mark the area as painted;
    // without them the paint message would keep coming.
    HDC dc = BeginPaint(grid, &ps);
    if (gGraphicPreview) {
        // The area keeps what it showed; only the fields follow.
        EndPaint(grid, &ps);
        ShowPaletteCellInfo(gPaletteEditDialog);
        return;
    }
    int w, h;
    GridCellSize(grid, &w, &h);
    // The brushes below name colours by palette index, so the display palette has to be selected
    // first.
    HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 1);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    for (int i = 0; i < 256; ++i) {
        const int x = (i % 16) * w, y = (i / 16) * h;
        HBRUSH brush = CreateSolidBrush(PALETTEINDEX(i));
        if (gShowGrid) {
            HGDIOBJ oldBrush = SelectObject(dc, brush);
            Rectangle(dc, x, y, x + w, y + h);
            // A brush must be out of the device context before it is deleted.
            SelectObject(dc, oldBrush);
        } else {
            RECT r{x, y, x + w, y + h};
            FillRect(dc, &r, brush);
        }
        DeleteObject(brush);
    }
    // Painted after the cells so that the hatched frames are not covered by them.
    if (gShowSelection)
        for (int i = std::max(0, gPaletteRangeStart); i <= std::min(255, gPaletteRangeEnd); ++i) {
            const int x = (i % 16) * w, y = (i / 16) * h;
            FrameColourCellHatched(dc, x, y, x + w, y + h);
        }
    SelectObject(dc, oldPen);
    EndPaint(grid, &ps);
    // The text fields are filled as part of painting, so repainting the grid is enough to bring
    // them up to date.
    ShowPaletteCellInfo(gPaletteEditDialog);
    (void)old;
}

void ShowPaletteCellInfo(HWND dlg)
{
    if (!dlg)
        return;
    if (gPaletteNumber < 0)
        gPaletteNumber = 0;
    const char* name = gPaletteNames[std::min(gPaletteNumber, 14)];
    if (gPaletteCurrentIndex >= 256)
        return;
    const int i = gPaletteCurrentIndex;
    const int r = gEditPalette[i * 3], g = gEditPalette[i * 3 + 1], b = gEditPalette[i * 3 + 2];
    int mapValue = 0;
    // The maps lie one after another: map 2, colour 5 is byte 517. If that byte is not in the
    // buffer, the field shows 0.
    const size_t at = (size_t)gColormapNumber * 256 + i;
    if (at < gColormapData.size())
        mapValue = gColormapData[at];
    SetDlgItemInt(dlg, 66, (UINT)i, 0);
    SetDlgItemInt(dlg, 1172, (UINT)mapValue, 0);
    SetDlgItemInt(dlg, 1173, (UINT)gPaletteRangeStart, 0);
    SetDlgItemInt(dlg, 1174, (UINT)gPaletteRangeEnd, 0);
    SetDlgItemInt(dlg, 67, (UINT)r, 0);
    SetDlgItemInt(dlg, 68, (UINT)g, 0);
    SetDlgItemInt(dlg, 69, (UINT)b, 0);
    char text[16];
    // 255, 0, 16 is shown as FF-00-10.
    snprintf(text, sizeof text, "%02X-%02X-%02X", r, g, b);
    SetDlgItemText(dlg, 1168, text);
    SetDlgItemText(dlg, 1169, name);
    SetDlgItemText(dlg, 1170, gPlaypalFileName);
    SetDlgItemText(dlg, 1171, gColormapFileName);
}

LRESULT EditPalClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    // The grid paints itself: a child's own paint message is where its
    // picture is drawn on both desktops.
    if (message == WM_PAINT && gPaletteEditDialog) {
        PaintPaletteGrid(hwnd);
        return 0;
    }
    if (!gPaletteEditDialog)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_LBUTTONDOWN:
        // The high bit tells that Shift is down at this moment.
        gRangeExtend = (GetAsyncKeyState(VK_SHIFT) & 0x8000) ? 1 : 0;
        SelectPaletteCell(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), 0);
        // Shows the current adjustments on the new range without storing them; the refresh that
        // follows builds the display palette from the result.
        ApplyColorAdjustment(gPaletteEditDialog, -1, nullptr, 0, 0);
        RefreshPaletteEditor(gPaletteEditDialog);
        SetFocus(hwnd);
        return 0;
    case WM_LBUTTONDBLCLK:
        // Posted rather than sent, so this mouse message is finished before the colour command
        // starts.
        PostMessage(gPaletteEditDialog, WM_COMMAND, 1025, 0);
        SetFocus(hwnd);
        return 0;
    case WM_RBUTTONUP: PostMessage(gPaletteEditDialog, WM_COMMAND, 1025, 0); return 0;
    case WM_KEYDOWN:
        gRangeExtend = (GetAsyncKeyState(VK_SHIFT) & 0x8000) ? 1 : 0;
        // A key moves the selection and repaints, but unlike a click it does not apply the
        // adjustments to the new range.
        SelectPaletteCell(hwnd, 0, 0, (int)wParam);
        SetFocus(hwnd);
        return 0;
    case WM_CHAR:
        if (wParam == 27)
            PostMessage(gPaletteEditDialog, WM_COMMAND, IDCANCEL, 0);
        else if (wParam == '\r')
            PostMessage(gPaletteEditDialog, WM_COMMAND, 1025, 0);
        return 0;
    // Claims the arrows, Enter and Escape for the grid; the dialog's own keyboard handling would
    // otherwise use them to move the focus or press buttons.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
