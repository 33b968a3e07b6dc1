// toolbardialogs.cpp - the tool bars' display and definition dialogs.
#include "shell/toolbardialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/appstate.h"
#include "common/controlchoose.h"
#include "common/controlio.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/filedialogs.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "common/toolcommandtable.h"
#include "common/utils_window.h"
#include "mapview/toolbars.h"
#include "pictures/picdisplay.h"
#include "shell/mainwindow.h"
#include "shell/winmain.h"

// Runs two modal dialogs over the tool bars: one sets which bars show and how they look and dock,
// the other edits the buttons of a single bar. The bars are torn down around each dialog and built
// again once it closes, so new settings take effect then. In the second dialog, list picks, typed
// text and image choices go to gCurrentButton's entry in gToolBarWork, with loaded images in
// arrays that run parallel to it. Saving copies the working entries into the record of bar
// gEditedToolBar, writes its file and loads the copy again.
int gEditedToolBar = 1;
ToolButton gToolBarWork[kToolButtonCount];

namespace {

int gDisableListUpdate;  // "Disable Command List Update", kept for the run
// The button that list picks and typed text are written to, and the one selected before it, which
// must be redrawn to lose its pressed look.
int gCurrentButton, gPreviousButton;
// Loaded images of the working buttons, index for index with gToolBarWork. A handle may be an
// icon, a cursor or a bitmap, so each needs its kind beside it for drawing and freeing.
HANDLE gWorkUp[kToolButtonCount], gWorkDown[kToolButtonCount];
int gWorkUpKind[kToolButtonCount], gWorkDownKind[kToolButtonCount];
POINT gDialogPointer;

// Copies at most size - 1 characters and always terminates: with size 4, "Prefab" becomes "Pre".
// Size must be at least 1, since 0 would wrap to a huge limit. The source needs no terminator
// within those characters, and memmove lets the two buffers overlap.
void CopyText(char* to, size_t size, const char* from)
{
    const size_t n = strnlen(from, size - 1);
    memmove(to, from, n);
    to[n] = 0;
}

// "name - key" of a row.
std::string RowDescription(const ToolCommand& row)
{
    // The lengths are bounded by the field sizes, so a name or key that fills its field without a
    // terminator is not read past its end.
    return std::string(row.name, strnlen(row.name, sizeof row.name)) + " - " +
           std::string(row.key, strnlen(row.key, sizeof row.key));
}

void RememberPointer() { GetCursorPos(&gDialogPointer); }

void RestorePointer()
{
    // The pointer goes back to where it stood when the dialog opened, but only if the user's
    // setting asks for it.
    if (gEditorSettings.restoreCursor)
        SetCursorPos(gDialogPointer.x, gDialogPointer.y);
}

void RebuildToolBars(HWND owner)
{
    CreateToolBarsAtStart();
    LayoutMainWindow(0);
    // A null owner is skipped, because InvalidateRect on a null window would repaint every window
    // on the screen.
    if (owner)
        InvalidateRect(owner, nullptr, 1);
}

// --- the display dialog ---

struct BarControls {
    // Control ids for one bar: its check box, then two radio pairs. The ids of a pair must be
    // consecutive, because CheckRadioButton clears the whole range between them.
    int shown, vertical, horizontal, border, noBorder;
};
// Indexed by bar number, so entry 0 is only a filler.
const BarControls kBarControls[4] = {
    {0, 0, 0, 0, 0}, {1056, 1137, 1138, 1139, 1140}, {1057, 1142, 1143, 1144, 1145}, {1058, 1147, 1148, 1149, 1150}};

// Maps 0 to the top bar's flag and 1 to 4 to the user bars' flags; n is not checked. The result is
// a reference into the settings, so assigning to it changes them directly.
uint16_t& ShownFlag(int n)
{
    EditorSettings& s = gEditorSettings;
    uint16_t* flags[5] = {&s.displayTopTool, &s.displayTool1, &s.displayTool2, &s.displayTool3, &s.displayTool4};
    return *flags[n];
}

void FillDisplayDialog(HWND dlg)
{
    const EditorSettings& s = gEditorSettings;
    CheckDlgButton(dlg, 1064, s.displayTopTool ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, 1065, gRelayoutToolBars ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, 1060, s.topDocking ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, 1061, s.leftDocking ? BST_CHECKED : BST_UNCHECKED);
    // The two sizes are only displayed: TakeDisplayChoices reads neither of them back.
    SetDlgItemInt(dlg, 1248, (UINT)s.topToolBarHeight, 1);
    SetDlgItemInt(dlg, 1249, (UINT)s.leftToolBarWidth, 1);
    for (int n = 1; n <= 3; n++) {
        const BarControls& c = kBarControls[n];
        CheckDlgButton(dlg, c.shown, ShownFlag(n) ? BST_CHECKED : BST_UNCHECKED);
        // Style 2 is vertical and 3 horizontal. Style 1 is shown as horizontal too, so closing the
        // dialog stores it as 3. Any other value leaves both radios clear, and TakeDisplayChoices
        // then keeps the old style.
        if (s.toolBarStyle[n] == 2)
            CheckRadioButton(dlg, c.vertical, c.horizontal, c.vertical);
        else if (s.toolBarStyle[n] == 3 || s.toolBarStyle[n] == 1)
            CheckRadioButton(dlg, c.vertical, c.horizontal, c.horizontal);
        CheckRadioButton(dlg, c.border, c.noBorder, s.toolBarBorder[n] ? c.border : c.noBorder);
    }
}

// Takes the settings from the controls. Bar 4 has no controls here: its
// shown flag, style and border stay as they were.
void TakeDisplayChoices(HWND dlg)
{
    EditorSettings& s = gEditorSettings;
    // The old values must be saved before the controls overwrite them, for the comparison at the
    // end.
    const uint16_t oldDocking[2] = {s.topDocking, s.leftDocking};
    uint16_t oldShown[4], oldStyle[4];
    for (int n = 1; n <= 3; n++) {
        oldShown[n] = ShownFlag(n);
        oldStyle[n] = s.toolBarStyle[n];
    }
    // Cleared first, then set again by its own check box or by a change of docking, shown flag or
    // style. The top bar's flag and the borders are not compared, so changing just those does not
    // set it.
    gRelayoutToolBars = 0;
    s.displayTopTool = IsDlgButtonChecked(dlg, 1064) == BST_CHECKED;
    for (int n = 1; n <= 3; n++) {
        const BarControls& c = kBarControls[n];
        ShownFlag(n) = IsDlgButtonChecked(dlg, c.shown) == BST_CHECKED;
        s.toolBarStyle[n] = 0;
        if (IsDlgButtonChecked(dlg, c.vertical) == BST_CHECKED)
            s.toolBarStyle[n] = 2;
        if (IsDlgButtonChecked(dlg, c.horizontal) == BST_CHECKED)
            s.toolBarStyle[n] = 3;
        if (s.toolBarStyle[n] == 0)
            s.toolBarStyle[n] = oldStyle[n];  // no radio chosen keeps the style
        s.toolBarBorder[n] = IsDlgButtonChecked(dlg, c.border) == BST_CHECKED ? 1 : 0;
    }
    if (IsDlgButtonChecked(dlg, 1065) == BST_CHECKED)
        gRelayoutToolBars = 1;
    s.topDocking = IsDlgButtonChecked(dlg, 1060) == BST_CHECKED;
    s.leftDocking = IsDlgButtonChecked(dlg, 1061) == BST_CHECKED;
    // A style stored as 1 comes back from the radios as 3, so it counts as a change even if the
    // user touched nothing.
    int changed = s.topDocking != oldDocking[0] || s.leftDocking != oldDocking[1];
    for (int n = 1; n <= 3; n++)
        changed = changed || ShownFlag(n) != oldShown[n] || s.toolBarStyle[n] != oldStyle[n];
    if (changed)
        gRelayoutToolBars = 1;
}

// --- the definition dialog ---

HWND gSettingsDialog;

void FreeSettingsImages()
{
    for (int b = 0; b < kToolButtonCount; b++) {
        FreeButtonImage(gWorkUp[b], gWorkUpKind[b]);
        FreeButtonImage(gWorkDown[b], gWorkDownKind[b]);
    }
}

void LoadSettingsImages(HWND)
{
    // The old images go first, since this runs again on each reload or change of bar and would
    // otherwise leak the handles it overwrites.
    FreeSettingsImages();
    for (int b = 0; b < kToolButtonCount; b++) {
        gWorkUp[b] = LoadButtonImage(gToolBarWork[b].upImage, &gWorkUpKind[b]);
        gWorkDown[b] = LoadButtonImage(gToolBarWork[b].downImage, &gWorkDownKind[b]);
    }
}

void RedrawSettingsButtons(HWND dlg, int b)
{
    // One button has three controls: its text, up image and down image. Button 5, for example,
    // owns ids 1029, 1061 and 1085.
    for (int id : {1024 + b, 1056 + b, 1080 + b})
        if (HWND control = GetDlgItem(dlg, id))
            InvalidateRect(control, nullptr, 1);
}

void SelectSettingsButton(HWND dlg, int b, int keepList)
{
    gPreviousButton = gCurrentButton;
    // This must be set before the text field is filled below: that raises EN_CHANGE, and
    // TakeTypedText stores the text in the current button. With the old index still in place, the
    // new button's name would overwrite the previous button's.
    gCurrentButton = b;
    const ToolButton& button = gToolBarWork[b];
    char text[64];
    snprintf(text, sizeof text, "Tool %d Text", b + 1);
    SetDlgItemText(dlg, 1170, text);
    int index = -1;
    const ToolCommand* row = FindToolCommand((int32_t)button.commandId, &index);
    // Command -1 may be without a table row; any other unknown id is reported, and the dialog
    // carries on with an empty description.
    if (!row && (int32_t)button.commandId != -1) {
        ErrorBox(dlg, "Tool=%d miss? Cmd=%d", b, (int)button.commandId);
    }
    SetDlgItemText(dlg, 1169, row ? RowDescription(*row).c_str() : "");
    SetDlgItemText(dlg, 1248, button.name);
    SetDlgItemText(dlg, 1249, button.upImage);
    SetDlgItemText(dlg, 1250, button.downImage);
    // The list follows the button only for a known command above 0, and not when the caller or the
    // check box forbids it. The table index serves as list index because FillCommandList adds the
    // rows in table order. LB_SETCURSEL sends no LBN_SELCHANGE, so TakeListRow is not triggered.
    if (!keepList && row && (int32_t)button.commandId > 0 && !gDisableListUpdate)
        SendDlgItemMessage(dlg, 1216, LB_SETCURSEL, (WPARAM)index, 0);
    RedrawSettingsButtons(dlg, gPreviousButton);
    RedrawSettingsButtons(dlg, b);
}

void FillCommandList(HWND dlg)
{
    // A fixed-width font is needed for the padded names below to line up in columns.
    SendDlgItemMessage(dlg, 1216, WM_SETFONT, (WPARAM)gFontFixed, 0);
    SendDlgItemMessage(dlg, 1216, LB_RESETCONTENT, 0, 0);
    // A row with id -2 ends the table early.
    for (int i = 0; i < kToolCommandCount && gToolCommands[i].id != -2; i++) {
        const ToolCommand& row = gToolCommands[i];
        std::string line(row.name, strnlen(row.name, sizeof row.name));
        // Short names are padded to 20 characters so that the keys start in one column: a 4-letter
        // name gets 16 spaces. Longer names are kept whole.
        line.resize(std::max<size_t>(line.size(), 20), ' ');
        if (row.key[0])
            line += FormatText("(%.*s)", (int)strnlen(row.key, sizeof row.key), row.key);
        SendDlgItemMessage(dlg, 1216, LB_ADDSTRING, 0, (LPARAM)line.c_str());
    }
}

void RefreshToolBarSettings(HWND dlg, int n, int reload)
{
    // Reloading drops whatever was edited in the working copy, so a caller switching bars asks
    // ConfirmToolBarChanges first.
    if (reload)
        memcpy(gToolBarWork, gToolBarFiles[n].buttons, sizeof gToolBarWork);
    char title[200];
    snprintf(title, sizeof title, "Toolbar[%d] %s", n, gEditorSettings.toolBarFiles[n]);
    SetWindowText(dlg, title);
    LoadSettingsImages(dlg);
    for (int b = 0; b < kToolButtonCount; b++)
        RedrawSettingsButtons(dlg, b);
}

// The list's row went to the current button.
void TakeListRow(HWND dlg)
{
    const LRESULT index = SendDlgItemMessage(dlg, 1216, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives -1 when nothing is selected; the last table index is refused as well.
    if (index < 0 || index >= kToolCommandCount - 1)
        return;
    const ToolCommand& row = gToolCommands[index];
    // Only the command and the text are replaced; the button keeps its images.
    ToolButton& button = gToolBarWork[gCurrentButton];
    button.commandId = (uint32_t)row.id;
    char text[20];
    // The row with id 0 gives the button just the first three characters of its name.
    CopyText(text, row.id == 0 ? 4 : sizeof text, row.name);
    SetDlgItemText(dlg, 1169, RowDescription(row).c_str());
    SetDlgItemText(dlg, 1248, text);  // its change sets the button's text
    // Stored once more after the notification, which strips trailing spaces; this copy keeps them.
    CopyText(button.name, sizeof button.name, text);
    RedrawSettingsButtons(dlg, gCurrentButton);
}

void TakeTypedText(HWND dlg)
{
    char text[256] = "";
    GetDlgItemText(dlg, 1248, text, sizeof text);
    size_t length = strlen(text);
    // Spaces are trimmed from the stored copy, not from the field, so typing can go on: "Save " is
    // stored as "Save", and the next key makes it "Save A".
    while (length > 0 && text[length - 1] == ' ')
        text[--length] = 0;
    CopyText(gToolBarWork[gCurrentButton].name, sizeof gToolBarWork[gCurrentButton].name, text);
    RedrawSettingsButtons(dlg, gCurrentButton);
}

void ChooseButtonImage(HWND dlg, int b, int up)
{
    // Selecting the button first makes it current; the 1 leaves the command list where it is.
    SelectSettingsButton(dlg, b, 1);
    ToolButton& button = gToolBarWork[b];
    char* name = up ? button.upImage : button.downImage;
    const char* other = up ? button.downImage : button.upImage;
    // An empty name borrows the button's other image, so the file choice starts from that one. The
    // borrowed name does not outlast the choice: it is replaced or cleared below.
    if (!name[0] && other[0])
        CopyText(name, 128, other);
    const std::string start = GetImageStartDir(name);
    // References into the arrays, so the freed and newly loaded handles land in the slot that
    // DrawSettingsItem reads.
    HANDLE& image = up ? gWorkUp[b] : gWorkDown[b];
    int& kind = up ? gWorkUpKind[b] : gWorkDownKind[b];
    FreeButtonImage(image, kind);
    char chosen[128];
    CopyText(chosen, sizeof chosen, name);
    if (ChooseToolButtonImage(dlg, "Open Button Image", chosen, 127, 1727, start.c_str()) == 1 &&
        GetImageKind(chosen) >= 0) {
        CopyText(name, 128, chosen);
        image = LoadButtonImage(name, &kind);
    } else {
        // Cancelling, or choosing a file whose kind is not recognised, leaves the button without
        // this image. The old handle is already freed, so name and picture stay in step.
        name[0] = 0;
    }
    SetDlgItemText(dlg, up ? 1249 : 1250, name);
    RedrawSettingsButtons(dlg, b);
}

void EraseWorkButton(int b)
{
    ToolButton& button = gToolBarWork[b];
    // Zeroing leaves command 0 and empty texts. The saved record is untouched until SaveCurrentBar
    // runs.
    memset(&button, 0, sizeof button);
    FreeButtonImage(gWorkUp[b], gWorkUpKind[b]);
    FreeButtonImage(gWorkDown[b], gWorkDownKind[b]);
}

void SaveCurrentBar(HWND dlg)
{
    const int n = gEditedToolBar;
    for (int b = 0; b < kToolButtonCount; b++) {
        ToolButton& to = gToolBarFiles[n].buttons[b];
        const ToolButton& from = gToolBarWork[b];
        // The record is cleared first so that no tail of a longer old text stays behind a shorter
        // new one.
        memset(&to, 0, sizeof to);
        CopyText(to.name, sizeof to.name, from.name);
        to.commandId = from.commandId;
        CopyText(to.upImage, sizeof to.upImage, from.upImage);
        CopyText(to.downImage, sizeof to.downImage, from.downImage);
    }
    SaveTolFile(n);
    // The working copy is loaded again from the record just written, so ConfirmToolBarChanges
    // finds no difference afterwards.
    RefreshToolBarSettings(dlg, n, 1);
}

void DrawSettingsItem(HWND dlg, const DRAWITEMSTRUCT* item)
{
    const int id = (int)item->CtlID;
    const bool pushed = (item->itemState & ODS_SELECTED) != 0;
    if (id >= 1024 && id < 1024 + kToolButtonCount) {
        const int b = id - 1024;
        // The current button is drawn pressed even when the mouse is not on it, which marks the
        // selection.
        DrawFlatButton(item->hDC, pushed || b == gCurrentButton ? 1 : 2, gToolBarWork[b].name, &item->rcItem, nullptr,
                       DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        return;
    }
    const bool up = id >= 1056 && id < 1056 + kToolButtonCount;
    // Ids below the up range are taken as down ids and give a negative index, which the check
    // below rejects. Id 1058 is up image 2, and 1082 is down image 2.
    const int b = up ? id - 1056 : id - 1080;
    if (b < 0 || b >= kToolButtonCount)
        return;
    DrawFlatButton(item->hDC, pushed ? 1 : 2, nullptr, &item->rcItem, nullptr, 0);
    HANDLE image = up ? gWorkUp[b] : gWorkDown[b];
    const int kind = up ? gWorkUpKind[b] : gWorkDownKind[b];
    if (!image)
        return;
    const RECT& r = item->rcItem;
    // Centres an 18 by 18 picture: in a control 30 wide, it starts 6 from the left edge.
    const int x = r.left + (r.right - r.left - 18) / 2, y = r.top + (r.bottom - r.top - 18) / 2;
    // Icons and cursors share one handle type for DrawIconEx, which also applies their masks;
    // other kinds go through the bitmap path.
    if (kind == IMAGE_KIND_ICON || kind == IMAGE_KIND_CURSOR) {
        DrawIconEx(item->hDC, x, y, (HICON)image, 18, 18, 0, nullptr, DI_NORMAL);
    } else {
        RECT fit{x, y, x + 18, y + 18};
        DrawBitmapFitted(item->hDC, kind, 0, (HGDIOBJ)image, &fit, SRCCOPY, 18, 18);
    }
}

int ExitSettings(HWND dlg)
{
    // If the user declines, the dialog stays open with the edits intact.
    if (!ConfirmToolBarChanges(dlg, gEditedToolBar))
        return 0;
    ReadTolFile(nullptr, gEditedToolBar);
    RestorePointer();
    FreeSettingsImages();
    EndDialog(dlg, 0);
    return 1;
}

}  // namespace

// --- commands ---

void ToggleTopToolBarCommand(HWND window, int)
{
    gEditorSettings.displayTopTool = !gEditorSettings.displayTopTool;
    DestroyAllToolBars();
    RebuildToolBars(window);
}

void ToolBarDisplayCommand(HWND window, int) { OpenToolBarDisplayDialog(window); }
void ToolBarDefineCommand(HWND window, int) { OpenToolBarSettings(window); }
void ToolBarHelpCommand(HWND, int) { ShowHelpTopic("Tool Bars"); }

void OpenToolBarDisplayDialog(HWND owner)
{
    DialogBox(gInstance, "WindowToolBarLoad", owner, WindowToolBarLoadDlgProc);
    // The dialog stores its choices before it ends, so the bars are rebuilt from the new settings.
    RebuildToolBars(owner);
}

void OpenToolBarSettings(HWND owner)
{
    int shown[5] = {};
    for (int n = 1; n <= 4; n++) {
        // The window must be tested before the bar is destroyed; afterwards nothing would tell
        // which bars to bring back.
        shown[n] = gToolBarStates[n].window != nullptr;
        DestroyUserToolBar(n);
    }
    DialogBox(gInstance, "WindowToolBarSettings", owner, WindowToolBarSettingsDlgProc);
    for (int n = 1; n <= 4; n++)
        if (shown[n])
            CreateUserToolBar(gMainWindow ? gMainWindow : owner, n);
    PlaceToolWindows(0);
}

void LoadToolBarDefinition(HWND owner, int n)
{
    if (ChooseToolBarFile(owner, n) != 1)
        return;
    if (gToolBarStates[n].window) {
        CreateUserToolBar(gMainWindow ? gMainWindow : owner, n);
        PlaceToolWindows(0);
    }
}

void RefreshToolCommandNames()
{
    for (int i = 0; i < gPrefabSlotCapacity; i++) {
        // Slot i belongs to command 4431 + i; slots whose command has no row are passed over.
        ToolCommand* row = FindToolCommand(4431 + i, nullptr);
        if (!row)
            continue;
        const char* path = gPrefabSlots[i];
        if (!path[0]) {
            snprintf(row->name, sizeof row->name, "Prefab%d empty", i + 1);
            continue;
        }
        const char* base = strrchr(path, '/');
        const char* back = strrchr(path, '\\');
        // The later of the two separators wins, so mixed paths work: "maps/sets\door1.wad" gives
        // "DOOR1".
        if (back && (!base || back > base))
            base = back;
        base = base ? base + 1 : path;
        std::string name(base);
        // Cuts at the first dot, not the last: "arch.v2.wad" becomes "ARCH".
        const size_t dot = name.find('.');
        if (dot != std::string::npos)
            name.resize(dot);
        // The cast matters for characters above 127, since toupper is undefined for negative
        // values.
        for (char& c : name)
            c = (char)toupper((unsigned char)c);
        CopyText(row->name, sizeof row->name, name.c_str());
    }
    for (int i = 0; i < 8; i++) {
        ToolCommand* row = FindToolCommand(4461 + i, nullptr);
        if (!row)
            continue;
        if (gProject.toolName[i][0])
            CopyText(row->name, sizeof row->name, gProject.toolName[i]);
        else
            snprintf(row->name, sizeof row->name, "Tool%d empty", i + 1);
    }
}

int ConfirmToolBarChanges(HWND dlg, int n)
{
    for (int b = 0; b < kToolButtonCount; b++) {
        const ToolButton& a = gToolBarWork[b];
        const ToolButton& saved = gToolBarFiles[n].buttons[b];
        // Texts are compared only up to their terminators, so leftover bytes behind them do not
        // count as changes. The question is asked once, at the first button that differs.
        if (strncmp(a.name, saved.name, sizeof a.name) || a.commandId != saved.commandId ||
            strncmp(a.upImage, saved.upImage, sizeof a.upImage) ||
            strncmp(a.downImage, saved.downImage, sizeof a.downImage))
            return ConfirmYesNo(dlg, "Changes not saved\nContinue?") == 1;
    }
    return 1;
}

std::string GetImageStartDir(const char* path)
{
    // Returns the folder with its closing slash: "icons/save.bmp" gives "icons/". Only '/' counts
    // as a separator, and a bare file name gives an empty string.
    auto folderOf = [](const char* p) -> std::string {
        const char* slash = p ? strrchr(p, '/') : nullptr;
        return slash ? std::string(p, (size_t)(slash - p + 1)) : std::string();
    };
    std::string folder = folderOf(path);
    if (!folder.empty())
        return folder;
    for (const ToolButton& b : gToolBarWork) {
        for (const char* image : {b.upImage, b.downImage}) {
            folder = folderOf(image);
            if (!folder.empty())
                return folder;
        }
    }
    return gToolBarImageDir;
}

// --- dialog procedures ---

intptr_t WindowToolBarLoadDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        RememberPointer();
        CenterDialog(dlg, 0);
        FillDisplayDialog(dlg);
        DestroyAllToolBars();
        return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case 1024:
        case 1025:
        // Ids 1024 to 1026 stand for bars 1 to 3.
        case 1026: LoadToolBarDefinition(dlg, LOWORD(wParam) - 1023); return 1;
        case IDHELP: ShowHelpTopic("Tool Bars"); return 1;
        // Closing applies the choices; this dialog has no way out that drops them.
        case IDCANCEL:
            TakeDisplayChoices(dlg);
            RestorePointer();
            EndDialog(dlg, 0);
            return 1;
        }
        return 0;
    }
    return 0;
}

