// openpreview.h - what the open dialog's preview pane finds out about the
// selected file, shared with the file dialogs that judge the choice and
// with the editing start, which opens the level picked there.
//
// The pane itself (listing a WAD, playing a sound, showing a picture)
// belongs to the layers above (lumps/openhook.h); it fills gOpenPreview
// with its hook points, and without them the open dialogs run without a
// pane. The picked
// level outlives the dialog: it tells the caller which level to open.
#pragma once
#include <cstdint>

#include "platform/filedialog.h"

extern char gPreviewPath[260];       // the selected file
extern int32_t gPreviewKind;         // 0 nothing, 4 a WAD listing, 5 PCX, 6 BMP (1-3: a lump)
extern int32_t gPreviewLumpKind;     // kind of the selected file: 1 WAD, 8 wave, 10 MIDI, ...
extern char gPreviewWadPath[260];    // the WAD listed last; empty after any other selection
extern uint16_t gPreviewEnabled;     // check box "Preview"
extern uint32_t gPreviewShowsLevel;  // 1 while the preview window draws the picked level
extern uint32_t gClipboardViewMode;  // 0 none, 1 copy buffer, 2 paste buffer

// The first level of the WAD chosen or listed (its name, NUL-padded, not
// terminated when all 8 characters are used) and its format: 0 none,
// 1 Doom, 2 Hexen.
extern char gPickedLevelName[8];
extern uint16_t gPickedLevelFormat;

// The hook points of the open dialogs with a preview pane: the child
// template shown beside the file list and the procedure that receives its
// messages and the dialog's notifications (CDN_SELCHANGE, CDN_FILEOK,
// CDN_HELP). Null until the pane exists.
struct OpenPreviewHooks {
    const char* childTemplate;  // "CommonDialogOpen"
    OFNHOOKPROC hookProc;       // CommonDialogOpenDlgProc
};
extern OpenPreviewHooks gOpenPreview;

// Clears the preview state and the picked level (each dialog starts so).
void ResetOpenPreviewState();
