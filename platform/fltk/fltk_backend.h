// fltk_backend.h - the desktop backend: real windows through FLTK 1.3 on X11.
//
// DESIGN NOTES
// - Each top-level window of the core is an FLTK window: an optional menu
//   bar along its top, then its client area, which shows the window's
//   framebuffer. Custom-drawn children are FLTK groups showing their own
//   framebuffers; controls (buttons, check boxes, radio buttons, group
//   boxes, statics, edits, the status bar) are real FLTK widgets mirroring
//   the core's control state.
// - Everything the user does becomes a queued message through the core's
//   Platform*Event calls; FLTK's own dialogs are never used, so the queue
//   and the dialog manager see every question.
// - Pointer warp and maximising go through Xlib on FLTK's display.
// - This header includes no FLTK or X11 header: the program chooses the
//   backend with SetPlatformBackend(FltkBackend()).
#pragma once

#include "platform/backend.h"

// Opens the X display (FLTK's connection); returns 1, or 0 when there is no
// display to open (then the program should say so and end).
int FltkOpenDisplay();
// The record to pass to SetPlatformBackend; call FltkOpenDisplay first.
const PlatformBackend* FltkBackend();
