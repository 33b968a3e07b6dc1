// gfxeditor.cpp - the graphics editor's main window, side panel, drawing
// window, keys and painting tools.
#include "gfxedit/gfxeditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/appstate.h"
#include "common/controldisplay.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "core/iwad.h"
#include "gfxedit/gfxdoc.h"
#include "gfxedit/palconvert.h"
#include "gfxedit/pickers.h"
#include "mapview/inputpoll.h"
#include "pictures/lumpkinds.h"
#include "platform/dialog.h"
#include "platform/gdi.h"

HWND gGfxEditorWindow;
HWND gGfxOwnerWindow;
int32_t gGfxPanelMode;
int32_t gGfxTools[6];

static std::vector<HWND> sPanelControls;
static HWND sPictureList, sNameEdit, sLineModeList;
static HWND sConvertList;
static RECT sMainClient;

static const char* const kToolHints[6] = {
    "Left Click to Zoom in  -  Right to Zoom out",
    "Left Click to choose the color under the cursor",
    "Draw with the Transparent Color",
    "Left Click to fill all areas with the Drawing Color",
    "Left Click to Draw in any of 3 MODES",
    "Hold and Drag the Left Button to Select an Area",
};

static int TransparentIndex() { return gDisplayConfig.transparentIndex & 0xFF; }
static int ImageOpen() { return gGfxPanelMode == 3 && gGfxDoc.imageOpen; }

// --- side panel ---

static void DestroyPanelControls()
{
    for (HWND c : sPanelControls)
        if (IsWindow(c))
            DestroyWindow(c);
    sPanelControls.clear();
    sPictureList = sNameEdit = sLineModeList = sConvertList = nullptr;
}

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

static HWND AddButton(HWND window, const char* text, int id, int y)
{
    return AddControl(window, WC_BUTTON, text, BS_PUSHBUTTON, 25, y, 120, 20, id);
}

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
    gGfxConvertSelected = 0;
    gGfxAutoConvert = 1;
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
    if (!gGfxConvertSelected || !sConvertList || !gGfxDrawingWindow)
        return 0;
    const int row = (int)SendMessage(sConvertList, LB_GETCURSEL, 0, 0);
    char name[16] = {};
    if (row < 0 || SendMessage(sConvertList, LB_GETTEXT, (WPARAM)row, (LPARAM)name) <= 0)
        return 0;
    RECT r;
    GetClientRect(gGfxDrawingWindow, &r);
    return ShowConvertedLump(gGfxDrawingWindow, r.left, r.top, r.right, r.bottom, name, convert, 1);
}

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

