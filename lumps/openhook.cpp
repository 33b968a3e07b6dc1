// openhook.cpp - the open dialog's preview.
#include "lumps/openhook.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "common/appstate.h"
#include "common/controlfile.h"
#include "common/controlsettings.h"
#include "common/dlgutils.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/openpreview.h"
#include "common/utils_window.h"
#include "core/filechoosers.h"
#include "core/fileio.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/wadread.h"
#include "lumps/preview.h"
#include "lumps/soundplay.h"
#include "pictures/lumpkinds.h"
#include "pictures/picfiles.h"
#include "platform/dialog.h"
#include "platform/midi.h"
#include "platform/sound.h"
#include "platform/window.h"

HWND gOpenPreviewProjectStatic = nullptr, gOpenPreviewStatusStatic = nullptr;

namespace {

enum { OPEN_NAME = 1248, OPEN_PREVIEW_CHECK = 1056, OPEN_LIST = 51, OPEN_PANE = 52 };

HWND gOpenDialog = nullptr;

void Repaint(HWND dlg) { InvalidateRect(GetDlgItem(dlg, OPEN_PANE), nullptr, 1); }

void EmptyList(HWND dlg) { SendDlgItemMessage(dlg, OPEN_LIST, LB_RESETCONTENT, 0, 0); }

}  // namespace

int ReadPreviewWad(const char* path, int64_t)
{
    CloseOpenPreviewWad();
    FILE* f = fopen(path, "rb");
    if (!f)
        return 0;
    // Only a directory inside the file with entries is listed; an entry
    // outside it is listed empty.
    WadDirectory dir;
    ReadWadDirectory(f, &dir);
    if (!dir.DirectoryInside() || dir.entries.empty()) {
        fclose(f);
        return 0;
    }
    const int32_t count = (int32_t)dir.entries.size();
    gPreviewSlot.entries = static_cast<WadEntry*>(MemAllocZeroed((size_t)count * sizeof(WadEntry)));
    for (int32_t i = 0; i < count; i++) {
        const WadDiskEntry& d = dir.entries[(size_t)i];
        WadEntry& e = gPreviewSlot.entries[i];
        if (dir.EntryInside((size_t)i)) {
            e.offset = d.offset;
            e.size = d.size;
        }
        memcpy(e.name, d.name, 8);
        e.entryNumber = i;
    }
    gPreviewSlot.name = gPreviewPath;
    gPreviewSlot.stream = f;
    gPreviewSlot.entryCount = count;
    gPreviewSlot.dirOffset = dir.header.dirOffset;
    gPreviewSlot.state = SLOT_OPEN;
    return 1;
}

int PreviewItemOf(const char* name)
{
    int item = 0;
    for (int32_t i = 0; i < gPreviewSlot.entryCount; i++) {
        WadEntry& e = gPreviewSlot.entries[i];
        if ((unsigned char)e.name[0] <= 0x1F)
            continue;
        if (LumpNamesEqual(e.name, name))
            return item;
        item++;
        int group = 1;
        if (LevelLumpCount(&e, i, gPreviewSlot.entryCount, &group) > 0)
            i += group - 1;
    }
    return -1;
}

