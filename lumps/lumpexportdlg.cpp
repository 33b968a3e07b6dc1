// lumpexportdlg.cpp - the lump export dialog and its exports.
#include "lumps/lumpexportdlg.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/controldisplay.h"
#include "common/controlsettings.h"
#include "common/dialoghooks.h"
#include "common/dlgutils.h"
#include "common/filedialogs.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "common/keypoll.h"
#include "common/messages.h"
#include "common/msglog.h"
#include "common/msgdialog.h"
#include "common/progress.h"
#include "common/utils_window.h"
#include "core/coresettings.h"
#include "core/fileio.h"
#include "core/savefile.h"
#include "core/lumpexport.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "core/wadchoosers.h"
#include "core/wadoutput.h"
#include "lumps/convoptions.h"
#include "lumps/levelpreview.h"
#include "lumps/lumpexports.h"
#include "lumps/lumpnames.h"
#include "lumps/preview.h"
#include "lumps/soundplay.h"
#include "lumps/wadbuild.h"
#include "pictures/lumpkinds.h"
#include "pictures/picboxes.h"
#include "pictures/piclumps.h"
#include "pictures/textables.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/window.h"

// Lists the lumps of the master directory, previews the current one and writes the selected ones
// to files. FillExportLumpList scans gMasterDir into gExportList, the list box handlers copy items
// into gExportSelection, and the export buttons work on that selection through RunExportButton. A
// single lump is saved through a file dialog; several go into a folder or, for WAD, can be grouped
// in one PWAD. gState carries the current name and preview row from the handlers to the paint
// code. ShowLumpExport resets it, and ExitExport empties both lists.
ExportOptions gExportOptions;
// The last answer to the PWAD question, offered again the next time. 0 writes the lumps one by one
// into a folder, another value writes one grouped PWAD.
uint16_t gExportPwadOption = 1;
// Held in the order of the lump list box: an item's listPosition is both its index here and its
// row there.
std::vector<LumpListItem> gExportList;
// Runs parallel to the selection list box, row for row, so a change to one must be made to the
// other.
std::vector<LumpListItem> gExportSelection;

