// texturetools.cpp - the texture reports and the unused deletion of the
// lump directory editor.
#include "lumps/texturetools.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "common/controlproject.h"
#include "common/dialoghooks.h"
#include "common/dlgutils.h"
#include "common/filedialogs.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "lumps/lumprename.h"
#include "pictures/browser.h"
#include "platform/dialog.h"
#include "platform/window.h"

// Runs the texture reports and the deletion of unused textures on gRename, the directory that the
// lump editor keeps in memory. Each command has RenameTextureWorkDir build a fresh working copy of
// that directory and hands the copy to a report or to the analysis. The reports and list runs
// leave gRename alone; a finished delete run is carried back by RunTextureDeletion, which drops
// entries and stores the new table bytes. The two dialog procedures start these commands and share
// gNumberLists and the reference path kept here.
char gReferenceIwadPath[260];

namespace {

enum {
    ID_NUMBER_LISTS = 1075,
    ID_PWAD_NAMES = 1050,
    ID_LEVELS_SEPARATED = 1044,
    ID_LEVELS_COMBINED = 1045,
    ID_LIST_UNUSED = 1046,
    ID_DELETE_UNUSED = 1051,
    ID_EDITOR_SELECT_ALL = 1031,
};

}  // namespace

int RenameTextureWorkDir(TextureWorkDir* work)
{
    work->clear();
    for (const WadEntry& e : gRename.dir) {
        TextureWorkLump l{};
        memcpy(l.name, e.name, 8);
        // A negative size counts as 0, which also skips the read below.
        l.size = std::max(e.size, 0);
        // The entry number ties the copy to its origin: RunTextureDeletion matches on it after the
        // analysis has taken lumps out.
        l.entry = e.entryNumber;
        // Bytes kept from an earlier deletion win over those in the file, so a second run builds
        // on the first. The size is then that of the bytes, not of the entry.
        auto changed = gRename.changedBytes.find(e.entryNumber);
        if (changed != gRename.changedBytes.end()) {
            l.bytes = changed->second;
            l.size = (int32_t)l.bytes.size();
        } else if (l.size > 0 && gRename.stream && IsTextureToolLump(l.name) &&
                   !ReadLumpInto(gRename.stream, e.offset, l.size, &l.bytes)) {
            // A partly filled copy would make lumps look missing, so it is emptied and the callers
            // stop at the 0.
            work->clear();
            return 0;
        }
        work->push_back(std::move(l));
    }
    return 1;
}

int RunTextureDeletion(HWND owner, const char* referencePath, int remove, int prompt, UnusedTextureCounts* counts)
{
    TextureWorkDir work;
    if (!RenameTextureWorkDir(&work))
        return 0;
    int result = ProcessUnusedTextures(owner, referencePath, gRename.path.c_str(), &work, remove, prompt, counts);
    // Up to here only the copy has changed, so a list run or an unfinished run can simply return.
    if (result != 1 || !remove)
        return result;
    // Survivors are told by entry number, since a WAD may hold a name twice. With entries 0 to 4
    // and 0, 1 and 4 left in work, 2 and 3 are erased.
    std::set<int32_t> kept;
    for (const TextureWorkLump& l : work)
        kept.insert(l.entry);
    gRename.dir.erase(std::remove_if(gRename.dir.begin(), gRename.dir.end(),
                                     [&](const WadEntry& e) { return !kept.count(e.entryNumber); }),
                      gRename.dir.end());
    // The bytes of the tables still in work are stored whether or not the run altered them;
    // RenameTextureWorkDir picks them up next time.
    for (const TextureWorkLump& l : work)
        if (LumpNamesEqual(l.name, "TEXTURE1") || LumpNamesEqual(l.name, "TEXTURE2") ||
            LumpNamesEqual(l.name, "PNAMES"))
            gRename.changedBytes[l.entry] = l.bytes;
    // Has to follow the erase, which moved the later entries to new positions.
    IndexRenameDirectory();
    return result;
}

