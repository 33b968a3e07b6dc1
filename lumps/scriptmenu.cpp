// scriptmenu.cpp - the F6 and F7 menus, their dispatchers, the outside
// editors and the cross-reference help files.
#include "lumps/scriptmenu.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/dialoghooks.h"
#include "common/dlgutils.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "common/utils_window.h"
#include "core/coresettings.h"
#include "core/filechoosers.h"
#include "core/fileio.h"
#include "core/lumpexport.h"
#include "core/lumps.h"
#include "core/savegate.h"
#include "core/wad.h"
#include "core/levelconfirm.h"
#include "core/wadchoosers.h"
#include "gfxedit/gfxeditor.h"
#include "gfxedit/paleditor.h"
#include "lumps/acsruns.h"
#include "lumps/lumpexportdlg.h"
#include "lumps/lumphooks.h"
#include "lumps/importdlg.h"
#include "lumps/lumprenamedlg.h"
#include "lumps/texgendlg.h"
#include "pictures/spriteedit.h"
#include "pictures/texdialog.h"
#include "platform/dialog.h"
#include "platform/process.h"

// Carries out the commands of two menu dialogs, one for script files and text lumps, the other for
// tools that work on lumps and pictures. HexenDevelopmentDlgProc and LumpManageDlgProc pass button
// clicks to DoScriptCommand and DoLumpManageCommand, which start outside editors, export lumps or
// save text files as lumps. Script paths live in gProject.scriptFiles, so a choice made in one
// command is found again by the next. Busy flags are raised while these dialogs are open, and
// gEditorState blocks a further lump command while it is not 1. A separate modeless list shows an
// xrf file and opens help from its link.
HWND gCmdHelpListWindow = nullptr;
// A left position of -100 or less means the list has not been placed yet; after that these hold
// where it was last closed.
int32_t gCmdHelpListPos[2] = {-100, -1};

