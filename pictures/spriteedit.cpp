// spriteedit.cpp - the sprite offset editor and the reading of its PWAD.
#include "pictures/spriteedit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "common/appstate.h"
#include "common/controldisplay.h"
#include "common/controlproject.h"
#include "common/dialoghooks.h"
#include "common/dlgutils.h"
#include "common/filedialogs.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/msglog.h"
#include "common/msgdialog.h"
#include "common/progress.h"
#include "common/utils_window.h"
#include "platform/lebytes.h"
#include "core/fileio.h"
#include "core/lumpplace.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/wadread.h"
#include "pictures/browser.h"
#include "pictures/lumpkinds.h"
#include "pictures/picdisplay.h"
#include "pictures/piclumps.h"
#include "platform/dialog.h"
#include "platform/resources.h"

// Shows the pictures of a PWAD in a dialog and lets the user change the left and top offsets in
// their headers, which are written back in place. Opening the dialog reads the directory into
// gSpriteWad and keeps the Doom and IMGZ pictures; a list row is the index of an entry, whose
// header is loaded into gSpriteEdit. The number fields and spins change the offsets there, the
// picture window draws with them before they are saved, and ApplySpriteOffsets writes them. The
// stream stays open from InitEditor to CloseEditor, because drawing, loading and writing all use
// it.
WadSlot gSpriteWad;
// The number of entries kept in gSpriteWad.entries. Loops over the entries must use this count:
// gSpriteWad.entryCount is the size of the file's whole directory and may be larger.
int32_t gSpriteWadCount = 0;
// Holds three pairs of offsets: x and y as edited, storedX and storedY as in the file, lastX and
// lastY as last counted. A changeCount above 0 makes auto apply write and Exit ask.
SpriteEditState gSpriteEdit;

