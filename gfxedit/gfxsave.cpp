// gfxsave.cpp - the graphics editor's lump lists, opening a lump for
// painting, and saving it in place or as a one-lump PWAD.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/controldisplay.h"
#include "common/dlgutils.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/progress.h"
#include "platform/lebytes.h"
#include "core/lumpplace.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/projectwads.h"
#include "core/wad.h"
#include "core/wadchoosers.h"
#include "core/wadoutput.h"
#include "gfxedit/gfxdoc.h"
#include "gfxedit/gfxeditor.h"
#include "gfxedit/gfxsave.h"
#include "gfxedit/palconvert.h"
#include "pictures/lumpkinds.h"
#include "pictures/picdisplay.h"
#include "pictures/piclumps.h"
#include "platform/dialog.h"

// Lists the graphic lumps of the loaded PWADs, opens a chosen one for painting and writes the
// result back into its file or into a new one-lump PWAD. BuildPictureLists sorts the lumps into
// pictures and flats, FillPictureList turns them into list box rows, and EditSelectedLump maps a
// row back to a master directory entry and loads it into gGfxDoc. The saving functions encode
// gGfxDoc with BuildImageLumpBytes. The globals below carry the lump's index, file and offset from
// opening to saving, so they must change together. A list entry holds a master directory index, so
// the lists are dropped when a file joins the project here through SaveImageAs or
// OpenGraphicsPwad.
std::vector<GfxListEntry> gGfxPictureEntries, gGfxFlatEntries, gGfxListEntries;
int32_t gGfxListsBuilt;
// Index into gMasterDir->entries, or -1 for none. A change of the directory can make it point at
// another lump, so SaveImageInPlace compares the name there before it writes.
int32_t gGfxLumpIndex = -1;
char gGfxLumpName[9];
// The selected list box row, counted from 0 with the heading rows included; it is matched against
// GfxListEntry::position.
int32_t gGfxListSelection;
int32_t gGfxEditEntered;
// 1 when the image already showed the transparent index when it was opened or last saved with
// SaveImageAs. SaveImageInPlace then skips its own search, because finding that index would not
// prove that the user drew it.
int32_t gGfxHadTransparent;
// Where the lump was last found in the file gGfxOwnerPath. It is the starting point for finding
// the lump again at the next save, not a position to write to unchecked.
int32_t gGfxLumpOffset;
char gGfxOwnerPath[260];

// Compares all 8 name bytes, so a name that fills the field needs no terminator. The order is by
// byte value and therefore case-sensitive.
static bool NameBefore(const GfxListEntry& a, const GfxListEntry& b) { return std::memcmp(a.name, b.name, 8) < 0; }

// The master entries the lists may take: a PWAD's lumps of more than 12
// bytes, the lumps of a level left out whole.
static std::vector<int32_t> PictureCandidates()
{
    std::vector<int32_t> candidates;
    const int32_t count = gMasterDirUsed;
    WadEntry* entries = gMasterDir->entries;
    for (int32_t i = 0; i < count; i++) {
        // The step is one short because the loop adds the last one: with a group of 11 at entry 5,
        // i becomes 15 and the loop goes on at 16.
        int group = 0;
        if (LevelLumpCount(&entries[i], i, count, &group) && group > 0) {
            i += group - 1;
            continue;
        }
        // Slot 0 and below do not count as a PWAD here. A lump of exactly 12 bytes is left out,
        // one of 13 is taken.
        if (entries[i].ownerSlot > 0 && entries[i].size > 12)
            candidates.push_back(i);
    }
    return candidates;
}