namespace {

// ID_FILTER_FIRST starts a run of seven check boxes, 1065 to 1071, in the order of FilterFlag's
// table. The export buttons are not listed, since their ids are the EXPORT_ values themselves.
enum {
    ID_LUMPS = 1216,
    ID_SELECTION = 1217,
    ID_LUMP_NAME = 1248,
    ID_SELECTION_NAME = 1249,
    ID_LISTED = 1177,
    ID_SELECTED = 1178,
    ID_STATUS = 1168,
    ID_PREVIEW = 1280,
    ID_PICTURE_EXT = 1169,
    ID_MUSIC_EXT = 1170,
    ID_SOUND_EXT = 1171,
    ID_TRANSPARENT = 1172,
    ID_AUTO_OPTIONS = 1032,
    ID_ANALYZE = 1044,
    ID_SELECT_ALL = 107,
    ID_CLEAR = 101,
    ID_SHOW_SELECTED = 1043,
    ID_EXTERNAL = 1056,
    ID_PREVIEW_BOX = 1057,
    ID_SORTED = 1058,
    ID_FILTER_FIRST = 1065,
};

// An entry without a valid slot, or whose slot has no name, gives an empty string, so the result
// can be formatted without a null check.
const char* OwnerName(const WadEntry& e)
{
    return e.ownerSlot >= 0 && e.ownerSlot < WAD_SLOT_LIMIT && gWadSlots[e.ownerSlot].name ? gWadSlots[e.ownerSlot].name
                                                                                           : "";
}

// Maps a filter check box to its option: 1067 is index 2, midiMus. There is no range check; i must
// be 0 to 6, which InitExport's loop and the id test in LumpExportDlgProc keep.
uint16_t* FilterFlag(int i)
{
    uint16_t* flags[7] = {&gExportOptions.graphics, &gExportOptions.sounds, &gExportOptions.midiMus,
                          &gExportOptions.flats,    &gExportOptions.other,  &gExportOptions.control,
                          &gExportOptions.levels};
    return flags[i];
}

// The filter flag that lists a lump of kind and size.
uint16_t FilterFor(int32_t kind, int32_t size)
{
    switch (kind) {
    case LUMP_KIND_FLAT:
    case LUMP_KIND_SCREEN:
    case LUMP_KIND_SHORT_SCREEN:
    case LUMP_KIND_RAW_SIZED:
    case LUMP_KIND_IMGZ: return gExportOptions.flats;
    case LUMP_KIND_PIC:
    case LUMP_KIND_PNG: return gExportOptions.graphics;
    case LUMP_KIND_DOOMSOUND:
    case LUMP_KIND_WAVE: return gExportOptions.sounds;
    case LUMP_KIND_MUS:
    case LUMP_KIND_MIDI: return gExportOptions.midiMus;
    case LUMP_KIND_LEVEL: return gExportOptions.levels;
    // Kinds without a case, such as LUMP_KIND_OGG, count as other. An empty lump of such a kind is
    // listed under control instead.
    default: return size == 0 ? gExportOptions.control : gExportOptions.other;
    }
}

// These three turn the conversion options into extensions. WriteOne uses them for the Auto button
// and ShowExtensions shows them, so the dialog names what Auto will write.
std::string PictureExtension() { return gEditorSettings.exportKinds[0] ? ".PCX" : ".BMP"; }
std::string MusicExtension() { return gEditorSettings.exportKinds[1] ? ".MUS" : ".MID"; }
std::string SoundExtension() { return gEditorSettings.exportKinds[2] ? ".SND" : ".WAV"; }

void RefuseKind(HWND owner, const LumpListItem& item, const char* title, const char* text)
{
    // The clamp keeps a kind outside the table, such as -1, from indexing past gLumpKindNames; it
    // shows the nearest valid name instead.
    MessageWindow(owner, MSGW_INFO_CENTERED, title, Name8(item.name).c_str(), "", text, "",
                  gLumpKindNames[std::clamp(item.kind, 0, LUMP_KIND_COUNT - 1)], (const char*)nullptr);
}

// Whether button accepts the lump; else its message and 0. batch: the
// lump is one of several.
int AcceptsKind(HWND owner, int button, const LumpListItem& item, int batch)
{
    int32_t k = item.kind;
    bool level = k == LUMP_KIND_LEVEL;
    switch (button) {
    case EXPORT_LMP:
        if (level)
            RefuseKind(owner, item, "It's a Level", "Is a Level");
        return !level;
    case EXPORT_PCX:
    case EXPORT_BMP:
        if (!IsPictureKind(k)) {
            RefuseKind(owner, item, "Not Graphics", "Is not a graphics lump, it's");
            return 0;
        }
        return 1;
    case EXPORT_WAV:
        if (k != LUMP_KIND_DOOMSOUND && k != LUMP_KIND_WAVE) {
            RefuseKind(owner, item, "Not WAVE", "Is not a Wave lump, it's");
            return 0;
        }
        return 1;
    case EXPORT_MID:
    case EXPORT_MUS:
        if (k != LUMP_KIND_MUS && k != LUMP_KIND_MIDI) {
            RefuseKind(owner, item, "Not MID/MUS", "Is not a MUS/MIDI lump, it's");
            return 0;
        }
        return 1;
    case EXPORT_TXT:
        // A level is not refused outright here: the user may export its header text, and an answer
        // other than 1 counts as no.
        if (level)
            return MessageWindow(owner, MSGW_QUESTION | MSGW_CENTER_LINES, "A Level", Name8(item.name).c_str(), "",
                                 "Is a Level", "This will export the contents of the level header", "",
                                 "Press Y to continue", (const char*)nullptr) == 1;
        // Text is accepted by kind alone: a lump recognised as a picture, sound or music is
        // refused, and the content of a plain lump is not examined.
        if (k != LUMP_KIND_LUMP) {
            RefuseKind(owner, item, "Not text", "Is not a text lump, it's");
            return 0;
        }
        return 1;
    case EXPORT_AUTO:
        if (level) {
            MessageWindow(owner, MSGW_INFO_CENTERED, batch ? "Level" : "Not Levels", Name8(item.name).c_str(), "",
                          "Use WAD to save levels", (const char*)nullptr);
            return 0;
        }
        return 1;
    }
    return 1;
}

// Writes one accepted lump; path: the file without extension (batch), or
// null to ask through a save dialog. 1 written, 0 not.
int WriteOne(HWND owner, int button, const LumpListItem& item, const char* base, int append)
{
    std::string name = Name8(item.name);
    char path[260] = "";
    if (base)
        snprintf(path, sizeof path, "%s", base);
    // Bit 0 asks for the file name and bit 1 appends. A batch gives 0, a combined text batch 2,
    // and a single export 1.
    int flags = (base ? 0 : 1) | (append ? 2 : 0);
    // LumpExport gets a complete path, so the extension is added here. The append flag plays no
    // part for pictures.
    auto picture = [&](const std::string& extension) {
        if (base)
            snprintf(path, sizeof path, "%s%s", base, extension.c_str());
        return LumpExport(owner, extension.c_str(), name.c_str(), item.masterIndex, item.kind,
                          gDisplayConfig.transparentIndex, path, !base);
    };
    // SaveLump takes the extension as an argument of its own, so the path is passed without one.
    auto lump = [&](const std::string& extension) {
        return SaveLump(owner, name.c_str(), item.masterIndex, extension.c_str(), path, flags);
    };
    switch (button) {
    case EXPORT_LMP: return lump(".LMP");
    case EXPORT_PCX: return picture(".PCX");
    case EXPORT_BMP: return picture(".BMP");
    case EXPORT_WAV: return lump(".WAV");
    case EXPORT_MID: return lump(".MID");
    case EXPORT_MUS: return lump(".MUS");
    case EXPORT_TXT: return lump(".TXT");
    // Auto chooses by the lump's kind: pictures, sounds and music take the extension set in the
    // conversion options, and what is left is written as .LMP.
    case EXPORT_AUTO:
        if (IsPictureKind(item.kind))
            return picture(PictureExtension());
        if (item.kind == LUMP_KIND_DOOMSOUND || item.kind == LUMP_KIND_WAVE)
            return lump(SoundExtension());
        if (item.kind == LUMP_KIND_MUS || item.kind == LUMP_KIND_MIDI)
            return lump(MusicExtension());
        return lump(".LMP");
    case EXPORT_WAD: return lump(".WAD");
    }
    return 0;
}

// The folder of a batch, ending with '/'; empty when the user stopped.
std::string ChooseExportDirectory(HWND owner, int32_t count)
{
    if (count < 1) {
        MessageWindow(owner, MSGW_INFO_CENTERED, "No Lumps", "There are no LUMPs Selected", "",
                      "Please select at least 1 LUMP", (const char*)nullptr);
        return "";
    }
    char dir[256] = "";
    // Cancelling and choosing nothing end the same way: the empty string tells RunBatch to write
    // nothing.
    if (!ChooseDirectoryDialog(owner, "Directory for Saves", dir, 255, gProject.pwadDir) || !dir[0])
        return "";
    std::string folder = dir;
    // ExportBatchToFolder joins folder and lump name without a separator, so the slash has to be
    // there already.
    if (folder.back() != '/')
        folder += '/';
    if (MessageWindow(owner, MSGW_QUESTION | MSGW_CENTER_LINES, "Group Export",
                      FormatText("%d Lumps will be exported to", (int)count).c_str(), "", folder.c_str(), "",
                      "(once started escape stops Export too)", (const char*)nullptr) != 1)
        return "";
    return folder;
}

// Esc was pressed and the user wants the batch stopped.
int AskStopExport(HWND owner, int escape)
{
    // Esc can arrive two ways: escape is what StepProgress returned, and EscapePressed is asked
    // when that is 0.
    if (!escape && !EscapePressed())
        return 0;
    return ConfirmYesNo(owner, " Export Interrupted\n\nDo you want to stop ?");
}

void SetStatus(HWND owner, const std::string& text)
{
    // Does nothing without an owner or when the owner has no status control, so a batch can also
    // run for a window other than this dialog.
    if (owner && GetDlgItem(owner, ID_STATUS))
        SetDlgItemText(owner, ID_STATUS, text.c_str());
}

// A batch's screen updates (the progress bar, the status line) and its look
// at the keyboard for Esc, a few times a second: each goes through the
// window system and costs more than writing a lump. The first step is
// always shown.
class BatchScreenPace {
public:
    bool Due()
    {
        const DWORD now = GetTickCount();
        // The subtraction is unsigned, so it stays right when the tick counter wraps: from
        // 0xFFFFFF9C to 100 is 200 ms, which is due.
        if (started_ && now - last_ < kIntervalMs)
            return false;
        started_ = true;
        last_ = now;
        return true;
    }

private:
    // At 200 ms the screen is updated at most five times a second.
    static constexpr DWORD kIntervalMs = 200;
    bool started_ = false;
    // Has no meaning until started_ is set, since 0 is also a possible tick value.
    DWORD last_ = 0;
};

}  // namespace

