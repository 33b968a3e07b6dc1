// snapshot.h - framebuffers to and from PNG files (libpng): the snapshots
// tests save of windows and compare.
#pragma once
#include "platform/framebuffer.h"
#include "platform/wintypes.h"

// Saves the window's framebuffer as a PNG file; 1, or 0 on failure.
int SaveWindowPng(HWND hwnd, const char* path);
// The same with the frame strip (title bar and menu row) above the client
// area, as the desktop shows them.
int SaveWindowFramePng(HWND hwnd, const char* path);
// Saves / loads a framebuffer as a 24-bit PNG file; 1, or 0 on failure.
int SaveFramebufferPng(const Framebuffer& fb, const char* path);
int LoadFramebufferPng(const char* path, Framebuffer* fb);
