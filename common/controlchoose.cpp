// controlchoose.cpp - the choosers of project, texture control and tool-bar
// files.
#include "common/controlchoose.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/filedialog.h"

#include "common/controlfile.h"
#include "common/controlio.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/controltoolbar.h"
#include "common/dlgutils.h"
#include "common/messages.h"
#include "common/programdir.h"
#include "common/appstate.h"

// Runs the save dialog in startDir with name proposed; the filter's
// separator (its last character) becomes the NUL between its parts.
// Returns 1 with the chosen path, 0 when cancelled.
static int RunControlSaveDialog(HWND owner, const char* title, const std::string& startDir, const std::string& name,
                                const char* filter, size_t maxLen, std::string* chosen)
{
    // The copy is needed because the loop writes into it; filter itself stays as the caller passed
    // it.
    std::string parts = filter;
    if (!parts.empty()) {
        // Taken by value before the loop, since the loop also overwrites the last character.
        // "Projects (*.PRJ)|*.prj|" becomes two NUL-ended parts.
        char separator = parts.back();
        for (char& c : parts) {
            if (c == separator)
                c = 0;
        }
    }
    // The dialog reads filter parts until it meets an empty one, so the list needs this second NUL
    // at its end.
    parts.push_back(0);
    std::vector<char> file(maxLen + 1, 0);
    snprintf(file.data(), file.size(), "%s", name.c_str());
    OPENFILENAME ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = parts.c_str();
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = (DWORD)file.size();
    ofn.lpstrInitialDir = startDir.c_str();
    ofn.lpstrTitle = title;
    // The flags hold no overwrite prompt: picking an existing file is a normal answer here, and
    // the callers probe it afterwards.
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_EXPLORER;
    if (!GetSaveFileName(&ofn))
        return 0;
    *chosen = file.data();
    return 1;
}