namespace {

SpriteEditState& E = gSpriteEdit;

enum {
    ID_X = 2048,
    ID_X_SPIN = 650,
    ID_Y = 2050,
    ID_Y_SPIN = 651,
    ID_APPLY = 108,
    // The value of IDCANCEL, so Escape and the close box of the dialog take the same path as the
    // Exit button.
    ID_EXIT = 2,
    ID_BROWSE = 1031,
    ID_HELP = 9,
    ID_NAME = 167,
    ID_LIST = 1216,
    ID_PICTURE = 1280,
    ID_INFO = 1168,
    ID_FILE = 1169,
    ID_STATUS = 1170,
    ID_AUTO_APPLY = 1056,
    ID_AUTO_MAGNIFY = 1057,
    ID_DUPLICATES = 1032,
};

// The offsets a picture keeps and still reads as a picture: typed numbers
// and the spins stay within them, so no write makes a picture unreadable.
constexpr int kOffsetMin = -kPictureOffsetLimit, kOffsetMax = kPictureOffsetLimit;

void Status(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Status(const char* format, ...)
{
    // Longer text is cut at 127 characters. Without an open dialog the text is dropped, so callers
    // need not check for one.
    char text[128];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (E.dialog)
        SetDlgItemText(E.dialog, ID_STATUS, text);
}

void Info(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Info(const char* format, ...)
{
    char text[128];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (E.dialog)
        SetDlgItemText(E.dialog, ID_INFO, text);
}

// Pointer and counts are cleared together: a paint that comes later finds a count of 0 and touches
// no freed entry.
void FreeSpriteEntries()
{
    MemFree(gSpriteWad.entries);
    gSpriteWad.entries = nullptr;
    gSpriteWad.entryCount = 0;
    gSpriteWadCount = 0;
}

void CloseSpriteFile()
{
    if (gSpriteWad.stream)
        fclose(gSpriteWad.stream);
    gSpriteWad.stream = nullptr;
}

// Copies a list name as a terminated string. Entry names fill up to 8 bytes without a terminator,
// so out must have room for 9; a position outside the list gives an empty string.
void ListText(int32_t position, char* out)
{
    std::memset(out, 0, 9);
    if (position >= 0 && position < gSpriteWadCount)
        std::memcpy(out, gSpriteWad.entries[position].name, 8);
}

void ShowOffsets(HWND dlg)
{
    // Setting a field's text sends EN_CHANGE at once, which would be taken for typing. The dialog
    // procedure ignores it while this is above 0; as a counter it also stays set through nested
    // use.
    E.initialising++;
    SetDlgItemInt(dlg, ID_X, (UINT)(int)E.x, 1);
    SetDlgItemInt(dlg, ID_Y, (UINT)(int)E.y, 1);
    SendDlgItemMessage(dlg, ID_X_SPIN, UDM_SETPOS32, 0, E.x);
    SendDlgItemMessage(dlg, ID_Y_SPIN, UDM_SETPOS32, 0, E.y);
    E.initialising--;
}

void RepaintPicture()
{
    if (E.picture)
        InvalidateRect(E.picture, nullptr, 1);
}

// An offset field read as it stands: 1 with a number of the offsets' range
// in *value, 0 while no number is typed yet (empty, a lone sign), -1 for a
// number out of range or text that is no number.
int ReadOffsetField(HWND dlg, int id, int16_t* value)
{
    // Seven characters are enough to tell an empty field or a lone sign; the value is read from
    // the whole field below.
    char text[8] = {};
    GetDlgItemText(dlg, id, text, sizeof text);
    const char* t = text + strspn(text, " \t");
    if (!t[0] || ((t[0] == '-' || t[0] == '+') && !t[1]))
        return 0;
    // GetDlgItemInt answers 0 both for a typed 0 and for text that is no number; only ok tells
    // them apart. With the limit of 2046, "-2046" is taken, while "2047" and "12a" give -1.
    BOOL ok = 0;
    const int v = (int)GetDlgItemInt(dlg, id, &ok, 1);
    if (!ok || v < kOffsetMin || v > kOffsetMax)
        return -1;
    *value = (int16_t)v;
    return 1;
}

void ShowOffsetRangeMessage(HWND dlg) { ShowOneRangeMessage(dlg, "NumSizeError", kOffsetMin, kOffsetMax); }

// A keystroke in an offset field: a number of the range becomes the offset.
// Any other text waits as typed: Apply refuses it with the range message
// and writes nothing (a message now would take the user's next key).
void OffsetTyped(HWND dlg, int id)
{
    // Typing "-12" passes three states: "-" changes nothing, "-1" sets the offset to -1 and "-12"
    // sets it to -12, with a repaint after each number.
    int16_t v = 0;
    if (ReadOffsetField(dlg, id, &v) != 1)
        return;
    (id == ID_X ? E.x : E.y) = v;
    E.initialising++;
    SendDlgItemMessage(dlg, id == ID_X ? ID_X_SPIN : ID_Y_SPIN, UDM_SETPOS32, 0, v);
    E.initialising--;
    RepaintPicture();
    UpdateSpriteChangeStatus();
}

// 1 when both fields hold the offsets; else the range message (a field
// left without a number) and 0: nothing may be written.
int OffsetFieldsHoldNumbers(HWND dlg)
{
    // ApplySpriteOffsets writes E.x and E.y, not the fields, so the two must agree. After "12" is
    // replaced by "-", E.x is still 12, and without this check 12 would be written although the
    // field shows no number.
    int16_t x = 0, y = 0;
    if (ReadOffsetField(dlg, ID_X, &x) == 1 && ReadOffsetField(dlg, ID_Y, &y) == 1 && x == E.x && y == E.y)
        return 1;
    ShowOffsetRangeMessage(dlg);
    return 0;
}

// Writes the shown picture's offsets at the list position when the fields
// hold them.
void ApplyShownOffsets(HWND dlg, int32_t position)
{
    if (OffsetFieldsHoldNumbers(dlg))
        ApplySpriteOffsets(dlg, E.shownName, position);
}

// The first list entry equal to text from the current selection on, else
// the first that starts with it; -1 when none.
int32_t FindListEntry(const char* text)
{
    const size_t n = strnlen(text, 8);
    if (!n)
        return -1;
    // Starting at the selection keeps the selected one of several entries with the same name,
    // where a search from the top would jump to the first. The max turns a negative selection into
    // 0.
    for (int32_t i = std::max(0, E.selection); i < gSpriteWadCount; i++)
        if (strncasecmp(gSpriteWad.entries[i].name, text, 8) == 0 && strnlen(gSpriteWad.entries[i].name, 8) == n)
            return i;
    for (int32_t i = 0; i < gSpriteWadCount; i++)
        if (strncasecmp(gSpriteWad.entries[i].name, text, n) == 0)
            return i;
    return -1;
}

void ApplyPendingAt(HWND dlg, int32_t position)
{
    if (E.autoApply && E.changeCount > 0 && E.shownName[0])
        ApplyShownOffsets(dlg, position);
}

void OpenBrowser(HWND dlg)
{
    // The previous dialog is kept and put back after the browser closes, so opening the browser
    // from here leaves the global as it was found.
    HWND pictureDialog = gPictureDialog;
    gPictureDialog = dlg;
    gModalBusy = 1;
    BrowseSprites(dlg, E.currentName, &gSpriteWad, gSpriteWadCount);
    gModalBusy = 0;
    gPictureDialog = pictureDialog;
}

void TakeBrowsedName(HWND dlg)
{
    snprintf(E.searchText, sizeof E.searchText, "%.8s", gBrowseSpriteResult);
    snprintf(E.currentName, sizeof E.currentName, "%.8s", gBrowseSpriteResult);
    // Must be set before the text: the EN_CHANGE sent by SetDlgItemText runs NameTyped, which
    // selects an entry only while typing is set. Pending offsets still go to the old picture,
    // since they are written under shownName and not under the currentName just replaced.
    E.typing = 1;
    SetDlgItemText(dlg, ID_NAME, E.currentName);
    SetFocus(GetDlgItem(dlg, ID_LIST));
    RECT r;
    if (GetWindowRect(GetDlgItem(dlg, ID_NAME), &r))
        SetCursorPos(r.left + 48, r.top + 8);
}

void NameTyped(HWND dlg)
{
    char text[32] = {};
    GetDlgItemText(dlg, ID_NAME, text, sizeof text);
    // Trailing blanks are cut, so "TROO " finds the same entry as "TROO".
    for (int n = (int)strlen(text); n > 0 && text[n - 1] == ' '; n--)
        text[n - 1] = 0;
    snprintf(E.searchText, sizeof E.searchText, "%.8s", text);
    if (!E.typing)
        return;
    // The search and the pending write both need the old selection, so they come before it
    // changes. The write happens even when nothing is found; the old picture then stays selected.
    int32_t found = FindListEntry(E.searchText);
    ApplyPendingAt(dlg, E.selection);
    if (found < 0)
        return;
    SendDlgItemMessage(dlg, ID_LIST, LB_SETCURSEL, (WPARAM)found, 0);
    E.selection = found;
    ListText(found, E.currentName);
    SelectSprite(found);
    E.changeCount = 0;
}

void ListSelected(HWND dlg)
{
    int32_t old = E.selection;
    // The list box has already moved its selection, but E.selection still names the old row, which
    // is where the pending offsets belong.
    ApplyPendingAt(dlg, old);
    int32_t sel = (int32_t)SendDlgItemMessage(dlg, ID_LIST, LB_GETCURSEL, 0, 0);
    if (sel < 0)
        return;
    E.selection = sel;
    ListText(sel, E.currentName);
    // Cleared before the name is set, so that the EN_CHANGE this causes does not start a search in
    // NameTyped and select a second time.
    E.typing = 0;
    SetDlgItemText(dlg, ID_NAME, E.currentName);
    SelectSprite(sel);
    // The count belonged to the previous picture, and LoadCurrentSprite does not reset it. Without
    // auto apply, offsets not saved by then are dropped.
    E.changeCount = 0;
}

// 1 when the dialog may close.
int ConfirmExit(HWND dlg)
{
    if (E.autoApply && E.changeCount > 0 && E.shownName[0])
        ApplyShownOffsets(dlg, E.selection);
    // A successful write has set the count to 0. If it was refused or failed, the count is still
    // above 0 and the user is asked instead of losing the change silently.
    if (E.changeCount <= 0)
        return 1;
    int answer = MessageWindow(dlg, 259, "Changes Made", "You made changes but none were saved", "",
                               "Press the Apply button to save each change made", "or enable Auto Apply", "",
                               "Press Cancel to Stop", (const char*)nullptr);
    return answer != 0;  // Cancel keeps the editor open
}

void CloseEditor(HWND dlg)
{
    FreeSpriteEntries();
    CloseSpriteFile();
    EndDialog(dlg, 1);
    // With these null, Status and Info write nothing and a click in the picture window opens no
    // browser.
    E.dialog = E.picture = nullptr;
    gLevelBusy = 0;
}

int InitEditor(HWND dlg)
{
    E.changeCount = 0;
    // gSpriteEdit outlives the dialog, so values of an earlier session are cleared here. The file
    // name, the current name and the two check box settings are kept for the next opening.
    E.x = E.y = E.storedX = E.storedY = E.lastX = E.lastY = 0;
    E.shownName[0] = 0;
    gLevelBusy = 1;
    // Set and not counted up, because an opening that failed earlier leaves the counter at 1.
    E.initialising = 1;
    E.dialog = dlg;
    E.picture = GetDlgItem(dlg, ID_PICTURE);
    E.maximised = 0;
    CenterDialog(dlg, 0);
    if (E.picture) {
        GetWindowRect(E.picture, &E.pictureRect);
        // A RECT is two POINTs in a row, left/top and right/bottom, so each corner is converted by
        // itself. The rectangle is kept in dialog coordinates to put the picture window back after
        // maximising.
        ScreenToClient(dlg, (POINT*)&E.pictureRect.left);
        ScreenToClient(dlg, (POINT*)&E.pictureRect.right);
    }
    CheckDlgButton(dlg, ID_AUTO_APPLY, E.autoApply ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, ID_AUTO_MAGNIFY, E.autoMagnify ? BST_CHECKED : BST_UNCHECKED);
    // Proposes the current file only when no file was chosen before and it is not the one in the
    // first slot.
    if (!E.fileName[0] && gCurrentFile.name && gWadSlots[0].name && std::strcmp(gCurrentFile.name, gWadSlots[0].name))
        snprintf(E.fileName, sizeof E.fileName, "%.259s", gCurrentFile.name);
    char path[260];
    snprintf(path, sizeof path, "%.259s", E.fileName);
    // The plain open dialog: the level dialog's one asks again for a WAD
    // without a level, which every sprite PWAD is.
    if (OpenFileDialog(dlg, "Open SPRITE PWAD", path, sizeof path, 1712, gProject.pwadDir)) {
        CloseSpriteFile();
        snprintf(E.fileName, sizeof E.fileName, "%.259s", path);
        // "r+b" opens for reading and writing without creating or emptying the file; Apply later
        // overwrites header bytes through this same stream.
        gSpriteWad.stream = OpenFileChecked(E.fileName, "r+b", OPEN_NOT_FATAL);
    }
    // CloseEditor leaves no stream behind, so cancelling the file dialog ends up here, as does a
    // file that could not be opened, and the editor does not open.
    if (!gSpriteWad.stream)
        return 0;
    if (ReadSpriteWadDirectory(dlg, GetDlgItem(dlg, ID_LIST)) < 1) {
        FreeSpriteEntries();
        CloseSpriteFile();
        gLevelBusy = 0;
        return 0;
    }
    SetDlgItemText(dlg, ID_FILE, E.fileName);
    // The name from the last session is looked up again, so reopening the same file returns to the
    // same picture. Row 0 exists as a fallback because at least one entry was kept.
    int32_t sel = FindListEntry(E.currentName);
    if (sel < 0)
        sel = 0;
    E.selection = sel;
    SendDlgItemMessage(dlg, ID_LIST, LB_SETCURSEL, (WPARAM)sel, 0);
    ListText(sel, E.currentName);
    LoadCurrentSprite(sel);
    SetDlgItemText(dlg, ID_NAME, E.currentName);
    // The ranges come before ShowOffsets, because an up-down control limits a position to its
    // current range.
    SendDlgItemMessage(dlg, ID_X_SPIN, UDM_SETRANGE32, (WPARAM)kOffsetMin, kOffsetMax);
    SendDlgItemMessage(dlg, ID_Y_SPIN, UDM_SETRANGE32, (WPARAM)kOffsetMin, kOffsetMax);
    E.initialising = 0;
    ShowOffsets(dlg);
    E.changeCount = 0;
    return 1;
}

}  // namespace

// --- the file ---

int ReadSpriteLump(FILE* stream, const WadEntry* entry, std::vector<uint8_t>* bytes)
{
    // Emptied first, so a refused entry cannot leave the bytes of an earlier picture to be drawn.
    bytes->clear();
    if (!stream || !entry || entry->offset < 0 || entry->size < 1)
        return 0;
    // Read while the picture is drawn: a failure shows as its message.
    return ReadLumpInto(stream, entry->offset, entry->size, bytes, LUMP_READ_QUIET);
}

// Reads the header fields and then checks them. Once enough bytes are there for a header, the outs
// are filled even when the answer is 0; DrawSpriteWithOffsets relies on that to show a bad size.
// With fewer bytes they are left untouched.
int ParseSpriteHeader(const uint8_t* bytes, int32_t size, int32_t* kind, int16_t* width, int16_t* height, int16_t* left,
                      int16_t* top)
{
    if (!bytes || size < 4)
        return 0;
    int16_t w = 0, h = 0, l = 0, t = 0;
    int32_t k = 0;
    // The IMGZ fields follow a 4-byte tag, so width is at 4 and left at 8, where a Doom picture
    // has them at 0 and 4.
    if (size >= kImgzHeaderBytes && std::memcmp(bytes, "IMGZ", 4) == 0) {
        w = LeI16(bytes + 4);
        h = LeI16(bytes + 6);
        l = LeI16(bytes + 8);
        t = LeI16(bytes + 10);
        k = PIC_KIND_IMGZ;
    } else if (size >= kPictureHeaderBytes) {
        w = LeI16(bytes);
        h = LeI16(bytes + 2);
        l = LeI16(bytes + 4);
        t = LeI16(bytes + 6);
        k = PIC_KIND_PICTURE;
    } else {
        return 0;
    }
    if (kind)
        *kind = k;
    *width = w;
    *height = h;
    *left = l;
    *top = t;
    if (k == PIC_KIND_IMGZ)
        return w >= 1 && w <= kImgzMaxSide && h >= 1 && h <= kImgzMaxSide;
    return CheckPictureHeader(bytes, size) == PICTURE_VALID;
}

// Decodes a lump into a new bitmap with each pixel an m x m block. The caller frees it with
// DeleteObject, and *bits is valid only as long as the bitmap. The answer is null when the header
// is bad, is of another kind than the caller expects, or decoding fails.
HBITMAP DecodeSpriteToDib(const uint8_t* bytes, int32_t size, int32_t kind, int m, int fill, uint8_t** bits)
{
    int16_t w = 0, h = 0, l = 0, t = 0;
    int32_t k = 0;
    if (!ParseSpriteHeader(bytes, size, &k, &w, &h, &l, &t) || k != kind || m < 1)
        return nullptr;
    HBITMAP dib = CreatePictureDib(m * w, m * h, bits);
    if (!dib)
        return nullptr;
    // For example, a 10 x 5 picture with m = 3 has rows of 30 pixels padded to 32 bytes and 15
    // rows, 480 bytes in all.
    const int32_t total = DibStride(m * w) * m * h;
    std::memset(*bits, fill, (size_t)total);
    int ok = 0;
    if (k == PIC_KIND_IMGZ) {
        int16_t iw = 0, ih = 0;
        uint8_t packed = 0;
        uint8_t* raw = DecodeImgzBytes(bytes, size, &iw, &ih, &packed);
        if (raw) {
            ok = CopyRawToDib(iw, ih, raw, 0, *bits, (int16_t)m);
            MemFree(raw);
        }
    } else {
        ok = DecodePatchToDib(nullptr, m * w, m * h, bytes, size, total, *bits, (int16_t)m, (uint16_t)fill);
    }
    if (!ok) {
        DeleteObject(dib);
        return nullptr;
    }
    return dib;
}

int ReadSpriteWadDirectory(HWND owner, HWND list)
{
    if (list)
        SendMessage(list, LB_RESETCONTENT, 0, 0);
    // The old entries go before the new directory is read, so after an error the list, the entries
    // and the count are all empty.
    FreeSpriteEntries();
    FILE* f = gSpriteWad.stream;
    WadDirectory dir;
    const WadDirFault fault = ReadWadDirectory(f, &dir);
    if (fault == WAD_DIR_UNREADABLE || fault == WAD_DIR_SHORT || !dir.isWad) {
        ErrorBox(owner, "%s is not a WAD file", E.fileName);
        return 0;
    }
    if (!dir.DirectoryInside()) {
        ErrorBox(owner, "%s has a damaged directory", E.fileName);
        return 0;
    }
    const int32_t count = dir.header.entryCount;
    gSpriteWad.entryCount = count;
    gSpriteWad.dirOffset = dir.header.dirOffset;
    const std::vector<WadDiskEntry>& disk = dir.entries;
    // Room for the whole directory, since the number of pictures is known only after the loop; at
    // least one entry, so the size is never 0.
    gSpriteWad.entries = (WadEntry*)MemAllocZeroed((int32_t)sizeof(WadEntry) * std::max(count, 1));
    char text[48];
    snprintf(text, sizeof text, "Reading %d Entries", count);
    ShowProgress(owner, text, PROGRESS_OPEN, count);
    int32_t kept = 0;
    for (int32_t i = 0; i < count; i++) {
        const WadDiskEntry& d = disk[(size_t)i];
        // A Doom picture's header and first column offset alone take 12 bytes, so smaller lumps
        // cannot be pictures. Entries that reach outside the file or whose name starts with a
        // control character or zero are skipped too.
        if (d.size < 13 || !dir.EntryInside((size_t)i) || (uint8_t)d.name[0] < 32)
            continue;
        char name[9] = {};
        std::memcpy(name, d.name, 8);
        if (IsLevelLumpName(name))
            continue;
        int32_t kind = 0;
        DetectLumpKind(f, d.offset, d.size, nullptr, &kind, nullptr, nullptr, nullptr);
        if (kind != PIC_KIND_PICTURE && kind != PIC_KIND_IMGZ)
            continue;
        WadEntry& e = gSpriteWad.entries[kept];
        e.offset = d.offset;
        e.size = d.size;
        std::memset(e.name, 0, 8);
        // Copies only up to the first zero byte, so leftovers behind a short name do not get into
        // the entry.
        std::memcpy(e.name, name, strnlen(name, 8));
        e.ownerSlot = -1;
        // The number in the file's directory, not the place in this array. If directory entries 1,
        // 3 and 4 are pictures, they become array entries 0, 1 and 2 with the entry numbers 1, 3
        // and 4.
        e.entryNumber = i;
        e.kind = (uint16_t)kind;
        kept++;
        if (i % 256 == 0)
            StepProgress(owner, i, count);
    }
    ShowProgress(owner, "", PROGRESS_CLOSE, 0);
    gSpriteWadCount = kept;
    for (int32_t i = 0; i < kept; i++) {
        char name[9] = {};
        std::memcpy(name, gSpriteWad.entries[i].name, 8);
        // List rows are used elsewhere as indexes into entries, so the list box must keep the
        // order in which names are added and not sort them.
        int32_t at = list ? (int32_t)SendMessage(list, LB_ADDSTRING, 0, (LPARAM)name) : i;
        gSpriteWad.entries[i].spare = (uint16_t)at;
    }
    return kept;
}

// Finds an entry by name, ignoring case, and by directory number, which tells entries of the same
// name apart; index -1 takes the first with the name. The pointer leads into the entries array and
// is dead after FreeSpriteEntries.
WadEntry* FindSpriteEntry(WadSlot* file, int32_t count, const char* name, int32_t index)
{
    if (!file || !file->entries || !name)
        return nullptr;
    char padded[8] = {};
    std::memcpy(padded, name, strnlen(name, 8));
    for (int32_t i = 0; i < count; i++) {
        WadEntry& e = file->entries[i];
        if (strncasecmp(e.name, padded, 8) == 0 && (index == -1 || e.entryNumber == index))
            return &e;
    }
    return nullptr;
}

int GetSpriteHeader(WadSlot* file, int32_t count, const char* name, int32_t index, int32_t* kind, int16_t* width,
                    int16_t* height, int16_t* left, int16_t* top)
{
    WadEntry* e = FindSpriteEntry(file, count, name, index);
    if (!e)
        return 0;
    uint8_t header[kImgzHeaderBytes] = {};
    // A lump shorter than 24 bytes is read only to its own end: one of 20 bytes gives 20, enough
    // for a Doom picture header but not for an IMGZ one.
    const int32_t n = std::min<int32_t>(e->size, kImgzHeaderBytes);
    if (n < 4 || !ReadLumpAt(file->stream, e->offset, n, header, LUMP_READ_QUIET))
        return 0;
    int32_t k = 0;
    int16_t w = 0, h = 0, l = 0, t = 0;
    // The column check of a Doom picture wants its whole size; the header
    // fields are all this needs.
    if (n >= kImgzHeaderBytes && std::memcmp(header, "IMGZ", 4) == 0) {
        k = PIC_KIND_IMGZ;
    } else if (n >= kPictureHeaderBytes) {
        k = PIC_KIND_PICTURE;
    } else {
        return 0;
    }
    // Skips the IMGZ tag, after which both headers have the same four fields. Their values are not
    // checked here; an impossible size is reported when the picture is drawn.
    const int base = k == PIC_KIND_IMGZ ? 4 : 0;
    w = LeI16(header + base);
    h = LeI16(header + base + 2);
    l = LeI16(header + base + 4);
    t = LeI16(header + base + 6);
    if (kind)
        *kind = k;
    *width = w;
    *height = h;
    *left = l;
    *top = t;
    return 1;
}

// Where sprite entry e lies in the file now: another program may have
// rewritten it since its directory was read. The entry follows; -1 after a
// message (nothing may be written).
static int32_t LocateSpriteNow(HWND owner, WadEntry* e)
{
    WadDirectory dir;
    ReadWadDirectory(gSpriteWad.stream, &dir);
    const int32_t offset = LumpOffsetForWrite(owner, dir, E.fileName, e->name, e->offset, e->size);
    // Kept in the entry, so that later drawing and loading read from the new place as well.
    if (offset >= 0)
        e->offset = offset;
    return offset;
}

int ApplySpriteOffsets(HWND owner, const char* name, int32_t position)
{
    // The list position is turned into the directory number, so that of several entries with one
    // name the selected one is written.
    int32_t index = position >= 0 && position < gSpriteWadCount ? gSpriteWad.entries[position].entryNumber : -1;
    WadEntry* e = FindSpriteEntry(&gSpriteWad, gSpriteWadCount, name, index);
    FILE* f = gSpriteWad.stream;
    int ok = 0;
    if (e && f && LocateSpriteNow(owner, e) >= 0) {
        int32_t kind = 0;
        // The kind is read again from the file and not taken from the entry, because it decides
        // which bytes are overwritten.
        DetectLumpKind(f, e->offset, e->size, nullptr, &kind, nullptr, nullptr, nullptr);
        const int bytes = kind == PIC_KIND_IMGZ ? kImgzHeaderBytes : kPictureHeaderBytes;
        const int at = kind == PIC_KIND_IMGZ ? 8 : 4;
        uint8_t header[kImgzHeaderBytes] = {};
        if ((kind == PIC_KIND_PICTURE || kind == PIC_KIND_IMGZ) && e->size >= bytes &&
            ReadLumpAt(f, e->offset, bytes, header)) {
            // Negative offsets are stored as two's complement: -5 becomes 0xFFFB, written as the
            // bytes FB FF, which LeI16 reads back as -5.
            PutLe16(header + at, (uint16_t)E.x);
            PutLe16(header + at + 2, (uint16_t)E.y);
            // Writes back as many bytes as were read, so the lump's size and the directory stay
            // valid. The fseek is also needed because C requires a positioning call between
            // reading and writing on one stream, and the fflush brings a failed disk write into
            // the result.
            ok = fseek(f, e->offset, SEEK_SET) == 0 && fwrite(header, 1, (size_t)bytes, f) == (size_t)bytes &&
                 fflush(f) == 0;
        }
    }
    if (ok) {
        Status("%s updat x=%hd y=%hd", name, E.x, E.y);
        E.storedX = E.lastX = E.x;
        E.storedY = E.lastY = E.y;
        E.changeCount = 0;
    } else {
        // The change is still unsaved: the count stays so that Exit asks.
        Status("Error %s not updated", name);
    }
    return ok;
}

void CheckSpriteDuplicates(HWND owner)
{
    if (gSpriteWadCount < 2) {
        InfoBox(owner, "No duplicates found");
        return;
    }
    OpenMergeLog(owner);
    int found = 0;
    // Compares each pair once, so a name at positions 4, 7 and 9 gives three lines: 4 and 7, 4 and
    // 9, 7 and 9. The numbers logged are positions among the kept pictures, not directory numbers.
    for (int32_t i = 0; i < gSpriteWadCount; i++)
        for (int32_t j = i + 1; j < gSpriteWadCount; j++)
            if (strncasecmp(gSpriteWad.entries[i].name, gSpriteWad.entries[j].name, 8) == 0) {
                std::string line =
                    FormatText("%8.8s duplicate name lump=%d and lump=%d\n", gSpriteWad.entries[i].name, i, j);
                WriteMergeLog(line.c_str(), (const char*)nullptr);
                found++;
            }
    CloseMergeLog();
    if (found)
        ShowMergeLog(owner, "Duplicate Lumpnames");
    else
        InfoBox(owner, "No duplicates found");
}

void UpdateSpriteChangeStatus()
{
    // Back at the stored offsets there is nothing to save, however many steps led there, so auto
    // apply and Exit stay quiet.
    if (E.x == E.storedX && E.y == E.storedY) {
        E.changeCount = 0;
        Status("%s no change", E.shownName);
        return;
    }
    if (E.x != E.lastX || E.y != E.lastY) {
        E.changeCount++;
        E.lastX = E.x;
        E.lastY = E.y;
    }
    if (E.changeCount > 0)
        Status("%s modified", E.shownName);
}

// Loads the header of E.currentName, which the caller must have set; the position only chooses
// among entries of the same name. On failure shownName becomes empty, which stops auto apply from
// writing the previous picture's offsets.
int LoadCurrentSprite(int32_t position)
{
    int32_t index = position >= 0 && position < gSpriteWadCount ? gSpriteWad.entries[position].entryNumber : -1;
    int16_t w = 0, h = 0, l = 0, t = 0;
    if (!GetSpriteHeader(&gSpriteWad, gSpriteWadCount, E.currentName, index, nullptr, &w, &h, &l, &t)) {
        E.shownName[0] = 0;
        return 0;
    }
    snprintf(E.shownName, sizeof E.shownName, "%.8s", E.currentName);
    E.x = E.storedX = E.lastX = l;
    E.y = E.storedY = E.lastY = t;
    E.pictureWidth = w;
    E.pictureHeight = h;
    return 1;
}

void SelectSprite(int32_t position)
{
    LoadCurrentSprite(position);
    if (E.dialog)
        ShowOffsets(E.dialog);
    RepaintPicture();
}

// Draws a picture at the offsets x and y, which may be unsaved, under a cross through the middle.
// Answers -1 when the lump or its header is bad, otherwise 0, even if decoding failed and only the
// cross was drawn.
int DrawSpriteWithOffsets(HDC dc, int left, int top, int right, int bottom, int16_t x, int16_t y, const char* name,
                          int32_t index)
{
    E.pictureShown = 0;
    WadEntry* e = FindSpriteEntry(&gSpriteWad, gSpriteWadCount, name, index);
    std::vector<uint8_t> bytes;
    int32_t kind = 0;
    int16_t w = 0, h = 0, l = 0, t = 0;
    if (!e || !ReadSpriteLump(gSpriteWad.stream, e, &bytes) || bytes.size() < 12) {
        Info("Invalid Sprite %s", name);
        return -1;
    }
    int valid = ParseSpriteHeader(bytes.data(), (int32_t)bytes.size(), &kind, &w, &h, &l, &t);
    if (w < 1 || h < 1) {
        Info("Invalid Size %s %3hd x %3hd ", name, w, h);
        return -1;
    }
    if (!valid) {
        Info("Invalid Sprite %s", name);
        return -1;
    }
    // right and bottom are the last pixels inside, so 0 to 319 gives a middle of 160. The result
    // is a middle only for a left and top of 0, which PaintSpriteEditBrowse passes.
    const int cx = (right - left + 1) / 2, cy = (bottom - top + 1) / 2;
    // Narrow pictures are enlarged by a whole factor: a width of 8 gives 4 and 16 gives 2; from 17
    // on it is 1, where max catches the 0 of widths above 32.
    int m = E.autoMagnify ? std::max(1, 32 / w) : 1;
    int ox = cx, oy = cy;
    // With a negative stored offset the origin is the top left corner of a 320 x 200 screen
    // centred in the window. The stored l and t decide, not x and y, so the origin does not jump
    // while a number is edited.
    if (kind == PIC_KIND_PICTURE && (l < 0 || t < 0)) {
        ox = cx - 160;
        oy = cy - 100;
    }
    E.magnify = m;
    E.originX = ox;
    E.originY = oy;
    uint8_t* bits = nullptr;
    HBITMAP dib =
        DecodeSpriteToDib(bytes.data(), (int32_t)bytes.size(), kind, m, gDisplayConfig.transparentIndex, &bits);
    if (dib) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, dib);
        SetDIBColorTable(mem, 0, 256, gPaletteQuads);
        // Offsets count from the picture's left top corner to the origin, so they are subtracted,
        // enlarged like the pixels: an origin of 100, x = 8 and m = 2 put the left edge at 84.
        BitBlt(dc, ox - m * x, oy - m * y, m * w, m * h, mem, 0, 0, SRCCOPY);
        // The bitmap must be out of the device context before DeleteObject, which fails on a
        // selected one.
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(dib);
        E.pictureShown = 1;
        Info("%d %s %hdx%-hd (x%hd)", index, name, w, h, (int16_t)m);
    } else {
        Info("Invalid Sprite %s", name);
    }
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, left, cy, nullptr);
    LineTo(dc, right, cy);
    MoveToEx(dc, cx, top, nullptr);
    LineTo(dc, cx, bottom);
    SelectObject(dc, oldPen);
    return 0;
}