// One pass over the candidates with the status and the progress window:
// the lumps of the kinds asked for (pictures, or flats and raw screens),
// sorted by name.
static std::vector<GfxListEntry> ListPictureLumps(HWND window, const std::vector<int32_t>& candidates,
                                                  const char* status, int flats)
{
    // The status text is itself the format string, so it must hold exactly one integer conversion,
    // which receives the number of candidates.
    std::snprintf(gGfxStatusText, sizeof gGfxStatusText, status, (int)candidates.size());
    PaintStatusLine(window);
    const int32_t total = (int32_t)candidates.size();
    ShowProgress(window, gGfxStatusText, PROGRESS_OPEN, total);
    std::vector<GfxListEntry> list;
    for (int32_t k = 0; k < total; k++) {
        // Stepped before any test can skip the candidate, so the bar also advances over lumps that
        // are not listed.
        StepProgress(window, k, total);
        const int32_t i = candidates[(size_t)k];
        const WadEntry& e = gMasterDir->entries[i];
        // PNAMES must match as a whole name, while comparing 7 characters catches TEXTURE1,
        // TEXTURE2 and any other name with that beginning.
        if (std::strncmp(e.name, "PNAMES", 8) == 0 || std::strncmp(e.name, "TEXTURE", 7) == 0)
            continue;
        uint8_t* bytes = ReadLumpBytes(&e, 0);
        if (!bytes)
            continue;
        int32_t kind = 0;
        DetectLumpKindBytes(bytes, e.size, nullptr, &kind, nullptr, nullptr, nullptr);
        MemFree(bytes);
        // The kind comes from the lump's bytes, not from its name or its place between markers. An
        // IMGZ lump matches neither choice and is not listed.
        const int wanted = flats ? kind == LUMP_KIND_FLAT || kind == LUMP_KIND_SCREEN || kind == LUMP_KIND_SHORT_SCREEN
                                 : kind == LUMP_KIND_PIC;
        if (!wanted)
            continue;
        GfxListEntry r{};
        std::memcpy(r.name, e.name, 8);
        r.offset = e.offset;
        r.size = e.size;
        r.file = (uint16_t)e.ownerSlot;
        // Keeps the link to the master entry, which sorting would otherwise lose. The position
        // stays 0 here and is given out by FillPictureList.
        r.index = i;
        r.kind = kind;
        list.push_back(r);
    }
    StepProgress(window, 100, 100);
    // The stable sort leaves lumps of the same name in directory order, so duplicates from several
    // PWADs keep a fixed sequence.
    std::stable_sort(list.begin(), list.end(), NameBefore);
    return list;
}

// Runs two passes over the same candidates, so each lump is read and examined once for the
// pictures and once for the flats. Returns 0 after a message when both lists are empty;
// gGfxListsBuilt then stays 0, as FreePictureLists left it. One empty list alone is accepted.
int BuildPictureLists(HWND window)
{
    FreePictureLists();
    HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    const std::vector<int32_t> candidates = PictureCandidates();
    gGfxPictureEntries = ListPictureLumps(window, candidates, "Loading %4d Textures", 0);
    gLastBlitRect.left = -1;
    gGfxFlatEntries = ListPictureLumps(window, candidates, "Loading %4d FLAT names", 1);
    SetCursor(cursor);
    if (gGfxPictureEntries.empty() && gGfxFlatEntries.empty()) {
        ShowNoGraphicsMessage(window);
        return 0;
    }
    gGfxListsBuilt = 1;
    return 1;
}

// Also clears the entries behind the list box rows, so FindListEntry finds nothing until
// FillPictureList runs again, even if the control still shows its old rows.
void FreePictureLists()
{
    gGfxPictureEntries.clear();
    gGfxFlatEntries.clear();
    gGfxListEntries.clear();
    gGfxListsBuilt = 0;
}

// The list box must keep rows in the order they are added, since FillPictureList counts positions
// itself and ignores the index the control returns.
static void AddListText(HWND list, const char* text) { SendMessage(list, LB_ADDSTRING, 0, (LPARAM)text); }

// Gives each lump the number of its row, headings counted. With two pictures and one flat, row 0
// is the start heading, 1 and 2 the pictures, 3 the end heading, 4 and 5 the flat headings and 6
// the flat. Every AddListText must be matched by a step of position wherever lumps follow, or
// later selections would miss their entry.
void FillPictureList(HWND list)
{
    gGfxListEntries.clear();
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    AddListText(list, "= Start Text =");
    int32_t position = 1;
    char name[9] = {};
    // Iterates over copies: the position is set in gGfxListEntries only, and the sorted source
    // lists stay as they were built.
    for (GfxListEntry r : gGfxPictureEntries) {
        r.position = position++;
        gGfxListEntries.push_back(r);
        std::memcpy(name, r.name, 8);
        AddListText(list, name);
    }
    if (!gGfxPictureEntries.empty()) {
        AddListText(list, "= End Text   =");
        position++;
    }
    if (!gGfxFlatEntries.empty()) {
        AddListText(list, "= ========= =");
        AddListText(list, "= Start Flat =");
        position += 2;
        for (GfxListEntry r : gGfxFlatEntries) {
            r.position = position++;
            gGfxListEntries.push_back(r);
            std::memcpy(name, r.name, 8);
            AddListText(list, name);
        }
        AddListText(list, "= End Flat   =");
    }
}

