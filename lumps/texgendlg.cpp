// texgendlg.cpp - the three texture generator dialogs: picture files,
// flats and picture lumps made into patches and textures.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/controldisplay.h"
#include "common/controlproject.h"
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/dialoghooks.h"
#include "common/progress.h"
#include "common/dlgutils.h"
#include "common/filedialogs.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/msglog.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "common/utils_window.h"
#include "core/fileio.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/wad.h"
#include "lumps/convoptions.h"
#include "lumps/lumphooks.h"
#include "lumps/preview.h"
#include "lumps/texgen.h"
#include "lumps/texgendlg.h"
#include "pictures/lumpkinds.h"
#include "pictures/picboxes.h"
#include "pictures/picfiles.h"
#include "pictures/piclumps.h"
#include "pictures/texeditor.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/window.h"

// Runs three modal dialogs that turn picture files, flats or picture lumps into patch names and
// textures and write them to a target PWAD. The picture file dialog keeps its rows in gBmp; the
// two lump dialogs share gLump, whose flat flag tells them apart. Opening a dialog loads working
// copies of the texture lumps, commands then change the rows in memory, and the list boxes are
// refilled from those rows. Saving passes the rows to a writing function that asks for the target,
// changes a copy of the working lumps and hands the copy back only after the file is written. The
// settings here outlive the dialogs.
TextureToolSettings gBmpToolSettings{1, 1, 1, 0, 0, 0, 0};
TextureToolSettings gFlatToolSettings{1, 1, 1, 0, 1, 2, '~'};
TextureToolSettings gGraphicToolSettings{1, 1, 1, 0, 1, 0, 0};

namespace {

// The dialogs share these numbers, but not every number means the same in each: 1024 adds files in
// the picture file tool and saves in the lump tools, and boxes 1057 and 1058 swap sorting and
// texture making between them. ID_FILES lists file paths in the first and candidate lumps in the
// other two.
enum : int {
    ID_FILES = 1216,
    ID_PATCHES = 1217,
    ID_TEXTURES = 1218,
    ID_KINDS = 1219,
    ID_PREVIEW = 1280,
    ID_CAPTION = 1177,
    ID_SEARCH = 167,
    ID_PREFIX = 1248,
    ID_SIZE_FIRST = 1065,
    ID_SELECT_ALL = 107,
    ID_CLEAR = 101,
    ID_LUMP_SAVE = 1024,
};

// The project's files and the current level read again after a save, as
// the texture editor does after its own.
void Reopen(HWND owner)
{
    // The hook may be unset; the reload is then skipped.
    if (gTextureEditorHooks.reloadLevelFromFiles)
        gTextureEditorHooks.reloadLevelFromFiles(owner);
}

// Registers a preview window class once. A class stays registered while the program runs, so a
// later opening finds it with GetClassInfo and leaves it alone.
void EnsureClass(const char* name, WNDPROC proc)
{
    WNDCLASS existing;
    if (GetClassInfo(GetProgramInstance(), name, &existing))
        return;
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetProgramInstance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

// Replaces the whole content of a list box. The reset also drops its selection and caret, so
// callers that need them must set them again afterwards.
void FillList(HWND dlg, int id, const std::vector<std::string>& rows)
{
    HWND list = GetDlgItem(dlg, id);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& r : rows)
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)r.c_str());
}

// The format must take exactly one int, as the count is cast to int to match %d. The text is cut
// at 39 characters.
void SetCount(HWND dlg, int id, const char* format, size_t n)
{
    char text[40];
    snprintf(text, sizeof text, format, (int)n);
    SetDlgItemText(dlg, id, text);
}

// Compares as lump names, unlike FindRow, which compares the whole text exactly.
bool Contains8(const std::vector<std::string>& names, const std::string& name)
{
    for (const std::string& n : names)
        if (LumpNamesEqual(n.c_str(), name.c_str()))
            return true;
    return false;
}

// Exact comparison of the whole row. Flat rows can be longer than 8 characters, so two rows that
// give the same lump name are still told apart here. Returns the first match, or -1.
int FindRow(const std::vector<std::string>& rows, const std::string& text)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i] == text)
            return (int)i;
    return -1;
}

void FillPreviewBackground(HWND window, HDC dc)
{
    RECT r;
    GetClientRect(window, &r);
    // The colour role comes from the configuration, so it is held to 0..63 before it indexes the
    // brushes.
    FillRect(dc, &r, gColorBrushes[std::clamp<int>(gDisplayConfig.roleColors[ROLE_PREVIEW_BACK], 0, 63)]);
}

// ---- the picture file tool ----

struct BmpTool {
    // The lumps as loaded, replaced by the changed copy after each successful save, so a second
    // save in the same session builds on the first.
    TextureWorkLumps work;
    // Parallel lists: index i of each belongs to the same picture. Every insertion and deletion
    // must touch all of them at the same index. The textures list is the exception: it is empty
    // while texture making is off.
    std::vector<std::string> paths, patches, textures, kinds;
    // The row shared by all four lists, or -1 for none.
    int selected = -1;
    // Counts added, deleted and renamed rows since the last save or clearing; ExitBmpTool asks
    // before leaving when it is above 0.
    int unsaved = 0;
    char lastFolder[260] = {};
};
BmpTool gBmp;
// Not reset when the dialog opens, so the last target path is still here at the next save.
char gBmpTarget[260];

void ShowBmpCounts(HWND dlg)
{
    SetCount(dlg, 1170, "%d\nImages", gBmp.paths.size());
    SetCount(dlg, 1171, "%d\nPNAMES", gBmp.patches.size());
    SetCount(dlg, 1172, "%d\nTEXTURES", gBmp.textures.size());
}

// Brings the whole dialog in line with gBmp: lists, selection, path line, counts and preview. Call
// it after any change to the rows or to the selected row.
void RefillBmpLists(HWND dlg)
{
    FillList(dlg, ID_FILES, gBmp.paths);
    FillList(dlg, ID_PATCHES, gBmp.patches);
    FillList(dlg, ID_TEXTURES, gBmp.textures);
    FillList(dlg, ID_KINDS, gBmp.kinds);
    // After rows were removed the selection falls back to the last row; with no rows left, size 0
    // - 1 gives -1.
    if (gBmp.selected >= (int)gBmp.paths.size())
        gBmp.selected = (int)gBmp.paths.size() - 1;
    // The four lists move together. Selecting by message sends no LBN_SELCHANGE, so this does not
    // call itself again through the dialog procedure; -1 clears the selection.
    for (int id : {ID_FILES, ID_PATCHES, ID_TEXTURES, ID_KINDS})
        SendDlgItemMessage(dlg, id, LB_SETCURSEL, (WPARAM)gBmp.selected, 0);
    SetDlgItemText(dlg, 1168, gBmp.selected >= 0 ? gBmp.paths[gBmp.selected].c_str() : "");
    ShowBmpCounts(dlg);
    InvalidateRect(GetDlgItem(dlg, ID_PREVIEW), nullptr, 1);
}

// A warning only: the row is entered all the same, and VerifyRows later refuses the save while the
// name stands.
void WarnReservedName(HWND dlg, const std::string& name)
{
    if (!IsOrdinaryLumpName(name.c_str()))
        MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, "Reserved Name", "WARNING - This name is reserved",
                      name.c_str(), "Please rename", nullptr);
}

// Inserts (or, with replace, sets) the patch name at row `at` with the
// duplicate and reserved-name warnings when check.
void PutPatchRow(HWND dlg, int at, const std::string& name, int replace, int check)
{
    if (check) {
        // Renaming a row to the name it already has is not a duplicate. A real duplicate is still
        // entered after the warning, for the user to rename; VerifyRows counts it as an error at
        // save time.
        if (FindRow(gBmp.patches, name) >= 0 && !(replace && gBmp.patches[at] == name))
            MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, "Warning Duplicate Pname",
                          "This Pname name has already been added", name.c_str(), "Please rename", nullptr);
        else
            WarnReservedName(dlg, name);
    }
    if (replace)
        gBmp.patches[at] = name;
    else
        gBmp.patches.insert(gBmp.patches.begin() + at, name);
}