namespace {

enum { HELP_LIST = 1216, HELP_LINE = 1168, HELP_EDIT = 1024 };

// The current level's name as text.
std::string LevelName()
{
    char name[9];
    snprintf(name, sizeof name, "%.8s", gProject.levelName);
    return name;
}

void Reopen(HWND owner)
{
    if (gCoreHooks.reopenAfterExternalRun)
        gCoreHooks.reopenAfterExternalRun(owner);
}

void SaveStatus()
{
    if (gLumpHooks.saveStatusFiles)
        gLumpHooks.saveStatusFiles();
}

// Starts the configured program with path as its last argument; 1 means it was started, whatever
// its own exit code. Without wait the call returns while the editor is still open.
int RunEditor(HWND owner, const char* setting, const char* kind, const char* path, int wait)
{
    std::vector<std::string> argv;
    SplitCommandLine(setting, &argv);
    if (argv.empty()) {
        ReportProgramStartFailure(owner, kind, setting);
        return 0;
    }
    // Added as one argument after the split, so blanks in the path need no quotes.
    argv.push_back(path);
    // The old values are kept because the menu dialogs have already set these flags to 1; plain
    // zeros afterwards would free the level while such a dialog is still open.
    int levelBusy = gLevelBusy, modalBusy = gModalBusy;
    gLevelBusy = gModalBusy = 1;
    gIdleMinutes = 0;
    int code =
        RunProgramArgs(owner, gProgramDir.c_str(), argv, SW_SHOWDEFAULT, wait ? RUN_WAIT | RUN_KEEP_PAINTING : 0);
    gLevelBusy = levelBusy;
    gModalBusy = modalBusy;
    if (code == RUN_NOT_STARTED) {
        ReportProgramStartFailure(owner, kind, setting);
        return 0;
    }
    return 1;
}

// Copies text into a project field of size bytes; 0 (after a message)
// when it does not fit.
int SetProjectPath(HWND owner, char* field, size_t size, const std::string& text)
{
    if (text.size() >= size) {
        ErrorBox(owner, "File name too long for the project (%d characters at most):\n\n%s", (int)size - 1,
                 text.c_str());
        return 0;
    }
    snprintf(field, size, "%s", text.c_str());
    return 1;
}

// Export of a text lump: the project's field becomes dir + file + suffix,
// then the lump is saved under that name with the lump's extension.
void ExportTextLump(HWND owner, char* field, const std::string& base, const char* lump, const char* extension)
{
    if (!SetProjectPath(owner, field, 128, base))
        return;
    // SaveLump gets a copy, so nothing it does to the buffer reaches the project's field, which is
    // shorter.
    char path[260];
    snprintf(path, sizeof path, "%s", field);
    SaveLump(owner, lump, -1, extension, path, 1);
}

void SaveCoded(HWND owner, uint16_t code, const char* lump, const char* file, int ask)
{
    if (SaveByCode(owner, code, lump, file, ask) == 7)
        ReopenAfterSave(owner);
}

void RefreshScriptNames(HWND dlg)
{
    SetDlgItemText(dlg, 1168, gProject.scriptFiles[0]);
    SetDlgItemText(dlg, 1169, gProject.scriptFiles[1]);
}

void OpenXrfLink(HWND owner, const char* xrf)
{
    char link[256];
    if (ReadXrfLink(owner, xrf, link))
        OpenLinkTarget(link);
}

// The help line as shown: for an ACS list a keyword line loses its first
// word and double blanks.
std::string HelpLineShown(const char* file, const char* line)
{
    std::string text = line;
    // The first letter of the file name marks an ACS list. Lines starting with a blank, dot,
    // bracket or slash are no keyword lines and are shown whole.
    if ((file[0] != 'A' && file[0] != 'a') || !line[0] || strchr(" .[/", line[0]))
        return text;
    size_t blank = text.find(' ');
    if (blank == std::string::npos)
        return text;
    // "Delay   int  tics" becomes "int tics": the word and the blanks after it go, then doubled
    // blanks shrink one at a time until none is left.
    size_t start = text.find_first_not_of(' ', blank);
    text = start == std::string::npos ? std::string() : text.substr(start);
    size_t at;
    while ((at = text.find("  ")) != std::string::npos)
        text.erase(at, 1);
    return text;
}

std::string SelectedHelpLine(HWND dlg)
{
    int i = (int)SendDlgItemMessage(dlg, HELP_LIST, LB_GETCURSEL, 0, 0);
    char line[300] = "";
    if (i >= 0)
        GetListBoxText(GetDlgItem(dlg, HELP_LIST), i, line, sizeof line);
    return line;
}

}  // namespace

// With prompt set, the user picks the file and path is overwritten with the choice, so a project
// field passed here is changed for good. Without prompt, path is used as it stands and a missing
// file is not created.
int RunTextEditorOnFile(HWND owner, const char* title, char* path, uint32_t filterId, int prompt, int preview, int wait)
{
    if (prompt && !ChooseFilePath(owner, title, path, filterId, prompt, preview))
        return 0;
    // A new file the chooser was told to create is made empty, so that any
    // editor opens it (never one that exists: O_EXCL).
    if (prompt && access(path, F_OK) != 0) {
        int fd = open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) {
            ErrorBox(owner, "Unable to create : %s", path);
            return 0;
        }
        close(fd);
    }
    return RunEditor(owner, gEditorSettings.textEditor, "NotePAD", path, wait);
}

int RunGraphicsEditor(HWND owner, const char* path)
{
    // Waits for the editor, because ChooseAndEditGraphic runs with the WADs closed and they are
    // opened again as soon as it returns.
    return RunEditor(owner, gEditorSettings.graphicsEditor, "Graphic", path, 1);
}

