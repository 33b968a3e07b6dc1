// tips.cpp - the tip of the day and the interactive tutorial.
#include "shell/tips.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "common/utils_window.h"
#include "core/objprim.h"
#include "core/wad.h"
#include "mapview/mapdraw.h"
#include "mapview/pick.h"
#include "mapview/view.h"
#include "mapview/viewstate.h"
#include "pictures/picdisplay.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/window.h"

// Runs two modeless dialogs, a pager through numbered tips and a guided tutorial whose pane
// follows what the user does in the map. Each dialog procedure handles its buttons, while the
// class procedures paint the panes from gTipMoved and gTutorialStep. In the tutorial a step
// command changes gTutorialStep and repaints at once, and that paint checks the level, may go back
// a step, then draws the text and runs the step's demonstration. Closing goes through a command
// posted to the parent; CloseTipsWindows destroys both windows and clears the handles that the
// open functions test.
HWND gTipsWindow = nullptr;
HWND gTutorialWindow = nullptr;
// 0 until Previous or Next is used, then the number of the tip on show, which takes precedence
// over the stored setting.
int gTipMoved = 0;
// 0 before the tutorial starts and after it ends, else the step on show; painting the pane turns
// any value outside 1..kTutorialSteps into 1.
int gTutorialStep = 0;