// Row and name must both agree, so a heading row or a selection left from an earlier filling gives
// null instead of a wrong lump. The pointer goes into gGfxListEntries and is valid only until that
// list is refilled or cleared.
const GfxListEntry* FindListEntry(int32_t position, const char* name)
{
    for (const GfxListEntry& r : gGfxListEntries)
        if (r.position == position && strncasecmp(r.name, name, 8) == 0)
            return &r;
    return nullptr;
}

// Searches only the stored pixel runs of the columns, so the gaps between runs never count as a
// use of the colour. Gives 0 for bytes that do not open as a picture. The search stops after the
// first column with a hit, but finishes that column.
int PictureUsesColor(const uint8_t* bytes, int32_t size, int index)
{
    PictureColumns pic;
    if (!OpenPictureColumns(bytes, size, &pic))
        return 0;
    int used = 0;
    for (int x = 0; x < pic.width && !used; x++)
        WalkPictureColumn(pic, x, [&](int, const uint8_t* p, int length) {
            used |= std::find(p, p + length, (uint8_t)index) != p + length;
        });
    return used;
}

// Searches the pixels of the open document as they are now, edits included, whereas
// PictureUsesColor looks at encoded lump bytes.
static int ImageHasColor(int index)
{
    return std::find(gGfxDoc.pixels.begin(), gGfxDoc.pixels.end(), (uint8_t)index) != gGfxDoc.pixels.end();
}

// The file of master entry e when a PWAD holds it, else null.
static const char* PwadPathOf(const WadEntry& e)
{
    // The pointer refers to the slot's own name buffer; EditSelectedLump copies it because the
    // path must last until a later save.
    return e.ownerSlot > 0 && e.ownerSlot < WAD_SLOT_LIMIT ? gWadSlots[e.ownerSlot].name : nullptr;
}

// The bytes of the listed lump e, named name, which are written back into
// its file: another program may have rewritten the file since it was
// opened, so they are read where the file's directory, read again, puts
// the lump now. 1 with the offset there; 0 after a message ending with
// outcome.
static int ReadListedLumpNow(HWND window, const WadEntry& e, const char* name, const char* outcome,
                             std::vector<uint8_t>* bytes, int32_t* offset)
{
    const char* path = PwadPathOf(e);
    if (!path) {
        ErrorBox(window, "? %s Not found or size = 0 ?", name);
        return 0;
    }
    return ReadLumpWhereItIsNow(window, path, name, e.offset, e.size, outcome, bytes, offset);
}

// Resolves the selected row to a master entry, reads the lump afresh and fills gGfxDoc from it.
// The path, offset and flags used for saving are set only after the image has opened;
// gGfxLumpIndex is already set when the row is found. Returns 1 when the image is open, 0 after a
// message.
int EditSelectedLump(HWND window)
{
    const GfxListEntry* r = FindListEntry(gGfxListSelection, gGfxLumpName);
    if (r)
        gGfxLumpIndex = r->index;
    if (!r || gGfxLumpIndex < 0 || gGfxLumpIndex >= gMasterDirUsed || gMasterDir->entries[gGfxLumpIndex].size < 1 ||
        gMasterDir->entries[gGfxLumpIndex].ownerSlot <= 0) {
        ErrorBox(window, "? %s Not found or size = 0 ?", gGfxLumpName);
        return 0;
    }
    const WadEntry& e = gMasterDir->entries[gGfxLumpIndex];
    std::vector<uint8_t> bytes;
    int32_t offset = 0;
    if (!ReadListedLumpNow(window, e, gGfxLumpName, "Nothing was opened.", &bytes, &offset))
        return 0;
    const int32_t size = (int32_t)bytes.size();
    // Detected again from the bytes just read, as the file may have changed since the list was
    // built with its own kind.
    int32_t kind = 0;
    DetectLumpKindBytes(bytes.data(), size, nullptr, &kind, nullptr, nullptr, nullptr);
    if (kind != LUMP_KIND_PIC && kind != LUMP_KIND_FLAT && kind != LUMP_KIND_SCREEN && kind != LUMP_KIND_SHORT_SCREEN &&
        kind != LUMP_KIND_IMGZ) {
        ErrorBox(window, "Invalid Image type? %s!", gGfxLumpName);
        return 0;
    }
    if (!OpenGfxImage(gGfxLumpName, bytes.data(), size, kind)) {
        ErrorBox(window, "Invalid Image format? %s!", gGfxLumpName);
        return 0;
    }
    gLastPictureWidth = gGfxDoc.width;
    gLastPictureHeight = gGfxDoc.height;
    std::snprintf(gGfxOwnerPath, sizeof gGfxOwnerPath, "%s", PwadPathOf(e));
    gGfxLumpOffset = offset;
    gGfxEditEntered = 1;
    gGfxHadTransparent = 0;
    // Only a Doom picture is checked, because there the transparent index has to stand for gaps. A
    // pixel that really has this colour could not be told from a gap, hence the warning.
    if (kind == LUMP_KIND_PIC && PictureUsesColor(bytes.data(), size, TransparentIndex())) {
        MessageWindow(window, MSGW_INFO | MSGW_CENTER_LINES, "Transparent Color", "!! Warning !!", "",
                      "Current tranparent color", "is in use by this Image.", "Switch to a different Color", nullptr);
        gGfxHadTransparent = ImageHasColor(TransparentIndex());
    }
    return 1;
}

