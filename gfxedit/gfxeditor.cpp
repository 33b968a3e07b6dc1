// gfxeditor.cpp - the graphics editor's main window, side panel, drawing
// window, keys and painting tools.
#include "gfxedit/gfxeditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/appstate.h"
#include "common/controldisplay.h"
#include "common/dialoghooks.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "core/iwad.h"
#include "gfxedit/gfxdoc.h"
#include "gfxedit/gfximageops.h"
#include "gfxedit/gfxpaste.h"
#include "gfxedit/palconvert.h"
#include "gfxedit/pickers.h"
#include "gfxedit/gfxsave.h"
#include "mapview/palette.h"
#include "mapview/inputpoll.h"
#include "pictures/lumpkinds.h"
#include "pictures/picboxes.h"
#include "pictures/picdisplay.h"
#include "pictures/piclumps.h"
#include "pictures/picfiles.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/scrollbar.h"

// Assigned when CreateWindowEx returns, so it is still null while WM_CREATE runs and routines
// reached from there must use the window they are passed. WM_DESTROY sets it back to null, and
// both the drawing window and the floating tools test it before they call into the editor.
HWND gGfxEditorWindow;
HWND gGfxOwnerWindow;
// Says which panel stands at the left: 0 no editor, 1 the main buttons, 2 the colour conversion, 3
// both the picture list and the edit panel. Mode 3 alone does not mean that an image can be
// painted on; ImageOpen also looks at gGfxDoc.imageOpen.
int32_t gGfxPanelMode;
// Flags in the order zoom, picker, eraser, fill, pen, selection. At most one is 1, because
// ChooseTool clears the six before it sets its own; with the picture closed they are all 0.
int32_t gGfxTools[6];
HWND gGfxToolDialog;
// The user's wish for floating tools, kept apart from gGfxToolDialog, the window itself. Closing a
// picture destroys the window but leaves the wish, so the next EDIT brings the window back.
uint16_t gGfxFloatTools;
GfxEditorHooks gGfxEditorHooks;

// The controls of the panel now shown. AddControl enters them here and DestroyPanelControls
// removes them together when the panel changes.
static std::vector<HWND> sPanelControls;
// These handles, like sConvertList, are second references to entries of sPanelControls. They are
// null while their panel is not shown, and the routines test for that before they send to them.
static HWND sPictureList, sNameEdit, sLineModeList;
static HWND sConvertList;
// Tells SelectPictureByName which side leads: 1 means that the typed name searches the list, 0
// that the list's own row decides. Without it, writing a chosen row's name into the box would
// start a search and could jump to another row.
int32_t gGfxNameEditFocused;
// A copy of the client rectangle, read on creation, by ShowMainPanel and by CreateDrawingWindow.
// The status line, the info box and the panel's frame are placed from it.
static RECT sMainClient;
static RECT sScrollCorner;  // between the ends of the two scroll bars

// Indexed by tool number like gGfxTools, the bitmap names in DrawToolBitmaps and the cursor names
// in SetToolCursor, so a change of order has to be made in all four.
static const char* const kToolHints[6] = {
    "Left Click to Zoom in  -  Right to Zoom out",
    "Left Click to choose the color under the cursor",
    "Draw with the Transparent Color",
    "Left Click to fill all areas with the Drawing Color",
    "Left Click to Draw in any of 3 MODES",
    "Hold and Drag the Left Button to Select an Area",
};

// Both tests are needed: panel mode 3 is also the picture list, where no image is open yet, and
// painting or tool routines would then work on an empty document.
static int ImageOpen() { return gGfxPanelMode == 3 && gGfxDoc.imageOpen; }

// --- side panel ---

static void DestroyPanelControls()
{
    // The IsWindow test passes over a control that is already gone.
    for (HWND c : sPanelControls)
        if (IsWindow(c))
            DestroyWindow(c);
    sPanelControls.clear();
    // The named handles pointed at controls just destroyed; as null they make the later tests fail
    // instead of sending to a dead window.
    sPictureList = sNameEdit = sLineModeList = sConvertList = nullptr;
}

// Creates a child control, gives it the small font and records it for the next change of panel.
// The id travels in the menu parameter, as Windows expects for a child, and comes back in
// WM_COMMAND, where kGfxCommands is searched for it. When creation fails nothing is recorded and
// the result is null.
static HWND AddControl(HWND window, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
                       DWORD exStyle = 0)
{
    HWND c = CreateWindowEx(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, window, (HMENU)(intptr_t)id,
                            nullptr, nullptr);
    if (c) {
        SendMessage(c, WM_SETFONT, (WPARAM)gSmallFont, 0);
        sPanelControls.push_back(c);
    }
    return c;
}

// The id must have an entry in kGfxCommands, otherwise a press of the button does nothing but
// return the focus.
static HWND AddButton(HWND window, const char* text, int id, int y)
{
    return AddControl(window, WC_BUTTON, text, BS_PUSHBUTTON, 25, y, 120, 20, id);
}

// Runs twice while the editor opens: once in WM_CREATE at the first size and again after the
// window is maximised, since the buttons are centred on the client height read here.
static void ShowMainPanel(HWND window)
{
    DestroyPanelControls();
    GetClientRect(window, &sMainClient);
    gGfxPanelMode = 1;
    static const struct {
        int id;
        const char* text;
    } kButtons[] = {{1024, "DRAWing mode"},
                    {1025, "Convert Textures"},
                    {1026, "Convert Flats"},
                    {1027, "OPEN Texture/Flat"},
                    {1065, "Export Palette"},
                    {1028, "Export Lump"},
                    {1029, "Export All Textures"},
                    {1030, "Export All Flats"},
                    {1031, "Export All Sprites"},
                    {1032, "H E L P"},
                    {1033, "Exit"}};
    // With a client height of 730 the first button stands at y = 250 and the eleventh, ten steps
    // of 23 lower, at 480. Below a height of 230 the column starts at 0 instead of above the
    // window's edge.
    int y = std::max(0, (int)((sMainClient.bottom - 230) / 2));
    for (const auto& b : kButtons) {
        AddButton(window, b.text, b.id, y);
        y += 23;
    }
}

// The colour conversion panel: the list of convertible lumps above its
// buttons.
static void ShowConversionPanel(HWND window)
{
    DestroyPanelControls();
    gGfxPanelMode = 2;
    // Keeps ShowConversionItem idle until StartColorConversion has filled the list or the user has
    // chosen a row.
    gGfxConvertSelected = 0;
    // Automatic conversion is switched on again with each opening of the panel, in step with the
    // box that is created checked below.
    gGfxAutoConvert = 1;
    // The list sorts itself, so a row number says nothing about the order of filling. The code
    // therefore hands lumps on by the row's text and not by its position.
    sConvertList =
        AddControl(window, WC_LISTBOX, "", LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER, 35, 20, 100, 280, 1216);
    static const struct {
        int id;
        const char* text;
    } kButtons[] = {{1034, "Convert (if not Auto)"}, {1035, "Save"},         {1036, "Save as"}, {1037, "Save all"},
                    {1038, "Auto Convert"},          {1039, "MAIN Buttons"}, {1040, "H E L P"}, {1041, "Exit"}};
    int row = 0;
    for (const auto& b : kButtons) {
        if (b.id == 1038) {
            // This box toggles itself when clicked, so ToggleAutoConvert just reads it. Both
            // branches advance row once, which gives the box its place in the column: as the fifth
            // entry it lands at 300 + 23 * 4 = 392.
            HWND box = AddControl(window, WC_BUTTON, b.text, BS_AUTOCHECKBOX, 25, 300 + 23 * row++, 120, 20, b.id);
            SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
        } else {
            AddButton(window, b.text, b.id, 300 + 23 * row++);
        }
    }
}

// The selected conversion item drawn into the drawing window, converted
// when asked.
static int ShowConversionItem(int convert)
{
    // Returns 0 without drawing while there is no choice, no list or no drawing window, so callers
    // need not test for these themselves.
    if (!gGfxConvertSelected || !sConvertList || !gGfxDrawingWindow)
        return 0;
    const int row = (int)SendMessage(sConvertList, LB_GETCURSEL, 0, 0);
    // LB_GETTEXT takes no buffer size, so a listed name may have at most 15 characters. A missing
    // row or an empty text ends the routine before the name is used.
    char name[16] = {};
    if (row < 0 || SendMessage(sConvertList, LB_GETTEXT, (WPARAM)row, (LPARAM)name) <= 0)
        return 0;
    RECT r;
    GetClientRect(gGfxDrawingWindow, &r);
    return ShowConvertedLump(gGfxDrawingWindow, r.left, r.top, r.right, r.bottom, name, convert, 1);
}

// Copies the names out of the list box in its displayed order, so that the conversion of the whole
// list runs on its own copy. Without a list the result is empty.
static std::vector<std::string> ConversionNames()
{
    std::vector<std::string> names;
    const int n = sConvertList ? (int)SendMessage(sConvertList, LB_GETCOUNT, 0, 0) : 0;
    for (int i = 0; i < n; ++i) {
        char name[16] = {};
        SendMessage(sConvertList, LB_GETTEXT, (WPARAM)i, (LPARAM)name);
        names.push_back(name);
    }
    return names;
}

// Creates the controls but leaves the list empty; EnterDrawingMode fills it and sets the choice.
// The mode becomes 3 here although no image is open yet.
static void ShowPictureListPanel(HWND window)
{
    DestroyPanelControls();
    gGfxPanelMode = 3;
    gGfxNameEditFocused = 0;
    sNameEdit = AddControl(window, WC_EDIT, "", WS_BORDER | ES_UPPERCASE, 35, 20, 100, 20, 167);
    sPictureList =
        AddControl(window, WC_LISTBOX, "Textures", LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 35, 44, 100, 240, 1217);
    static const struct {
        int id;
        const char* text;
    } kButtons[] = {{1044, "EDIT"},        {1045, "Zoom In"},        {1046, "Zoom Out"},
                    {1047, "Gray Scale"},  {16753, "Reset Palette"}, {1048, "New Blank Texture"},
                    {1049, "Change Size"}, {1050, "MAIN Buttons"},   {1051, "H E L P"},
                    {1052, "Exit"}};
    int row = 0;
    for (const auto& b : kButtons)
        AddButton(window, b.text, b.id, 300 + 23 * row++);
}

// Shows or removes the pen's list of line modes. Either request may be repeated: showing returns
// when the list is there, and removing does nothing harmful when it is not.
static void ShowLineModeList(HWND window, int show)
{
    if (!show) {
        if (sLineModeList && IsWindow(sLineModeList))
            DestroyWindow(sLineModeList);
        // The handle must leave the list of controls as well, or the next change of panel would go
        // on working with a window that no longer exists.
        sPanelControls.erase(std::remove(sPanelControls.begin(), sPanelControls.end(), sLineModeList),
                             sPanelControls.end());
        sLineModeList = nullptr;
        return;
    }
    if (sLineModeList)
        return;
    sLineModeList = AddControl(window, WC_LISTBOX, "Line Mode", LBS_NOTIFY | WS_BORDER, 43, 156, 80, 60, 1218);
    for (const char* t : {"Freehand", "Dots", "Lines"})
        SendMessage(sLineModeList, LB_ADDSTRING, 0, (LPARAM)t);
    // Modes 1 to 3 are rows 0 to 2. LB_SETCURSEL sends no selection notification, so this does not
    // come back through LineModeChanged.
    SendMessage(sLineModeList, LB_SETCURSEL, (WPARAM)(gGfxLineMode - 1), 0);
}

static void PaintToolButtons(HWND window);
static void DrawToolBitmaps(HDC dc, int x, int y, int rowStep);