namespace {

constexpr int kPane = 1280;
constexpr int kShowTipsBox = 1056;
constexpr int kPrevious = 1024;  // "&Previous Tip", "Start Tut"
constexpr int kNext = 1025;      // "&Next Tip", "Stop Tut"
// Sent to the tutorial pane: lParam 1 goes forward, anything else goes back.
constexpr UINT kStepCommand = 1537;
constexpr int kCloseCommand = 1298;

// The automatic actions of steps 2, 10, 19 and 33 run once a tutorial run.
bool gStepDone[4];
// Null until the start button loads them, and null again once the dialog is destroyed; DrawImage
// skips null entries. The draw functions below use these indexes, so the order must match
// kImageNames.
HBITMAP gImages[6];  // LGUN RGUN LGUNDOWN RGUNDOWN STOP STOPDOWN
const char* const kImageNames[6] = {"LGUN", "RGUN", "LGUNDOWN", "RGUNDOWN", "STOP", "STOPDOWN"};

// The stored setting may hold any number, so one outside 1..kTipCount counts as tip 1 and cannot
// ask for a string that is no tip.
int TipNumber()
{
    int n = gEditorSettings.tipNumber;
    return n >= 1 && n <= kTipCount ? n : 1;
}

void RepaintPane(HWND dlg)
{
    if (HWND pane = GetDlgItem(dlg, kPane))
        InvalidateRect(pane, nullptr, 1);
}

// Returns the palette that was selected before, which the caller must select again before
// EndPaint. Without a map palette the stock default one serves.
HPALETTE SelectPanePalette(HDC dc)
{
    HPALETTE palette = gMapPalette ? gMapPalette : (HPALETTE)GetStockObject(DEFAULT_PALETTE);
    return SelectDisplayPalette(dc, palette, 1, 0);
}

// Three images of 16 pixels make a strip 48 wide, so starting 24 left of the middle centres it: a
// client width of 200 gives 76, with the slots at 76, 92 and 108.
int ImagesLeft(HWND window)
{
    RECT r;
    GetClientRect(window, &r);
    return r.right / 2 - 24;
}

void DrawImage(HWND window, HDC dc, int index, int slot)
{
    if (!gImages[index])
        return;
    // A paint passes its own DC; the mouse handlers pass null, and then a DC is borrowed from the
    // window and must be released here.
    HDC own = dc ? dc : GetDC(window);
    int x = ImagesLeft(window) + 16 * slot;
    RECT place{x, 1, x + 16, 1 + 18};
    DrawBitmapFitted(own, IMAGE_KIND_PLAIN, FIT_NATURAL, gImages[index], &place, SRCCOPY, 0, 0);
    if (!dc)
        ReleaseDC(window, own);
}

void DrawTutorialBackImage(HWND window, HDC dc, bool raised) { DrawImage(window, dc, raised ? 0 : 2, 0); }
void DrawTutorialStopImage(HWND window, HDC dc, bool raised) { DrawImage(window, dc, raised ? 4 : 5, 1); }
void DrawTutorialForwardImage(HWND window, HDC dc, bool raised) { DrawImage(window, dc, raised ? 1 : 3, 2); }

// A horizontal or vertical line drawn pixel by pixel, slowly; the end point
// stays unset.
void DrawSlowLine(HDC dc, int x1, int y1, int x2, int y2, int color)
{
    COLORREF rgb = ColorRgb(color);
    int dx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0, dy = y2 > y1 ? 1 : y2 < y1 ? -1 : 0;
    // Both coordinates move on every turn and the loop ends only when both have arrived, so a line
    // with two unequal extents would run past its end. A side of 100 pixels takes at least one
    // second, and the calling thread is held all that time.
    for (int x = x1, y = y1; x != x2 || y != y2; x += dx, y += dy) {
        SetPixel(dc, x, y, rgb);
        // Pushes out the pixel just set, so that the line is seen growing instead of appearing in
        // one piece.
        GdiFlush();
        Sleep(10);
    }
}

void DrawTutorialVertex(HDC dc, int x, int y)
{
    RECT r{x, y, x + 4, y + 4};
    HBRUSH brush = CreateSolidBrush(ColorRgb(RoleColor(ROLE_VERTEX)));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void DrawColourText(HDC dc, int x, int y, COLORREF colour, const char* text)
{
    SetTextColor(dc, colour);
    TextOut(dc, x, y, text, (int)strlen(text));
}

// Needs at least one point, as the first is read unchecked. A closed outline must repeat its first
// point at the end.
void PolyLine(HDC dc, std::initializer_list<POINT> points)
{
    const POINT* p = points.begin();
    MoveToEx(dc, p->x, p->y, nullptr);
    for (++p; p != points.end(); ++p)
        LineTo(dc, p->x, p->y);
}

void DrawTwoRooms(HDC dc, const RECT& area)
{
    FillRect(dc, &area, gColorBrushes[0]);
    for (POINT v : {POINT{10, 70}, {90, 70}, {90, 130}, {10, 130}, {110, 70}, {180, 70}, {180, 130}, {110, 130}})
        DrawTutorialVertex(dc, v.x, v.y);
    HPEN pen = CreatePen(PS_SOLID, 1, ColorRgb(14));
    HGDIOBJ old = SelectObject(dc, pen);
    PolyLine(dc, {{14, 72}, {90, 72}, {90, 130}, {14, 130}, {14, 72}});
    PolyLine(dc, {{114, 72}, {180, 72}, {180, 130}, {114, 130}, {114, 72}});
    // The old pen goes back first, because a pen still selected into a DC must not be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A failed check of what the previous step asked: the message, and the
// step goes back by one.
void CheckStep(HWND window, int step, bool failed, const char* message)
{
    if (gTutorialStep == step && failed) {
        // The message comes before the step changes; the paint that called this then goes on with
        // the earlier step's text.
        ErrorBox(window, "%s", message);
        gTutorialStep--;
    }
}

// Holds the thread for the delay, so that the pane can be read first. The command is posted, not
// sent, so it is handled only after the current paint has ended.
void PostAfter(DWORD ms, UINT command)
{
    Sleep(ms);
    PostMessage(gMainWindow, WM_COMMAND, command, 0);
}

void RedrawLevel()
{
    if (gMainWindow && gEditorState == 1)
        RedrawMap(gMainWindow, nullptr, &gMapRect, 1, 0);
}

// The four deathmatch starts about the level's centre.
void InsertDeathmatchStarts()
{
    // The centre is taken from the bounds, so they must be brought up to date first.
    ComputeLevelBounds(&gLevel);
    int32_t cx = (gLevel.minX + gLevel.maxX) / 2, cy = (gLevel.minY + gLevel.maxY) / 2;
    uint16_t savedType = gTextureControl.defaultThing;
    // The default thing type is borrowed for the insertions and put back afterwards, so the user's
    // own choice survives. Type 11 is Doom's deathmatch start.
    gTextureControl.defaultThing = 11;
    // The offset applies to both axes, so the starts lie on a diagonal: around a centre of 0,0
    // they are at -20,-20, -10,-10, 10,10 and 20,20.
    for (int d : {-20, -10, 10, 20})
        InsertObject(&gLevel, 1, (uint32_t)-1, cx + d, cy + d);
    gTextureControl.defaultThing = savedType;
    RedrawLevel();
}

// Runs inside the pane's WM_PAINT, so it can come again for the same step whenever the pane is
// repainted. Drawings are simply redone, but actions that post commands or change the level are
// guarded by gStepDone. Steps without a case need nothing more than their text.
void RunStepAction(HWND window, HDC dc, const RECT& client)
{
    const RECT demo{0, 0, client.right, client.bottom};
    switch (gTutorialStep) {
    case 2:
        if (!gStepDone[0]) {
            // Set before the command is posted, so that a repaint caused by the command finds the
            // action already done.
            gStepDone[0] = true;
            PostAfter(1000, 1023);
        }
        break;
    case 6: {
        // This fill covers the whole pane, including the text PaintTutorial has just drawn, which
        // is why the text is drawn again below in white.
        FillRect(dc, &demo, gColorBrushes[0]);
        for (POINT v : {POINT{38, 38}, {138, 38}, {138, 138}, {38, 138}})
            DrawTutorialVertex(dc, v.x, v.y);
        DrawColourText(dc, 70, 26, RGB(255, 255, 255), "512");
        DrawColourText(dc, 144, 70, RGB(255, 255, 255), "512");
        // Each line leaves its end point unset and the next one starts there, so the four together
        // close the square. They take at least four seconds.
        DrawSlowLine(dc, 40, 40, 140, 40, 14);
        DrawSlowLine(dc, 140, 40, 140, 140, 14);
        DrawSlowLine(dc, 140, 140, 40, 140, 14);
        DrawSlowLine(dc, 40, 140, 40, 40, 14);
        std::string text = LoadResString(4000 + gTutorialStep);
        RECT below{4, 110, client.right - 4, client.bottom};
        SetTextColor(dc, RGB(255, 255, 255));
        DrawText(dc, text.c_str(), -1, &below, DT_WORDBREAK | DT_NOPREFIX);
        break;
    }
    case 10:
        if (gLevel.lineDefCount < 4)
            ErrorBox(window, "You didn't draw 4 lines?");
        else if (!gStepDone[1]) {
            gStepDone[1] = true;
            PostAfter(1000, 1002);
        }
        break;
    case 19:
        if (gLevel.lineDefCount < 4) {
            ErrorBox(window, "You didn't draw at least 4 lines?");
        } else if (!gStepDone[2]) {
            // Once a run: a repaint of the pane must not add more starts.
            gStepDone[2] = true;
            InsertDeathmatchStarts();
            PostAfter(1000, 1002);
        }
        break;
    case 22: DrawTwoRooms(dc, demo); break;
    case 26:
        DrawTwoRooms(dc, demo);
        SetTextColor(dc, RGB(255, 255, 255));
        TextOut(dc, 80, 80, "A", 1);
        TextOut(dc, 120, 80, "B", 1);
        TextOut(dc, 120, 100, "C", 1);
        TextOut(dc, 80, 100, "D", 1);
        TextOut(dc, 60, 112, "RClick here", 11);
        // The path runs A, B, C, D and back to A. Colour 14 marks the two new lines across the gap
        // between the rooms; colour 4 marks the stretches that lie on the existing walls at x 114
        // and x 90.
        DrawSlowLine(dc, 90, 90, 114, 90, 14);
        Sleep(500);
        DrawSlowLine(dc, 114, 90, 114, 110, 4);
        Sleep(500);
        DrawSlowLine(dc, 114, 110, 90, 110, 14);
        Sleep(1000);
        DrawSlowLine(dc, 90, 110, 90, 90, 4);
        break;
    case 33:
        if (gLevel.lineDefCount < 8) {
            ErrorBox(window, "You didn't draw at least 8 lines?");
        } else if (!gStepDone[3]) {
            gStepDone[3] = true;
            // This command waits in the queue while the view is centred and object 1 made current
            // below; it is then handled before 457, which is posted later.
            PostMessage(gMainWindow, WM_COMMAND, 402, 0);
            CenterViewOnObject(2, 0, 0);
            gCurrentObject = 1;
            RedrawLevel();
            PostAfter(350, 457);
        }
        break;
    }
}

bool InImages(HWND window, int x, int y, int* left)
{
    *left = ImagesLeft(window);
    // The far edge is included and the callers narrow the range further. From step 42 on the
    // images no longer react to the mouse.
    return gTutorialStep < 42 && x >= *left && x <= *left + 48 && y < 19;
}

// Sent, so the step has changed and the pane is fully repainted, slow demonstrations included,
// when this returns.
void MoveTutorial(HWND window, bool forward) { SendMessage(window, WM_COMMAND, kStepCommand, forward ? 1 : 0); }

}  // namespace

// The last tip and any number out of range lead to 1: kTipCount gives 0 + 1, while 5 gives 6.
int NextTipNumber(int number) { return (number >= 1 && number < kTipCount ? number : 0) + 1; }

// Tip 1 wraps round to kTipCount, while 6 gives 5.
int PreviousTipNumber(int number) { return number - 1 < 1 ? kTipCount : number - 1; }

void PaintTip(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HPALETTE old = SelectPanePalette(dc);
    RECT r;
    GetClientRect(window, &r);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &r, white);
    DeleteObject(white);
    HGDIOBJ oldFont = SelectObject(dc, gFontLarge);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    // The same choice as in TipsDlgProc, so the buttons count on from the tip that is painted.
    int n = gTipMoved ? gTipMoved : TipNumber();
    std::string text = LoadResString(3000 + n);
    RECT box{r.left + 10, r.top + 20, r.right - 10, r.bottom};
    DrawText(dc, text.c_str(), -1, &box, DT_CENTER | DT_WORDBREAK);
    std::string counter = FormatText("%2d / %2d", n, kTipCount);
    TextOut(dc, 0, 0, counter.c_str(), (int)counter.size());
    // The font and then the palette go back before EndPaint gives up the DC.
    SelectObject(dc, oldFont);
    SelectDisplayPalette(dc, old, 0, 0);
    EndPaint(window, &ps);
}

intptr_t TipsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    // Any message to the dialog, not only input, restarts the idle count.
    gIdleMinutes = 0;
    if (message == WM_INITDIALOG) {
        CheckDlgButton(dlg, kShowTipsBox, gEditorSettings.showTipsOnStartup ? BST_CHECKED : BST_UNCHECKED);
        RepaintPane(dlg);
        return 1;
    }
    if (message == WM_CLOSE) {
        // Closing by the window frame takes the OK path, so the stored tip number moves on in the
        // same way.
        SendMessage(dlg, WM_COMMAND, IDOK, 0);
        return 1;
    }
    if (message != WM_COMMAND)
        return 0;
    int n = gTipMoved ? gTipMoved : TipNumber();
    switch (LOWORD(wParam)) {
    case kNext:
        gTipMoved = NextTipNumber(n);
        gEditorSettings.tipNumber = (uint16_t)gTipMoved;
        RepaintPane(dlg);
        return 1;
    case kPrevious:
        gTipMoved = PreviousTipNumber(n);
        gEditorSettings.tipNumber = (uint16_t)gTipMoved;
        RepaintPane(dlg);
        return 1;
    case kShowTipsBox:
        gEditorSettings.showTipsOnStartup = IsDlgButtonChecked(dlg, kShowTipsBox) == BST_CHECKED;
        return 1;
    case IDOK:
    case IDCANCEL:
        // Unmoved, the next start shows the next tip; moved, the one last
        // shown.
        if (!gTipMoved)
            gEditorSettings.tipNumber = (uint16_t)NextTipNumber(TipNumber());
        // Posted, so this procedure has returned before the command is handled; a dialog without a
        // parent sends it to the main window.
        PostMessage(GetParent(dlg) ? GetParent(dlg) : gMainWindow, WM_COMMAND, kCloseCommand, 0);
        return 1;
    }
    return 0;
}