namespace {

void ListPreviewWad(HWND dlg)
{
    EmptyList(dlg);
    memset(gPickedLevelName, 0, sizeof gPickedLevelName);
    gPickedLevelFormat = 0;
    // The lines go into the list in one step: the list is shown once.
    std::vector<std::string> lines;
    lines.reserve((size_t)gPreviewSlot.entryCount);
    for (int32_t i = 0; i < gPreviewSlot.entryCount; i++) {
        WadEntry& e = gPreviewSlot.entries[i];
        if ((unsigned char)e.name[0] <= 0x1F)
            continue;
        lines.emplace_back(e.name, strnlen(e.name, 8));
        int group = 1;
        int format = LevelLumpCount(&e, i, gPreviewSlot.entryCount, &group);
        if (format > 0) {
            if (!gPickedLevelFormat) {
                memcpy(gPickedLevelName, e.name, 8);
                gPickedLevelFormat = (uint16_t)format;
            }
            i += group - 1;
        }
    }
    if (!gPickedLevelFormat && gPreviewSlot.entryCount > 0)
        memcpy(gPickedLevelName, gPreviewSlot.entries[0].name, 8);
    AddListBoxStrings(GetDlgItem(dlg, OPEN_LIST), lines);
    if (!lines.empty())
        gPreviewKind = 4;
    gPreviewListIndex = 0;
}

// Whether the pane played the file it judged last as a WAV or a MIDI
// file, and why that was silent ("" when it sounded).
bool gPreviewPlayed = false;
std::string gPreviewSilence;

// The player took the song it was given: it plays, or its start failed
// for a reason MusicOutputError gives (a file it cannot read as a song
// leaves neither).
bool SongTaken() { return MidiPlaying() || MusicOutputError()[0] != 0; }

// The file at gPreviewPath judged by its bytes: its kind (0 when it cannot
// be read) and size. The stream is left open for a selection to play
// from; null when the file cannot be read. A BMP whose information header
// is not read keeps the name BMP, though no reader takes it.
FILE* JudgePreviewFile(char kindName[8], int32_t* kind, int64_t* fileSize)
{
    *kind = 0;
    *fileSize = 0;
    // A lump is at most 2 GiB; a larger file is judged by its start.
    FILE* f = CheckRegularFile(gPreviewPath, fileSize) == 1 ? fopen(gPreviewPath, "rb") : nullptr;
    if (f)
        DetectLumpKind(f, 0, (int32_t)std::min<int64_t>(*fileSize, INT32_MAX), kindName, kind, nullptr, nullptr,
                       nullptr);
    if (f && *kind == LUMP_KIND_LUMP && !BmpHeaderNotRead(gPreviewPath).empty())
        snprintf(kindName, 8, "BMP");
    return f;
}

// The file the dialog accepts, when the pane has not judged it (a name
// typed and Return, or the preview off): its kind, so that the dialog's
// checks judge the file named, not the last one selected. It does not play:
// the dialog is closing.
void JudgeAcceptedFile(const char* path)
{
    if (!path || (gPreviewEnabled && (strcmp(path, gPreviewPath) == 0 || SameFile(path, gPreviewPath))))
        return;
    snprintf(gPreviewPath, sizeof gPreviewPath, "%s", path);
    gPreviewPlayed = false;
    gPreviewSilence.clear();
    char kindName[8] = "LMP";
    int32_t kind = 0;
    int64_t fileSize = 0;
    if (FILE* f = JudgePreviewFile(kindName, &kind, &fileSize))
        fclose(f);
    gPreviewLumpKind = kind;
    gPreviewFileSize = (int32_t)std::min<int64_t>(fileSize, INT32_MAX);
}

void SelectionChanged(HWND dlg)
{
    // A sound or song of the selection plays by itself.
    AutoPlayScope autoPlay;
    gPreviewKind = gPreviewLumpKind = 0;
    gPreviewWadPath[0] = 0;
    gPreviewPlayed = false;
    gPreviewSilence.clear();
    SendMessage(dlg, CDM_GETFILEPATH, sizeof gPreviewPath, (LPARAM)gPreviewPath);
    if (!gPreviewEnabled) {
        EmptyList(dlg);
        Repaint(dlg);
        return;
    }
    char kindName[8] = "LMP";
    int32_t kind = 0;
    int64_t fileSize = 0;
    FILE* f = JudgePreviewFile(kindName, &kind, &fileSize);
    const int32_t size = (int32_t)std::min<int64_t>(fileSize, INT32_MAX);
    if (f) {
        gPreviewNoFileYet = 0;
        HWND pane = GetDlgItem(dlg, OPEN_PANE);
        switch (kind) {
        case LUMP_KIND_DOOMSOUND:
            StopAllSounds();
            PlayDoomSoundLump(pane, f, 0, size, 1);
            break;
        case LUMP_KIND_WAVE:
            StopAllSounds();
            gPreviewPlayed = PlayWavLump(pane, f, gPreviewPath, 0, size, 1) != 0;
            gPreviewSilence = SoundOutputError();
            break;
        case LUMP_KIND_MUS:
            StopAllSounds();
            PlayMusLump(pane, f, 0, size);
            break;
        case LUMP_KIND_MIDI:
            StopAllSounds();
            PlayMidiFile(pane, gPreviewPath);
            gPreviewPlayed = SongTaken();
            gPreviewSilence = MusicOutputError();
            break;
        case LUMP_KIND_PCX: gPreviewKind = IMAGE_FILE_PCX; break;
        case LUMP_KIND_BMP: gPreviewKind = IMAGE_FILE_BMP; break;
        }
        fclose(f);
    }
    gPreviewLumpKind = kind;
    gPreviewFileSize = size;
    if (kind != LUMP_KIND_WAD) {
        EmptyList(dlg);
        Repaint(dlg);
        char caption[64];
        snprintf(caption, sizeof caption, "%s size=%lld", kindName, (long long)fileSize);
        SetOpenPreviewCaption(caption);
        return;
    }
    snprintf(gPreviewWadPath, sizeof gPreviewWadPath, "%s", gPreviewPath);
    if (ReadPreviewWad(gPreviewPath, fileSize))
        ListPreviewWad(dlg);
    else
        EmptyList(dlg);
    if (gPreviewKind == 4) {
        char typed[16] = "";
        GetDlgItemTextTrimmed(dlg, OPEN_NAME, typed, 9);
        if (typed[0] && SendDlgItemMessage(dlg, OPEN_LIST, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)typed) >= 0)
            SetDlgItemText(dlg, OPEN_NAME, typed);
    }
    Repaint(dlg);
}