// Makes one tool active and brings the hint, the buttons and the line mode list into line with it.
// A number outside 0 to 5, or the tool already active, changes nothing; a caller that wants the
// whole refresh clears gGfxTools first, as ShowEditPanel does.
static void ChooseTool(HWND window, int tool)
{
    if (tool < 0 || tool > 5 || gGfxTools[tool])
        return;
    ShowLineModeList(window, tool == GFX_TOOL_PEN);
    std::fill(gGfxTools, gGfxTools + 6, 0);
    gGfxTools[tool] = 1;
    std::snprintf(gGfxStatusText, sizeof gGfxStatusText, "%s", kToolHints[tool]);
    PaintStatusLine(window);
    PaintToolButtons(window);
    // PaintToolButtons draws just the docked buttons and returns at once while the tools float, so
    // the floating window needs its own request to show the new pressed state.
    if (gGfxToolDialog)
        InvalidateRect(GetDlgItem(gGfxToolDialog, 1168), nullptr, 1);
}

// --- the floating tools ---

static void ShowFloatToolsBox(HWND window)
{
    // The box does not check itself; its mark is set from the flag. On a panel without the box
    // GetDlgItem gives null and nothing is sent.
    if (HWND box = GetDlgItem(window, 1054))
        SendMessage(box, BM_SETCHECK, gGfxFloatTools ? BST_CHECKED : BST_UNCHECKED, 0);
}

static intptr_t ToolDlgProc(HWND dlg, UINT message, WPARAM, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        // Beside the drawing window's top-left corner, its size kept.
        POINT p{40, 40};
        // Turns (40, 40) from drawing-window coordinates into screen coordinates, which MoveWindow
        // needs for this window. Without a drawing window the point is taken as a screen position.
        if (gGfxDrawingWindow)
            ClientToScreen(gGfxDrawingWindow, &p);
        RECT r;
        GetWindowRect(dlg, &r);
        MoveWindow(dlg, p.x, p.y, r.right - r.left, r.bottom - r.top, 1);
        return 1;
    }
    case WM_NCMOUSEMOVE: {
        // Dragged over the side panel, the tools dock there again.
        RECT r;
        GetWindowRect(dlg, &r);
        // This is a screen coordinate: at a left edge of 139 the tools dock, at 140 they go on
        // floating.
        if (r.left < 140) {
            // The flag and the handle are cleared before the window goes, so that the repaint
            // requested below finds the docked state and draws the buttons on the panel.
            gGfxFloatTools = 0;
            gGfxToolDialog = nullptr;
            DestroyWindow(dlg);
            if (gGfxEditorWindow) {
                ShowFloatToolsBox(gGfxEditorWindow);
                InvalidateRect(gGfxEditorWindow, nullptr, 1);
            }
        }
        return 0;
    }
    default: return 0;
    }
}

// Destroys the floating window when it exists and creates it otherwise. It does not look at
// gGfxFloatTools, so callers compare the wish with the window first, or the call could do the
// opposite of what they want.
static void ToggleToolWindow(HWND window)
{
    if (gGfxToolDialog) {
        DestroyWindow(gGfxToolDialog);
        gGfxToolDialog = nullptr;
        return;
    }
    gPictureDialog = window;
    gGfxToolDialog = CreateDialog(gInstance, "Tool", window, ToolDlgProc);
    // The new window may have taken the focus; the editor needs it back for its keys.
    SetFocus(window);
}

// The client area of the floating tools: it draws the six buttons, shows the hint of the one under
// the pointer and hands clicks to ChooseTool. The tool flags stay in gGfxTools, so docked and
// floating buttons show the same state.
static LRESULT ToolWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int x = (int16_t)LOWORD(lParam), y = (int16_t)HIWORD(lParam);
    // Cells are 22 pixels wide and high in three columns and two rows. The point (50, 30) gives 50
    // / 22 = 2 and 30 / 22 = 1, so tool 2 + 3 * 1 = 5, the selection; a point outside the grid
    // gives -1.
    const int tool = x >= 0 && x < 66 && y >= 0 && y < 44 ? x / 22 + 3 * (y / 22) : -1;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        DrawToolBitmaps(dc, 0, 0, 22);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (tool >= 0 && gGfxEditorWindow) {
            std::snprintf(gGfxStatusText, sizeof gGfxStatusText, "%s", kToolHints[tool]);
            PaintStatusLine(gGfxEditorWindow);
        }
        return 0;
    case WM_LBUTTONDOWN:
        if (tool >= 0 && gGfxEditorWindow) {
            ChooseTool(gGfxEditorWindow, tool);
            SetFocus(gGfxEditorWindow);
        }
        return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}

// The six tool bitmaps (zoom, picker, eraser; fill, pen, selection) in a
// 3 x 2 grid from (x, y), rowStep apart, pressed while active.
static void DrawToolBitmaps(HDC dc, int x, int y, int rowStep)
{
    static const char* const kNames[6][2] = {{"MAGUP", "MAGDOWN"},     {"DROPUP", "DROPDOWN"},
                                             {"ERASEUP", "ERASEDOWN"}, {"FILLUP", "FILLDOWN"},
                                             {"PENUP", "PENDOWN"},     {"SELECTUP", "SELECTDOWN"}};
    // Each bitmap is loaded when it is first needed and then kept, since this routine runs on each
    // repaint. A bitmap that failed to load is tried again the next time.
    static HBITMAP bitmaps[6][2];
    // Keeps the error box to one appearance; without it every failing bitmap would raise it again
    // at each repaint.
    static int reported;
    HDC mem = CreateCompatibleDC(dc);
    for (int tool = 0; tool < 6; tool++) {
        // A reference into the table, so that the handle loaded below is stored there.
        HBITMAP& b = bitmaps[tool][gGfxTools[tool] ? 1 : 0];
        if (!b)
            b = LoadBitmap(gInstance, kNames[tool][gGfxTools[tool] ? 1 : 0]);
        if (!b) {
            if (!reported)
                ErrorBox(gGfxEditorWindow, "LoadBitMap failure\n\nF A T A L   E R R O R");
            reported = 1;
            continue;
        }
        HGDIOBJ was = SelectObject(mem, b);
        BitBlt(dc, x + 22 * (tool % 3), y + rowStep * (tool / 3), 21, 21, mem, 0, 0, SRCCOPY);
        // The bitmap must leave the memory device before the next use, because Windows allows a
        // bitmap to be selected into one device context at a time.
        SelectObject(mem, was);
    }
    DeleteDC(mem);
}

// The tool bitmaps of the side panel at (52, 100) unless the tools float.
static void PaintToolButtons(HWND window)
{
    // Draws through its own device context, so it may be called outside WM_PAINT, for instance
    // right after a tool was chosen.
    if (!ImageOpen() || gGfxFloatTools)
        return;
    HDC dc = GetDC(window);
    DrawToolBitmaps(dc, 52, 100, 23);
    ReleaseDC(window, dc);
}

// A click on the side panel's tool buttons chooses that tool.
static void HandleToolButtonClick(HWND window, int x, int y)
{
    if (!ImageOpen() || gGfxFloatTools || x < 53 || x >= 118 || y < 101 || y >= 144)
        return;
    // The click (100, 125) gives (100 - 52) / 22 = 2 and (125 - 100) / 22 = 1, so tool 5. The
    // bounds tested above already keep the result within 0 to 5.
    const int tool = std::clamp((x - 52) / 22 + 3 * ((y - 100) / 22), 0, 5);
    ChooseTool(window, tool);
    PaintToolButtons(window);
    SetFocus(window);
}

// Builds the painting panel for an image that is already open. It must come after EditSelectedLump
// has succeeded, because it replaces the picture list the user would otherwise go on choosing
// from.
static void ShowEditPanel(HWND window)
{
    DestroyPanelControls();
    gGfxPanelMode = 3;
    // SS_NOTIFY makes these three static boxes report clicks as commands, which open the colour
    // choices. Their fill comes from ColorBoxBrush when they paint.
    AddControl(window, WC_STATIC, "", SS_SUNKEN | SS_NOTIFY, 11, 22, 43, 30, 1168);
    AddControl(window, WC_STATIC, "", SS_SUNKEN | SS_NOTIFY, 65, 22, 43, 30, 1169);
    AddControl(window, WC_STATIC, "", SS_SUNKEN | SS_NOTIFY, 117, 22, 43, 30, 1170);
    static const struct {
        int id;
        const char* text;
    } kButtons[] = {{1059, "Import Graphics"}, {1060, "Import Direct"}, {1061, "Save"},
                    {1062, "Save as"},         {1063, "UNDO"},          {1064, "Transparent Color"}};
    int y = 220;
    for (const auto& b : kButtons) {
        AddButton(window, b.text, b.id, y);
        y += 23;
    }
    HWND floating = AddControl(window, WC_BUTTON, "Float Tools", BS_CHECKBOX, 25, 358, 140, 20, 1054);
    SendMessage(floating, BM_SETCHECK, gGfxFloatTools ? BST_CHECKED : BST_UNCHECKED, 0);
    gGfxAutoConvertBmp = 1;
    HWND convert = AddControl(window, WC_BUTTON, "Auto Convert BMP", BS_CHECKBOX, 25, 381, 140, 20, 1055);
    SendMessage(convert, BM_SETCHECK, BST_CHECKED, 0);
    AddButton(window, "MAIN Buttons", 1056, 404);
    AddButton(window, "H E L P", 1057, 427);
    AddButton(window, "Select Texture", 1058, 450);
    // With the flags cleared, ChooseTool cannot return early on a pen that was already active. It
    // must run in full here, since the line mode list went with the old panel.
    std::fill(gGfxTools, gGfxTools + 6, 0);
    ChooseTool(window, GFX_TOOL_PEN);
}

// Draws gGfxStatusText straight onto the window. Callers write the text first and then call this;
// the text stays in the buffer, so a later WM_PAINT draws it again. A null window is accepted,
// because the editor's handle may already be cleared.
void PaintStatusLine(HWND window)
{
    if (!window)
        return;
    HDC dc = GetDC(window);
    // The strip is the lowest 20 pixels to the right of the side panel, the height that
    // CreateDrawingWindow leaves free.
    RECT r{170, sMainClient.bottom - 20, sMainClient.right, sMainClient.bottom};
    DrawBevelBox(dc, r.left, r.top, r.right - 1, r.bottom - 1, gColorBrushes[16]);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(gDisplayConfig.colors[14][0], gDisplayConfig.colors[14][1], gDisplayConfig.colors[14][2]));
    HGDIOBJ old = SelectObject(dc, gSmallFont);
    TextOut(dc, 190, r.top + 2, gGfxStatusText, (int)std::strlen(gGfxStatusText));
    SelectObject(dc, old);
    ReleaseDC(window, dc);
}

// Puts a message on the status line, cut to the 299 characters the buffer holds. A result of 0
// tells the caller that no editor is open and that the text was not shown.
int ShowGraphicsEditorNote(const char* text)
{
    if (!gGfxEditorWindow || !IsWindow(gGfxEditorWindow))
        return 0;
    std::snprintf(gGfxStatusText, sizeof gGfxStatusText, "%s", text);
    PaintStatusLine(gGfxEditorWindow);
    return 1;
}

// The lump the drawing window shows without an open image (the list's
// preview), for the caption; width 0 while none is shown.
static struct {
    int32_t width, height, kind;
    char name[9];
    char path[260];
} sShown;

// Colour number n of the editor's colour table.
static COLORREF EditorColorRef(int n)
{
    const uint8_t* c = gDisplayConfig.colors[n];
    return RGB(c[0], c[1], c[2]);
}