// As PutPatchRow, but without the reserved-name test. With replace, the row at must exist.
void PutTextureRow(HWND dlg, int at, const std::string& name, int replace, int check)
{
    if (check && FindRow(gBmp.textures, name) >= 0 && !(replace && gBmp.textures[at] == name))
        MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, "Warning Duplicate Texture",
                      "This Texture name has already been added", name.c_str(), "Please rename", nullptr);
    if (replace)
        gBmp.textures[at] = name;
    else
        gBmp.textures.insert(gBmp.textures.begin() + std::min<size_t>(at, gBmp.textures.size()), name);
}

// Logs every finding for every row and returns 1 when any of them is an error, which stops the
// save. Names that would replace something existing are warnings; reserved names and duplicates
// within the list are errors. The log must be open before the call.
int VerifyRows(const std::vector<std::string>& rows, int patches)
{
    const char* what = patches ? "PNAMES" : "TEXTURE";
    char header[80];
    snprintf(header, sizeof header, "** Verifying %d %s Entries **\n\n", (int)rows.size(), what);
    WriteMergeLog(header, nullptr);
    int errors = 0, warnings = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const char* name = rows[i].c_str();
        std::vector<std::pair<const char*, bool>> findings;
        if (patches) {
            if (FindWorkPname(gBmp.work, name) >= 0)
                findings.push_back({"*** WARNING *** Already a PNAMES name - this will replace it", false});
            if (!IsOrdinaryLumpName(name))
                findings.push_back({"Reserved Name - please rename", true});
            if (FindLumpSkipFlagged(gMasterDir, name, 0))
                findings.push_back({"*** WARNING *** Already a Lump Name - this will replace it ****", false});
        } else if (FindWorkTexture(gBmp.work, name, nullptr)) {
            findings.push_back({"** WARNING *** Already a TEXTUREx name - this will replace it", false});
        }
        // Each of two equal rows finds the other, so both are logged. The break keeps it to one
        // finding per row, however many copies there are.
        for (size_t j = 0; j < rows.size(); ++j)
            if (j != i && LumpNamesEqual(rows[j].c_str(), name)) {
                findings.push_back({patches ? "Duplicate Entry in Dialog Pname list - please rename"
                                            : "Duplicate Entry in Texture list - please rename",
                                    true});
                break;
            }
        for (const auto& [text, error] : findings) {
            char line[200];
            snprintf(line, sizeof line, "entry %d %-8.8s %s\n", (int)i, name, text);
            WriteMergeLog(line, nullptr);
            (error ? errors : warnings)++;
        }
    }
    char closing[80];
    if (errors)
        snprintf(closing, sizeof closing, "*** Command Aborted *** see above");
    else if (warnings)
        snprintf(closing, sizeof closing, "\n** %d Duplicate Warnings ***", warnings);
    else
        snprintf(closing, sizeof closing, "** No Errors **");
    WriteMergeLog(closing, errors ? "" : (patches ? " in Pname list" : " in Texture list"), "\n", nullptr);
    return errors ? 1 : 0;
}

// Adds one file as a row after the selected one and returns 1, or 0 when it is left out. The
// result is added to gBmp.unsaved, so it must stay a count. With ask, duplicates and reserved
// names are told; a batch passes 0 to avoid a box for each file.
int AddPictureFile(HWND dlg, const char* path, int ask)
{
    int32_t size = 0, kind = 0;
    char extension[8];
    DetectFileKind(path, &size, extension, &kind);
    // A negative size means that the file could not be read; it is skipped without a message.
    if (size < 0)
        return 0;
    const std::string header = BmpHeaderNotRead(path);
    // This test comes before the general one so that a BMP whose header kind is not read gets its
    // own explanation and a way to convert it.
    if (kind != LUMP_KIND_PCX && kind != LUMP_KIND_BMP && !header.empty()) {
        MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, "Not valid graphic", header.c_str(), path, gBmpHeaderReadLine,
                      "(ImageMagick: convert in.bmp -compress None BMP3:name.bmp)", "And is ignored", nullptr);
        return 0;
    }
    if (kind != LUMP_KIND_PCX && kind != LUMP_KIND_BMP) {
        MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, "Not valid graphic",
                      "This file is not a recognized BMP or PCX file", path, "And is ignored", nullptr);
        return 0;
    }
    if (ask && FindRow(gBmp.paths, path) >= 0 &&
        MessageWindow(dlg, MSGW_WARN | MSGW_CENTER_LINES, "Duplicate File", "WARNING - This File is a duplicate", path,
                      "Do you want a Duplicate entry?", "Press Cancel to stop", nullptr) != 1)
        return 0;
    const std::string name = PatchNameFromPath(path);
    // With nothing selected, -1 + 1 gives row 0. With row 2 of 5 selected the new row becomes 3.
    const int at = std::clamp(gBmp.selected + 1, 0, (int)gBmp.paths.size());
    gBmp.paths.insert(gBmp.paths.begin() + at, path);
    gBmp.kinds.insert(gBmp.kinds.begin() + at, gLumpKindNames[kind]);
    PutPatchRow(dlg, at, name, 0, ask);
    if (gBmpToolSettings.createTextures)
        PutTextureRow(dlg, at, name, 0, ask);
    // The new row becomes the selected one, so the next file of a batch goes in behind it and the
    // batch keeps its order.
    gBmp.selected = at;
    return 1;
}

// Handles both results of the file dialog: one full path, or a folder followed by several names.
// Many files are added without questions, a single one with them.
void AddFiles(HWND dlg)
{
    // Static because of its size, which leaves room for a long list of names and would be heavy on
    // the stack.
    static char buffer[128000];
    buffer[0] = 0;
    // The path of the selected row is the dialog's starting proposal.
    if (gBmp.selected >= 0)
        snprintf(buffer, sizeof buffer, "%s", gBmp.paths[gBmp.selected].c_str());
    uint32_t filter = 1;
    if (!OpenSourceFileDialog(dlg, "Images To make into Textures", buffer, sizeof buffer, 1725, gBmp.lastFolder,
                              &filter))
        return;
    // A path with no file size is no file, so it is taken as the folder that heads a multiple
    // choice.
    if (GetFileSizeByName(buffer) < 0) {
        // A folder followed by the names chosen in it.
        std::string folder = buffer;
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
        snprintf(gBmp.lastFolder, sizeof gBmp.lastFolder, "%s", folder.c_str());
        // The names follow the folder, each ended by a zero, and an empty name ends the list:
        // "dir", "a.bmp", "b.bmp", "".
        for (const char* p = buffer + strlen(buffer) + 1; *p; p += strlen(p) + 1)
            gBmp.unsaved += AddPictureFile(dlg, (folder + p).c_str(), 0);
    } else {
        gBmp.unsaved += AddPictureFile(dlg, buffer, 1);
    }
    RefillBmpLists(dlg);
    EnterProgramDir();
}

// Takes the row out of all four lists at once to keep them parallel. The file on disk is not
// touched.
void DeleteBmpRow(HWND dlg)
{
    const int row = gBmp.selected;
    if (row < 0 || row >= (int)gBmp.paths.size())
        return;
    // The size test matters for the texture list, which is empty while texture making is off.
    for (std::vector<std::string>* list : {&gBmp.paths, &gBmp.patches, &gBmp.textures, &gBmp.kinds})
        if (row < (int)list->size())
            list->erase(list->begin() + row);
    // The row above is selected next: deleting row 3 selects 2, deleting row 0 keeps 0, and an
    // emptied list gives -1.
    gBmp.selected = std::max(0, row - 1);
    if (gBmp.paths.empty())
        gBmp.selected = -1;
    ++gBmp.unsaved;
    RefillBmpLists(dlg);
}

