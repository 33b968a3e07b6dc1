// texconvert.cpp - texture and flat names of all levels replaced by a CVT
// file.
#include "pictures/texconvert.h"

#include <strings.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "core/fileio.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/wadread.h"
#include "core/wad.h"
#include "core/wadchoosers.h"
#include "core/wadoutput.h"
#include "pictures/browser.h"
#include "common/dialoghooks.h"
#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/filedialogs.h"
#include "common/messages.h"
#include "common/msglog.h"
#include "common/msgdialog.h"
#include "common/progress.h"
#include "platform/dialog.h"

// Copies a WAD lump by lump into a new file, renaming flats in sector records and wall textures in
// sidedef records on the way. ConvertTexturesByCvt parses the CVT text into the two global pair
// tables first, because the replace routines read them from there and not from arguments. Names
// are changed in place in the lump's buffer, so lump sizes and the order of the directory stay as
// they were. The dialog supplies the paths and the listing choice; the path of the work file
// reaches it through a static pointer set just before it opens.
std::vector<CvtPair> gCvtTexturePairs, gCvtFlatPairs;
uint16_t gListReplacements = 0;
char gCvtPath[260];

namespace {

// Byte sizes of the Doom map records: a sector is 2+2+8+8+2+2+2 = 26, a sidedef 2+2+8+8+8+2 = 30.
constexpr int32_t kSectorSize = 26, kSideSize = 30;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The next word of line from at (up to white space), at moved past it.
std::string NextWord(const std::string& line, size_t* at)
{
    // At the end of the line both loops stop at once and the result is an empty string, which is
    // how ParseCvtText sees a missing new name.
    while (*at < line.size() && IsBlank(line[*at]))
        (*at)++;
    size_t start = *at;
    while (*at < line.size() && !IsBlank(line[*at]))
        (*at)++;
    return line.substr(start, *at - start);
}

void Unnumbered(const char* first, const char* second)
{
    // Set again before each line, so WriteErrorLog finds -1 whatever an earlier line left in the
    // counter.
    gErrorLogCount = -1;
    WriteErrorLog(first, second, nullptr);
}

// Searches the pairs in file order and stops at the first match. A match with an empty new name
// counts as no replacement and is not logged; a name without any pair is logged whether or not
// list is set.
int Replace(char* field, int32_t number, int list, const std::vector<CvtPair>& pairs, const char* kind)
{
    // The field has no terminator when the name uses all 8 characters; the ninth byte supplies one
    // for strcasecmp and the log.
    char name[9] = {};
    std::memcpy(name, field, 8);
    for (const CvtPair& p : pairs) {
        if (strcasecmp(p.oldName, name) != 0)
            continue;
        if (!p.newName[0])
            return 0;
        // name is a copy made earlier, so the log line below can still show the old name after the
        // field is overwritten.
        SetLumpNameField(field, p.newName);
        if (list)
            Unnumbered(FormatText("%8s = %8s %s=%d", name, p.newName, kind, number).c_str(), " ");
        return 1;
    }
    Unnumbered(FormatText("%8s %s=%d no replacement found", name, kind, number).c_str(), " ");
    return 0;
}

}  // namespace

// Empties both tables, then lets section point at the one the last heading chose. Lines before the
// first heading belong to no table and are passed over.
void ParseCvtText(const std::string& text, std::vector<CvtPair>* textures, std::vector<CvtPair>* flats)
{
    textures->clear();
    flats->clear();
    std::vector<CvtPair>* section = nullptr;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // The caller opens the file in binary mode, so the CR of a CR LF line end is still here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t at = 0;
        while (at < line.size() && IsBlank(line[at]))
            at++;
        if (at == line.size())
            continue;
        // Only the heading's own characters are compared, in any case, so text after the closing
        // bracket does no harm.
        if (strncasecmp(line.c_str() + at, "[TEXTURES]", 10) == 0) {
            section = textures;
            continue;
        }
        if (strncasecmp(line.c_str() + at, "[FLATS]", 7) == 0) {
            section = flats;
            continue;
        }
        if (!section || line.compare(at, 2, "//") == 0)
            continue;
        CvtPair pair{};
        // The two calls run left to right and share at, so the second goes on where the first
        // stopped. "STONE2 BROWN1 note" gives STONE2 and BROWN1, and the rest of the line is not
        // looked at.
        std::string oldName = NextWord(line, &at), newName = NextWord(line, &at);
        // In "STONE2 // keep" the second word is the start of a remark, not a name; clearing it
        // makes the pair mean keep.
        if (newName.compare(0, 2, "//") == 0)
            newName.clear();
        // Cut to 8 characters plus the terminator: LONGTEXNAME is stored as LONGTEXN.
        snprintf(pair.oldName, sizeof pair.oldName, "%.8s", oldName.c_str());
        snprintf(pair.newName, sizeof pair.newName, "%.8s", newName.c_str());
        section->push_back(pair);
    }
}

