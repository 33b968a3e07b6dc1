// smalldialogs.cpp - the autosave choice, the notices, the clipboard
// viewer and the "ListFile" viewer.
#include <cstdio>
#include <string>

#include "platform/dialog.h"
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/dialoghooks.h"
#include "common/dlgutils.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/openpreview.h"
#include "common/smalldialogs.h"

// Runs the small dialogs and notices: each procedure fills its controls on WM_INITDIALOG, and the
// autosave, clipboard and file viewers end themselves through EndDialog, while the notices leave
// closing to their creator. ShowListFile passes a parameter block to ListFileDlgProc, which keeps
// the path in this buffer because the later command 370 arrives without it. FillListFile then
// loads the text. The procedures other than AutoSaveDlgProc zero gIdleMinutes at every message
// they get.
char gListFilePath[260];
size_t gListFileMemoryLimit = 256u << 20;

namespace {

// Entry i belongs to entry i of kAutoSaveMinutes, so button 1138 stands for 10 minutes; both
// tables must keep the same order and length.
const int kAutoSaveButtons[6] = {1136, 1137, 1138, 1139, 1140, 1141};
const uint16_t kAutoSaveMinutes[6] = {0, 5, 10, 20, 30, 60};

// Notices answer only their creation and end.
intptr_t NoticeAnswer(UINT message) { return message == WM_INITDIALOG || message == WM_DESTROY ? 1 : 0; }

// Gathers five counts through the clipboardCounts hook and shows them in one box; with no hook
// set, the zeros are shown.
void ShowBufferStatistics(HWND dlg)
{
    int counts[5] = {0, 0, 0, 0, 0};
    // Whatever is not 1 counts as mode 2, including the 0 that ClipboardDlgProc stores when it
    // closes.
    int mode = gClipboardViewMode == 1 ? 1 : 2;
    if (gDialogHooks.clipboardCounts)
        gDialogHooks.clipboardCounts(mode, counts);
    std::string lines[5] = {
        FormatText(" Number of Things\t\t%4d", counts[0]), FormatText(" Number of Vertices\t%4d", counts[1]),
        FormatText(" Number of LineDefs\t%4d", counts[2]), FormatText(" Number of SideDefs\t%4d", counts[3]),
        FormatText(" Number of Sectors \t%4d", counts[4])};
    const char* heading = mode == 1 ? "Paste Buffer Statistics" : "ClipBoard Buffer Statistics";
    MessageWindow(dlg, 0x8000, "Statistics", heading, lines[0].c_str(), lines[1].c_str(), lines[2].c_str(),
                  lines[3].c_str(), lines[4].c_str(), (const char*)nullptr);
}

// Lives on ShowListFile's stack; that is enough because the modal call returns only after the
// dialog has ended.
struct ListFileParams {
    char path[260];
    std::string title;
};

// Reads the file into the edit box: the whole file, or its first 65535
// bytes after the box when it is bigger than the viewer holds. The text's
// block comes from operator new: a block the heap refuses ends the program
// as every refused block does (the level kept first).
int FillListFile(HWND dlg, const char* path)
{
    FILE* f = fopen(path, "rb");
    if (!f) {
        SetDlgItemText(dlg, 1248, " -- no file found --");
        // This 0 becomes ListFileDlgProc's answer to WM_INITDIALOG; the viewer still shows the
        // line set above.
        return 0;
    }
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    // A failed ftell gives -1, which becomes 0 here instead of a huge unsigned size.
    size_t want = size > 0 ? (size_t)size : 0;
    // A file of exactly the limit is cut as well: with 256 << 20 that is 268435456 bytes or more.
    if (want >= gListFileMemoryLimit) {
        ErrorBox(dlg, "This file is too big\n\n%s\n\nResults truncated\n\nView with WordPad", path);
        // The smaller value is taken because the limit can be set below 65535: with a limit of
        // 1000, a file of 2000 bytes is still read whole.
        want = want < 65535 ? want : 65535;
    }
    std::string text(want, '\0');
    // Shrinks the text to the bytes really read, so a short read leaves no zero padding.
    text.resize(fread(text.data(), 1, want, f));
    fclose(f);
    SetDlgItemText(dlg, 1248, text.c_str());
    return 1;
}

}  // namespace

