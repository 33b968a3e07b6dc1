// controlstart.cpp - the control-file steps of the program start.
#include "common/controlstart.h"

#include <cstdio>
#include <cstring>

#include "common/controldefaults.h"
#include "common/controlfile.h"
#include "common/controlio.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/controltoolbar.h"
#include "common/messages.h"
#include "common/programdir.h"

// Runs the start-up reads as a chain in which each file names the next: the settings record holds
// the project and tool-bar file names, and the project record holds the texture control file's
// name. Each file is probed first and read only if the probe gives 1, so a probe code and a
// reader's code share one scale. A missing file leads to re-creating all control files and a
// second read, an old one asks first, and another kind ends the start. The settings file is the
// exception, as its built-in values simply replace it.
int LoadEditorSettingsAtStart()
{
    snprintf(gEditorSettings.projectFile, sizeof gEditorSettings.projectFile, "%sDOOM2.PRJ", gProgramDir.c_str());
    int probe = ProbeControlFile("_CHK", "VOSK.CHK", nullptr, 0);
    // A file that passes the probe but fails in ReadChkFile also falls through to the rewrite
    // below; probe is still 1 then, so the start does not count as a first run.
    if (probe == 1 && ReadChkFile(nullptr) == 1)
        return ProbeControlFile("_PRJ", gEditorSettings.projectFile, nullptr, 0) < 1 ? 1 : 0;
    // Missing, refused or old: the built-in settings stay and are stored.
    SetDefaultTextEditor(&gEditorSettings);
    SaveChkFile();
    return probe < 1 ? 1 : 0;
}

// Reads one control file at start: 1, 0 missing, -1 another kind, -2 old.
typedef int (*StartReader)(HWND);

static int ReadAtStart(const char* probeKind, const char* name, StartReader read)
{
    // The reader gets a null window, and a probe result other than 1 is passed on unchanged.
    int probe = ProbeControlFile(probeKind, name, nullptr, 0);
    return probe == 1 ? read(nullptr) : probe;
}

// Follows one start-up read result. Returns 1 to go on, 0 to end the start;
// *result takes the read's result after a re-creation.
static int FollowStartResult(HWND owner, int* result, const char* question, const char* probeKind,
                             const char* (*name)(), StartReader read)
{
    if (*result == 1)
        return 1;
    if (*result == -2) {
        if (!ConfirmYesNo(owner, "%s", question))
            return 0;
    } else if (*result != 0) {
        return 0;
    }
    // Reached with 0, or with -2 after a Yes. The name is asked for only after the re-creation, so
    // a name changed by it is the one read.
    CreateDefaultControlFiles();
    *result = ReadAtStart(probeKind, name(), read);
    // The second read does not decide here; its code is left in *result.
    return 1;
}

// Functions rather than strings, because these names can change between the first and the second
// read.
static const char* ProjectName() { return gEditorSettings.projectFile; }
static const char* TextureName() { return gProject.textureControlFile; }
static const char* DisplayName() { return gDisplayFileName.c_str(); }

static const char kPrjQuestion[] =
    "The Project File is for a prior version\n\nIf you want we can try to re-create ALL control "
    "files\nClick YES to try or No to exit out.\n\nUse Explorer to Delete the Vosk.CHK file if it "
    "gets stuck";
static const char kTcfQuestion[] =
    "The TCF File is for a prior version\n\nIf you want we can try to re-create ALL control "
    "files\nClick YES to try or No to exit out, then use\nExplorer to Delete the Vosk.CHK file";
static const char kDfgQuestion[] =
    "The DFG File is for a prior version\n\nIf you want we can try to re-create ALL control "
    "files\nClick YES to try or No to exit out, then use\nExplorer to Delete the Vosk.CHK file";
static const char kTolQuestion[] =
    "The TOOL definition File is for a prior version\n\nIf you want we can try to re-create ALL "
    "control files\nClick YES to try or No to exit out, then use\nExplorer to Delete the Vosk.CHK "
    "file";

static void SetStartDirectories(int firstRun)
{
    char* pwad = gProject.pwadDir;
    if (firstRun || !pwad[0]) {
        // The program directory is joined without a separator, so it must end in one: "C:/VOSK/"
        // gives "C:/VOSK/Prefabs/".
        snprintf(gProject.pwadDir, sizeof gProject.pwadDir, "%s", gProgramDir.c_str());
        snprintf(gProject.graphicsDir, sizeof gProject.graphicsDir, "%s", gProgramDir.c_str());
        snprintf(gProject.prefabDir, sizeof gProject.prefabDir, "%sPrefabs/", gProgramDir.c_str());
        SavePrjFile();
    } else if (!gProject.prefabDir[0]) {
        snprintf(gProject.prefabDir, sizeof gProject.prefabDir, "%sPrefabs/", gProgramDir.c_str());
        SavePrjFile();
    }
}

int LoadProjectFilesAtStart(HWND owner, int firstRun)
{
    char* project = gEditorSettings.projectFile;
    // The limit is 124, the field's 128 bytes less the four characters of ".PRJ".
    ForceFileExtension(project, sizeof gEditorSettings.projectFile - 4, ".PRJ");

    gPrjReadResult = ReadAtStart("_PRJ", ProjectName(), ReadPrjFile);
    if (!FollowStartResult(owner, &gPrjReadResult, kPrjQuestion, "_PRJ", ProjectName, ReadPrjFile))
        return 0;
    // This must follow the project read, since TextureName() points into gProject.
    gTcfReadResult = ReadAtStart("_TCF", TextureName(), ReadTcfFile);
    if (!FollowStartResult(owner, &gTcfReadResult, kTcfQuestion, "_TCF", TextureName, ReadTcfFile))
        return 0;
    gDfgReadResult = ReadAtStart("_CFG", DisplayName(), ReadCfgFile);
    if (!FollowStartResult(owner, &gDfgReadResult, kDfgQuestion, "_CFG", DisplayName, ReadCfgFile))
        return 0;
    SetStartDirectories(firstRun);
    return 1;
}

// Reads the four user bars' files; the general bar's result decides.
static int ReadUserToolBars(HWND owner)
{
    int first = 0;
    // Starts at 1, so bar 0 is not read here. Results of the bars after the general one are
    // dropped, and a missing file there does not stop the start.
    for (int i = 1; i < kToolBarCount; i++) {
        const char* name = gEditorSettings.toolBarFiles[i];
        int r = ProbeControlFile("_TOL", name, nullptr, 0);
        if (r == 1)
            r = ReadTolFile(owner, i);
        if (i == 1)
            first = r;
    }
    return first;
}

int LoadToolBarFilesAtStart(HWND owner)
{
    gTolReadResult = ReadUserToolBars(owner);
    if (gTolReadResult == 1)
        return 1;
    // The same decisions as in FollowStartResult, written out because one result here stands for
    // several files.
    if (gTolReadResult == -2) {
        if (!ConfirmYesNo(owner, "%s", kTolQuestion))
            return 0;
    } else if (gTolReadResult != 0) {
        return 0;
    }
    CreateDefaultControlFiles();
    gTolReadResult = ReadUserToolBars(owner);
    return 1;
}