// The image rows in DIB layout (rows padded to 4 bytes), for the encoder.
static std::vector<uint8_t> PaddedRows()
{
    // A 5 pixel wide image has a stride of 8: its second row starts at byte 5 of the pixels but at
    // byte 8 here, and the 3 bytes between are zero.
    const int32_t stride = DibStride(gGfxDoc.width);
    std::vector<uint8_t> rows((size_t)stride * gGfxDoc.height);
    for (int32_t y = 0; y < gGfxDoc.height; y++)
        std::memcpy(&rows[(size_t)y * stride], &gGfxDoc.pixels[(size_t)y * gGfxDoc.width], (size_t)gGfxDoc.width);
    return rows;
}

// Converts the image into columns of posts, measures them and then writes header and columns into
// a buffer of exactly that size. The columns belong to this function after the conversion and are
// freed before it returns. An empty result means that the conversion failed.
static std::vector<uint8_t> EncodeDoomPicture()
{
    std::vector<uint8_t> rows = PaddedRows();
    PostNode* columns = nullptr;
    if (!convertRawY(gGfxEditorWindow, rows.data(), &columns, (int16_t)gGfxDoc.width, gGfxDoc.height))
        return {};
    uint8_t header[8];
    // The header is width, height, left and top as 16-bit little-endian values. A negative offset
    // keeps its two's complement bits: -5 is stored as the bytes FB FF.
    const int16_t fields[4] = {(int16_t)gGfxDoc.width, (int16_t)gGfxDoc.height, gGfxDoc.left, gGfxDoc.top};
    for (int i = 0; i < 4; i++)
        PutLe16(header + 2 * i, (uint16_t)fields[i]);
    std::vector<uint8_t> out((size_t)ComputePatchSize(gGfxDoc.width, columns));
    EncodePatchBytes(header, gGfxDoc.width, columns, out.data());
    FreeEncodedPicture(columns, gGfxDoc.width);
    return out;
}

// Flats and raw screens are their pixels, row after row without padding. An IMGZ image comes out
// as a Doom picture, so its result fits a new lump but not the one it was read from. Callers must
// treat an empty result as failure.
std::vector<uint8_t> BuildImageLumpBytes()
{
    if (gGfxDoc.imageKind == GFX_DOOM_PICTURE || gGfxDoc.imageKind == GFX_IMGZ)
        return EncodeDoomPicture();
    return gGfxDoc.pixels;
}

// Writes count bytes at `within` of lump `name` of the file at path, read
// at oldOffset holding size bytes, where the file's directory puts the lump
// now: another program may have rewritten the file since. The lump's
// offset now, or -1 after a message (nothing written).
static int32_t WriteIntoLump(HWND window, const char* path, const char* name, int32_t oldOffset, int32_t size,
                             int32_t within, const uint8_t* bytes, size_t count)
{
    // The mode r+b needs an existing file and does not cut it, so everything outside the bytes
    // written stays as it is.
    FILE* f = path && path[0] ? std::fopen(path, "r+b") : nullptr;
    if (!f) {
        if (path && path[0])
            ErrorBox(window, "Could not write %s", path);
        else
            ErrorBox(window, "Could not write %.8s", name);
        return -1;
    }
    WadDirectory dir;
    ReadWadDirectory(f, &dir);
    const int32_t offset = LumpOffsetForWrite(window, dir, path, name, oldOffset, size);
    // A negative offset stops the chain before any seek or write. A count of 0 would be reported
    // as a failure, since fwrite then returns 0.
    int ok = offset >= 0 && std::fseek(f, offset + within, SEEK_SET) == 0 && std::fwrite(bytes, count, 1, f) == 1;
    // fclose stands first so that the file is closed even after a failed write. Its result counts
    // too, because buffered bytes may reach the disk only at this point.
    ok = std::fclose(f) == 0 && ok;
    if (offset >= 0 && !ok)
        ErrorBox(window, "Could not write %s", path);
    return ok ? offset : -1;
}