LRESULT TipsClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PaintTip(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void PaintTutorial(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HPALETTE old = SelectPanePalette(dc);
    // Step 0, left by opening the dialog or by going back from step 1, is shown as step 1.
    if (gTutorialStep < 1 || gTutorialStep > kTutorialSteps)
        gTutorialStep = 1;
    // The checks must run before the counter and text, which use the step they may change. They
    // stand in rising order, so one paint goes back by one step at most: with no lines at step 19
    // the last matching check sets 18, and the check for 18 has already been passed.
    CheckStep(window, 7, gLevel.lineDefCount < 4, "You didn't draw 4 Lines?\nPlease Press Ctrl+D and Draw.");
    CheckStep(window, 8, gLevel.thingCount < 1, "You didn't Insert a THING?\nPlease Press Ins in Thing MODE.");
    CheckStep(window, 18, gLevel.thingCount < 4, "You didn't Insert a 4 THINGs?\nPlease Press Ins in Thing MODE.");
    CheckStep(window, 19, gLevel.lineDefCount < 4, "You didn't draw 4 lines?\nPlease Press  Ctrl+D and Draw.");
    CheckStep(window, 23, gLevel.lineDefCount < 8, "You didn't draw 4 more lines?\nPlease Press  Ctrl+D and Draw.");
    CheckStep(window, 27, gLevel.lineDefCount < 10, "You didn't draw 2 more lines?\nPlease Press Ctrl+D and Draw.");
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, gColorBrushes[29]);
    HGDIOBJ oldFont = SelectObject(dc, gFontLarge);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    std::string counter = FormatText("%2d / %2d", gTutorialStep, kTutorialSteps);
    TextOut(dc, 0, 0, counter.c_str(), (int)counter.size());
    std::string text = LoadResString(4000 + gTutorialStep);
    RECT box{r.left + 6, r.top + 20, r.right - 6, r.bottom};
    DrawText(dc, text.c_str(), -1, &box, DT_WORDBREAK | DT_NOPREFIX);
    DrawTutorialBackImage(window, dc, true);
    DrawTutorialStopImage(window, dc, true);
    DrawTutorialForwardImage(window, dc, true);
    // Comes last because several demonstrations paint over the whole pane; the font selected above
    // is still in the DC for their text.
    RunStepAction(window, dc, r);
    SelectObject(dc, oldFont);
    SelectDisplayPalette(dc, old, 0, 0);
    EndPaint(window, &ps);
    // The user has to draw in the map between steps, so every paint of the pane hands the keyboard
    // back to the main window.
    if (gMainWindow)
        SetFocus(gMainWindow);
}

