// optionscolor.cpp - the options sheet's Color page: which of the 64
// colour numbers each display role uses, the colours themselves, the
// brightness and the picture-matching settings; and its 8 x 8 grid of the
// colour numbers, "ColorPickClass".
#include <cstdio>
#include <cstring>

#include "common/appstate.h"
#include "common/controldisplay.h"
#include "common/controlio.h"
#include "common/controlsettings.h"
#include "common/dlgutils.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "gfxedit/pickers.h"
#include "mapview/mapdraw.h"
#include "mapview/palette.h"
#include "pictures/texdefs.h"
#include "platform/colordlg.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/propsheet.h"
#include "shell/winmain.h"
#include "shell/optionscolor.h"

namespace {

// Runs the Color page as two cooperating window procedures, the page's and the grid's, which share
// gColorPage. Picking a role in the list makes the grid frame that role's number, and a click in
// the grid stores a new number in the work copy, which reaches gDisplayConfig only on apply. Edits
// to the colours themselves, the palette indexes and the brightness go straight into
// gDisplayConfig. FillColorPage must run first, because it resets the shared state and takes the
// backup that the reset button puts back.
enum {
    IDC_ROLES = 594,
    IDC_GRID = 595,
    IDC_ROLE_KIND = 1168,
    IDC_GAMMA = 1898,
    IDC_GAMMA_ARROWS = 650,
    IDC_TRANSPARENT = 1025,
    IDC_DOMINANCE1 = 1249,
    IDC_DOMINANCE2 = 1250,
    IDC_PNG_ACCURACY = 1251,
    IDC_RESET_COLORS = 593,
    IDC_CUSTOM_COLOR = 1024,
    GRID_SHOW_ROLE = WM_USER + 259,
    GRID_FIRST_PAINT = 2,
    kPaletteOnlyFirst = 56,
};

// Lives as long as the program, so FillColorPage replaces it with a fresh value each time the page
// is created.
struct ColorPageState {
    // Role choices still being edited, indexed by role and holding colour numbers; ApplyColorRoles
    // copies them to the live settings.
    int16_t work[kDisplayRoleCount];
    int16_t backupRoles[kDisplayRoleCount];
    uint8_t backupColors[64][3];
    uint16_t backupPaletteIndex[64];
    int selected = 0;
    bool paletteOnly = false;
    bool firstPaint = true;
    // 0 when idle, 2 while the page waits for the palette picker's answer; EndPalettePick checks
    // it and sets it back.
    int pickMode = 0;
    HWND page = nullptr;
} gColorPage;

// The grid's block, kept in its window's extra word.
struct GridBlock {
    // WM_CREATE allocates the block and WM_DESTROY frees it. The cell sizes are the client size
    // divided by 8, fixed at creation; selected is -1 until a role is shown.
    uint32_t zero, count, columns, rows, cellWidth, cellHeight;
    int32_t selected;
};

// Returns a reference into gDisplayConfig, so assigning to the result changes the live setting at
// once.
int16_t& RoleField(int role) { return gDisplayConfig.roleColors[RoleSlot(kDisplayRoles[role].offset)]; }

void SetRoleKindText(HWND page)
{
    SetDlgItemText(page, IDC_ROLE_KIND,
                   gColorPage.paletteOnly ? "Palette Only Colors\n(one of the bottom 8)"
                                          : "Any Window Color\n(any of the first 54)");
}

void RepaintGrid(HWND page) { InvalidateRect(GetDlgItem(page, IDC_GRID), nullptr, 1); }

void SelectRole(HWND page, int role)
{
    // LB_GETCURSEL gives -1 when nothing is selected, and that lands on role 0 here.
    if (role < 0 || role >= kDisplayRoleCount)
        role = 0;
    gColorPage.selected = role;
    // A leading '*' in the role's label marks it as palette-only. The flag must be set before the
    // kind text is shown and before ColorRoleAllows judges a number.
    gColorPage.paletteOnly = kDisplayRoles[role].label[0] == '*';
    SetRoleKindText(page);
    SendMessage(GetDlgItem(page, IDC_GRID), GRID_SHOW_ROLE, 0, role);
}

void SaveColorBackup()
{
    // Fills the work copy along with the backup, so both start out equal to the live roles.
    for (int i = 0; i < kDisplayRoleCount; i++)
        gColorPage.work[i] = gColorPage.backupRoles[i] = RoleField(i);
    std::memcpy(gColorPage.backupColors, gDisplayConfig.colors, sizeof gColorPage.backupColors);
    std::memcpy(gColorPage.backupPaletteIndex, gDisplayConfig.colorPaletteIndex, sizeof gColorPage.backupPaletteIndex);
}

void RestoreColorBackup()
{
    // The work copy goes back too; otherwise the grid would still show the edited numbers and the
    // next apply would bring them back.
    for (int i = 0; i < kDisplayRoleCount; i++)
        RoleField(i) = gColorPage.work[i] = gColorPage.backupRoles[i];
    std::memcpy(gDisplayConfig.colors, gColorPage.backupColors, sizeof gColorPage.backupColors);
    std::memcpy(gDisplayConfig.colorPaletteIndex, gColorPage.backupPaletteIndex, sizeof gColorPage.backupPaletteIndex);
}

void ApplyColorRoles()
{
    for (int i = 0; i < kDisplayRoleCount; i++)
        RoleField(i) = gColorPage.work[i];
    CreateDisplayPensAndBrushes();
    if (gMainWindow && gEditorState == 1)
        RedrawMap(gMainWindow, nullptr, &gMapRect, 1, 0);
}

void ReadGammaField(HWND page)
{
    // Reads the field within -50 to 50 and writes the result back, so a typed 80 shows as 50. The
    // brushes are then rebuilt before the grid repaints from them.
    ReadClampedShort(page, IDC_GAMMA, &gDisplayConfig.displayBrightness, -50, 50);
    ShowShortField(page, IDC_GAMMA, gDisplayConfig.displayBrightness);
    CreateDisplayPensAndBrushes();
    RepaintGrid(page);
}

void FillColorPage(HWND page)
{
    // Clears the last sheet's selection, pick state and first-paint flag. It has to come before
    // the page handle is stored and the backup taken, since it would wipe both.
    gColorPage = ColorPageState{};
    gColorPage.page = page;
    CreateDisplayPensAndBrushes();
    SaveColorBackup();
    // The list index serves as the role number everywhere on the page, so the entries must stay in
    // table order.
    for (const DisplayRole& r : kDisplayRoles)
        SendDlgItemMessage(page, IDC_ROLES, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r.label));
    ShowShortField(page, IDC_DOMINANCE1, gEditorSettings.dominance1);
    ShowShortField(page, IDC_DOMINANCE2, gEditorSettings.dominance2);
    ShowShortField(page, IDC_PNG_ACCURACY, gEditorSettings.pngAccuracy);
    ShowShortField(page, IDC_GAMMA, gDisplayConfig.displayBrightness);
    SendDlgItemMessage(page, IDC_GAMMA_ARROWS, UDM_SETRANGE32, static_cast<WPARAM>(-50), 50);
    SendDlgItemMessage(page, IDC_GAMMA_ARROWS, UDM_SETPOS32, 0, gDisplayConfig.displayBrightness);
    SendDlgItemMessage(page, IDC_ROLES, LB_SETCURSEL, 0, 0);
    // Only the flag and the kind text are set for role 0 here; the grid gets its frame later, when
    // its first paint posts GRID_FIRST_PAINT.
    gColorPage.paletteOnly = kDisplayRoles[0].label[0] == '*';
    SetRoleKindText(page);
    SetFocus(GetDlgItem(page, IDC_ROLES));
}

