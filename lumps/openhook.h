// openhook.h - the preview pane of the hooked open dialogs: the template
// "CommonDialogOpen" beside the file list (a lump list, a "Preview" check
// box, the pane and two status lines) and its hook procedure, which plays
// a selected sound or song at once, shows a picture, and lists a WAD with
// each level as one line, its first level drawn in the pane.
//
// A WAD's directory entries that point outside the file are kept with
// offset and size 0, so the pane never reads past the file.
#pragma once
#include <cstdint>
#include <string>

#include "platform/filedialog.h"

intptr_t CommonDialogOpenDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
// Fills gOpenPreview with the template and the hook (done at start-up).
void InstallOpenPreview();
// Reads the directory of the WAD at path into gPreviewSlot (path kept in
// gPreviewPath by the caller); 1 when the directory lies inside the file
// and holds entries (an entry outside it is listed empty). The size
// argument is not used: the reader measures the file itself.
int ReadPreviewWad(const char* path, int64_t fileSize);
// The list item of name in gPreviewSlot (a level with its lumps is one
// item), or -1.
int PreviewItemOf(const char* name);
// Frees the listed WAD's directory and closes its stream.
void CloseOpenPreviewWad();
// The open dialog's status line (static 1169, with the project name in
// 1168); nothing when no such dialog is open.
void SetOpenPreviewCaption(const char* text);
// The open dialog's two statics (null when it is closed).
extern HWND gOpenPreviewProjectStatic, gOpenPreviewStatusStatic;
// "View WAV": the sound chooser, whose pane plays the selected file. A
// WAV accepted without being played there (its name typed, or the preview
// off) plays once the chooser closes; without a sound output a box says
// why, each time. A file the chooser takes that is no WAV that plays (a
// MIDI file, a WAV cut short) gets a box saying what it is.
void ViewSoundFile(HWND owner);
// "View MID": the same for the MIDI chooser and its songs.
void ViewMidiFile(HWND owner);
// What View WAV (song 0) or View MID (song 1) says of the file at path, of
// kind (LumpKind), that it does not play: a file of the other command's
// kind "<name> is a WAV sound, not a MIDI file: View WAV plays it." (or
// "<name> is a MIDI file, not a WAV file: View MID plays it."), any other
// "<name> is not a MIDI file." ("... a WAV file.").
std::string WrongSoundFileText(const char* path, int32_t kind, int song);
