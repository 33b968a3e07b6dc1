// pickers.cpp - the colour value dialogs, the palette picker and the
// transparent colour dialog.
#include "gfxedit/pickers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/appstate.h"
#include "common/controlio.h"
#include "common/controlsettings.h"
#include "common/controldisplay.h"
#include "common/dlgutils.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "common/utils_window.h"
#include "core/iwad.h"
#include "gfxedit/palstate.h"
#include "mapview/inputpoll.h"
#include "platform/dialog.h"

// Runs three small colour dialogs that share one preview brush and one palette grid. AskColorValue
// is modal: it passes a parameter block to its dialog and copies the values back only on OK. The
// picker is modeless: the grid moves gPickIndex, the dialog shows its numbers, and destroying the
// window posts the result to gPictureDialog. The transparent colour dialog edits gDisplayConfig
// live, rebuilds its palette whenever the preview is painted, and acts as owner of a picker. State
// lives in file-level variables, so only one instance of each dialog can run at a time.
HWND gPalettePickDialog = nullptr;
int gPickIndex = 0;
// The index the picker opened with; CancelPick puts it back before the result is posted.
static int gPickInitialIndex = 0;
// Set by CancelPick and read in WM_DESTROY, where it decides which of the two commands the owner
// receives.
static uint16_t gPickCancelled = 0;
// Borrowed from whoever opened the picker and not deleted here; when null, the grid paints with
// gMapPalette.
static HPALETTE gPickPalette = nullptr;
// Belongs to the transparent colour dialog while it runs, then passes to the caller of
// ChooseTransparentColor; null between runs.
static HPALETTE gTransparencyPalette = nullptr;

// --- the colour value dialog ---

// What "PaletteEditColor" and "PaletteEditMap" keep while they run.
struct ColorValueState {
    // Points into AskColorValue's stack frame, so it is good only while that modal dialog runs.
    InputDialogParams* params = nullptr;
    int mode = 0;
    // The values as last read from the fields, 0 to 255 each. In mode 1 only rgb[0] counts, and it
    // is a colormap value rather than red.
    uint32_t rgb[3] = {0, 0, 0};
    int16_t index = 0;
    HWND preview = nullptr;
    POINT cursor{0, 0};
};
static ColorValueState gColorValue;

static void SetHelpDirectory() { EnterProgramDir(); }

// The preview static's fill (its WM_CTLCOLORSTATIC answer): the colour
// nearest to color that the palette offers. The one brush lives until the
// next preview asks.
static HBRUSH PreviewBrush(HDC dc, HPALETTE palette, COLORREF color)
{
    // The system does not delete a brush returned for WM_CTLCOLORSTATIC, and it is still needed
    // after the handler returns. It is therefore kept here and freed on the next call, whichever
    // dialog makes it.
    static HBRUSH brush;
    if (brush)
        DeleteObject(brush);
    HPALETTE old = SelectDisplayPalette(dc, palette, 1, 0);
    brush = CreateSolidBrush(GetNearestColor(dc, color));
    if (old)
        SelectPalette(dc, old, 0);
    return brush;
}

// Invalidates and paints at once, so that the preview's WM_CTLCOLORSTATIC arrives now and picks up
// the values just stored. Store first, then call this.
static void RepaintPreview(HWND dlg, HWND preview)
{
    InvalidateRect(preview, nullptr, 0);
    UpdateWindow(dlg);
    UpdateWindow(preview);
}

// The map value's colour: palette 0 of the edited PLAYPAL (the game palette
// when no PLAYPAL is loaded).
static COLORREF MapValueColor(uint32_t value)
{
    const uint8_t* rgb = gPlaypalData.size() >= 768 ? gPlaypalData.data() : gGamePalette;
    // The clamp keeps the read inside the 768 bytes: value 10 reads bytes 30 to 32, and 300 counts
    // as 255 and reads bytes 765 to 767.
    value = std::min<uint32_t>(value, 255);
    return RGB(rgb[value * 3], rgb[value * 3 + 1], rgb[value * 3 + 2]);
}