void ApplyColorPage(HWND page)
{
    ApplyColorRoles();
    ReadGammaField(page);
    ReadClampedLong(page, IDC_DOMINANCE1, &gEditorSettings.dominance1, 0, 100);
    ReadClampedLong(page, IDC_DOMINANCE2, &gEditorSettings.dominance2, 0, 100);
    // Keeps the old accuracy, so the lump cache is dropped only when the value really changed.
    const uint16_t accuracy = gEditorSettings.pngAccuracy;
    ReadClampedWord(page, IDC_PNG_ACCURACY, &gEditorSettings.pngAccuracy, 1, 100);
    // PNG pictures are converted with the accuracy: convert them again.
    if (gEditorSettings.pngAccuracy != accuracy)
        FreeLumpCache(-1);
    // Saving comes last, after all the fields have been read into the settings.
    SaveCfgFile();
    SaveChkAndPrj();
}

void CustomColor(HWND page)
{
    const int role = gColorPage.selected >= 0 && gColorPage.selected < kDisplayRoleCount ? gColorPage.selected : 0;
    const int16_t number = gColorPage.work[role];
    // The role's current number must fit its kind, as it decides which table the edit goes to:
    // palette indexes for 56-63, colours for 0-55.
    if (!ColorRoleAllows(page, number, 1))
        return;
    // The palette pick finishes later: the page goes into pick mode with its button disabled, so
    // no second pick can start, and the answer arrives as kPickAnswerCommand or
    // kPickCancelCommand.
    if (gColorPage.paletteOnly) {
        gPictureDialog = page;
        gColorPage.pickMode = 2;
        EnableWindow(GetDlgItem(page, IDC_CUSTOM_COLOR), 0);
        ShowPalettePick(page, gMapPalette, gDisplayConfig.colorPaletteIndex[number]);
        return;
    }
    COLORREF custom[16];
    // The dialog's custom swatches start as colours 0-15. The array is local and never read back,
    // so swatches edited in the dialog are lost when it closes.
    for (int i = 0; i < 16; i++)
        custom[i] = RGB(gDisplayConfig.colors[i][0], gDisplayConfig.colors[i][1], gDisplayConfig.colors[i][2]);
    CHOOSECOLOR cc;
    cc.hwndOwner = page;
    cc.rgbResult =
        RGB(gDisplayConfig.colors[number][0], gDisplayConfig.colors[number][1], gDisplayConfig.colors[number][2]);
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!ChooseColor(&cc))
        return;
    // Changes the colour number itself, so every role that uses this number changes with it.
    gDisplayConfig.colors[number][0] = GetRValue(cc.rgbResult);
    gDisplayConfig.colors[number][1] = GetGValue(cc.rgbResult);
    gDisplayConfig.colors[number][2] = GetBValue(cc.rgbResult);
    CreateDisplayPensAndBrushes();
    RepaintGrid(page);
}

