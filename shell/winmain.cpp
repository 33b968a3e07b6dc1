// winmain.cpp - program start, window classes and shutdown.
#include "shell/winmain.h"

HINSTANCE gInstance;
std::string gProgramTitle;
HWND gMainWindow;
HWND gStatusBar;
HMENU gMainMenu;
HACCEL gAccelerators;
HWND gModelessDialog;
int gLockFileHandle = -1;

int gEditorState;
int gNoFilesAtStartup;
std::string gCommandLineFile;
int gFirstRun;
int gSecondCopy;
int gMainWindowClosing;
int gShutdownDone;