// Writes the items of gExportSelection one after another. folder must end with '/'. A lump that is
// refused or has an unusable name is skipped and the batch goes on; Esc and a failed write end it,
// and both still pass through the closing steps below the loop.
void ExportBatchToFolder(HWND owner, int button, const std::string& folder)
{
    int32_t count = (int32_t)gExportSelection.size();
    int append = 0;
    // Combining is offered for a sorted text export in which all the names are equal, ignoring
    // case. Otherwise append stays 0 without a question.
    if (button == EXPORT_TXT && gExportOptions.sorted) {
        bool same = true;
        for (const LumpListItem& item : gExportSelection)
            same = same && strncasecmp(item.name, gExportSelection[0].name, 8) == 0;
        append = same && ConfirmYesNo(owner, "%s",
                                      "Do you want to combine them into 1 lump?\n\nAll names are duplicates\n\nIf you "
                                      "reply Y, then all these lumps will be combined into\na single file.  Any "
                                      "existing file with that name will have the data\nextended, NOT erased\n\n");
    }
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    ShowProgress(owner, FormatText("Saving %d Entries", (int)count).c_str(), PROGRESS_OPEN, count);
    // Each file is still written whole or not at all; the folder's names
    // are read once rather than looked up file by file.
    BeginSafeFileBatch(folder.c_str());
    LumpReadBatch reads;
    BatchScreenPace pace;
    std::string shown, last;
    int32_t written = 0;
    bool failed = false;
    for (int32_t i = 0; i < count; i++) {
        const bool due = pace.Due();
        // StepProgress and the Esc check run when an update is due, so between updates a lump
        // costs no window system call here. An Esc is therefore noticed at the next update, not at
        // the next lump.
        if (due && AskStopExport(owner, StepProgress(owner, i, count)))
            break;
        const LumpListItem& item = gExportSelection[i];
        std::string name = Name8(item.name);
        if (!CheckExportFileName(owner, name.c_str()))
            continue;
        if (button == EXPORT_WAD) {
            // A WAD takes a lump of any kind, so AcceptsKind is not asked. Instead the item is
            // checked to be in the master directory still.
            if (!GetLumpAtIndex(gMasterDir, name.c_str(), item.masterIndex, 0, nullptr, nullptr)) {
                ErrorBox(owner, " %s - Lump Name not found ?", name.c_str());
                continue;
            }
        } else if (!AcceptsKind(owner, button, item, 1)) {
            continue;
        }
        last = folder + name;
        // shown remembers what the status line displays; comparing it with last after the loop
        // tells whether the final lump still has to be named.
        if (due)
            SetStatus(owner, shown = last);
        // The counter is compared before and after the write because a result of 0 from WriteOne
        // does not say why nothing was written.
        const int failedBefore = gFailedFileWrites;
        written += WriteOne(owner, button, item, last.c_str(), append);
        // A full disk or a folder gone fails every later file alike: the
        // first file that could not be written ends the batch.
        if (gFailedFileWrites != failedBefore) {
            failed = true;
            break;
        }
    }
    // The final state is always drawn: the bar full, the last lump named.
    if (last != shown)
        SetStatus(owner, last);
    gProgressThreshold = -1;
    StepProgress(owner, count, count);
    // Pairs with BeginSafeFileBatch. The loop is left by break and never by return, so that this
    // call and the closing of the progress window are always reached.
    EndSafeFileBatch();
    StepProgress(owner, 100, 100);
    ShowProgress(owner, "", PROGRESS_CLOSE, 0);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // Told after the progress window is closed and the cursor restored. written leaves out skipped
    // lumps, so the two numbers can differ by more than the failed file.
    if (failed)
        MessageWindow(owner, MSGW_INFO_CENTERED, "Export Stopped", "A file could not be written", "",
                      FormatText("%d of %d Lumps were exported to", (int)written, (int)count).c_str(), folder.c_str(),
                      (const char*)nullptr);
}