// Renames the selected patch or texture row; the other list keeps its name, so a texture may be
// called something else than its patch.
void RenameBmpRow(HWND dlg, int textures)
{
    std::vector<std::string>& rows = textures ? gBmp.textures : gBmp.patches;
    if (gBmp.selected < 0 || gBmp.selected >= (int)rows.size())
        return;
    char prompt[40], name[9];
    snprintf(prompt, sizeof prompt, "Rename %s", rows[gBmp.selected].c_str());
    snprintf(name, sizeof name, "%s", rows[gBmp.selected].c_str());
    if (!InputText(dlg, prompt, 8, textures ? "New Texture Name" : "New Lump Pname Name", name, 1, 0))
        return;
    // Trailing blanks are cut before the name is stored; a name of blanks alone leaves the row as
    // it was.
    std::string n = name;
    while (!n.empty() && n.back() == ' ')
        n.pop_back();
    if (n.empty())
        return;
    if (textures)
        PutTextureRow(dlg, gBmp.selected, n, 1, 1);
    else
        PutPatchRow(dlg, gBmp.selected, n, 1, 1);
    ++gBmp.unsaved;
    RefillBmpLists(dlg);
}

// Checks both lists, shows the log and writes only when neither has an error. Rows stay listed
// after a save; clearing unsaved is what lets the dialog close without a question.
void SaveBmpTextures(HWND dlg)
{
    if (gBmp.paths.empty()) {
        MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, "No Source Files", "There are no BMP Source Files selected",
                      nullptr);
        return;
    }
    if (!OpenMergeLog(dlg))
        return;
    // A single | rather than ||, so that both lists are checked and logged even when the first
    // already has errors.
    const int stop = VerifyRows(gBmp.patches, 1) | VerifyRows(gBmp.textures, 0);
    ShowMergeLog(dlg, "BMP Import Log");
    if (stop)
        return;
    const int written = WriteBmpTextureRows(dlg, gBmp.work, gBmp.paths, gBmp.patches, gBmp.textures,
                                            gBmpToolSettings.sort, gBmpToolSettings.createTextures, gBmpTarget);
    SetDlgItemText(dlg, 1169, gBmpTarget);
    Reopen(dlg);
    gEditorState = 0;
    if (written) {
        gBmp.unsaved = 0;
        SetDlgItemText(dlg, 1168, "BmpToTexture Completed");
    }
}

// Goes to the first row that starts with the typed text, ignoring case. A partial match moves the
// selection of that one list box; gBmp.selected stays as it was.
void TypedSearch(HWND dlg, int edit, int listId)
{
    char text[16];
    GetDlgItemText(dlg, edit, text, 9);
    std::string t = text;
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    if (t.empty())
        return;
    const std::vector<std::string>& rows = listId == ID_PATCHES ? gBmp.patches : gBmp.textures;
    for (size_t i = 0; i < rows.size(); ++i)
        if (strncasecmp(rows[i].c_str(), t.c_str(), t.size()) == 0) {
            SendDlgItemMessage(dlg, listId, LB_SETCURSEL, i, 0);
            // Only a full match selects the row in all lists and the preview. With rows WALL1 and
            // WALL2, typing "WALL" highlights WALL1 in its list, and "WALL2" then selects row 1
            // everywhere.
            if (strcasecmp(rows[i].c_str(), t.c_str()) == 0) {
                gBmp.selected = (int)i;
                RefillBmpLists(dlg);
            }
            return;
        }
}

// Returns 0 when the user chooses to stay, with the dialog and its rows unchanged.
int ExitBmpTool(HWND dlg)
{
    if (gBmp.unsaved > 0 && !gBmp.paths.empty() &&
        !ConfirmYesNo(dlg, "You have made files changes that were not saved.\n\nDo you still want to Exit?\n\nTo save "
                           "Reply N and then use the Save button"))
        return 0;
    // gBmp is global and outlives the dialog, so the lump copies are released here.
    gBmp.work = TextureWorkLumps{};
    RestoreDisplayColorTables();
    EndDialog(dlg, 1);
    return 1;
}

void InitBmpTool(HWND dlg)
{
    CenterDialog(dlg, 0);
    // Starts from empty rows at each opening; the options below come from gBmpToolSettings and
    // carry over.
    gBmp = BmpTool{};
    snprintf(gBmp.lastFolder, sizeof gBmp.lastFolder, "%s", gProject.graphicsDir);
    SetDlgItemText(dlg, 1169, "- No file written yet -");
    CheckDlgButton(dlg, 1056, gBmpToolSettings.preview);
    CheckDlgButton(dlg, 1057, gBmpToolSettings.sort);
    CheckDlgButton(dlg, 1058, gBmpToolSettings.createTextures);
    // Without usable texture lumps there is nothing to add to, so the dialog ends before it is
    // shown and returns 0.
    if (!LoadWorkTextureLumps(dlg, &gBmp.work)) {
        EndDialog(dlg, 0);
        return;
    }
    ShowBmpCounts(dlg);
}

}  // namespace

namespace {

// A failed row stays failed for the rest of the save. A converted one is converted again if the
// file is written a second time, because its bytes are not kept.
enum : int { ROW_UNTRIED = 0, ROW_CONVERTED = 1, ROW_FAILED = -1 };

struct BmpRows {
    // These refer to the caller's lists, which must live and stay unchanged until the save is
    // over.
    const std::vector<std::string>& paths;
    const std::vector<std::string>& patches;
    const std::vector<std::string>& textures;
    int sort, createTextures;
    std::vector<int> state;  // of each row: ROW_...
};

struct BmpWritten {
    // The changed copy of the working lumps; the caller's own lumps are replaced by it only after
    // the target is written.
    TextureWorkLumps work;
    TextureTargetCounts counts;
    int32_t textures = 0, patches = 0;
};

// The paths of the rows that failed, a line each.
std::string FailedPaths(const BmpRows& rows)
{
    std::string text;
    for (size_t i = 0; i < rows.state.size(); ++i)
        if (rows.state[i] == ROW_FAILED)
            text += "\n" + rows.paths[i];
    return text;
}

// Writes the target with every row not known to fail, each picture
// converted as its patch is written (a thousand patches are never all in
// memory) and its texture sized then. 1 written; 0 after a message; -1
// when a picture failed (its row marked, the reader told why): nothing was
// written.
int WriteBmpRowsOnce(HWND owner, const TextureWorkLumps& work, BmpRows& rows, const char* target, int exists,
                     BmpWritten* written)
{
    TextureTargetPlan plan;
    std::vector<NewTexture> newTextures;
    std::vector<std::string> addNames;
    for (size_t i = 0; i < rows.state.size(); ++i) {
        // A failed row is still named as the tool's own, so that the writer does not fetch a patch
        // of that name from another PWAD. It adds no patch name, texture or patch.
        plan.ownNames.push_back(rows.patches[i]);
        if (rows.state[i] == ROW_FAILED)
            continue;
        addNames.push_back(rows.patches[i]);
        if (rows.createTextures && i < rows.textures.size()) {
            NewTexture t;  // 64 x 64 until its picture is converted
            t.name = rows.textures[i];
            t.patch = rows.patches[i];
            newTextures.push_back(t);
        }
    }
    if (addNames.empty()) {
        ErrorBox(owner, "No picture could be converted; nothing was written\n%s", FailedPaths(rows).c_str());
        return 0;
    }
    // Each try starts again from the caller's lumps, so names and textures of a try that failed do
    // not carry over.
    written->work = work;
    AddWorkPnames(&written->work, addNames);
    if (!newTextures.empty())
        AddWorkTextures(owner, &written->work, newTextures, 1, rows.sort);
    // Taken after AddWorkTextures, which may sort the definitions and so move them. Setting a size
    // later changes no lengths, so the places hold during the writing.
    const TexturePlaces places = FindTexturePlaces(written->work);
    bool failed = false;
    for (size_t i = 0; i < rows.state.size(); ++i) {
        if (rows.state[i] == ROW_FAILED)
            continue;
        NewPatchLump patch;
        patch.name = rows.patches[i];
        // Called while WriteTextureTargetFile runs below, so the captured locals are still alive;
        // i is copied because the loop goes on. It sets the size straight in the lumps that
        // plan.work points to.
        patch.make = [&, i](std::vector<uint8_t>* bytes) {
            int16_t w = 0, h = 0;
            if (!PictureFileToPatch(owner, rows.paths[i].c_str(), bytes, &w, &h)) {
                rows.state[i] = ROW_FAILED;
                failed = true;
                return 0;
            }
            rows.state[i] = ROW_CONVERTED;
            if (rows.createTextures && i < rows.textures.size())
                SetWorkTextureSize(&written->work, places, rows.textures[i].c_str(), w, h);
            return 1;
        };
        plan.patches.push_back(std::move(patch));
    }
    plan.work = &written->work;
    plan.oldPatchRule = OLD_PATCH_REPLACE;
    if (WriteTextureTargetFile(owner, target, exists, plan, &written->counts)) {
        written->textures = (int32_t)newTextures.size();
        written->patches = (int32_t)plan.patches.size();
        return 1;
    }
    // Tells a bad picture, where another try without it makes sense, from an error of the target
    // itself, where it does not.
    return failed ? -1 : 0;
}

}  // namespace