// Sets configured to dir + fileName + suffix when automatic names are on. 1 means a new path was
// stored, 0 that nothing changed, and -1 that it was too long and the old path stayed. dir is
// joined as it is, so it must end in its separator.
int ApplyAutoScriptName(HWND owner, char* configured, const char* dir, const char* fileName, const char* suffix)
{
    if (!gProject.autoGenerateFileNames)
        return 0;
    std::string wanted = std::string(fileName) + suffix;
    char current[260] = "";
    GetPathNameExtUpper(configured, current);
    // Only the file name is compared, ignoring case, so a file of the wanted name that the user
    // keeps in another directory is left alone.
    if (strcasecmp(current, wanted.c_str()) == 0)
        return 0;
    if (!SetProjectPath(owner, configured, 128, std::string(dir) + wanted))
        return -1;
    return 1;
}

int AskScriptLumpName(HWND owner, char* name)
{
    snprintf(name, 9, "SCRIPTS");
    char prompt[40];
    snprintf(prompt, sizeof prompt, "For Level %s", LevelName().c_str());
    return InputText(owner, prompt, 8, "ScriptName (8 max)", name, 1, 0);
}

namespace {

// A tool that may write one of the project's files runs with every WAD
// closed; the files and the level are opened again after it.
void RunWithWadsClosed(HWND owner, void (*tool)(HWND))
{
    if (!ConfirmDiscardChanges(owner, nullptr))
        return;
    // Stays 0 until the files are open again, so DoLumpManageCommand turns away further commands
    // from its dialog while the tool runs.
    gEditorState = 0;
    CloseWads('A', 0, 0);
    SaveStatus();
    tool(owner);
    Reopen(owner);
    gEditorState = 1;
}

void ChooseAndEditGraphic(HWND owner)
{
    static char image[260];
    if (OpenInputFileDialog(owner, "Open Graphic Image", image, 259, 1725, gProject.graphicsDir))
        RunGraphicsEditor(owner, image);
}

// Its save reopens the project's files, as after an outside run.
void TextureEditorCommand(HWND owner)
{
    if (!ConfirmDiscardChanges(owner, nullptr))
        return;
    gEditorState = 0;
    SaveStatus();
    OpenTextureEditor(owner);
    gEditorState = 1;
    InvalidateRect(owner, nullptr, 1);
}

// A save reloads the level with the editing state off; the map comes back
// when the tool closes.
void TextureGeneratorCommand(HWND owner, int16_t id)
{
    PlayEventSound(gEditorSettings.swish2Sound);
    if (!ConfirmDiscardChanges(owner, nullptr))
        return;
    SaveStatus();
    RunTextureGenerator(owner, id);
    gEditorState = 1;
    InvalidateRect(owner, nullptr, 1);
}

// Tells what writing a lump of the name does to the open files.
void ShowLumpWriteTarget(HWND owner, const char* name)
{
    int format = 0, count = 0;
    WadEntry* e = FindLumpWithLevelCount(gMasterDir, name, 0, &format, &count);
    if (!e) {
        // The cast null ends the argument list; a plain 0 might be passed as an int and the end
        // missed.
        MessageWindow(owner, MSGW_INFO_CENTERED, "Lump Information", "This lump is a NEW name and will be added.", "",
                      name, (const char*)nullptr);
        return;
    }
    const char* file = e->ownerSlot >= 0 && e->ownerSlot < WAD_SLOT_LIMIT && gWadSlots[e->ownerSlot].name
                           ? gWadSlots[e->ownerSlot].name
                           : "";
    if (format)
        MessageWindow(owner, MSGW_INFO_CENTERED, "Lump Information", "** CAUTION **", "", name, "",
                      "is going to replace existing LEVEL name", "", "in file", "", file, (const char*)nullptr);
    else
        MessageWindow(owner, MSGW_INFO_CENTERED, "Lump Information", name, "is going to replace existing lump data.",
                      "", "in file", "", file, (const char*)nullptr);
}

// A lump of a name the user gives, written from the text file.
void WriteTextLumpCommand(HWND owner)
{
    char name[9] = "";
    if (!InputText(owner, "LumpName to Write", 8, "Enter Lump Name", name, 1, 0) || !name[0])
        return;
    // Names of a level's component lumps mean something only after their level, so a single lump
    // of such a name is refused.
    if (IsLevelLumpName(name) > 0) {
        MessageWindow(owner, MSGW_INFO_CENTERED, "Lump Name Reserverd", name, "", "is not a valid lump name by itself",
                      "", "This is a level component name", "", "Please choose another name", (const char*)nullptr);
        return;
    }
    // This only informs: it returns no answer, and the save below goes on in each case.
    ShowLumpWriteTarget(owner, name);
    SaveCoded(owner, 26626, name, gProject.anyLumpFile, 1);
}

}  // namespace

