// wadbuild.cpp - the IWAD, flat, sprite and texture WADs built from the
// master directory, and the palette export.
#include "lumps/wadbuild.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/progress.h"
#include "platform/lebytes.h"
#include "core/coresettings.h"
#include "core/fileio.h"
#include "core/gamedefs.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/wadchoosers.h"
#include "core/savefile.h"

// Builds new WADs out of the lumps in the master directory and writes the palette as a text file.
// The Make functions ask for options and a path, then call the Write functions, which select the
// entries. A WAD is begun, filled entry by entry through CopyEntryToOutput and finished, with
// out.failed ending the copy loops early. Missing markers or tables are detected before the output
// is begun. Source files are reached through SlotStream, which reopens closed ones on demand.
static constexpr uint32_t WAD_FILTER = 1712;

int LumpNameBegins(const char name[8], const char* prefix)
{
    size_t n = strlen(prefix);
    // Directory names are 8 bytes without a sure terminator; the limit on n keeps the comparison
    // inside them.
    return n <= 8 && strncasecmp(name, prefix, n) == 0;
}

FILE* SlotStream(int slot)
{
    if (slot < 0 || slot >= WAD_SLOT_LIMIT)
        return nullptr;
    WadSlot* s = &gWadSlots[slot];
    // A slot reopened here is marked open, so later entries from the same file reuse the stream.
    // The stream belongs to the slot and callers do not close it.
    if (s->state == SLOT_CLOSED && s->name) {
        s->stream = OpenFileChecked(s->name, "rb", OPEN_NOT_FATAL);
        if (s->stream)
            s->state = SLOT_OPEN;
    }
    // Catches both a failed reopening and a slot in some other state, so a caller that gets null
    // knows the user was told.
    if (s->state != SLOT_OPEN || !s->stream) {
        ErrorBox(CoreMainWindow(), "File %d\n\n%s\n\ncan not be read", slot, s->name ? s->name : "");
        return nullptr;
    }
    return s->stream;
}

int IsMasterPlaceholder(const WadEntry* entry)
{
    if (memcmp(entry->name, MASTER_FREE_ENTRY, 8) == 0)
        return 1;
    // All three conditions must hold before the name is looked at: an empty BEHAVIOR with an
    // offset of its own, or one from another file, is a real entry and is copied.
    if (entry->ownerSlot != 0 || entry->size != 0 || entry->offset != 0)
        return 0;
    return LumpNamesEqual(entry->name, "BEHAVIOR") || LumpNamesEqual(entry->name, "SCRIPTS") ||
           LumpNameBegins(entry->name, "GL_");
}

int CopyEntryToOutput(WadOutput* out, const WadEntry* entry, const char* name)
{
    // Empty entries such as markers have no bytes to fetch, so their source file need not be
    // readable.
    if (entry->size <= 0)
        return CopyLumpToOutput(out, nullptr, 0, 0, name);
    FILE* source = SlotStream(entry->ownerSlot);
    if (!source) {
        // CopyLumpToOutput is not reached on this path, so the failure has to be recorded here for
        // the loops to stop.
        out->failed = 1;
        return 0;
    }
    return CopyLumpToOutput(out, source, entry->offset, entry->size, name);
}

// --- the IWAD ---

