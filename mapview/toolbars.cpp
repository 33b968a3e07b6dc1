// toolbars.cpp - the top bar, the user tool bars, their help pop-ups and
// the docking strips.
#include "mapview/toolbars.h"
#include "mapview/objecttip.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/controltoolbar.h"
#include "common/filedialogs.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/toolcommandtable.h"
#include "common/utils_window.h"
#include "core/objects.h"
#include "core/wad.h"
#include "mapview/inputpoll.h"
#include "mapview/ruler.h"
#include "common/dialoghooks.h"
#include "mapview/statusbar.h"
#include "mapview/view.h"
#include "pictures/picdisplay.h"
#include "platform/resources.h"

// Runs five tool bars kept in gToolBarStates: slot 0 is the top bar with its fixed commands, slots
// 1 to 4 take their buttons from gToolBarFiles. The bars' window procedures enter their window in
// the slot on WM_INITDIALOG and clear it on WM_DESTROY, so the other functions find an open bar
// through the slot. Button rectangles are recorded in screen coordinates after a bar moves, and
// HoverToolBar tests the pointer against them to raise a button and open its help. A press is
// checked against the busy words and, on user bars, the edit mode, then goes through
// SendBarMessage to the main window. At start the user bars come first, because the docking strips
// are sized from them, and PlaceToolWindows puts the bars in position last.
ToolBarState gToolBarStates[5];
// Null while there is no strip. The docked top bar is a child of the top strip, but user bars are
// owned by the main window and are merely laid over the strips in screen coordinates.
HWND gTopDockArea, gLeftDockArea;

// The index is the button's control id minus 1024. The icon and command tables below use the same
// order, so a change here has to be made in the three of them.
const char* const gTopToolHelpTexts[kTopToolButtons] = {
    "Zoom In",   "Zoom Out",  "Increase Grid", "Decrease Grid", "Hide Grid",       "Floor64 Grid",
    "Snap Grid", "Things",    "Linedefs",      "Sectors",       "Vertices",        "Center Map",
    "Best Fit",  "Open PWAD", "Save Level",    "Show Info",     "3D Toggle Checks"};

namespace {

const char* const kTopToolIcons[kTopToolButtons] = {
    "TOOLMAGUPUP", "TOOLMAGDOWNUP", "TOOLGRIDUPUP", "TOOLGRIDDOWNUP", "TOOLHIDEUP",   "TOOL64UP",
    "TOOLSNAPUP",  "TOOLTHINGUP",   "TOOLLINEUP",   "TOOLSECTORUP",   "TOOLVERTEXUP", "TOOLCENTERUP",
    "TOOLFITUP",   "TOOLOPENUP",    "TOOLSAVEUP",   "TOOLINFOUP",     "TOOL3DOPTION"};
// The top bar's commands (0: its own action).
const int kTopToolCommands[kTopToolButtons] = {0,   0,   447, 446, 444,  443,  454, 401, 402,
                                               404, 403, 449, 464, 1025, 1002, 451, 0};

// Pixels along the bar. CutBar works out the bar's length from this and the next constant.
constexpr int kButtonSide = 22;       // a user bar's button
constexpr int kCloseButtonSide = 12;  // the "x" button with its gap
constexpr int kDockGap = 4;

// Bar numbers 0 to 4, the top bar included. Functions meant for user bars test 1 to 4 themselves.
int ValidBar(int n) { return n >= 0 && n <= 4; }

// The pointer goes back where it was after a press when the setting says
// so.
void RestorePointer(POINT p)
{
    if (gEditorSettings.restoreCursor)
        SetCursorPos(p.x, p.y);
}

POINT PointerNow()
{
    POINT p{0, 0};
    GetCursorPos(&p);
    return p;
}

// Folds the setting to two layouts: 2 is vertical, and anything else, 1 included, counts as
// horizontal (3).
int BarStyle(int n)
{
    int style = gEditorSettings.toolBarStyle[n];
    return style == 2 ? 2 : 3;
}

// Reads the raw setting and not BarStyle, so a bar of style 1 looks horizontal but does not dock.
// This tells what the settings ask for; PlaceToolWindows also checks that the strip exists.
int DockedInTop(int n) { return n >= 1 && gEditorSettings.topDocking && gEditorSettings.toolBarStyle[n] == 3; }
int DockedInLeft(int n) { return n >= 1 && gEditorSettings.leftDocking && gEditorSettings.toolBarStyle[n] == 2; }

// The four templates differ in layout and border but share one window procedure,
// WindowToolVertSmallThickDlgProc.
const char* BarTemplate(int n)
{
    const bool vertical = BarStyle(n) == 2, border = gEditorSettings.toolBarBorder[n] != 0;
    if (vertical)
        return border ? "WindowToolVertSmallThick" : "WindowToolVertSmallThin";
    return border ? "WindowToolHorizSmallThick" : "WindowToolHorizSmallThin";
}

// Gives -1 for a window not yet entered in a slot, which is the case until WM_INITDIALOG has
// stored it. The test of dlg keeps a null handle from matching the empty slot of a closed bar.
int BarOfWindow(HWND dlg)
{
    for (int n = 0; n < 5; n++)
        if (gToolBarStates[n].window == dlg && dlg)
            return n;
    return -1;
}

// Gives -1 once CloseBarHelp has cleared the slot, so a pop-up being closed that way no longer
// counts as the bar's help.
int HelpOwnerBar(HWND help)
{
    for (int n = 0; n < 5; n++)
        if (gToolBarStates[n].help == help && help)
            return n;
    return -1;
}

// Has to run again after a move, since the rectangles are screen positions. For a user bar the
// shown count must be set first, which is why CutBar runs earlier in WM_INITDIALOG.
void RecordButtonRects(int n)
{
    ToolBarState& s = gToolBarStates[n];
    const int count = n == 0 ? kTopToolButtons : kToolBarButtons;
    for (int b = 0; b < count; b++) {
        // A hidden or absent button keeps this empty rectangle, and PtInRect finds no point in an
        // empty one.
        s.buttons[b] = RECT{0, 0, 0, 0};
        HWND button = GetDlgItem(s.window, 1024 + b);
        if (button && (n == 0 || b < s.shown))
            GetWindowRect(button, &s.buttons[b]);
    }
}

// Writes the place into the settings, from which the next creation or placing of the bar reads it.
// The top bar is left out because its place is worked out from the main window.
void SaveBarRect(int n)
{
    RECT r;
    if (n < 1 || !gToolBarStates[n].window || !GetWindowRect(gToolBarStates[n].window, &r))
        return;
    int32_t* saved = gEditorSettings.toolWindowRects[n];
    saved[0] = r.left;
    saved[1] = r.top;
    saved[2] = r.right;
    saved[3] = r.bottom;
}

// Keeps the bar's size and brings the button rectangles and the saved place into line with the new
// position.
void MoveBarTo(int n, int x, int y)
{
    HWND w = gToolBarStates[n].window;
    RECT r;
    if (!w || !GetWindowRect(w, &r))
        return;
    MoveWindow(w, x, y, r.right - r.left, r.bottom - r.top, 1);
    RecordButtonRects(n);
    SaveBarRect(n);
}

// An empty rectangle at 0,0 when there is no main window.
RECT MainRect()
{
    RECT m{0, 0, 0, 0};
    if (gMainWindow)
        GetWindowRect(gMainWindow, &m);
    return m;
}

// The client area's top left corner on the screen. Docked user bars need it because they are
// placed in screen coordinates, while the strips use client coordinates.
POINT ClientOrigin()
{
    POINT p{0, 0};
    if (gMainWindow)
        ClientToScreen(gMainWindow, &p);
    return p;
}

// A saved place brought back onto the main window.
POINT ClampToMain(int left, int top)
{
    const RECT m = MainRect();
    const int captionMenu = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
    // Up to 4 pixels outside is tolerated: with the main window at left 100, a saved 97 stays 97,
    // but 90 becomes 100.
    if (left < m.left - 4)
        left = m.left;
    // A bar from above the window lands just under the menu, so it does not cover caption or menu.
    if (top < m.top - 4)
        top = m.top + captionMenu + 4;
    // Keeps at least 40 pixels of height, and below 18 of width, inside the main window, so the
    // bar can still be reached with the pointer.
    if (top > m.bottom - 40)
        top = m.bottom - 40;
    if (left > m.right - 18)
        left = m.right - 18;
    return POINT{left, top};
}

void DrawButtonImage(HDC dc, HANDLE image, int kind, const RECT& button, int offset)
{
    // Centres an 18 by 18 image: in a button 22 wide it starts 2 pixels in, or 3 with the offset
    // of 1 that makes a pressed button look pushed down.
    const int x = button.left + (button.right - button.left - 18) / 2 + offset;
    const int y = button.top + (button.bottom - button.top - 18) / 2 + offset;
    // Windows lets a cursor handle be drawn as an icon, so both kinds share this path. Bitmaps can
    // have other sizes and are fitted below.
    if (kind == IMAGE_KIND_ICON || kind == IMAGE_KIND_CURSOR) {
        DrawIconEx(dc, x, y, (HICON)image, 18, 18, 0, nullptr, DI_NORMAL);
        return;
    }
    RECT fit{x, y, x + 18, y + 18};
    DrawBitmapFitted(dc, kind, 0, (HGDIOBJ)image, &fit, SRCCOPY, 18, 18);
}

int TextWidth(HDC dc, const std::string& text)
{
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, text.c_str(), (int)text.size(), &size);
    return size.cx;
}