intptr_t PaletteEditColorDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    ColorValueState& s = gColorValue;
    switch (message) {
    case WM_INITDIALOG: {
        // The state outlives each run, so everything from the previous dialog is cleared before
        // any field is filled.
        s = ColorValueState{};
        s.params = reinterpret_cast<InputDialogParams*>(lParam);
        CenterDialogOnCursor(dlg);
        GetCursorPos(&s.cursor);
        s.preview = GetDlgItem(dlg, 1280);
        s.mode = s.params->mode == 1 ? 1 : 0;
        // The cast makes a negative value huge, so -1 ends up as 255, not 0.
        for (int i = 0; i < 3; ++i)
            s.rgb[i] = std::min<uint32_t>((uint32_t)s.params->value[i], 255);
        s.index = (int16_t)s.params->value[3];
        if (s.mode == 1)
            SetDlgItemInt(dlg, 1248, (UINT)s.params->value[0], 0);
        else
            for (int i = 0; i < 3; ++i)
                SetDlgItemInt(dlg, 1248 + i, (UINT)s.params->value[i], 0);
        SetDlgItemText(dlg, 1168, s.params->text2);
        char text[40];
        snprintf(text, sizeof text, "Color Index %hd", s.index);
        SetDlgItemText(dlg, 1169, text);
        return 1;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id >= 1248 && id <= 1250) {
            if (!s.params)
                return 0;
            BOOL ok = 0;
            UINT v = GetDlgItemInt(dlg, id, &ok, 0);
            // Blank or unreadable text counts as 0 and 300 as 255. The field's own text is left
            // alone, so the user can go on typing.
            s.rgb[id - 1248] = ok ? std::min<UINT>(v, 255) : 0;
            RepaintPreview(dlg, s.preview);
            return 1;
        }
        if (id == IDOK || id == IDCANCEL) {
            if (id == IDOK && s.params) {
                s.params->value[0] = (int32_t)s.rgb[0];
                // In mode 1 the other two values keep what AskColorValue put there.
                if (s.mode != 1) {
                    s.params->value[1] = (int32_t)s.rgb[1];
                    s.params->value[2] = (int32_t)s.rgb[2];
                }
            }
            RestoreCursorIfEnabled(s.cursor.x, s.cursor.y);
            EndDialog(dlg, id == IDOK ? 1 : 0);
            return 1;
        }
        return 0;
    }
    case WM_CTLCOLORSTATIC:
        // Zero leaves the other statics to their default colours.
        if ((HWND)lParam != s.preview)
            return 0;
        return (intptr_t)PreviewBrush((HDC)wParam, gMapPalette,
                                      s.mode == 1 ? MapValueColor(s.rgb[0]) : RGB(s.rgb[0], s.rgb[1], s.rgb[2]));
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_HELP: SetHelpDirectory(); return 1;
    }
    return 0;
}

int AskColorValue(HWND owner, const char* prompt, int32_t* value1, int32_t* value2, int32_t* value3, int16_t index,
                  int mode)
{
    InputDialogParams params;
    memset(&params, 0, sizeof params);
    CopyDialogText(params.text2, prompt ? prompt : "");
    params.mode = (uint16_t)mode;
    params.value[0] = *value1;
    // In mode 1 value2 and value3 are never dereferenced, here or after the dialog, so a caller
    // may pass null for them.
    if (mode != 1) {
        params.value[1] = *value2;
        params.value[2] = *value3;
    }
    params.value[3] = index;
    const char* name = mode == 1 ? "PaletteEditMap" : "PaletteEditColor";
    // Anything but 1, including the -1 of a dialog that could not be created, leaves the caller's
    // values as they were.
    if (DialogBoxParam(gInstance, name, owner, PaletteEditColorDlgProc, (LPARAM)&params) != 1)
        return 0;
    *value1 = params.value[0];
    if (mode != 1) {
        *value2 = params.value[1];
        *value3 = params.value[2];
    }
    return 1;
}