void DoLumpManageCommand(HWND owner, int16_t id)
{
    // LumpManageDlgProc holds gCommandBusy at 1 while it is open, so there the test comes down to
    // gEditorState: with anything but 1 the command is refused with a sound.
    if (gCommandBusy && gEditorState != 1) {
        PlayEventSound(gEditorSettings.toolBarBusySound);
        return;
    }
    switch (id) {
    case 493:
        gEditorState = 0;
        SaveStatus();
        OpenPaletteEditor(owner);
        break;
    case 1900: TextureEditorCommand(owner); break;
    case 1901: EditSpriteOffsets(owner); break;
    case 1902: RunWithWadsClosed(owner, ChooseAndEditGraphic); break;
    case 1903:
    case 1904:
    case 1905: TextureGeneratorCommand(owner, id); break;
    case 1906: OpenGraphicsEditor(owner); break;
    // The work file, the import's target or a source may be one of the
    // project's files.
    case 1907: RunWithWadsClosed(owner, ShowLumpRename); break;
    case 1908: RunWithWadsClosed(owner, RunLumpImportDialog); break;
    case 1909:
        RunTextEditorOnFile(owner, "Any Text File", gProject.anyLumpFile, 1707, 1, gEditorSettings.openTextPreview, 1);
        break;
    case 1910: {
        char name[9] = "";
        ShowLumpExport(owner, name, 0);
        break;
    }
    case 1911: WriteTextLumpCommand(owner); break;
    }
}

namespace {

// The text lumps with a command each to edit their file, save it as the
// lump (by its code, or by name) and export the lump into a file.
struct TextLump {
    int16_t edit, save, exportId;
    const char* lump;
    const char* suffix;
    const char* title;
    uint32_t filter;
    // Index into gProject.scriptFiles; entries 0 and 7 are used directly by DoScriptCommand.
    int field;
    // 0 means the lump has no code of its own and is saved by name, as with DEHACKED.
    uint16_t code;
};
const TextLump kTextLumps[] = {
    {1805, 1817, 1810, "MAPINFO", "-MAPINFO.TXT", "MAPINFO file", 1714, 2, 25856},
    {1806, 1818, 1811, "SNDINFO", "-SNDINFO.TXT", "SNDINFO file", 1715, 3, 25857},
    {1807, 1819, 1812, "SNDSEQ", "-SNDSEQ.TXT", "SNDSEQ file", 1716, 4, 25858},
    {1808, 1820, 1813, "ANIMDEFS", "-ANIMDEFS.TXT", "ANIMDEFS file", 1717, 5, 25859},
    {1824, 1822, 1815, "DEHACKED", "-DEHACKED.DEH", "DEHACKED file", 1719, 6, 0},
};

// Runs command id when it is one of a text lump's; dir and file name the
// level's file.
void RunTextLumpCommand(HWND owner, int16_t id, const char* dir, const char* file, int preview)
{
    const std::string base = std::string(dir) + file;
    for (const TextLump& t : kTextLumps) {
        char* field = gProject.scriptFiles[t.field];
        if (id == t.edit) {
            // The result is not needed: the chooser opens in any case, so the user sees the path
            // whether it is new, unchanged or kept because the new one was too long.
            ApplyAutoScriptName(owner, field, dir, file, t.suffix);
            RunTextEditorOnFile(owner, t.title, field, t.filter, 1, preview, 1);
        } else if (id == t.exportId) {
            ExportTextLump(owner, field, base + "-" + t.lump, t.lump, (std::string(".") + t.lump).c_str());
        } else if (id == t.save) {
            // A lump with a code passes null for its name; one without goes under code 26626 with
            // its name, as in WriteTextLumpCommand.
            if (t.code)
                SaveCoded(owner, t.code, nullptr, field, 1);
            else
                SaveCoded(owner, 26626, t.lump, field, 1);
        }
    }
}

// The FraggleScript file saved as the level's lump of the level name.
void SaveFraggleScript(HWND owner, const char* fraggle, const std::string& level)
{
    if (access(fraggle, F_OK) != 0) {
        ErrorBox(owner, "file %s\nNot Found", fraggle);
        return;
    }
    int format = 0, count = 0;
    WadEntry* e = FindLumpWithLevelCount(gMasterDir, level.c_str(), 0, &format, &count);
    // The script is saved under the level's own name, so the entry must exist and be recognised as
    // a level; an ordinary lump of that name is left alone.
    if (e && format)
        SaveCoded(owner, 26626, level.c_str(), fraggle, 0);
    else if (e)
        InfoBox(owner, "%s is not a level name?", level.c_str());
}

}  // namespace