static void ShowPictureListPanel(HWND window)
{
    DestroyPanelControls();
    gGfxPanelMode = 3;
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

static void ShowLineModeList(HWND window, int show)
{
    if (!show) {
        if (sLineModeList && IsWindow(sLineModeList))
            DestroyWindow(sLineModeList);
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
    SendMessage(sLineModeList, LB_SETCURSEL, (WPARAM)(gGfxLineMode - 1), 0);
}

static void PaintToolButtons(HWND window);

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
}

// The six tool buttons of the side panel (zoom, picker, eraser; fill, pen,
// selection), 22 pixels apart from (52, 100), pressed while active.
static void PaintToolButtons(HWND window)
{
    if (!ImageOpen())
        return;
    static const char kLetters[6] = {'Z', 'K', 'E', 'F', 'P', 'S'};
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, gSmallFont);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    for (int tool = 0; tool < 6; tool++) {
        RECT r{52 + 22 * (tool % 3), 100 + 23 * (tool / 3), 0, 0};
        r.right = r.left + 21;
        r.bottom = r.top + 21;
        FillRect(dc, &r, gColorBrushes[7]);
        DrawEdge(dc, &r, gGfxTools[tool] ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        char letter[2] = {kLetters[tool], 0};
        TextOut(dc, r.left + 7 + (gGfxTools[tool] ? 1 : 0), r.top + 4 + (gGfxTools[tool] ? 1 : 0), letter, 1);
    }
    SelectObject(dc, old);
    ReleaseDC(window, dc);
}

// A click on the side panel's tool buttons chooses that tool.
static void HandleToolButtonClick(HWND window, int x, int y)
{
    if (!ImageOpen() || x < 53 || x >= 118 || y < 101 || y >= 144)
        return;
    const int tool = std::clamp((x - 52) / 22 + 3 * ((y - 100) / 22), 0, 5);
    ChooseTool(window, tool);
    PaintToolButtons(window);
    SetFocus(window);
}

static void ShowEditPanel(HWND window)
{
    DestroyPanelControls();
    gGfxPanelMode = 3;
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
    AddButton(window, "MAIN Buttons", 1056, 404);
    AddButton(window, "H E L P", 1057, 427);
    AddButton(window, "Select Texture", 1058, 450);
    std::fill(gGfxTools, gGfxTools + 6, 0);
    ChooseTool(window, GFX_TOOL_PEN);
}

void PaintStatusLine(HWND window)
{
    if (!window)
        return;
    HDC dc = GetDC(window);
    RECT r{170, sMainClient.bottom - 20, sMainClient.right, sMainClient.bottom};
    DrawBevelBox(dc, r.left, r.top, r.right - 1, r.bottom - 1, gColorBrushes[16]);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(gDisplayConfig.colors[14][0], gDisplayConfig.colors[14][1], gDisplayConfig.colors[14][2]));
    HGDIOBJ old = SelectObject(dc, gSmallFont);
    TextOut(dc, 190, r.top + 2, gGfxStatusText, (int)std::strlen(gGfxStatusText));
    SelectObject(dc, old);
    ReleaseDC(window, dc);
}

void SetEditorTitle(HWND window, int detailed)
{
    if (detailed && gGfxDoc.width > 0) {
        const char* slash = std::strrchr(gGfxOwnerPath, '/');
        std::snprintf(gGfxStatusText, sizeof gGfxStatusText, "%4d x %-4d %-8s %s  %-.170s", (int)gGfxDoc.width,
                      (int)gGfxDoc.height, gGfxDoc.lumpName, gGfxDoc.imageKind == GFX_DOOM_PICTURE ? "PIC" : "FLAT",
                      slash ? slash + 1 : gGfxOwnerPath);
    } else {
        std::snprintf(gGfxStatusText, sizeof gGfxStatusText, "Voskmar Graphics Editor");
    }
    PaintStatusLine(window);
    SetWindowText(window, gGfxStatusText);
}

static void PaintInfoBox(HWND window)
{
    if (!ImageOpen() || sMainClient.bottom < 500)
        return;
    const int y = (int)(sMainClient.bottom < 600 ? sMainClient.bottom - 38 : sMainClient.bottom - 68);
    HDC dc = GetDC(window);
    DrawBevelBox(dc, 15, y, 154, y + 70, gColorBrushes[16]);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(gDisplayConfig.colors[15][0], gDisplayConfig.colors[15][1], gDisplayConfig.colors[15][2]));
    HGDIOBJ old = SelectObject(dc, gSmallFont);
    char line[64];
    const int values[3] = {gGfxDoc.undoCount, gGfxDoc.transPixels, gGfxMagnification};
    const char* labels[3] = {"UNDO Pixels\t- %5d", "Trans. Pixels\t- %5d", "Magnification\t- %5d"};
    const int offsets[3] = {4, 18, 34};
    for (int i = 0; i < 3; i++) {
        std::snprintf(line, sizeof line, labels[i], values[i]);
        TabbedTextOut(dc, 19, y + offsets[i], line, (int)std::strlen(line), 0, nullptr, 19);
    }
    std::snprintf(line, sizeof line, "Image Size\t= %3dx%3d", (int)gGfxDoc.width, (int)gGfxDoc.height);
    TabbedTextOut(dc, 19, y + 50, line, (int)std::strlen(line), 0, nullptr, 19);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    gGfxDoc.undoShown = gGfxDoc.undoCount;
}