int ReplaceFlatName(char* name, int32_t sector, int list)
{
    return Replace(name, sector, list, gCvtFlatPairs, "sector");
}

int ReplaceWallTextureName(char* name, int32_t sidedef, int list)
{
    return Replace(name, sidedef, list, gCvtTexturePairs, "linedef");
}

// Checks the paths, reads the pairs and the directory, copies every lump with names replaced, and
// reports the counts at the end. After fopen succeeds, each way out has to close in, and once the
// log is open a failed run has to close that as well.
int ConvertTexturesByCvt(HWND owner, const char* cvtPath, const char* workPath, const char* outputPath, int list,
                         int32_t* texturesReplaced, int32_t* flatsReplaced)
{
    std::ifstream cvt(cvtPath ? cvtPath : "", std::ios::binary);
    if (!cvtPath || !cvtPath[0] || !cvt) {
        ErrorBox(owner, "** Please select a Texture Conversion File **\n\n");
        return 0;
    }
    // Must come before the output is begun, since the input is still being read while the output
    // is written.
    if (SameFile(workPath, outputPath)) {
        ErrorBox(owner, "! New File Name can't be same as input!\n\n%s", outputPath);
        return 0;
    }
    std::stringstream text;
    text << cvt.rdbuf();
    ParseCvtText(text.str(), &gCvtTexturePairs, &gCvtFlatPairs);
    FILE* in = fopen(workPath, "rb");
    if (!in) {
        ErrorBox(owner, "** Failed to Open File **\n\n%s", workPath);
        return 0;
    }
    // The whole directory must lie inside the file before anything is read.
    WadDirectory read;
    if (ReadWadDirectory(in, &read) != WAD_DIR_OK) {
        fclose(in);
        ErrorBox(owner, "%s is not a whole WAD file: its directory or a lump lies outside it", workPath);
        return 0;
    }
    std::vector<WadDiskEntry> dir = std::move(read.entries);
    WadOutput out;
    // The input's own magic is passed on, so the new file keeps its WAD type. The 4 characters
    // have no terminator, which the temporary string adds.
    if (!BeginWadOutput(&out, outputPath, std::string(read.header.magic, 4).c_str())) {
        fclose(in);
        ErrorBox(owner, "** Failed to Create File **\n\n%s", outputPath);
        return 0;
    }
    OpenErrorLog(owner);
    gErrorLogCount = 0;
    Unnumbered("CVT   ", cvtPath);
    Unnumbered("      ",
               FormatText("Textures=%d Flats=%d\n", (int)gCvtTexturePairs.size(), (int)gCvtFlatPairs.size()).c_str());
    Unnumbered("Input ", workPath);
    Unnumbered("Output", FormatText("%s\n", outputPath).c_str());
    // LevelLumpCount works on WadEntry, not on the disk form, so a parallel array is built that
    // carries the names alone.
    std::vector<WadEntry> entries(dir.size());
    for (size_t i = 0; i < dir.size(); i++)
        std::memcpy(entries[i].name, dir[i].name, 8);
    // Every entry keeps its place in the directory; an empty one points at
    // where the next data starts.
    out.emptyAtPosition = 1;
    int ok = 1;
    ShowProgress(owner, FormatText("Processing %d Entries", (int)dir.size()).c_str(), PROGRESS_OPEN,
                 (int32_t)dir.size());
    int32_t levels = 0, textures = 0, flats = 0;
    // Index of the last lump of the current level; -1 makes entry 0 count as outside a level. A
    // level found at 5 with a count of 11 sets it to 15, and the search for the next one resumes
    // at 16.
    int32_t groupEnd = -1;
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; ok && i < (int32_t)dir.size(); i++) {
        StepProgress(owner, i, (int32_t)dir.size());
        int count = 1;
        if (i > groupEnd && LevelLumpCount(&entries[(size_t)i], i, (int32_t)entries.size(), &count) > 0) {
            char name[9] = {};
            std::memcpy(name, dir[(size_t)i].name, 8);
            Unnumbered("     Level", FormatText("%s\n", name).c_str());
            levels++;
            groupEnd = i + count - 1;
        }
        WadDiskEntry& e = dir[(size_t)i];
        // Lumps outside levels are read too, because the output is a full copy.
        ok = ReadLumpInto(in, e.offset, e.size, &bytes);
        bool inLevel = i <= groupEnd;
        if (ok && inLevel && strncasecmp(e.name, "SECTORS", 7) == 0 && e.size >= kSectorSize) {
            Unnumbered("== Flats ==", "\n");
            // Offset 12 is the ceiling flat and 4 the floor flat. The division drops a partial
            // record: 60 bytes hold 2 sectors, and the last 8 bytes are copied unchanged.
            for (int32_t s = 0; s < e.size / kSectorSize; s++)
                for (int field : {12, 4}) {
                    char* flat = (char*)bytes.data() + s * kSectorSize + field;
                    if (flat[0] != '-')
                        flats += ReplaceFlatName(flat, s, list);
                }
        } else if (ok && inLevel && LumpNamesEqual(e.name, "SIDEDEFS") && e.size >= kSideSize) {
            Unnumbered("== Textures ==", "\n");
            // Offsets 4, 12 and 20 are the upper, lower and middle texture; a name starting with
            // '-' means no texture and is left alone.
            for (int32_t s = 0; s < e.size / kSideSize; s++)
                for (int field : {4, 12, 20}) {
                    char* texture = (char*)bytes.data() + s * kSideSize + field;
                    if (texture[0] != '-')
                        textures += ReplaceWallTextureName(texture, s, list);
                }
        }
        // After a failed read nothing is written, and ok ends the loop.
        ok = ok && WriteLumpToOutput(&out, bytes.data(), e.size, Name8(e.name).c_str());
    }
    ShowProgress(owner, "", PROGRESS_CLOSE, 0);
    fclose(in);
    out.failed = out.failed || !ok;  // a failed read keeps the old file too
    if (!FinishWadOutput(&out)) {
        CloseErrorLog();
        return 0;
    }
    // Reached only once the output is finished, so after a failure the caller's counts are
    // untouched.
    if (texturesReplaced)
        *texturesReplaced = textures;
    if (flatsReplaced)
        *flatsReplaced = flats;
    // The output is already complete here, so a WAD without levels still returns 1.
    if (!levels) {
        CloseErrorLog();
        MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "No Levels", "No levels Found", (const char*)nullptr);
        return 1;
    }
    Unnumbered(FormatText("\n%d Levels Found", levels).c_str(), " ");
    Unnumbered(FormatText("\n%d Flats Replaced", flats).c_str(), " ");
    Unnumbered(FormatText("\n%d Textures Replaced", textures).c_str(), " ");
    ShowErrorLog(owner, "List of WAD Textures and Flats Replaced", 0);
    return 1;
}

