// wadchoosers.cpp - the WAD, picture and sound file dialogs, the save
// dialog and the master directory listing.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "common/filedialogs.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/openpreview.h"
#include "common/programdir.h"
#include "common/utils.h"
#include "core/coresettings.h"
#include "core/fileio.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "core/wadchoosers.h"
#include "core/wadread.h"

namespace {

// The kind picks the checks OpenInputFileDialog makes once a name is chosen; single filter ids are
// still tested by number there.
enum DialogKind { WAD_DIALOG, PICTURE_DIALOG, SOUND_DIALOG };

// An id not listed here counts as a WAD dialog, so 1701 and 1712 land there too and get their own
// rules later.
DialogKind KindOfFilter(uint32_t filterId)
{
    if (filterId == 1228 || filterId == 1230 || filterId == 1231)
        return PICTURE_DIALOG;
    if (filterId == 1710 || filterId == 1711)
        return SOUND_DIALOG;
    return WAD_DIALOG;
}

// Writes at most maxLen - 1 bytes and then the NUL, so a longer text is cut without notice: maxLen
// 4 turns "ABCDE" into "ABC". With maxLen 0 or less dst is not touched.
void CopyPath(char* dst, int maxLen, const std::string& src)
{
    if (maxLen <= 0)
        return;
    size_t n = std::min(src.size(), (size_t)maxLen - 1);
    memcpy(dst, src.data(), n);
    dst[n] = 0;
}

// ext is given with its dot and compared without regard to case, so ".bak" matches ".BAK".
bool ExtensionIs(const char* path, const char* ext)
{
    char e[260];
    SplitPathParts(path, nullptr, nullptr, nullptr, e);
    return strcasecmp(e, ext) == 0;
}

bool HasExtension(const char* path)
{
    return (SplitPathParts(path, nullptr, nullptr, nullptr, nullptr) & PATH_HAS_EXT) != 0;
}

// Appends ext when the whole path still fits.
void AddExtension(char* path, int maxLen, const char* ext)
{
    // Strictly less leaves room for the NUL: 8 characters plus a 4-character extension need maxLen
    // 13. When it does not fit, the path stays as it was and nothing is reported.
    if ((int)(strlen(path) + strlen(ext)) < maxLen)
        strcat(path, ext);
}

void Refuse(HWND owner, const char* title, const char* path, const char* line)
{
    MessageWindow(owner, 0x8001, title, path, "", line, (const char*)nullptr);
}

// The file's size and first four bytes: 1, 0 when path is no regular file
// (left unopened), -1 when it is missing or cannot be opened.
int ReadHead(const char* path, int64_t* size, char magic[4])
{
    // The kind of file is settled before fopen because opening a FIFO for reading can block until
    // something writes to it.
    int found = CheckRegularFile(path, size);
    if (found != 1)
        return found;
    FILE* f = fopen(path, "rb");
    if (!f)
        return -1;
    // A file shorter than four bytes leaves zeros in the rest of magic. The read count can be
    // ignored because the callers test size before they look at magic.
    memset(magic, 0, 4);
    (void)!fread(magic, 1, 4, f);
    fclose(f);
    return 1;
}

// A folder, FIFO or device named in the dialog.
void RefuseNonFile(HWND owner, const char* path) { Refuse(owner, "Not a file", path, "Is not a regular file"); }

// Cancelled: the caller's path back, the error told, 0.
char* Cancelled(HWND owner, char* path, int maxLen, const std::string& saved)
{
    // The dialog works in the caller's own buffer, so the text must be put back from the saved
    // copy.
    CopyPath(path, maxLen, saved);
    EnterProgramDir();
    ReportDialogError(CommDlgExtendedError(), owner);
    return nullptr;
}

// The way out for every accepted name. The result is the caller's buffer, not a new string.
char* Taken(char* path)
{
    EnterProgramDir();
    return path;
}

// The default extension of a save dialog: the four characters from the
// filter text's first '.', when that many follow it.
std::string DefaultExtension(uint32_t filterId)
{
    std::string text = LoadResString(filterId);
    size_t dot = text.find('.');
    // The dot itself is one of the four characters: "*.WAD" has size 5 and dot 1, which leaves 4
    // and gives ".WAD", while "*.C" leaves 2 and gives no extension.
    if (dot == std::string::npos || text.size() - dot < 4)
        return std::string();
    return text.substr(dot, 4);
}

// Which dialog saved gLastSaveName: the overwrite question is skipped only
// when the same dialog saves the same name again.
std::string gLastSaveDialog;

}  // namespace