void DoScriptCommand(HWND owner, int16_t id)
{
    // The dialog passes its other buttons here too, so ids outside the script commands must be
    // ignored.
    if (id < 1800 || id > 1824)
        return;
    EnterProgramDir();
    char dir[260] = "", file[260] = "";
    GetCurrentFileDir(dir);
    GetCurrentFileName(file);
    // Both prompt settings may be forced to 1 below for a single command and are put back at the
    // end, so no case may return early.
    uint8_t keptEditPrompt = gProject.scriptPrompts[0], keptFsPrompt = gProject.fsPrompt;
    const int preview = gEditorSettings.openTextPreview;
    const std::string level = LevelName();
    const std::string base = std::string(dir) + file;
    // Each id from 1800 to 1824 is handled in one place only: the five text lumps take 15 of them
    // here and the switch below the other 10.
    RunTextLumpCommand(owner, id, dir, file, preview);
    char* script = gProject.scriptFiles[0];
    char* fraggle = gProject.scriptFiles[7];
    switch (id) {
    case 1800: ChooseAccCompiler(owner); break;
    case 1801:
        // A newly made path may have no file yet. Forcing the prompt lets the user confirm it, and
        // RunTextEditorOnFile creates a missing file only when prompting.
        if (ApplyAutoScriptName(owner, script, dir, file, "-SCRIPTS.ACS") == 1)
            gProject.scriptPrompts[0] = 1;
        RunTextEditorOnFile(owner, "ACS script file", script, 1705, gProject.scriptPrompts[0], preview, 0);
        break;
    case 1802:
        if (CompileAcsScripts(owner, script, gProject.scriptPrompts[1], preview) != 1)
            ErrorBox(owner, "Script has Errors");
        break;
    case 1803:
        if (ImportAcsObject(owner) == 7)
            ReopenAfterSave(owner);
        break;
    case 1804: DecompileAcsScripts(owner); break;
    case 1809:
        // The level is part of the name, so each level gets a file of its own: file MY and level
        // MAP01 give MY-FS-MAP01.FS.
        if (ApplyAutoScriptName(owner, fraggle, dir, file, ("-FS-" + level + ".FS").c_str()) == 1)
            gProject.fsPrompt = 1;
        RunTextEditorOnFile(owner, "FS file", fraggle, 1718, gProject.fsPrompt, preview, 0);
        break;
    case 1814: ExportTextLump(owner, fraggle, base + "-FS-" + level, level.c_str(), ".FRAGGLE"); break;
    case 1816: {
        char lump[9];
        if (AskScriptLumpName(owner, lump))
            ExportTextLump(owner, script, base + "-" + lump, lump, ".SCRIPT");
        break;
    }
    case 1821: SaveFraggleScript(owner, fraggle, level); break;
    case 1823: {
        char lump[9];
        if (AskScriptLumpName(owner, lump))
            SaveCoded(owner, 26625, lump, script, 1);
        break;
    }
    }
    gProject.scriptPrompts[0] = keptEditPrompt;
    gProject.fsPrompt = keptFsPrompt;
}