// Saves the rows of the picture file tool. Returns 0 when cancelled or failed, with work
// unchanged, and 1 after the file is written and work holds the new tables.
int WriteBmpTextureRows(HWND owner, TextureWorkLumps& work, const std::vector<std::string>& paths,
                        const std::vector<std::string>& patches, const std::vector<std::string>& textures, int sort,
                        int createTextures, char* target)
{
    int exists = ChooseTextureTarget(owner, "Target PWAD to receive TEXTUREx, PNAMES and Graphic Lumps", target);
    if (exists < 0)
        return 0;
    BmpRows rows{paths, patches, textures, sort, createTextures, {}};
    // Sized by the shorter list, so an index into state is valid in both paths and patches.
    rows.state.assign(std::min(paths.size(), patches.size()), ROW_UNTRIED);
    BmpWritten written;
    int result;
    // Each -1 has marked one more row as failed, and failed rows are not offered again, so the
    // loop ends: at the latest when no row is left and WriteBmpRowsOnce returns 0.
    while ((result = WriteBmpRowsOnce(owner, work, rows, target, exists, &written)) < 0) {
        // The pictures not reached are tried now, so that the file is
        // written once more at most.
        std::vector<uint8_t> bytes;
        // Say row 2 of 5 stops the writing with rows 3 and 4 untried. Both are converted here as a
        // test, and if 4 fails as well the next writing holds rows 0, 1 and 3. The bytes made here
        // are thrown away.
        for (size_t i = 0; i < rows.state.size(); ++i) {
            int16_t w = 0, h = 0;
            if (rows.state[i] == ROW_UNTRIED)
                rows.state[i] =
                    PictureFileToPatch(owner, paths[i].c_str(), &bytes, &w, &h) ? ROW_CONVERTED : ROW_FAILED;
        }
    }
    if (!result)
        return 0;
    // From here the dialog's later checks and saves see the new names and textures.
    work = written.work;
    std::string text = FormatText("TEXTURE, PNAMES and Graphics Saved Successfully\n\n%d New patches required for "
                                  "textures added to File saved\n%d Duplicate patches replaced\n%d Textures "
                                  "processed\n%d Patches  processed\n\nUse Import/Merge to combine with other PWADs",
                                  (int)written.counts.foreign, (int)written.counts.replaced, (int)written.textures,
                                  (int)written.patches);
    const int failed = (int)std::count(rows.state.begin(), rows.state.end(), ROW_FAILED);
    if (failed)
        text += FormatText("\n\n%d pictures could not be converted and were left out:", failed) + FailedPaths(rows);
    InfoBox(owner, "%s", text.c_str());
    return 1;
}

// Paints the selected picture with its size line, and writes the row's patch name and file kind
// into the caption beside it. The file is read again at each painting, so a changed or missing
// file shows as it is now.
LRESULT LumpBmpToTextureClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProc(window, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    FillPreviewBackground(window, dc);
    HWND dlg = GetParent(window);
    if (gBmp.selected >= 0 && gBmp.selected < (int)gBmp.paths.size()) {
        const char* path = gBmp.paths[gBmp.selected].c_str();
        int32_t size = 0, kind = 0;
        char extension[8];
        DetectFileKind(path, &size, extension, &kind);
        if (size >= 0) {
            const std::string caption = gBmp.patches[gBmp.selected] + " " + gLumpKindNames[kind];
            SetDlgItemText(dlg, ID_CAPTION, caption.c_str());
            if (gBmpToolSettings.preview && (kind == LUMP_KIND_PCX || kind == LUMP_KIND_BMP)) {
                const int fileKind = kind == LUMP_KIND_PCX ? IMAGE_FILE_PCX : IMAGE_FILE_BMP;
                BITMAPINFOHEADER header{};
                int16_t bitsPerPixel = 0;
                // This read is for the header and colour depth; the picture is released at once,
                // and DrawImageInRect works from the path.
                const bool read =
                    readimage(window, fileKind, 0, 1, path, 0, &header, nullptr, &bitsPerPixel, nullptr) != nullptr;
                FreeLoadedImage();
                RECT r;
                GetClientRect(window, &r);
                // The picture fits above its size line, which never covers it.
                const int line = r.bottom - 20;
                if (read && DrawImageInRect(window, dc, 4 | 0x10, path, fileKind, 0, 0, line - 2, r.right))
                    DrawTextBox(dc, r.right / 2 - 30, line, 15, "%4d x %-4d (%hd)", (int)header.biWidth,
                                (int)std::abs(header.biHeight), bitsPerPixel);
            }
        }
    }
    SelectDisplayPalette(dc, old, 0, 0);
    EndPaint(window, &ps);
    return 0;
}