void PressTutorialImage(HWND window, int x, int y)
{
    int left;
    if (!InImages(window, x, y, &left))
        return;
    // Offsets 1 to 14, 17 to 31 and 33 to 46 hit the back, stop and forward images; the pixels
    // between them hit none. ReleaseTutorialImage uses the same ranges, so change both together.
    if (x > left && x < left + 15)
        DrawTutorialBackImage(window, nullptr, false);
    else if (x > left + 16 && x < left + 32)
        DrawTutorialStopImage(window, nullptr, false);
    else if (x > left + 32 && x < left + 47)
        DrawTutorialForwardImage(window, nullptr, false);
    PlayEventSound(gEditorSettings.click3Sound);
}

// The action depends only on where the button is let go; the place of the press is not remembered.
void ReleaseTutorialImage(HWND window, int x, int y)
{
    int left;
    if (!InImages(window, x, y, &left))
        return;
    if (x > left && x < left + 15) {
        DrawTutorialBackImage(window, nullptr, true);
        MoveTutorial(window, false);
    } else if (x > left + 16 && x < left + 32) {
        DrawTutorialStopImage(window, nullptr, true);
        gTutorialStep = 0;
        // Acts as the dialog's stop button, which in turn posts the close command.
        PostMessage(GetParent(window), WM_COMMAND, kNext, 0);
    } else if (x > left + 32 && x < left + 47) {
        DrawTutorialForwardImage(window, nullptr, true);
        MoveTutorial(window, true);
    }
}