namespace {

// The batch of several lumps into a folder the user chooses.
void RunBatch(HWND owner, int button)
{
    std::string folder = ChooseExportDirectory(owner, (int32_t)gExportSelection.size());
    if (!folder.empty())
        ExportBatchToFolder(owner, button, folder);
}

// The grouped PWAD of the selection: lumps and levels (the entries of a
// level's group that its marker's file holds).
void WriteSelectionPwad(HWND owner)
{
    char path[257] = "";
    if (!SaveFileDialog(owner, "Grouped PWAD", path, 256, 1712, 1, 0) || !path[0])
        return;
    // Tested before BeginWadOutput, so a file in use is not opened for writing.
    if (IsFileInUse(path, 1, 0) != 0)
        return;
    WadOutput out;
    if (!BeginWadOutput(&out, path, "PWAD"))
        return;
    LumpReadBatch reads;
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    int32_t count = (int32_t)gExportSelection.size();
    ShowProgress(owner, FormatText("Saving %d Entries", (int)count).c_str(), PROGRESS_OPEN, count);
    for (int32_t i = 0; i < count && !out.failed; i++) {
        // Stopping leaves the loop but not the function: FinishWadOutput still runs on what was
        // copied so far.
        if (AskStopExport(owner, StepProgress(owner, i, count)))
            break;
        const LumpListItem& item = gExportSelection[i];
        std::string name = Name8(item.name);
        SetStatus(owner, name);
        int format = 0, group = 1;
        WadEntry* e = GetLumpAtIndex(gMasterDir, name.c_str(), item.masterIndex, 0, &format, &group);
        if (!e) {
            ErrorBox(owner, " %s - Lump Name not found ?", name.c_str());
            continue;
        }
        // A lump that is not a level is copied alone, whatever group count came back.
        if (format == 0)
            group = 1;
        for (int32_t k = 0; k < group && !out.failed; k++) {
            // e points into the master directory, where the group's entries follow one another. If
            // the marker belongs to slot 2 and the entry at k = 11 to slot 3, that entry is left
            // out.
            if (k == 0 || e[k].ownerSlot == e->ownerSlot)
                CopyEntryToOutput(&out, &e[k], Name8(e[k].name).c_str());
        }
    }
    StepProgress(owner, 100, 100);
    ShowProgress(owner, "", PROGRESS_CLOSE, 0);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    FinishWadOutput(&out);
}

// Counts levels and other lumps, then chooses the form: one plain lump goes through a save dialog,
// several plain lumps follow the user's PWAD choice, and a selection with a level becomes one
// grouped PWAD.
void ExportWad(HWND owner, int32_t current)
{
    int32_t levels = 0, others = 0;
    for (const LumpListItem& item : gExportSelection) {
        if (item.kind != LUMP_KIND_LEVEL) {
            others++;
            continue;
        }
        std::string name = Name8(item.name);
        int format = 0, group = 0;
        WadEntry* e = GetLumpAtIndex(gMasterDir, name.c_str(), item.masterIndex, 0, &format, &group);
        // This check covers the whole selection before anything is written, so a level that does
        // not fit the game stops the export without leaving a file.
        if (e && format == 2 && gLevelLumpCount < 12) {
            ErrorBox(owner,
                     " %s - Level to be exported does not belong to this game\n\nSave the level first, then Exit and "
                     "start over",
                     name.c_str());
            return;
        }
        levels++;
    }
    if (levels == 0 && others == 1) {
        // others is 1 here, so the clamp gives 0 whatever current is, including the -1 of a list
        // box without a selected row.
        const LumpListItem& item = gExportSelection[std::clamp(current, 0, others - 1)];
        SaveLump(owner, Name8(item.name).c_str(), item.masterIndex, ".WAD", nullptr, 1);
        return;
    }
    if (levels == 0) {
        // Works on a copy, so cancelling the question leaves the remembered answer as it was.
        uint16_t choice = gExportPwadOption;
        if (!AskLumpExportPwadOption(owner, &choice))
            return;
        gExportPwadOption = choice;
        if (choice == 0) {
            RunBatch(owner, EXPORT_WAD);
            return;
        }
    } else if (others > 0) {
        // This is a notice and not a question. The way out is the save dialog that
        // WriteSelectionPwad opens next.
        MessageWindow(owner, MSGW_INFO_CENTERED, "Levels and Data",
                      FormatText("%d levels and %d lumps selected", (int)levels, (int)others).c_str(), "",
                      "To save levels individually", "", "Do them one at a time", "", "Cancel the next prompt to quit",
                      (const char*)nullptr);
    }
    WriteSelectionPwad(owner);
}

}  // namespace

// Rebuilds gExportList from the master directory and, when dlg has the list box, its rows too; the
// result is the number listed. With reset 0 a selection of several lumps is marked again in the
// new rows.
int32_t FillExportLumpList(HWND dlg, int sorted, int pwadOnly, int reset)
{
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    int32_t n = gMasterDir->entryCount;
    ShowProgress(dlg, FormatText("Scanning %d Entries", (int)n).c_str(), PROGRESS_OPEN, n);
    gExportList.clear();
    LumpReadBatch reads;
    for (int32_t i = 0; i < n; i++) {
        StepProgress(dlg, i, n);
        const WadEntry& e = gMasterDir->entries[i];
        if (memcmp(e.name, MASTER_FREE_ENTRY, 8) == 0)
            continue;
        int group = 1;
        int format = LevelLumpCount(&e, i, n, &group);
        int32_t kind = format > 0 ? (int32_t)LUMP_KIND_LEVEL : -1;
        // Skips the rest of the level: a marker at 40 with a group of 11 sets i to 50, and the
        // loop goes on at 51. This comes before the filters, so that the lumps of a level that is
        // filtered out are not listed by themselves.
        if (format > 0)
            i += std::max(group, 1) - 1;
        // Slot 0 and entries without an owner are left out, so files loaded in slots from 1 up
        // remain.
        if (pwadOnly && e.ownerSlot < 1)
            continue;
        // Asked for entries that are not levels, where i has not been moved and still is the
        // entry's own index.
        if (kind < 0)
            GetLumpKind(nullptr, i, nullptr, &kind);
        if (!FilterFor(kind, e.size))
            continue;
        // Listed under "Graphics" still, but exported as the plain lump it is.
        kind = ListKindFrom(i, kind);
        LumpListItem item{};
        memcpy(item.name, e.name, 8);
        item.offset = e.offset;
        item.size = e.size;
        // Taken from e and not from i, which for a level already stands on the last entry of the
        // group. The marker at 40 keeps index 40.
        item.masterIndex = (int32_t)(&e - gMasterDir->entries);
        item.kind = kind;
        gExportList.push_back(item);
    }
    // A stable sort keeps lumps of equal name in directory order, so duplicates appear in the
    // order they were loaded.
    if (sorted)
        std::stable_sort(gExportList.begin(), gExportList.end(), [](const LumpListItem& a, const LumpListItem& b) {
            return strncasecmp(a.name, b.name, 8) < 0;
        });
    // Numbered after sorting, because RemoveFromSelection uses listPosition as the row in the list
    // box.
    for (int32_t i = 0; i < (int32_t)gExportList.size(); i++)
        gExportList[i].listPosition = i;
    HWND list = dlg ? GetDlgItem(dlg, ID_LUMPS) : nullptr;
    if (list) {
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        std::vector<std::string> lines;
        lines.reserve(gExportList.size());
        for (const LumpListItem& item : gExportList)
            lines.push_back(Name8(item.name));
        // The lines are collected first and handed over in one call, in the order of gExportList.
        AddListBoxStrings(list, lines);
    }
    StepProgress(dlg, 100, 100);
    ShowProgress(dlg, "", PROGRESS_CLOSE, 0);
    if (list && !reset && gExportSelection.size() > 1)
        for (const LumpListItem& item : gExportSelection) {
            LRESULT at = SendMessage(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)Name8(item.name).c_str());
            if (at != LB_ERR && SendMessage(list, LB_GETSEL, (WPARAM)at, 0) <= 0)
                SendMessage(list, LB_SETSEL, 1, at);
        }
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return (int32_t)gExportList.size();
}