static void PaintColorBoxes(HWND window)
{
    if (!ImageOpen())
        return;
    const int ids[3] = {1168, 1169, 1170};
    const int values[3] = {gDisplayConfig.drawColorIndex & 0xFF, TransparentIndex(),
                           GetImagePixel(gGfxPointerPixel.x, gGfxPointerPixel.y)
                               ? *GetImagePixel(gGfxPointerPixel.x, gGfxPointerPixel.y)
                               : 0};
    for (int i = 0; i < 3; i++) {
        HWND box = GetDlgItem(window, ids[i]);
        if (!box)
            continue;
        HDC dc = GetDC(box);
        SelectPalette(dc, gMapPalette, 0);
        RealizePalette(dc);
        RECT r;
        GetClientRect(box, &r);
        HBRUSH b = CreateSolidBrush(PALETTEINDEX((unsigned)values[i]));
        FillRect(dc, &r, b);
        DeleteObject(b);
        ReleaseDC(box, dc);
    }
}

static void FillDrawingBackground()
{
    if (!gGfxDrawingWindow)
        return;
    HDC dc = GetDC(gGfxDrawingWindow);
    RECT r;
    GetClientRect(gGfxDrawingWindow, &r);
    FillRect(dc, &r, gColorBrushes[std::clamp<int>(gDisplayConfig.roleColors[ROLE_PREVIEW_BACK], 0, 63)]);
    ReleaseDC(gGfxDrawingWindow, dc);
}

static void RedrawImage()
{
    if (!gGfxDrawingWindow)
        return;
    gGfxImageRect = {-1, -1, -1, -1};
    MagDib(gGfxDrawingWindow, gGfxMagnification, TransparentIndex());
}

static void PaintGraphicsEditor(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    DrawBevelBox(dc, 0, 0, 169, sMainClient.bottom - 1, gColorBrushes[16]);
    EndPaint(window, &ps);
    for (HWND c : sPanelControls)
        InvalidateRect(c, nullptr, 1);
    PaintColorBoxes(window);
    PaintToolButtons(window);
    PaintInfoBox(window);
    PaintStatusLine(window);
}

// --- the editor's commands ---

static int AskLeaveChanges(HWND window)
{
    if (gGfxDoc.clean || !gGfxDoc.imageOpen)
        return 1;
    return MessageWindow(window, MSGW_QUESTION | MSGW_CENTER_LINES, "Changes made", "You have made changes, continue?",
                         nullptr) == 1;
}

static void CloseImageKeepLists(HWND window)
{
    gGfxEditEntered = 0;
    ShowLineModeList(window, 0);
    std::fill(gGfxTools, gGfxTools + 6, 0);
    CloseEditedImage();
    gGfxDoc.pixels.clear();
    gGfxDoc.width = gGfxDoc.height = 0;
    FillDrawingBackground();
}

static void EnterDrawingMode(HWND window)
{
    ShowPictureListPanel(window);
    if (!gGfxListsBuilt && !BuildPictureLists(window))
        return;
    std::snprintf(gGfxStatusText, sizeof gGfxStatusText, "Drawing on Textures - Choose a Texture to EDIT");
    FillPictureList(sPictureList);
    InvalidateRect(window, nullptr, 1);
    SetWindowText(sNameEdit, gGfxLumpName);
    SetFocus(sPictureList);
}

static void SelectListItem(int index)
{
    gGfxListSelection = index;
    char text[64] = {};
    SendMessage(sPictureList, LB_GETTEXT, (WPARAM)index, (LPARAM)text);
    if (std::strncmp(text, "= ", 2) == 0) {
        gGfxLumpName[0] = 0;
        return;
    }
    std::snprintf(gGfxLumpName, sizeof gGfxLumpName, "%s", text);
}