// Drops the undo records whatever the outcome, but marks the document clean only after a
// successful write; after a failure the flag keeps its value.
static void AfterSave(int ok)
{
    gGfxDoc.undoCount = 0;
    gGfxDoc.snapshotTaken = 0;
    if (ok)
        gGfxDoc.clean = 1;
}

// Overwrites the opened lump without changing its size or the directory, so the encoded image must
// fit into the bytes the lump already has. Refusals before encoding return at once and keep the
// undo records; from then on each exit goes through AfterSave. Returns 1 only when the bytes were
// written.
int SaveImageInPlace(HWND window)
{
    GfxDocument& d = gGfxDoc;
    if (!d.imageOpen)
        return 0;
    if (d.imageKind == GFX_IMGZ) {
        // Its bytes are compressed: raw pixels over them would destroy the lump.
        MessageWindow(window, MSGW_INFO | MSGW_CENTER_LINES, "SaveAs required", "IMGZ lumps cannot be written in place",
                      "", "Use SaveAs to write a Doom picture", nullptr);
        return 0;
    }
    if (d.imageKind == GFX_DOOM_PICTURE) {
        // The search through all pixels is put off until a save needs it. Clearing
        // wholeImageChanged keeps the answer in transPixels, so a repeated save does not search
        // again.
        if (d.wholeImageChanged && !d.transPixels && !gGfxHadTransparent) {
            d.transPixels = ImageHasColor(TransparentIndex());
            d.wholeImageChanged = 0;
        }
        if (d.transPixels) {
            MessageWindow(window, MSGW_INFO | MSGW_CENTER_LINES | MSGW_NO_PANEL, "SaveAs required", "! SORRY !", "",
                          "Tranparent drawing Done", "", "Use SaveAs to recalculate", "graphic size.", nullptr);
            return 0;
        }
    }
    std::vector<uint8_t> bytes = BuildImageLumpBytes();
    // The length of the lump as opened or last saved under a new name; it is the room available in
    // the file.
    const int32_t stored = (int32_t)d.lumpData.size();
    if (d.imageKind == GFX_DOOM_PICTURE) {
        if (bytes.empty()) {
            AfterSave(0);
            return 0;
        }
        // A smaller result is accepted: with 900 new bytes for a lump of 1000, the first 900 are
        // overwritten and the last 100 remain. The column offsets in the picture still lead to the
        // right posts.
        if ((int32_t)bytes.size() > stored) {
            char line[80];
            std::snprintf(line, sizeof line, "Saved size %d not same as calculated size %d", (int)bytes.size(),
                          (int)stored);
            MessageWindow(window, MSGW_INFO | MSGW_CENTER_LINES, "Save Image", line, "",
                          "Original Image is not stored correctly", "Use SaveAS to save", "", "Data not written",
                          nullptr);
            AfterSave(0);
            return 0;
        }
        // The header bytes stay those of the lump.
        std::memcpy(bytes.data(), d.lumpData.data(), 8);
    } else if ((int32_t)bytes.size() > stored) {
        bytes.resize((size_t)stored);  // never past the lump's own bytes
    }
    // The entry that was opened: a name search from the front would find
    // the IWAD's lump of the same name first.
    const WadEntry* found =
        gGfxLumpIndex >= 0 && gGfxLumpIndex < gMasterDirUsed ? &gMasterDir->entries[gGfxLumpIndex] : nullptr;
    // Guards against an index that no longer belongs to this lump because the master directory was
    // rebuilt after opening.
    if (!found || strncasecmp(found->name, d.lumpName, 8) != 0) {
        ErrorBox(window, "SaveGraphicName Error: %s was not found?", d.lumpName);
        AfterSave(0);
        return 0;
    }
    if (found->ownerSlot <= 0) {
        ErrorBox(window, "SaveGraphicName Error: %s\nOnly in IWAD?\n\n%s", d.lumpName, gGfxOwnerPath);
        AfterSave(0);
        return 0;
    }
    const int32_t offset =
        WriteIntoLump(window, gGfxOwnerPath, d.lumpName, gGfxLumpOffset, stored, 0, bytes.data(), bytes.size());
    const int ok = offset >= 0;
    if (ok) {
        gGfxLumpOffset = offset;
        ShowCompletionMessage(window, "Graphic %s (%d x %-d) Saved Successfully !", d.lumpName, (int)d.width,
                              (int)d.height);
        // Updates only the front of the copy and leaves its length alone, so the next save is
        // measured against the same room.
        std::memcpy(d.lumpData.data(), bytes.data(), bytes.size());
    }
    AfterSave(ok);
    return ok;
}