// Command handler of the picture file dialog. Row changes end in RefillBmpLists, so the controls
// follow gBmp and are not themselves the source of the rows.
intptr_t LumpBmpToTextureDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: InitBmpTool(dlg); return 1;
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case ID_FILES:
        case ID_PATCHES:
        case ID_TEXTURES:
        case ID_KINDS:
            if (code == LBN_SELCHANGE) {
                // Whichever of the four lists was clicked, its row number holds for all of them.
                const int row = (int)SendDlgItemMessage(dlg, id, LB_GETCURSEL, 0, 0);
                if (row >= 0) {
                    gBmp.selected = row;
                    RefillBmpLists(dlg);
                }
            }
            return 1;
        case 1249:
        case 1250:
            if (code == EN_CHANGE)
                TypedSearch(dlg, id, id == 1249 ? ID_PATCHES : ID_TEXTURES);
            return 1;
        case 1024: AddFiles(dlg); return 1;
        case 1025: DeleteBmpRow(dlg); return 1;
        case 1026: RenameBmpRow(dlg, 0); return 1;
        case 1027: RenameBmpRow(dlg, 1); return 1;
        case 1028:
            // Nothing is left to lose after clearing, so unsaved goes back to 0 and leaving asks
            // no question.
            gBmp.paths.clear(), gBmp.patches.clear(), gBmp.textures.clear(), gBmp.kinds.clear();
            gBmp.selected = -1;
            gBmp.unsaved = 0;
            RefillBmpLists(dlg);
            return 1;
        case 1030: EditLumpConversionOptions(dlg, LUMP_OPTIONS_TEXTURES); return 1;
        case 1056:
            gBmpToolSettings.preview = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
            RefillBmpLists(dlg);
            return 1;
        case 1057: gBmpToolSettings.sort = IsDlgButtonChecked(dlg, id) == BST_CHECKED; return 1;
        case 1058:
            gBmpToolSettings.createTextures = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
            if (!gBmpToolSettings.createTextures) {
                // With the list empty, saving defines no textures, and AddPictureFile adds no rows
                // to it while the option is off.
                gBmp.textures.clear();
            } else if (gBmp.textures.size() != gBmp.paths.size()) {
                // Switching the option on names each texture after its patch. Renamed textures are
                // kept when the list already has a row for each file.
                gBmp.textures.clear();
                for (size_t i = 0; i < gBmp.patches.size(); ++i)
                    PutTextureRow(dlg, (int)i, gBmp.patches[i], 0, 1);
            }
            RefillBmpLists(dlg);
            return 1;
        case IDOK: SaveBmpTextures(dlg); return 1;
        case IDHELP:
            if (gDialogHooks.showHelpTopic)
                gDialogHooks.showHelpTopic("Automatic BMP to Texture Conversion");
            return 1;
        case IDCANCEL: ExitBmpTool(dlg); return 1;
        }
        break;
    }
    }
    return 0;
}

// ---- the flat and picture lump tools ----