// --- the palette picker ---

void ShowPalettePick(HWND owner, HPALETTE palette, int index)
{
    gPickPalette = palette;
    if (gPalettePickDialog) {
        // The cancel flag is still 0 here, so this close posts kPickAnswerCommand with the current
        // index.
        DestroyWindowAndClear(&gPalettePickDialog);
        return;
    }
    // Must be set before the picker can close, because WM_DESTROY posts the result to this window.
    gPictureDialog = owner;
    CreateDialogParam(gInstance, "PalettePick", owner, PalettePickDlgProc, (LPARAM)index);
}

// The flag and the old index have to be in place before the window goes, since WM_DESTROY reads
// both while it is being destroyed.
static void CancelPick()
{
    gPickCancelled = 1;
    gPickIndex = gPickInitialIndex;
    DestroyWindowAndClear(&gPalettePickDialog);
}

static void AcceptPick() { DestroyWindowAndClear(&gPalettePickDialog); }

intptr_t PalettePickDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    switch (message) {
    case WM_INITDIALOG:
        gPalettePickDialog = dlg;
        CenterDialogOnCursor(dlg);
        // Keeps the index within the 256 cells: 300 becomes 44.
        gPickIndex = gPickInitialIndex = (int)(lParam & 0xFF);
        gPickCancelled = 0;
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            CancelPick();
            return 1;
        }
        // SelectPickCell posts this after each move. The numbers come from gPickIndex, so if
        // several are queued each shows the latest cell.
        if (LOWORD(wParam) == 60 && HIWORD(wParam) == 1 && gPickIndex <= 255) {
            SetDlgItemInt(dlg, 66, (UINT)gPickIndex, 0);
            for (int c = 0; c < 3; ++c)
                SetDlgItemInt(dlg, 67 + c, gWorkPalette[gPickIndex * 3 + c], 0);
            return 1;
        }
        return 0;
    // Accepting, cancelling and a second ShowPalettePick all end here, which gives one result per
    // picker. It is posted, not sent, so the owner handles it after the window is gone.
    case WM_DESTROY:
        PostMessage(gPictureDialog, WM_COMMAND, gPickCancelled ? kPickCancelCommand : kPickAnswerCommand,
                    (LPARAM)gPickIndex);
        gPalettePickDialog = nullptr;
        return 1;
    }
    return 0;
}

struct CellSize {
    int w, h;
};
// Whole pixels per cell: a 200 x 200 client area gives 12 x 12 cells and leaves 8 pixels unused at
// the right and bottom. The minimum of 1 prevents a division by zero in MovePickSelectionToPoint.
static CellSize PickCellSize(HWND grid)
{
    RECT r;
    GetClientRect(grid, &r);
    return {std::max(1, (int)(r.right - r.left) / 16), std::max(1, (int)(r.bottom - r.top) / 16)};
}

// Cells run row by row: index 37 is column 5, row 2, which with 12 x 12 cells starts at (60, 24).
static void CellRect(CellSize c, int index, int* left, int* top)
{
    *left = (index % 16) * c.w;
    *top = (index / 16) * c.h;
}

// Moves the selection to cell (column, row); nothing when outside the grid.
static void SelectPickCell(HWND grid, int column, int row)
{
    // The unused strip beside the cells can give column 16, which would otherwise select the first
    // cell of the next row.
    if (column < 0 || column >= 16 || row < 0 || row * 16 + column >= 256)
        return;
    CellSize c = PickCellSize(grid);
    HDC dc = GetDC(grid);
    HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    int x, y;
    CellRect(c, gPickIndex, &x, &y);
    // The old cell gets its plain frame back before gPickIndex changes; after that its position
    // would be lost.
    FrameColourCell(dc, x, y, x + c.w, y + c.h);
    gPickIndex = row * 16 + column;
    CellRect(c, gPickIndex, &x, &y);
    FrameColourCellHatched(dc, x, y, x + c.w, y + c.h);
    if (old)
        SelectPalette(dc, old, 0);
    ReleaseDC(grid, dc);
    PostMessage(GetParent(grid), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(grid), 1), (LPARAM)grid);
}

