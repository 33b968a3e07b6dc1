// help.cpp - the help pages in a desktop viewer.
#include "platform/help.h"

#include "platform/headless.h"
#include "platform/process.h"
#include "platform/wincore.h"

std::string gHelpViewer = "kchmviewer";

static long gViewer;  // the viewer started last (StartProgram's number), 0 none

int ShowHelpPage(HWND owner, const char* path, const char* page)
{
    CloseHelpPages();
    std::vector<std::string> argv = {gHelpViewer, "-showPage", page, path};
    if (HeadlessActive())
        HeadlessRecord("help", gHelpViewer.c_str(), (std::string(page) + " " + path).c_str(), 0);
    gViewer = StartProgram(owner, nullptr, argv);
    return gViewer != 0;
}

void CloseHelpPages()
{
    if (gViewer)
        EndProgram(gViewer);
    gViewer = 0;
}

void ResetHelpPages()
{
    CloseHelpPages();
    gHelpViewer = "kchmviewer";
}
