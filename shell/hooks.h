// hooks.h - the program start fills the hook records through which the
// lower layers reach the subsystems above them (the dialogs' object counts
// and names, the clipboard viewer's counts, the status bar of the object
// operations, the editing tools' sector merge, the node builder of the
// level save, the checker's list windows, the map input's tools and
// editors, the level reader's sidedef check and unpack, the map redraw).
#pragma once

// Fills every hook record and prepares the clipboard format and the list
// windows; run once before the main window is made.
void InstallProgramHooks();