int FindFirstLevelInWad(const char* path, char name[8], uint16_t* format)
{
    WadDirectory dir;
    ReadWadDirectoryFile(path, &dir);
    // On this return, and when no level is found, name and format are left unwritten; callers may
    // read them only after a 1.
    if (!dir.DirectoryInside() || dir.entries.empty())
        return -1;
    const std::vector<WadDiskEntry>& disk = dir.entries;
    const int32_t count = (int32_t)disk.size();
    // LevelLumpCount works on WadEntry, so the disk records are copied into that form; the fields
    // not copied below start as zero.
    std::vector<WadEntry> entries((size_t)count);
    for (int32_t i = 0; i < count; i++) {
        entries[(size_t)i].offset = disk[(size_t)i].offset;
        entries[(size_t)i].size = disk[(size_t)i].size;
        memcpy(entries[(size_t)i].name, disk[(size_t)i].name, 8);
    }
    for (int32_t i = 0; i < count; i++) {
        int n = 0;
        // A nonzero result is the map format and marks entry i as the start of a level. The count
        // left in n is not needed here.
        int f2 = LevelLumpCount(&entries[(size_t)i], i, count, &n);
        if (f2 != 0) {
            // All 8 bytes are copied without a terminator, so a name of full length must not be
            // used as a C string.
            memcpy(name, entries[(size_t)i].name, 8);
            *format = (uint16_t)f2;
            return 1;
        }
    }
    return 0;
}

char* OpenTargetWadDialog(HWND owner, const char* title, char* path, int maxLen, uint32_t filterId,
                          const char* defaultDir)
{
    // Kept for the whole loop: each new round starts from the caller's text, not from the name
    // just refused. strnlen keeps the read inside the buffer.
    std::string saved(path, strnlen(path, (size_t)maxLen));
    for (;;) {
        CopyPath(path, maxLen, saved);
        if (!OpenFileDialogHooked(owner, title, path, maxLen, filterId, defaultDir))
            return Cancelled(owner, path, maxLen, saved);
        // A rewrite keeps the old file under the extension .BAK, so a target of that name would
        // clash with its own backup.
        if (ExtensionIs(path, ".BAK")) {
            Refuse(owner, ".BAK is invalid", path, ".BAK is an invalid extension for a target");
            continue;
        }
        // Done before the file is looked at, so that the tests and the question below concern the
        // final name: "NEW" is checked as "NEW.WAD".
        if (!HasExtension(path))
            AddExtension(path, maxLen, ".WAD");
        int64_t size = 0;
        char magic[4];
        int head = ReadHead(path, &size, magic);
        if (head == 0) {
            RefuseNonFile(owner, path);
            continue;
        }
        // magic was not filled in this case, so the tests of size and magic must stay below this
        // branch. Any answer but 1 opens the dialog again.
        if (head < 0) {
            int yes = MessageWindow(owner, 0x4001, "Create File?", path, "not found", "", "Do you want to create it?",
                                    (const char*)nullptr);
            if (yes == 1)
                return Taken(path);
            continue;
        }
        // 12 bytes is the size of WadHeader; a shorter file cannot hold one.
        if (size < 12) {
            ErrorBox(owner, "%s file size too small", path);
            continue;
        }
        // Only the magic is judged here; the directory is not read.
        if (!IsWadMagic(magic)) {
            Refuse(owner, "Not WAD", path, "Is not a IWAD or PWAD file");
            continue;
        }
        return Taken(path);
    }
}