LRESULT TipsTutorClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: PaintTutorial(window); return 0;
    // The casts keep the sign of the coordinates, which can be negative when the mouse is outside
    // the pane.
    case WM_LBUTTONDOWN: PressTutorialImage(window, (int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)); return 0;
    case WM_LBUTTONUP: ReleaseTutorialImage(window, (int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)); return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == kStepCommand) {
            if (lParam == 1) {
                // Going forward from the last step ends the tutorial the way the stop image does,
                // without another repaint.
                if (++gTutorialStep > kTutorialSteps) {
                    gTutorialStep = 0;
                    PostMessage(GetParent(window), WM_COMMAND, kNext, 0);
                    return 0;
                }
            } else if (gTutorialStep > 0) {
                gTutorialStep--;
            }
            InvalidateRect(window, nullptr, 1);
            // Paints now instead of when the queue is empty, so the checks and the step's action
            // run before the sender continues.
            UpdateWindow(window);
            return 0;
        }
        break;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

intptr_t TipsTutorDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    gIdleMinutes = 0;
    switch (message) {
    case WM_INITDIALOG:
        gTutorialStep = 0;
        for (bool& done : gStepDone)
            done = false;
        return 1;
    case WM_DESTROY:
        for (HBITMAP& b : gImages) {
            if (b)
                DeleteObject(b);
            // Cleared so that a late paint skips the image and nothing deletes it twice.
            b = nullptr;
        }
        return 0;
    case WM_CLOSE: PostMessage(GetParent(dlg), WM_COMMAND, kCloseCommand, 0); return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == kPrevious) {
            // A paint before the start has already turned 0 into 1; without this reset the move
            // forward below would land on step 2.
            gTutorialStep = 0;
            for (int i = 0; i < 6; i++) {
                // The start button can be pressed again, so an image from the earlier press is
                // freed before it is replaced.
                if (gImages[i])
                    DeleteObject(gImages[i]);
                gImages[i] = LoadBitmap(GetProgramInstance(), kImageNames[i]);
            }
            // Into the bottom-right corner of the map area, same size.
            RECT w;
            GetWindowRect(dlg, &w);
            POINT corner{gMapRect.right, gMapRect.bottom};
            if (gMainWindow)
                ClientToScreen(gMainWindow, &corner);
            // With the corner at 800,600 and a dialog of 200 by 150, the top left lands at
            // 600,450.
            MoveWindow(dlg, corner.x - (w.right - w.left), corner.y - (w.bottom - w.top), w.right - w.left,
                       w.bottom - w.top, 1);
            if (HWND pane = GetDlgItem(dlg, kPane))
                MoveTutorial(pane, true);
            return 1;
        }
        if (LOWORD(wParam) == kNext || LOWORD(wParam) == IDCANCEL) {
            PostMessage(GetParent(dlg) ? GetParent(dlg) : gMainWindow, WM_COMMAND, kCloseCommand, 0);
            return 1;
        }
        return 0;
    }
    return 0;
}