namespace {

struct LumpTool {
    // Chooses the settings, the row names, the way lumps are found and the writer. Set it before
    // anything calls Settings() or RowOf().
    int flat = 0;  // 1 the flat tool, 0 the picture lump tool
    TextureWorkLumps work;
    std::vector<std::string> candidates;  // lump names
    // One flag for each candidate, at the same index; it must be sized again whenever candidates
    // changes.
    std::vector<bool> chosen;
    // Row texts, not always lump names: in the flat tool they carry the prefix and, for long
    // names, the replaced first character.
    std::vector<std::string> patchRows, textureRows;  // sorted
    int current = -1;                                 // candidate shown
    std::string shown;                                // lump previewed
    char prefix = '~';
    // The explanations in BuildCandidates are given once for each opening, not at every rebuild.
    int firstBuild = 1;
};
LumpTool gLump;
char gFlatTarget[260], gGraphicTarget[260];

TextureToolSettings& Settings() { return gLump.flat ? gFlatToolSettings : gGraphicToolSettings; }

// From a candidate's lump name to its row text. RestoreFlatName goes the other way in the flat
// tool.
std::string RowOf(const std::string& lump) { return gLump.flat ? MakePrefixedName(lump.c_str(), gLump.prefix) : lump; }

// Keeps the rows in order while they are added one by one. WriteFlatTextureRows relies on it: rows
// sharing their first 8 characters must be neighbours.
void AddSorted(std::vector<std::string>& rows, const std::string& row)
{
    rows.insert(std::upper_bound(rows.begin(), rows.end(), row), row);
}

void ShowLumpCounts(HWND dlg)
{
    SetCount(dlg, 1168, "%d\navailable", gLump.candidates.size());
    SetCount(dlg, 1169, "%d\nPNAMES", gLump.patchRows.size());
    SetCount(dlg, 1170, "%d\nTEXTURES", gLump.textureRows.size());
}

// Shows gLump in the dialog. The candidate list keeps its items here and has just its selection
// set again from chosen; BuildCandidates is what refills it.
void RefillLumpLists(HWND dlg)
{
    FillList(dlg, ID_PATCHES, gLump.patchRows);
    FillList(dlg, ID_TEXTURES, gLump.textureRows);
    HWND list = GetDlgItem(dlg, ID_FILES);
    for (size_t i = 0; i < gLump.candidates.size(); ++i)
        SendMessage(list, LB_SETSEL, gLump.chosen[i] ? 1 : 0, (LPARAM)i);
    // The rows already carry the prefix, so it cannot be changed while there are any: with a new
    // one, RowOf would no longer match them.
    EnableWindow(GetDlgItem(dlg, ID_PREFIX), gLump.patchRows.empty() && gLump.textureRows.empty());
    ShowLumpCounts(dlg);
    InvalidateRect(GetDlgItem(dlg, ID_PREVIEW), nullptr, 1);
}

// Lists the candidates anew from the working lumps and the options. Patch and texture rows are
// left alone, so callers whose change makes them invalid clear them first.
void BuildCandidates(HWND dlg)
{
    CandidateCounts counts;
    gLump.candidates =
        gLump.flat ? BuildFlatCandidates(gLump.work, gLump.prefix, Settings().externalOnly, Settings().sort, &counts)
                   : BuildGraphicCandidates(gLump.work, Settings().externalOnly, Settings().sort, &counts);
    gLump.chosen.assign(gLump.candidates.size(), false);
    FillList(dlg, ID_FILES, gLump.candidates);
    // The flags are found again from the patch rows, as a rebuild can reorder the candidates. This
    // is how a choice survives switching the sorting.
    for (size_t i = 0; i < gLump.candidates.size(); ++i)
        gLump.chosen[i] = FindRow(gLump.patchRows, RowOf(gLump.candidates[i])) >= 0;
    if (gLump.firstBuild) {
        const char* kind = gLump.flat ? "FLAT" : "GRAPHIC";
        if (gLump.candidates.empty()) {
            std::string first = counts.qualifying == 0
                                    ? FormatText("There were NO %s lumps at all", kind)
                                    : FormatText("There were %d %sS but all of them are already a PNAMES entry",
                                                 (int)counts.qualifying, gLump.flat ? "FLAT" : "GRAPHIC");
            MessageWindow(dlg, MSGW_HELP, "PNAME explanation", first.c_str(), "",
                          gLump.flat ? "Either read in a PWAD with FLAT lumps that are not yet PNAMES"
                                     : "Either read in a PWAD with GRAPHIC lumps that are not yet PNAMES",
                          gLump.flat ? "or create a PWAD with FLAT graphics from BMP files using the Import Files tool"
                                     : "or create a PWAD with graphics from BMP files using the Import Files tool",
                          nullptr);
        } else if (gLump.flat && counts.excluded > 0) {
            InfoBox(dlg,
                    "** Warning ** %d graphic names starting with [%c]\nwere excluded from auto generation because "
                    "they\nwere either already in TX_START, PNAMES or a lumpname",
                    (int)counts.excluded, gLump.prefix);
        }
    }
    gLump.firstBuild = 0;
    RefillLumpLists(dlg);
}

// Tests the first 8 characters of the row, the name the texture would really get.
int IsToolTextureName(const std::string& row) { return FindWorkTexture(gLump.work, RowLumpName(row).c_str(), nullptr); }

// Adds the candidate's rows; with textures, a name already defined is told.
void ChooseCandidate(HWND dlg, size_t i)
{
    const std::string row = RowOf(gLump.candidates[i]);
    // The flat tool enters a row once. The picture lump tool lets two candidates of one name give
    // two rows, which WriteGraphicTextureRows turns into two patch names.
    if (!gLump.flat || FindRow(gLump.patchRows, row) < 0)
        AddSorted(gLump.patchRows, row);
    if (Settings().autoTextures) {
        if (IsToolTextureName(row))
            InfoBox(dlg, "%s is already a TEXTURE name", RowLumpName(row).c_str());
        else if (FindRow(gLump.textureRows, row) < 0)
            AddSorted(gLump.textureRows, row);
    }
    gLump.chosen[i] = true;
}

// Returns 0 after a message when the flat tool has no usable prefix; a blank, an empty box and '0'
// are refused. A new prefix is taken over here only while no rows exist.
int CheckFlatPrefix(HWND dlg)
{
    if (!gLump.flat)
        return 1;
    char text[8] = {};
    // A count of 2 reads one character and its end.
    GetDlgItemText(dlg, ID_PREFIX, text, 2);
    const char p = text[0] ? text[0] : ' ';
    if (p == '0' || p == ' ') {
        InfoBox(dlg, "Please set the Prefix character");
        return 0;
    }
    if (p != gLump.prefix && gLump.patchRows.empty() && gLump.textureRows.empty()) {
        gLump.prefix = p;
        gFlatToolSettings.prefix = p;
        BuildCandidates(dlg);
    }
    return 1;
}

// Rebuilds both row lists from the selection of the candidate list. A texture row removed by hand
// therefore comes back if its candidate is still selected and textures are made automatically.
void CandidatesChanged(HWND dlg)
{
    if (!CheckFlatPrefix(dlg))
        return;
    HWND list = GetDlgItem(dlg, ID_FILES);
    gLump.patchRows.clear();
    gLump.textureRows.clear();
    for (size_t i = 0; i < gLump.candidates.size(); ++i) {
        // LB_GETSEL gives a positive value for a selected item, 0 for another and a negative one
        // on error, so the test is for above 0.
        gLump.chosen[i] = SendMessage(list, LB_GETSEL, i, 0) > 0;
        if (gLump.chosen[i])
            ChooseCandidate(dlg, i);
    }
    // In a list with multiple selection the caret is the item last clicked, whether that selected
    // or deselected it, so it decides what is previewed.
    const int caret = (int)SendMessage(list, LB_GETCARETINDEX, 0, 0);
    if (caret >= 0 && caret < (int)gLump.candidates.size()) {
        gLump.current = caret;
        gLump.shown = gLump.candidates[caret];
        SetDlgItemText(dlg, ID_SEARCH, gLump.shown.c_str());
    }
    RefillLumpLists(dlg);
}

// Removing a patch also removes the texture row of the same text and deselects its candidate.
// Removing a texture leaves patch and candidate as they are.
void RemoveRow(HWND dlg, const std::string& row, int fromPatches)
{
    if (fromPatches) {
        const int p = FindRow(gLump.patchRows, row);
        if (p >= 0)
            gLump.patchRows.erase(gLump.patchRows.begin() + p);
        const std::string lump = gLump.flat ? RestoreFlatName(row) : row;
        for (size_t i = 0; i < gLump.candidates.size(); ++i)
            if (gLump.candidates[i] == lump)
                gLump.chosen[i] = false;
    }
    const int t = FindRow(gLump.textureRows, row);
    if (t >= 0)
        gLump.textureRows.erase(gLump.textureRows.begin() + t);
    RefillLumpLists(dlg);
}

// Writes the rows with the writer of the current tool, which updates gLump.work on success.
void SaveLumpTextures(HWND dlg)
{
    if (gLump.patchRows.empty() && gLump.textureRows.empty()) {
        InfoBox(dlg, "There are no entries to convert");
        return;
    }
    const int written =
        gLump.flat ? WriteFlatTextureRows(dlg, gLump.work, gLump.patchRows, gLump.textureRows,
                                          gFlatToolSettings.outputSize, gFlatTarget)
                   : WriteGraphicTextureRows(dlg, gLump.work, gLump.patchRows, gLump.textureRows, gGraphicTarget);
    Reopen(dlg);
    gEditorState = 0;
    if (written) {
        // The names just saved are now in the working PNAMES, so the rebuild no longer offers them
        // as candidates. After a failed or cancelled save the rows stay for another try.
        gLump.patchRows.clear();
        gLump.textureRows.clear();
        BuildCandidates(dlg);
    }
}

// Shared by the preview windows of both lump tools. It finds the lump anew at each painting and
// reports its size and file, or that the name is gone, in the line of the dialog.
void PaintLumpPreview(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    FillPreviewBackground(window, dc);
    if (!gLump.shown.empty()) {
        WadEntry* e = gLump.flat ? FindLumpSkipFlagged(gMasterDir, gLump.shown.c_str(), 0)
                                 : FindLump(gMasterDir, gLump.shown.c_str(), 0);
        std::string info;
        if (e) {
            const char* path = gWadSlots[e->ownerSlot].name;
            info = FormatText("%8s data %d %-.80s", gLump.shown.c_str(), (int)e->size, path ? path : "");
            WadSlot slot{};
            // With the preview off the line of text is still written; the file is not opened for
            // drawing.
            if (Settings().preview && FetchWadSlot(&slot, e->ownerSlot)) {
                if (gLump.flat)
                    DrawRawFromFile(window, dc, 0, slot.stream, nullptr, e->offset, e->size, 2, LUMP_KIND_FLAT);
                else
                    DrawPatchFromFile(window, dc, 0, slot.stream, nullptr, e->offset, e->size);
            }
        } else {
            info = FormatText("%8s ERROR - name not found?", gLump.shown.c_str());
        }
        SetDlgItemText(GetParent(window), 1171, info.c_str());
    }
    SelectDisplayPalette(dc, old, 0, 0);
    EndPaint(window, &ps);
}

void InitLumpTool(HWND dlg, int flat)
{
    CenterDialog(dlg, 0);
    gLump = LumpTool{};
    // Must come before Settings(), which chooses by this flag.
    gLump.flat = flat;
    TextureToolSettings& s = Settings();
    CheckDlgButton(dlg, 1056, s.externalOnly);
    CheckDlgButton(dlg, 1057, s.autoTextures);
    CheckDlgButton(dlg, 1058, s.sort);
    CheckDlgButton(dlg, 1059, s.preview);
    if (flat) {
        // Set before the text goes into the edit box: that sends EN_CHANGE, and PrefixTyped would
        // otherwise see a new prefix and build candidates before the lumps are loaded.
        gLump.prefix = s.prefix ? s.prefix : '~';
        const char text[2] = {gLump.prefix, 0};
        SetDlgItemText(dlg, ID_PREFIX, text);
        // Sizes 1 to 4 stand for four radio buttons in a row, so size 2 checks ID_SIZE_FIRST + 1.
        // A setting out of range is held to the nearest.
        CheckRadioButton(dlg, ID_SIZE_FIRST, ID_SIZE_FIRST + 3, ID_SIZE_FIRST + std::clamp(s.outputSize, 1, 4) - 1);
    }
    if (!LoadWorkTextureLumps(dlg, &gLump.work)) {
        EndDialog(dlg, 0);
        return;
    }
    BuildCandidates(dlg);
    if (!gLump.candidates.empty()) {
        gLump.current = 0;
        gLump.shown = gLump.candidates[0];
    }
}

// A row of the patch or texture list: selecting shows it (a patch also
// becomes a texture unless one has its name), a double click removes it.
void LumpListNotified(HWND dlg, int id, int code)
{
    // A reference, so it shows the new rows after AddSorted below; the text is copied because
    // RemoveRow erases the row it came from.
    const std::vector<std::string>& rows = id == ID_PATCHES ? gLump.patchRows : gLump.textureRows;
    const int row = (int)SendDlgItemMessage(dlg, id, LB_GETCURSEL, 0, 0);
    if (row < 0 || row >= (int)rows.size())
        return;
    const std::string text = rows[row];
    if (code == LBN_DBLCLK) {
        RemoveRow(dlg, text, id == ID_PATCHES);
        return;
    }
    if (code != LBN_SELCHANGE)
        return;
    gLump.shown = gLump.flat ? RestoreFlatName(text) : text;
    if (id == ID_PATCHES && FindRow(gLump.textureRows, text) < 0) {
        if (IsToolTextureName(text))
            InfoBox(dlg, "%s is already a TEXTURE name", RowLumpName(text).c_str());
        else
            AddSorted(gLump.textureRows, text);
        RefillLumpLists(dlg);
        // The refill dropped the selection of the list, so the row is looked up and selected
        // again.
        SendDlgItemMessage(dlg, id, LB_SETCURSEL, (WPARAM)FindRow(rows, text), 0);
    }
    InvalidateRect(GetDlgItem(dlg, ID_PREVIEW), nullptr, 1);
}

// Typing in the search box goes to the first candidate of that prefix.
void SearchTyped(HWND dlg)
{
    char text[16];
    GetDlgItemText(dlg, ID_SEARCH, text, 9);
    const size_t n = strlen(text);
    // An empty box ends the loop at once; otherwise every candidate would match. The caret moves
    // but nothing is selected, so the rows stay unchanged.
    for (size_t i = 0; n && i < gLump.candidates.size(); ++i)
        if (strncasecmp(gLump.candidates[i].c_str(), text, n) == 0) {
            SendDlgItemMessage(dlg, ID_FILES, LB_SETCARETINDEX, i, 0);
            gLump.current = (int)i;
            gLump.shown = gLump.candidates[i];
            InvalidateRect(GetDlgItem(dlg, ID_PREVIEW), nullptr, 1);
            return;
        }
}

// A new flat prefix (before anything was chosen) lists its candidates.
void PrefixTyped(HWND dlg)
{
    char text[8] = {};
    GetDlgItemText(dlg, ID_PREFIX, text, 2);
    // An empty box while typing, a blank or '0' is passed over without a message; CheckFlatPrefix
    // complains when candidates are chosen.
    if (text[0] && text[0] != '0' && text[0] != ' ' && text[0] != gLump.prefix) {
        gLump.prefix = text[0];
        gFlatToolSettings.prefix = text[0];
        BuildCandidates(dlg);
    }
}

void ChooseAllCandidates(HWND dlg)
{
    if (!CheckFlatPrefix(dlg))
        return;
    // Cleared first because ChooseCandidate adds to what is there, and the picture lump tool would
    // enter every patch a second time.
    gLump.patchRows.clear();
    gLump.textureRows.clear();
    for (size_t i = 0; i < gLump.candidates.size(); ++i)
        ChooseCandidate(dlg, i);
    RefillLumpLists(dlg);
}

// The option boxes and the output size; false for another control.
bool LumpToolOption(HWND dlg, int id)
{
    TextureToolSettings& s = Settings();
    switch (id) {
    case 1056:
        s.externalOnly = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
        // Other candidates are coming, so rows chosen from the old ones are dropped before the
        // rebuild.
        gLump.patchRows.clear();
        gLump.textureRows.clear();
        BuildCandidates(dlg);
        return true;
    case 1057: s.autoTextures = IsDlgButtonChecked(dlg, id) == BST_CHECKED; return true;
    case 1058:
        s.sort = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
        // The same candidates in another order: the rows are kept, and the rebuild finds their
        // flags again.
        BuildCandidates(dlg);
        return true;
    case 1059:
        s.preview = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
        InvalidateRect(GetDlgItem(dlg, ID_PREVIEW), nullptr, 1);
        return true;
    case ID_SIZE_FIRST:
    case ID_SIZE_FIRST + 1:
    case ID_SIZE_FIRST + 2:
    case ID_SIZE_FIRST + 3:
        s.outputSize = id - ID_SIZE_FIRST + 1;
        CheckRadioButton(dlg, ID_SIZE_FIRST, ID_SIZE_FIRST + 3, id);
        return true;
    }
    return false;
}

// Runs control id's command; false for an id the dialog does not know.
bool LumpToolCommand(HWND dlg, int id, int code)
{
    // The option boxes come first; their numbers do not occur in the switch below.
    if (LumpToolOption(dlg, id))
        return true;
    switch (id) {
    case ID_FILES:
        if (code == LBN_SELCHANGE)
            CandidatesChanged(dlg);
        else if (code == LBN_DBLCLK && gLump.current >= 0)
            RemoveRow(dlg, RowOf(gLump.candidates[gLump.current]), 1);
        return true;
    case ID_PATCHES:
    case ID_TEXTURES: LumpListNotified(dlg, id, code); return true;
    case ID_SEARCH:
        // CandidatesChanged writes the chosen name into this box, which also sends EN_CHANGE. The
        // focus test lets only the user's typing search; otherwise each click would start a search
        // of its own.
        if (code == EN_CHANGE && GetFocus() == GetDlgItem(dlg, ID_SEARCH))
            SearchTyped(dlg);
        return true;
    case ID_SELECT_ALL: ChooseAllCandidates(dlg); return true;
    case ID_CLEAR:
        gLump.patchRows.clear();
        gLump.textureRows.clear();
        gLump.chosen.assign(gLump.candidates.size(), false);
        RefillLumpLists(dlg);
        return true;
    case ID_PREFIX:
        if (code == EN_CHANGE && gLump.patchRows.empty() && gLump.textureRows.empty())
            PrefixTyped(dlg);
        return true;
    case ID_LUMP_SAVE: SaveLumpTextures(dlg); return true;
    case IDHELP:
        if (gDialogHooks.showHelpTopic)
            gDialogHooks.showHelpTopic(gLump.flat ? "Automatic FLAT Texture conversion"
                                                  : "Automatic Graphic Lump Texture conversion");
        return true;
    case IDOK:
    case IDCANCEL:
        // Releases the lump copies, as gLump outlives the dialog. Rows that were not saved are
        // dropped without a question.
        gLump.work = TextureWorkLumps{};
        EndDialog(dlg, 0);
        return true;
    }
    return false;
}

// Common procedure of both lump dialogs; flat is needed at WM_INITDIALOG alone, after which
// gLump.flat holds it.
intptr_t LumpToolDlgProc(HWND dlg, UINT message, WPARAM wParam, int flat)
{
    switch (message) {
    case WM_INITDIALOG: InitLumpTool(dlg, flat); return 1;
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_COMMAND: return LumpToolCommand(dlg, LOWORD(wParam), HIWORD(wParam)) ? 1 : 0;
    }
    return 0;
}

// Adds a texture made of the patch of its own name. Size 1 is 64 x 64 with one patch; the larger
// sizes either repeat the patch or use one doubled in size.
void AddLayoutTexture(std::vector<NewTexture>* out, const std::string& name, int outputSize)
{
    NewTexture t;
    t.name = t.patch = name;
    switch (outputSize) {
    case 1: t.width = t.height = 64; break;
    case 3:
        t.width = 64, t.height = 128;
        // Two copies, one above the other, fill 64 x 128.
        t.origins = {{0, 0}, {0, 64}};
        break;
    case 4:
        t.width = t.height = 128;
        // Four copies of the 64 x 64 patch, one in each quarter.
        t.origins = {{0, 0}, {0, 64}, {64, 0}, {64, 64}};
        break;
    // Size 2: one patch at the origin fills 128 x 128, because WriteFlatTextureRows has doubled
    // each pixel of the 64-wide flat.
    default: t.width = t.height = 128; break;
    }
    out->push_back(t);
}

}  // namespace