// The list line i as the picked item.
void Pick(HWND dlg, int i)
{
    char text[16] = "";
    if (i < 0 || GetListBoxText(GetDlgItem(dlg, OPEN_LIST), i, text, sizeof text) < 0)
        return;
    memset(gPickedLevelName, 0, sizeof gPickedLevelName);
    memcpy(gPickedLevelName, text, std::min<size_t>(strlen(text), 8));
    gPreviewListIndex = i;
    Repaint(dlg);
}

bool PickAllowed() { return (gPreviewKind >= 2 && gPreviewKind <= 4) || (gPreviewKind == 1 && gPreviewEnabled); }

}  // namespace

namespace {

// The project's name in its line, in place of the template's design text.
void ShowOpenPreviewProject()
{
    char name[260] = "";
    GetPathNameUpper(gEditorSettings.projectFile, name);
    SetWindowText(gOpenPreviewProjectStatic, name);
}

}  // namespace

void SetOpenPreviewCaption(const char* text)
{
    if (!gOpenPreviewStatusStatic)
        return;
    ShowOpenPreviewProject();
    SetWindowText(gOpenPreviewStatusStatic, text ? text : "");
}

void CloseOpenPreviewWad()
{
    if (gPreviewSlot.stream)
        fclose(gPreviewSlot.stream);
    MemFree(gPreviewSlot.entries);
    memset(&gPreviewSlot, 0, sizeof gPreviewSlot);
}

intptr_t CommonDialogOpenDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    switch (message) {
    case WM_INITDIALOG:
        gOpenDialog = dlg;
        gLevelChoiceDialog = dlg;
        gOpenPreviewProjectStatic = GetDlgItem(dlg, 1168);
        gOpenPreviewStatusStatic = GetDlgItem(dlg, 1169);
        ShowOpenPreviewProject();
        gClipboardViewMode = 0;
        gPreviewShowsLevel = 1;
        gPreviewKind = gPreviewLumpKind = 0;
        // Nothing of the last chooser's file is shown before one is selected.
        gPreviewPath[0] = 0;
        gPreviewFileSize = 0;
        gPreviewWadPath[0] = 0;
        CloseOpenPreviewWad();
        gPreviewEnabled = 1;
        gPreviewNoFileYet = 1;
        CheckDlgButton(dlg, OPEN_PREVIEW_CHECK, BST_CHECKED);
        return 1;
    case WM_NOTIFY: {
        const OFNOTIFY* n = reinterpret_cast<const OFNOTIFY*>(lParam);
        if (!n)
            return 0;
        if (n->hdr.code == CDN_SELCHANGE)
            SelectionChanged(dlg);
        else if (n->hdr.code == CDN_FILEOK) {
            JudgeAcceptedFile(n->pszFile);
            CloseOpenPreviewWad();
        } else if (n->hdr.code == CDN_HELP)
            MessageWindow(dlg, 0x2001, "Open", "Use this Dialog to Preview and Load",
                          "addon PWADS (yours or made by others)", "", "By clicking on the MAP's or levels",
                          "listed on the side you can see what", "the level looks like before you load it.", "",
                          "Double Click to load the level or choose OK", "If you DoubleClick on a specific MAP you can",
                          "jump directly to that map on multiple", "GroupWads", (const char*)nullptr);
        return 0;
    }
    case WM_COMMAND: {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == OPEN_LIST && code == LBN_SELCHANGE && PickAllowed()) {
            Pick(dlg, (int)SendDlgItemMessage(dlg, OPEN_LIST, LB_GETCURSEL, 0, 0));
            return 1;
        }
        if (id == OPEN_LIST && code == LBN_DBLCLK) {
            PostMessage(dlg, WM_COMMAND, IDOK, 0);
            return 1;
        }
        if (id == OPEN_NAME && code == EN_CHANGE && PickAllowed()) {
            char typed[16] = "";
            GetDlgItemTextTrimmed(dlg, OPEN_NAME, typed, 9);
            LRESULT i = SendDlgItemMessage(dlg, OPEN_LIST, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)typed);
            if (i < 0)
                i = SendDlgItemMessage(dlg, OPEN_LIST, LB_FINDSTRING, (WPARAM)-1, (LPARAM)typed);
            if (i >= 0) {
                SendDlgItemMessage(dlg, OPEN_LIST, LB_SETCURSEL, (WPARAM)i, 0);
                Pick(dlg, (int)i);
            }
            return 1;
        }
        if (id == OPEN_PREVIEW_CHECK) {
            CloseOpenPreviewWad();
            gPreviewEnabled = IsDlgButtonChecked(dlg, OPEN_PREVIEW_CHECK) == BST_CHECKED;
            if (gPreviewEnabled)
                SelectionChanged(dlg);
            else
                EmptyList(dlg);
            Repaint(dlg);
            return 1;
        }
        return 0;
    }
    case WM_DESTROY:
        CloseOpenPreviewWad();
        StopAllSounds();
        FreeLoadedImage();
        gPreviewEnabled = 1;
        gPreviewNoFileYet = 0;
        gOpenPreviewProjectStatic = gOpenPreviewStatusStatic = nullptr;
        if (gLevelChoiceDialog == dlg)
            gLevelChoiceDialog = nullptr;
        gOpenDialog = nullptr;
        return 0;
    }
    return 0;
}