intptr_t AutoSaveDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        // A stored value that is not in the table leaves all six buttons unchecked.
        for (int i = 0; i < 6; i++)
            CheckDlgButton(dlg, kAutoSaveButtons[i],
                           gEditorSettings.autosaveMinutes == kAutoSaveMinutes[i] ? BST_CHECKED : BST_UNCHECKED);
        return 1;
    case WM_LBUTTONUP: PostOkIfLeftClickOk(dlg); return 1;
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // With no button checked the loop stores nothing and the old minutes stay in force.
            for (int i = 0; i < 6; i++)
                if (IsDlgButtonChecked(dlg, kAutoSaveButtons[i]) == BST_CHECKED) {
                    gEditorSettings.autosaveMinutes = kAutoSaveMinutes[i];
                    break;
                }
            EndDialog(dlg, 1);
            return 1;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, 0);
            return 1;
        }
        return 0;
    default: return 0;
    }
}

intptr_t AutoSearchDlgProc(HWND, UINT message, WPARAM, LPARAM)
{
    gIdleMinutes = 0;
    return NoticeAnswer(message);
}

intptr_t RebuildNodesDlgProc(HWND dlg, UINT message, WPARAM, LPARAM lParam)
{
    gIdleMinutes = 0;
    if (message == WM_INITDIALOG) {
        // lParam holds the name only in WM_INITDIALOG, so it is read nowhere else; a null one
        // leaves just the fixed words.
        const char* name = reinterpret_cast<const char*>(lParam);
        std::string text = std::string("WAIT - Rebuilding Nodes - ") + (name ? name : "");
        SetDlgItemText(dlg, 1168, text.c_str());
    }
    return NoticeAnswer(message);
}

intptr_t CompletionDlgProc(HWND dlg, UINT message, WPARAM, LPARAM lParam)
{
    gIdleMinutes = 0;
    if (message == WM_INITDIALOG) {
        const char* text = reinterpret_cast<const char*>(lParam);
        SetDlgItemText(dlg, 1168, text ? text : "");
    }
    return NoticeAnswer(message);
}

intptr_t ClipboardDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    switch (message) {
    case WM_INITDIALOG:
        // Kept in a global because button 1024 asks for the statistics in a later message, whose
        // lParam no longer carries the mode.
        gClipboardViewMode = (uint32_t)lParam;
        gPreviewShowsLevel = 0;
        gPreviewKind = 4;
        SetWindowText(dlg, gClipboardViewMode == 1 ? "Standard ClipBoard" : "Windows ClipBoard");
        return 1;
    case WM_LBUTTONUP: PostOkIfLeftClickOk(dlg); return 1;
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == 1024) {
            ShowBufferStatistics(dlg);
            return 1;
        }
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // Both ways out reset the mode, so neither 1 nor 2 outlives the viewer.
            gClipboardViewMode = 0;
            EndDialog(dlg, 1);
            return 1;
        }
        return 0;
    default: return 0;
    }
}

int ShowListFile(HWND owner, const char* title, const char* path)
{
    ListFileParams p{};
    // Cuts a path to 259 characters and its end mark; a null path becomes an empty one.
    snprintf(p.path, sizeof p.path, "%s", path ? path : "");
    p.title = title ? title : "";
    return (int)DialogBoxParam(GetProgramInstance(), "ListFile", owner, ListFileDlgProc, reinterpret_cast<LPARAM>(&p));
}

intptr_t ListFileDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    switch (message) {
    case WM_INITDIALOG: {
        const ListFileParams* p = reinterpret_cast<const ListFileParams*>(lParam);
        snprintf(gListFilePath, sizeof gListFilePath, "%s", p->path);
        SetWindowText(dlg, p->title.c_str());
        return FillListFile(dlg, p->path);
    }
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            EndDialog(dlg, 1);
            return 1;
        }
        if (LOWORD(wParam) == 370) {
            if (gDialogHooks.runTextEditor)
                gDialogHooks.runTextEditor(dlg, gListFilePath);
            // The viewer is asked to close whether or not a text editor hook is set.
            PostCancel(dlg);
            return 1;
        }
        return 0;
    default: return 0;
    }
}