// Takes the link from one line, with or without a [link] tag; after the tag it may stand in
// quotes. [link] "my help.html" gives my help.html, and page.html rest gives page.html. out needs
// 256 bytes and is empty whenever 0 is returned.
int ParseXrfLinkLine(const char* line, char* out)
{
    out[0] = 0;
    std::string text = line;
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    // The added blank makes sure the search for the end finds something, so end - at is never
    // taken from npos.
    text += ' ';
    size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos)
        return 0;
    if (strncasecmp(text.c_str() + at, "[link]", 6) == 0) {
        at = text.find_first_not_of(' ', at + 6);
        if (at == std::string::npos)
            return 0;
        if (text[at] == '"')
            at++;
    }
    size_t end = text.find('"', at);
    if (end == std::string::npos)
        end = text.find(' ', at);
    size_t length = end - at;
    if (length < 1 || length > 255)
        return 0;
    memcpy(out, text.c_str() + at, length);
    out[length] = 0;
    return 1;
}

int ReadXrfLink(HWND owner, const char* xrfName, char* out)
{
    out[0] = 0;
    EnterProgramDir();
    FILE* f = fopen(ProgramFilePath(xrfName).c_str(), "r");
    if (!f) {
        ErrorBox(owner, "XRF file %s not found", xrfName);
        return 0;
    }
    char line[256] = "";
    bool read = fgets(line, 255, f) != nullptr;
    fclose(f);
    // An empty file or a first line under 3 characters, its line end counted, fails without a
    // message.
    if (!read || strlen(line) < 3)
        return 0;
    if (!ParseXrfLinkLine(line, out)) {
        ErrorBox(owner, "No valid link found in XRF file %s", xrfName);
        return 0;
    }
    return 1;
}

void OpenAcsKeywordHelp(HWND owner, const char* line)
{
    if (!line || !line[0] || strchr(".[/ ", line[0]))
        return;
    // CmdHelpListDlgProc turns the line end into a blank, so a keyword alone on its line is found
    // as well.
    const char* blank = strchr(line, ' ');
    if (!blank)
        return;
    std::string keyword(line, (size_t)(blank - line));
    char link[256];
    if (!ReadXrfLink(owner, "ACS.xrf", link))
        return;
    const char* marker = strcasestr(link, "title=");
    if (!marker)
        return;
    // Keeps the link through title= (6 characters) and puts the keyword behind it: help?title=Main
    // with Delay becomes help?title=Delay.
    std::string target(link, (size_t)(marker - link) + 6);
    OpenLinkTarget((target + keyword).c_str());
}

void ShowCmdHelpList(const char* xrfName)
{
    // One list at a time. The old window stores its position while it is destroyed, so the new one
    // opens in the same place.
    if (gCmdHelpListWindow)
        DestroyWindow(gCmdHelpListWindow);
    gCmdHelpListWindow = nullptr;
    // The list still opens, empty, so that "Edit Help" can write the file.
    std::string path = ProgramFilePath(xrfName);
    if (access(path.c_str(), R_OK) != 0)
        ErrorBox(gMainWindow, "XRF file %s not found\n\nLooked for as %s", xrfName, path.c_str());
    // The dialog keeps this pointer in its user data for its whole life, so the buffer must
    // outlast this call. It is rewritten only after the old list is gone.
    static char name[64];
    snprintf(name, sizeof name, "%s", xrfName);
    gCmdHelpListWindow =
        CreateDialogParam(GetProgramInstance(), "CmdHelpList", gMainWindow, CmdHelpListDlgProc, (LPARAM)name);
    if (gCmdHelpListWindow)
        ShowWindow(gCmdHelpListWindow, SW_SHOW);
}