namespace {

// Borrowed from the caller of OpenTextureConversion, whose string must stay alive while the dialog
// is open.
const char* gConversionWorkPath = nullptr;

}  // namespace

intptr_t TextureConversionDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: CheckDlgButton(dlg, 1076, gListReplacements ? BST_CHECKED : BST_UNCHECKED); return 1;
    // Posted as a cancel command, so a right click closes the dialog by the same path as IDCANCEL.
    case WM_RBUTTONUP: PostMessage(dlg, WM_COMMAND, IDCANCEL, 0); return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        // Kept in a global, from which WM_INITDIALOG restores the check box at the next opening.
        case 1076: gListReplacements = IsDlgButtonChecked(dlg, 1076) == BST_CHECKED; return 1;
        case 1048:
            OpenSourceFileDialog(dlg, "CVT file with Textures replacements", gCvtPath, 259, 1728, gProject.pwadDir,
                                 nullptr);
            return 1;
        case 1047:
            if (gDialogHooks.runTextEditor)
                gDialogHooks.runTextEditor(dlg, gCvtPath);
            return 1;
        case 1049: {
            // Static, so the name chosen last is still in the buffer when the save dialog is
            // opened again.
            static char output[260];
            if (!SaveFileDialog(dlg, "New WAD name with Textures replaced", output, 256, 1712, 1, 0))
                return 1;
            ConvertTexturesByCvt(dlg, gCvtPath, gConversionWorkPath, output, gListReplacements);
            return 1;
        }
        case IDCANCEL: EndDialog(dlg, 0); return 1;
        case 9:
            if (gDialogHooks.showHelpTopic)
                gDialogHooks.showHelpTopic("Rename Dialog Lump");
            return 1;
        }
        return 0;
    }
    return 0;
}

intptr_t OpenTextureConversion(HWND owner, const char* workPath)
{
    gConversionWorkPath = workPath;
    return DialogBoxParam(gInstance, "TextureConversion", owner, TextureConversionDlgProc, 0);
}
