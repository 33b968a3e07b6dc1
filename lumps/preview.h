// preview.h - the preview pane (window class "PreviewClass") that the open
// dialogs, the level choosers, the clipboard viewer and the lump dialogs
// place beside their lists, and the renderers that draw a picture stored
// at an offset of a file.
//
// The hosting dialog sets the state below (and the shared open-dialog state
// of common/openpreview.h: gPreviewPath, gPreviewKind, gPreviewLumpKind,
// gPreviewShowsLevel, gClipboardViewMode, gPickedLevelName) and invalidates
// the pane; the pane decides at paint time what to draw:
// - gPreviewNoFileYet set: the idle face;
// - gPreviewKind 1 to 4: the copy or paste buffer (gClipboardViewMode 1 or
//   2), else the level gPreviewLevelName of the open files
//   (gPreviewShowsLevel 0), else the item gPickedLevelName of the WAD in
//   gPreviewSlot (a level's thumbnail, or the lump: picture, sound, music,
//   text or hex);
// - otherwise the file gPreviewPath by its kind gPreviewLumpKind (a BMP
//   whose information header is not read says which one it has and which
//   is read, rather than showing its bytes).
// A sound or music lump plays again from its start on every paint.
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/wad.h"
#include "lumps/soundplay.h"
#include "platform/gdi.h"

// The WAD chosen in the open dialog: its stream and directory (the file
// part of a slot; name points at gPreviewPath).
extern WadSlot gPreviewSlot;
// The item picked in the dialog's lump list (a level with its lumps is one
// item).
extern int32_t gPreviewListIndex;
// The level of the open files a level chooser shows.
extern char gPreviewLevelName[12];
// The selected file's size; 1 until the first file has been examined.
extern int32_t gPreviewFileSize;
extern uint16_t gPreviewNoFileYet;
// Set: a file of kind 0 shows nothing rather than its text or hex.
extern uint16_t gPreviewTextOff;
// The edit control of the text or hex view (null when none).
extern HWND gPreviewEdit;
// The idle face's counter (faces 1, 2, 0, 1, ... from the first paint).
extern int32_t gPreviewFaceCounter;

LRESULT PreviewClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PaintPreviewWindow(HWND window);
// Shows the picked item of gPreviewSlot; 1.
int PreviewPwadLump(HWND window, HDC dc, const char* pickedName);
// The renderers: the picture at offset (size bytes) of stream, or of the
// file path when stream is null, into the window's client area; with
// caption its size below it.
void DrawPatchFromFile(HWND window, HDC dc, uint16_t caption, FILE* stream, const char* path, int32_t offset,
                       int32_t size);
void DrawRawFromFile(HWND window, HDC dc, uint16_t caption, FILE* stream, const char* path, int32_t offset,
                     int32_t size, uint16_t magnify, int32_t kind);
void DrawImgzFromFile(HWND window, HDC dc, uint16_t caption, FILE* stream, const char* path, int32_t offset,
                      int32_t size);
void DrawPngFromFile(HWND window, HDC dc, uint16_t caption, FILE* stream, const char* path, int32_t offset,
                     int32_t size);
// The bytes at offset of the file as text (when they look like text) or as
// a hex dump, in an edit control over the window, at most the setting
// "Preview Lump Line Limit" lines ("... partial list" when cut).
void ShowLumpAsText(HWND window, HDC dc, HWND* edit, int unused1, int unused2, int unused3, const char* path,
                    int32_t offset, int32_t size);
// The format of the Doom sound or WAVE (kind) at offset of stream, or of
// the file path when stream is null, read from its header without playing
// it: 1 with *info filled, 0 when it holds no such header.
int ReadSoundFormat(FILE* stream, const char* path, int32_t offset, int32_t size, int32_t kind, SoundInfo* info);
// The game's title picture (M_DOOM, M_HTIC or M_STRIFE by the game) fitted
// into the window: what a level lump shows; 1 when drawn.
int DrawGameTitlePicture(HWND window, HDC dc);
// Destroys *window when set and clears it.
void DestroyWindowIfOpen(HWND* window);
