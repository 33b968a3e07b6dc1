// texteditor.cpp - starting the external text editor.
#include "shell/texteditor.h"

#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/programdir.h"
#include "platform/process.h"

int RunTextEditor(HWND owner, const char* path)
{
    std::vector<std::string> argv;
    SplitCommandLine(gEditorSettings.textEditor, &argv);
    if (argv.empty() || !path)
        return 0;
    argv.push_back(path);
    int levelBusy = gLevelBusy, modalBusy = gModalBusy;
    gLevelBusy = gModalBusy = 1;
    gIdleMinutes = 0;
    int result = RunProgramArgs(owner, gProgramDir.c_str(), argv, SW_SHOWDEFAULT, 0);
    gLevelBusy = levelBusy;
    gModalBusy = modalBusy;
    return result != RUN_NOT_STARTED;
}