// Ends the page's wait for the palette picker, chosen or cancelled; false
// when the page was not waiting.
bool EndPalettePick(HWND page)
{
    if (gColorPage.pickMode != 2)
        return false;
    gColorPage.pickMode = 0;
    // Lets go of the shared pointer only if it still names this page, leaving another dialog's
    // claim alone.
    if (gPictureDialog == page)
        gPictureDialog = nullptr;
    EnableWindow(GetDlgItem(page, IDC_CUSTOM_COLOR), 1);
    return true;
}

void PaletteIndexPicked(HWND page, int index)
{
    // An answer that arrives when the page is not waiting is dropped.
    if (!EndPalettePick(page))
        return;
    GridBlock* block = reinterpret_cast<GridBlock*>(GetWindowLongPtr(GetDlgItem(page, IDC_GRID), 0));
    // The grid's framed cell wins when it is a palette cell; otherwise the selected role's number
    // is used. The range check below keeps a number under 56 from being written.
    const int cell =
        block && block->selected >= kPaletteOnlyFirst ? block->selected : gColorPage.work[gColorPage.selected];
    if (cell >= kPaletteOnlyFirst && cell < 64)
        gDisplayConfig.colorPaletteIndex[cell] = static_cast<uint16_t>(index & 0xFF);
    CreateDisplayPensAndBrushes();
    RepaintGrid(page);
}

void ResetColors(HWND page)
{
    MessageWindow(page, MSGW_INFO | MSGW_CENTER_LINES, "Color reset", "Resetting ALL Colors toValues at entry",
                  static_cast<const char*>(nullptr));
    RestoreColorBackup();
    CreateDisplayPensAndBrushes();
    RepaintGrid(page);
    SetFocus(GetDlgItem(page, IDC_ROLES));
    // LB_SETCURSEL sends no LBN_SELCHANGE, so SelectRole has to be called directly to update the
    // flag, the text and the grid.
    SendDlgItemMessage(page, IDC_ROLES, LB_SETCURSEL, 0, 0);
    SelectRole(page, 0);
}

