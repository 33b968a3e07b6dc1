// lumpimport.h - the lump import ("LumpImport"): loose files and lumps of
// other WADs merged into one target WAD, which is rewritten with its old
// file kept as the backup.
//
// DESIGN NOTES
// - The source list is one vector of rows; the dialog's four list boxes
//   show it row for row. A level is one row (its marker); its lumps travel
//   with it.
// - Save merges the sources into the target's directory in memory
//   (importtarget.h), combines PNAMES and TEXTURE1/TEXTURE2 (texmerge.h)
//   and writes the whole new file beside the target. Only when it is
//   complete does the old file become the backup (the file name's
//   extension made ".BAK") and the new one take its name: the target holds
//   the whole old or the whole new file at every moment, and the first read
//   or write failure leaves it as it was.
// - A source that is the target file, whatever its spelling, is refused.
// - A lump that replaces a target lump of the same name and then fails to
//   convert or to read keeps the target's old lump in the new file.
// - Entry numbers and rows are 32-bit.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "lumps/texmerge.h"
#include "platform/wintypes.h"

struct ImportSourceRow {
    std::string path;
    char name[9];    // the lump name
    int32_t index;   // entry number in its WAD; 0 for a loose file
    int32_t offset;  // in its file
    int32_t size;
    char type[5];  // "WAD" for a WAD's entry, else the file's kind ("BMP", "WAV" ...)
};

extern std::vector<ImportSourceRow> gImportSources;
// The current source row (-1 none): new rows go after it.
extern int32_t gImportSourceRow;

// The options kept for the run.
extern uint16_t gImportAllowDuplicates;
extern uint16_t gImportSortTextures;
extern uint16_t gImportPreview;
extern char gImportHeaderType[5];   // "PWAD" or "IWAD"
extern int32_t gImportPictureKind;  // lump kind pictures become; 0 raw
extern char gImportVerifyMainWad[260];

// The target of one opening of the dialog.
struct ImportTargetState {
    std::string path;  // "" none
    FILE* stream = nullptr;
    int32_t changes = 0;     // directory edits since the last Save
    int32_t filesAdded = 0;  // source files added since the last Save
};
extern ImportTargetState gImportTarget;

// ".MUS" when MIDI becomes MUS, else ".MID"; ".SND" / ".WAV" likewise.
const char* ImportMusicExtension();
const char* ImportSoundExtension();

// Adds the file (a WAD: each entry, a level as one row) after the current
// row. 1, or 0 when it cannot be opened or read.
int AddImportFile(HWND owner, const char* path);
// Inserts one row after the current one (which it becomes), writing the
// merge log's reserved-name and duplicate-name lines. 1.
int AddImportRow(HWND owner, const char* path, int32_t index, int32_t offset, int32_t size, const char* name,
                 const char* type, int fromWad);
// Deletes the current row; the row before it becomes current.
void DeleteImportRow();
// Renames the current row after the checks; 1 renamed, 0 refused or
// unchanged (after a message).
int RenameImportRow(HWND owner, const char* newName);
void ClearImportSources();

// A source WAD's entry: the one numbered wanted, or (wanted < 0) the first
// named name. Names as listed ("bad%d" for invalid ones). 1, or 0.
struct SourceLump {
    int32_t offset;
    int32_t size;
    char name[9];
};
int FindLumpInSourceWad(FILE* stream, SourceLump* entry, int* format, int* count, const char* name, int32_t* found,
                        int32_t wanted);

// Opens (creating it with an empty directory when missing) and lists the
// target. 1, or 0 after "File Open Error" (no target then).
int OpenImportTarget(HWND owner, const char* path, std::vector<std::string>* rows);
// Reads the target's directory again (after Save, Verify Pnames).
int ReloadImportTarget(HWND owner, std::vector<std::string>* rows);
void CloseImportTarget();

// Save: the sources merged into the target and the file rewritten.
// selectedName/selectedRow: the target entry the sources go after (empty
// name: at the end). 1 when the file was written.
int SaveImport(HWND owner, const char* selectedName, uint32_t selectedRow);
// Inserts the entries of source row after *position (left on the last one
// inserted). The number inserted.
int InsertSourceRowIntoTarget(HWND owner, int32_t* position, int32_t row, FILE* source);

// The merge log's report of PNAMES entries no texture uses; their number.
int32_t ReportUnusedPnames(const LumpImage& pnames, const LumpImage& first, const LumpImage* second);
// The merge log's report of PNAMES names that neither the main WAD nor the
// target holds as a lump; their number.
int32_t CheckPnamesInWads(const char* mainWad, const char* targetPath, const LumpImage& pnames);
// "Verify Pnames" of the open target against mainWad. 1 when the reports
// were written.
int VerifyImportPnames(HWND owner, const char* mainWad);