// "width x height name kind file": the open image's, else the shown lump's;
// the plain title when there is neither (or without detailed).
void SetEditorTitle(HWND window, int detailed)
{
    int32_t w = 0, h = 0, kind = 0;
    const char *name = "", *path = "";
    if (detailed && gGfxDoc.imageOpen && gGfxDoc.width > 0) {
        w = gGfxDoc.width, h = gGfxDoc.height, name = gGfxDoc.lumpName, path = gGfxOwnerPath;
        // The document marks a Doom picture with 0, but gLumpKindNames is indexed by lump kind, so
        // the number is translated first; the other kinds are the same in both.
        kind = gGfxDoc.imageKind == GFX_DOOM_PICTURE ? LUMP_KIND_PIC : gGfxDoc.imageKind;
    } else if (detailed && sShown.width > 0) {
        w = sShown.width, h = sShown.height, name = sShown.name, path = sShown.path, kind = sShown.kind;
    }
    if (w > 0) {
        const char* slash = std::strrchr(path, '/');
        // The file name is cut to 170 characters so that the size, name and kind before it keep
        // their room in the buffer. The part after the last slash is shown, or the whole path when
        // it has none.
        std::snprintf(gGfxStatusText, sizeof gGfxStatusText, "%4d x %-4d %-8s %s  %-.170s", (int)w, (int)h, name,
                      kind >= 0 && kind < LUMP_KIND_COUNT ? gLumpKindNames[kind] : "", slash ? slash + 1 : path);
    } else {
        std::snprintf(gGfxStatusText, sizeof gGfxStatusText, "Voskmar Graphics Editor");
    }
    // The same buffer feeds the status line and the caption, so a call to this routine replaces
    // the hint that stood there.
    PaintStatusLine(window);
    SetWindowText(window, gGfxStatusText);
}

// The undo count, "Trans. Pixels", the magnification and the image size,
// values in one column just right of the widest label, so that the
// largest size (2048x2048) stays inside the box.
static void PaintInfoBox(HWND window)
{
    // A client lower than 500 has no room for the box below the buttons, so nothing is drawn.
    if (!ImageOpen() || sMainClient.bottom < 500)
        return;
    // At a height of 700 the box starts at 632 and its four lines, the last at 682, lie inside. At
    // 580 it starts at 542, and just the undo count at 546 and the transparent count at 560 lie
    // clear of its lower edge at 579.
    const int y = (int)(sMainClient.bottom < 600 ? sMainClient.bottom - 38 : sMainClient.bottom - 68);
    HDC dc = GetDC(window);
    DrawBevelBox(dc, 15, y, 154, std::min<int>(y + 70, sMainClient.bottom - 1), gColorBrushes[16]);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, EditorColorRef(15));
    HGDIOBJ old = SelectObject(dc, gSmallFont);
    static const char* const kLabels[4] = {"UNDO Pixels", "Trans. Pixels", "Magnification", "Image Size"};
    int column = 0;
    for (const char* label : kLabels) {
        SIZE size{};
        GetTextExtentPoint32(dc, label, (int)std::strlen(label), &size);
        column = std::max<int>(column, size.cx);
    }
    SIZE space{};
    GetTextExtentPoint32(dc, " ", 1, &space);
    // The one tab stop is the widest label plus a space, measured from x = 19, where the text also
    // starts. The values therefore line up whatever widths the font has.
    column += space.cx;
    char lines[4][64];
    std::snprintf(lines[0], sizeof lines[0], "%s\t- %5d", kLabels[0], (int)gGfxDoc.undoCount);
    std::snprintf(lines[1], sizeof lines[1], "%s\t- %5d", kLabels[1], (int)gGfxDoc.transPixels);
    std::snprintf(lines[2], sizeof lines[2], "%s\t- %5d", kLabels[2], (int)gGfxMagnification);
    std::snprintf(lines[3], sizeof lines[3], "%s\t= %3dx%3d", kLabels[3], (int)gGfxDoc.width, (int)gGfxDoc.height);
    const int offsets[4] = {4, 18, 34, 50};
    for (int i = 0; i < 4; i++)
        TabbedTextOut(dc, 19, y + offsets[i], lines[i], (int)std::strlen(lines[i]), 1, &column, 19);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    // Remembers the number now on the screen. ShowPointerPosition and RunStroke compare it with
    // undoCount and repaint this box just when the two differ.
    gGfxDoc.undoShown = gGfxDoc.undoCount;
}

// The colour boxes' brushes: drawing, transparent and pointed-at colour.
static HBRUSH sColorBoxBrushes[3];

// Called on closing after DestroyPanelControls, so that no colour box is left that could paint
// with a deleted brush. The entries become null and a second call does nothing.
static void FreeColorBoxBrushes()
{
    for (HBRUSH& b : sColorBoxBrushes) {
        if (b)
            DeleteObject(b);
        b = nullptr;
    }
}

// The fill of colour box `id` (1168-1170) while an image is open, else
// null. The boxes fill themselves when they paint, so they keep their
// colour whenever the panel is painted again, on every backend.
static HBRUSH ColorBoxBrush(int id)
{
    if (!ImageOpen() || id < 1168 || id > 1170)
        return nullptr;
    // Null when the last pointer pixel is not inside the image, for example after a change to a
    // smaller one; colour 0 is shown then.
    const uint8_t* pointed = GetImagePixel(gGfxPointerPixel.x, gGfxPointerPixel.y);
    const int values[3] = {gDisplayConfig.drawColorIndex & 0xFF, TransparentIndex(), pointed ? *pointed : 0};
    PALETTEENTRY e{};
    // The colour is read from the palette in use, so the boxes also follow the grey palette.
    GetPaletteEntries(gMapPalette, (UINT)values[id - 1168], 1, &e);
    HBRUSH& b = sColorBoxBrushes[id - 1168];
    // A box uses its brush after this routine has returned, so the brush cannot be freed at once.
    // It is kept and deleted when the same box asks for its next one.
    if (b)
        DeleteObject(b);
    b = CreateSolidBrush(RGB(e.peRed, e.peGreen, e.peBlue));
    return b;
}

// Text on the side panel in the small font, colour number 0 on colour
// number 16.
static void PanelText(HWND window, int x, int y, const char* text)
{
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, gSmallFont);
    // The opaque background lets a new number replace the old one without erasing the panel first.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, EditorColorRef(16));
    SetTextColor(dc, EditorColorRef(0));
    TextOut(dc, x, y, text, (int)std::strlen(text));
    SelectObject(dc, old);
    ReleaseDC(window, dc);
}

static void PaintPictureColorBox(HWND window)
{
    if (!ImageOpen())
        return;
    if (HWND box = GetDlgItem(window, 1170)) {
        // The colour is fetched when the box paints, so it has to be made to paint. UpdateWindow
        // does this at once, which keeps the box up to date while a tool runs its own message
        // loop.
        InvalidateRect(box, nullptr, 1);
        UpdateWindow(box);
    }
    const uint8_t* pointed = GetImagePixel(gGfxPointerPixel.x, gGfxPointerPixel.y);
    char number[8];
    std::snprintf(number, sizeof number, "%03d", pointed ? *pointed : 0);
    PanelText(window, 130, 5, number);
}

// The drawing, transparent and pointed-at colours in their boxes, with
// their numbers above and their labels below.
static void PaintColorBoxes(HWND window)
{
    if (!ImageOpen())
        return;
    // Boxes 1168 and 1169 change when a colour is chosen; 1170 follows the pointer and has its own
    // routine, called at the end.
    for (int id = 1168; id <= 1169; id++)
        if (HWND box = GetDlgItem(window, id)) {
            InvalidateRect(box, nullptr, 1);
            UpdateWindow(box);
        }
    char number[8];
    std::snprintf(number, sizeof number, "%03d", gDisplayConfig.drawColorIndex & 0xFF);
    PanelText(window, 27, 5, number);
    std::snprintf(number, sizeof number, "%03d", TransparentIndex());
    PanelText(window, 81, 5, number);
    PanelText(window, 19, 58, "Draw");
    PanelText(window, 65, 58, "Transp");
    PanelText(window, 122, 58, "Picture");
    PaintPictureColorBox(window);
}

static void FillDrawingBackground()
{
    if (!gGfxDrawingWindow)
        return;
    HDC dc = GetDC(gGfxDrawingWindow);
    RECT r;
    GetClientRect(gGfxDrawingWindow, &r);
    // The clamp keeps a configured colour number within 0 to 63 before it is used as an index into
    // the brushes.
    FillRect(dc, &r, gColorBrushes[std::clamp<int>(gDisplayConfig.roleColors[ROLE_PREVIEW_BACK], 0, 63)]);
    ReleaseDC(gGfxDrawingWindow, dc);
}

// The game's title picture in the middle of the drawing window.
static void ShowTitlePicture(HDC dc, const RECT& r)
{
    // Tested from the highest number down: 5 and above take M_STRIFE, 3 and 4 take M_HTIC, the
    // rest M_DOOM. In the other order the test for 3 would also catch 5.
    const char* title = gGameKind >= 5 ? "M_STRIFE" : gGameKind >= 3 ? "M_HTIC" : "M_DOOM";
    const int back = std::clamp<int>(gDisplayConfig.roleColors[ROLE_PREVIEW_BACK], 0, 63);
    DrawPictureByName(gGfxDrawingWindow, dc, r.left, r.top, r.right, r.bottom, title, 3, back, BOX_FIT);
}

// The listed lump chosen by position and name, drawn at the magnification
// (lowered until it fits), which then becomes the editor's; it is the
// lump EDIT opens, and the caption names it.
static void ShowListPreview(HDC dc, const RECT& r)
{
    // Cleared before the early returns, so that a failed preview does not leave the previous
    // lump's name in the caption.
    sShown.width = 0;
    // Position and name must both match, since the lists can hold one name more than once. An
    // empty name, which a separator row leaves behind, gives no entry.
    const GfxListEntry* e = gGfxLumpName[0] ? FindListEntry(gGfxListSelection, gGfxLumpName) : nullptr;
    if (!e || e->index < 0 || e->index >= gMasterDirUsed)
        return;
    gGfxLumpIndex = e->index;
    const int16_t m = (int16_t)gGfxMagnification;
    gLastBlitRect.left = -1;
    const int drawn = e->kind == LUMP_KIND_PIC
                          ? DisplayTexture(gGfxDrawingWindow, dc, 0, r.left, r.top, r.right, r.bottom, nullptr, nullptr,
                                           nullptr, gGfxLumpName, e->index, m, 0, nullptr, TransparentIndex(), 1)
                          : DisplayFlat(gGfxDrawingWindow, dc, 0, r.left, r.top, r.right, r.bottom, nullptr, nullptr,
                                        nullptr, gGfxLumpName, e->index, m, 0, nullptr, 0, 1, e->kind);
    if (drawn != 1)
        return;
    const char* path = gWadSlots[e->file].name;
    sShown.width = gLastPictureWidth;
    sShown.height = gLastPictureHeight;
    sShown.kind = e->kind;
    std::snprintf(sShown.name, sizeof sShown.name, "%.8s", e->name);
    std::snprintf(sShown.path, sizeof sShown.path, "%s", path ? path : "");
    gGfxLumpOffset = e->offset;
    // Takes over the magnification that was really used. When 8 was asked for and the picture
    // fitted at 3, the next Zoom In goes to 4 instead of to 9, which would show no change.
    gGfxMagnification = std::clamp<int>(gLastBlitMagnify, 1, kGfxMaxMagnification);
}

// The drawing window without an open image: the title picture on the
// main panel, the conversion preview on its panel, the chosen lump in the
// picture lists; the caption follows.
static void PaintDrawingArea()
{
    if (!gGfxDrawingWindow || ImageOpen())
        return;
    FillDrawingBackground();
    RECT r;
    GetClientRect(gGfxDrawingWindow, &r);
    // Also cleared here because the main panel and the conversion panel do not go through
    // ShowListPreview; otherwise the last previewed lump would still be named in the caption.
    sShown.width = 0;
    if (gGfxPanelMode == 2) {
        // With this rectangle no point counts as being on the image, so the pointer tests answer
        // no until an image is drawn again.
        gGfxImageRect = {-1, -1, -1, -1};
        ShowConversionItem(gGfxAutoConvert);
    } else {
        HDC dc = GetDC(gGfxDrawingWindow);
        HPALETTE old = SelectPalette(dc, gMapPalette, 0);
        RealizePalette(dc);
        if (gGfxPanelMode == 1)
            ShowTitlePicture(dc, r);
        else if (gGfxPanelMode == 3 && gGfxListsBuilt)
            ShowListPreview(dc, r);
        // The old palette goes back before the device context is released, so that gMapPalette
        // does not stay selected there when it is replaced later.
        SelectPalette(dc, old, 0);
        ReleaseDC(gGfxDrawingWindow, dc);
    }
    if (!gGfxEditorWindow)
        return;
    if (sShown.width > 0 || gGfxPanelMode == 1)
        SetEditorTitle(gGfxEditorWindow, 1);
    else
        SetWindowText(gGfxEditorWindow, "Voskmar Graphics Editor");  // the status keeps its hint
}