void TellColorChanged(HWND page) { SendMessage(GetPropSheetOf(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0); }

// --- the grid ---

RECT CellRect(const GridBlock* b, int cell)
{
    // Cells run row by row: with 20 x 20 cells, cell 26 is column 2, row 3, and spans 40,60 to
    // 60,80.
    const int x = static_cast<int>((cell % 8) * b->cellWidth), y = static_cast<int>((cell / 8) * b->cellHeight);
    return RECT{x, y, x + static_cast<int>(b->cellWidth), y + static_cast<int>(b->cellHeight)};
}

// Frames cell with brush, four pixels wide inside the cell.
void FrameCell(HDC dc, const GridBlock* b, int cell, HBRUSH brush)
{
    if (cell < 0 || cell >= 64)
        return;
    RECT r = CellRect(b, cell);
    const int w = 4;
    RECT strips[4] = {{r.left, r.top, r.right, r.top + w},
                      {r.left, r.bottom - w, r.right, r.bottom},
                      {r.left, r.top, r.left + w, r.bottom},
                      {r.right - w, r.top, r.right, r.bottom}};
    for (const RECT& s : strips)
        FillRect(dc, &s, brush);
}

void PaintGrid(HWND grid, HDC dc, const GridBlock* b)
{
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    for (int n = 0; n < 64; n++) {
        RECT r = CellRect(b, n);
        if (n < kPaletteOnlyFirst) {
            FillRect(dc, &r, gColorBrushes[n] ? gColorBrushes[n] : black);
        } else {
            // Palette cells take their colour from gWorkPalette, three bytes per entry: index 10
            // reads bytes 30 to 32. The brush is made for this one cell and must be deleted, or
            // each paint would leak GDI objects.
            const int p = gDisplayConfig.colorPaletteIndex[n] & 0xFF;
            HBRUSH brush = CreateSolidBrush(RGB(gWorkPalette[p * 3], gWorkPalette[p * 3 + 1], gWorkPalette[p * 3 + 2]));
            FillRect(dc, &r, brush);
            DeleteObject(brush);
        }
        FrameRect(dc, &r, black);
    }
    HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, GetSysColor(COLOR_HIGHLIGHT));
    FrameCell(dc, b, b->selected, hatch);
    DeleteObject(hatch);
}

}  // namespace

int ColorRoleAllows(HWND page, int16_t number, uint16_t warn)
{
    // Refreshes the kind text on every call, even when the number is allowed or warn is 0.
    SetRoleKindText(page);
    const bool allowed =
        gColorPage.paletteOnly ? number >= kPaletteOnlyFirst && number < 64 : number >= 0 && number < kPaletteOnlyFirst;
    if (allowed)
        return 1;
    if (warn) {
        if (gColorPage.paletteOnly)
            InfoBox(page,
                    "Entry=%hd\n\nYou are modifying a palette only color\n\nPlease select on of the last 8 "
                    "entries\nThese are reserved for Palette entries",
                    number);
        else
            InfoBox(page,
                    "Entry=%hd\n\nYou are modifying a general color option\n\nPlease select one of the first 54 "
                    "colors\nThe last 8 are reserved for Palette entries",
                    number);
    }
    return 0;
}

