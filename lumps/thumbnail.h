// thumbnail.h - level thumbnails: a level's linedefs scaled into a
// rectangle on a coloured background, with a line of statistics or a name
// below. One routine draws a level in memory, one reads a level of the open
// files, one a level of the WAD chosen in the open-file dialog.
//
// DESIGN NOTES
// - A level whose vertexes lie on one vertical or horizontal line is drawn
//   with an extent of at least one map unit there, never a division by 0.
// - The readers take the lumps of the level's own group only, never those
//   of the level after it, and leave out linedefs naming a missing vertex.
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/objects.h"
#include "core/wad.h"
#include "platform/gdi.h"

// The height at the bottom of a thumbnail kept for its statistics line
// ("L=%d SD=%d V=%d"), which the level's lines never cross.
constexpr int kThumbnailCaptionStrip = 14;

// Draws set (its linedefs, and with things its things as crosses) into the
// rectangle; nothing when dc is null or the set has no vertexes or
// linedefs. Colours are colour numbers of the display configuration.
// Without the name flag the level fits the rectangle above the strip of
// its statistics line.
void DrawLevelThumbnail(HDC dc, int left, int top, int right, int bottom, ObjectSet* set, const char* name,
                        int16_t backColor, int16_t lineColor, int16_t nameFlag, int16_t thingsFlag);
// The level name among the open files, drawn with the colours of its file
// (the main IWAD's or the PWADs'); answers the file's path, or the name
// when nothing was drawn.
const char* ShowWadFileLevelThumbnail(HDC dc, int left, int top, int right, int bottom, const char* levelName,
                                      int16_t fileNameFlag);
// The level name of the WAD chosen in the open dialog (the preview's slot)
// into the window's client area; 1 when drawn.
int ShowOpenWadLevelThumbnail(HWND window, HDC dc, const char* name);
// Reads the level of the group starting at marker (count entries from it)
// of stream into set: linedefs (by the layout of its format and size),
// vertexes and the sidedef count. 1, or 0 without LINEDEFS or VERTEXES.
int ReadThumbnailLevel(FILE* stream, const WadEntry* marker, int32_t count, ObjectSet* set);
// Frees what ReadThumbnailLevel allocated.
void FreeThumbnailLevel(ObjectSet* set);