static void RedrawImage()
{
    if (!gGfxDrawingWindow)
        return;
    // Cleared before drawing, so that the place of an earlier image is not kept when MagDib
    // returns without drawing one.
    gGfxImageRect = {-1, -1, -1, -1};
    MagDib(gGfxDrawingWindow, gGfxMagnification, TransparentIndex());
}

static void PaintGraphicsEditor(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    DrawBevelBox(dc, 0, 0, 169, sMainClient.bottom - 1, gColorBrushes[16]);
    FillRect(dc, &sScrollCorner, GetSysColorBrush(COLOR_BTNFACE));
    // The painting below fetches its own device contexts and so is not limited to the region
    // BeginPaint reported. The panel and status line are thus drawn whole even when a small part
    // was uncovered.
    EndPaint(window, &ps);
    // The window has WS_CLIPCHILDREN, so a repaint of it does not reach its controls; they are
    // asked to paint one by one.
    for (HWND c : sPanelControls)
        InvalidateRect(c, nullptr, 1);
    PaintColorBoxes(window);
    PaintToolButtons(window);
    PaintInfoBox(window);
    PaintStatusLine(window);
    // Without an image the drawing window shows what the panel stands for.
    if (!ImageOpen() && gGfxDrawingWindow)
        InvalidateRect(gGfxDrawingWindow, nullptr, 0);
}

// --- the editor's commands ---

static int AskLeaveChanges(HWND window)
{
    // 1 means that the caller may go on: there is no open image, nothing was changed, or the
    // question was answered with the first button. Any other answer counts as a refusal.
    if (gGfxDoc.clean || !gGfxDoc.imageOpen)
        return 1;
    return MessageWindow(window, MSGW_QUESTION | MSGW_CENTER_LINES, "Changes made", "You have made changes, continue?",
                         nullptr) == 1;
}

// Ends the editing of the picture but keeps the built lists for the next choice. It does not ask
// about unsaved changes; a caller for whom these can exist must use AskLeaveChanges first, as
// ClosePicture does.
static void CloseImageKeepLists(HWND window)
{
    // The test is needed because ToggleToolWindow would open the window if none existed.
    // gGfxFloatTools is left as it is.
    if (gGfxToolDialog)
        ToggleToolWindow(window);
    gGfxEditEntered = 0;
    ShowLineModeList(window, 0);
    std::fill(gGfxTools, gGfxTools + 6, 0);
    CloseEditedImage();
    gGfxDoc.pixels.clear();
    gGfxDoc.width = gGfxDoc.height = 0;
    FillDrawingBackground();
}

// Redraws the drawing window's preview (the picture lists' chosen lump).
static void RedrawPreview()
{
    if (gGfxDrawingWindow)
        InvalidateRect(gGfxDrawingWindow, nullptr, 1);
}

static void EnterDrawingMode(HWND window)
{
    // The panel comes first, because FillPictureList needs its list box.
    ShowPictureListPanel(window);
    // Building the lists is skipped while they are still there. A command that adds or resizes a
    // lump calls FreePictureLists before it comes here, so that the new directory is read. If
    // building fails the empty panel remains.
    if (!gGfxListsBuilt && !BuildPictureLists(window))
        return;
    gLastBlitRect.left = -1;
    std::snprintf(gGfxStatusText, sizeof gGfxStatusText, "Drawing on Textures - Choose a Texture to EDIT");
    FillPictureList(sPictureList);
    // The lump chosen last is chosen again, so that it shows; the one
    // edited last wins over others of its name (a "Save as" copy).
    for (const GfxListEntry& e : gGfxListEntries)
        if (e.index == gGfxLumpIndex && strncasecmp(e.name, gGfxLumpName, 8) == 0)
            gGfxListSelection = e.position;
    if (gGfxLumpName[0] && FindListEntry(gGfxListSelection, gGfxLumpName))
        SendMessage(sPictureList, LB_SETCURSEL, (WPARAM)gGfxListSelection, 0);
    InvalidateRect(window, nullptr, 1);
    // The list takes the keys first: the name shown is the list's choice,
    // not a name typed.
    SetFocus(sPictureList);
    gGfxNameEditFocused = 0;
    // Setting the text sends EN_CHANGE, which leads through NameBoxChanged to SelectPictureByName.
    // With the flag at 0 that routine takes the list's row and requests the preview, so nothing
    // has to be drawn here.
    SetWindowText(sNameEdit, gGfxLumpName);
}

// List item `index` becomes the chosen lump; a separator clears the name,
// so that EDIT does nothing.
static void SelectListItem(int index)
{
    gGfxListSelection = index;
    char text[64] = {};
    SendMessage(sPictureList, LB_GETTEXT, (WPARAM)index, (LPARAM)text);
    // Separator rows begin with "= ". The empty name makes FindListEntry be skipped, and EDIT and
    // the zoom buttons return early.
    if (std::strncmp(text, "= ", 2) == 0) {
        gGfxLumpName[0] = 0;
        return;
    }
    std::snprintf(gGfxLumpName, sizeof gGfxLumpName, "%.8s", text);
}

// Brings the list, the chosen name, the lump index and the preview into agreement. While the name
// box has the focus the text is searched for; otherwise the text is ignored and the list's current
// row is taken. Without the list panel it does nothing.
void SelectPictureByName(const char* text)
{
    if (!sPictureList)
        return;
    int at = (int)SendMessage(sPictureList, LB_GETCURSEL, 0, 0);
    if (gGfxNameEditFocused) {
        // The name typed so far: the lump of that name, else the first
        // that begins with it.
        char name[9];
        std::snprintf(name, sizeof name, "%.8s", text ? text : "");
        // Trailing blanks are removed, so that "DOOR  " is searched as "DOOR".
        for (int i = (int)std::strlen(name) - 1; i >= 0 && name[i] == ' '; i--)
            name[i] = 0;
        // The exact search goes first because LB_FINDSTRING accepts a beginning: with WALL10
        // standing above WALL1, typing WALL1 would otherwise stop at WALL10. The -1 starts both
        // searches at the top.
        int found = (int)SendMessage(sPictureList, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)name);
        if (found < 0)
            found = (int)SendMessage(sPictureList, LB_FINDSTRING, (WPARAM)-1, (LPARAM)name);
        if (found >= 0)
            at = found;
        // While a name is typed row 0 is not taken: no match together with no selection gives -1,
        // which becomes 1 here. With no match but a selected row further down, that row stays.
        at = std::max(at, 1);
    }
    if (at < 0)
        return;
    // Selecting by message sends no LBN_SELCHANGE, so the name has to be taken over by the direct
    // call that follows.
    SendMessage(sPictureList, LB_SETCURSEL, (WPARAM)at, 0);
    SelectListItem(at);
    if (const GfxListEntry* e = gGfxLumpName[0] ? FindListEntry(at, gGfxLumpName) : nullptr)
        gGfxLumpIndex = e->index;
    RedrawPreview();
}

// --- commands ---
//
// One routine per command of the window, its panels and its menu; each
// returns 0 when the window is gone (or stays as it was) and must not take
// the focus.

static int CloseEditor(HWND window, int, int)
{
    // Both outcomes return 0: after a refusal the window stays as it was, and after DestroyWindow
    // its handle may no longer receive the focus.
    if (!AskLeaveChanges(window))
        return 0;
    DestroyWindow(window);
    return 0;
}

static int StartDrawing(HWND window, int, int)
{
    EnterDrawingMode(window);
    return 1;
}

// Opens the chosen lump and then changes to the edit panel. The lump is opened first, so that on
// failure the picture list is still there and the user can choose again.
static int EditSelectedPicture(HWND window, int, int)
{
    if (!gGfxLumpName[0] || !EditSelectedLump(window))
        return 1;
    ShowEditPanel(window);
    // Opens the window just when it is wanted and missing, since the toggle would close an
    // existing one.
    if (gGfxFloatTools && !gGfxToolDialog)
        ToggleToolWindow(window);
    // The view starts at the top left before the first drawing, or the new image would appear at
    // the scroll position of the one before it.
    gGfxScrollX = gGfxScrollY = 0;
    RedrawImage();
    SetEditorTitle(window, 1);
    InvalidateRect(window, nullptr, 1);
    return 1;
}

// 1045 magnifies the preview, 1046 reduces it.
static int MagnifyPreview(HWND, int id, int)
{
    if (gGfxLumpName[0]) {
        // The clamp keeps the value within 1 to 32. ShowListPreview may lower it further when the
        // picture does not fit.
        gGfxMagnification = std::clamp(gGfxMagnification + (id == 1045 ? 1 : -1), 1, kGfxMaxMagnification);
        RedrawPreview();
    }
    return 1;
}

// The name box: its focus, and a typed name selects the picture.
static int NameBoxChanged(HWND, int, int notification)
{
    if (notification == EN_SETFOCUS || notification == EN_KILLFOCUS) {
        gGfxNameEditFocused = notification == EN_SETFOCUS;
    } else if (notification == EN_CHANGE && sNameEdit) {
        char text[16] = {};
        // The count of 9 includes the terminator, so at most the 8 characters of a lump name are
        // read.
        GetWindowText(sNameEdit, text, 9);
        SelectPictureByName(text);
    }
    return 1;
}

static int ShowHelpTopic(HWND, int id, int)
{
    if (gDialogHooks.showHelpTopic)
        gDialogHooks.showHelpTopic(id == 1040   ? "Graphics - Convert Textures / Flats"
                                   : id == 1057 ? "Graphics Editor Keys"
                                                : "GRAPHICS Editor");
    return 1;
}

// The export dialog and the PWAD and palette writers belong to the lump
// tools above.
static int ExportGraphics(HWND window, int id, int)
{
    if (gGfxEditorHooks.exportGraphics)
        gGfxEditorHooks.exportGraphics(window, id);
    return 1;
}

// Every index shows its own grey level.
static int ShowGreyPalette(HWND, int, int)
{
    uint8_t grey[768], built[768];
    // Index 200, for example, gets (200, 200, 200). The palette alone changes; the image's bytes
    // keep their indexes, so saving is not affected.
    for (int i = 0; i < 256; i++)
        grey[3 * i] = grey[3 * i + 1] = grey[3 * i + 2] = (uint8_t)i;
    BuildLogicalPalette(&gMapPalette, grey, built, 0, -1, 0, 0, 0);
    InvalidateRect(gGfxDrawingWindow, nullptr, 1);
    return 1;
}

static int RebuildPensAndBrushes(HWND, int, int)
{
    CreateDisplayPensAndBrushes();
    InvalidateRect(gGfxDrawingWindow, nullptr, 1);
    return 1;
}

static int OpenPwad(HWND window, int, int)
{
    if (OpenGraphicsPwad(window))
        CloseImageKeepLists(window);
    return 1;
}

// After a new picture was made its name becomes the chosen one and the lists are freed. Command
// 1024 then builds them anew, with the new lump among the entries, and selects the row that
// belongs to the name.
static int NewBlankPicture(HWND window, int, int)
{
    char name[9];
    if (BlankDib(window, name)) {
        std::snprintf(gGfxLumpName, sizeof gGfxLumpName, "%s", name);
        CloseImageKeepLists(window);
        FreePictureLists();
        SendMessage(window, WM_COMMAND, 1024, 0);
    }
    return 1;
}