void HandleGraphicsEditorCommand(HWND window, int id, HWND, int notification)
{
    switch (id) {
    case 1024: EnterDrawingMode(window); break;
    case 1033:
        if (!AskLeaveChanges(window))
            return;
        DestroyWindow(window);
        return;
    case 1044:
        if (!gGfxLumpName[0] || !EditSelectedLump(window))
            break;
        ShowEditPanel(window);
        gGfxScrollX = gGfxScrollY = 0;
        RedrawImage();
        SetEditorTitle(window, 1);
        InvalidateRect(window, nullptr, 1);
        break;
    case 1045:
    case 1046:
        if (gGfxLumpName[0])
            gGfxMagnification = std::clamp(gGfxMagnification + (id == 1045 ? 1 : -1), 1, kGfxMaxMagnification);
        break;
    case 1027:
        if (OpenGraphicsPwad(window))
            CloseImageKeepLists(window);
        break;
    case 1048: {
        char name[9];
        if (BlankDib(window, name)) {
            std::snprintf(gGfxLumpName, sizeof gGfxLumpName, "%s", name);
            CloseImageKeepLists(window);
            FreePictureLists();
            SendMessage(window, WM_COMMAND, 1024, 0);
        }
        break;
    }
    case 1049: {
        const GfxListEntry* r = nullptr;
        for (const GfxListEntry& e : gGfxListEntries)
            if (e.position == gGfxListSelection && strncasecmp(e.name, gGfxLumpName, 8) == 0)
                r = &e;
        if (r && r->kind != LUMP_KIND_PIC) {
            MessageWindow(window, MSGW_INFO | MSGW_CENTER_LINES, "FLATS", "FLAT lumps are fixed in size",
                          "Use Import to create larger ones", nullptr);
            break;
        }
        if (!r || !gGfxLumpName[0]) {
            MessageWindow(window, MSGW_INFO | MSGW_CENTER_LINES, "Patch", "Please select a Patch name", nullptr);
            break;
        }
        gGfxLumpIndex = r->index;
        if (ChangeDib(window)) {
            std::snprintf(gGfxStatusText, sizeof gGfxStatusText, "See HELP for how to use new patches");
            CloseImageKeepLists(window);
            FreePictureLists();
            SendMessage(window, WM_COMMAND, 1024, 0);
        }
        break;
    }
    case 1050:
        ShowMainPanel(window);
        InvalidateRect(window, nullptr, 1);
        break;
    case 1025:
    case 1026: {
        ShowConversionPanel(window);
        InvalidateRect(window, nullptr, 1);
        gGfxImageRect = {-1, -1, -1, -1};
        const int filled =
            id == 1025 ? FillTextureConversionList(window, sConvertList) : FillFlatConversionList(window, sConvertList);
        if (filled) {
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
        break;
    }
    case 1216:
        if (notification == LBN_SELCHANGE) {
            gGfxConvertSelected = 1;
            ShowConversionItem(gGfxAutoConvert);
        }
        break;
    case 1034: ShowConversionItem(1); break;
    case 1035:
    case 1036:
        if (!gConvertedLump.empty() && sConvertList) {
            char name[16] = {};
            const int row = (int)SendMessage(sConvertList, LB_GETCURSEL, 0, 0);
            SendMessage(sConvertList, LB_GETTEXT, (WPARAM)row, (LPARAM)name);
            if (SaveConvertedLump(window, id == 1035 ? 1 : 2, name, gConvertLumpFile.c_str(), gConvertLumpOffset,
                                  gConvertLumpSize))
                std::snprintf(gGfxStatusText, sizeof gGfxStatusText,
                              id == 1035 ? "Modified Data Save in %s" : "Data Saved as %s", gConvertLumpFile.c_str());
            PaintStatusLine(window);
        }
        break;
    case 1037:
        ConvertAndSaveAll(window, gGfxDrawingWindow, ConversionNames());
        PaintStatusLine(window);
        break;
    case 1038:
        gGfxAutoConvert = IsDlgButtonChecked(window, 1038) == BST_CHECKED;
        ShowConversionItem(gGfxAutoConvert);
        break;
    case 1039:
        FreeConversionBuffers();
        ShowMainPanel(window);
        InvalidateRect(window, nullptr, 1);
        FillDrawingBackground();
        break;
    case 1041:
        FreeConversionBuffers();
        DestroyWindow(window);
        return;
    case 1052: SendMessage(window, WM_COMMAND, 1033, 0); break;
    case 1056:
    case 1058:
        if (!AskLeaveChanges(window))
            break;
        CloseImageKeepLists(window);
        if (id == 1056) {
            ShowMainPanel(window);
            InvalidateRect(window, nullptr, 1);
        } else {
            SendMessage(window, WM_COMMAND, 1024, 0);
        }
        break;
    case 1061: SaveImageInPlace(window); break;
    case 1062: SaveImageAs(window); break;
    case 1063:
        if (UndoPixel())
            PaintInfoBox(window);
        break;
    case 1064:
    case 1169:
        if (id == 1064 || notification == STN_CLICKED || notification == 1) {
            ChooseTransparentColor(window, &gMapPalette);
            PaintColorBoxes(window);
        }
        break;
    case 1168:
        if (notification == STN_CLICKED || notification == 1)
            ShowPalettePick(window, gMapPalette, gDisplayConfig.drawColorIndex);
        break;
    case 1217:
        if (notification == LBN_SELCHANGE)
            SelectListItem((int)SendMessage(sPictureList, LB_GETCURSEL, 0, 0));
        else if (notification == LBN_DBLCLK)
            PostMessage(window, WM_COMMAND, 1044, 0);
        break;
    case 1218:
        if (notification == LBN_SELCHANGE || notification == LBN_DBLCLK)
            gGfxLineMode = (int32_t)SendMessage(sLineModeList, LB_GETCURSEL, 0, 0) + 1;
        break;
    case kPickAnswerCommand: break;
    default: break;
    }
    if (ImageOpen())
        SetFocus(window);
}

// --- tools ---

// The pointer in drawing-window coordinates from a message of any window.
static POINT DrawingPoint(const MSG& msg)
{
    POINT p{(int16_t)LOWORD(msg.lParam), (int16_t)HIWORD(msg.lParam)};
    if (msg.hwnd && msg.hwnd != gGfxDrawingWindow)
        MapWindowPoints(msg.hwnd, gGfxDrawingWindow, &p, 1);
    return p;
}

static void ShowPointerPosition(HWND window, int32_t x, int32_t y)
{
    if (x > gGfxImageRect.left - 1 && x < gGfxImageRect.right && y > gGfxImageRect.top - 1 &&
        y < gGfxImageRect.bottom) {
        POINT p = ImagePixelAtPoint(x, y);
        if (p.x != gGfxPointerPixel.x || p.y != gGfxPointerPixel.y) {
            gGfxPointerPixel = p;
            char caption[32];
            std::snprintf(caption, sizeof caption, "x=%-4d  y=%-4d", (int)p.x, (int)p.y);
            std::snprintf(gGfxStatusText, sizeof gGfxStatusText, "%s", caption);
            PaintStatusLine(window);
        }
    }
    if (gGfxDoc.undoCount != gGfxDoc.undoShown)
        PaintInfoBox(window);
}

// The stroke of the eraser and of the freehand pen: each counted move draws
// a line from the pixel handled last.
static void RunStroke(HWND window)
{
    const uint16_t saved = gDisplayConfig.drawColorIndex;
    if (gGfxTools[GFX_TOOL_ERASER])
        gDisplayConfig.drawColorIndex = (uint16_t)TransparentIndex();
    POINT start = gGfxPointerPixel;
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
        if (!SnapToImageGrid(&sx, &sy, 0, 0))
            continue;
        ShowPointerPosition(window, p.x, p.y);
        if (gGfxPointerPixel.x == start.x && gGfxPointerPixel.y == start.y)
            continue;
        PlotImageLine(start.x, start.y, gGfxPointerPixel.x, gGfxPointerPixel.y);
        start = gGfxPointerPixel;
        if (gGfxDoc.undoCount != gGfxDoc.undoShown)
            PaintInfoBox(window);
    }
    ReleaseMouse();
    gDisplayConfig.drawColorIndex = saved;
}