void PaintSpriteEditBrowse(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, gColorBrushes[RoleColor(86) & 63]);
    int32_t index =
        E.selection >= 0 && E.selection < gSpriteWadCount ? gSpriteWad.entries[E.selection].entryNumber : -1;
    if (gSpriteWadCount > 0)
        DrawSpriteWithOffsets(dc, r.left, r.top, r.right - 1, r.bottom - 1, E.x, E.y, E.currentName, index);
    SelectDisplayPalette(dc, old, 0, 0);
    EndPaint(window, &ps);
}

LRESULT SpriteEditBrowseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: PaintSpriteEditBrowse(window); return 0;
    case WM_LBUTTONDOWN:
        if (E.dialog)
            OpenBrowser(E.dialog);
        return 0;
    // Handled here because DefWindowProc would turn the released button into a WM_CONTEXTMENU
    // message for the parent.
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

void RegisterSpriteEditClass()
{
    static char name[64];
    if (!name[0] && LoadString(gInstance, 1060, name, sizeof name) < 1)
        snprintf(name, sizeof name, "SpriteEditBrowse");
    WNDCLASS wc{};
    wc.lpfnWndProc = SpriteEditBrowseProc;
    wc.hInstance = gInstance;
    wc.lpszClassName = name;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // Runs at each opening of the editor. When the class already exists the call fails and changes
    // nothing, so its result is not needed.
    RegisterClass(&wc);
}