intptr_t WindowToolBarSettingsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        gSettingsDialog = dlg;
        RememberPointer();
        CenterDialog(dlg, 0);
        if (gEditedToolBar < 1 || gEditedToolBar > 4)
            gEditedToolBar = 1;
        // The names must be refreshed before the list is filled, because the list box keeps its
        // own copy of each line.
        RefreshToolCommandNames();
        FillCommandList(dlg);
        RefreshToolBarSettings(dlg, gEditedToolBar, 1);
        CheckDlgButton(dlg, 1105, gDisableListUpdate ? BST_CHECKED : BST_UNCHECKED);
        gCurrentButton = gPreviousButton = 0;
        SelectSettingsButton(dlg, 0, 0);
        return 1;
    case WM_DRAWITEM: DrawSettingsItem(dlg, (const DRAWITEMSTRUCT*)lParam); return 1;
    case WM_RBUTTONUP: ExitSettings(dlg); return 1;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id >= 1024 && id < 1024 + kToolButtonCount) {
            SelectSettingsButton(dlg, id - 1024, 0);
            return 1;
        }
        // With 24 buttons the up ids end at 1079, right before the down ids begin at 1080. More
        // buttons would make the ranges overlap.
        if (id >= 1056 && id < 1056 + kToolButtonCount) {
            ChooseButtonImage(dlg, id - 1056, 1);
            return 1;
        }
        if (id >= 1080 && id < 1080 + kToolButtonCount) {
            ChooseButtonImage(dlg, id - 1080, 0);
            return 1;
        }
        switch (id) {
        case 1216:
            if (code == LBN_SELCHANGE)
                TakeListRow(dlg);
            return 1;
        case 1248:
            if (code == EN_CHANGE)
                TakeTypedText(dlg);
            return 1;
        case 1105: gDisableListUpdate = IsDlgButtonChecked(dlg, 1105) == BST_CHECKED; return 1;
        // Saves without closing the dialog.
        case IDOK: SaveCurrentBar(dlg); return 1;
        case 108: ChooseToolBarFile(dlg, gEditedToolBar); return 1;
        case 110:
        case 111:
        case 112:
        case 113:
            // The check must run while gEditedToolBar still names the old bar, whose record the
            // edits are compared with. Ids 110 to 113 then select bars 1 to 4.
            if (ConfirmToolBarChanges(dlg, gEditedToolBar)) {
                gEditedToolBar = id - 109;
                RefreshToolBarSettings(dlg, gEditedToolBar, 1);
                SelectSettingsButton(dlg, 0, 0);
            }
            return 1;
        case 114:
            if (ConfirmYesNo(dlg, "This will clear all\nthe current Tool Definitions\n      Continue?") == 1) {
                for (int b = 0; b < kToolButtonCount; b++)
                    EraseWorkButton(b);
                // Shows the emptied state of the current button in the text fields.
                SelectSettingsButton(dlg, gCurrentButton, 0);
            }
            return 1;
        case 115:
            EraseWorkButton(gCurrentButton);
            SelectSettingsButton(dlg, gCurrentButton, 0);
            return 1;
        case IDHELP: ShowHelpTopic("Tool Bars"); return 1;
        case IDCANCEL: ExitSettings(dlg); return 1;
        }
        return 0;
    }
    case WM_DESTROY: gSettingsDialog = nullptr; return 0;
    }
    return 0;
}