// A name read from a control file is proposed only when it could name a
// file: printable characters only, in a folder that exists.
static bool IsUsableProposal(const std::string& path)
{
    // Read as unsigned char so that bytes from 128 up pass; as negative chars they would fail the
    // test against 32.
    for (unsigned char c : path)
        if (c < 32 || c == 127)
            return false;
    // A cut of 0 means a bare name, which has no folder to look up and passes.
    size_t cut = FileNamePartIndex(path.c_str());
    struct stat st;
    return cut == 0 || (stat(path.substr(0, cut).c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

char* ChooseControlFileName(HWND owner, const char* title, char* path, size_t maxLen, const char* filter)
{
    // Start in the proposal's directory with its name, else in the
    // program directory with the whole proposal as the name.
    std::string proposal = IsUsableProposal(path) ? path : "";
    // With a cut of 6, "/maps/A.PRJ" splits into "/maps/" and "A.PRJ". A rejected proposal is
    // empty by now, which gives the program directory and no name.
    size_t cut = FileNamePartIndex(proposal.c_str());
    std::string startDir = cut ? proposal.substr(0, cut) : gProgramDir;
    std::string name = proposal.substr(cut);
    std::string chosen;
    if (!RunControlSaveDialog(owner, title, startDir, name, filter, maxLen, &chosen)) {
        // Cancelling wipes the caller's buffer, so callers pass a copy of a stored name, not the
        // stored field itself.
        path[0] = 0;
        return nullptr;
    }
    std::vector<char> buf(chosen.begin(), chosen.end());
    // Eight zero bytes more than the text leave room for an extension such as ".PRJ" and its
    // closing NUL.
    buf.resize(chosen.size() + 8, 0);
    AppendDefaultExtension(buf.data(), buf.size(), FilterDefaultExtension(filter).c_str());
    snprintf(path, maxLen + 1, "%s", buf.data());
    return path[0] ? path : nullptr;
}

// The project help panel beside the chooser, closed once.
static void CloseInstructionPanel(HWND* panel)
{
    // The user may have closed the panel already, so the handle is tested first. Clearing it
    // afterwards lets later calls do nothing.
    if (*panel && IsWindow(*panel))
        DestroyWindow(*panel);
    *panel = nullptr;
}

// An existing project is only reported through path; its name is stored in the settings only when
// a new project is created.
int ChooseProject(HWND owner, char* path)
{
    // The panel is modeless, so it stays open while the save dialog runs its own loop.
    HWND panel =
        CreateDialog(GetProgramInstance(), "InstructionPRJ", owner ? owner : gMainWindow, InstructionPRJDlgProc);
    for (;;) {
        if (ChooseControlFileName(owner, "Game Project", path, 127, LoadResString(1703))) {
            CloseInstructionPanel(&panel);
            // The probe gives 1 for a project, a negative value for some other file, and 0 for a
            // missing one, which alone may lead to creation.
            int probe = ProbeControlFile("_PRJ", path, nullptr, 0);
            if (probe == 1)
                return 1;
            if (probe < 0)
                return 0;
            // A first run never creates a project from a missing name; it goes round again with
            // that name as the next proposal.
            if (!gFirstRun)
                break;
            InfoBox(owner, "You have to select a valid project first");
            continue;
        }
        // Outside a first run the question is skipped and cancelling returns at once. Answering No
        // on a first run reopens the dialog with an empty proposal.
        if (!gFirstRun || ConfirmYesNo(owner, "No Project choosen.\nDo you want to quit?")) {
            CloseInstructionPanel(&panel);
            return 0;
        }
    }
    if (!ConfirmYesNo(owner,
                      "!!  Project %s does not exist  !!\nDo you want to create a new project using "
                      "current settings?",
                      path))
        return 0;
    // gProject itself is not changed, so the new project file starts with the current settings.
    snprintf(gEditorSettings.projectFile, sizeof gEditorSettings.projectFile, "%s", path);
    SavePrjFile();
    SaveChkFile();
    return 1;
}

int ChooseTextureControlFile(HWND owner)
{
    SaveChkAndPrj();
    char name[128];
    // The dialog works on this copy, so a cancel cannot clear the name held in gProject.
    snprintf(name, sizeof name, "%s", gProject.textureControlFile);
    if (!ChooseControlFileName(owner, "Texture TCF Control", name, 127, LoadResString(1708)))
        return 0;
    int probe = ProbeControlFile("_TCF", name, nullptr, 0);
    if (probe == 1) {
        snprintf(gProject.textureControlFile, sizeof gProject.textureControlFile, "%s", name);
        // The project file is saved only after a good read, but the result is 1 either way because
        // the live name has changed.
        if (ReadControlFile(owner, "TCF", name, &gTextureControl, kTcfKind.size, kTcfKind.version, nullptr) == 1)
            SavePrjFile();
        return 1;
    }
    if (probe == 0 && ConfirmYesNo(owner,
                                   "!!  Texture control %s does not exist  !!\nDo you want to create a new "
                                   "Texture control using current settings?",
                                   name)) {
        snprintf(gProject.textureControlFile, sizeof gProject.textureControlFile, "%s", name);
        SaveTcfFile();
        SavePrjFile();
        return 1;
    }
    return 0;
}

int ChooseToolBarFile(HWND owner, int index)
{
    // Checked before index reaches the toolBarFiles array.
    if (index < 0 || index >= kToolBarCount)
        return 0;
    SaveChkAndPrj();
    char name[128];
    snprintf(name, sizeof name, "%s", gEditorSettings.toolBarFiles[index]);
    char title[32];
    snprintf(title, sizeof title, "Tool %d definition", index);
    if (!ChooseControlFileName(owner, title, name, 127, LoadResString(1726)))
        return 0;
    int probe = ProbeControlFile("_TOL", name, nullptr, 0);
    char* stored = gEditorSettings.toolBarFiles[index];
    if (probe == 1) {
        // The size comes from the array element; sizeof stored would give only the size of a
        // pointer.
        snprintf(stored, sizeof gEditorSettings.toolBarFiles[index], "%s", name);
        // ReadTolFile gets just the index, so the new name must already be in the settings.
        if (ReadTolFile(owner, index) == 1)
            SaveChkFile();
        return 1;
    }
    // A negative probe, a file of another kind, skips the question and falls through to 0.
    if (probe == 0 && ConfirmYesNo(owner,
                                   "!!  TOOL Definition %s does not exist  !!\nDo you want to create a new TOOL "
                                   "control using current settings?",
                                   name)) {
        snprintf(stored, sizeof gEditorSettings.toolBarFiles[index], "%s", name);
        SaveTolFile(index);
        SaveChkFile();
        return 1;
    }
    return 0;
}