void AnalyzePaletteUse(HWND owner)
{
    // Without an open log there is nowhere to report to, so the palette is not counted either.
    if (!OpenMergeLog(owner))
        return;
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    uint8_t used[256];
    int unused = CountUnusedPaletteIndexes(used);
    // The result is also kept in gPaletteUse, so it outlives this function. A nonzero byte marks
    // an index in use.
    memcpy(gPaletteUse, used, 256);
    if (unused == 0) {
        WriteMergeLog("All Palette Pixels are used", nullptr);
    } else {
        WriteMergeLog(FormatText("\nTotal Palette Pixels not used by any graphic = %d\n", unused).c_str(), nullptr);
        std::string line;
        int onLine = 0;
        for (int k = 0; k < 256; k++) {
            if (used[k])
                continue;
            line += FormatText("%03d,", k);
            // Sixteen numbers go on a line: 40 unused indexes make lines of 16, 16 and 8, the last
            // one written after the loop.
            if (++onLine == 16) {
                WriteMergeLog(line.c_str(), "\n", nullptr);
                line.clear();
                onLine = 0;
            }
        }
        if (onLine)
            WriteMergeLog(line.c_str(), "\n", nullptr);
    }
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    ShowMergeLog(owner, "Pixels used Log");
}

// Dispatches by the size of the selection. WAD is handled first because ExportWad makes its own
// choice between one lump and several; current matters to that path alone.
void RunExportButton(HWND owner, int button, int32_t current)
{
    if (gExportSelection.empty()) {
        MessageWindow(owner, MSGW_INFO_CENTERED, "Select something", "Please select an entry", (const char*)nullptr);
        return;
    }
    if (button == EXPORT_WAD) {
        ExportWad(owner, current);
        return;
    }
    if (gExportSelection.size() > 1) {
        RunBatch(owner, button);
        return;
    }
    const LumpListItem& item = gExportSelection[0];
    // The null base makes WriteOne ask for the file name.
    if (AcceptsKind(owner, button, item, 0))
        WriteOne(owner, button, item, nullptr, 0);
}

// ---- the dialog ----

namespace {

// Shared by the dialog procedure and the preview window, which meet in this state and not through
// messages with data. previewList and previewRow together name the item to draw.
struct ExportDialogState {
    char* callerName = nullptr;  // 9 bytes: the current name goes back here
    char currentName[9] = "";
    int previewList = 0;  // 0 lump list, 1 selection
    int32_t previewRow = -1;
    // Set when a lump becomes current and cleared by the paint that plays it, so that uncovering
    // the window does not start the sound again.
    int playPending = 0;
    // One flag per name edit, 1 while it has the focus. Typed uses it to tell the user's typing
    // from text set by the program.
    int typing[2] = {0, 0};
    // The text view made by ShowLumpAsText. It is closed before the next paint and when the dialog
    // ends.
    HWND previewChild = nullptr;
};
ExportDialogState gState;

HWND List(HWND dlg, int which) { return GetDlgItem(dlg, which ? ID_SELECTION : ID_LUMPS); }

void ShowExportCounts(HWND dlg)
{
    SetDlgItemText(dlg, ID_LISTED, FormatText("%d\nActive", (int)gExportList.size()).c_str());
    SetDlgItemText(dlg, ID_SELECTED, FormatText("%d\nSelected", (int)gExportSelection.size()).c_str());
}

void ShowExtensions(HWND dlg)
{
    SetDlgItemText(dlg, ID_PICTURE_EXT, PictureExtension().c_str());
    SetDlgItemText(dlg, ID_MUSIC_EXT, MusicExtension().c_str());
    SetDlgItemText(dlg, ID_SOUND_EXT, SoundExtension().c_str());
    SetDlgItemText(dlg, ID_TRANSPARENT, FormatText("%d", (int)gDisplayConfig.transparentIndex).c_str());
}

// Draws nothing itself: it records what to show and invalidates the preview, and
// PaintExportPreview does the work when WM_PAINT arrives.
void Preview(HWND dlg, int which, int32_t row, int play)
{
    gState.previewList = which;
    gState.previewRow = row;
    gState.playPending = play;
    InvalidateRect(GetDlgItem(dlg, ID_PREVIEW), nullptr, 1);
}

void SetCurrent(HWND dlg, int which, int32_t row)
{
    const std::vector<LumpListItem>& items = which ? gExportSelection : gExportList;
    // Covers the -1 that a list box returns when it has no row. The previous name and preview then
    // stay.
    if (row < 0 || row >= (int32_t)items.size())
        return;
    snprintf(gState.currentName, sizeof gState.currentName, "%s", Name8(items[row].name).c_str());
    Preview(dlg, which, row, 1);
}

// The current name shown in a list's edit; the change it notifies is the
// program's, not typing.
void ShowNameInEdit(HWND dlg, int which)
{
    // SetDlgItemText sends EN_CHANGE before it returns, so the flag has to be 0 during the call.
    // The old value is put back because the edit may have the focus at that moment.
    int typing = gState.typing[which];
    gState.typing[which] = 0;
    SetDlgItemText(dlg, which ? ID_SELECTION_NAME : ID_LUMP_NAME, gState.currentName);
    gState.typing[which] = typing;
}

void FillSelectionBox(HWND dlg)
{
    HWND box = List(dlg, 1);
    SendMessage(box, LB_RESETCONTENT, 0, 0);
    std::vector<std::string> lines;
    lines.reserve(gExportSelection.size());
    for (const LumpListItem& item : gExportSelection)
        lines.push_back(Name8(item.name));
    AddListBoxStrings(box, lines);
}

void LumpListChanged(HWND dlg)
{
    HWND list = List(dlg, 0);
    // The caret row is the one the user touched last. It becomes the current lump even when the
    // click has just deselected it.
    int32_t caret = (int32_t)SendMessage(list, LB_GETCARETINDEX, 0, 0);
    int n = (int)SendMessage(list, LB_GETSELCOUNT, 0, 0);
    // LB_GETSELCOUNT can return -1 as an error, which the max turns into an empty vector.
    std::vector<int> rows((size_t)std::max(n, 0));
    if (n > 0)
        n = (int)SendMessage(list, LB_GETSELITEMS, (WPARAM)n, (LPARAM)rows.data());
    // Cut to the number of rows actually delivered, so that unfilled zeros are not taken for row
    // 0.
    rows.resize((size_t)std::max(n, 0));
    std::sort(rows.begin(), rows.end());
    // The selection is rebuilt from the rows marked in the lump list, so the selection is kept in
    // list order and not in the order of the clicks.
    gExportSelection.clear();
    for (int row : rows)
        if (row >= 0 && row < (int)gExportList.size())
            gExportSelection.push_back(gExportList[row]);
    FillSelectionBox(dlg);
    SetCurrent(dlg, 0, caret);
    // Comes after SetCurrent, which has just set currentName. A lump that was deselected is not
    // found, and the selection box then gets no current row.
    LRESULT at = SendMessage(List(dlg, 1), LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)gState.currentName);
    if (at != LB_ERR)
        SendMessage(List(dlg, 1), LB_SETCURSEL, (WPARAM)at, 0);
    ShowNameInEdit(dlg, 0);
    ShowExportCounts(dlg);
}