intptr_t CmdHelpListDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    const char* file = reinterpret_cast<const char*>(GetWindowLongPtr(dlg, GWLP_USERDATA));
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtr(dlg, GWLP_USERDATA, lParam);
        file = reinterpret_cast<const char*>(lParam);
        RECT r, main;
        GetWindowRect(dlg, &r);
        // First time only: centred to learn its place, then moved so that its right edge lies 12
        // dots inside the main window's. With main.right 1000 and the centred list from 300 to
        // 700, x is 588 and the right edge 988.
        if (gCmdHelpListPos[0] <= -100) {
            CenterDialog(dlg, 0);
            GetWindowRect(dlg, &r);
            GetWindowRect(gMainWindow, &main);
            gCmdHelpListPos[0] = r.left - 12 + main.right - r.right;
            gCmdHelpListPos[1] = main.top + 94;
        }
        MoveWindow(dlg, gCmdHelpListPos[0], gCmdHelpListPos[1], r.right - r.left, r.bottom - r.top, 1);
        EnterProgramDir();
        HWND list = GetDlgItem(dlg, HELP_LIST);
        SendMessage(list, LB_INITSTORAGE, 200, 12800);
        FILE* f = file ? fopen(ProgramFilePath(file).c_str(), "r") : nullptr;
        char line[256];
        while (f && fgets(line, sizeof line, f)) {
            for (char* c = line; *c; c++)
                if (*c == '\r' || *c == '\n')
                    *c = ' ';
            SendMessage(list, LB_ADDSTRING, 0, (LPARAM)line);
        }
        if (f)
            fclose(f);
        SendMessage(list, LB_SETHORIZONTALEXTENT, 1024, 0);
        SetDlgItemText(dlg, HELP_LINE, file ? file : "");
        return 1;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == HELP_LIST && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
            std::string line = SelectedHelpLine(dlg);
            SetDlgItemText(dlg, HELP_LINE, HelpLineShown(file ? file : "", line.c_str()).c_str());
            // A double click first shows the line as a single click does, then opens help: the
            // keyword's page for an ACS list, the file's own link otherwise.
            if (code == LBN_DBLCLK) {
                if (file && (file[0] == 'A' || file[0] == 'a'))
                    OpenAcsKeywordHelp(dlg, line.c_str());
                else if (file)
                    OpenXrfLink(dlg, file);
            }
            return 1;
        }
        if (id == HELP_EDIT) {
            static char path[128];
            snprintf(path, sizeof path, "%s", file ? ProgramFilePath(file).c_str() : "");
            // The list is filled only in WM_INITDIALOG, so changes made in the editor appear when
            // the list is opened again.
            RunTextEditorOnFile(dlg, "Any file", path, 1707, 0, 0, 0);
            return 1;
        }
        if (id == IDHELP) {
            if (file && (file[0] == 'A' || file[0] == 'a'))
                OpenAcsKeywordHelp(dlg, SelectedHelpLine(dlg).c_str());
            else
                OpenXrfLink(dlg, "FS.xrf");
            return 1;
        }
        if (id == IDOK || id == IDCANCEL) {
            DestroyWindow(dlg);
            return 1;
        }
        return 0;
    }
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_DESTROY: {
        RECT r;
        GetWindowRect(dlg, &r);
        gCmdHelpListPos[0] = r.left;
        gCmdHelpListPos[1] = r.top;
        // The handle must not outlive the window, or ShowCmdHelpList would try to destroy it a
        // second time.
        if (gCmdHelpListWindow == dlg)
            gCmdHelpListWindow = nullptr;
        return 0;
    }
    }
    return 0;
}

