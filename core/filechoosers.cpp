// filechoosers.cpp - the one-file choosers.
#include "core/filechoosers.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/wadchoosers.h"
#include "common/controlproject.h"
#include "common/filedialogs.h"
#include "common/programdir.h"

namespace {

// Asks the user for a single file and hands back its path in one of two ways. The path choosers
// edit a working copy and write the caller's buffer only after a choice, while the viewer choosers
// keep their own static buffers and return pointers to them. Buffers given to the path choosers
// need room for kPathSize bytes, because that size is assumed and not passed.
constexpr int kPathSize = 128;

// The folder part of a path ("" without one).
std::string FolderPart(const char* path)
{
    const char* slash = strrchr(path, '/');
    // The slash is kept: "/usr/bin/acc" gives "/usr/bin/".
    return slash ? std::string(path, (size_t)(slash - path) + 1) : std::string();
}

// filterId 0: a program to run.
int ChooseInFolder(HWND owner, const char* title, char* path, uint32_t filterId)
{
    // The dialog works on a copy, so a cancelled choice leaves path as it was.
    char work[kPathSize];
    snprintf(work, sizeof work, "%s", path);
    std::string folder = FolderPart(work);
    if (!(filterId ? OpenFileDialog(owner, title, work, kPathSize - 1, filterId, folder.c_str())
                   : OpenProgramDialog(owner, title, work, kPathSize - 1, folder.c_str())))
        return 0;
    snprintf(path, kPathSize, "%s", work);
    return 1;
}

}  // namespace

int ChooseProgramPath(HWND owner, const char* title, char* path) { return ChooseInFolder(owner, title, path, 0); }

// Writes straight into the project's setting when a program is chosen.
int ChooseAccCompiler(HWND owner) { return ChooseProgramPath(owner, "ACC Script Compiler", gProject.accCompiler); }

int ChooseGameTypesFile(HWND owner)
{
    return ChooseInFolder(owner, "Game.OPT Types & Descriptions (see BOOM.OPT & help)", gOptFileName, 1706);
}

int ChooseFilePath(HWND owner, const char* title, char* path, uint32_t filterId, int ask, int preview)
{
    char work[kPathSize];
    snprintf(work, sizeof work, "%s", path);
    // Without ask the path stands as given and counts as chosen; no dialog opens.
    if (!ask)
        return 1;
    char* chosen = preview ? OpenInputFileDialog(owner, title, work, kPathSize, filterId, gProject.pwadDir)
                           : OpenFileDialog(owner, title, work, kPathSize, filterId, gProject.pwadDir);
    if (!chosen)
        return 0;
    snprintf(path, kPathSize, "%s", work);
    return 1;
}

namespace {

// The file each viewer chooser took last: it opens there again.
char gImageFile[260], gMidiFile[260], gSoundFile[260];

}  // namespace

const char* ChooseImageFile(HWND owner)
{
    // The result points to the static buffer, so the next image choice or ForgetViewerFiles
    // changes what an earlier caller holds. Null means nothing was chosen.
    return OpenInputFileDialog(owner, "Open Image", gImageFile, sizeof gImageFile, 1231, gProject.graphicsDir)
               ? gImageFile
               : nullptr;
}

const char* ChooseMidiFile(HWND owner)
{
    return OpenInputFileDialog(owner, "Open Midi", gMidiFile, sizeof gMidiFile, 1710, gProject.pwadDir) ? gMidiFile
                                                                                                        : nullptr;
}

const char* ChooseSoundFile(HWND owner)
{
    return OpenInputFileDialog(owner, "Open Sound", gSoundFile, sizeof gSoundFile, 1711, gProject.pwadDir) ? gSoundFile
                                                                                                           : nullptr;
}

// Pointers returned earlier by the three viewer choosers read as empty strings after this.
void ForgetViewerFiles() { gImageFile[0] = gMidiFile[0] = gSoundFile[0] = 0; }