// The name of a button without an image, cut to what fits inside its edges.
void DrawButtonLabel(HDC dc, const char* name, const RECT& button, int state)
{
    // The narrow face leaves room for three letters inside the edges.
    HGDIOBJ oldFont = SelectObject(dc, gFontNarrow ? (HGDIOBJ)gFontNarrow : GetStockObject(DEFAULT_GUI_FONT));
    RECT area{button.left + 3, button.top + 2, button.right - 2, button.bottom - 2};
    if (state == 1)
        OffsetRect(&area, 1, 1);
    // The area was only shifted for a press, not narrowed, so the label is cut the same way in
    // each state and the text does not change under the click.
    const std::string label = ToolButtonLabel(dc, name, area.right - area.left);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawText(dc, label.c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The device context may belong to a WM_DRAWITEM message, so colour, mode and font go back to
    // what the caller had selected.
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}

// Draws button b of user bar n: 0 flat, 1 pressed, 2 raised.
void DrawUserButton(int n, int b, HDC dc, const RECT& rect, int state)
{
    ToolBarState& s = gToolBarStates[n];
    const ToolButton& button = gToolBarFiles[n].buttons[b];
    // A button with one image uses it for both looks. Handle and kind have to fall back together,
    // because the kind decides how the handle is drawn.
    HANDLE up = s.up[b] ? s.up[b] : s.down[b], down = s.down[b] ? s.down[b] : s.up[b];
    int upKind = s.up[b] ? s.upKind[b] : s.downKind[b], downKind = s.down[b] ? s.downKind[b] : s.upKind[b];
    // Pressed and raised both use the down image, but just the pressed one is shifted by a pixel.
    // With neither image the button gets its name as a label.
    if (state != 0 && down) {
        DrawFlatButton(dc, state, nullptr, &rect, nullptr, 0);
        DrawButtonImage(dc, down, downKind, rect, state == 1 ? 1 : 0);
    } else if (up) {
        DrawFlatButton(dc, state, nullptr, &rect, nullptr, 0);
        DrawButtonImage(dc, up, upKind, rect, 0);
    } else {
        DrawFlatButton(dc, state, nullptr, &rect, nullptr, 0);
        DrawButtonLabel(dc, button.name, rect, state);
    }
}

// Paints straight into the button's own device context, so a change of highlight shows at once
// without waiting for WM_DRAWITEM. It does nothing when the bar is closed or lacks the button.
void RedrawBarButton(int n, int b, int state)
{
    ToolBarState& s = gToolBarStates[n];
    HWND button = s.window ? GetDlgItem(s.window, 1024 + b) : nullptr;
    if (!button)
        return;
    HDC dc = GetDC(button);
    RECT r;
    GetClientRect(button, &r);
    if (n == 0) {
        DrawFlatButton(dc, state, nullptr, &r, nullptr, 0);
        // The top bar's icons are 20 by 14, and the client rectangle starts at 0, so right and
        // bottom serve as width and height here.
        if (s.up[b])
            DrawIconEx(dc, (r.right - 20) / 2, (r.bottom - 14) / 2, (HICON)s.up[b], 20, 14, 0, nullptr, DI_NORMAL);
    } else {
        DrawUserButton(n, b, dc, r, state);
    }
    ReleaseDC(button, dc);
}

// While a help pop-up shows, its bar looks at the pointer this often: the
// pointer may leave the bar for a place that tells the bar nothing (the
// menu bar, a docking strip, another program).
constexpr uintptr_t kLeaveTimer = 7;
// Also the longest time, roughly, that a help pop-up outlives a pointer that has left the bar
// unnoticed.
constexpr UINT kLeaveCheckMs = 150;

// The raised button turns plain and its help goes once the pointer has
// left bar n.
void ReleaseWhenPointerLeft(int n)
{
    RECT r;
    HWND bar = gToolBarStates[n].window;
    POINT p{0, 0};
    GetPointerNow(&p);
    // A bar that is gone or has no rectangle counts as left, so its highlight and help cannot stay
    // behind.
    if (!bar || !GetWindowRect(bar, &r) || !PtInRect(&r, p))
        ReleaseToolBarButton(n);
}

// Stops the leave timer even if no pop-up is open. The timer belongs to the bar's window, not to
// the pop-up.
void CloseBarHelp(int n)
{
    if (gToolBarStates[n].window)
        KillTimer(gToolBarStates[n].window, kLeaveTimer);
    if (gToolBarStates[n].help) {
        HWND help = gToolBarStates[n].help;
        // Cleared before DestroyWindow, which sends WM_DESTROY at once; HelpProc then finds no
        // owner and the slot is not touched twice.
        gToolBarStates[n].help = nullptr;
        DestroyWindow(help);
    }
}

void CloseAllToolBarHelp()
{
    for (int n = 0; n < 5; n++)
        CloseBarHelp(n);
}

// Shows the press in the main window and sends it: the bar's busy words
// are set meanwhile, and the dispatcher runs the command against the ones
// found before the press.
void SendBarMessage(uint32_t message, int32_t id, const char* key)
{
    const BusyWords outer{gCommandBusy, gLevelBusy, gModalBusy};
    // While these are set, HoverToolBar changes no highlight, the top bar refuses presses, and so
    // do user buttons whose command checks for busy.
    gCommandBusy = gLevelBusy = gModalBusy = 1;
    CloseAllToolBarHelp();
    if (gMainWindow) {
        // UpdateWindow paints now instead of when the queue runs empty, so the map is up to date
        // before a command that may take long.
        InvalidateRect(gMainWindow, nullptr, 0);
        UpdateWindow(gMainWindow);
    }
    // Has to be stored before the message goes out, because the handler runs inside SendMessage
    // and needs the words as they were before the press.
    gToolBarOuterBusy = outer;
    gToolBarSending = 1;
    // A key of exactly one plus or minus sign is a zoom. Centring is switched off for both calls
    // and put back afterwards, so the user's setting survives the press.
    if (message == WM_CHAR && (key[0] == '+' || key[0] == '-') && !key[1]) {
        const int16_t centre = gEditorSettings.centerMode;
        gEditorSettings.centerMode = 0;
        ZoomAtCursor(key[0] == '+' ? 1 : 0, 0);
        SendMessage(gMainWindow, WM_CHAR, (WPARAM)key[0], 0);
        gEditorSettings.centerMode = centre;
    } else if (message == WM_CHAR) {
        // The cast keeps characters above 127 from turning into negative numbers when widened to
        // WPARAM.
        SendMessage(gMainWindow, WM_CHAR, (WPARAM)(unsigned char)key[0], 0);
    } else {
        SendMessage(gMainWindow, message, (WPARAM)id, 0);
    }
    // SendMessage returns after the main window has handled the message, so the flags can be put
    // back here directly.
    gToolBarSending = 0;
    gCommandBusy = outer.command;
    gLevelBusy = outer.level;
    gModalBusy = outer.modal;
}

void ToggleMergeChecks()
{
    EditorSettings& s = gEditorSettings;
    // The vertex merge switch alone decides the direction. If the switches are mixed, the others
    // follow it: vertex merge off and line merge on gives everything on.
    if (s.vertexMergeDrag) {
        s.vertexMergeDrag = s.lineMergeDrag = s.vertexSplitDrag = 0;
        s.lineMergePaste = 0;
        // This check goes off together with the merges but is not switched on again by the next
        // toggle, so the user is told.
        if (s.mergeDuplicateVertices3D) {
            s.mergeDuplicateVertices3D = 0;
            InfoBox(gMainWindow,
                    "Remove Duplicate Vertex in Testing was Reset\n\nYou have to manually reset if desired");
        }
    } else {
        s.vertexMergeDrag = s.lineMergeDrag = s.vertexSplitDrag = 1;
        s.lineMergePaste = 1;
    }
    ShowStatus3DEdit();
}

void RedrawMapForRuler()
{
    if (gRulerOn && gMainWindow)
        InvalidateRect(gMainWindow, nullptr, 0);
}

// Moves the bar with the pointer while the left button is held.
void DragBar(HWND dlg, int n)
{
    // The places of pointer and bar at the press. Moves are measured from these and not from the
    // previous move, so rounding or skipped messages cannot add up to a drift.
    POINT start = PointerNow();
    RECT r;
    GetWindowRect(dlg, &r);
    SetCapture(dlg);
    MSG msg{};
    int got = 0;
    // A message loop of its own keeps the program running during the drag. It ends when the button
    // goes up, when another window takes the capture, or when GetMessage returns 0 for WM_QUIT or
    // a negative value for an error.
    while (GetCapture() == dlg && (got = GetMessage(&msg, nullptr, 0, 0)) != 0) {
        if (got < 0)
            break;
        if (msg.message == WM_LBUTTONUP)
            break;
        if (msg.message == WM_MOUSEMOVE) {
            POINT p = PointerNow();
            // Example: pressed at 500,300 with the bar at 480,290; with the pointer now at 520,310
            // the bar goes to 500,300.
            MoveWindow(dlg, r.left + p.x - start.x, r.top + p.y - start.y, r.right - r.left, r.bottom - r.top, 1);
            if (gMainWindow)
                InvalidateRect(gMainWindow, nullptr, 0);
            // Mouse moves are not passed on, so no button is raised and no help opens while the
            // bar is dragged.
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // The end of the program during the drag is left to the main loop.
    if (GetCapture() == dlg && msg.message == WM_QUIT)
        PostQuitMessage((int)msg.wParam);
    ReleaseCapture();
    RecordButtonRects(n);
    SaveBarRect(n);
    // Keys go to the main window again after the drag.
    if (gMainWindow)
        SetFocus(gMainWindow);
}

void ShowBarHelpNote(HWND dlg)
{
    MessageWindow(dlg, 0x2011, "Help", "Press PAUSE key to", "set active toolbars", "", "Shift+Scroll to redefine", "",
                  "See F1 Help: Tool Bars for more info", nullptr);
}

}  // namespace

// --- state, images ---

void InitToolBarState()
{
    // Overwrites the slots without destroying anything, so it belongs before the first bar is
    // created, when no window or image handle would be lost.
    for (ToolBarState& s : gToolBarStates)
        s = ToolBarState{};
    gTopDockArea = gLeftDockArea = nullptr;
}

// Goes by the text after the last dot, in either case: "arrow.old.ico" is an icon. A null name, a
// name without a dot or another ending gives -1, which LoadButtonImage takes as no image.
int GetImageKind(const char* name)
{
    const char* dot = name ? strrchr(name, '.') : nullptr;
    if (!dot)
        return -1;
    if (!strcasecmp(dot, ".BMP"))
        return IMAGE_KIND_BITMAP;
    if (!strcasecmp(dot, ".ICO"))
        return IMAGE_KIND_ICON;
    if (!strcasecmp(dot, ".CUR"))
        return IMAGE_KIND_CURSOR;
    return -1;
}

// A name with a slash or backslash is used as it stands. A bare file name is appended directly to
// gToolBarImageDir, which therefore has to end with its separator.
std::string ToolImagePath(const char* name)
{
    if (!name || !name[0])
        return "";
    if (name[0] == '/' || strchr(name, '/') || strchr(name, '\\'))
        return name;
    return gToolBarImageDir + name;
}

// Returns null for a button without a usable image name, and the drawing then falls back to the
// other image or the label. The kind has to be kept with the handle, since drawing and freeing
// depend on it.
HANDLE LoadButtonImage(const char* name, int* kind)
{
    *kind = GetImageKind(name);
    if (*kind < 0)
        return nullptr;
    const std::string path = ToolImagePath(name);
    const UINT type = *kind == IMAGE_KIND_ICON ? IMAGE_ICON : *kind == IMAGE_KIND_CURSOR ? IMAGE_CURSOR : IMAGE_BITMAP;
    // Icons and cursors are loaded at the 18 pixels they are drawn in. With 0 a bitmap keeps its
    // own size and DrawButtonImage fits it later.
    const int side = *kind == IMAGE_KIND_BITMAP ? 0 : 18;
    return LoadImage(nullptr, path.c_str(), type, side, side, LR_LOADFROMFILE);
}

// The kind must be the one the image was loaded with, because icons and bitmaps are released by
// different calls. Clearing the handle makes a second call do nothing.
void FreeButtonImage(HANDLE& image, int kind)
{
    if (!image)
        return;
    if (kind == IMAGE_KIND_ICON || kind == IMAGE_KIND_CURSOR)
        DestroyIcon((HICON)image);
    else
        DeleteObject((HGDIOBJ)image);
    image = nullptr;
}

void LoadToolBarImages(HWND, int n)
{
    if (n < 1 || n > 4)
        return;
    // Frees the old images first, while the kinds stored beside them still match; the loop below
    // overwrites both.
    FreeToolBarImages(n);
    ToolBarState& s = gToolBarStates[n];
    for (int b = 0; b < kToolBarButtons; b++) {
        s.up[b] = LoadButtonImage(gToolBarFiles[n].buttons[b].upImage, &s.upKind[b]);
        s.down[b] = LoadButtonImage(gToolBarFiles[n].buttons[b].downImage, &s.downKind[b]);
    }
}

void FreeToolBarImages(int n)
{
    if (n < 1 || n > 4)
        return;
    ToolBarState& s = gToolBarStates[n];
    for (int b = 0; b < kToolBarButtons; b++) {
        FreeButtonImage(s.up[b], s.upKind[b]);
        FreeButtonImage(s.down[b], s.downKind[b]);
    }
}

void LoadTopToolBarIcons()
{
    // The top bar gets up icons alone, so its states differ by the button's edge and not by the
    // picture.
    for (int b = 0; b < kTopToolButtons; b++) {
        gToolBarStates[0].up[b] = LoadIcon(gInstance, kTopToolIcons[b]);
        gToolBarStates[0].upKind[b] = IMAGE_KIND_ICON;
    }
}

void FreeTopToolBarIcons()
{
    // Resource icons are shared; only the handles are dropped.
    for (HANDLE& icon : gToolBarStates[0].up)
        icon = nullptr;
}

// --- creation ---

HWND CreateUserToolBar(HWND owner, int n)
{
    if (n > 4 || n < 1) {
        ErrorBox(owner, "Create ToolBar invalid Number=%d", n);
        return nullptr;
    }
    // An old bar of this number goes before the style is checked, so an invalid style leaves the
    // number without a bar.
    DestroyUserToolBar(n);
    const int style = gEditorSettings.toolBarStyle[n];
    if (style < 1 || style > 3) {
        ErrorBox(owner, "Create ToolBar invalid Type=%d", style);
        return nullptr;
    }
    // The bar number travels in lParam. The window procedure enters the handle in the slot during
    // this call, so nothing is stored here.
    HWND bar = CreateDialogParam(gInstance, BarTemplate(n), owner, WindowToolVertSmallThickDlgProc, (LPARAM)n);
    // Creating the bar must not take the keyboard away from the owner.
    if (owner)
        SetFocus(owner);
    return bar;
}

void DestroyUserToolBar(int n)
{
    if (n < 1 || n > 4 || !gToolBarStates[n].window)
        return;
    CloseBarHelp(n);
    // The window procedure saves the place and frees the images during this call and finds its bar
    // by the handle in the slot, so the slot may not be cleared before it.
    DestroyWindow(gToolBarStates[n].window);
    gToolBarStates[n].window = nullptr;
}

HWND CreateTopToolBar(HWND owner, DLGPROC proc)
{
    DestroyTopToolBar();
    const DialogTemplate* found = FindDialogTemplate("WindowToolTopHorizontal");
    if (!found)
        return nullptr;
    // In a docking strip the bar is a child of the strip.
    DialogTemplate t = *found;
    // The changes go into the local copy; the shared template stays a pop-up for the next time the
    // bar floats.
    if (owner && (((DWORD)GetWindowLong(owner, GWL_STYLE) & WS_CHILD) || owner == gTopDockArea)) {
        t.style = (t.style & ~WS_POPUP) | WS_CHILD | WS_VISIBLE;
        t.x = 2;
        t.y = 1;
    }
    HWND bar = CreateDialogIndirectParam(gInstance, &t, owner, proc, 0);
    // The owner may be the docking strip, so the focus goes to the main window if there is one.
    HWND main = gMainWindow ? gMainWindow : owner;
    if (main)
        SetFocus(main);
    return bar;
}

void DestroyTopToolBar()
{
    if (!gToolBarStates[0].window)
        return;
    CloseBarHelp(0);
    DestroyWindow(gToolBarStates[0].window);
    gToolBarStates[0].window = nullptr;
}

void DestroyAllToolBars()
{
    DestroyTopToolBar();
    for (int n = 1; n <= 4; n++)
        DestroyUserToolBar(n);
}

// Makes a rebar control as a child of the main window, in client coordinates. WS_CLIPCHILDREN
// keeps the strip from painting over the top bar inside it. A failure is reported and gives null.
static HWND CreateStrip(int id, int vertical, int x, int y, int w, int h)
{
    HWND strip = CreateWindowEx(WS_EX_TOOLWINDOW, REBARCLASSNAME, "",
                                WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | (vertical ? CCS_VERT : 0), x, y, w, h,
                                gMainWindow, (HMENU)(intptr_t)id, gInstance, nullptr);
    if (!strip)
        InfoBox(gMainWindow, "Toolbar %d area1 create failed", id);
    return strip;
}

// The left strip runs as far down as its bars need (at least 24 pixels),
// never over the status bar: so it leaves the info panel in the map's
// bottom-left corner free unless a long bar covers it anyway.
static int LeftStripLength(int top)
{
    // Two docked bars of 233 pixels need 4 + 237 + 237 = 478. With the map's bottom at 600 and top
    // 24 there are 577 available, so the strip is 478 long; with the bottom at 300 it is held to
    // 277.
    int need = 4;
    for (int n = 1; n <= 4; n++) {
        RECT r;
        if (DockedInLeft(n) && gToolBarStates[n].window && GetWindowRect(gToolBarStates[n].window, &r))
            need += r.bottom - r.top + kDockGap;
    }
    RECT client;
    GetClientRect(gMainWindow, &client);
    // Before the map has its rectangle the client area's bottom is used. The minimum of 1 keeps
    // the length positive when the window is very low.
    const int available = std::max<int>(1, (gMapRect.bottom > 0 ? gMapRect.bottom + 1 : client.bottom) - top);
    return std::min(std::max(need, 24), available);
}

// The user bars should exist and their sizes be in the settings before this runs, as both decide
// how big the strips get. The top strip comes first because the left one starts at its lower edge.
void CreateDockingAreas()
{
    DestroyDockingAreas();
    if (!gMainWindow)
        return;
    RECT client;
    GetClientRect(gMainWindow, &client);
    const EditorSettings& s = gEditorSettings;
    int top = 0;
    if (s.topDocking) {
        // Room for the higher of the user bars and the top bar, plus 2 pixels of margin: a stored
        // height of 10 with the top bar shown gives 22 + 2 = 24.
        const int height = std::max<int>(s.topToolBarHeight, s.displayTopTool ? 22 : 0) + 2;
        gTopDockArea = CreateStrip(3001, 0, 0, 0, client.right, height);
        if (gTopDockArea && s.displayTopTool) {
            HWND bar = CreateTopToolBar(gTopDockArea, WindowToolTopHorizontalDlgProc);
            if (!bar) {
                InfoBox(gMainWindow, "Toolbar%d area3 create failed", 3001);
            } else {
                REBARBANDINFO band{};
                band.cbSize = sizeof band;
                band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE;
                band.hwndChild = bar;
                // Takes the margin off again, so the band is as high as the bars themselves.
                band.cyMinChild = (UINT)height - 2;
                band.cx = (UINT)client.right;
                // Index -1 appends the band at the end of the rebar.
                if (!SendMessage(gTopDockArea, RB_INSERTBAND, (WPARAM)-1, (LPARAM)&band))
                    InfoBox(gMainWindow, "Toolbar %d area2 create failed", 3001);
            }
        }
        // If the strip could not be made, top stays 0 and the left strip starts at the client
        // area's upper edge.
        if (gTopDockArea) {
            RECT r;
            GetClientRect(gTopDockArea, &r);
            top = r.bottom;
        }
    }
    if (s.leftDocking) {
        const int width = std::max<int>(s.leftToolBarWidth, 10) + 2;
        gLeftDockArea = CreateStrip(3002, 1, 0, top, width, LeftStripLength(top));
    }
}

// The top bar is closed through its own function before its parent goes, so its help and timer are
// ended while the slot still holds the window.
void DestroyDockingAreas()
{
    // The top bar lives in the top strip: it goes with it.
    if (gTopDockArea && gToolBarStates[0].window && GetParent(gToolBarStates[0].window) == gTopDockArea)
        DestroyTopToolBar();
    if (gTopDockArea)
        DestroyWindow(gTopDockArea);
    if (gLeftDockArea)
        DestroyWindow(gLeftDockArea);
    gTopDockArea = gLeftDockArea = nullptr;
}

// Gives 0 without a strip, so callers can add it to a position without a test.
int DockedTopHeight()
{
    RECT r;
    return gTopDockArea && GetWindowRect(gTopDockArea, &r) ? r.bottom - r.top : 0;
}

int DockedLeftWidth()
{
    RECT r;
    return gLeftDockArea && GetWindowRect(gLeftDockArea, &r) ? r.right - r.left : 0;
}

void CreateToolBarsAtStart()
{
    EditorSettings& s = gEditorSettings;
    const uint16_t shown[5] = {s.displayTopTool, s.displayTool1, s.displayTool2, s.displayTool3, s.displayTool4};
    // User bars first: their real window sizes are measured below to size the strips.
    for (int n = 1; n <= 4; n++)
        if (shown[n])
            CreateUserToolBar(gMainWindow, n);
    // Fallback sizes for when no bar of the layout is open.
    s.topToolBarHeight = 10;
    s.leftToolBarWidth = 10;
    // The first open horizontal bar among 1 to 3 sets the height of the top strip. Bar 4 is not
    // measured.
    for (int n = 1; n <= 3; n++) {
        RECT r;
        if (gToolBarStates[n].window && s.toolBarStyle[n] == 3 && GetWindowRect(gToolBarStates[n].window, &r)) {
            s.topToolBarHeight = (int16_t)(r.bottom - r.top);
            break;
        }
    }
    // The same for the left strip, with the width of the first open vertical bar.
    for (int n = 1; n <= 3; n++) {
        RECT r;
        if (gToolBarStates[n].window && s.toolBarStyle[n] == 2 && GetWindowRect(gToolBarStates[n].window, &r)) {
            s.leftToolBarWidth = (int16_t)(r.right - r.left);
            break;
        }
    }
    CreateDockingAreas();
    // CreateDockingAreas has already made the top bar if it docks. Otherwise, or if docking
    // failed, it is created here as a floating window.
    if (shown[0] && !gToolBarStates[0].window)
        CreateTopToolBar(gMainWindow, WindowToolTopHorizontalDlgProc);
    // Last, because the positions depend on the strips and on where the top bar ended up.
    PlaceToolWindows(gRelayoutToolBars);
}

// --- places ---

void PlaceToolWindows(int fresh)
{
    const EditorSettings& s = gEditorSettings;
    const RECT m = MainRect();
    const POINT origin = ClientOrigin();
    // The reference point: the top bar's left + 6 and its top, else a
    // point below the menu.
    POINT ref{m.left + 30, m.top + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) + 20};
    int topBarBottom = ref.y + 24, topBarRight = origin.x;
    RECT tb;
    if (gToolBarStates[0].window && GetWindowRect(gToolBarStates[0].window, &tb)) {
        ref = POINT{tb.left + 6, tb.top};
        topBarBottom = tb.bottom;
        topBarRight = tb.right;
    }
    // Running positions for docked bars. With the top bar ending at 400 and a first docked bar 233
    // wide, the bars go to 404 and 641.
    int topX = topBarRight + kDockGap, leftY = origin.y + DockedTopHeight() + 2;
    for (int n = 1; n <= 4; n++) {
        HWND w = gToolBarStates[n].window;
        RECT r;
        if (!w || !GetWindowRect(w, &r))
            continue;
        // Docked bars ignore their saved place and line up by number, which also writes the docked
        // place over the saved one.
        if (DockedInTop(n) && gTopDockArea) {
            MoveBarTo(n, topX, origin.y + 1);
            topX += r.right - r.left + kDockGap;
            continue;
        }
        if (DockedInLeft(n) && gLeftDockArea) {
            MoveBarTo(n, origin.x + 1, leftY);
            leftY += r.bottom - r.top + kDockGap;
            continue;
        }
        const int32_t* saved = s.toolWindowRects[n];
        // A left edge of -100 marks a bar without a saved place. A nonzero fresh skips the saved
        // places of floating bars, so the default layout comes back.
        if (!fresh && saved[0] != -100) {
            POINT p = ClampToMain(saved[0], saved[1]);
            MoveBarTo(n, p.x, p.y);
            continue;
        }
        // Entry 0 is a filler that lets the bar number index the table directly. Bar 4 is measured
        // from the main window's right edge, so its own width is subtracted.
        POINT place[5] = {{0, 0},
                          {ref.x + 32, ref.y + 4},
                          {ref.x, topBarBottom},
                          {ref.x, ref.y + 302},
                          {m.right - 38 - (r.right - r.left), topBarBottom}};
        MoveBarTo(n, place[n].x, place[n].y);
    }
}

void MoveToolWindowsWithMain(int mode)
{
    RECT now;
    if (!gMainWindow || !GetWindowRect(gMainWindow, &now))
        return;
    // gMainWindowRect holds the window as this function last saw it, and the bars are moved by the
    // difference.
    const RECT old = gMainWindowRect;
    const int dx = now.left - old.left, dy = now.top - old.top;
    // Stored before the early return, so the next call measures from the present place even if
    // nothing is moved now.
    gMainWindowRect = now;
    if ((dx == 0 && dy == 0 && now.right - now.left == old.right - old.left) || gMapWidth <= 100 || gMapHeight <= 100)
        return;
    if (mode == 1) {
        // A new size: the strips follow the client area's edges.
        RECT client;
        GetClientRect(gMainWindow, &client);
        if (gTopDockArea) {
            RECT r;
            GetClientRect(gTopDockArea, &r);
            // The strip's own height is kept and its width follows the client area.
            MoveWindow(gTopDockArea, 0, 0, client.right, r.bottom, 1);
        }
        if (gLeftDockArea) {
            RECT r;
            GetClientRect(gLeftDockArea, &r);
            MoveWindow(gLeftDockArea, 0, DockedTopHeight(), r.right, LeftStripLength(DockedTopHeight()), 1);
        }
    }
    // The floating top bar stays centred on the main window.
    HWND top = gToolBarStates[0].window;
    RECT r;
    // A docked top bar is a child window and moves along with its strip, so just the floating one
    // is handled here.
    if (top && !((DWORD)GetWindowLong(top, GWL_STYLE) & WS_CHILD) && GetWindowRect(top, &r)) {
        const int w = r.right - r.left;
        // Example: a main window at left 100, 1000 wide, with a bar of 400 puts the bar at 100 +
        // 300 = 400. Vertically it simply follows the window.
        MoveWindow(top, now.left + (now.right - now.left - w) / 2, r.top + dy, w, r.bottom - r.top, 1);
        RecordButtonRects(0);
    }
    for (int n = 1; n <= 4; n++) {
        HWND w = gToolBarStates[n].window;
        if (!w || !GetWindowRect(w, &r))
            continue;
        int x = r.left + dx;
        // When the window gets narrower the bar is pulled in so its right edge stays inside. Bars
        // docked at the top are exempt, which keeps their spacing.
        if (!DockedInTop(n))
            x = std::min<int>(x, now.right - (r.right - r.left));
        MoveBarTo(n, x, r.top + dy);
        // Shows the bar without activating it, so the main window keeps the focus.
        ShowWindow(w, SW_SHOWNOACTIVATE);
    }
}

// --- buttons ---

void ReleaseToolBarButton(int n)
{
    if (!ValidBar(n))
        return;
    ToolBarState& s = gToolBarStates[n];
    CloseBarHelp(n);
    if (s.highlighted >= 0) {
        const int b = s.highlighted;
        // Cleared before the redraw, so a WM_DRAWITEM arriving later also draws the button plain.
        s.highlighted = -1;
        RedrawBarButton(n, b, 0);
    }
}

void ReleaseTopToolBarButton() { ReleaseToolBarButton(0); }

// A nonzero keep leaves highlights and help as they are.
void ResetToolBarButtons(int keep)
{
    if (keep)
        return;
    for (int n = 0; n <= 4; n++)
        ReleaseToolBarButton(n);
}

// Looks the button's command up in the tool command table and sends it if mode, level and busy
// state allow. Returns 1 if it was sent and 0 if it was refused, with a sound or error box
// depending on the reason.
int PressUserToolButton(int n, int b)
{
    if (n < 1 || n > 4 || b < 0 || b >= kToolBarButtons)
        return 0;
    // Taken before the command runs, as the command or its dialogs may move the pointer.
    const POINT pointer = PointerNow();
    const uint32_t id = gToolBarFiles[n].buttons[b].commandId;
    const ToolCommand* row = FindToolCommand((int32_t)id, nullptr);
    if (!row) {
        ErrorBox(gMainWindow, "Tool=%d miss? Cmd=%d", b, (int)id);
        RestorePointer(pointer);
        return 0;
    }
    // A row with an id below 1 has nothing to send and is passed over silently.
    if (row->id < 1)
        return 0;
    const EditorSettings& s = gEditorSettings;
    // Without a level a command goes to the dispatcher, which answers it as
    // it answers the menu; a key has nothing there to answer it.
    const bool noLevel = !gLevel.lineDefs;
    // A row with mode 0 fits every mode. Without a level a WM_COMMAND row is not held to its mode,
    // so the dispatcher gets to answer it.
    const bool wrongMode = row->mode && row->mode != gEditMode && !(noLevel && row->message == WM_COMMAND);
    const bool keyWithoutLevel = (row->flags & TOOLCMD_NEEDS_LEVEL) && noLevel && row->message != WM_COMMAND;
    // Commands without this flag may run while another one is busy.
    if ((row->flags & TOOLCMD_CHECK_BUSY) && gCommandBusy) {
        PlayEventSound(s.toolBarBusySound);
        return 0;
    }
    // The mode is enforced just for rows that check for busy, whereas a key that needs a level is
    // refused without one whatever its other flags say.
    if (((row->flags & TOOLCMD_CHECK_BUSY) && wrongMode) || keyWithoutLevel) {
        PlayEventSound(s.toolBarModeErrorSound);
        if (gMainWindow)
            SetFocus(gMainWindow);
        return 0;
    }
    if (row->flags & TOOLCMD_CHECK_BUSY)
        PlayEventSound(s.toolBarExeSound);
    // SendBarMessage uses the key for WM_CHAR rows and the id for the others.
    SendBarMessage(row->message, row->id, row->key);
    RestorePointer(pointer);
    return 1;
}

// Returns 1 when a message was sent to the main window. The merge toggle works directly on the
// settings and gives 0.
int PressTopToolButton(int b)
{
    if (b < 0 || b >= kTopToolButtons)
        return 0;
    const EditorSettings& s = gEditorSettings;
    if (gCommandBusy) {
        PlayEventSound(s.toolBarBusySound);
        return 0;
    }
    const POINT pointer = PointerNow();
    PlayEventSound(s.toolBarExeSound);
    if (gMainWindow)
        SetFocus(gMainWindow);
    int sent = 0;
    if (b == 0 || b == 1) {
        SendBarMessage(WM_CHAR, 0, b == 0 ? "+" : "-");
        sent = 1;
    } else if (b == 16) {
        const int outer = gCommandBusy;
        // The toggle can open a message box, which keeps handling messages, so the bars have to
        // count as busy until it closes.
        gCommandBusy = 1;
        ToggleMergeChecks();
        gCommandBusy = outer;
    } else {
        SendBarMessage(WM_COMMAND, kTopToolCommands[b], "");
        sent = 1;
    }
    RestorePointer(pointer);
    return sent;
}

void HoverToolBar(int n, POINT screen)
{
    // The pointer left the map: the tip of the object it was over goes.
    if (gObjectTip)
        ShowObjectTip((uint32_t)-1, -1);
    // While a command runs the highlight stays as it is.
    if (!ValidBar(n) || gCommandBusy)
        return;
    ToolBarState& s = gToolBarStates[n];
    const int count = n == 0 ? kTopToolButtons : s.shown;
    int over = -1;
    for (int b = 0; b < count && over < 0; b++)
        if (PtInRect(&s.buttons[b], screen))
            over = b;
    // Over a gap between buttons the last one stays raised; the leave timer or
    // ReleaseToolBarButton turns it plain. Staying on the same button causes no redraw.
    if (over < 0 || over == s.highlighted)
        return;
    if (s.highlighted >= 0)
        RedrawBarButton(n, s.highlighted, 0);
    // Set before the help opens, because OpenTopToolBarHelp and the pop-up's WM_PAINT read the
    // button from here.
    s.highlighted = over;
    RedrawBarButton(n, over, 2);
    const char* name = n == 0 ? gTopToolHelpTexts[over] : gToolBarFiles[n].buttons[over].name;
    if (!name[0])
        return;
    // An open pop-up is moved and given the new text instead of being made again, which avoids
    // flicker between neighbouring buttons.
    if (s.help) {
        PaintToolBarHelp(n, over);
        InvalidateRect(s.help, nullptr, 1);
    } else if (n == 0) {
        OpenTopToolBarHelp(s.window);
    } else {
        OpenToolBarHelp(gMainWindow, n, over);
    }
}

// Returns the trimmed name if it fits, else the first character of each word plus all digits, cut
// from the end until it fits: "Best Fit" becomes "BF" and "Floor64" becomes "F64". The result may
// be empty if the room is too small for one letter.
std::string ToolButtonLabel(HDC dc, const char* name, int room)
{
    std::string whole(name ? name : "");
    // For a name of spaces alone the search gives npos and the whole string is erased. On the
    // empty string the next line's npos + 1 wraps to 0, which erases nothing.
    whole.erase(0, whole.find_first_not_of(' '));
    whole.erase(whole.find_last_not_of(' ') + 1);
    if (TextWidth(dc, whole) <= room)
        return whole;
    std::string initials;
    bool wordStart = true;
    for (size_t i = 0; i < whole.size(); i++) {
        const unsigned char c = (unsigned char)whole[i];
        const bool letterOrDigit = isalnum(c) != 0;
        if (letterOrDigit && (wordStart || isdigit(c)))
            initials += (char)c;
        // Anything but a letter or digit ends a word, so "3D-Edit" gives "3DE"? The 3 starts the
        // word and the D does not, which leaves "3E".
        wordStart = !letterOrDigit;
    }
    std::string label = TextWidth(dc, initials) <= room ? initials : initials.empty() ? whole : initials;
    while (!label.empty() && TextWidth(dc, label) > room)
        label.pop_back();
    return label;
}

// --- help pop-ups ---

static const char* HelpText(int n, int button)
{
    // -1 stands for no highlighted button.
    if (button < 0)
        return "";
    return n == 0 ? gTopToolHelpTexts[button] : gToolBarFiles[n].buttons[button].name;
}

// Adds up the widths of the single characters plus 8, which leaves about 4 pixels on either side
// of the centred text.
static int HelpWidth(HDC dc, const char* text)
{
    HGDIOBJ old = SelectObject(dc, gSmallFont);
    int width = 8;
    for (const char* c = text; *c; c++) {
        SIZE size{0, 0};
        GetTextExtentPoint32(dc, c, 1, &size);
        width += size.cx;
    }
    SelectObject(dc, old);
    return width;
}

// Where the pop-up of button b of bar n goes, by its width.
static POINT HelpPlace(int n, int b, int width)
{
    const RECT& button = gToolBarStates[n].buttons[b];
    const RECT m = MainRect();
    POINT p;
    if (n == 0 || BarStyle(n) == 3) {
        p = POINT{button.left, button.bottom + 3};
    } else {
        p = POINT{button.right + 3, button.top + 3};
    }
    // Near the lower edge the pop-up goes above the button: 14 for its height and 3 for the gap.
    if (p.y > m.bottom - 22)
        p.y = button.top - 17;
    // Example: button at 900, width 80, main window ending at 950: 988 is too far right, so the
    // pop-up goes to 900 - 80 - 4 = 816.
    if (p.x + width + 8 > m.right)
        p.x = button.left - width - 4;
    // Tested last, so keeping the text's beginning on the screen wins over the right edge.
    if (p.x < 2)
        p.x = 1;
    return p;
}

HWND OpenToolBarHelp(HWND owner, int n, int button)
{
    if (n >= 5 || n < 0) {
        ErrorBox(owner, "ToolHelp invalid=%d", n);
        return nullptr;
    }
    CloseBarHelp(n);
    // Bar and button are packed into lParam, so bar 2 with button 7 gives 207, and HelpProc takes
    // them apart again. This needs a button number from 0 to 99.
    HWND help =
        CreateDialogParam(gInstance, "WindowToolTopHelp", owner ? owner : gMainWindow,
                          n == 0 ? WindowToolTopHelpDlgProc : WindowToolTopHelpUserDlgProc, (LPARAM)(n * 100 + button));
    gToolBarStates[n].help = help;
    if (help) {
        PaintToolBarHelp(n, button);
        ShowWindow(help, SW_SHOWNOACTIVATE);
        // The timer is set on the bar, whose window procedure answers it by checking whether the
        // pointer has left.
        if (gToolBarStates[n].window)
            SetTimer(gToolBarStates[n].window, kLeaveTimer, kLeaveCheckMs, nullptr);
    }
    if (gMainWindow)
        SetFocus(gMainWindow);
    return help;
}

HWND OpenTopToolBarHelp(HWND) { return OpenToolBarHelp(gMainWindow, 0, gToolBarStates[0].highlighted); }

// Fits the pop-up to the text, puts it beside the button and draws it. Both HoverToolBar and the
// pop-up's WM_PAINT come through here, so the two give the same picture.
void PaintToolBarHelp(int n, int button)
{
    if (!ValidBar(n) || !gToolBarStates[n].help || button < 0)
        return;
    HWND help = gToolBarStates[n].help;
    const char* text = HelpText(n, button);
    HDC dc = GetDC(help);
    const int width = HelpWidth(dc, text);
    const POINT p = HelpPlace(n, button, width);
    RECT now;
    GetWindowRect(help, &now);
    // Moves the window just when place or size differ. Without the test each WM_PAINT would move
    // it again and could ask for another repaint.
    if (now.left != p.x || now.top != p.y || now.right - now.left != width || now.bottom - now.top != 14)
        MoveWindow(help, p.x, p.y, width, 14, 1);
    RECT r{0, 0, width, 14};
    HGDIOBJ oldPen = SelectObject(dc, gBlackPen);
    HGDIOBJ oldBrush = SelectObject(dc, gInfoBackBrush ? (HGDIOBJ)gInfoBackBrush : GetStockObject(WHITE_BRUSH));
    Rectangle(dc, 0, 0, width, 14);
    HGDIOBJ oldFont = SelectObject(dc, gSmallFont);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    DrawText(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The old objects go back before the device context is released; the pens, brushes and fonts
    // selected here are shared ones.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    ReleaseDC(help, dc);
}

void ShowToolBarHelpTopic()
{
    if (gDialogHooks.showHelpTopic)
        gDialogHooks.showHelpTopic("Tool Bars");
}

static intptr_t HelpProc(HWND dlg, UINT message, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        const int n = (int)lParam / 100, b = (int)lParam % 100;
        // Entered already here, since messages can reach the pop-up before CreateDialogParam
        // returns to OpenToolBarHelp.
        gToolBarStates[n].help = dlg;
        const RECT& button = gToolBarStates[n].buttons[b];
        const RECT m = MainRect();
        // A provisional place and width. PaintToolBarHelp sets the final ones before the pop-up is
        // shown.
        MoveWindow(dlg, button.left, button.top > m.bottom - 22 ? m.bottom - 24 : button.top, 60, 14, 0);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The empty BeginPaint and EndPaint pair marks the window as painted, or Windows would
        // keep sending WM_PAINT. The drawing itself uses its own device context.
        BeginPaint(dlg, &ps);
        EndPaint(dlg, &ps);
        const int n = HelpOwnerBar(dlg);
        if (n >= 0 && (n == 0 || gEditorSettings.toolBarStyle[n] != 1))
            PaintToolBarHelp(n, gToolBarStates[n].highlighted);
        return 1;
    }
    case WM_DESTROY: {
        // Finds a bar when the pop-up is destroyed by something other than CloseBarHelp, such as
        // its owner closing, and then drops the stale handle.
        const int n = HelpOwnerBar(dlg);
        if (n >= 0)
            gToolBarStates[n].help = nullptr;
        return 0;
    }
    }
    return 0;
}