int ReportRenameLevel(HWND owner, const char* typed)
{
    std::string name = typed;
    // For blanks only, the first erase removes everything; the second then finds npos, and npos +
    // 1 wraps to 0, which is valid on an empty string.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    bool listed = false;
    // The comparison respects case and stops after 8 letters, so the length test is needed to keep
    // a longer typed name from matching by its beginning.
    for (const WadEntry& e : gRename.oldList)
        listed |= !name.empty() && name.size() <= 8 && strncmp(e.name, name.c_str(), 8) == 0;
    if (!listed) {
        MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "Not Selected", "A Level was Not Selected",
                      (const char*)nullptr);
        return 0;
    }
    TextureWorkDir work;
    if (!RenameTextureWorkDir(&work))
        return 0;
    return ReportLevelTextureUse(owner, gRename.path.c_str(), work, name.c_str(), gNumberLists);
}

namespace {

// Common to both dialogs: the number box, Exit (also a right click), Help.
int HandleCommon(HWND dlg, int id)
{
    switch (id) {
    case ID_NUMBER_LISTS: gNumberLists = IsDlgButtonChecked(dlg, ID_NUMBER_LISTS) == BST_CHECKED; return 1;
    case IDCANCEL: EndDialog(dlg, 0); return 1;
    case IDHELP:
        if (gDialogHooks.showHelpTopic)
            gDialogHooks.showHelpTopic("Rename Dialog Lump");
        return 1;
    }
    return 0;
}

int ChooseReferenceIwad(HWND dlg)
{
    // The main IWAD is proposed only while no reference was chosen; later calls start from the
    // last choice.
    if (!gReferenceIwadPath[0])
        snprintf(gReferenceIwadPath, sizeof gReferenceIwadPath, "%s", gMainIwadPath);
    return OpenFileDialog(dlg, "IWAD with graphics", gReferenceIwadPath, 259, 1712, gProject.pwadDir) != nullptr &&
           gReferenceIwadPath[0];
}

void DeleteUnused(HWND dlg)
{
    if (!ChooseReferenceIwad(dlg))
        return;
    int prompt = ConfirmYesNo(dlg, "Prompt for Deletes?");
    if (RunTextureDeletion(dlg, gReferenceIwadPath, 1, prompt) != 1)
        return;
    HWND editor = (HWND)GetWindowLongPtr(dlg, DWLP_USER);
    FillRenameModel(dlg, 2);
    // Posted rather than sent, so the editor handles it after this handler has gone on.
    if (editor)
        PostMessage(editor, WM_COMMAND, ID_EDITOR_SELECT_ALL, 0);
    InfoBox(dlg, "** Next Step **:\n\nPress Save to save a modified PWAD\nwith the Textures and Flats deleted");
}

}  // namespace

intptr_t TextureReportsDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        CheckDlgButton(dlg, ID_NUMBER_LISTS, gNumberLists ? BST_CHECKED : BST_UNCHECKED);
        return 1;
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        const char* path = gRename.path.c_str();
        TextureWorkDir work;
        switch (id) {
        case ID_PWAD_NAMES:
            if (RenameTextureWorkDir(&work))
                ReportPwadTextureNames(dlg, path, work, gNumberLists);
            return 1;
        case ID_LEVELS_SEPARATED:
            if (RenameTextureWorkDir(&work))
                ReportLevelTextureUse(dlg, path, work, "\x01", gNumberLists);
            return 1;
        case ID_LEVELS_COMBINED:
            if (RenameTextureWorkDir(&work))
                ReportAllLevelsTextureUse(dlg, path, work, gNumberLists);
            return 1;
        }
        return HandleCommon(dlg, id);
    }
    }
    return 0;
}

intptr_t TextureDeletionDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // DeleteUnused reads the editor's window back from here after a deletion.
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        CheckDlgButton(dlg, ID_NUMBER_LISTS, gNumberLists ? BST_CHECKED : BST_UNCHECKED);
        return 1;
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_COMMAND: {
        int id = LOWORD(wParam);
        switch (id) {
        case ID_LIST_UNUSED:
            // With remove and prompt both 0 the run only lists, and gRename stays as it is.
            if (ChooseReferenceIwad(dlg))
                RunTextureDeletion(dlg, gReferenceIwadPath, 0, 0);
            return 1;
        case ID_DELETE_UNUSED: DeleteUnused(dlg); return 1;
        }
        return HandleCommon(dlg, id);
    }
    }
    return 0;
}