// Asks for the file (proposed: the name + ".WAD") and the lump name, and
// writes the one-lump PWAD. 1 with *path and name filled when written.
static int AskAndWritePwad(HWND window, const char* proposed, const std::vector<uint8_t>& bytes, char path[260],
                           char name[9])
{
    // At most 8 characters of the proposal are used, for the file name and the lump name alike,
    // because a lump name holds no more.
    std::snprintf(path, 260, "%.8s.WAD", proposed);
    if (!SaveFileDialog(window, "Graphic PWAD", path, 256, 1712, 1, 0))
        return 0;
    std::snprintf(name, 9, "%.8s", proposed);
    if (!InputText(window, "Graphic Lump Name", 8, "8 Characters MAX", name, 1, 0) || !name[0])
        return 0;
    // Whatever the name, a project file in use is never written over.
    if (IsFileInUse(path, 1, 0))
        return 0;
    return WriteOneLumpPwad(path, name, bytes);
}

// Writes the image as a new PWAD and then moves the editor over to it: names, path, offset, index
// and backups all describe the new lump afterwards. Encoding comes before the dialogs, so an image
// that cannot be encoded asks for nothing. When the user cancels, the document keeps its lump, but
// AfterSave still drops the undo records.
int SaveImageAs(HWND window)
{
    GfxDocument& d = gGfxDoc;
    if (!d.imageOpen)
        return 0;
    std::vector<uint8_t> bytes = BuildImageLumpBytes();
    if (bytes.empty())
        return 0;
    char path[260], name[9];
    int ok = AskAndWritePwad(window, d.lumpName, bytes, path, name);
    if (ok) {
        std::snprintf(d.lumpName, sizeof d.lumpName, "%.8s", name);
        std::snprintf(gGfxLumpName, sizeof gGfxLumpName, "%.8s", name);
        std::snprintf(gGfxOwnerPath, sizeof gGfxOwnerPath, "%s", path);
        // The lump data follows directly after the 12-byte WAD header.
        gGfxLumpOffset = 12;
        // The editor goes on with the new file, now one of the project's:
        // its lump is the one a later "Save" writes.
        CloseWads('O', 0, 0);
        const int slot = AddWadToProject(path, 0);
        // The old index means nothing in the changed directory. If the file did not get a slot
        // above 0, the index stays -1 and a later SaveImageInPlace stops with a message. The slot
        // test keeps a lump of the same name in another file from being taken.
        gGfxLumpIndex = -1;
        for (int32_t i = 0; slot > 0 && i < gMasterDirUsed; i++)
            if (gMasterDir->entries[i].ownerSlot == slot && strncasecmp(gMasterDir->entries[i].name, name, 8) == 0)
                gGfxLumpIndex = i;
        // The new bytes also set the new size limit for saving in place, and the backups now
        // describe the saved state.
        d.lumpData = bytes;
        d.lumpBackup = bytes;
        d.imageBackup = d.pixels;
        // The new lump holds a Doom picture, so SaveImageInPlace no longer has to refuse it.
        if (d.imageKind == GFX_IMGZ)
            d.imageKind = GFX_DOOM_PICTURE;
        // Transparent pixels drawn so far are now part of the encoded lump, so they become the
        // starting state instead of a reason to refuse the next save.
        d.wholeImageChanged = d.transPixels = 0;
        gGfxHadTransparent = d.imageKind == GFX_DOOM_PICTURE ? ImageHasColor(TransparentIndex()) : 0;
        ShowCompletionMessage(window, "Graphic %s (%d x %-d) Saved Successfully !", name, (int)d.width, (int)d.height);
        FreePictureLists();
        SetEditorTitle(window, 1);
    }
    AfterSave(ok);
    return ok;
}