// A new size for the selected patch (flats keep theirs).
static int ResizePatch(HWND window, int, int)
{
    const GfxListEntry* r = nullptr;
    // Position and name are compared together, since the same name can stand in more than one
    // place of the list. With no match r stays null and the user is asked to select a patch.
    for (const GfxListEntry& e : gGfxListEntries)
        if (e.position == gGfxListSelection && strncasecmp(e.name, gGfxLumpName, 8) == 0)
            r = &e;
    // Tested before the missing choice, so that a selected flat gets its own explanation.
    if (r && r->kind != LUMP_KIND_PIC) {
        MessageWindow(window, MSGW_INFO | MSGW_CENTER_LINES, "FLATS", "FLAT lumps are fixed in size",
                      "Use Import to create larger ones", nullptr);
        return 1;
    }
    if (!r || !gGfxLumpName[0]) {
        MessageWindow(window, MSGW_INFO | MSGW_CENTER_LINES, "Patch", "Please select a Patch name", nullptr);
        return 1;
    }
    gGfxLumpIndex = r->index;
    if (ChangeDib(window)) {
        std::snprintf(gGfxStatusText, sizeof gGfxStatusText, "See HELP for how to use new patches");
        CloseImageKeepLists(window);
        FreePictureLists();
        SendMessage(window, WM_COMMAND, 1024, 0);
    }
    return 1;
}

static int BackToMainPanel(HWND window, int, int)
{
    ShowMainPanel(window);
    InvalidateRect(window, nullptr, 1);
    return 1;
}

// 1025 the textures' colour conversion, 1026 the flats'.
static int StartColorConversion(HWND window, int id, int)
{
    // The panel is made first because the fill routines write into its list box. If they find
    // nothing to convert, the main panel is put back in its place.
    ShowConversionPanel(window);
    InvalidateRect(window, nullptr, 1);
    gGfxImageRect = {-1, -1, -1, -1};
    const int filled =
        id == 1025 ? FillTextureConversionList(window, sConvertList) : FillFlatConversionList(window, sConvertList);
    if (filled) {
        // Set after filling, so that ShowConversionItem does not return early. It still draws
        // nothing when no row is selected.
        gGfxConvertSelected = 1;
        std::snprintf(gGfxStatusText, sizeof gGfxStatusText, "Color Conversion for %s",
                      id == 1025 ? "TEXTURES" : "FLATS");
        ShowConversionItem(gGfxAutoConvert);
        PaintStatusLine(window);
    } else {
        ShowMainPanel(window);
        InvalidateRect(window, nullptr, 1);
        FillDrawingBackground();
    }
    return 1;
}

static int ConversionListChanged(HWND, int, int notification)
{
    if (notification == LBN_SELCHANGE) {
        gGfxConvertSelected = 1;
        // Selecting a row shows the lump converted or as it is, depending on the Auto Convert box;
        // ConvertItem converts whatever that box says.
        ShowConversionItem(gGfxAutoConvert);
    }
    return 1;
}

static int ConvertItem(HWND, int, int)
{
    ShowConversionItem(1);
    return 1;
}

// 1035 saves the converted lump in its file, 1036 as a new one.
static int SaveConverted(HWND window, int id, int)
{
    // The buffer is empty until a conversion has been made, so a press of Save before that has no
    // effect.
    if (!gConvertedLump.empty() && sConvertList) {
        char name[16] = {};
        const int row = (int)SendMessage(sConvertList, LB_GETCURSEL, 0, 0);
        SendMessage(sConvertList, LB_GETTEXT, (WPARAM)row, (LPARAM)name);
        // Mode 1 writes into the lump's own file and 2 into a new one. The status text changes
        // just when saving succeeded, and the file's name is read after the call.
        if (SaveConvertedLump(window, id == 1035 ? 1 : 2, name, gConvertLumpFile.c_str(), gConvertLumpOffset,
                              gConvertLumpSize))
            std::snprintf(gGfxStatusText, sizeof gGfxStatusText,
                          id == 1035 ? "Modified Data Save in %s" : "Data Saved as %s", gConvertLumpFile.c_str());
        PaintStatusLine(window);
    }
    return 1;
}

static int ConvertAll(HWND window, int, int)
{
    // Works from a copy of the names instead of reading the list box during the run.
    ConvertAndSaveAll(window, gGfxDrawingWindow, ConversionNames());
    PaintStatusLine(window);
    return 1;
}

static int ToggleAutoConvert(HWND window, int, int)
{
    gGfxAutoConvert = IsDlgButtonChecked(window, 1038) == BST_CHECKED;
    ShowConversionItem(gGfxAutoConvert);
    return 1;
}

static int EndConversion(HWND window, int, int)
{
    FreeConversionBuffers();
    ShowMainPanel(window);
    InvalidateRect(window, nullptr, 1);
    FillDrawingBackground();
    return 1;
}

// Exit from the conversion panel closes the window without a question about changes, as no image
// is open for painting there. The 0 keeps the dispatcher from using the destroyed window.
static int QuitFromConversion(HWND window, int, int)
{
    FreeConversionBuffers();
    DestroyWindow(window);
    return 0;
}

// Sends command 1033, so that the question about changes is asked in one place. Returning 1 is
// allowed even if the window is gone by then: WM_DESTROY has set the panel mode to 0, so the
// dispatcher finds no open image and sets no focus.
static int AskToClose(HWND window, int, int)
{
    SendMessage(window, WM_COMMAND, 1033, 0);
    return 1;
}

// 1056 closes the picture for the main panel, 1058 for drawing another.
static int ClosePicture(HWND window, int id, int)
{
    // On a refusal the image stays open, and the result 1 lets the dispatcher give the editor its
    // focus back.
    if (!AskLeaveChanges(window))
        return 1;
    CloseImageKeepLists(window);
    if (id == 1056) {
        ShowMainPanel(window);
        InvalidateRect(window, nullptr, 1);
    } else {
        SendMessage(window, WM_COMMAND, 1024, 0);
    }
    return 1;
}

static int ToggleFloatingTools(HWND window, int, int)
{
    gGfxFloatTools = !gGfxFloatTools;
    ShowFloatToolsBox(window);
    // Toggles just when wish and window disagree. With the flag at 1 and no window the two sides
    // are 0 and 1, so the window is opened; with the flag at 1 and a window they are both 0 and it
    // stays.
    if (!gGfxFloatTools != !gGfxToolDialog)
        ToggleToolWindow(window);
    InvalidateRect(window, nullptr, 1);
    return 1;
}

static int ToggleAutoConvertBmp(HWND window, int, int)
{
    // This runs for a click and also for key T, which sends the same command. The box therefore
    // does not check itself and gets its mark from the flag here.
    gGfxAutoConvertBmp = !gGfxAutoConvertBmp;
    if (HWND box = GetDlgItem(window, 1055))
        SendMessage(box, BM_SETCHECK, gGfxAutoConvertBmp ? BST_CHECKED : BST_UNCHECKED, 0);
    return 1;
}

// 1059 imports a picture file, 1060 imports it without conversion.
static int Import(HWND window, int id, int)
{
    if (ImageOpen()) {
        if (id == 1059)
            ImportGraphics(window);
        else
            ImportDirect(window);
    }
    return 1;
}

static int SaveInPlace(HWND window, int, int)
{
    SaveImageInPlace(window);
    return 1;
}

static int SaveAs(HWND window, int, int)
{
    SaveImageAs(window);
    return 1;
}

static int UndoLastPixels(HWND window, int, int)
{
    if (UndoPixel())
        PaintInfoBox(window);
    return 1;
}

// The menu's 1064, or a click on the transparent colour box.
static int ChooseTransparent(HWND window, int id, int notification)
{
    // A static box also reports other events, such as being enabled, which must not open the
    // dialog. STN_CLICKED is 0 and 1 is its double click; command 1064 is accepted with any
    // notification.
    if (id == 1064 || notification == STN_CLICKED || notification == 1) {
        ChooseTransparentColor(window, &gMapPalette);
        PaintColorBoxes(window);
    }
    return 1;
}

static int PickDrawingColor(HWND window, int, int notification)
{
    if (notification == STN_CLICKED || notification == 1)
        ShowPalettePick(window, gMapPalette, gDisplayConfig.drawColorIndex);
    return 1;
}

static int PictureListChanged(HWND window, int, int notification)
{
    // The list now leads. The name written into the box below causes EN_CHANGE, and with the flag
    // still at 1 that would search for the name and might leave the row just clicked.
    gGfxNameEditFocused = 0;
    if (notification == LBN_SELCHANGE) {
        SelectListItem((int)SendMessage(sPictureList, LB_GETCURSEL, 0, 0));
        // The name box shows the name, and its change the preview.
        if (gGfxLumpName[0])
            SetWindowText(sNameEdit, gGfxLumpName);
        else
            RedrawPreview();
    } else if (notification == LBN_DBLCLK) {
        // Posted, not sent: command 1044 destroys this list box, which is still in the middle of
        // sending its notification.
        PostMessage(window, WM_COMMAND, 1044, 0);
    }
    return 1;
}

static int LineModeChanged(HWND, int, int notification)
{
    if (notification == LBN_SELCHANGE || notification == LBN_DBLCLK)
        gGfxLineMode = (int32_t)SendMessage(sLineModeList, LB_GETCURSEL, 0, 0) + 1;
    return 1;
}

// One entry ties a command or control number to its routine. The routine receives the number as
// well, so several entries can share it and it can tell them apart, as ExportGraphics and
// SaveConverted do.
struct GfxCommand {
    int id;
    int (*run)(HWND window, int id, int notification);
};

// Searched from the top, and the first match runs. The numbers of the panels' buttons, boxes,
// lists and the name box stand here together, since their events arrive alike as WM_COMMAND.
static const GfxCommand kGfxCommands[] = {
    {1024, StartDrawing},
    {1025, StartColorConversion},
    {1026, StartColorConversion},
    {1027, OpenPwad},
    {1028, ExportGraphics},
    {1029, ExportGraphics},
    {1030, ExportGraphics},
    {1031, ExportGraphics},
    {1032, ShowHelpTopic},
    {1033, CloseEditor},
    {1034, ConvertItem},
    {1035, SaveConverted},
    {1036, SaveConverted},
    {1037, ConvertAll},
    {1038, ToggleAutoConvert},
    {1039, EndConversion},
    {1040, ShowHelpTopic},
    {1041, QuitFromConversion},
    {1044, EditSelectedPicture},
    {1045, MagnifyPreview},
    {1046, MagnifyPreview},
    {1047, ShowGreyPalette},
    {1048, NewBlankPicture},
    {1049, ResizePatch},
    {1050, BackToMainPanel},
    {1051, ShowHelpTopic},
    {1052, AskToClose},
    {1054, ToggleFloatingTools},
    {1055, ToggleAutoConvertBmp},
    {1056, ClosePicture},
    {1057, ShowHelpTopic},
    {1058, ClosePicture},
    {1059, Import},
    {1060, Import},
    {1061, SaveInPlace},
    {1062, SaveAs},
    {1063, UndoLastPixels},
    {1064, ChooseTransparent},
    {1065, ExportGraphics},
    {167, NameBoxChanged},
    {1168, PickDrawingColor},
    {1169, ChooseTransparent},
    {1216, ConversionListChanged},
    {1217, PictureListChanged},
    {1218, LineModeChanged},
    {16753, RebuildPensAndBrushes},
};

// Finds the routine for id and runs it; an unknown number runs nothing. Afterwards, with an image
// open, the focus goes back to the window, because a clicked button would otherwise keep the
// drawing keys. In the picture lists the focus is left alone so that typing goes on.
void HandleGraphicsEditorCommand(HWND window, int id, HWND, int notification)
{
    for (const GfxCommand& command : kGfxCommands)
        if (command.id == id) {
            if (!command.run(window, id, notification))
                return;
            break;
        }
    if (ImageOpen())
        SetFocus(window);
}

// --- tools ---

// The pointer in drawing-window coordinates from a message of any window.
POINT DrawingPoint(const MSG& msg)
{
    // The casts keep the sign: with the mouse captured, a pointer left of or above the window has
    // negative coordinates, which would otherwise turn into large positive ones.
    POINT p{(int16_t)LOWORD(msg.lParam), (int16_t)HIWORD(msg.lParam)};
    if (msg.hwnd && msg.hwnd != gGfxDrawingWindow)
        MapWindowPoints(msg.hwnd, gGfxDrawingWindow, &p, 1);
    return p;
}

