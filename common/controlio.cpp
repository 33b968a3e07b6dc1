// controlio.cpp - the readers and writers of each kind of control file.
#include "common/controlio.h"

#include "common/controldisplay.h"
#include "common/controlfile.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/controltoolbar.h"

// Ties each kind of control file to its path, its live record, its size and, for reads, its
// version, and hands them to ReadControlFile or SaveControlFile, which do the work. The paths form
// a chain: the settings from VOSK.CHK name the project and tool bar files, and the project names
// the texture control file, so reads must follow that order. The display file's name is chosen by
// LoadGameDisplayFilesFor from the game and the project's switches.
std::string gProjectName;
std::string gDisplayFileName = "DOOM2.DFG";
std::string gGameName = "DOOM";
int gLevelLumpCount = 11;

int gPrjReadResult;
int gTcfReadResult;
int gDfgReadResult;
int gTolReadResult;

static int ReadKind(HWND interactive, const ControlKind& kind, const char* name, void* record)
{
    return ReadControlFile(interactive, kind.kind, name, record, kind.size, kind.version, nullptr);
}

int ReadChkFile(HWND interactive) { return ReadKind(interactive, kChkKind, "VOSK.CHK", &gEditorSettings); }

int ReadPrjFile(HWND interactive)
{
    const char* path = gEditorSettings.projectFile;
    std::string name = path + FileNamePartIndex(path);
    // The caption name is set before the read, so it changes even when the read then fails. A path
    // ending in DOOM2.PRJ gives DOOM2; without a dot, rfind returns npos and the whole name stays.
    gProjectName = name.substr(0, name.rfind('.'));
    return ReadKind(interactive, kPrjKind, path, &gProject);
}

int ReadTcfFile(HWND interactive)
{
    return ReadKind(interactive, kTcfKind, gProject.textureControlFile, &gTextureControl);
}

int ReadCfgFile(HWND interactive) { return ReadKind(interactive, kCfgKind, gDisplayFileName.c_str(), &gDisplayConfig); }

int ReadTolFile(HWND interactive, int index)
{
    // Out of range answers 0, as for a file that cannot be opened, before either array is indexed.
    if (index < 0 || index >= kToolBarCount)
        return 0;
    return ReadKind(interactive, kTolKind, gEditorSettings.toolBarFiles[index], &gToolBarFiles[index]);
}

int SaveChkFile() { return SaveControlFile("CHK", "VOSK.CHK", &gEditorSettings, kChkKind.size, nullptr); }

int SavePrjFile() { return SaveControlFile("PRJ", gEditorSettings.projectFile, &gProject, kPrjKind.size, nullptr); }

int SaveTcfFile()
{
    return SaveControlFile("TCF", gProject.textureControlFile, &gTextureControl, kTcfKind.size, nullptr);
}

int SaveCfgFile() { return SaveControlFile("CFG", gDisplayFileName.c_str(), &gDisplayConfig, kCfgKind.size, nullptr); }

int SaveTolFile(int index)
{
    if (index < 0 || index >= kToolBarCount)
        return 0;
    return SaveControlFile("TOL", gEditorSettings.toolBarFiles[index], &gToolBarFiles[index], kTolKind.size, nullptr);
}

int SaveChkAndPrj()
{
    SaveChkFile();
    gProject.midTrailer = CONTROL_TRAILER;
    SavePrjFile();
    return 1;
}

void LoadGameDisplayFilesFor(HWND interactive, int mapFormat, int gameKind)
{
    // Reset first because only format 4 raises it. A mapFormat above 5 matches no branch and keeps
    // the names already in force.
    gLevelLumpCount = 11;
    if (mapFormat < 3) {
        if (gProject.zdoomBoomTypes) {
            gDisplayFileName = "BOOM.DFG";
            gGameName = "BOOM";
        } else {
            gDisplayFileName = mapFormat == 2 ? "DOOM2.DFG" : "DOOM1.DFG";
            gGameName = "DOOM";
        }
    } else if (mapFormat == 3) {
        gDisplayFileName = "HERETIC.DFG";
        gGameName = "HERETIC";
    } else if (mapFormat == 5) {
        gDisplayFileName = "STRIFE.DFG";
        gGameName = "STRIFE";
    } else if (mapFormat == 4) {
        gLevelLumpCount = 12;
        if (!gProject.zdoomHexenFormat) {
            gDisplayFileName = "HEXEN.DFG";
            gGameName = "HEXEN";
        } else {
            gDisplayFileName = gameKind == 3 ? "ZDOOMHERETIC.DFG" : "ZDOOMHEXEN.DFG";
            gGameName = "ZDOOM";
        }
    }
    // Read last: ReadCfgFile takes its path from gDisplayFileName, which is chosen above.
    ReadTcfFile(interactive);
    ReadCfgFile(interactive);
}