intptr_t SpriteEditDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    gIdleMinutes = 0;
    switch (message) {
    case WM_INITDIALOG:
        if (!InitEditor(dlg)) {
            E.dialog = E.picture = nullptr;
            gLevelBusy = 0;
            EndDialog(dlg, 0);
        }
        return 1;
    case WM_VSCROLL:
        // Setting the spins from code can also send scroll messages; those must not count as
        // changes by the user.
        if (E.initialising)
            return 1;
        // Only the spin that moved: the other offset keeps its value, also
        // one beyond the spins' range (an IMGZ header may hold it).
        if ((HWND)lParam == GetDlgItem(dlg, ID_X_SPIN))
            E.x = (int16_t)SendDlgItemMessage(dlg, ID_X_SPIN, UDM_GETPOS32, 0, 0);
        else if ((HWND)lParam == GetDlgItem(dlg, ID_Y_SPIN))
            E.y = (int16_t)SendDlgItemMessage(dlg, ID_Y_SPIN, UDM_GETPOS32, 0, 0);
        else
            return 1;
        ShowOffsets(dlg);
        UpdateSpriteChangeStatus();
        RepaintPicture();
        return 1;
    // Posted as the Exit command, so unsaved changes are asked about here too.
    case WM_RBUTTONUP: PostMessage(dlg, WM_COMMAND, ID_EXIT, 0); return 1;
    case WM_SIZE:
        // WM_SIZE can arrive before WM_INITDIALOG has stored the picture window.
        if (!E.picture)
            return 0;
        if (wParam == SIZE_MAXIMIZED) {
            E.maximised = 1;
            RECT c;
            GetClientRect(dlg, &c);
            // The left top corner stays and the window grows to the right and bottom edges of the
            // dialog. SIZE_RESTORED also comes with ordinary size changes, so maximised records
            // that there is something to put back.
            MoveWindow(E.picture, E.pictureRect.left, E.pictureRect.top, c.right - E.pictureRect.left,
                       c.bottom - E.pictureRect.top, 1);
        } else if (wParam == SIZE_RESTORED && E.maximised) {
            E.maximised = 0;
            MoveWindow(E.picture, E.pictureRect.left, E.pictureRect.top, E.pictureRect.right - E.pictureRect.left,
                       E.pictureRect.bottom - E.pictureRect.top, 1);
        }
        return 1;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        switch (id) {
        case ID_X:
        case ID_Y:
            if (code == EN_CHANGE && !E.initialising)
                OffsetTyped(dlg, id);
            return 1;
        case kBrowsePickCommand: TakeBrowsedName(dlg); return 1;
        case ID_LIST:
            if (code == LBN_SELCHANGE)
                ListSelected(dlg);
            return 1;
        case ID_NAME:
            // Typing follows the focus of the name field, so only text entered there, or set by
            // TakeBrowsedName, moves the selection.
            if (code == EN_SETFOCUS)
                E.typing = 1;
            else if (code == EN_KILLFOCUS)
                E.typing = 0;
            else if (code == EN_CHANGE && !E.initialising)
                NameTyped(dlg);
            return 1;
        case ID_AUTO_APPLY: E.autoApply = IsDlgButtonChecked(dlg, ID_AUTO_APPLY) == BST_CHECKED; return 1;
        case ID_AUTO_MAGNIFY:
            E.autoMagnify = IsDlgButtonChecked(dlg, ID_AUTO_MAGNIFY) == BST_CHECKED;
            RepaintPicture();
            return 1;
        case ID_BROWSE: OpenBrowser(dlg); return 1;
        case ID_DUPLICATES: CheckSpriteDuplicates(dlg); return 1;
        case ID_APPLY: ApplyShownOffsets(dlg, E.selection); return 1;
        case ID_HELP:
            if (gDialogHooks.showHelpTopic)
                gDialogHooks.showHelpTopic("Graphics Sprite Edit Changing Sprite Offsets");
            return 1;
        case ID_EXIT:
            if (ConfirmExit(dlg))
                CloseEditor(dlg);
            return 1;
        }
        return 0;
    }
    }
    return 0;
}

intptr_t EditSpriteOffsets(HWND owner)
{
    // Must come first: a dialog with a control of an unregistered window class is not created. The
    // answer is then 1 after a normal exit and 0 when no file was opened or it held no pictures.
    RegisterSpriteEditClass();
    return DialogBoxParam(gInstance, "SpriteEdit", owner, SpriteEditDlgProc, 0);
}