int WriteIwad(const char* path)
{
    FILE* main = SlotStream(0);
    // The size feeds only the progress display, but a failure to get it ends the job before any
    // output is begun.
    int32_t mainSize = main ? GetStreamSize(main, 1) : -1;
    if (mainSize < 0) {
        ErrorBox(CoreMainWindow(), "File Seekend Error?");
        return 0;
    }
    WadOutput out;
    if (!BeginWadOutput(&out, path, "IWAD"))
        return 0;
    // Rounded up to whole K: 1025 bytes give 2048 / 1024 = 2, while 1024 bytes give 1. The long
    // long constant keeps the sum from overflowing.
    std::string text = FormatText("Making IWAD %s (%dK)", path, (int)((mainSize + 1023LL) / 1024));
    ShowProgress(CoreMainWindow(), text.c_str(), PROGRESS_OPEN, mainSize);
    // Each entry is read from the file that owns it, so lumps that other open WADs put into the
    // master directory go into the IWAD too.
    for (int32_t i = 0; i < gMasterDirUsed && !out.failed; i++) {
        const WadEntry* e = &gMasterDir->entries[i];
        if (IsMasterPlaceholder(e))
            continue;
        CopyEntryToOutput(&out, e, e->name);
        StepProgress(CoreMainWindow(), out.position, mainSize);
    }
    ShowProgress(CoreMainWindow(), "", PROGRESS_CLOSE, 0);
    // Reached after a failed copy as well, with out.failed telling FinishWadOutput about it.
    return FinishWadOutput(&out);
}

// --- flats and sprites ---

// The master-directory index of the last entry named start and of the
// first entry after it named end (or the directory's end, with a warning).
// 0 after a message when start is missing.
static int FindMarkedRange(const char* start, const char* end, int32_t* first, int32_t* last)
{
    WadEntry* marker = FindLumpWithLevelCount(gMasterDir, start, 0, nullptr, nullptr);
    if (!marker) {
        ErrorBox(CoreMainWindow(), "Marker %s not found\n\nNothing was written", start);
        return 0;
    }
    *first = (int32_t)(marker - gMasterDir->entries);
    // The search begins behind the start marker, so an end marker that lies before it is not
    // taken.
    for (int32_t i = *first + 1; i < gMasterDirUsed; i++) {
        if (LumpNamesEqual(gMasterDir->entries[i].name, end)) {
            *last = i;
            return 1;
        }
    }
    *last = gMasterDirUsed - 1;
    // A missing end marker is only a warning: the range then runs to the last used entry and the
    // caller goes on.
    InfoBox(CoreMainWindow(), "Marker %s not found after %s\n\nThe entries up to the end of the directory were taken",
            end, start);
    return 1;
}

// Copies the range from start to end under their new marker names; the
// other entries keep their names.
static int WriteMarkedRange(const char* path, const char* text, const char* start, const char* end,
                            const char* newStart, const char* newEnd, const char* trailer)
{
    int32_t first, last;
    if (!FindMarkedRange(start, end, &first, &last))
        return 0;
    WadOutput out;
    if (!BeginWadOutput(&out, path, "PWAD"))
        return 0;
    // Both markers belong to the range: first 100 and last 104 make 5 steps.
    ShowProgress(CoreMainWindow(), FormatText("%s %s", text, path).c_str(), PROGRESS_OPEN, last - first + 1);
    for (int32_t i = first; i <= last && !out.failed; i++) {
        const WadEntry* e = &gMasterDir->entries[i];
        if (IsMasterPlaceholder(e))
            continue;
        // Only the markers are renamed. With F_START to FF_START, an entry FLOOR4_8 between them
        // keeps its name.
        std::string name;
        if (strncasecmp(e->name, start, 6) == 0)
            name = newStart;
        else if (LumpNamesEqual(e->name, end))
            name = newEnd;
        else
            name = Name8(e->name);
        CopyEntryToOutput(&out, e, name.c_str());
        StepProgress(CoreMainWindow(), i - first, last - first + 1);
    }
    if (trailer)
        AddEmptyOutputEntry(&out, trailer);
    ShowProgress(CoreMainWindow(), "", PROGRESS_CLOSE, 0);
    return FinishWadOutput(&out);
}

int WriteFlatPwad(const char* path, int useFF)
{
    // The last argument adds an empty F_END after the renamed end marker, so this WAD closes with
    // FF_END, F_END.
    if (useFF)
        return WriteMarkedRange(path, "Making FLATs", "F_START", "F_END", "FF_START", "FF_END", "F_END");
    return WriteMarkedRange(path, "Making FLATs", "F_START", "F_END", "F_START", "F_END", nullptr);
}