void InstallOpenPreview()
{
    gOpenPreview.childTemplate = "CommonDialogOpen";
    gOpenPreview.hookProc = CommonDialogOpenDlgProc;
}

namespace {

// The WAV (View WAV) or MIDI file (View MID) the chooser took, unless the
// pane played it already; false when it does not play as one (cut short,
// damaged).
bool PlayTakenFile(HWND owner, const char* path, int song)
{
    if (gPreviewPlayed)
        return true;
    StopAllSounds();
    if (song) {
        // Started as the pane starts a song: a failure is told by the
        // caller, not in the player's own box.
        AutoPlayScope quiet;
        PlayMidiFile(owner, path);
        gPreviewSilence = MusicOutputError();
        return SongTaken();
    }
    FILE* f = fopen(path, "rb");
    bool played = f && PlayWavLump(owner, f, path, 0, gPreviewFileSize, 0);
    if (f)
        fclose(f);
    gPreviewSilence = SoundOutputError();
    return played;
}

// View WAV (song 0) or View MID (song 1) on the file the chooser took.
void ViewTakenFile(HWND owner, const char* path, int song)
{
    if (!path)
        return;
    if (gPreviewLumpKind != (song ? LUMP_KIND_MIDI : LUMP_KIND_WAVE) || !PlayTakenFile(owner, path, song)) {
        ErrorBox(owner, "%s", WrongSoundFileText(path, gPreviewLumpKind, song).c_str());
        return;
    }
    // The user asked to hear it: a machine without sound says why each
    // time, not only in the run's first note.
    if (!gPreviewSilence.empty())
        ErrorBox(owner, "%s: %s", song ? "No music" : "No sound", gPreviewSilence.c_str());
}

}  // namespace

std::string WrongSoundFileText(const char* path, int32_t kind, int song)
{
    const char* name = path + FileNamePartIndex(path);
    if (song && kind == LUMP_KIND_WAVE)
        return FormatText("%s is a WAV sound, not a MIDI file: View WAV plays it.", name);
    if (!song && kind == LUMP_KIND_MIDI)
        return FormatText("%s is a MIDI file, not a WAV file: View MID plays it.", name);
    return FormatText("%s is not a %s file.", name, song ? "MIDI" : "WAV");
}

void ViewSoundFile(HWND owner) { ViewTakenFile(owner, ChooseSoundFile(owner), 0); }

void ViewMidiFile(HWND owner) { ViewTakenFile(owner, ChooseMidiFile(owner), 1); }