// Tests run from the cheapest to the directory read, and each refusal starts the loop again with
// the caller's text. The preview globals are read after the dialog has closed and describe what
// its pane last showed. gPickedLevelName and gPickedLevelFormat are set only where a level is
// found below; every other accepted name leaves them unchanged.
char* OpenInputFileDialog(HWND owner, const char* title, char* path, int maxLen, uint32_t filterId,
                          const char* defaultDir)
{
    DialogKind kind = KindOfFilter(filterId);
    std::string saved(path, strnlen(path, (size_t)maxLen));
    for (;;) {
        CopyPath(path, maxLen, saved);
        if (!OpenFileDialogHooked(owner, title, path, maxLen, filterId, defaultDir))
            return Cancelled(owner, path, maxLen, saved);
        if (ExtensionIs(path, ".BAK")) {
            MessageWindow(owner, 0x8001, ".BAK is invalid", path, "", ".BAK is an invalid extension", "",
                          "Please rename or copy this file", (const char*)nullptr);
            continue;
        }
        // The WAD the preview pane has just listed is known to be good; the
        // dialog may hand back a link's target where the pane saw the link.
        if (kind != PICTURE_DIALOG && gPreviewWadPath[0] &&
            (strcmp(path, gPreviewWadPath) == 0 || SameFile(path, gPreviewWadPath)))
            return Taken(path);
        // Only a bare name gets an extension, before the file is looked for: "MAP" under filter
        // 1712 becomes "MAP.WAD". Filters without an entry here leave the name bare.
        if (!HasExtension(path)) {
            const char* ext = kind == PICTURE_DIALOG ? ".PCX"
                              : filterId == 1711     ? ".WAV"
                              : filterId == 1710     ? ".MID"
                              : filterId == 1712     ? ".WAD"
                                                     : "";
            AddExtension(path, maxLen, ext);
        }
        int64_t size = 0;
        char magic[4];
        int head = ReadHead(path, &size, magic);
        if (head == 0) {
            RefuseNonFile(owner, path);
            continue;
        }
        if (head < 0) {
            MessageWindow(owner, 0x8001, "File not found", path, "not found", "", "Please check spelling and reenter",
                          (const char*)nullptr);
            continue;
        }
        // Filter 1701 accepts a file too short for a WAD header, even an empty one; the others
        // refuse it.
        if (size < 12) {
            if (filterId == 1701)
                return Taken(path);
            ErrorBox(owner, "%s file size too small", path);
            continue;
        }
        bool wad = IsWadMagic(magic);
        // Any file that is not a WAD passes as a picture without a look at its format. A WAD
        // passes only when gPreviewKind is 1.
        if (kind == PICTURE_DIALOG) {
            if (!wad || gPreviewKind == 1)
                return Taken(path);
            Refuse(owner, "Not Graphics", path, "Is not a graphic file");
            continue;
        }
        // Here the preview's lump kind alone decides; whether the file is a WAD plays no part.
        if (kind == SOUND_DIALOG) {
            if (gPreviewLumpKind == 8 || gPreviewLumpKind == 10)
                return Taken(path);
            Refuse(owner, "Not Sound", path, "Is not a sound/midi file");
            continue;
        }
        if (!wad) {
            // Filter 1712 insists on a WAD; the other filters of this kind also take a file
            // without the magic.
            if (filterId != 1712)
                return Taken(path);
            Refuse(owner, "Not WAD", path, "Is not a IWAD or PWAD file");
            continue;
        }
        char name[8];
        uint16_t format = 0;
        int found = FindFirstLevelInWad(path, name, &format);
        // A header or directory that does not fit the file is no reason to ask again: the path is
        // returned with no level picked.
        if (found < 0)
            return Taken(path);
        if (found == 1) {
            memcpy(gPickedLevelName, name, 8);
            gPickedLevelFormat = format;
            return Taken(path);
        }
        // A WAD without a level: asked for again without a message.
    }
}

