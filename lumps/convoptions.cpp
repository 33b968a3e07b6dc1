// convoptions.cpp - the conversion settings dialog "LumpImportExportOptions".
#include "lumps/convoptions.h"

#include <algorithm>

#include "common/controldisplay.h"
#include "common/controlsettings.h"
#include "common/dlgutils.h"
#include "common/gdires.h"
#include "common/msgdialog.h"
#include "common/utils_window.h"
#include "gfxedit/pickers.h"
#include "platform/dialog.h"
#include "platform/window.h"

namespace {

// The numbering matters as well as the names. ReadPair takes the second button of a pair as the
// first id plus one, and InitDialog disables the four size fields by counting from ID_MAX_WIDTH to
// ID_MIN_HEIGHT, so both runs must stay consecutive.
enum {
    ID_BMP = 1056,
    ID_PCX = 1057,
    ID_MID = 1058,
    ID_MUS = 1059,
    ID_WAV = 1060,
    ID_SND = 1061,
    ID_COLOR = 1024,
    ID_MUS_TO_MIDI = 1248,
    ID_MIDI_TO_MUS = 1249,
    ID_MAX_WIDTH = 1250,
    ID_MAX_HEIGHT = 1251,
    ID_MIN_WIDTH = 1252,
    ID_MIN_HEIGHT = 1253,
    // Sent by the transparent colour dialog with the chosen index.
    CMD_TRANSPARENT_CHOSEN = 1537,
};

// The block of the open dialog (it is modal: one at a time).
LumpOptionsBlock* gOpenBlock = nullptr;
// Edited in place of the caller's block, which Accept overwrites only on OK; after Cancel the
// caller's values are as they were.
LumpOptionsBlock gWorking;

// Keeps the low 16 bits as a signed number: 0x10001 gives 1, 0xFFFF gives -1.
int16_t Low(int32_t word) { return (int16_t)(uint16_t)(uint32_t)word; }

int16_t Clamp(int value, int low, int high) { return (int16_t)std::clamp(value, low, high); }

// The number is cut to 16 bits before any range check, so 70000 arrives as 4464 and 40000 as
// -25536; the clamps in Accept then bring these to a limit where needed.
int ReadNumber(HWND dlg, int id) { return (int)(int16_t)(uint16_t)GetDlgItemInt(dlg, id, nullptr, 1); }

void Enable(HWND dlg, int id, int on) { EnableWindow(GetDlgItem(dlg, id), on); }

// Fills the controls from a copy of the block and greys out those the mode has no use for. A radio
// pair left unchecked here keeps its word through ReadPair.
void InitDialog(HWND dlg, LumpOptionsBlock* block)
{
    gOpenBlock = block;
    gWorking = *block;
    CenterDialog(dlg, 0);
    int mode = Low(gWorking.mode);
    // The picture pair is neither enabled nor checked for an import, so pictureFormat passes
    // through unchanged.
    if (mode == LUMP_OPTIONS_IMPORT) {
        Enable(dlg, ID_BMP, 0);
        Enable(dlg, ID_PCX, 0);
    } else if (mode == LUMP_OPTIONS_EXPORT) {
        for (int id = ID_MAX_WIDTH; id <= ID_MIN_HEIGHT; id++)
            Enable(dlg, id, 0);
        CheckDlgButton(dlg, Low(gWorking.pictureFormat) ? ID_PCX : ID_BMP, BST_CHECKED);
    } else {
        for (int id : {ID_MUS_TO_MIDI, ID_MIDI_TO_MUS, ID_BMP, ID_PCX, ID_MID, ID_MUS, ID_WAV, ID_SND})
            Enable(dlg, id, 0);
    }
    // With textures no pair gets a check mark, so all three format words come back as they went
    // in.
    if (mode != LUMP_OPTIONS_TEXTURES) {
        CheckDlgButton(dlg, Low(gWorking.musicFormat) ? ID_MUS : ID_MID, BST_CHECKED);
        CheckDlgButton(dlg, Low(gWorking.soundFormat) ? ID_SND : ID_WAV, BST_CHECKED);
    }
    // These two numbers live in globals, not in the block, and are shown in every mode.
    SetDlgItemInt(dlg, ID_MUS_TO_MIDI, (UINT)(int)gMidiDivision, 1);
    SetDlgItemInt(dlg, ID_MIDI_TO_MUS, (UINT)(int)gMidi2MusTicks, 1);
    SetDlgItemInt(dlg, ID_MAX_WIDTH, (UINT)(int)Low(gWorking.maxWidth), 1);
    SetDlgItemInt(dlg, ID_MAX_HEIGHT, (UINT)(int)Low(gWorking.maxHeight), 1);
    SetDlgItemInt(dlg, ID_MIN_WIDTH, (UINT)(int)Low(gWorking.minWidth), 1);
    SetDlgItemInt(dlg, ID_MIN_HEIGHT, (UINT)(int)Low(gWorking.minHeight), 1);
}

// The word of a radio pair: first 0, second 1, neither: as it came.
void ReadPair(HWND dlg, int first, int32_t* word)
{
    if (IsDlgButtonChecked(dlg, first) == BST_CHECKED)
        *word = 0;
    else if (IsDlgButtonChecked(dlg, first + 1) == BST_CHECKED)
        *word = 1;
}

// Gathers the controls into gWorking, brings the numbers into range, and only then copies the
// whole to the caller's block and closes with 1, the result EditLumpConversionOptions takes as OK.
void Accept(HWND dlg)
{
    ReadPair(dlg, ID_BMP, &gWorking.pictureFormat);
    ReadPair(dlg, ID_MID, &gWorking.musicFormat);
    ReadPair(dlg, ID_WAV, &gWorking.soundFormat);
    gMidiDivision = Clamp(ReadNumber(dlg, ID_MUS_TO_MIDI), 1, 999);
    gMidi2MusTicks = Clamp(ReadNumber(dlg, ID_MIDI_TO_MUS), 1, 999);
    // Read into 16-bit locals because the clamp works through int16_t pointers while the block
    // holds 32-bit words.
    int16_t minWidth = (int16_t)ReadNumber(dlg, ID_MIN_WIDTH);
    int16_t minHeight = (int16_t)ReadNumber(dlg, ID_MIN_HEIGHT);
    int16_t maxWidth = (int16_t)ReadNumber(dlg, ID_MAX_WIDTH);
    int16_t maxHeight = (int16_t)ReadNumber(dlg, ID_MAX_HEIGHT);
    ClampLumpOptionSizes(&minWidth, &minHeight, &maxWidth, &maxHeight);
    gWorking.minWidth = minWidth;
    gWorking.minHeight = minHeight;
    gWorking.maxWidth = maxWidth;
    gWorking.maxHeight = maxHeight;
    gWorking.mode = gOpenBlock->mode;
    *gOpenBlock = gWorking;
    EndDialog(dlg, 1);
}

void ShowHelp(HWND dlg)
{
    MessageWindow(dlg, MSGW_HELP, "Help", "Here you set default data formats & options for Lump conversion.", "",
                  "The transparent color should only be changed if you",
                  "have an image that requires a different value from the normal default.",
                  "The transparent color is used to calculate 'see through' areas.", "",
                  "To determine the color index value of a graphic, paste it on top of",
                  "an image large enough to contain the image (see Graphics Editor- Edit menu)",
                  "and move the cursor over the color in question. The upper left color box",
                  "shows you the color as the cursor passes over the image.", "",
                  "For more information, press Help in the prior Dialog", (const char*)nullptr);
}

}  // namespace

