// lumpexportdlg.h - the lump export dialog ("LumpExport"): lumps of the
// open files (the master directory, later files winning) written out as
// raw files, PWADs, BMP or PCX pictures, WAV or Doom sounds, MIDI or MUS
// music and text, one at a time through a save dialog or as a batch into a
// chosen folder; also a lump chooser for the texture editor, and the
// report of the palette colours no picture uses.
//
// DESIGN NOTES
// - The lump list is rebuilt from the master directory at every "Show
//   Selected", so lumps of files opened meanwhile appear; a level is one
//   record, its marker.
// - The kinds found while listing are kept in the list records only; the
//   master entries' own kind field belongs to the picture code.
// - Entry numbers and list positions are 32-bit.
// - A grouped PWAD is written to a temporary file beside the target and
//   renamed over it when complete; a batch stopped with Esc still
//   completes it, listing exactly the lumps copied.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wintypes.h"

// One listed lump.
struct LumpListItem {
    char name[8];  // as in the directory, not terminated when 8 long
    int32_t offset;
    int32_t size;
    int32_t masterIndex;   // entry of the master directory
    int32_t listPosition;  // row in the lump list box
    int32_t kind;          // LumpKind
};

// Kept for the whole run (not reset when the dialog closes), except
// externalOnly, cleared at every opening.
struct ExportOptions {
    uint16_t preview = 1;
    uint16_t graphics = 1, sounds = 1, midiMus = 1, flats = 1, other = 1, control = 1, levels = 0;
    uint16_t sorted = 0;
    uint16_t externalOnly = 0;
};
extern ExportOptions gExportOptions;
// 0 one PWAD per lump, 1 one grouped PWAD.
extern uint16_t gExportPwadOption;

// The lump list in display order and the selection in its list's order.
extern std::vector<LumpListItem> gExportList;
extern std::vector<LumpListItem> gExportSelection;

// The buttons (control ids) that export.
enum ExportButton : int {
    EXPORT_LMP = 1024,
    EXPORT_WAD = 1025,
    EXPORT_PCX = 1026,
    EXPORT_BMP = 1027,
    EXPORT_WAV = 1028,
    EXPORT_MID = 1029,
    EXPORT_TXT = 1030,
    EXPORT_AUTO = 1031,
    EXPORT_MUS = 1033,
};

// Rebuilds gExportList from the master directory with the kind filters
// (pwadOnly: lumps of the IWAD left out), sorted by name when asked; with
// dlg, refills its lump list box (and selects the selection's names again
// without reset). Answers the count listed.
int32_t FillExportLumpList(HWND dlg, int sorted, int pwadOnly, int reset);
// Exports the selection as button does: one lump through a save dialog,
// several as a batch into a folder the user chooses (grouped PWADs for
// "&WAD" as asked). The current lump is selection row current.
void RunExportButton(HWND owner, int button, int32_t current);
// The batch of RunExportButton into folder (ends with '/'): each lump of
// the selection as directory + name + extension; Esc may stop it.
void ExportBatchToFolder(HWND owner, int button, const std::string& folder);
// "Analyze Graphics": the report in the log window.
void AnalyzePaletteUse(HWND owner);

intptr_t LumpExportDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT LumpExportClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Opens the dialog; name (9 bytes, may be empty) is the first current lump
// and receives the current one at Exit; sorted asks for a sorted list.
void ShowLumpExport(HWND owner, char* name, int sorted);