char* SaveFileDialog(HWND owner, const char* title, char* path, int maxLen, uint32_t filterId, int mode, int checkMode)
{
    (void)mode;  // every caller saves one file (mode 1)
    std::string filter = BuildDialogFilter(filterId);
    std::string folder, name;
    ChooseStartFolder(path, gProject.pwadDir, &folder, &name);
    // A buffer apart from path, at least two bytes long, so path changes only after the dialog has
    // returned.
    std::vector<char> file((size_t)std::max(maxLen, 2), 0);
    CopyPath(file.data(), (int)file.size(), name);
    OPENFILENAME ofn;
    // ofn holds bare pointers, so filter, file and folder must live until GetSaveFileName returns.
    ofn.hwndOwner = owner;
    ofn.lpstrTitle = title;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = (DWORD)file.size();
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    // OFN_OVERWRITEPROMPT is left out because the overwrite question is asked below, where a
    // repeated save can skip it.
    ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    // Title and filter id together identify the dialog, so two dialogs sharing a filter still
    // count as different.
    std::string dialog = std::string(title ? title : "") + '\n' + std::to_string(filterId);
    if (GetSaveFileName(&ofn)) {
        CopyPath(path, maxLen, file.data());
        // Only the file name decides whether an extension is missing; a
        // '.' in a folder name does not count.
        char base[260], ext[260];
        SplitPathParts(path, nullptr, nullptr, base, ext);
        if (!strchr(base, '.') && !ext[0])
            AddExtension(path, maxLen, DefaultExtension(filterId).c_str());
        // Compared after the extension was added, so the name tested is the one that will be
        // written. For a repeated save neither CheckWadName nor the question runs.
        bool again = strcasecmp(path, gLastSaveName) == 0 && dialog == gLastSaveDialog;
        if (!again && CheckWadName(path, "", 0, checkMode, nullptr) != 0 &&
            !ConfirmYesNo(owner, "     OVERWRITE WARNING !\n\nOverwrite Existing File - %s ?", path))
            path[0] = 0;
    } else {
        path[0] = 0;
    }
    // A cancel or a No stores an empty name here, so the next save goes through the check again
    // even if it picks the earlier file.
    CopyPath(gLastSaveName, sizeof gLastSaveName, path);
    gLastSaveDialog = dialog;
    EnterProgramDir();
    return path[0] ? path : nullptr;
}

int FillMasterDirectoryList(HWND listBox, uint16_t pwadNumbering)
{
    SendMessage(listBox, LB_RESETCONTENT, 0, 0);
    // The lines go into the list in one step: the list is shown once.
    std::vector<std::string> lines;
    // A negative count cast to size_t would ask for an enormous reservation.
    lines.reserve((size_t)std::max(gMasterDirUsed, 0));
    // Counts PWAD lines only, from 0. With IWAD entries at 0 and 1, the free entry at 2 and a PWAD
    // lump at 3, that lump shows index 3 and PWAD number 0.
    int pwadNumber = 0;
    for (int32_t i = 0; i < gMasterDirUsed; i++) {
        const WadEntry& e = gMasterDir->entries[i];
        // The free entry between the main file and the PWADs is no lump.
        if (memcmp(e.name, MASTER_FREE_ENTRY, 8) == 0)
            continue;
        // One byte more than the 10 or 8 characters written, and zeroed, so each text ends in a
        // NUL; e.name itself has none when all 8 characters are used.
        char offset[11] = {}, size[11] = {}, name[9] = {};
        FormatNumberField(NumberFieldCode(',', '4'), &e.offset, offset, 10);
        FormatNumberField(NumberFieldCode(',', '4'), &e.size, size, 10);
        memcpy(name, e.name, 8);
        std::string line;
        if (e.ownerSlot != 0) {
            const char* file = gWadSlots[e.ownerSlot].name ? gWadSlots[e.ownerSlot].name : "";
            line = pwadNumbering == 1
                       ? FormatText("%4d %-8s %10s %10s -> %-62.62s", pwadNumber, name, offset, size, file)
                       : FormatText("%3d%4d %-8s %10s %10s -> %-62.62s", i, pwadNumber, name, offset, size, file);
            pwadNumber++;
        } else {
            line = FormatText("%4d %-8s %10s %10s", i, name, offset, size);
        }
        lines.push_back(std::move(line));
    }
    AddListBoxStrings(listBox, lines);
    return 1;
}