intptr_t WindowToolTopHelpUserDlgProc(HWND dlg, UINT message, WPARAM, LPARAM lParam)
{
    return HelpProc(dlg, message, lParam);
}

intptr_t WindowToolTopHelpDlgProc(HWND dlg, UINT message, WPARAM, LPARAM lParam)
{
    return HelpProc(dlg, message, lParam);
}

// --- the bars' window procedures ---

// Cuts the bar after its last shown button.
static void CutBar(HWND dlg, int n)
{
    ToolBarState& s = gToolBarStates[n];
    s.shown = kToolBarButtons;
    // The first button without a command ends the bar. Later buttons are hidden even if they have
    // one.
    for (int b = 0; b < kToolBarButtons; b++)
        if (gToolBarFiles[n].buttons[b].commandId == 0) {
            s.shown = b;
            break;
        }
    for (int b = s.shown; b < kToolBarButtons; b++)
        ShowWindow(GetDlgItem(dlg, 1024 + b), SW_HIDE);
    RECT client, window;
    GetClientRect(dlg, &client);
    GetWindowRect(dlg, &window);
    // What frame and border add to the client size. SetWindowPos takes the outer size, while the
    // length below is counted in client pixels.
    const int frameW = (window.right - window.left) - client.right,
              frameH = (window.bottom - window.top) - client.bottom;
    // Five shown buttons give 12 + 22 * 5 + 1 = 123 pixels.
    const int length = kCloseButtonSide + kButtonSide * s.shown + 1;
    if (BarStyle(n) == 2)
        client.bottom = length;
    else
        client.right = length;
    SetWindowPos(dlg, nullptr, 0, 0, client.right + frameW, client.bottom + frameH,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

intptr_t WindowToolVertSmallThickDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    // Still -1 for messages that arrive before WM_INITDIALOG has filled the slot, hence the tests
    // of n in the cases below.
    int n = BarOfWindow(dlg);
    switch (message) {
    case WM_INITDIALOG: {
        n = (int)lParam;
        gToolBarStates[n].window = dlg;
        // Comes before the rectangles are recorded, as it sets the shown count and the final size.
        CutBar(dlg, n);
        const int32_t* saved = gEditorSettings.toolWindowRects[n];
        if (saved[0] != -100) {
            POINT p = ClampToMain(saved[0], saved[1]);
            RECT r;
            GetWindowRect(dlg, &r);
            MoveWindow(dlg, p.x, p.y, r.right - r.left, r.bottom - r.top, 0);
        }
        RecordButtonRects(n);
        LoadToolBarImages(dlg, n);
        char label[8];
        snprintf(label, sizeof label, "%d", n);
        // Control 2 carries the bar's number as its label; pressing it opens the help note.
        SetDlgItemText(dlg, 2, label);
        gToolBarStates[n].highlighted = -1;
        ShowWindow(dlg, SW_SHOWNOACTIVATE);
        // Returning 0 tells Windows not to give the keyboard focus to a control of the bar.
        return 0;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* item = (const DRAWITEMSTRUCT*)lParam;
        const int b = (int)item->CtlID - 1024;
        if (n < 1 || b < 0 || b >= kToolBarButtons)
            return 0;
        // Pressed goes before raised, because a button under the pointer is usually highlighted as
        // well.
        const int state = (item->itemState & ODS_SELECTED) ? 1 : b == gToolBarStates[n].highlighted ? 2 : 0;
        DrawUserButton(n, b, item->hDC, item->rcItem, state);
        return 1;
    }
    // Over a child button WM_MOUSEMOVE goes to the button, but WM_SETCURSOR is passed on to the
    // bar, so the hover is noticed there too.
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
        if (n >= 1)
            HoverToolBar(n, PointerNow());
        return 0;
    case WM_TIMER:
        if (wParam == kLeaveTimer && n >= 1)
            ReleaseWhenPointerLeft(n);
        return 1;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == 2) {
            ShowBarHelpNote(dlg);
        } else if (id >= 1024 && id < 1024 + kToolBarButtons && n >= 1) {
            PressUserToolButton(n, id - 1024);
        }
        // Repaints the map after a press if the ruler is on.
        RedrawMapForRuler();
        return 1;
    }
    // Arrives for the parts of the bar that no button covers, which serve as the handle for
    // dragging.
    case WM_LBUTTONDOWN:
        if (n >= 1)
            DragBar(dlg, n);
        return 1;
    case WM_RBUTTONUP: ShowBarHelpNote(dlg); return 1;
    case WM_HELP:
        DrainInputMessages();
        ShowToolBarHelpTopic();
        return 1;
    case WM_MOVE:
        if (n >= 1) {
            RecordButtonRects(n);
            SaveBarRect(n);
        }
        return 0;
    case WM_DESTROY:
        if (n >= 1) {
            // Needs the window still in the slot, so the slot is cleared at the end.
            SaveBarRect(n);
            FreeToolBarImages(n);
            CloseBarHelp(n);
            gToolBarStates[n].highlighted = -1;
            gToolBarStates[n].window = nullptr;
        }
        return 0;
    }
    return 0;
}

intptr_t WindowToolTopHorizontalDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without the map palette the bar handles nothing but its creation and its end, so the slot
    // stays correct even then.
    if (!gMapPalette && message != WM_INITDIALOG && message != WM_DESTROY)
        return 0;
    switch (message) {
    case WM_INITDIALOG: {
        gToolBarStates[0].window = dlg;
        gToolBarStates[0].shown = kTopToolButtons;
        HWND owner = GetParent(dlg);
        // A docked bar was placed by its strip and skips the centring.
        if (!((DWORD)GetWindowLong(dlg, GWL_STYLE) & WS_CHILD) && owner) {
            // Centred on the owner's caption bar.
            RECT o, r;
            GetWindowRect(owner, &o);
            GetWindowRect(dlg, &r);
            const int edge = GetSystemMetrics(SM_CYEDGE), caption = GetSystemMetrics(SM_CYCAPTION);
            const int h = r.bottom - r.top;
            // The space left in the caption. With caption 23, edge 2 and height 20 it is 7, raised
            // to 9, so the bar sits 2 + 4 = 6 below the owner's top; with height 22 it is 5 and
            // the bar sits at 4.
            int sum = caption + 2 * edge - h;
            int y = o.top + edge + (sum + (sum > 5 ? 2 : 0)) / 2;
            // A maximized window can start above the screen, so the bar is held at 1 or lower
            // down.
            y = std::max(y, 1);
            MoveWindow(dlg, o.left + (o.right - o.left - (r.right - r.left)) / 2, y, r.right - r.left, h, 0);
        }
        LoadTopToolBarIcons();
        RecordButtonRects(0);
        gToolBarStates[0].highlighted = -1;
        ShowWindow(dlg, SW_SHOWNOACTIVATE);
        return 0;
    }
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* item = (const DRAWITEMSTRUCT*)lParam;
        const int b = (int)item->CtlID - 1024;
        if (b < 0 || b >= kTopToolButtons)
            return 0;
        const int state = (item->itemState & ODS_SELECTED) ? 1 : b == gToolBarStates[0].highlighted ? 2 : 0;
        const RECT& r = item->rcItem;
        DrawFlatButton(item->hDC, state, nullptr, &r, nullptr, 0);
        if (gToolBarStates[0].up[b])
            DrawIconEx(item->hDC, r.left + (r.right - r.left - 20) / 2, r.top + (r.bottom - r.top - 14) / 2,
                       (HICON)gToolBarStates[0].up[b], 20, 14, 0, nullptr, DI_NORMAL);
        return 1;
    }
    case WM_SETCURSOR:
    case WM_MOUSEMOVE: HoverToolBar(0, PointerNow()); return 0;
    case WM_TIMER:
        if (wParam == kLeaveTimer)
            ReleaseWhenPointerLeft(0);
        return 1;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id >= 1024 && id < 1024 + kTopToolButtons)
            PressTopToolButton(id - 1024);
        return 1;
    }
    // Unlike the user bars, the top bar does not save its place.
    case WM_MOVE: RecordButtonRects(0); return 0;
    case WM_DESTROY:
        // Runs while the slot still holds the window, which is needed to stop the timer.
        CloseBarHelp(0);
        FreeTopToolBarIcons();
        gToolBarStates[0].highlighted = -1;
        gToolBarStates[0].window = nullptr;
        return 0;
    }
    return 0;
}