void SelectionChanged(HWND dlg)
{
    int32_t row = (int32_t)SendMessage(List(dlg, 1), LB_GETCURSEL, 0, 0);
    SetCurrent(dlg, 1, row);
    ShowNameInEdit(dlg, 1);
    ShowExportCounts(dlg);
}

// A double click takes the lump out of the selection and deselects it in
// the lump list, wherever it stands there.
void RemoveFromSelection(HWND dlg)
{
    int32_t row = (int32_t)SendMessage(List(dlg, 1), LB_GETCURSEL, 0, 0);
    if (row < 0 || row >= (int32_t)gExportSelection.size())
        return;
    // Read before the erase below. Matching goes by master index, since the same name can be
    // listed more than once.
    int32_t master = gExportSelection[row].masterIndex;
    for (const LumpListItem& item : gExportList)
        if (item.masterIndex == master)
            SendMessage(List(dlg, 0), LB_SETSEL, 0, item.listPosition);
    gExportSelection.erase(gExportSelection.begin() + row);
    SendMessage(List(dlg, 1), LB_DELETESTRING, (WPARAM)row, 0);
    // The cursor goes to the row above the removed one, from 3 to 2, and stays at 0 when the first
    // row goes.
    SendMessage(List(dlg, 1), LB_SETCURSEL, (WPARAM)std::max(row - 1, 0), 0);
    ShowExportCounts(dlg);
}

void ClearSelection(HWND dlg)
{
    gExportSelection.clear();
    SendMessage(List(dlg, 1), LB_RESETCONTENT, 0, 0);
    // Row -1 addresses all rows of a list box with multiple selection, here to deselect them and
    // in SelectAll to select them.
    SendMessage(List(dlg, 0), LB_SETSEL, 0, -1);
    ShowExportCounts(dlg);
}

void SelectAll(HWND dlg)
{
    // The copy keeps the list's order, so both boxes show the same rows.
    gExportSelection = gExportList;
    FillSelectionBox(dlg);
    SendMessage(List(dlg, 0), LB_SETSEL, 1, -1);
    ShowExportCounts(dlg);
}

// Runs on each EN_CHANGE of a name edit. Typed text is matched against the list by
// SelectListBoxName; text set by the program is looked up as the exact current name. A row found
// either way becomes the current lump.
void Typed(HWND dlg, int which)
{
    HWND edit = GetDlgItem(dlg, which ? ID_SELECTION_NAME : ID_LUMP_NAME);
    HWND list = List(dlg, which);
    int32_t index = -1;
    if (gState.typing[which]) {
        char buffer[9] = "", out[8] = {};
        SelectListBoxName(0, edit, list, nullptr, &index, buffer, out);
        if (index >= 0 && which)
            SendMessage(list, LB_SETCURSEL, (WPARAM)index, 0);
    } else {
        // The program set the text: the caret goes to the current name.
        LRESULT at = SendMessage(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)gState.currentName);
        if (at != LB_ERR) {
            index = (int32_t)at;
            // The selection box has one current row. In the lump list several rows can be
            // selected, so there the caret moves and the selected rows stay as they are.
            if (which)
                SendMessage(list, LB_SETCURSEL, (WPARAM)at, 0);
            else
                SendMessage(list, LB_SETCARETINDEX, (WPARAM)at, 0);
        }
    }
    if (index >= 0)
        SetCurrent(dlg, which, index);
}