// Converts the chosen flats to patches in memory, then builds textures from those that succeeded
// and writes the target. Returns 0 with work unchanged when cancelled, when no flat converts or
// when the writing fails. The patch rows must be sorted.
int WriteFlatTextureRows(HWND owner, TextureWorkLumps& work, const std::vector<std::string>& patchRows,
                         const std::vector<std::string>& textureRows, int outputSize, char* target)
{
    const int exists = ChooseTextureTarget(owner, "Target PWAD to receive TEXTUREx, PNAMES and Graphic Lumps", target);
    if (exists < 0)
        return 0;
    TextureTargetPlan plan;
    plan.oldPatchRule = OLD_PATCH_DROP;
    std::vector<std::string> names;
    std::string failures;
    int failed = 0;
    ShowProgress(owner, FormatText("Converting %d FLATS to Texture Lumps", (int)patchRows.size()).c_str(), 1,
                 (int32_t)patchRows.size());
    for (size_t i = 0; i < patchRows.size(); ++i) {
        StepProgress(owner, (int32_t)i, (int32_t)patchRows.size());
        const std::string name = RowLumpName(patchRows[i]);
        plan.ownNames.push_back(name);
        // Names of 8 characters lose their first to the prefix, so with '~' both AFLOOR_1 and
        // BFLOOR_1 become ~FLOOR_1. Sorting puts them side by side, and the first is the one used.
        if (i > 0 && RowLumpName(patchRows[i - 1]) == name) {
            InfoBox(owner,
                    "PNAME %s is a duplicate\n\nThat can happen due to naming restrictions!\n\nUse Texture Edit to "
                    "rename them",
                    name.c_str());
            continue;
        }
        const std::string flat = RestoreFlatName(patchRows[i]);
        WadEntry* e = FindLumpSkipFlagged(gMasterDir, flat.c_str(), 0);
        std::vector<uint8_t> bytes;
        if (!e) {
            InfoBox(owner, "patch %s not found in directory\n\nShould Not occur", flat.c_str());
        } else if (uint8_t* raw = ReadLumpBytes(e, 0)) {
            bytes = FlatToPatch(raw, e->size, outputSize == 2 ? 2 : 1);
            MemFree(raw);
        }
        // Reached for a missing lump, a failed read and a flat that cannot be converted alike. The
        // name does not enter names, so its texture is left out below as well.
        if (bytes.empty()) {
            failures += "\n" + flat;
            ++failed;
            continue;
        }
        plan.patches.push_back({name, std::move(bytes)});
        names.push_back(name);
    }
    StepProgress(owner, 100, 100);
    if (plan.patches.empty()) {
        ErrorBox(owner, "No flat could be converted; nothing was written\n%s", failures.c_str());
        return 0;
    }
    std::vector<NewTexture> textures;
    for (const std::string& row : textureRows) {
        const std::string name = RowLumpName(row);
        // A texture is made only when its patch was converted in this run, as its definition needs
        // a name in PNAMES.
        if (Contains8(names, name))
            AddLayoutTexture(&textures, name, outputSize);
    }
    // Changed in a copy: a failed writing must leave the dialog's lumps as they were. Names go in
    // before the textures that refer to them.
    TextureWorkLumps next = work;
    AddWorkPnames(&next, names);
    if (!textures.empty())
        AddWorkTextures(owner, &next, textures, 0, 0);
    plan.work = &next;
    TextureTargetCounts counts;
    if (!WriteTextureTargetFile(owner, target, exists, plan, &counts))
        return 0;
    work = next;
    std::string text = FormatText("TEXTURE, PNAMES and Graphics Saved Successfully\n\n%d new patches required for "
                                  "textures added to File saved\n%d Duplicates replaced\n%d Textures added\n%d "
                                  "Patches  added\n\nUse Import/Merge to combine with other PWADs",
                                  (int)counts.foreign, (int)counts.replaced, (int)textures.size(), (int)names.size());
    if (failed)
        text += FormatText("\n\n%d flats could not be converted and were left out:", failed) + failures;
    InfoBox(owner, "%s", text.c_str());
    return 1;
}