LRESULT ColorPickClassProc(HWND grid, UINT message, WPARAM wParam, LPARAM lParam)
{
    GridBlock* b = reinterpret_cast<GridBlock*>(GetWindowLongPtr(grid, 0));
    switch (message) {
    case WM_CREATE: {
        RECT r;
        GetClientRect(grid, &r);
        b = new GridBlock{0, 64, 8, 8, static_cast<uint32_t>(r.right / 8), static_cast<uint32_t>(r.bottom / 8), -1};
        SetWindowLongPtr(grid, 0, reinterpret_cast<intptr_t>(b));
        return 0;
    }
    case WM_DESTROY:
        delete b;
        SetWindowLongPtr(grid, 0, 0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(grid, &ps);
        if (b) {
            // Posted rather than sent, so the page selects role 0 after this paint has finished.
            // It happens once per sheet.
            if (gColorPage.firstPaint) {
                gColorPage.firstPaint = false;
                PostMessage(GetParent(grid), WM_COMMAND, MAKEWPARAM(IDC_GRID, GRID_FIRST_PAINT),
                            reinterpret_cast<LPARAM>(grid));
            }
            PaintGrid(grid, dc, b);
        }
        EndPaint(grid, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        if (!b) {
            ErrorBox(grid, "! No Palette Control INFO !");
            return 0;
        }
        if (b->cellWidth == 0 || b->cellHeight == 0)
            return 0;
        const int x = static_cast<int16_t>(LOWORD(lParam)), y = static_cast<int16_t>(HIWORD(lParam));
        if (x < 0 || y < 0)
            return 0;
        const int column = x / static_cast<int>(b->cellWidth), row = y / static_cast<int>(b->cellHeight);
        const int cell = column + 8 * row;
        HWND page = GetParent(grid);
        // Integer division can leave spare pixels at the right edge: at width 165, x = 162 gives
        // column 8, which would otherwise count as the next row's first cell. A number of the
        // wrong kind is ignored without a box.
        if (column >= 8 || cell >= 64 || !ColorRoleAllows(page, static_cast<int16_t>(cell), 0))
            return 0;
        b->selected = cell;
        gColorPage.work[gColorPage.selected] = static_cast<int16_t>(cell);
        InvalidateRect(grid, nullptr, 1);
        // BN_CLICKED differs from GRID_FIRST_PAINT, so the page takes this as an edit and enables
        // Apply.
        SendMessage(page, WM_COMMAND, MAKEWPARAM(IDC_GRID, BN_CLICKED), reinterpret_cast<LPARAM>(grid));
        return 0;
    }
    case GRID_SHOW_ROLE:
        if (b && lParam >= 0 && lParam < kDisplayRoleCount) {
            b->selected = gColorPage.work[lParam];
            InvalidateRect(grid, nullptr, 1);
        }
        return 0;
    }
    return DefWindowProc(grid, message, wParam, lParam);
}

void RegisterColorPickClass()
{
    WNDCLASS wc{};
    wc.lpfnWndProc = ColorPickClassProc;
    wc.lpszClassName = "ColorPickClass";
    // Room for the GridBlock pointer; Windows zeroes it, so messages before WM_CREATE find null.
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClass(&wc);  // once per run; later calls find it registered
}

intptr_t Prop_Opt_ColorDlgProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    switch (message) {
    // Returning 0 keeps the focus that FillColorPage has set on the role list.
    case WM_INITDIALOG: FillColorPage(page); return 0;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        switch (id) {
        case IDC_ROLES:
            if (HIWORD(wParam) == LBN_SELCHANGE) {
                SelectRole(page, static_cast<int>(SendDlgItemMessage(page, IDC_ROLES, LB_GETCURSEL, 0, 0)));
                TellColorChanged(page);
            }
            return 1;
        case IDC_GRID:
            if (HIWORD(wParam) == GRID_FIRST_PAINT)
                SelectRole(page, 0);
            else
                TellColorChanged(page);
            return 1;
        case IDC_CUSTOM_COLOR:
            CustomColor(page);
            TellColorChanged(page);
            return 1;
        case IDC_TRANSPARENT:
            ChooseTransparentColor(page, &gMapPalette);
            TellColorChanged(page);
            return 1;
        case IDC_RESET_COLORS:
            ResetColors(page);
            TellColorChanged(page);
            return 1;
        case kPickAnswerCommand:
            PaletteIndexPicked(page, static_cast<int>(LOWORD(lParam)));
            TellColorChanged(page);
            return 1;
        case kPickCancelCommand: EndPalettePick(page); return 1;
        }
        return 0;
    }
    case WM_VSCROLL:
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(page, IDC_GAMMA_ARROWS) &&
            LOWORD(wParam) == SB_THUMBPOSITION) {
            // The position arrives as an unsigned 16-bit word, and the cast restores its sign:
            // 65486 becomes -50. It is shown first because ReadGammaField reads the field back.
            gDisplayConfig.displayBrightness = static_cast<int16_t>(HIWORD(wParam));
            ShowShortField(page, IDC_GAMMA, gDisplayConfig.displayBrightness);
            ReadGammaField(page);
        }
        return 1;
    case WM_NOTIFY: {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
        switch (hdr->code) {
        case PSN_HELP: ShowHelpTopic("Options F5 Map Node Project Color Sound Texture Check Zoom"); return 1;
        case PSN_APPLY:
            ApplyColorPage(page);
            SetWindowLongPtr(page, DWLP_MSGRESULT, PSNRET_NOERROR);
            return 1;
        case PSN_SETACTIVE: SetFocus(GetDlgItem(page, IDC_ROLES)); return 1;
        }
        return 0;
    }
    }
    return 0;
}