// The pen's rubber line: drawn in XOR, a line in the image on release.
static void RunLineTool(HWND window)
{
    POINT anchor = gGfxPointerPixel;
    CaptureMouse(gGfxDrawingWindow);
    MSG msg{};
    for (;;) {
        WaitMessage();
        int32_t mx, my;
        PollInput(gGfxDrawingWindow, &msg, 1, &mx, &my, &gMouseButtons);
        if (msg.message == WM_LBUTTONUP)
            break;
        if (msg.message == WM_MOUSEMOVE) {
            POINT p = DrawingPoint(msg);
            int32_t sx = p.x, sy = p.y;
            if (SnapToImageGrid(&sx, &sy, 0, 0))
                ShowPointerPosition(window, p.x, p.y);
        }
    }
    ReleaseMouse();
    PlotImageLine(gGfxPointerPixel.x, gGfxPointerPixel.y, anchor.x, anchor.y);
}

static void HandleDrawingLeftButton(HWND window, int32_t x, int32_t y)
{
    HWND main = gGfxEditorWindow;
    gMouseButtons = 1;
    if (!ImageOpen())
        return;
    ShowPointerPosition(main, x, y);
    if (gGfxTools[GFX_TOOL_ZOOM]) {
        ZoomAtPointer(1);
        PaintInfoBox(main);
        return;
    }
    int32_t sx = x, sy = y;
    const int onImage = SnapToImageGrid(&sx, &sy, 0, 0) && GetImagePixel(gGfxPointerPixel.x, gGfxPointerPixel.y);
    if (gGfxTools[GFX_TOOL_PICKER]) {
        if (onImage)
            gDisplayConfig.drawColorIndex = *GetImagePixel(gGfxPointerPixel.x, gGfxPointerPixel.y);
        PaintColorBoxes(main);
    } else if (!onImage) {
        return;
    } else if (gGfxTools[GFX_TOOL_FILL]) {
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
    for (double a = 0; a < 6.283185308; a += 0.01)
        SetPixelV(dc, (int)(cx + r * std::cos(a)), (int)(cy + r * std::sin(a)), colour);
}

// Keys O and P: a circle follows the pointer; + and - change its radius, a
// click draws it into the image (filled for O), Esc or the right button
// cancel.
static void RunCircleTool(HWND window, int filled)
{
    const int32_t m = gGfxMagnification;
    double& r = gGfxCircleRadius;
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
            gMouseButtons = 2;
            break;
        }
        if (gMouseButtons)
            break;
        POINT p = centre;
        if (isMove) {
            p = DrawingPoint(msg);
            int32_t sx = p.x, sy = p.y;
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
    if (shown && gMouseButtons != 2) {
        DrawCircleInImage(gGfxDoc.pixels.data(), gGfxDoc.width, gGfxDoc.height, pixel.x, pixel.y, r / m,
                          gDisplayConfig.drawColorIndex & 0xFF, filled);
        gGfxDoc.undoCount = 0;
        gGfxDoc.wholeImageChanged = 1;
        gGfxDoc.clean = 0;
    }
    RedrawImage();
    PaintInfoBox(window);
}

// --- keys ---

void HandleGraphicsEditorKey(HWND window, int key, int repeat)
{
    HWND main = gGfxEditorWindow ? gGfxEditorWindow : window;
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) {
        int& word = key == VK_SHIFT ? gShiftDown : key == VK_CONTROL ? gCtrlDown : gAltDown;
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
    if (gCtrlDown && (key == 'C' || key == 'Z')) {
        if (key == 'C') {
            CopyImageSnapshot();
            PaintStatusLine(main);
        } else if (RestoreImageSnapshot()) {
            PaintInfoBox(main);
            RedrawImage();
        }
        SetFocus(main);
        return;
    }
    if (key != 'Z' || !gCtrlDown) {
        if (ApplyImageOperationKey(main, key, gShiftDown != 0)) {
            RedrawImage();
            PaintInfoBox(main);
            SetFocus(main);
            return;
        }
    }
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
    case 'A': SendMessage(main, WM_COMMAND, 1062, 0); break;
    case 'S': SendMessage(main, WM_COMMAND, 1061, 0); break;
    case 'D':
    case 'F':
    case 'L':
        ChooseTool(main, GFX_TOOL_PEN);
        gGfxLineMode = key == 'F' ? 1 : key == 'D' ? 2 : 3;
        if (sLineModeList)
            SendMessage(sLineModeList, LB_SETCURSEL, (WPARAM)(gGfxLineMode - 1), 0);
        break;
    case 'R': ChooseTool(main, GFX_TOOL_SELECT); break;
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
    SetFocus(main);
}

// --- window procedures ---

static void CreateDrawingWindow(HWND window)
{
    GetClientRect(window, &sMainClient);
    gGfxDrawingWindow =
        CreateWindowEx(WS_EX_CLIENTEDGE, "Drawing Window", "", WS_CHILD | WS_VISIBLE, 170, 0, sMainClient.right - 171,
                       sMainClient.bottom - 20, window, nullptr, nullptr, nullptr);
    GetClientRect(gGfxDrawingWindow, &gGfxDrawingClient);
    gGfxScrollX = gGfxScrollY = gGfxScrollRangeX = gGfxScrollRangeY = 0;
}

LRESULT GraphicsEditorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        gGfxImageRect = {-1, -1, -1, -1};
        GetClientRect(window, &sMainClient);
        ShowMainPanel(window);
        if (gDisplayConfig.transparentIndex == 0)
            SetTransparencyDefaults();
        return 0;
    case WM_DESTROY:
        if (gPalettePickDialog)
            ShowPalettePick(window, gMapPalette, gDisplayConfig.drawColorIndex);
        DestroyPanelControls();
        CloseEditedImage();
        FreeConversionBuffers();
        FreePictureLists();
        gGfxDoc = GfxDocument{};
        if (gGfxDrawingWindow)
            DestroyWindow(gGfxDrawingWindow);
        gGfxDrawingWindow = nullptr;
        gGfxEditorWindow = nullptr;
        gGfxPanelMode = 0;
        gEditorState = 1;
        if (gGfxOwnerWindow && IsWindow(gGfxOwnerWindow)) {
            SetForegroundWindow(gGfxOwnerWindow);
            SetFocus(gGfxOwnerWindow);
        }
        return 0;
    case WM_PAINT: PaintGraphicsEditor(window); return 0;
    case WM_CLOSE:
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

LRESULT DrawingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: gGfxImageRect = {-1, -1, -1, -1}; return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        if (ImageOpen()) {
            RedrawImage();
        } else {
            FillDrawingBackground();
            if (gGfxPanelMode == 2) {
                gGfxImageRect = {-1, -1, -1, -1};
                ShowConversionItem(gGfxAutoConvert);
            }
        }
        return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: return GraphicsEditorProc(gGfxEditorWindow ? gGfxEditorWindow : window, message, wParam, lParam);
    case WM_MOUSEMOVE:
        if (ImageOpen())
            ShowPointerPosition(gGfxEditorWindow, (int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam));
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
}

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
    ShowWindow(gGfxEditorWindow, SW_SHOWMAXIMIZED);
    // The panel is placed in the maximised client area.
    CreateDrawingWindow(gGfxEditorWindow);
    ShowMainPanel(gGfxEditorWindow);
    SetEditorTitle(gGfxEditorWindow, 0);
    UpdateWindow(gGfxEditorWindow);
}
