// usertools.cpp - running the user tools: the settings dialog when asked
// for, the argv from the tool's template, the files closed around a tool
// that is waited for and read again from disk afterwards.
#include "shell/usertools.h"

#include <cstring>
#include <string>
#include <vector>

#include "checks/usertools.h"
#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "core/coresettings.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "platform/process.h"
#include "shell/editstart.h"
#include "shell/gametest.h"
#include "shell/winmain.h"

namespace {

// The file holding the level being edited: its PWAD, or the main IWAD.
std::string LevelFilePath()
{
    char levelName[9] = {};
    memcpy(levelName, gProject.levelName, 8);
    WadEntry* marker = levelName[0] ? FindLump(gMasterDir, levelName, 0) : nullptr;
    int slot = marker ? marker->ownerSlot : 0;
    if (slot > 0 && slot < WAD_SLOT_LIMIT && gWadSlots[slot].name)
        return gWadSlots[slot].name;
    return gMainIwadPath;
}

// A waited tool may rewrite the WAD files: unsaved work is lost, so ask.
// The node counter alone marks no unsaved work (OnlyNodesDue): the file
// holds the level, and the tool may well be the one that builds its nodes.
int ConfirmWaitedRun(HWND owner)
{
    if (gLevel.changes == 0)
        return 1;
    if (gLevel.geometryChanges)
        return ConfirmYesNo(owner, "!! Warning !! Save this LEVEL first!\n\nYou will LOSE ALL CHANGES\n\n"
                                   "Nodes need to be built, Continue?");
    if (gLevel.changes)
        return ConfirmYesNo(owner, "!! Warning !! Save this LEVEL first!\nYou will LOSE ALL CHANGES\n\n"
                                   "Changes were made, Continue?");
    return 1;
}

}  // namespace

uint32_t RunUserTool(HWND owner, int command, int run)
{
    int index;
    bool setup = false;
    if (command == CMD_USER_TOOL_BUILDER) {
        index = kNodeBuilderToolIndex;
    } else if (command == CMD_USER_TOOL_CHOOSE) {
        int32_t number = 1;
        if (InputNumber(owner, "Tool# to change", 1, 8, &number) != 1)
            return 0;
        index = number - 1;
        setup = true;
    } else {
        index = command - CMD_USER_TOOL_CHOOSE - 1;
        if (index >= 0 && index < 8 && (!gProject.toolName[index][0] || !gProject.toolProgram[index][0]))
            setup = true;
    }
    if (index < 0 || index >= kUserToolCount) {
        std::string line = FormatText("Invalid Tool Value = %d", index);
        MessageWindow(owner, 0x8001, "Tool Error", line.c_str(), (const char*)nullptr);
        return 0;
    }
    if (setup || !run)
        return (uint32_t)ConfigureUserTool(owner, index);

    // The caller's busy words come back whatever the run does.
    int levelBusy = gLevelBusy, modalBusy = gModalBusy;
    auto restoreBusy = [&] {
        gLevelBusy = levelBusy;
        gModalBusy = modalBusy;
    };
    gLevelBusy = gModalBusy = 1;
    gIdleMinutes = 0;
    if (!gProject.toolDirectory[index][0])
        snprintf(gProject.toolDirectory[index], sizeof gProject.toolDirectory[index], "%s", gProgramDir.c_str());
    if (gProject.toolShowMode[index] && !EditUserToolSettings(owner, index)) {
        restoreBusy();
        return (uint32_t)-1;
    }
    ToolFields tool;
    CopyToolFields(index, &tool);
    SaveStatusFiles();
    char levelName[9] = {};
    memcpy(levelName, gProject.levelName, 8);
    MakeWarpText(levelName);
    std::vector<std::string> argv;
    if (!BuildUserToolArgs(tool, UserToolPlaceholders(LevelFilePath(), gWarpText), &argv)) {
        restoreBusy();
        return (uint32_t)-1;
    }
    int flags = tool.runFlags & (RUN_MINIMIZE_OWNER | RUN_WAIT);
    bool waited = (tool.runFlags & TOOL_WAIT) != 0;
    if (waited) {
        if (!ConfirmWaitedRun(owner)) {
            restoreBusy();
            return (uint32_t)-1;
        }
        gEditorState = 0;
        CloseWads('A', 1, 0);
        flags |= RUN_KEEP_PAINTING;
    }
    int result = RunProgramArgs(owner, tool.directory, argv, SW_SHOWDEFAULT, flags);
    if (gMainWindow)
        SetFocus(gMainWindow);
    if (result == RUN_NOT_STARTED) {
        std::string line = FormatText("Make sure Tool %s", tool.program);
        MessageWindow(owner, 0x8001, "Test Error", line.c_str(), "has been installed",
                      "and you have modified this dialog", "to point to the tool location", (const char*)nullptr);
        gProject.toolShowMode[index] = 1;
    }
    if (waited) {
        ReopenAfterExternalRun(owner);
        EnterProgramDir();
        gEditorState = 1;
    }
    restoreBusy();
    return (uint32_t)(result & 0xFFFF);
}