// The maxima go first because each is the upper limit for its minimum. A minimum of 300 with a
// maximum of 200 becomes 200; a maximum of 0 becomes 1 and forces the minimum to 1. No limit can
// thus fall below 1.
void ClampLumpOptionSizes(int16_t* minWidth, int16_t* minHeight, int16_t* maxWidth, int16_t* maxHeight)
{
    *maxWidth = Clamp(*maxWidth, 1, 2048);
    *maxHeight = Clamp(*maxHeight, 1, 2048);
    *minWidth = Clamp(*minWidth, 1, *maxWidth);
    *minHeight = Clamp(*minHeight, 1, *maxHeight);
}

// The values are positional: formats as picture, music, sound, then sizes as minimum width and
// height, maximum width and height. StoreLumpOptions must use the same indexes.
LumpOptionsBlock LumpOptionsFromSettings(int32_t mode)
{
    const int16_t* kinds = gEditorSettings.exportKinds;
    const int16_t* sizes = gEditorSettings.convertSizes;
    return {mode, kinds[0], kinds[1], kinds[2], sizes[0], sizes[1], sizes[2], sizes[3]};
}

// The mode is not stored; it only shapes the dialog.
void StoreLumpOptions(const LumpOptionsBlock& block)
{
    int16_t* kinds = gEditorSettings.exportKinds;
    int16_t* sizes = gEditorSettings.convertSizes;
    kinds[0] = Low(block.pictureFormat);
    kinds[1] = Low(block.musicFormat);
    kinds[2] = Low(block.soundFormat);
    sizes[0] = Low(block.minWidth);
    sizes[1] = Low(block.minHeight);
    sizes[2] = Low(block.maxWidth);
    sizes[3] = Low(block.maxHeight);
}

// Returns 1 once the settings are stored, 0 for any other dialog result, which leaves
// gEditorSettings' formats and sizes alone.
int EditLumpConversionOptions(HWND owner, int32_t mode)
{
    LumpOptionsBlock block = LumpOptionsFromSettings(mode);
    if (DialogBoxParam(GetProgramInstance(), "LumpImportExportOptions", owner, LumpImportExportOptionsDlgProc,
                       (LPARAM)&block) != 1)
        return 0;
    StoreLumpOptions(block);
    return 1;
}

// The dialog hands back a palette rebuilt with the new colour; the map's
// own palette stays the map's.
static void ChooseTransparentColorOverMap(HWND owner)
{
    HPALETTE palette = gMapPalette;
    ChooseTransparentColor(owner, &palette);
    // Only a handle that differs from the map's is deleted here, as gMapPalette remains in use
    // after the dialog.
    if (palette && palette != gMapPalette)
        DeleteObject(palette);
}

intptr_t LumpImportExportOptionsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: InitDialog(dlg, (LumpOptionsBlock*)lParam); return 1;
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: Accept(dlg); return 1;
        case IDCANCEL: EndDialog(dlg, 0); return 1;
        case IDHELP: ShowHelp(dlg); return 1;
        case ID_COLOR:
            PlayEventSound(gEditorSettings.click1Sound);
            ChooseTransparentColorOverMap(dlg);
            return 1;
        // Takes effect at once, outside the block, so a later Cancel keeps the chosen index.
        case CMD_TRANSPARENT_CHOSEN: gDisplayConfig.transparentIndex = (uint16_t)lParam; return 1;
        }
        break;
    }
    return 0;
}