// Takes the length of one side, not the number of bytes.
int IsLegalFlatSize(int32_t n)
{
    for (int32_t legal : {64, 128, 256, 512, 1024, 2048})
        if (n == legal)
            return 1;
    return 0;
}

// Builds a picture without any pixels: header, one offset per column, then one end byte per
// column. For width 2 the table ends at 8 + 8 = 16, the offsets are 16 and 17, and the lump is 18
// bytes long. The height appears only in the header. The width must not be negative.
std::vector<uint8_t> BlankPictureBytes(int16_t width, int16_t height, int16_t left, int16_t top)
{
    std::vector<uint8_t> b;
    for (int16_t v : {width, height, left, top})
        AppendLe16(b, (uint16_t)v);
    const uint32_t table = 8 + 4 * (uint32_t)width;
    for (int x = 0; x < width; x++)
        AppendLe32(b, table + (uint32_t)x);
    b.insert(b.end(), (size_t)width, 255);  // every column holds only its end
    return b;
}

// Creates a new flat or picture in its own PWAD and adds that file to the project. The buffer
// behind name must hold 9 bytes; it is filled only when the result is 1.
int BlankDib(HWND owner, char* name)
{
    std::vector<uint8_t> bytes;
    int32_t width = 128, height = 128, left = 0, top = 0;
    if (MessageWindow(owner, MSGW_QUESTION | MSGW_CENTER_LINES, "Flat Question", "Is this going to be a FLAT?",
                      nullptr) == 1) {
        int32_t n = 128;
        if (!InputNumber(owner, "FLAT  Size", 1, 2048, &n))
            return 0;
        if (!IsLegalFlatSize(n)) {
            MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "Flat Size", "Legal Flat sizes are", "", "64, 128, 256",
                          "512,1024,2048", "", "Sizes > 64 are only supported by some ports", nullptr);
            return 0;
        }
        width = height = n;
        // A flat has no header, so it is simply n * n pixels, all of the transparent index.
        bytes.assign((size_t)n * n, (uint8_t)TransparentIndex());
    } else {
        static const char* const labels[4] = {"X size", "Y size", "X offset", "Y offset"};
        // These limits keep all four values within 16 bits, which the casts for BlankPictureBytes
        // rely on.
        static const int32_t mins[4] = {1, 1, -2047, -2047}, maxs[4] = {2048, 2048, 2047, 2047};
        int32_t* values[4] = {&width, &height, &left, &top};
        if (!InputFourNumbers(owner, "Graphic  Size/Offsets", labels, mins, maxs, values))
            return 0;
        bytes = BlankPictureBytes((int16_t)width, (int16_t)height, (int16_t)left, (int16_t)top);
    }
    char proposed[16], path[260], lump[9];
    // A size of 128 proposes 128x128; the longest text, 2048x2048, has 9 characters and loses its
    // last one in AskAndWritePwad.
    std::snprintf(proposed, sizeof proposed, "%dx%d", (int)width, (int)height);
    if (!AskAndWritePwad(owner, proposed, bytes, path, lump))
        return 0;
    AddWadToProject(path, 0);
    std::snprintf(name, 9, "%.8s", lump);
    // Recognises a flat by its length. A blank picture of width w takes 8 + 5 * w bytes, 648 for
    // 128 x 128 against 16384 for the flat, and no whole w makes this equal to w * w.
    if (width == height && bytes.size() == (size_t)width * height)
        MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "Flat Rules", "Add FF_START & FF_END using Edit Menu", "",
                      "Rename/Ins/Delete/Move PWAD Lumps option", "", "to be able to use this file as a FLAT", "",
                      "Please see Help for more information", nullptr);
    return 1;
}

// Adds a PWAD to the project unless it holds a level or brings flats while replacement flats are
// loaded. The file is examined before it is added, so a refusal leaves the project and the lists
// untouched.
int OpenGraphicsPwad(HWND owner)
{
    // Static, so the dialog is handed the previous path again at the next call.
    static char path[260];
    if (!OpenInputFileDialog(owner, "Open PWAD", path, 259, 1712, nullptr))
        return 0;
    int status = 0;
    if (FindLumpInPwadFile(path, "THINGS", &status)) {
        MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "PWAD has a level", "This PWAD contains a level!", "",
                      "Go to the File Menu and Open File.", nullptr);
        return 0;
    }
    if (status < 0)
        return 0;
    // Both conditions are needed: a PWAD with flats is accepted as long as the master directory
    // has no FF_START yet.
    if (FindLumpForward(gMasterDir, "FF_START", 0) &&
        (FindLumpInPwadFile(path, "F_START", &status) || FindLumpInPwadFile(path, "FF_START", &status))) {
        MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "FLATS", "Replacement FLATS already loaded", "",
                      "Go to the File Menu and Reset Files", nullptr);
        return 0;
    }
    if (!AddWadToProject(path, 0))
        return 0;
    FreePictureLists();
    return 1;
}