static void MovePickSelectionToPoint(HWND grid, int x, int y)
{
    CellSize c = PickCellSize(grid);
    // Tested before dividing, because integer division rounds towards zero: -3 / 12 is 0 and would
    // select the first column.
    if (x < 0 || y < 0)
        return;
    SelectPickCell(grid, x / c.w, y / c.h);
}

// Left and Right run on across row ends, so Right from index 15 goes to 16 and Left from 16 back
// to 15. Up, Down and Right stop at the grid's edge, while Left from index 0 goes to 15.
static void MovePickSelectionByKey(HWND grid, int key)
{
    const int column = gPickIndex % 16, row = gPickIndex / 16;
    switch (key) {
    case VK_LEFT:
        if (column > 0)
            SelectPickCell(grid, column - 1, row);
        else if (row > 0)
            SelectPickCell(grid, 15, row - 1);
        else
            SelectPickCell(grid, 15, 0);
        break;
    case VK_RIGHT:
        if (column < 15)
            SelectPickCell(grid, column + 1, row);
        else if (row < 15)
            SelectPickCell(grid, 0, row + 1);
        break;
    case VK_UP: SelectPickCell(grid, column, row > 0 ? row - 1 : 0); break;
    case VK_DOWN:
        if (row < 15)
            SelectPickCell(grid, column, row + 1);
        break;
    default: break;
    }
}

static void PaintPalettePick(HWND grid)
{
    RECT window;
    GetWindowRect(grid, &window);
    CellSize c = PickCellSize(grid);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(grid, &ps);
    HPALETTE old = SelectDisplayPalette(dc, gPickPalette ? gPickPalette : gMapPalette, 1, 1);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    for (int i = 0; i < 256; ++i) {
        int x, y;
        CellRect(c, i, &x, &y);
        // PALETTEINDEX names an entry of the palette selected into dc, so the palette must be
        // selected before this loop.
        HBRUSH brush = CreateSolidBrush(PALETTEINDEX(i));
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        Rectangle(dc, x, y, x + c.w, y + c.h);
        // A brush must be out of the device context before it can be deleted.
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
    }
    int x, y;
    CellRect(c, gPickIndex, &x, &y);
    FrameColourCellHatched(dc, x, y, x + c.w, y + c.h);
    // Brings the pointer to the selected cell. A mouse move selects whatever cell lies under the
    // pointer, so a pointer left elsewhere would pull the selection away at the next move.
    SetCursorPos(window.left + 4 + x, window.top + 4 + y);
    SelectObject(dc, oldPen);
    if (old)
        SelectPalette(dc, old, 0);
    EndPaint(grid, &ps);
}