// Makes textures from pictures that are already lumps: nothing is converted and the plan holds no
// new patches. Patches the textures need from other PWADs are copied in by the writer and counted
// as foreign. Returns 0 with work unchanged when cancelled or failed.
int WriteGraphicTextureRows(HWND owner, TextureWorkLumps& work, const std::vector<std::string>& patchRows,
                            const std::vector<std::string>& textureRows, char* target)
{
    const int exists = ChooseTextureTarget(owner, "Target PWAD to receive TEXTUREx, PNAMES and graphic Lumps", target);
    if (exists < 0)
        return 0;
    std::vector<NewTexture> textures;
    for (const std::string& row : textureRows) {
        NewTexture t;
        t.name = t.patch = row;
        int32_t w = 64, h = 64, left = 0, top = 0;
        // The texture takes the size of its picture; a lump that is missing or whose header cannot
        // be read gives 64 x 64.
        if (!FindLump(gMasterDir, row.c_str(), 0))
            InfoBox(owner, "patch %s not found in directory\n\nShould Not occur", row.c_str());
        else if (!GetPictureHeader(row.c_str(), -1, &w, &h, &left, &top))
            w = h = 64;
        t.width = (int16_t)w;
        t.height = (int16_t)h;
        textures.push_back(t);
    }
    TextureWorkLumps next = work;
    // Every row is a name of its own: two rows of one name give two entries.
    for (const std::string& row : patchRows) {
        char padded[8];
        SetLumpNameField(padded, row.c_str());
        next.pnames.insert(next.pnames.end(), padded, padded + 8);
        // PNAMES is a 4-byte count followed by names of 8 bytes. With 350 names it has 2804 bytes;
        // one more makes 2812, and (2812 - 4) / 8 = 351 is written back as the count.
        const int32_t count = (int32_t)((next.pnames.size() - 4) / 8);
        memcpy(next.pnames.data(), &count, 4);
    }
    if (!textures.empty())
        AddWorkTextures(owner, &next, textures, 0, 0);
    TextureTargetPlan plan;
    plan.work = &next;
    // No patch is made here, so old lumps in the target must be copied as they are.
    plan.oldPatchRule = OLD_PATCH_KEEP;
    TextureTargetCounts counts;
    if (!WriteTextureTargetFile(owner, target, exists, plan, &counts))
        return 0;
    work = next;
    if (counts.foreign == 0)
        ShowCompletionMessage(owner, "TEXTURE, PNAMES and PATCHES Saved Successfully !");
    else
        InfoBox(owner,
                "TEXTURE, PNAMES and Patches Saved Successfully\n\n%d new patches required for textures added to File "
                "saved\nUse Import/Merge to combine with other PWADs",
                (int)counts.foreign);
    return 1;
}

// Preview window of the flat tool. It paints from gLump, so it is of use only while that dialog is
// open.
LRESULT LumpFlatToTextureClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProc(window, message, wParam, lParam);
    PaintLumpPreview(window);
    return 0;
}

LRESULT LumpPnameToTextureClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProc(window, message, wParam, lParam);
    PaintLumpPreview(window);
    return 0;
}

intptr_t LumpFlatToTextureDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    return LumpToolDlgProc(dlg, message, wParam, 1);
}

intptr_t LumpPnameToTextureDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    return LumpToolDlgProc(dlg, message, wParam, 0);
}

// Opens the dialog for the menu command and returns its result: 0 when the texture lumps could not
// be loaded. The lump dialogs also return 0 on a normal close, so 0 does not mean an error there.
int RunTextureGenerator(HWND owner, int command)
{
    // Registered before a dialog is created, because creating one fails when a control in its
    // template has an unknown class.
    EnsureClass("LumpBmpToTextureClass", LumpBmpToTextureClassProc);
    EnsureClass("LumpFlatToTextureClass", LumpFlatToTextureClassProc);
    EnsureClass("LumpPnameToTextureClass", LumpPnameToTextureClassProc);
    switch (command) {
    case 1903:
        return (int)DialogBoxParam(GetProgramInstance(), "LumpPnameToTexture", owner, LumpPnameToTextureDlgProc, 0);
    case 1904:
        return (int)DialogBoxParam(GetProgramInstance(), "LumpFlatToTexture", owner, LumpFlatToTextureDlgProc, 0);
    // Any command other than 1903 and 1904 opens the picture file tool.
    default: return (int)DialogBoxParam(GetProgramInstance(), "LumpBmpToTexture", owner, LumpBmpToTextureDlgProc, 0);
    }
}