// Updates gGfxPointerPixel, which the tools read as their position, and the displays that depend
// on it. A point off the image leaves the last pixel unchanged, so tools must test the point
// themselves before they rely on it.
void ShowPointerPosition(HWND window, int32_t x, int32_t y)
{
    // While a graphic is placed its corner may lie left of and above the image.
    const int32_t ex = gGfxPasteActive ? gGfxPasteExtent.x : 0, ey = gGfxPasteActive ? gGfxPasteExtent.y : 0;
    // With the image's left edge at 10, x is accepted from 10 on. While a graphic 16 pixels wide
    // is placed it is accepted from -6 on, so that its corner can lie outside.
    if (x > gGfxImageRect.left - 1 - ex && x < gGfxImageRect.right && y > gGfxImageRect.top - 1 - ey &&
        y < gGfxImageRect.bottom) {
        POINT p = ImagePixelAtPoint(x, y);
        // At magnification 8 a move inside one 8 x 8 square ends here, which saves repainting the
        // status line and the colour box for nothing.
        if (p.x != gGfxPointerPixel.x || p.y != gGfxPointerPixel.y) {
            gGfxPointerPixel = p;
            char caption[32];
            std::snprintf(caption, sizeof caption, "x=%-4d  y=%-4d", (int)p.x, (int)p.y);
            std::snprintf(gGfxStatusText, sizeof gGfxStatusText, "%s", caption);
            PaintStatusLine(window);
            PaintPictureColorBox(window);
        }
    }
    if (gGfxDoc.undoCount != gGfxDoc.undoShown)
        PaintInfoBox(window);
}

// The stroke of the eraser and of the freehand pen: each counted move draws
// a line from the pixel handled last.
static void RunStroke(HWND window)
{
    // The eraser is a pen that draws with the transparent index. It borrows the shared drawing
    // colour for the stroke, and the saved value must be put back on leaving.
    const uint16_t saved = gDisplayConfig.drawColorIndex;
    if (gGfxTools[GFX_TOOL_ERASER])
        gDisplayConfig.drawColorIndex = (uint16_t)TransparentIndex();
    POINT start = gGfxPointerPixel;
    // With the mouse captured the release also arrives when it happens outside the window;
    // otherwise the loop would go on after the button is up.
    CaptureMouse(gGfxDrawingWindow);
    MSG msg{};
    for (;;) {
        WaitMessage();
        int32_t mx, my;
        PollInput(gGfxDrawingWindow, &msg, 1, &mx, &my, &gMouseButtons);
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP)
            break;
        if (msg.message != WM_MOUSEMOVE)
            continue;
        POINT p = DrawingPoint(msg);
        int32_t sx = p.x, sy = p.y;
        // Points off the image are passed over and start stays. When the pointer returns, a
        // straight line joins the last pixel on the image to the new one.
        if (!SnapToImageGrid(&sx, &sy, 0, 0))
            continue;
        ShowPointerPosition(window, p.x, p.y);
        if (gGfxPointerPixel.x == start.x && gGfxPointerPixel.y == start.y)
            continue;
        // Fast moves skip pixels, so a line and not a single pixel is set for a move.
        // ShowPointerPosition has just put the line's end into gGfxPointerPixel.
        PlotImageLine(start.x, start.y, gGfxPointerPixel.x, gGfxPointerPixel.y);
        start = gGfxPointerPixel;
        if (gGfxDoc.undoCount != gGfxDoc.undoShown)
            PaintInfoBox(window);
    }
    ReleaseMouse();
    gDisplayConfig.drawColorIndex = saved;
}

// A figure dragged from an anchor on the drawing window: the anchor is the
// pointer's first move onto the image grid, then the figure follows the
// pointer in exclusive-or, drawn by rubber(anchor, end), until the left
// button (or with rightEnds also the right) is released; the last figure
// is taken away. The caller holds the pointer and sets up dc.
struct RubberDrag {
    POINT anchor{INT32_MIN, INT32_MIN};  // x INT32_MIN: the pointer never moved onto the grid
    POINT anchorPixel{};                 // the image pixel at the anchor
    POINT last{INT32_MIN, INT32_MIN};    // x INT32_MIN: no figure was drawn
};

// Works because a figure drawn twice in exclusive-or restores the screen: the old one is drawn
// again before the new one appears. The rubber function must therefore draw the same shape for the
// same two points, with an unchanged pen and drawing mode until this returns.
template <typename Rubber> static RubberDrag DragRubberFigure(HWND window, bool rightEnds, Rubber rubber)
{
    RubberDrag drag;
    MSG msg{};
    for (;;) {
        WaitMessage();
        int32_t mx, my;
        PollInput(gGfxDrawingWindow, &msg, 1, &mx, &my, &gMouseButtons);
        if (msg.message == WM_LBUTTONUP || (rightEnds && msg.message == WM_RBUTTONUP))
            break;
        if (msg.message != WM_MOUSEMOVE)
            continue;
        POINT p = DrawingPoint(msg);
        int32_t sx = p.x, sy = p.y;
        if (!SnapToImageGrid(&sx, &sy, 0, 0))
            continue;
        ShowPointerPosition(window, p.x, p.y);
        // The first accepted move fixes the anchor and draws nothing. ShowPointerPosition was
        // called before, so gGfxPointerPixel already belongs to this point.
        if (drag.anchor.x == INT32_MIN) {
            drag.anchor = POINT{sx, sy};
            drag.anchorPixel = gGfxPointerPixel;
            continue;
        }
        // The points are snapped to the pixel grid, so small moves often give the same figure;
        // drawing it twice again would just make it flicker.
        if (sx == drag.last.x && sy == drag.last.y)
            continue;
        if (drag.last.x != INT32_MIN)
            rubber(drag.anchor, drag.last);
        drag.last = POINT{sx, sy};
        rubber(drag.anchor, drag.last);
    }
    // An odd drawing is still on the screen after the loop. It has to go before the caller draws
    // into the image or copies screen pixels.
    if (drag.last.x != INT32_MIN)
        rubber(drag.anchor, drag.last);
    return drag;
}

// The pen's rubber line: drawn in XOR from the centre of the anchor's
// magnified pixel to the pointer's, as wide as a pixel is magnified; on
// release a line in the image from the pointer's pixel to the anchor's.
static void RunLineTool(HWND window)
{
    HWND draw = gGfxDrawingWindow;
    const int m = gGfxMagnification;
    CaptureMouse(draw);
    HDC dc = GetDC(draw);
    SelectPalette(dc, gMapPalette, 0);
    RealizePalette(dc);
    const int oldRop = SetROP2(dc, R2_XORPEN);
    HPEN pen = CreatePen(PS_SOLID, m, PALETTEINDEX(gDisplayConfig.colorPaletteIndex[4] & 0xFF));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    const RubberDrag drag = DragRubberFigure(window, false, [&](POINT from, POINT to) {
        // Snapped points are the corner of a magnified pixel. At magnification 8 the offset is 4,
        // its middle, and the pen is 8 wide, so the line covers about what the image line will.
        MoveToEx(dc, from.x + m / 2, from.y + m / 2, nullptr);
        LineTo(dc, to.x + m / 2, to.y + m / 2);
    });
    // The pen has to leave the device context before it is deleted, as a selected object cannot be
    // freed properly.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SetROP2(dc, oldRop);
    ReleaseDC(draw, dc);
    ReleaseMouse();
    // Without an anchor the pointer was not moved over the image, so nothing is set. The screen
    // line was a preview; the image changes here.
    if (drag.anchor.x != INT32_MIN)
        PlotImageLine(gGfxPointerPixel.x, gGfxPointerPixel.y, drag.anchorPixel.x, drag.anchorPixel.y);
}

// The selection tool: a dotted XOR rectangle follows the pointer from the
// first move; on release the rectangle's screen pixels become the graphic,
// which is then placed like any other (a press off the image places the
// last graphic).
static void RunSelectionTool(HWND window, int onImage)
{
    if (onImage) {
        HWND draw = gGfxDrawingWindow;
        CaptureMouse(draw);
        HDC dc = GetDC(draw);
        const int oldRop = SetROP2(dc, R2_XORPEN);
        const uint8_t* c = gDisplayConfig.colors[15];
        HPEN pen = CreatePen(PS_DOT, 2, RGB(c[0], c[1], c[2]));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        // Rectangle fills its inside with the current brush; the hollow one leaves the image
        // visible. It is a stock object and is not deleted.
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
        const RubberDrag drag =
            DragRubberFigure(window, true, [&](POINT from, POINT to) { Rectangle(dc, from.x, from.y, to.x, to.y); });
        const POINT anchor = drag.anchor, last = drag.last;
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
        SetROP2(dc, oldRop);
        ReleaseDC(draw, dc);
        ReleaseMouse();
        // The rectangle needs both width and height. A plain click or a straight drag selects
        // nothing and goes on to place the last graphic, if there is one.
        if (last.x != INT32_MIN && last.x != anchor.x && last.y != anchor.y) {
            // Dragging can go in any direction: the anchor (80, 64) and the end (32, 96) become
            // left 32, top 64, right 80 and bottom 96.
            const RECT r{std::min(anchor.x, last.x), std::min(anchor.y, last.y), std::max(anchor.x, last.x),
                         std::max(anchor.y, last.y)};
            if (!MakeSelectionGraphic(r))
                return;
            POINT corner{r.left, r.top};
            ClientToScreen(draw, &corner);
            // Puts the pointer on the corner of the selection, so that the graphic starts out over
            // the place it was taken from.
            SetCursorPos(corner.x, corner.y);
        }
    }
    int32_t w, h;
    if (GetGraphicSize(&w, &h))
        pasteDIB(window, gGfxMagnification, TransparentIndex());
}

static void HandleDrawingLeftButton(HWND window, int32_t x, int32_t y)
{
    HWND main = gGfxEditorWindow;
    gMouseButtons = 1;
    if (!ImageOpen())
        return;
    // Must come before the tools, which take their pixel from gGfxPointerPixel; no move message
    // need have arrived for this point.
    ShowPointerPosition(main, x, y);
    // The zoom is handled before the test for the image because it also works beside it.
    if (gGfxTools[GFX_TOOL_ZOOM]) {
        ZoomAtPointer(1);
        PaintInfoBox(main);
        return;
    }
    int32_t sx = x, sy = y;
    // Both the point and its pixel must be valid, which is why the picker below can read the pixel
    // without another test for null.
    const int onImage = SnapToImageGrid(&sx, &sy, 0, 0) && GetImagePixel(gGfxPointerPixel.x, gGfxPointerPixel.y);
    // The selection and the picker stand before the test of onImage: a press beside the image
    // places the last graphic, or merely paints the colour boxes again. The tools after it need a
    // pixel.
    if (gGfxTools[GFX_TOOL_SELECT]) {
        RunSelectionTool(main, onImage);
    } else if (gGfxTools[GFX_TOOL_PICKER]) {
        if (onImage)
            gDisplayConfig.drawColorIndex = *GetImagePixel(gGfxPointerPixel.x, gGfxPointerPixel.y);
        PaintColorBoxes(main);
    } else if (!onImage) {
        return;
    } else if (gGfxTools[GFX_TOOL_FILL]) {
        // The fill changes the image without drawing it, so the window is redrawn when something
        // changed.
        if (FillImageArea(gGfxPointerPixel.x, gGfxPointerPixel.y))
            RedrawImage();
    } else if (gGfxTools[GFX_TOOL_ERASER] || (gGfxTools[GFX_TOOL_PEN] && gGfxLineMode == 1)) {
        RunStroke(main);
    } else if (gGfxTools[GFX_TOOL_PEN] && gGfxLineMode == 2) {
        PlotLinePixel(gGfxPointerPixel.x, gGfxPointerPixel.y);
    } else if (gGfxTools[GFX_TOOL_PEN] && gGfxLineMode == 3) {
        RunLineTool(main);
    }
    PaintInfoBox(main);
    (void)window;
    SetFocus(main);
}