intptr_t HexenDevelopmentDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    gIdleMinutes = 0;
    // Ties a check box to the byte it sets, so one loop fills all boxes and another stores a
    // click.
    struct Box {
        int id;
        uint8_t* flag;
    };
    // The setting does not fit the table's byte pointers, so a copy stands in and is written back
    // when box 1065 changes.
    uint8_t textPreview = (uint8_t)gEditorSettings.openTextPreview;
    Box boxes[] = {{1057, &gProject.scriptPrompts[0]},
                   {1058, &gProject.scriptPrompts[1]},
                   {1059, &gProject.scriptPrompts[2]},
                   {1056, &gProject.alwaysViewAccResults},
                   {1062, &gProject.fsPrompt},
                   {1064, &gProject.autoGenerateFileNames},
                   {1065, &textPreview}};
    switch (message) {
    case WM_INITDIALOG:
        gLevelBusy = gModalBusy = gCommandBusy = 1;
        CenterDialog(dlg, 40);
        for (const Box& b : boxes)
            CheckDlgButton(dlg, b.id, *b.flag ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemText(dlg, 1248, gProject.accOptions);
        RefreshScriptNames(dlg);
        CenterCursorOnWindow(dlg, 0, 0);
        return 1;
    case WM_COMMAND: {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        // Check boxes are dealt with before the rest; their clicks would otherwise be passed on as
        // commands at the end.
        for (const Box& b : boxes) {
            if (id == b.id) {
                *b.flag = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
                if (id == 1065)
                    gEditorSettings.openTextPreview = textPreview;
                return 1;
            }
        }
        switch (id) {
        case 1248:
            // Each change of the text is stored at once. Without zdoomHexenFormat the stored
            // options are -h whatever was typed.
            if (code == EN_CHANGE) {
                GetDlgItemTextTrimmed(dlg, 1248, gProject.accOptions, sizeof gProject.accOptions);
                if (!gProject.zdoomHexenFormat)
                    snprintf(gProject.accOptions, sizeof gProject.accOptions, "-h");
            }
            return 1;
        case 1024: OpenXrfLink(dlg, "ACS.xrf"); return 1;
        case 1025: OpenXrfLink(dlg, "FS.xrf"); return 1;
        case 1026: ShowCmdHelpList("ACS.xrf"); return 1;
        case 1027: ShowCmdHelpList("FS.xrf"); return 1;
        // Both do the same, since the changes were stored as they were made and there is nothing
        // to undo.
        case IDOK:
        case IDCANCEL:
            EnterProgramDir();
            gLevelBusy = gModalBusy = gCommandBusy = 0;
            EndDialog(dlg, 0);
            return 1;
        case IDHELP:
            if (gDialogHooks.showHelpTopic)
                gDialogHooks.showHelpTopic("Hexen Lump Menu F6 ");
            return 1;
        }
        if (code == BN_CLICKED) {
            DoScriptCommand(dlg, (int16_t)id);
            // A command may have chosen or generated another path, so the names shown are read
            // again.
            RefreshScriptNames(dlg);
        }
        return 1;
    }
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    }
    return 0;
}

intptr_t LumpManageDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    gIdleMinutes = 0;
    switch (message) {
    case WM_INITDIALOG:
        CenterDialog(dlg, 40);
        gLevelBusy = gModalBusy = gCommandBusy = 1;
        SetFocus(GetDlgItem(dlg, IDCANCEL));
        CenterCursorOnWindow(dlg, 0, 0);
        return 0;
    case WM_COMMAND: {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDOK || id == IDCANCEL) {
            // The graphics editor closes with the dialog: its unsaved
            // drawing is asked for as its own Exit asks.
            if (!AskToLeaveGraphicsEditor())
                return 1;
            // Reached only when the graphics editor may close; until then the busy flags stay
            // raised.
            EnterProgramDir();
            gLevelBusy = gModalBusy = gCommandBusy = 0;
            EndDialog(dlg, 1);
        } else if (id == IDHELP) {
            if (gDialogHooks.showHelpTopic)
                gDialogHooks.showHelpTopic("Import Export Author Lump Menu F7 ");
        } else if (code == BN_CLICKED) {
            DoLumpManageCommand(dlg, (int16_t)id);
        }
        return 1;
    }
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    }
    return 0;
}