void OpenTipsWindow(HWND owner)
{
    // One window at a time: a second call only brings the first forward. The handle is trusted as
    // it is, so whatever destroys the window must also clear it, as CloseTipsWindows does.
    if (gTipsWindow) {
        SetForegroundWindow(gTipsWindow);
        return;
    }
    gTipsWindow = CreateDialogParam(GetProgramInstance(), "Tips", owner, TipsDlgProc, 0);
    if (gTipsWindow) {
        ShowWindow(gTipsWindow, SW_SHOW);
        SetForegroundWindow(gTipsWindow);
    }
}

void OpenTutorialWindow(HWND owner)
{
    if (gTutorialWindow) {
        SetForegroundWindow(gTutorialWindow);
        return;
    }
    gTutorialWindow = CreateDialogParam(GetProgramInstance(), "TipsTutor", owner, TipsTutorDlgProc, 0);
    if (gTutorialWindow)
        ShowWindow(gTutorialWindow, SW_SHOW);
}

void CloseTipsWindows()
{
    // Read before the windows go, since destroying the active one changes which window is in
    // front.
    HWND active = GetForegroundWindow();
    bool hadKeys = active && (active == gTipsWindow || active == gTutorialWindow);
    if (gTipsWindow)
        DestroyWindow(gTipsWindow);
    if (gTutorialWindow)
        DestroyWindow(gTutorialWindow);
    gTipsWindow = gTutorialWindow = nullptr;
    // The keys go back to the map they were taken from.
    if (hadKeys && gMainWindow && IsWindow(gMainWindow) && !gMainWindowClosing)
        SetForegroundWindow(gMainWindow);
}