// The candidate circle on the screen, in the drawing colour.
static void DrawCirclePreview(HDC dc, int32_t cx, int32_t cy, double r)
{
    if (r <= 0)
        return;
    const COLORREF colour = PALETTEINDEX((unsigned)(gDisplayConfig.drawColorIndex & 0xFF));
    // About 629 points are set, 0.01 radians apart. At a radius of 100 neighbours lie one pixel
    // apart; a larger circle shows as dots, which is enough for a preview.
    for (double a = 0; a < 6.283185308; a += 0.01)
        SetPixelV(dc, (int)(cx + r * std::cos(a)), (int)(cy + r * std::sin(a)), colour);
}

// Keys O and P: a circle follows the pointer; + and - change its radius, a
// click draws it into the image (filled for O), Esc or the right button
// cancel.
static void RunCircleTool(HWND window, int filled)
{
    const int32_t m = gGfxMagnification;
    // A reference to the global, so the radius chosen here is kept for the next circle.
    double& r = gGfxCircleRadius;
    // The loop waits for a button, so a press remembered from earlier has to be cleared or it
    // would end at once.
    gMouseButtons = 0;
    int shown = 0;
    POINT centre{}, pixel{};
    MSG msg{};
    while (!gMouseButtons) {
        WaitMessage();
        int32_t mx, my;
        int key = PollInput(gGfxDrawingWindow, &msg, 1, &mx, &my, &gMouseButtons);
        const int isMove = msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONDOWN ||
                           msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN;
        if (!isMove && !key)
            continue;
        if (key == VK_ESCAPE) {
            // Esc is stored as the right button, so that the test after the loop handles both ways
            // of cancelling alike.
            gMouseButtons = 2;
            break;
        }
        if (gMouseButtons)
            break;
        // A key that changes the radius carries no position, so the circle stays at the last
        // centre.
        POINT p = centre;
        if (isMove) {
            p = DrawingPoint(msg);
            int32_t sx = p.x, sy = p.y;
            // The wide tolerances on the left and top let the centre lie outside the image, so
            // that a circle can be drawn of which just a part is visible.
            if (!SnapToImageGrid(&sx, &sy, (int32_t)((p.x + 2 * r) * m), (int32_t)((p.y + 2 * r) * m)))
                continue;
            ShowPointerPosition(window, p.x, p.y);
            pixel = ImagePixelAtPoint(p.x, p.y);
        }
        if (key == VK_ADD || key == VK_OEM_PLUS || key == '+' || key == '=')
            r += 1.0;
        else if ((key == VK_SUBTRACT || key == VK_OEM_MINUS || key == '-' || key == '_') && r > 1.0)
            r -= 1.0;
        centre = p;
        // The previous circle goes with a redraw of the image.
        RedrawImage();
        HDC dc = GetDC(gGfxDrawingWindow);
        SelectPalette(dc, gMapPalette, 0);
        RealizePalette(dc);
        DrawCirclePreview(dc, centre.x, centre.y, r);
        ReleaseDC(gGfxDrawingWindow, dc);
        shown = 1;
    }
    // A click before a preview was shown has no centre and draws nothing.
    if (shown && gMouseButtons != 2) {
        DrawCircleInImage(gGfxDoc.pixels.data(), gGfxDoc.width, gGfxDoc.height, pixel.x, pixel.y, r / m,
                          gDisplayConfig.drawColorIndex & 0xFF, filled);
        // The circle was written without undo records. The older ones are dropped, since undoing
        // them afterwards would put single old pixels into the new figure.
        gGfxDoc.undoCount = 0;
        // The lump's bytes were not changed along with the pixels, unlike with SetStrokePixel;
        // this flag records that the image as a whole differs.
        gGfxDoc.wholeImageChanged = 1;
        gGfxDoc.clean = 0;
    }
    RedrawImage();
    PaintInfoBox(window);
}

// The pointer in drawing-window coordinates: a mouse message's own point,
// else where the pointer stands.
static POINT PointerOf(const MSG& msg)
{
    // The lParam of a key message is not a point but holds the repeat count and key data, so the
    // pointer is asked for its position instead.
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
        return DrawingPoint(msg);
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(gGfxDrawingWindow, &p);
    return p;
}

// Backspace: the image moves cyclically with the pointer, one image pixel
// per drawing-window pixel; an arrow key moves it by one pixel against the
// key's direction. Esc, a button or Backspace again end the move.
static void RunImageMove(HWND window)
{
    MSG msg{};
    int32_t mx, my;
    WaitMessage();
    PollInput(gGfxDrawingWindow, &msg, 1, &mx, &my, &gMouseButtons);
    // The first message just gives the starting point; a button state it left behind is dropped.
    gMouseButtons = 0;
    POINT anchor = PointerOf(msg);
    for (int last = 0; !last;) {
        WaitMessage();
        const int key = PollInput(gGfxDrawingWindow, &msg, 1, &mx, &my, &gMouseButtons);
        if (key == VK_ESCAPE || msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN)
            break;
        // PollInput may report a key for other messages too. Counting WM_KEYDOWN alone keeps a
        // release from moving the image a second time or from ending the loop.
        const int pressed = msg.message == WM_KEYDOWN ? key : 0;
        last = pressed == VK_BACK;
        // An arrow key shifts the anchor and not the pointer. Left adds 1 to anchor.x, so with the
        // mouse at rest the difference passed on below is -1, and one routine serves mouse and
        // keys.
        anchor.x += pressed == VK_LEFT ? 1 : pressed == VK_RIGHT ? -1 : 0;
        anchor.y += pressed == VK_UP ? 1 : pressed == VK_DOWN ? -1 : 0;
        const POINT p = PointerOf(msg);
        if (p.x == anchor.x && p.y == anchor.y)
            continue;
        ShiftImageCyclic(gGfxDoc.pixels.data(), gGfxDoc.width, gGfxDoc.height, p.x - anchor.x, p.y - anchor.y);
        // Each shift works on the image already shifted, so the next difference must be counted
        // from this point and not from the start.
        anchor = p;
        gGfxDoc.wholeImageChanged = 1;
        gGfxDoc.clean = 0;
        // The records name pixels by position, and these positions now hold other pixels, so they
        // cannot be undone any more.
        gGfxDoc.undoCount = 0;
        RedrawImage();
    }
    PaintInfoBox(window);
    SetFocus(window);
}

// --- keys ---

// Ctrl+V pastes, Ctrl+C keeps a snapshot of the image, Ctrl+Z brings it
// back; then the image operations' keys. 1 when key was one of them.
static int HandleImageEditKey(HWND main, int key)
{
    // Tested before the image operations and the drawing keys, so that a letter with Ctrl held
    // does not start the command of the plain letter.
    if (gCtrlDown && key == 'V') {
        pasteDIB(main, gGfxMagnification, TransparentIndex());
        PaintInfoBox(main);
        return 1;
    }
    if (gCtrlDown && (key == 'C' || key == 'Z')) {
        if (key == 'C') {
            CopyImageSnapshot();
            PaintStatusLine(main);
        } else if (RestoreImageSnapshot()) {
            PaintInfoBox(main);
            RedrawImage();
        }
        return 1;
    }
    if (key != 'Z' || !gCtrlDown) {
        // A key taken by an image operation ends here and does not reach HandleDrawingKey, so a
        // new operation key hides a drawing key of the same code.
        if (ApplyImageOperationKey(main, key, gShiftDown != 0)) {
            RedrawImage();
            PaintInfoBox(main);
            return 1;
        }
    }
    return 0;
}

// The drawing keys: scrolling, the tools, the saves and imports, the
// transparent colour, undo and zoom.
static void HandleDrawingKey(HWND main, int key, int repeat)
{
    // Scrolling is measured in screen pixels, so steps are multiplied by the magnification: at 4
    // an arrow key scrolls by 4, one image pixel, and Page Down by 32, eight of them.
    const int m = gGfxMagnification;
    switch (key) {
    case VK_ESCAPE:
        if (gPalettePickDialog)
            ShowPalettePick(main, gMapPalette, gDisplayConfig.drawColorIndex);
        else
            SendMessage(main, WM_COMMAND, 1058, 0);
        break;
    case VK_PRIOR: ScrollDrawingWindow(gGfxDrawingWindow, 1, kGfxScrollByDelta, -8 * m); break;
    case VK_NEXT: ScrollDrawingWindow(gGfxDrawingWindow, 1, kGfxScrollByDelta, 8 * m); break;
    case VK_HOME: ScrollDrawingWindow(gGfxDrawingWindow, 0, kGfxScrollByDelta, -8 * m); break;
    case VK_END: ScrollDrawingWindow(gGfxDrawingWindow, 0, kGfxScrollByDelta, 8 * m); break;
    case VK_LEFT: ScrollDrawingWindow(gGfxDrawingWindow, 0, kGfxScrollByDelta, -m); break;
    case VK_RIGHT: ScrollDrawingWindow(gGfxDrawingWindow, 0, kGfxScrollByDelta, m); break;
    case VK_UP: ScrollDrawingWindow(gGfxDrawingWindow, 1, kGfxScrollByDelta, -m); break;
    case VK_DOWN: ScrollDrawingWindow(gGfxDrawingWindow, 1, kGfxScrollByDelta, m); break;
    case VK_TAB:
        if (uint8_t* p = GetImagePixel(gGfxPointerPixel.x, gGfxPointerPixel.y))
            gDisplayConfig.drawColorIndex = *p;
        PaintColorBoxes(main);
        break;
    // The letters send the panel's own commands, so key and button follow the same path with the
    // same tests and displays.
    case 'A': SendMessage(main, WM_COMMAND, 1062, 0); break;
    case 'I': SendMessage(main, WM_COMMAND, 1059, 0); break;
    case 'T': SendMessage(main, WM_COMMAND, 1055, 0); break;
    case 'S': SendMessage(main, WM_COMMAND, 1061, 0); break;
    case 'D':
    case 'F':
    case 'L':
        // The pen is chosen first, because this creates the line mode list whose row is set below.
        // If the pen was active already, the call changes nothing and just the mode is switched.
        ChooseTool(main, GFX_TOOL_PEN);
        gGfxLineMode = key == 'F' ? 1 : key == 'D' ? 2 : 3;
        if (sLineModeList)
            SendMessage(sLineModeList, LB_SETCURSEL, (WPARAM)(gGfxLineMode - 1), 0);
        break;
    case 'R': ChooseTool(main, GFX_TOOL_SELECT); break;
    case VK_BACK: RunImageMove(main); break;
    case 'O':
    case 'P': RunCircleTool(main, key == 'O'); break;
    case 'N':
        if (gGfxDoc.imageKind != GFX_DOOM_PICTURE)
            MessageWindow(main, MSGW_INFO | MSGW_CENTER_LINES, "Not FLATS", "FLATs have no transparency", nullptr);
        else {
            ChooseTransparentColor(main, &gMapPalette);
            PaintColorBoxes(main);
        }
        break;
    case 'U':
        // One message can stand for several repeats of a held key, and that many records are
        // undone, at least one. Once the records are used up, further calls undo nothing.
        for (int n = 0; n < std::max(1, repeat); n++)
            UndoPixel();
        PaintInfoBox(main);
        break;
    case VK_ADD:
    case VK_OEM_PLUS:
        ZoomAtPointer(1);
        PaintInfoBox(main);
        break;
    case VK_SUBTRACT:
    case VK_OEM_MINUS:
        ZoomAtPointer(0);
        PaintInfoBox(main);
        break;
    default: break;
    }
}