// Moving the mouse already selects, so a left click or Enter merely accepts the current cell, and
// a right click or Esc cancels. Both destroy the parent dialog and this grid with it, so hwnd must
// not be used afterwards.
LRESULT PalCtrlClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    switch (message) {
    case WM_PAINT: PaintPalettePick(hwnd); return 0;
    case WM_MOUSEMOVE: MovePickSelectionToPoint(hwnd, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return 0;
    case WM_KEYDOWN: MovePickSelectionByKey(hwnd, (int)wParam); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: AcceptPick(); return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: CancelPick(); return 0;
    case WM_CHAR:
        if (wParam == '\r')
            AcceptPick();
        else if (wParam == 27)
            CancelPick();
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// --- the transparent colour ---

void SetTransparencyDefaults()
{
    struct Defaults {
        uint16_t index, r, g, b;
    };
    static const Defaults kDoom{251, 255, 0, 255}, kHeretic{172, 128, 0, 144}, kHexen{236, 178, 17, 222},
        kStrife{151, 35, 103, 115};
    const Defaults* d = nullptr;
    // Every kind below 3, 0 included, takes the first set. Above 5, d stays null and only the
    // brightness is reset.
    if (gGameKind < 3)
        d = &kDoom;
    else if (gGameKind == 3)
        d = &kHeretic;
    else if (gGameKind == 4)
        d = &kHexen;
    else if (gGameKind == 5)
        d = &kStrife;
    if (d) {
        gDisplayConfig.transparentIndex = d->index;
        gDisplayConfig.transparentRgb[0] = d->r;
        gDisplayConfig.transparentRgb[1] = d->g;
        gDisplayConfig.transparentRgb[2] = d->b;
    }
    gDisplayConfig.paletteBrightness = 0;
}

// The five fields as the dialog found them, and its preview.
struct TransparencyState {
    uint16_t index = 0, rgb[3] = {0, 0, 0};
    int16_t brightness = 0;
    HWND preview = nullptr;
};
static TransparencyState gTransparency;

// The game palette with the transparent colour and the brightness applied.
// The picker paints with the palette rebuilt last, so it never holds one
// that is gone.
static void RebuildTransparencyPalette()
{
    const DisplayConfig& d = gDisplayConfig;
    // Passing the address lets the rebuild work on the handle already held; ChooseTransparentColor
    // starts it at null.
    BuildLogicalPalette(&gTransparencyPalette, gGamePalette, gPaletteScratchRgb, d.paletteBrightness,
                        (int16_t)d.transparentIndex, (uint8_t)d.transparentRgb[0], (uint8_t)d.transparentRgb[1],
                        (uint8_t)d.transparentRgb[2]);
    if (gPalettePickDialog)
        gPickPalette = gTransparencyPalette;
}

// The transparent colour as the game palette with it shows it.
static HBRUSH TransparencyPreviewBrush(HDC dc)
{
    // The field handlers just store a value and repaint, so this is where the palette catches up
    // with them.
    RebuildTransparencyPalette();
    const DisplayConfig& d = gDisplayConfig;
    return PreviewBrush(dc, gTransparencyPalette, RGB(d.transparentRgb[0], d.transparentRgb[1], d.transparentRgb[2]));
}

// format must contain exactly one %hd and no other conversion.
static void ShowIndexButton(HWND dlg, const char* format)
{
    char text[40];
    snprintf(text, sizeof text, format, (int16_t)gDisplayConfig.transparentIndex);
    SetDlgItemText(dlg, 1024, text);
}

static void ShowTransparencyFields(HWND dlg)
{
    for (int c = 0; c < 3; ++c)
        SetDlgItemInt(dlg, 1248 + c, gDisplayConfig.transparentRgb[c], 0);
    // Written as signed, since the brightness runs from -50 to 50.
    SetDlgItemInt(dlg, 1251, (UINT)(int)gDisplayConfig.paletteBrightness, 1);
    ShowIndexButton(dlg, "Color Index %hd");
}

static void ResetTransparencyTo(HWND dlg, const char* title, const char* line2)
{
    ShowTransparencyFields(dlg);
    RepaintPreview(dlg, gTransparency.preview);
    MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES | MSGW_NO_PANEL, title, "Transparent color", line2,
                  "Press Apply to save", nullptr);
}

intptr_t ColorTransparencyDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    TransparencyState& s = gTransparency;
    DisplayConfig& d = gDisplayConfig;
    switch (message) {
    case WM_INITDIALOG:
        CenterDialogOnCursor(dlg);
        s.preview = GetDlgItem(dlg, 1280);
        // Saved before the fields are filled: writing a field can send a notification whose
        // handler stores into gDisplayConfig, and Cancel needs the values from before that.
        s.index = d.transparentIndex;
        memcpy(s.rgb, d.transparentRgb, sizeof s.rgb);
        s.brightness = d.paletteBrightness;
        ShowTransparencyFields(dlg);
        return 1;
    case WM_CTLCOLORSTATIC: return (HWND)lParam == s.preview ? (intptr_t)TransparencyPreviewBrush((HDC)wParam) : 0;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        switch (id) {
        case 1024:
            PlayEventSound(gEditorSettings.click2Sound);
            // Brings the palette up to date before the picker borrows it. A second press while the
            // picker is open closes it and accepts its index.
            RebuildTransparencyPalette();
            ShowPalettePick(dlg, gTransparencyPalette, d.transparentIndex);
            return 1;
        // Only the index changes; the colour stays as entered. kPickCancelCommand needs no case,
        // because the index is not touched while the picker is open.
        case kPickAnswerCommand:
            d.transparentIndex = (uint16_t)(lParam & 0xFFFF);
            ShowIndexButton(dlg, "Color %hd");
            RepaintPreview(dlg, s.preview);
            return 1;
        case 1025:
            SetTransparencyDefaults();
            ResetTransparencyTo(dlg, "Transparency Reset", "reset to default values");
            return 1;
        // Unlike the reset above, this leaves the brightness as it is.
        case 1026:
            d.transparentIndex = 247;
            d.transparentRgb[0] = 0;
            d.transparentRgb[1] = 255;
            d.transparentRgb[2] = 255;
            ResetTransparencyTo(dlg, "Transparency Wintex", "set to Wintex values");
            return 1;
        case 1248:
        case 1249:
        case 1250: {
            BOOL ok = 0;
            UINT v = GetDlgItemInt(dlg, id, &ok, 0);
            d.transparentRgb[id - 1248] = (uint16_t)(ok ? std::min<UINT>(v, 255) : 0);
            RepaintPreview(dlg, s.preview);
            return 1;
        }
        case 1251: {
            BOOL ok = 0;
            int v = (int)GetDlgItemInt(dlg, id, &ok, 1);
            // Out-of-range input is pulled to the nearest limit, so -80 becomes -50; blank or
            // unreadable text counts as 0.
            d.paletteBrightness = (int16_t)std::clamp(ok ? v : 0, -50, 50);
            RepaintPreview(dlg, s.preview);
            return 1;
        }
        case IDOK:
            // The picker paints with this dialog's palette and posts to this window, so it is
            // closed first. Cancelling it keeps its unconfirmed index out of the settings.
            if (gPalettePickDialog)
                CancelPick();
            SaveCfgFile();
            EndDialog(dlg, 1);
            return 1;
        case IDCANCEL:
            if (gPalettePickDialog)
                CancelPick();
            // The dialog has been changing the live settings, so Cancel must write back all five
            // values saved at the start.
            d.transparentIndex = s.index;
            memcpy(d.transparentRgb, s.rgb, sizeof s.rgb);
            d.paletteBrightness = s.brightness;
            RestoreDisplayColorTables();
            EndDialog(dlg, 0);
            return 1;
        }
        return 0;
    }
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_HELP: SetHelpDirectory(); return 1;
    }
    return 0;
}

// Hands the new palette over to the caller and deletes the old one. If the dialog never built a
// palette, *palette is left alone. The result is 1 even after Cancel.
int ChooseTransparentColor(HWND owner, HPALETTE* palette)
{
    // The dialog builds its own palette; the caller's stays untouched (and
    // drawable) until the dialog has ended.
    gTransparencyPalette = nullptr;
    InputDialogParams params;
    memset(&params, 0, sizeof params);
    intptr_t result = DialogBoxParam(gInstance, "ColorTransparency", owner, ColorTransparencyDlgProc, (LPARAM)&params);
    if (result != 1 && gTransparencyPalette) {
        // Cancelled: the palette handed back shows the restored values.
        RebuildTransparencyPalette();
        RestoreDisplayColorTables();
    }
    if (gTransparencyPalette && palette) {
        HPALETTE old = *palette;
        *palette = gTransparencyPalette;
        // The old handle goes only after *palette holds the new one, so the caller's variable
        // never names a deleted palette.
        if (old && old != gTransparencyPalette)
            DeleteObject(old);
    }
    // The caller owns the palette now; keeping the handle would let a later rebuild change it
    // behind the caller's back.
    gTransparencyPalette = nullptr;
    return 1;
}
