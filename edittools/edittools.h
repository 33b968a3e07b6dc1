// edittools.h - the editing tools as a subsystem: what the program's start
// hands to the layers below.
//
// DESIGN NOTES
// - The object operations of the core merge sectors through a hook; the
//   start of the program (and every test of these tools) installs the
//   tools' routines there.
#pragma once

// Fills the core's object hooks and the dialogs' free-number hooks with
// the editing tools' routines.
void InstallEditToolsHooks();