// Changes the size or offsets of the current lump. New offsets alone are written into the existing
// header; a new size produces a scaled picture in a new PWAD. Returns 1 only when that new file
// was written, so a change of offsets also gives 0. The lump must be a Doom picture, since its
// columns are opened first.
int ChangeDib(HWND owner)
{
    if (gGfxLumpIndex < 0 || gGfxLumpIndex >= gMasterDirUsed) {
        ErrorBox(owner, "Patch %s not found", gGfxLumpName);
        return 0;
    }
    const WadEntry e = gMasterDir->entries[gGfxLumpIndex];
    std::vector<uint8_t> bytes;
    int32_t offset = 0;
    if (!ReadListedLumpNow(owner, e, gGfxLumpName, "Nothing was changed.", &bytes, &offset))
        return 0;
    const int32_t size = (int32_t)bytes.size();
    PictureColumns pic;
    if (!OpenPictureColumns(bytes.data(), size, &pic)) {
        InfoBox(owner, "Display Failed due to invalid image?");
        return 0;
    }
    int32_t width = pic.width, height = pic.height, left = pic.left, top = pic.top;
    static const char* const labels[4] = {"X size", "Y size", "X offset", "Y offset"};
    static const int32_t mins[4] = {1, 1, -2047, -2047}, maxs[4] = {2048, 2048, 2047, 2047};
    int32_t* values[4] = {&width, &height, &left, &top};
    char title[40];
    std::snprintf(title, sizeof title, "Change Lump %.8s Size", gGfxLumpName);
    if (!InputFourNumbers(owner, title, labels, mins, maxs, values))
        return 0;
    if (width == pic.width && height == pic.height) {
        if (left != pic.left || top != pic.top) {
            // Only the offsets are rewritten, in place.
            uint8_t offsets[4];
            // The two offsets are bytes 4 to 7 of the header, after width and height, which is why
            // the write starts 4 bytes into the lump.
            PutLe16(offsets, (uint16_t)(int16_t)left);
            PutLe16(offsets + 2, (uint16_t)(int16_t)top);
            WriteIntoLump(owner, PwadPathOf(e), gGfxLumpName, offset, size, 4, offsets, sizeof offsets);
        }
        return 0;
    }
    // A new size: the old picture stretched into it, written as a new PWAD.
    GfxDocument old = gGfxDoc;
    // The image functions work on gGfxDoc alone, so the document is borrowed for the scaling. No
    // return may be placed between here and the restoring move, or the user's open image would be
    // lost.
    int result = 0;
    if (OpenGfxImage(gGfxLumpName, bytes.data(), size, 3)) {
        // The old pixels are copied out first, because the resize and the loop below overwrite
        // them in place.
        std::vector<uint8_t> from = gGfxDoc.pixels;
        const int32_t ow = gGfxDoc.width, oh = gGfxDoc.height;
        gGfxDoc.width = width;
        gGfxDoc.height = height;
        gGfxDoc.left = (int16_t)left;
        gGfxDoc.top = (int16_t)top;
        gGfxDoc.pixels.resize((size_t)width * height);
        // Each new pixel takes the old one at its scaled position, rounded down. From 64 to 128
        // columns, x = 127 reads column 127 * 64 / 128 = 63; as x stays below the new width, the
        // result stays below the old one.
        for (int32_t y = 0; y < height; y++)
            for (int32_t x = 0; x < width; x++)
                gGfxDoc.pixels[(size_t)y * width + x] =
                    from[(size_t)((int64_t)y * oh / height) * ow + (size_t)((int64_t)x * ow / width)];
        std::vector<uint8_t> encoded = BuildImageLumpBytes();
        char path[260], name[9];
        if (!encoded.empty() && AskAndWritePwad(owner, gGfxLumpName, encoded, path, name)) {
            AddWadToProject(path, 0);
            result = 1;
        }
    }
    // Reached after success, a cancelled dialog and a failed opening alike, so the editor shows
    // the same image as before.
    gGfxDoc = std::move(old);
    return result;
}