int WriteSpritePwad(const char* path, int useSS)
{
    if (useSS)
        return WriteMarkedRange(path, "Making Sprites", "S_START", "S_END", "SS_START", "SS_END", nullptr);
    return WriteMarkedRange(path, "Making Sprites", "S_START", "S_END", "S_START", "S_END", nullptr);
}

// --- textures ---

int WriteTexturePwad(const char* path, int includeTextureLumps)
{
    WadEntry* texture1 = includeTextureLumps ? FindLump(gMasterDir, "TEXTURE1", 0) : nullptr;
    WadEntry* texture2 = includeTextureLumps ? FindLump(gMasterDir, "TEXTURE2", 0) : nullptr;
    WadEntry* pnames = FindLump(gMasterDir, "PNAMES", 0);
    // TEXTURE1 is required only when the tables are to be included, PNAMES in both cases because
    // it lists the patches to copy.
    if ((includeTextureLumps && !texture1) || !pnames) {
        ErrorBox(CoreMainWindow(), "%s not found\n\nNothing was written", pnames ? "TEXTURE1" : "PNAMES");
        return 0;
    }
    std::vector<uint8_t> names;
    if (!ReadEntryBytes(pnames, &names))
        return 0;
    // The stored count is held between 0 and the names that fit the lump. At 2804 bytes there is
    // room for (2804 - 4) / 8 = 350 names, so a count of 400 becomes 350.
    int32_t count = names.size() >= 4 ? LeI32(names.data()) : 0;
    int32_t room = names.size() >= 4 ? (int32_t)((names.size() - 4) / 8) : 0;
    count = count < 0 ? 0 : count > room ? room : count;

    WadOutput out;
    if (!BeginWadOutput(&out, path, "PWAD"))
        return 0;
    ShowProgress(CoreMainWindow(), FormatText("Making Texture %s", path).c_str(), PROGRESS_OPEN, count);
    // The tables go first and P_START last, so that the patches copied below fall between P_START
    // and the P_END added after the loop. Without the tables the WAD holds patches alone.
    if (includeTextureLumps) {
        CopyEntryToOutput(&out, texture1, "TEXTURE1");
        if (texture2)
            CopyEntryToOutput(&out, texture2, "TEXTURE2");
        CopyEntryToOutput(&out, pnames, "PNAMES");
        AddEmptyOutputEntry(&out, "P_START");
    }
    for (int32_t i = 0; i < count && !out.failed; i++) {
        // The ninth byte ends names that fill all 8 letters.
        char name[9] = {};
        memcpy(name, &names[4 + (size_t)i * 8], 8);
        // The patch that the game draws: the last one loaded.
        const WadEntry* patch = FindLump(gMasterDir, name, 0);
        // A listed name without a lump is passed over and the export goes on.
        if (patch && !IsMasterPlaceholder(patch))
            CopyEntryToOutput(&out, patch, Name8(patch->name).c_str());
        StepProgress(CoreMainWindow(), i, count);
    }
    if (includeTextureLumps)
        AddEmptyOutputEntry(&out, "P_END");
    ShowProgress(CoreMainWindow(), "", PROGRESS_CLOSE, 0);
    return FinishWadOutput(&out);
}

// --- the palette ---