std::string StatusAndDraw(HWND window, HDC dc)
{
    // A sound or song of the selection plays by itself.
    AutoPlayScope autoPlay;
    const std::vector<LumpListItem>& items = gState.previewList ? gExportSelection : gExportList;
    int32_t row = gState.previewRow;
    // The paint comes later than the request, and the lists may have been refilled or shortened in
    // between. A row that no longer exists gives an error line instead of a read outside the
    // vector.
    if (row < 0 || row >= (int32_t)items.size())
        return FormatText("%8s ERROR - name not found?", gState.currentName);
    const LumpListItem& item = items[row];
    if (item.masterIndex < 0 || item.masterIndex >= gMasterDir->entryCount)
        return FormatText("%8s ERROR - name not found?", gState.currentName);
    const WadEntry& e = gMasterDir->entries[item.masterIndex];
    std::string name = Name8(item.name);
    std::string file = OwnerName(e);
    // With the preview off the status line is made from the directory entry alone; the lump's file
    // is not read and nothing plays.
    if (!gExportOptions.preview)
        return FormatText("%d %8s data %d %-.80s", (int)item.masterIndex, name.c_str(), (int)e.size, file.c_str());
    FILE* stream = EntryStream(e);
    std::string status =
        FormatText("%d %8s %s %d %-.80s", (int)item.masterIndex, name.c_str(),
                   gLumpKindNames[std::clamp(item.kind, 0, LUMP_KIND_COUNT - 1)], (int)e.size, file.c_str());
    int play = gState.playPending;
    // Cleared before the lump is drawn, so a later repaint of the same lump finds 0 and stays
    // silent.
    gState.playPending = 0;
    switch (item.kind) {
    case LUMP_KIND_FLAT:
    case LUMP_KIND_SCREEN:
    case LUMP_KIND_SHORT_SCREEN:
    case LUMP_KIND_RAW_SIZED: DrawRawFromFile(window, dc, 1, stream, nullptr, e.offset, e.size, 1, item.kind); break;
    case LUMP_KIND_PIC: DrawPatchFromFile(window, dc, 1, stream, nullptr, e.offset, e.size); break;
    case LUMP_KIND_IMGZ: DrawImgzFromFile(window, dc, 1, stream, nullptr, e.offset, e.size); break;
    case LUMP_KIND_PNG: DrawPngFromFile(window, dc, 1, stream, nullptr, e.offset, e.size); break;
    case LUMP_KIND_LEVEL: DrawWadFileLevelPreview(window, dc, stream, name.c_str(), -1); break;
    case LUMP_KIND_DOOMSOUND:
    case LUMP_KIND_WAVE: {
        // The sound's channels, bits and rate, from its header: shown on
        // every paint, played only when it became current.
        SoundInfo info{};
        // When the header cannot be read, the general status line made above is kept.
        if (ReadSoundFormat(stream, nullptr, e.offset, e.size, item.kind, &info))
            status = FormatText("%d %8s %s %hd %hdx%d %-.80s", (int)item.masterIndex, name.c_str(),
                                item.kind == LUMP_KIND_WAVE ? "WAVE" : "Sound", (short)info.channels, (short)info.bits,
                                (int)info.rate, file.c_str());
        if (play) {
            StopAllSounds();
            if (item.kind == LUMP_KIND_WAVE)
                PlayWavLump(window, stream, nullptr, e.offset, e.size, 1);
            else
                PlayDoomSoundLump(window, stream, e.offset, e.size, 1);
        }
        break;
    }
    case LUMP_KIND_MUS:
    case LUMP_KIND_MIDI:
        // The icon is drawn on each paint, the song is started just when play is set. Sounds are
        // stopped first so that two do not overlap.
        ShowMusicIcon(window);
        if (play) {
            StopAllSounds();
            if (item.kind == LUMP_KIND_MUS)
                PlayMusLump(window, stream, e.offset, e.size);
            else
                PlayMidiLump(window, stream, nullptr, e.offset, e.size);
        }
        break;
    case LUMP_KIND_FLAC: ShowFlacIcon(window); break;
    case LUMP_KIND_FONT: ShowFontIcon(window); break;
    case LUMP_KIND_OGG: ShowOggIcon(window); break;
    default:
        status = FormatText("%d %8s data %d %-.80s", (int)item.masterIndex, name.c_str(), (int)e.size, file.c_str());
        // A level's marker or lump has no picture of its own: the game's
        // title stands for it.
        if (IsLevelLumpName(name.c_str()) != 0)
            DrawGameTitlePicture(window, dc);
        else if (e.size > 0)
            ShowLumpAsText(window, dc, &gState.previewChild, 0, 0, 0, file.c_str(), e.offset, e.size);
        break;
    }
    return status;
}

void PaintExportPreview(HWND window)
{
    // The text view of the previous lump is a child window and would cover the new picture, so it
    // goes before anything is drawn.
    DestroyWindowIfOpen(&gState.previewChild);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, gDialogFillBrush);
    std::string status = StatusAndDraw(window, dc);
    EndPaint(window, &ps);
    // Drawing and status come from one pass, since the sound details are known only after the
    // header was read. The status control belongs to the dialog, the parent of the preview window.
    SetDlgItemText(GetParent(window), ID_STATUS, status.c_str());
}

void EnsureExportClass()
{
    WNDCLASS existing;
    // The class stays registered after the dialog closes, and registering the same name again
    // would fail, so later openings return here.
    if (GetClassInfo(GetProgramInstance(), "LumpExportClass", &existing))
        return;
    WNDCLASS wc;
    wc.lpfnWndProc = LumpExportClassProc;
    wc.hInstance = GetProgramInstance();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "LumpExportClass";
    RegisterClass(&wc);
}

