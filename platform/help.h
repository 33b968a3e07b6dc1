// help.h - showing the pages of an HTML Help file (.CHM).
//
// DESIGN NOTES
// - A desktop viewer shows the pages: gHelpViewer, by default Debian's
//   kchmviewer (scripts/setup.sh installs it), started without a shell as
//       kchmviewer -showPage PAGE FILE
//   with the page and the file one argument each, whatever they hold.
// - One help window, as the desktop's HTML Help keeps: a page shown ends
//   the viewer this program started before; CloseHelpPages ends it.
// - The viewer's window goes to the owner's top-left corner plus 4 pixels,
//   250 pixels wider than it opens (the backend moves it once it shows;
//   the headless log gets kind "help-place", the viewer, "X Y +250").
// - A viewer that cannot be started is reported as any program is
//   (process.h). Each page shown is written to the headless log (kind
//   "help", the viewer, "PAGE FILE"); HeadlessReset ends the viewer and
//   sets the default one again.
#pragma once
#include <string>

#include "platform/window.h"

extern std::string gHelpViewer;  // "kchmviewer"

// Shows page (as "/First_Time_Installation.HTM") of the help file at path
// in the viewer, owner being the window whose messages report a failure.
// Returns 1 when the viewer started.
int ShowHelpPage(HWND owner, const char* path, const char* page);
// Whether the file at path is an HTML Help file as long as its header says
// (1), or something else or cut short (0): the viewer would show nothing.
int HelpFileWhole(const char* path);
// Ends the viewer this program started, if it still runs.
void CloseHelpPages();
// The headless reset: no viewer, the default one.
void ResetHelpPages();