// Receives the keys of the editor and of its drawing window. Shift, Ctrl and Alt are just
// remembered for the following keys; without an image a few keys start panel commands; with one,
// the editing keys come before the drawing keys.
void HandleGraphicsEditorKey(HWND window, int key, int repeat)
{
    HWND main = gGfxEditorWindow ? gGfxEditorWindow : window;
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) {
        int& word = key == VK_SHIFT ? gShiftDown : key == VK_CONTROL ? gCtrlDown : gAltDown;
        // WM_KEYUP in GraphicsEditorProc sets the word back to 0.
        word = 0x8000;
        return;
    }
    if (!ImageOpen()) {
        if (key == VK_ESCAPE || key == 'X')
            SendMessage(main, WM_COMMAND, 1033, 0);
        else if (key == 'D')
            SendMessage(main, WM_COMMAND, 1024, 0);
        return;
    }
    if (!HandleImageEditKey(main, key))
        HandleDrawingKey(main, key, repeat);
    SetFocus(main);
}

// --- window procedures ---

// The drawing window right of the side panel, above the status line, with
// its scroll bars along its right and bottom edges.
static void CreateDrawingWindow(HWND window)
{
    GetClientRect(window, &sMainClient);
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    // With a client of 1920 x 1000 and bars of 17 the window is 1732 wide and 963 high. The
    // vertical bar then stands at x = 1902, the horizontal one at y = 963, and 20 pixels remain
    // below for the status line.
    const int w = (int)sMainClient.right - 171 - bar, h = (int)sMainClient.bottom - 20 - bar;
    gGfxDrawingWindow = CreateWindowEx(WS_EX_CLIENTEDGE, "Drawing Window", "", WS_CHILD | WS_VISIBLE, 170, 0, w, h,
                                       window, nullptr, nullptr, nullptr);
    gGfxScrollBars[0] = CreateWindowEx(0, WC_SCROLLBAR, "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 170, h, w, bar, window,
                                       nullptr, nullptr, nullptr);
    gGfxScrollBars[1] = CreateWindowEx(0, WC_SCROLLBAR, "", WS_CHILD | WS_VISIBLE | SBS_VERT, 170 + w, 0, bar, h,
                                       window, nullptr, nullptr, nullptr);
    sScrollCorner = RECT{170 + w, h, 170 + w + bar, h + bar};
    // Read from the window and not taken from w and h, because its sunken edge makes the client
    // area smaller.
    GetClientRect(gGfxDrawingWindow, &gGfxDrawingClient);
    gGfxScrollX = gGfxScrollY = gGfxScrollRangeX = gGfxScrollRangeY = 0;
    ShowScrollPositions();
}

// A scroll bar of the drawing window moved: the view follows it.
static void HandleDrawingScroll(int bar, int code)
{
    // SB_ENDSCROLL reports that the bar was let go and asks for no movement.
    if (!ImageOpen() || code == SB_ENDSCROLL)
        return;
    SCROLLINFO si;
    si.fMask = SIF_TRACKPOS;
    GetScrollInfo(gGfxScrollBars[bar], SB_CTL, &si);
    // Tracking is treated like a finished move of the thumb, so the image follows while it is
    // dragged.
    ScrollDrawingWindow(gGfxDrawingWindow, bar, code == SB_THUMBTRACK ? SB_THUMBPOSITION : code, si.nTrackPos);
    ShowScrollPositions();
}

// The main window's procedure. Input is passed on to the key, command, scroll and tool routines;
// creation builds the first panel, and destruction releases what the editor holds, clears its
// handles and returns the focus to the owner.
LRESULT GraphicsEditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        gGfxImageRect = {-1, -1, -1, -1};
        GetClientRect(window, &sMainClient);
        ShowMainPanel(window);
        // Index 0 is taken as not set yet.
        if (gDisplayConfig.transparentIndex == 0)
            SetTransparencyDefaults();
        return 0;
    case WM_DESTROY:
        if (gPalettePickDialog)
            ShowPalettePick(window, gMapPalette, gDisplayConfig.drawColorIndex);
        if (gGfxToolDialog)
            DestroyWindow(gGfxToolDialog);
        gGfxToolDialog = nullptr;
        // The controls go before the brushes, because the colour boxes paint with them.
        DestroyPanelControls();
        FreeColorBoxBrushes();
        CloseEditedImage();
        FreeLoadedImage();
        FreeConversionBuffers();
        FreePictureLists();
        // The whole document starts afresh, so that a later opening finds no image, counts or
        // flags of this one. The view and tool settings live outside it and survive.
        gGfxDoc = GfxDocument{};
        if (gGfxDrawingWindow)
            DestroyWindow(gGfxDrawingWindow);
        gGfxDrawingWindow = nullptr;
        // The bars are children of this window and Windows destroys them with it; just the handles
        // are cleared.
        gGfxScrollBars[0] = gGfxScrollBars[1] = nullptr;
        gGfxEditorWindow = nullptr;
        gGfxPanelMode = 0;
        // The counterpart of the 0 set in OpenGraphicsEditor.
        gEditorState = 1;
        if (gGfxOwnerWindow && IsWindow(gGfxOwnerWindow)) {
            SetForegroundWindow(gGfxOwnerWindow);
            SetFocus(gGfxOwnerWindow);
        }
        return 0;
    case WM_PAINT: PaintGraphicsEditor(window); return 0;
    case WM_CTLCOLORSTATIC:
        if (HBRUSH b = ColorBoxBrush(GetDlgCtrlID((HWND)lParam)))
            return (LRESULT)b;
        return DefWindowProc(window, message, wParam, lParam);
    case WM_CLOSE:
        // Closing takes the route of the panel's own Exit button and does not destroy the window
        // directly. In mode 3 this is 1052, which leads on to 1033 and so to the question about
        // changes.
        if (gGfxPanelMode >= 1 && gGfxPanelMode <= 3)
            SendMessage(window, WM_COMMAND, gGfxPanelMode == 1 ? 1033 : gGfxPanelMode == 2 ? 1041 : 1052, 0);
        return 0;
    case WM_KEYDOWN: HandleGraphicsEditorKey(window, (int)wParam, (int)(lParam & 0xFFFF)); return 0;
    case WM_KEYUP:
        if (wParam == VK_SHIFT)
            gShiftDown = 0;
        else if (wParam == VK_CONTROL)
            gCtrlDown = 0;
        else if (wParam == VK_MENU)
            gAltDown = 0;
        return 0;
    case WM_COMMAND: HandleGraphicsEditorCommand(window, LOWORD(wParam), (HWND)lParam, HIWORD(wParam)); return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // The comparison gives 0 for horizontal and 1 for vertical, the index of the bar in
        // gGfxScrollBars.
        HandleDrawingScroll(message == WM_VSCROLL, LOWORD(wParam));
        SetFocus(window);
        return 0;
    case WM_LBUTTONDOWN: HandleToolButtonClick(window, (int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)); return 0;
    case WM_RBUTTONDOWN:
        if (gGfxPanelMode == 1)
            SendMessage(window, WM_COMMAND, 1033, 0);
        else if (gGfxPanelMode == 2)
            SendMessage(window, WM_COMMAND, 1041, 0);
        else if (gGfxPanelMode == 3)
            SendMessage(window, WM_COMMAND, ImageOpen() ? 1058 : 1049, 0);
        return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}

// The active tool's pointer shape over the image; outside it the arrow
// (the zoom keeps its shape everywhere).
static void SetToolCursor(HWND window, int32_t x, int32_t y)
{
    static const char* const kCursors[6] = {"CURSOR_MAG",  "CURSOR_DROPPER", "CURSOR_ERASER",
                                            "CURSOR_FILL", "CURSOR_PEN",     "CURSOR_SELECT"};
    const int inside =
        x > gGfxImageRect.left && x < gGfxImageRect.right && y > gGfxImageRect.top && y < gGfxImageRect.bottom;
    const char* name = nullptr;
    for (int tool = 0; tool < 6; tool++)
        if (gGfxTools[tool] && (inside || tool == GFX_TOOL_ZOOM))
            name = kCursors[tool];
    HCURSOR cursor = name ? LoadCursor(gInstance, name) : nullptr;
    if (!cursor)
        cursor = LoadCursor(nullptr, IDC_ARROW);
    // The class cursor is changed because Windows sets it again at each move of the mouse;
    // SetCursor alone would be undone. The comparison avoids the work while the shape stays the
    // same.
    if ((HCURSOR)GetClassLongPtr(window, GCLP_HCURSOR) != cursor) {
        SetClassLongPtr(window, GCLP_HCURSOR, (intptr_t)cursor);
        SetCursor(cursor);
    }
}

// The drawing window shows the image or the panel's preview and turns mouse input into tool
// actions. It keeps no state of its own; the image, view and tool flags are the shared globals,
// and keys go to the editor's procedure.
LRESULT DrawingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: gGfxImageRect = {-1, -1, -1, -1}; return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint just mark the window as painted, or WM_PAINT would come again
        // without end. The drawing follows through separate device contexts and covers the whole
        // client area.
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        if (ImageOpen())
            RedrawImage();
        else
            PaintDrawingArea();
        return 0;
    }
    case WM_KEYDOWN:
    // The editor's keys and the modifier state thus work the same when the drawing window has the
    // focus.
    case WM_KEYUP: return GraphicsEditorProc(gGfxEditorWindow ? gGfxEditorWindow : window, message, wParam, lParam);
    case WM_MOUSEMOVE:
        if (ImageOpen()) {
            const int x = (int16_t)LOWORD(lParam), y = (int16_t)HIWORD(lParam);
            SetToolCursor(window, x, y);
            ShowPointerPosition(gGfxEditorWindow, x, y);
        }
        return 0;
    case WM_LBUTTONDOWN: HandleDrawingLeftButton(window, (int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)); return 0;
    case WM_RBUTTONDOWN:
        gMouseButtons = 2;
        if (ImageOpen() && gGfxTools[GFX_TOOL_ZOOM]) {
            ZoomAtPointer(0);
            PaintInfoBox(gGfxEditorWindow);
        }
        return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}

// Registers the editor's window classes once for the program. The class "Drawing Window" stands
// for the three of them: when it is known the routine returns, as a second registration of the
// same names would fail.
void RegisterGraphicsEditorClasses()
{
    WNDCLASS known;
    if (GetClassInfo(gInstance, "Drawing Window", &known))
        return;
    WNDCLASS wc{};
    wc.hInstance = gInstance;
    wc.lpfnWndProc = GraphicsEditorProc;
    wc.lpszClassName = "Voskmar Graphics Editor";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClass(&wc);
    wc.lpfnWndProc = DrawingWindowProc;
    wc.lpszClassName = "Drawing Window";
    RegisterClass(&wc);
    wc.lpfnWndProc = ToolWindowProc;
    wc.lpszClassName = "Tool Window";
    RegisterClass(&wc);
}

// Nonzero when the editor may be left: it is not open, has no unsaved changes, or the user agreed.
// It closes nothing itself.
int AskToLeaveGraphicsEditor()
{
    return !gGfxEditorWindow || !IsWindow(gGfxEditorWindow) || AskLeaveChanges(gGfxEditorWindow);
}

// Opens the editor, or brings the open one to the front, since its state is global and serves a
// single window. When the window cannot be created gEditorState is set back to 1.
void OpenGraphicsEditor(HWND owner)
{
    if (gGfxEditorWindow && IsWindow(gGfxEditorWindow)) {
        SetForegroundWindow(gGfxEditorWindow);
        return;
    }
    RegisterGraphicsEditorClasses();
    gEditorState = 0;
    gGfxOwnerWindow = owner;
    gGfxEditorWindow =
        CreateWindowEx(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE, "Voskmar Graphics Editor",
                       "Voskmar Graphics Editor", WS_CAPTION | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, CW_USEDEFAULT,
                       CW_USEDEFAULT, owner, nullptr, gInstance, nullptr);
    if (!gGfxEditorWindow) {
        gEditorState = 1;
        return;
    }
    // Maximising comes before the drawing window and the second ShowMainPanel, as both take their
    // places from the client size at that moment.
    ShowWindow(gGfxEditorWindow, SW_SHOWMAXIMIZED);
    // The panel is placed in the maximised client area.
    CreateDrawingWindow(gGfxEditorWindow);
    ShowMainPanel(gGfxEditorWindow);
    SetEditorTitle(gGfxEditorWindow, 0);
    UpdateWindow(gGfxEditorWindow);
}