void InitExport(HWND dlg, int sorted)
{
    CenterDialog(dlg, 0);
    gState.typing[0] = gState.typing[1] = 0;
    gState.previewRow = -1;
    // Starts off at each opening, unlike the filters, preview and sorting, which keep their values
    // in gExportOptions.
    gExportOptions.externalOnly = 0;
    // The argument can switch sorting on but not off: 0 leaves the user's earlier setting in
    // force.
    if (sorted)
        gExportOptions.sorted = 1;
    CheckDlgButton(dlg, ID_EXTERNAL, 0);
    CheckDlgButton(dlg, ID_PREVIEW_BOX, gExportOptions.preview);
    CheckDlgButton(dlg, ID_SORTED, gExportOptions.sorted);
    for (int i = 0; i < 7; i++)
        CheckDlgButton(dlg, ID_FILTER_FIRST + i, *FilterFlag(i));
    ShowExtensions(dlg);
    gExportSelection.clear();
    FillExportLumpList(dlg, gExportOptions.sorted, 0, 1);
    // Without a name from the caller the first listed lump becomes current; with an empty list the
    // name stays empty.
    if (!gState.currentName[0] && !gExportList.empty())
        snprintf(gState.currentName, sizeof gState.currentName, "%s", Name8(gExportList[0].name).c_str());
    ShowExportCounts(dlg);
    // Must follow the filling of the list. Setting the text raises EN_CHANGE, and Typed then looks
    // the name up, moves the caret to it and starts the first preview.
    ShowNameInEdit(dlg, 0);
}

void AutoOptions(HWND dlg)
{
    // The extensions are shown again when the options dialog reports a change, as they depend on
    // those options.
    if (EditLumpConversionOptions(dlg, LUMP_OPTIONS_EXPORT))
        ShowExtensions(dlg);
}

void Rebuild(HWND dlg, int reset)
{
    // The selection is dropped before the refill, so FillExportLumpList finds nothing to mark
    // again.
    if (reset)
        ClearSelection(dlg);
    FillExportLumpList(dlg, gExportOptions.sorted, gExportOptions.externalOnly, reset);
    ShowExportCounts(dlg);
}

void ExitExport(HWND dlg)
{
    StopAllSounds();
    DestroyWindowIfOpen(&gState.previewChild);
    // Handing the name back on exit is how the caller learns which lump was current last. It needs
    // room for eight characters and a NUL.
    if (gState.callerName)
        snprintf(gState.callerName, 9, "%s", gState.currentName);
    gExportList.clear();
    gExportSelection.clear();
    RestoreDisplayColorTables();
    EndDialog(dlg, 0);
}

}  // namespace

LRESULT LumpExportClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PaintExportPreview(window);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

intptr_t LumpExportDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: InitExport(dlg, (int)lParam); return 1;
    // A click with the right button closes the dialog by way of IDCANCEL, so ExitExport runs here
    // too.
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_COMMAND: {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case ID_LUMPS:
            if (code == LBN_SELCHANGE)
                LumpListChanged(dlg);
            return 1;
        case ID_SELECTION:
            if (code == LBN_SELCHANGE)
                SelectionChanged(dlg);
            else if (code == LBN_DBLCLK)
                RemoveFromSelection(dlg);
            return 1;
        case ID_LUMP_NAME:
        case ID_SELECTION_NAME: {
            int which = id == ID_SELECTION_NAME;
            // The focus messages keep the typing flag, which decides what Typed makes of the next
            // EN_CHANGE.
            if (code == EN_SETFOCUS)
                gState.typing[which] = 1;
            else if (code == EN_KILLFOCUS)
                gState.typing[which] = 0;
            else if (code == EN_CHANGE)
                Typed(dlg, which);
            return 1;
        }
        case EXPORT_LMP:
        case EXPORT_WAD:
        case EXPORT_PCX:
        case EXPORT_BMP:
        case EXPORT_WAV:
        case EXPORT_MID:
        case EXPORT_TXT:
        case EXPORT_AUTO:
        case EXPORT_MUS: {
            int32_t current = (int32_t)SendMessage(List(dlg, 1), LB_GETCURSEL, 0, 0);
            // The control id is passed on as the button value, as both are the same EXPORT_
            // number. The selection row may be -1.
            RunExportButton(dlg, id, current);
            SetStatus(dlg, "");
            return 1;
        }
        case ID_AUTO_OPTIONS: AutoOptions(dlg); return 1;
        case ID_ANALYZE: AnalyzePaletteUse(dlg); return 1;
        case ID_SELECT_ALL: SelectAll(dlg); return 1;
        case ID_CLEAR: ClearSelection(dlg); return 1;
        // Changing a filter box just stores its flag; this button applies the filters by filling
        // the list anew.
        case ID_SHOW_SELECTED: Rebuild(dlg, 1); return 1;
        case ID_EXTERNAL:
            gExportOptions.externalOnly = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
            Rebuild(dlg, 1);
            return 1;
        case ID_SORTED:
            gExportOptions.sorted = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
            // Sorting changes the order and not the set of lumps, so the selection is kept, unlike
            // with ID_EXTERNAL.
            Rebuild(dlg, 0);
            return 1;
        case ID_PREVIEW_BOX:
            // The new value shows at the next paint; this handler does not ask for one. A sound
            // that is playing stops either way.
            gExportOptions.preview = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
            StopAllSounds();
            return 1;
        case IDHELP:
            if (gDialogHooks.showHelpTopic)
                gDialogHooks.showHelpTopic("Export Dialog Lump");
            return 1;
        case IDCANCEL: ExitExport(dlg); return 1;
        }
        // The seven filter boxes share this branch: id 1071 gives index 6, the levels flag.
        if (id >= ID_FILTER_FIRST && id < ID_FILTER_FIRST + 7) {
            *FilterFlag(id - ID_FILTER_FIRST) = IsDlgButtonChecked(dlg, id) == BST_CHECKED;
            return 1;
        }
        break;
    }
    }
    return 0;
}

void ShowLumpExport(HWND owner, char* name, int sorted)
{
    // The preview's window class has to exist before the dialog creates its controls.
    EnsureExportClass();
    // Starts each opening from a clean state, before the caller's name is put in, so no row or
    // pending sound of an earlier run remains.
    gState = ExportDialogState{};
    gState.callerName = name;
    if (name)
        snprintf(gState.currentName, sizeof gState.currentName, "%.8s", name);
    // Returns after EndDialog, when name already holds the last current lump. The sorted flag
    // reaches InitExport as the lParam of WM_INITDIALOG.
    DialogBoxParam(GetProgramInstance(), "LumpExport", owner, LumpExportDlgProc, (LPARAM)(sorted ? 1 : 0));
}