int WritePaletteFile(const char* path)
{
    // Looked up in the main file alone, so a PLAYPAL from another open WAD is not used. The 768
    // bytes required are 256 colours of 3 bytes, the first palette of the lump.
    WadDiskEntry* playpal = FindLumpInMainFile("PLAYPAL", 0);
    FILE* main = SlotStream(0);
    if (!playpal || !main || playpal->size < 768) {
        ErrorBox(CoreMainWindow(), "PLAYPAL not found\n\nNothing was written");
        return 0;
    }
    uint8_t colours[768];
    if (!ReadLumpAt(main, playpal->offset, sizeof colours, colours))
        return 0;
    // The JASC text format starts with its name, a version and the number of colours; one line of
    // red, green and blue in decimal follows for each colour.
    std::string text = "JASC-PAL\r\n0100\r\n256\r\n";
    for (int i = 0; i < 256; i++)
        text += FormatText("%d %d %d\r\n", colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2]);
    SafeFile file;
    if (!BeginSafeFile(&file, path)) {
        MessageWindow(CoreMainWindow(), MSGW_ERROR | MSGW_CENTER_LINES, "File Creation Error", "Unable to create", path,
                      (const char*)nullptr);
        return 0;
    }
    // Only a completely written file is committed; a failed write abandons it.
    if (!WadWrite(file.stream, text.data(), (int32_t)text.size())) {
        AbandonSafeFile(&file);
        return 0;
    }
    return CommitSafeFile(&file);
}

// --- the commands ---

// The save dialog; 1 with a path that the editor does not hold open.
static int AskOutputPath(HWND owner, const char* title, const char* proposal, char* path)
{
    snprintf(path, 256, "%s", proposal);
    if (!SaveFileDialog(owner, title, path, 256, WAD_FILTER, 1, 0) || !path[0])
        return 0;
    // The export reads from the open WADs while it writes, so one of them must not be its target.
    return IsFileInUse(path, 1, 0) == 0;
}

void MakeIwad(HWND owner)
{
    if (gProject.zdoomHexenFormat) {
        ErrorBox(owner, "You can't build an IWAD in ZDOOM-HEXEN mode\n\nSwitch to one of the DOOM projects to create "
                        "an IWAD\n\n-OR-\n\nUse CONVERTER (to be posted later)");
        return;
    }
    char path[256];
    if (AskOutputPath(owner, "IWAD name", "MYIWAD.WAD", path))
        WriteIwad(path);
}

void MakeFlatPwad(HWND owner)
{
    // The choice of marker names is made before the path is asked for; cancelling the save dialog
    // still writes nothing.
    int useFF = ConfirmYesNo(owner, "Select control modification:\n\nIf you Reply Y, F_START, F_END is\nchanged to "
                                    "FF_START, FF_END\nRefer to help for details.\n\nModify F_START to FF_START?");
    char path[256];
    if (AskOutputPath(owner, "Flat PWAD", "*.WAD", path))
        WriteFlatPwad(path, useFF);
}

void MakeSpritePwad(HWND owner)
{
    int useSS = ConfirmYesNo(owner, "Determine control modification.\n\nIf you Reply Y, S_START, S_END is\nchanged to "
                                    "SS_START, SS_END\nRefer to help for details.\n\nModify S_START to SS_START?");
    char path[256];
    if (AskOutputPath(owner, "Sprite PWAD", "*.WAD", path))
        WriteSpritePwad(path, useSS);
}

void MakeTexturePwad(HWND owner)
{
    // The answer decides whether TEXTURE1, TEXTURE2, PNAMES and the P_ markers accompany the
    // patches.
    int include = ConfirmYesNo(owner, "Determine control inclusion\n\nIf you Reply Y, all the control\ninformation is "
                                      "also saved,\nRefer to help for details.\n\nInclude TEXTURE & PNAME control?");
    char path[256];
    if (AskOutputPath(owner, "Texture PWAD", "*.WAD", path))
        WriteTexturePwad(path, include);
}

void ExportPalette(HWND owner)
{
    MessageWindow(owner, MSGW_QUESTION | MSGW_CENTER_LINES, "Type of Palette", "Create a PSP JASC file?", "",
                  "(N creates the binary file used by Voskmar)", (const char*)nullptr);
    // The buffer carries the proposed pattern into the dialog and the chosen path out of it.
    char path[256] = "*.PAL";
    if (!SaveFileDialog(owner, "Export Palette File", path, 256, WAD_FILTER, 1, 0) || !path[0])
        return;
    WritePaletteFile(path);
}
