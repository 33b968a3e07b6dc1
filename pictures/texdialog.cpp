// texdialog.cpp - the dialogs "Composite", "CompositeAdd" and
// "CompositePnameTxt" and the pictures of the texture being edited.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/fileio.h"
#include "common/dialoghooks.h"
#include "core/iwad.h"
#include "core/projectwads.h"
#include "core/wadchoosers.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "pictures/browser.h"
#include "pictures/picfiles.h"
#include "pictures/picboxes.h"
#include "pictures/picdisplay.h"
#include "pictures/lumpkinds.h"
#include "pictures/piclumps.h"
#include "pictures/texeditor.h"
#include "pictures/texsave.h"
#include "pictures/texdialog.h"
#include "pictures/texfiles.h"
#include "pictures/texchecks.h"
#include "common/appstate.h"
#include "common/controldisplay.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/msglog.h"
#include "common/msgdialog.h"
#include "common/utils_window.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/window.h"

// Runs the modal editor for the TEXTURE1, TEXTURE2 and PNAMES tables held in memory.
// OpenTextureEditor registers the picture classes and opens the main dialog, whose procedure loads
// the tables, fills the lists and hands control ids to CompositeCommand; the commands change a
// table, refill the lists and invalidate the pictures. The state is shared through C (main
// dialog), A (the add and edit form) and gTextureWork, the record the form edits and whose flags
// and scales are also overwritten when a stored texture is painted. Writing an edit field
// re-enters the dialog procedure at once, so code raises C.busy or clears A.guard around such
// writes, or leaves them open where the typed-name path is meant to run.
HWND gCompositeDialog = nullptr;

namespace {

enum : int {
    ID_ADD_TEXTURE = 1024,
    ID_RENAME_TEXTURE = 1025,
    ID_DELETE_TEXTURE = 1026,
    ID_ADD_PATCH = 1027,
    ID_RENAME_PATCH = 1028,
    ID_DELETE_PATCH = 1029,
    ID_EDIT_TEXTURE = 1030,
    ID_BROWSE_ANY = 1033,
    ID_VERIFY_PATCH = 1035,
    ID_VERIFY_TEXT = 1036,
    ID_PATCH_USED = 1037,
    ID_MOVE = 1045,
    ID_GLOBAL_WORLD = 1046,
    ID_UP = 1047,
    ID_DOWN = 1048,
    ID_CONFIRM = 1056,
    ID_SORT = 1057,
    ID_STRETCH = 1058,
    ID_WORLD = 1059,
    ID_TEXTURE_CAPTION = 1168,
    ID_PATCH_CAPTION = 1169,
    ID_TEXTURE_COUNT = 1170,
    ID_PATCH_COUNT = 1171,
    ID_PATH = 1177,
    ID_TEXTURES = 1216,
    ID_LINES = 1217,
    ID_PNAMES = 1218,
    ID_TEXTURE_NAME = 1248,
    ID_PATCH_NAME = 1250,
    ID_SCALE_X = 1251,
    ID_SCALE_Y = 1252,
    ID_PATCH_PICTURE = 1280,
    ID_TEXTURE_PICTURE = 1281,
    ID_HELP = 9,
};
// "CompositeAdd".
enum : int {
    // Control ids need to be unique within one dialog only, so 1168, 1169 and 1248 mean different
    // controls here and in the main dialog. ID_WORLD and ID_HELP are used by both.
    ID_ADD_LABEL = 1168,
    ID_ADD_SCALED = 1169,
    ID_ADD_NAME = 2048,
    ID_ADD_WIDTH = 2050,
    ID_ADD_HEIGHT = 2051,
    ID_ADD_ROW_NAME = 2052,  // + row
    ID_ADD_ROW_X = 2094,     // + 2 row (y: one more)
    ID_ADD_SCALE_X = 1248,
    ID_ADD_SCALE_Y = 1249,
    ID_ADD_X_SPIN = 650,
    ID_ADD_Y_SPIN = 651,
    ID_ADD_BROWSE = 54,
};
// RowOf tells name fields from offset fields by id range. The name ids start at 2052 and the
// offset ids at 2094, so this must not exceed 42 or the two ranges would overlap.
constexpr int kRows = TEXTURE_SHOWN_SLOTS;
constexpr int kAddPlace = 4;  // the saved place of "CompositeAdd"
// Largest width or height accepted for a texture, checked by GatherWork, PreviewWorkTexture and
// SaveCompositeAdd.
constexpr int kMaxSide = 2048;
// Patch offsets are clamped to -2047..2047, both when a row is read and as the range of the spins.
constexpr int kMaxOffset = 2047;
const char kHelpTopic[] = "Graphics Texture Name Edit Changing Textures";

// One line of the texture's patch list.
struct PatchLine {
    std::string text;
    // Eight name characters and the terminator.
    char name[9];
    int16_t x, y, width, height;
};

// The table entry behind one row of the texture list.
struct TextureRow {
    // 1 for TEXTURE1, 2 for TEXTURE2; TableNames gives PNAMES entries 0.
    int lump;
    int32_t index;
};

// State of the main dialog. InitComposite resets it as a whole, and C.dialog is null while the
// dialog is closed, which the functions called from the pictures and the add form test before
// using it.
struct CompositeState {
    HWND dialog;
    // linePosition indexes `lines` and decides what the patch picture shows. patchPosition is the
    // last row taken from the PNAMES list and is where DeletePatchCommand looks for the next name.
    int32_t texturePosition, linePosition, patchPosition;
    std::vector<PatchLine> lines;
    // FillList rebuilds this together with the list box, row for row. After a table edit and
    // before the next refill it can be stale, which is why RowEntry compares the name too.
    std::vector<TextureRow> rows;  // one per texture list row, in list order
    char lineName[9];
    int maximised;
    RECT textureRect, patchRect;  // the pictures' places on opening
    // A counter rather than a flag, so nested sections can raise and lower it independently. While
    // it is above zero, NameTyped and ScaleTyped ignore notifications.
    int busy;                     // fields written by the dialog itself
    const char* sourcePath;
};
CompositeState C{};

// One opening of "CompositeAdd".
struct AddState {
    HWND dialog;
    int mode;
    // The checkbox state, kept apart from gTextureWork.flags. It reaches the record when an offset
    // field is handled and when the form is saved.
    uint16_t world;
    // `row` is the patch row the two spins move. `lastNameField` is the control id that receives a
    // name picked in the patch browser.
    int row, lastNameField;
    // The reverse sense of C.busy: 1 lets field notifications through, 0 blocks them while the
    // form writes its own fields. It starts at 0, so filling the form in InitCompositeAdd triggers
    // nothing.
    int guard;
    int validRows;
};
AddState A{};
// While "CompositeAdd" is open the texture picture shows the record.
bool gShowWork = false;

// The entry behind row `at` of the texture list while it still carries the
// name.
bool RowEntry(int32_t at, const char* name, int* lump, int32_t* index)
{
    // A list box without a selection reports a negative row, so -1 ends here and FindSelectedEntry
    // falls back to the search by name.
    if (at < 0 || at >= (int32_t)C.rows.size())
        return false;
    const TextureRow& r = C.rows[(size_t)at];
    const EditLumpImage* t = r.lump == 2 ? &gEditTexture2 : &gEditTexture1;
    // The index may lie past a table that has shrunk since the list was filled, and the entry
    // there may have another name. Either way the row is refused rather than yielding a wrong
    // entry.
    if (!t->image || r.index >= t->count || !LumpNamesEqual(TextureEntryName(t, r.index), name))
        return false;
    *lump = r.lump;
    *index = r.index;
    return true;
}

// The entry of a texture name: the one of the selected list row, since
// TEXTURE1 and TEXTURE2 may both hold the name; else the first of the name.
bool FindSelectedEntry(const char* name, int* lump, int32_t* index)
{
    // With no main dialog there is no row to ask for, and -1 sends the lookup straight to the name
    // search.
    int32_t row = C.dialog ? (int32_t)SendDlgItemMessage(C.dialog, ID_TEXTURES, LB_GETCURSEL, 0, 0) : -1;
    return RowEntry(row, name, lump, index) || FindEditTexture(name, nullptr, lump, index, nullptr);
}

void ShowHelp()
{
    if (gDialogHooks.showHelpTopic)
        gDialogHooks.showHelpTopic(kHelpTopic);
}

// The text of an edit cut at its first blank (at most 8 characters).
void ReadName(HWND dlg, int id, char out[9])
{
    char text[64] = "";
    GetDlgItemText(dlg, id, text, sizeof text);
    size_t n = 0;
    while (n < 8 && text[n] && text[n] != ' ')
        n++;
    std::memcpy(out, text, n);
    out[n] = 0;
}

// strtol stops at the first character that is not part of a number: "12a" gives 12, while an empty
// field or a lone "-" gives 0. Callers cannot tell such input from a typed 0.
int32_t ReadNumber(HWND dlg, int id)
{
    char text[32] = "";
    GetDlgItemText(dlg, id, text, sizeof text);
    return (int32_t)strtol(text, nullptr, 10);
}

void SetNumber(HWND dlg, int id, int32_t v) { SetDlgItemText(dlg, id, FormatText("%d", v).c_str()); }

// --- the texture being drawn ---

struct ComposePatch {
    char name[9];
    int16_t x, y;
};
// The common form of a stored entry and of the working record, so that DrawEditTexture has one
// drawing path for both. Patches stay in table order, and later ones are drawn over earlier ones.
struct ComposeTexture {
    char name[9];
    uint16_t flags;
    int16_t width, height, scaleX, scaleY;
    std::vector<ComposePatch> patches;
};

// Reads the entry's fixed part by byte offset: name at 0, flags at 8, the two one-byte scales at
// 10 and 11, width at 12, height at 14. Returns false when the name is not found or the entry has
// no patches, and then nothing is drawn.
bool GatherStored(const char* name, ComposeTexture* t)
{
    int lump;
    int32_t index;
    if (!FindSelectedEntry(name, &lump, &index))
        return false;
    const EditLumpImage* table = lump == 2 ? &gEditTexture2 : &gEditTexture1;
    const uint8_t* e = table->image + TextureEntryOffset(table, index);
    snprintf(t->name, sizeof t->name, "%s", Name8((const char*)e).c_str());
    t->flags = LeU16(e + 8);
    t->scaleX = e[10];
    t->scaleY = e[11];
    t->width = LeI16(e + 12);
    t->height = LeI16(e + 14);
    for (int32_t j = 0; j < TextureEntryPatchCount(table, index); j++) {
        ComposePatch p{};
        int16_t patch;
        GetTextureEntryPatch(table, index, j, &p.x, &p.y, &patch);
        // The patch number comes from the lump and may point outside PNAMES. Such a patch keeps
        // its place in the list under a substitute name instead of reading past the table.
        if (patch >= 0 && patch < gEditPnames.count)
            snprintf(p.name, sizeof p.name, "%s", Name8(EditPnameAt(&gEditPnames, patch)).c_str());
        else
            snprintf(p.name, sizeof p.name, "badindex");
        for (char* c = p.name; *c; c++)
            *c = (char)toupper((unsigned char)*c);
        t->patches.push_back(p);
    }
    return !t->patches.empty();
}

// Slots with an empty name or a name not in PNAMES are skipped, so a half-typed row does not stop
// the others from being drawn. False when no patch is left or a side lies outside 1..kMaxSide.
bool GatherWork(ComposeTexture* t)
{
    snprintf(t->name, sizeof t->name, "%s", Name8(gTextureWork.name).c_str());
    t->flags = gTextureWork.flags;
    t->width = (int16_t)gTextureWork.width;
    t->height = (int16_t)gTextureWork.height;
    t->scaleX = (int16_t)gTextureWork.scaleX;
    t->scaleY = (int16_t)gTextureWork.scaleY;
    for (int r = 0; r < kRows; r++) {
        const TexturePatchSlot& s = gTextureWork.slots[r];
        if (!s.name[0] || FindPnameInTable(&gEditPnames, s.name) < 0)
            continue;
        ComposePatch p{};
        snprintf(p.name, sizeof p.name, "%s", Name8(s.name).c_str());
        for (char* c = p.name; *c; c++)
            *c = (char)toupper((unsigned char)*c);
        p.x = s.x;
        p.y = s.y;
        t->patches.push_back(p);
    }
    return !t->patches.empty() && t->width >= 1 && t->height >= 1 && t->width <= kMaxSide && t->height <= kMaxSide;
}

// A PNG patch drawn over the rectangle.
void DrawPngPatch(HDC dc, const char* name, const RECT& r)
{
    // The entry gives the offset and size inside its WAD, and ownerSlot leads to the open stream
    // to read them from. If either lookup fails, the area keeps the background already painted.
    WadEntry* e = FindEditorPatch(name);
    if (!e)
        return;
    WadSlot file{};
    if (!FetchWadSlot(&file, e->ownerSlot))
        return;
    int16_t w, h, channels;
    DrawPngLump(dc, (int32_t)(e - gMasterDir->entries), file.stream, e->offset, e->size, r.left, r.top,
                r.right - r.left, r.bottom - r.top, &w, &h, &channels, 1);
}

// Scales count in eighths, and 0 means unscaled. A side of 128 with scale 16 gives 128 * 8 / 16 =
// 64, with scale 4 it gives 256, and with 8 or 0 it stays 128.
int16_t ScaledSide(int16_t side, int16_t scale) { return scale ? (int16_t)(side * 8 / scale) : side; }

}  // namespace

// Draws the named stored texture (source 0) or the working record
// (source 1) into the rectangle and writes its caption.
void DrawEditTexture(HWND window, HDC dc, const RECT* rect, const char* name, int source, int update)
{
    ComposeTexture t{};
    bool ok = source == 1 ? GatherWork(&t) : GatherStored(name, &t);
    HWND dlg = C.dialog;
    // Returns before anything is touched, so the caption, the fields and gTextureWork keep their
    // earlier values.
    if (!ok)
        return;
    // Painting a stored texture loads its flags and scales into the working record. ScaleTyped,
    // WorldUnitsCommand and SetSelectedWorldScale rely on this: they change one of the values and
    // write the others back from the record. For source 1 the record is itself the source and must
    // stay untouched.
    if (source == 0) {
        gTextureWork.flags = t.flags;
        gTextureWork.scaleX = (uint16_t)t.scaleX;
        gTextureWork.scaleY = (uint16_t)t.scaleY;
    }
    int16_t sw = ScaledSide(t.width, t.scaleX), sh = ScaledSide(t.height, t.scaleY);
    if (dlg) {
        SetDlgItemText(dlg, ID_TEXTURE_CAPTION,
                       FormatText("%s\n%3hd x %3hd\nScaled\n%3hd x %3hd", t.name, t.width, t.height, sw, sh).c_str());
        if (update) {
            // Setting the scale fields sends their change notification back into the dialog
            // procedure. The raised counter makes ScaleTyped ignore it, so painting never writes
            // to the table.
            C.busy++;
            SetNumber(dlg, ID_SCALE_X, t.scaleX);
            SetNumber(dlg, ID_SCALE_Y, t.scaleY);
            C.busy--;
        }
        CheckDlgButton(dlg, ID_WORLD, t.flags ? BST_CHECKED : BST_UNCHECKED);
    }
    const int fill = RoleColor(86);
    // The mask keeps the index within 0..63.
    FillRect(dc, rect, gColorBrushes[fill & 63]);
    if (t.width < 1 || t.height < 1 || sw < 1 || sh < 1)
        return;
    const int bw = rect->right - rect->left, bh = rect->bottom - rect->top;
    // The picture keeps its scaled size in the top left corner unless it exceeds the box or
    // stretching is switched on. A 128 x 64 texture in a 256 x 256 box is drawn as 128 x 64 when
    // stretching is off.
    int dw = sw, dh = sh;
    if (sw > bw || sh > bh || gEditorSettings.compositeStretch)
        FitPictureInBox(sw, sh, bw, bh, &dw, &dh);
    uint8_t* bits = nullptr;
    HBITMAP dib = CreatePictureDib(t.width, t.height, &bits);
    if (!dib)
        return;
    // The whole bitmap starts as the transparent index, so places no patch covers hold a defined
    // value.
    std::memset(bits, (uint8_t)gDisplayConfig.transparentIndex, gDibInfo256.bmiHeader.biSizeImage);
    for (const ComposePatch& p : t.patches) {
        // A PNG patch is not composed into the 8-bit bitmap. The first one met ends the
        // composition: the bitmap is released and that patch alone is drawn over the rectangle.
        if (DIBPatch(nullptr, nullptr, -1, -1, t.width, t.height, bits, p.name, p.x, p.y, 1, fill, 0) == BOX_PNG) {
            DeleteObject(dib);
            DrawPngPatch(dc, p.name, *rect);
            return;
        }
    }
    // The bitmap holds the texture at its unscaled size. Scaling happens in the stretch from
    // sourceRect to dest, whose sides come from the scaled size.
    RECT dest{rect->left, rect->top, rect->left + dw, rect->top + dh};
    RECT sourceRect{0, 0, t.width, t.height};
    StretchBitmapToRect(dc, IMAGE_KIND_DIB8, &dest, dib, &sourceRect, gMapPalette, 0, -1);
    DeleteObject(dib);
    (void)window;
}

namespace {

void PaintTexturePreview(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    RECT r;
    GetClientRect(window, &r);
    // Filled here as well because DrawEditTexture returns before its own fill when there is
    // nothing to draw, and the previous picture would remain.
    FillRect(dc, &r, gColorBrushes[RoleColor(86) & 63]);
    DrawEditTexture(window, dc, &r, gSelectedTextureName, gShowWork ? 1 : 0, 1);
    // The old palette goes back before EndPaint gives up the device context.
    SelectDisplayPalette(dc, old, 0, 0);
    EndPaint(window, &ps);
}

// Draws the entry of C.lines at C.linePosition, not gSelectedPatchName directly. A command that
// wants another patch shown must therefore change the lines or the position before it invalidates
// the picture.
void PaintPatchPreview(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    RECT r;
    GetClientRect(window, &r);
    const int fill = RoleColor(86);
    FillRect(dc, &r, gColorBrushes[fill & 63]);
    const PatchLine* line =
        C.linePosition >= 0 && C.linePosition < (int32_t)C.lines.size() ? &C.lines[(size_t)C.linePosition] : nullptr;
    if (!line || line->width < 1 || line->height < 1) {
        DrawTextBox(dc, r.right / 2 - 60, r.bottom / 2 - 8, 0, " bad lump: size ");
    } else {
        char name[9];
        snprintf(name, sizeof name, "%s", line->name);
        for (char* c = name; *c; c++)
            *c = (char)toupper((unsigned char)*c);
        // The client rectangle starts at 0, so right and bottom are its width and height. BOX_FIT
        // is passed only when the patch is larger than the window in some direction. The answer
        // then selects the caption: the size for a drawn picture, or a note that the graphic is
        // invalid.
        int16_t answer = DrawPictureByName(window, dc, r.left, r.top, r.right - 1, r.bottom - 1, name, 1, fill,
                                           line->width > r.right || line->height > r.bottom ? BOX_FIT : 0);
        if (C.dialog) {
            if (answer >= -2 || answer == BOX_PNG)
                SetDlgItemText(C.dialog, ID_PATCH_CAPTION,
                               FormatText("%s\n%3hd x %3hd", name, line->width, line->height).c_str());
            else
                SetDlgItemText(C.dialog, ID_PATCH_CAPTION, FormatText("%s\ninvalid graphic", name).c_str());
        }
    }
    SelectDisplayPalette(dc, old, 0, 0);
    EndPaint(window, &ps);
}

void RepaintTexture()
{
    if (C.dialog)
        InvalidateRect(GetDlgItem(C.dialog, ID_TEXTURE_PICTURE), nullptr, 1);
}
void RepaintPatch()
{
    if (C.dialog)
        InvalidateRect(GetDlgItem(C.dialog, ID_PATCH_PICTURE), nullptr, 1);
}

// Builds both the data and the list text of one patch line. `number` is the visible one, counted
// from 1, while C.lines is indexed from 0.
PatchLine MakeLine(int number, const char* name, int16_t x, int16_t y)
{
    PatchLine l{};
    snprintf(l.name, sizeof l.name, "%s", Name8(name).c_str());
    l.x = x;
    l.y = y;
    PatchPictureSize(l.name, &l.width, &l.height);
    l.text = FormatText("%2d %-8s  X=%-4hd Y=%-4hd  %4hd x %-4hd", number, l.name, x, y, l.width, l.height);
    return l;
}

void ShowLines(HWND dlg)
{
    HWND list = GetDlgItem(dlg, ID_LINES);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (const PatchLine& l : C.lines)
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)l.text.c_str());
    if (!C.lines.empty())
        snprintf(C.lineName, sizeof C.lineName, "%s", C.lines[0].name);
}

}  // namespace

// Rebuilds C.lines from the selected texture's entry and refills the list box. Returns 1 when
// there is at least one line, and callers select row 0 only then. An unknown texture leaves the
// list empty. C.linePosition is not changed here, so a caller switching textures resets it first.
int FillTexturePatchList(HWND dlg)
{
    C.lines.clear();
    int lump;
    int32_t index;
    if (!FindSelectedEntry(gSelectedTextureName, &lump, &index)) {
        ShowLines(dlg);
        return 0;
    }
    const EditLumpImage* t = lump == 2 ? &gEditTexture2 : &gEditTexture1;
    for (int32_t j = 0; j < TextureEntryPatchCount(t, index); j++) {
        int16_t x, y, p;
        GetTextureEntryPatch(t, index, j, &x, &y, &p);
        // The same range test as in GatherStored, so the list and the picture agree on a patch
        // number outside PNAMES.
        const char* name = p >= 0 && p < gEditPnames.count ? EditPnameAt(&gEditPnames, p) : "badindex";
        C.lines.push_back(MakeLine(j + 1, name, x, y));
    }
    ShowLines(dlg);
    return C.lines.empty() ? 0 : 1;
}

// Replaces the texture's patch list by one line for gSelectedPatchName, since the patch picture
// takes what it draws from C.lines. Selecting a texture brings the full list back.
void ShowSinglePatchLine(HWND dlg, int16_t x, int16_t y)
{
    C.lines.clear();
    C.lines.push_back(MakeLine(1, gSelectedPatchName, x, y));
    ShowLines(dlg);
}

namespace {

struct ListName {
    std::string name;
    TextureRow row;
};

// Collects TEXTURE1 and then TEXTURE2, or PNAMES, in table order. Each name carries its lump and
// index, so the link to the entry survives sorting.
std::vector<ListName> TableNames(bool textures, bool sorted)
{
    std::vector<ListName> names;
    if (textures) {
        for (int lump = 1; lump <= 2; lump++) {
            const EditLumpImage* t = lump == 2 ? &gEditTexture2 : &gEditTexture1;
            for (int32_t i = 0; t->image && i < t->count; i++)
                names.push_back({Name8(TextureEntryName(t, i)), {lump, i}});
        }
    } else {
        for (int32_t i = 0; gEditPnames.image && i < gEditPnames.count; i++)
            names.push_back({Name8(EditPnameAt(&gEditPnames, i)), {0, i}});
    }
    // Plain byte order over the 8 name bytes; a name in both lumps keeps
    // TEXTURE1's row first.
    if (sorted)
        std::stable_sort(names.begin(), names.end(),
                         [](const ListName& a, const ListName& b) { return a.name < b.name; });
    return names;
}

// C.rows is filled in the order the strings are added. This holds only while the list box does not
// sort by itself; with the LBS_SORT style, rows and entries would no longer match. LB_RESETCONTENT
// also drops the selection, so callers have to select a row again.
void FillList(HWND dlg, int id, bool textures)
{
    HWND list = GetDlgItem(dlg, id);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    std::vector<ListName> names = TableNames(textures, gCompositeSortLists != 0);
    if (textures)
        C.rows.clear();
    for (const ListName& n : names) {
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)n.name.c_str());
        if (textures)
            C.rows.push_back(n.row);
    }
    if (textures)
        SetDlgItemText(dlg, ID_TEXTURE_COUNT, FormatText("%d\n-Textures-", (int)names.size()).c_str());
    else
        SetDlgItemText(dlg, ID_PATCH_COUNT, FormatText("%d\n-Pnames-", (int)names.size()).c_str());
}

// Selects the list entry of the name (exact, any case; else the first
// that begins with it); its position, or -1.
int32_t SelectListName(HWND dlg, int listId, const char* typed, char* taken)
{
    HWND list = GetDlgItem(dlg, listId);
    // Starting at -1 searches the whole list from the top. When TEXTURE1 and TEXTURE2 both hold
    // the name, the first row wins, so code that must keep a particular row selects it by position
    // instead.
    int32_t at = (int32_t)SendMessage(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)typed);
    // The prefix search is skipped for an empty text, which would otherwise begin every row.
    // Typing "DO" selects the first name starting with DO.
    if (at < 0 && typed[0])
        at = (int32_t)SendMessage(list, LB_FINDSTRING, (WPARAM)-1, (LPARAM)typed);
    if (at < 0)
        return -1;
    SendMessage(list, LB_SETCURSEL, (WPARAM)at, 0);
    char text[32] = "";
    SendMessage(list, LB_GETTEXT, (WPARAM)at, (LPARAM)text);
    // `taken` must have room for 9 bytes. It gets the full name from the list, not the typed part.
    if (taken)
        snprintf(taken, 9, "%s", text);
    return at;
}

// Writes the field with C.busy left as it is. At zero, the change notification runs NameTyped,
// which also refills the patch lines and repaints; the explicit selection covers the case where it
// is blocked.
void ShowTextureName(HWND dlg)
{
    SetDlgItemText(dlg, ID_TEXTURE_NAME, gSelectedTextureName);
    SelectListName(dlg, ID_TEXTURES, gSelectedTextureName, nullptr);
}
void ShowPatchName(HWND dlg)
{
    SetDlgItemText(dlg, ID_PATCH_NAME, gSelectedPatchName);
    SelectListName(dlg, ID_PNAMES, gSelectedPatchName, nullptr);
}

// Takes the row's name as the selected texture, then rebuilds the patch lines and invalidates both
// pictures. It works from the list selection, so code calling it must have set the row before.
void TextureSelected(HWND dlg)
{
    HWND list = GetDlgItem(dlg, ID_TEXTURES);
    int32_t at = (int32_t)SendMessage(list, LB_GETCURSEL, 0, 0);
    if (at < 0)
        return;
    C.texturePosition = at;
    char text[32] = "";
    SendMessage(list, LB_GETTEXT, (WPARAM)at, (LPARAM)text);
    snprintf(gSelectedTextureName, sizeof gSelectedTextureName, "%s", text);
    // Without the raised counter, NameTyped would run and select the first row of this name. A
    // texture held by both lumps would then jump from its TEXTURE2 row to the TEXTURE1 one.
    C.busy++;
    SetDlgItemText(dlg, ID_TEXTURE_NAME, gSelectedTextureName);
    C.busy--;
    C.linePosition = 0;
    if (FillTexturePatchList(dlg)) {
        SendDlgItemMessage(dlg, ID_LINES, LB_SETCURSEL, 0, 0);
        RepaintPatch();
    }
    RepaintTexture();
}

// Makes the PNAMES row the selected patch and shows it as a single line with offsets 0, 0, which
// is what the patch picture then draws.
void PatchSelected(HWND dlg)
{
    HWND list = GetDlgItem(dlg, ID_PNAMES);
    int32_t at = (int32_t)SendMessage(list, LB_GETCURSEL, 0, 0);
    if (at < 0)
        return;
    C.patchPosition = at;
    char text[32] = "";
    SendMessage(list, LB_GETTEXT, (WPARAM)at, (LPARAM)text);
    snprintf(gSelectedPatchName, sizeof gSelectedPatchName, "%s", text);
    C.busy++;
    SetDlgItemText(dlg, ID_PATCH_NAME, gSelectedPatchName);
    C.busy--;
    C.linePosition = 0;
    ShowSinglePatchLine(dlg, 0, 0);
    RepaintPatch();
}

void LineSelected(HWND dlg)
{
    int32_t at = (int32_t)SendDlgItemMessage(dlg, ID_LINES, LB_GETCURSEL, 0, 0);
    if (at < 0 || at >= (int32_t)C.lines.size())
        return;
    C.linePosition = at;
    snprintf(C.lineName, sizeof C.lineName, "%s", C.lines[(size_t)at].name);
    // NameTyped must not answer this write, as it would make the line's patch the selected patch.
    // LB_SETCURSEL sends no selection notification, so PatchSelected does not run either and the
    // texture's lines stay in the list.
    C.busy++;
    SetDlgItemText(dlg, ID_PATCH_NAME, C.lineName);
    SelectListName(dlg, ID_PNAMES, C.lineName, nullptr);
    C.busy--;
    RepaintPatch();
}

// Follows typing letter by letter. The field itself is not completed, so the user can go on
// typing, and text matching no row leaves the selection as it was.
void NameTyped(HWND dlg, int id)
{
    if (C.busy)
        return;
    char typed[9];
    ReadName(dlg, id, typed);
    if (id == ID_TEXTURE_NAME) {
        if (SelectListName(dlg, ID_TEXTURES, typed, gSelectedTextureName) < 0)
            return;
        C.linePosition = 0;
        if (FillTexturePatchList(dlg))
            SendDlgItemMessage(dlg, ID_LINES, LB_SETCURSEL, 0, 0);
        RepaintTexture();
        RepaintPatch();
    } else {
        if (SelectListName(dlg, ID_PNAMES, typed, gSelectedPatchName) < 0)
            return;
        RepaintPatch();
    }
}

// The selected texture's lump and index, after the two messages of a
// missing name.
bool SelectedTexture(HWND dlg, int* lump, int32_t* index)
{
    if (!gSelectedTextureName[0]) {
        ErrorBox(dlg, "Please select a Texture");
        return false;
    }
    if (!FindSelectedEntry(gSelectedTextureName, lump, index)) {
        ErrorBox(dlg, "Texture Name %s not Found", gSelectedTextureName);
        return false;
    }
    return true;
}

// Refills the texture list and selects the row of the entry.
void SelectTextureEntry(HWND dlg, int lump, int32_t index)
{
    FillList(dlg, ID_TEXTURES, true);
    for (size_t r = 0; r < C.rows.size(); r++)
        if (C.rows[r].lump == lump && C.rows[r].index == index)
            SendDlgItemMessage(dlg, ID_TEXTURES, LB_SETCURSEL, (WPARAM)r, 0);
    TextureSelected(dlg);
}

// World flag and scales into the selected texture's entry.
int SetSelectedWorldScale(uint16_t flags)
{
    int lump;
    int32_t index;
    return FindSelectedEntry(gSelectedTextureName, &lump, &index) &&
           SetEntryWorldScale(lump, index, flags, gTextureWork.scaleX, gTextureWork.scaleY);
}

// The list is refilled before the name is shown, because a new or renamed patch must be in it to
// be selected. The texture's lines are rebuilt too, as they contain patch names and sizes.
void AfterPatchChange(HWND dlg)
{
    gTextureEditChanges++;
    FillList(dlg, ID_PNAMES, false);
    ShowPatchName(dlg);
    FillTexturePatchList(dlg);
    RepaintPatch();
}

// Selects the entry now at position `at` of a list (after a delete).
void TakeListPosition(HWND dlg, int id, int32_t at, char* name)
{
    HWND list = GetDlgItem(dlg, id);
    int32_t count = (int32_t)SendMessage(list, LB_GETCOUNT, 0, 0);
    if (at >= count)
        at = count - 1;
    name[0] = 0;
    if (at < 0)
        return;
    char text[32] = "";
    SendMessage(list, LB_GETTEXT, (WPARAM)at, (LPARAM)text);
    snprintf(name, 9, "%s", text);
}

void MoveCommand(HWND dlg, int id)
{
    int lump;
    int32_t index;
    if (!SelectedTexture(dlg, &lump, &index))
        return;
    char name[9];
    // A copy of the name, so the move does not depend on the global selection while it runs.
    snprintf(name, sizeof name, "%s", gSelectedTextureName);
    int targetLump = 0;
    int32_t targetIndex = -1;
    if (id == ID_MOVE) {
        char target[9] = "";
        std::string prompt = FormatText("Move %s After", gSelectedTextureName);
        if (!InputText(dlg, prompt.c_str(), 8, "Enter Target Name", target, 1, 0) || !target[0])
            return;
        FindEditTexture(target, nullptr, &targetLump, &targetIndex, nullptr);
        if (!MoveTextureEntry(dlg, lump, index, name, target))
            return;
    } else {
        // Up and down mean neighbours in the list, and these are neighbours in the tables only
        // while the list is unsorted.
        if (gCompositeSortLists) {
            ErrorBox(dlg, "Please turn of Sort option");
            return;
        }
        HWND list = GetDlgItem(dlg, ID_TEXTURES);
        int32_t p = (int32_t)SendMessage(list, LB_GETCURSEL, 0, 0);
        int32_t count = (int32_t)SendMessage(list, LB_GETCOUNT, 0, 0);
        // Moving means "insert after a target row". From row 4, up targets row 2 and ends at row
        // 3, while down targets row 5 and ends there. There is no row before the first to insert
        // after, so up does nothing from row 1 or 0. Down needs a following row and leaves row 0
        // in place.
        int32_t at = id == ID_UP ? (p >= 2 ? p - 2 : -1) : (p >= 1 && p <= count - 2 ? p + 1 : -1);
        char text[32] = "";
        if (at < 0 || SendMessage(list, LB_GETTEXT, (WPARAM)at, (LPARAM)text) <= 0)
            return;
        // The target is the row's own entry: its name may be in both lumps.
        if (!RowEntry(at, text, &targetLump, &targetIndex) ||
            !MoveTextureEntryAfter(dlg, lump, index, name, targetLump, targetIndex))
            return;
    }
    // The copy went in after the target, then the old entry went.
    int32_t moved = targetLump == lump && targetIndex > index ? targetIndex : targetIndex + 1;
    SelectTextureEntry(dlg, targetLump, moved);
}

// Every way out after the log is opened passes either ShowMergeLog or CloseMergeLog; a new early
// return has to do the same.
void RunVerify(HWND dlg, int id)
{
    if (!OpenMergeLog(dlg))
        return;
    if (id == ID_VERIFY_PATCH) {
        ReportUnusedPnames(&gEditPnames, &gEditTexture1, &gEditTexture2);
        ShowMergeLog(dlg, "PNAMES verify Log");
        return;
    }
    if (id == ID_PATCH_USED) {
        int32_t p;
        if (!FindEditPname(gSelectedPatchName, &p)) {
            CloseMergeLog();
            ErrorBox(dlg, "Please select a Patch");
            return;
        }
        ListTexturesUsingPatch(dlg, gSelectedPatchName, p);
        ShowMergeLog(dlg, "TEXTURES used by PNAMES Log");
        return;
    }
    int32_t n1, n2;
    // The structure of both lumps is checked before anything else. The later checks walk the
    // tables using their counts, so a failure here ends the run.
    if (!CheckTextureLump(dlg, gEditTexture1.image, gEditTexture1.size, &n1, "TEXTURE1") ||
        !CheckTextureLump(dlg, gEditTexture2.image, gEditTexture2.size, &n2, "TEXTURE2")) {
        CloseMergeLog();
        return;
    }
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    CheckPnamesGraphics(dlg, gEditPnames.image, gEditPnames.size);
    WriteMergeLog("\n", nullptr);
    CheckTextureCoverage(dlg, gEditTexture1.image, gEditTexture1.size, gEditTexture1.count, gEditPnames.image,
                         gEditPnames.count);
    WriteMergeLog("\n", nullptr);
    CheckTextureCoverage(dlg, gEditTexture2.image, gEditTexture2.size, gEditTexture2.count, gEditPnames.image,
                         gEditPnames.count);
    WriteMergeLog("\n", nullptr);
    CheckDuplicateTextures(dlg, gEditTexture1.image, gEditTexture1.size, gEditTexture1.count, gEditTexture2.image,
                           gEditTexture2.size, gEditTexture2.count);
    WriteMergeLog("\n", nullptr);
    CheckDuplicatePnames(dlg, gEditPnames.image, gEditPnames.size);
    SetCursor(old);
    ShowMergeLog(dlg, "TEXTURE & PNAMES verify Log");
}

void ScaleTyped(HWND dlg, int id)
{
    if (C.busy)
        return;
    int32_t v = ReadNumber(dlg, id);
    // A reference to the record's field, so one test and one assignment serve both axes.
    uint16_t& scale = id == ID_SCALE_X ? gTextureWork.scaleX : gTextureWork.scaleY;
    // A scale is stored in one byte, hence 0..255. Skipping an unchanged value also makes this
    // harmless for notifications that are not edits, since CompositeCommand calls it for any of
    // them.
    if (v < 0 || v > 255 || v == scale)
        return;
    scale = (uint16_t)v;
    if (SetSelectedWorldScale(gTextureWork.flags))
        RepaintTexture();
}

bool InitComposite(HWND dlg)
{
    // The reset comes first, as the lines below fill C. A picture painted from here on finds
    // C.dialog set.
    C = CompositeState{};
    C.dialog = dlg;
    gCompositeDialog = dlg;
    CenterDialog(dlg, 1);
    gTextureWork.scaleX = gTextureWork.scaleY = 0;
    GetWindowRect(GetDlgItem(dlg, ID_TEXTURE_PICTURE), &C.textureRect);
    GetWindowRect(GetDlgItem(dlg, ID_PATCH_PICTURE), &C.patchRect);
    // The rectangles are turned from screen to dialog coordinates, which MoveWindow expects for
    // child windows. A RECT passes as two points.
    MapWindowPoints(nullptr, dlg, (POINT*)&C.textureRect, 2);
    MapWindowPoints(nullptr, dlg, (POINT*)&C.patchRect, 2);
    // On false the dialog procedure calls CloseComposite with result 0, which clears C.dialog and
    // gCompositeDialog again.
    if (!LoadEditTables(dlg))
        return false;
    gTextureEditChanges = 0;
    C.busy++;
    FillList(dlg, ID_TEXTURES, true);
    FillList(dlg, ID_PNAMES, false);
    WadEntry* source = FindLump(gMasterDir, gEditTexture2.image ? "TEXTURE2" : "TEXTURE1", 0);
    if (source && source->ownerSlot >= 0 && source->ownerSlot < WAD_SLOT_LIMIT && gWadSlots[source->ownerSlot].name)
        SetDlgItemText(dlg, ID_PATH, gWadSlots[source->ownerSlot].name);
    SendDlgItemMessage(dlg, ID_TEXTURES, LB_SETCURSEL, 0, 0);
    SendDlgItemMessage(dlg, ID_PNAMES, LB_SETCURSEL, 0, 0);
    char text[32] = "";
    // A name kept from an earlier opening is preferred; row 0 serves only when there is none.
    if (!gSelectedTextureName[0] && SendDlgItemMessage(dlg, ID_TEXTURES, LB_GETTEXT, 0, (LPARAM)text) > 0)
        snprintf(gSelectedTextureName, sizeof gSelectedTextureName, "%s", text);
    if (!gSelectedPatchName[0] && SendDlgItemMessage(dlg, ID_PNAMES, LB_GETTEXT, 0, (LPARAM)text) > 0)
        snprintf(gSelectedPatchName, sizeof gSelectedPatchName, "%s", text);
    if (FillTexturePatchList(dlg)) {
        SendDlgItemMessage(dlg, ID_LINES, LB_SETCURSEL, 0, 0);
        snprintf(gSelectedPatchName, sizeof gSelectedPatchName, "%s", C.lines[0].name);
    }
    C.busy--;
    // Written after C.busy is lowered, so NameTyped runs and moves the list selection from row 0
    // to the remembered name. Inside the guarded part the fields and the lists could show
    // different entries.
    SetDlgItemText(dlg, ID_TEXTURE_NAME, gSelectedTextureName);
    SetDlgItemText(dlg, ID_PATCH_NAME, gSelectedPatchName);
    CheckDlgButton(dlg, ID_CONFIRM, gCompositeNoConfirm ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(dlg, ID_SORT, gCompositeSortLists ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dlg, ID_STRETCH, gEditorSettings.compositeStretch ? BST_CHECKED : BST_UNCHECKED);
    RepaintTexture();
    return true;
}

// The globals are cleared before EndDialog, so a picture repainted while the dialog goes away no
// longer finds a dialog to write captions into.
void CloseComposite(HWND dlg, intptr_t result)
{
    FreeEditTables();
    C.lines.clear();
    C.dialog = nullptr;
    gCompositeDialog = nullptr;
    EndDialog(dlg, result);
}

void ResizePictures(HWND dlg, WPARAM kind)
{
    HWND texture = GetDlgItem(dlg, ID_TEXTURE_PICTURE), patch = GetDlgItem(dlg, ID_PATCH_PICTURE);
    if (kind == SIZE_MAXIMIZED) {
        C.maximised = 1;
        RECT c;
        GetClientRect(dlg, &c);
        int width = c.right - 3 - C.textureRect.left;
        int patchHeight = C.patchRect.bottom - C.patchRect.top;
        // With a client height of 1000 and a patch picture 200 high, the texture picture gets 1000
        // - 200 - 92 = 708. If it starts at 20, the patch picture starts at 20 + 708 + 4 = 732 and
        // gets 1000 - 50 - 732 = 218. The texture picture never becomes smaller than on opening,
        // and the patch picture never lower than 16.
        int textureHeight = std::max<int>(c.bottom - patchHeight - 92, C.textureRect.bottom - C.textureRect.top);
        MoveWindow(texture, C.textureRect.left, C.textureRect.top, width, textureHeight, 1);
        int patchTop = C.textureRect.top + textureHeight + 4;
        MoveWindow(patch, C.textureRect.left, patchTop, width, std::max(c.bottom - 50 - patchTop, 16), 1);
    } else if (kind == SIZE_RESTORED && C.maximised) {
        C.maximised = 0;
        for (auto [w, r] : {std::pair{texture, C.textureRect}, std::pair{patch, C.patchRect}})
            MoveWindow(w, r.left, r.top, r.right - r.left, r.bottom - r.top, 1);
    }
}

void BrowsePick(HWND dlg)
{
    if (gLastBrowseKind == 1) {
        // The write runs NameTyped, which selects the browsed name's row. TextureSelected then
        // reads that row, so it has to come after the field is set; the patch branch works the
        // same way.
        SetDlgItemText(dlg, ID_TEXTURE_NAME, gBrowsedName);
        SetFocus(GetDlgItem(dlg, ID_TEXTURES));
        TextureSelected(dlg);
    } else {
        SetDlgItemText(dlg, ID_PATCH_NAME, gBrowsePnameResult);
        C.linePosition = 0;
        SetFocus(GetDlgItem(dlg, ID_PNAMES));
        PatchSelected(dlg);
    }
}

void OpenTextureBrowser()
{
    if (!C.dialog)
        return;
    gModalBusy = 1;
    BrowseTextures(C.dialog, gSelectedTextureName);
}

void OpenPatchBrowser(HWND owner)
{
    gModalBusy = 1;
    BrowsePnames(owner, gSelectedPatchName, gEditPnames.count, gEditPnames.image, gEditPnames.size);
}

}  // namespace

LRESULT CompositeClass1Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: PaintTexturePreview(window); return 0;
    case WM_LBUTTONDOWN: OpenTextureBrowser(); return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT CompositeClass2Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: PaintPatchPreview(window); return 0;
    case WM_LBUTTONDOWN:
        if (C.dialog)
            OpenPatchBrowser(C.dialog);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

namespace {

// The new entry follows the selected one in its lump.
void AddTextureCommand(HWND dlg)
{
    // SelectedTexture reports the problem itself, so the commands below simply stop when it fails.
    // The new entry is at index + 1, which is what gets selected.
    int lump;
    int32_t index;
    if (SelectedTexture(dlg, &lump, &index) && addtexture(dlg, lump, index, gSelectedTextureName, 0)) {
        gTextureEditChanges++;
        SelectTextureEntry(dlg, lump, index + 1);
    }
}

void RenameTextureCommand(HWND dlg)
{
    int lump;
    int32_t index;
    if (SelectedTexture(dlg, &lump, &index) && RenameEditTexture(dlg, lump, index, gSelectedTextureName)) {
        gTextureEditChanges++;
        SelectTextureEntry(dlg, lump, index);
    }
}

// The row now at the deleted one's place is selected.
void DeleteTextureCommand(HWND dlg)
{
    int lump;
    int32_t index;
    if (!SelectedTexture(dlg, &lump, &index) ||
        !deletetexure(dlg, lump, index, gSelectedTextureName, gCompositeNoConfirm))
        return;
    // Read before FillList, which clears the selection. Until then the list still shows the rows
    // from before the delete.
    int32_t at = (int32_t)SendDlgItemMessage(dlg, ID_TEXTURES, LB_GETCURSEL, 0, 0);
    gTextureEditChanges++;
    FillList(dlg, ID_TEXTURES, true);
    int32_t count = (int32_t)SendDlgItemMessage(dlg, ID_TEXTURES, LB_GETCOUNT, 0, 0);
    // Deleting the last of 10 rows leaves `at` 9 with a count of 9, so row 8 is selected.
    // TextureSelected then takes the name from that row, because gSelectedTextureName still holds
    // the deleted one.
    SendDlgItemMessage(dlg, ID_TEXTURES, LB_SETCURSEL, (WPARAM)std::min(std::max(at, 0), count - 1), 0);
    TextureSelected(dlg);
}

// The edited copy takes the old entry's place.
void EditTextureCommand(HWND dlg)
{
    int lump;
    int32_t index;
    if (SelectedTexture(dlg, &lump, &index) && EditTextureEntry(dlg, lump, index, gSelectedTextureName))
        SelectTextureEntry(dlg, lump, index);
}

void DeletePatchCommand(HWND dlg)
{
    int32_t index;
    if (!gSelectedPatchName[0]) {
        ErrorBox(dlg, "Please select a Patch Name");
        return;
    }
    if (!FindEditPname(gSelectedPatchName, &index)) {
        ErrorBox(dlg, "Patch Name %s not Found", gSelectedPatchName);
        return;
    }
    // The order matters: the list is refilled without the name, the name now at the old position
    // becomes the selected patch, and only then is it shown and selected. The texture's lines are
    // rebuilt because deleting a PNAMES entry can change what their patch numbers refer to.
    if (DeleteEditPname(dlg, index, gSelectedPatchName, gCompositeNoConfirm)) {
        gTextureEditChanges++;
        FillList(dlg, ID_PNAMES, false);
        TakeListPosition(dlg, ID_PNAMES, C.patchPosition, gSelectedPatchName);
        ShowPatchName(dlg);
        FillTexturePatchList(dlg);
        RepaintPatch();
    }
}

// Any lump of the directory may be shown as the patch.
void BrowseAnyLumpCommand(HWND dlg)
{
    char name[9];
    snprintf(name, sizeof name, "%s", gSelectedPatchName);
    if (!gTextureEditorHooks.chooseLump)
        return;
    gTextureEditorHooks.chooseLump(dlg, name);
    snprintf(gSelectedPatchName, sizeof gSelectedPatchName, "%s", name);
    ShowPatchName(dlg);
    C.linePosition = 0;
    RepaintPatch();
    SetFocus(GetDlgItem(dlg, ID_PNAMES));
}

void WorldUnitsCommand(HWND dlg)
{
    uint16_t flags = IsDlgButtonChecked(dlg, ID_WORLD) == BST_CHECKED ? TEXTURE_WORLD_UNITS : 0;
    // gTextureWork.flags holds the painted texture's flags, so the entry is written only when the
    // checkbox really differs.
    if (flags != gTextureWork.flags) {
        gTextureWork.flags = flags;
        SetSelectedWorldScale(flags);
        RepaintTexture();
    }
}

void SortListsCommand(HWND dlg)
{
    gCompositeSortLists = IsDlgButtonChecked(dlg, ID_SORT) == BST_CHECKED;
    FillList(dlg, ID_TEXTURES, true);
    FillList(dlg, ID_PNAMES, false);
    // Refilling dropped both selections and may have changed the row order, so the rows are found
    // again by name.
    ShowTextureName(dlg);
    ShowPatchName(dlg);
}

void SaveCommand(HWND dlg)
{
    if (SaveEditTables(dlg)) {
        if (gTextureEditorHooks.reloadLevelFromFiles)
            gTextureEditorHooks.reloadLevelFromFiles(dlg);
        gEditorState = 0;
    }
}

void CancelCommand(HWND dlg)
{
    // The question appears only when changes were counted since the tables were loaded. Answering
    // no keeps the dialog and the tables.
    if (gTextureEditChanges && !ConfirmYesNo(dlg, "Unsaved Changes made\n\nExit without saving?"))
        return;
    CloseComposite(dlg, 1);
}

// Runs control id's command; false for an id the dialog does not know.
bool CompositeCommand(HWND dlg, int id, int code)
{
    switch (id) {
    case ID_TEXTURES:
        if (code == LBN_SELCHANGE)
            TextureSelected(dlg);
        return true;
    case ID_PNAMES:
        if (code == LBN_SELCHANGE)
            PatchSelected(dlg);
        return true;
    case ID_LINES:
        if (code == LBN_SELCHANGE)
            LineSelected(dlg);
        return true;
    case ID_TEXTURE_NAME:
    case ID_PATCH_NAME:
        if (code == EN_CHANGE)
            NameTyped(dlg, id);
        return true;
    // No notification code is checked; ScaleTyped returns when the value is unchanged, so a mere
    // focus change has no effect.
    case ID_SCALE_X:
    case ID_SCALE_Y: ScaleTyped(dlg, id); return true;
    case kBrowsePickCommand: BrowsePick(dlg); return true;
    case ID_ADD_TEXTURE: AddTextureCommand(dlg); return true;
    case ID_RENAME_TEXTURE: RenameTextureCommand(dlg); return true;
    case ID_DELETE_TEXTURE: DeleteTextureCommand(dlg); return true;
    case ID_EDIT_TEXTURE: EditTextureCommand(dlg); return true;
    case ID_MOVE:
    case ID_UP:
    case ID_DOWN: MoveCommand(dlg, id); return true;
    case ID_ADD_PATCH:
    case ID_RENAME_PATCH:
        // Mode 1 adds a patch name and mode 2 renames the selected one.
        if (RunPatchCommand(dlg, gSelectedPatchName, id == ID_ADD_PATCH ? 1 : 2))
            AfterPatchChange(dlg);
        return true;
    case ID_DELETE_PATCH: DeletePatchCommand(dlg); return true;
    case ID_BROWSE_ANY: BrowseAnyLumpCommand(dlg); return true;
    case ID_VERIFY_PATCH:
    case ID_VERIFY_TEXT:
    case ID_PATCH_USED: RunVerify(dlg, id); return true;
    case ID_WORLD: WorldUnitsCommand(dlg); return true;
    case ID_GLOBAL_WORLD:
        if (ConfirmYesNo(dlg, "Change all Textures to current World Setting?"))
            InfoBox(dlg, "%d changes made", SetAllTexturesWorldFlag(gTextureWork.flags));
        return true;
    case ID_STRETCH:
        gEditorSettings.compositeStretch = IsDlgButtonChecked(dlg, ID_STRETCH) == BST_CHECKED;
        RepaintTexture();
        return true;
    // The checkbox says "confirm" while the stored setting says "no confirm", hence the reversed
    // test.
    case ID_CONFIRM: gCompositeNoConfirm = IsDlgButtonChecked(dlg, ID_CONFIRM) != BST_CHECKED; return true;
    case ID_SORT: SortListsCommand(dlg); return true;
    case IDOK: SaveCommand(dlg); return true;
    case IDCANCEL: CancelCommand(dlg); return true;
    case ID_HELP: ShowHelp(); return true;
    }
    return false;
}

}  // namespace

intptr_t CompositeDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM)
{
    // Set on each message, so the dialog handling messages last is the current one; the add form
    // takes it over in the same way and the main dialog takes it back.
    gPictureDialog = dlg;
    gIdleMinutes = 0;
    switch (message) {
    case WM_INITDIALOG:
        if (!InitComposite(dlg))
            CloseComposite(dlg, 0);
        return 1;
    case WM_SIZE: ResizePictures(dlg, wParam); return 1;
    // A right click cancels. The command is posted rather than run here, so it goes through the
    // same path as the Cancel button.
    case WM_RBUTTONUP: PostMessage(dlg, WM_COMMAND, IDCANCEL, 0); return 1;
    case WM_HELP: ShowHelp(); return 1;
    case WM_COMMAND: return CompositeCommand(dlg, LOWORD(wParam), HIWORD(wParam)) ? 1 : 0;
    }
    return 0;
}

// --- "CompositeAdd" ---

namespace {

// Reads row r into its slot; 1 when its name is in PNAMES.
int ReadPatchRow(HWND dlg, int quiet, int nameId, int xId, int yId, TexturePatchSlot* slot)
{
    // The writes below send change notifications back to this form's procedure, which would read
    // the same row again.
    A.guard = 0;
    char name[9];
    ReadName(dlg, nameId, name);
    SetLumpNameField(slot->name, name);
    int valid = 0;
    // A question mark as the first character asks for the browser. The field and the slot's name
    // are emptied, and the picked name arrives later through kBrowsePickCommand.
    if (name[0] == '?') {
        SetDlgItemText(dlg, nameId, "");
        std::memset(slot->name, 0, 8);
        OpenPatchBrowser(dlg);
    } else if (FindPnameInTable(&gEditPnames, name) >= 0) {
        for (int k = 0; k < 2; k++) {
            int id = k ? yId : xId;
            int32_t v = ReadNumber(dlg, id);
            int32_t limited = std::clamp(v, -kMaxOffset, kMaxOffset);
            // The field is rewritten only when the limit applied: 3000 becomes 2047, while a lone
            // "-" reads as 0 and stays, so a negative number can still be typed.
            if (limited != v)
                SetNumber(dlg, id, limited);
            (k ? slot->y : slot->x) = (int16_t)limited;
        }
        if (!quiet && C.dialog) {
            snprintf(gSelectedPatchName, sizeof gSelectedPatchName, "%s", name);
            SelectListName(C.dialog, ID_PNAMES, name, nullptr);
            ShowSinglePatchLine(C.dialog, slot->x, slot->y);
            RepaintPatch();
        }
        valid = 1;
    }
    A.guard = 1;
    return valid;
}

void ShowScaledSize(HWND dlg)
{
    int16_t w = ScaledSide((int16_t)gTextureWork.width, (int16_t)gTextureWork.scaleX);
    int16_t h = ScaledSide((int16_t)gTextureWork.height, (int16_t)gTextureWork.scaleY);
    SetDlgItemText(dlg, ID_ADD_SCALED, FormatText("scaled\n%3hd x %3hd", w, h).c_str());
}

// Maps a control id to its row, with field 0 for the name, 1 for x and 2 for y. Id 2097 is 3 past
// the first offset id, so it is row 1, field 2. When it returns -1, `field` is not set.
int RowOf(int id, int* field)
{
    if (id >= ID_ADD_ROW_NAME && id < ID_ADD_ROW_NAME + kRows) {
        *field = 0;
        return id - ID_ADD_ROW_NAME;
    }
    if (id >= ID_ADD_ROW_X && id < ID_ADD_ROW_X + 2 * kRows) {
        *field = 1 + (id - ID_ADD_ROW_X) % 2;
        return (id - ID_ADD_ROW_X) / 2;
    }
    return -1;
}

void PreviewWorkTexture(HWND dlg, int mode)
{
    // Sizes outside the range are normal while a number is being typed; the old picture simply
    // stays until they fit.
    if (!A.guard || gTextureWork.width < 1 || gTextureWork.height < 1 || gTextureWork.width > kMaxSide ||
        gTextureWork.height > kMaxSide)
        return;
    A.validRows = 0;
    // All rows are read again, not just the edited one, since the picture is composed from every
    // slot.
    for (int r = 0; r < kRows; r++)
        A.validRows += ReadPatchRow(dlg, mode == 1, ID_ADD_ROW_NAME + r, ID_ADD_ROW_X + 2 * r, ID_ADD_ROW_X + 2 * r + 1,
                                    &gTextureWork.slots[r]);
    if (A.validRows > 0 && C.dialog) {
        HWND picture = GetDlgItem(C.dialog, ID_TEXTURE_PICTURE);
        InvalidateRect(picture, nullptr, 1);
        // Paints at once instead of waiting for the queue, so the picture follows each keystroke
        // and spin step.
        UpdateWindow(picture);
    }
}

void SetSpins(HWND dlg, int row)
{
    // Keeps the hidden spin positions equal to the slot, so the next arrow click counts from that
    // row's offsets.
    SendDlgItemMessage(dlg, ID_ADD_X_SPIN, UDM_SETPOS32, 0, gTextureWork.slots[row].x);
    SendDlgItemMessage(dlg, ID_ADD_Y_SPIN, UDM_SETPOS32, 0, gTextureWork.slots[row].y);
}

void InitCompositeAdd(HWND dlg, const InputDialogParams* p)
{
    A = AddState{};
    A.dialog = dlg;
    A.mode = p ? p->mode : 0;
    RECT r{};
    // The saved place is used only when it is above -100 and the main dialog is not maximised.
    // Otherwise the form opens at the main dialog's corner.
    if (gEditorSettings.dialogPlaces[kAddPlace][0] > -100 && !C.maximised)
        SetWindowPos(dlg, nullptr, gEditorSettings.dialogPlaces[kAddPlace][0],
                     gEditorSettings.dialogPlaces[kAddPlace][1], 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    else if (C.dialog && GetWindowRect(C.dialog, &r))
        SetWindowPos(dlg, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    if (p) {
        SetDlgItemText(dlg, ID_ADD_LABEL, p->text1);
        SetWindowText(dlg, p->text2);
    }
    char name[9];
    snprintf(name, sizeof name, "%s", Name8(gTextureWork.name).c_str());
    // For a new texture the proposed name is shortened until it is free. If DOOR12 and DOOR1
    // exist, DOOR is offered; if every shorter name is taken too, the field starts empty. In the
    // other modes the name is fixed and its field disabled.
    if (A.mode == 0)
        while (name[0] && FindEditTexture(name, nullptr, nullptr, nullptr, nullptr))
            name[strlen(name) - 1] = 0;
    SetDlgItemText(dlg, ID_ADD_NAME, name);
    EnableWindow(GetDlgItem(dlg, ID_ADD_NAME), A.mode == 0);
    SetNumber(dlg, ID_ADD_WIDTH, gTextureWork.width);
    SetNumber(dlg, ID_ADD_HEIGHT, gTextureWork.height);
    SetNumber(dlg, ID_ADD_SCALE_X, gTextureWork.scaleX);
    SetNumber(dlg, ID_ADD_SCALE_Y, gTextureWork.scaleY);
    A.world = gTextureWork.flags;
    CheckDlgButton(dlg, ID_WORLD, A.world ? BST_CHECKED : BST_UNCHECKED);
    for (int row = 0; row < kRows; row++) {
        SetNumber(dlg, ID_ADD_ROW_X + 2 * row, gTextureWork.slots[row].x);
        SetNumber(dlg, ID_ADD_ROW_X + 2 * row + 1, gTextureWork.slots[row].y);
        SetDlgItemText(dlg, ID_ADD_ROW_NAME + row, Name8(gTextureWork.slots[row].name).c_str());
    }
    // The range has to be set before the positions, because an up-down control limits a position
    // to its current range.
    for (int id : {ID_ADD_X_SPIN, ID_ADD_Y_SPIN})
        SendDlgItemMessage(dlg, id, UDM_SETRANGE32, (WPARAM)-kMaxOffset, kMaxOffset);
    SetSpins(dlg, 0);
    ShowScaledSize(dlg);
    // From here on changes to the fields count as typing. PreviewWorkTexture does nothing with the
    // guard at 0, so this must come before the call below, as must gShowWork, which makes the
    // picture show the record.
    A.guard = 1;
    A.lastNameField = ID_ADD_ROW_NAME;
    gShowWork = true;
    PreviewWorkTexture(dlg, 1);
}

void SaveAddPosition(HWND dlg)
{
    RECT r;
    // The counterpart of the test on opening: a place used beside a maximised main dialog is not
    // remembered.
    if (!C.maximised && GetWindowRect(dlg, &r)) {
        gEditorSettings.dialogPlaces[kAddPlace][0] = r.left;
        gEditorSettings.dialogPlaces[kAddPlace][1] = r.top;
    }
}

void EndCompositeAdd(HWND dlg, int result)
{
    SaveAddPosition(dlg);
    // Cleared before the repaint, so the picture returns to the stored texture. That paint also
    // reloads the flags and scales of gTextureWork from the entry.
    gShowWork = false;
    A.dialog = nullptr;
    EndDialog(dlg, result);
    RepaintTexture();
}

void SaveCompositeAdd(HWND dlg)
{
    // Brings the slots up to date with the fields before they are checked. Each check below keeps
    // the form open on failure, and only the last line ends it with result 1.
    PreviewWorkTexture(dlg, 1);
    // The loop goes on after a bad name, so each unknown patch is reported before the form returns
    // to the user.
    bool rowsValid = true;
    for (int row = 0; row < kRows; row++) {
        char name[9];
        ReadName(dlg, ID_ADD_ROW_NAME + row, name);
        if (name[0] && FindPnameInTable(&gEditPnames, name) < 0) {
            ErrorBox(dlg, "Patch Name %s not Found\n\nAdd the Patch name first", name);
            rowsValid = false;
        }
    }
    if (!rowsValid)
        return;
    if (A.mode == 0) {
        char name[9];
        ReadName(dlg, ID_ADD_NAME, name);
        if (!name[0])
            return;
        if (FindEditTexture(name, nullptr, nullptr, nullptr, nullptr)) {
            ErrorBox(dlg, "Texture %s Duplicate", name);
            return;
        }
        SetLumpNameField(gTextureWork.name, name);
        for (char& c : gTextureWork.name)
            c = (char)toupper((unsigned char)c);
    }
    // The fields are read again because the change handler silently ignores values out of range.
    // With 5000 typed as width, the record would still hold the last accepted number.
    int32_t w = ReadNumber(dlg, ID_ADD_WIDTH), h = ReadNumber(dlg, ID_ADD_HEIGHT);
    int32_t sx = ReadNumber(dlg, ID_ADD_SCALE_X), sy = ReadNumber(dlg, ID_ADD_SCALE_Y);
    if (w < 1 || w > kMaxSide || h < 1 || h > kMaxSide) {
        ErrorBox(dlg, "Invalid X, Y size\n\n    Please re-enter:\n\nX value between 1 and %d\nY value between 1 and %d",
                 kMaxSide, kMaxSide);
        return;
    }
    if (sx < 0 || sx > 255 || sy < 0 || sy > 255) {
        ErrorBox(dlg, "Invalid scaling size\n\n    Please re-enter:\n\na value between 0 and 255");
        return;
    }
    gTextureWork.width = (uint16_t)w;
    gTextureWork.height = (uint16_t)h;
    gTextureWork.scaleX = (uint16_t)sx;
    gTextureWork.scaleY = (uint16_t)sy;
    // Rows past the form's are not part of an added or edited texture.
    for (int s = kRows; s < TEXTURE_WORK_SLOTS; s++)
        gTextureWork.slots[s] = TexturePatchSlot{};
    A.validRows = 0;
    for (int row = 0; row < kRows; row++)
        A.validRows +=
            gTextureWork.slots[row].name[0] && FindPnameInTable(&gEditPnames, gTextureWork.slots[row].name) >= 0;
    // A texture needs at least one patch found in PNAMES; without one the form stays open.
    if (A.validRows < 1)
        return;
    gTextureWork.flags = A.world;
    EndCompositeAdd(dlg, 1);
}

}  // namespace

intptr_t CompositeAddDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    gPictureDialog = dlg;
    gIdleMinutes = 0;
    switch (message) {
    case WM_INITDIALOG: InitCompositeAdd(dlg, (const InputDialogParams*)lParam); return 1;
    case WM_RBUTTONUP: PostMessage(dlg, WM_COMMAND, IDCANCEL, 0); return 1;
    case WM_HELP: ShowHelp(); return 1;
    case WM_VSCROLL:
        if (A.row >= 0 && A.row < kRows) {
            // Both positions are read before either field is written. Writing x runs the row
            // branch below, whose SetSpins sets the y spin back to the slot's old y, so a y read
            // afterwards would lose the step.
            int32_t x = (int32_t)SendDlgItemMessage(dlg, ID_ADD_X_SPIN, UDM_GETPOS32, 0, 0);
            int32_t y = (int32_t)SendDlgItemMessage(dlg, ID_ADD_Y_SPIN, UDM_GETPOS32, 0, 0);
            SetNumber(dlg, ID_ADD_ROW_X + 2 * A.row, x);
            SetNumber(dlg, ID_ADD_ROW_X + 2 * A.row + 1, y);
        }
        return 1;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        int field;
        int row = RowOf(id, &field);
        if (row >= 0) {
            // Set to 0 while the form writes its own fields, so those notifications end here.
            if (!A.guard)
                return 1;
            // The notification code is not checked, so merely entering a field also makes its row
            // the one the spins move.
            A.row = row;
            if (field == 0)
                A.lastNameField = id;
            else
                gTextureWork.flags = A.world;
            int valid = ReadPatchRow(dlg, 0, ID_ADD_ROW_NAME + row, ID_ADD_ROW_X + 2 * row, ID_ADD_ROW_X + 2 * row + 1,
                                     &gTextureWork.slots[row]);
            // ReadPatchRow left the guard at 1. It is closed again so that notifications raised
            // while the spins are set are not taken as typing.
            A.guard = 0;
            SetSpins(dlg, row);
            A.guard = 1;
            // A name that is not yet in PNAMES gives no new preview, while an offset field always
            // does.
            if (valid || field != 0)
                PreviewWorkTexture(dlg, 1);
            return 1;
        }
        switch (id) {
        case ID_ADD_WIDTH:
        case ID_ADD_HEIGHT:
        case ID_ADD_SCALE_X:
        case ID_ADD_SCALE_Y: {
            if (!A.guard)
                return 1;
            int32_t v = ReadNumber(dlg, id);
            if (id == ID_ADD_WIDTH || id == ID_ADD_HEIGHT) {
                if (v >= 1 && v <= kMaxSide)
                    (id == ID_ADD_WIDTH ? gTextureWork.width : gTextureWork.height) = (uint16_t)v;
            } else if (v >= 0 && v <= 255) {
                (id == ID_ADD_SCALE_X ? gTextureWork.scaleX : gTextureWork.scaleY) = (uint16_t)v;
            }
            ShowScaledSize(dlg);
            PreviewWorkTexture(dlg, 1);
            return 1;
        }
        case ID_WORLD: A.world = IsDlgButtonChecked(dlg, ID_WORLD) == BST_CHECKED ? TEXTURE_WORLD_UNITS : 0; return 1;
        // Guard permitting, this write acts like typing: the notification runs the row branch,
        // which reads the name into its slot and updates the preview.
        case kBrowsePickCommand: SetDlgItemText(dlg, A.lastNameField, gBrowsePnameResult); return 1;
        case ID_ADD_BROWSE: OpenPatchBrowser(dlg); return 1;
        case IDOK: SaveCompositeAdd(dlg); return 1;
        case IDCANCEL: EndCompositeAdd(dlg, 0); return 1;
        case ID_HELP: ShowHelp(); return 1;
        }
        return 0;
    }
    }
    return 0;
}

// Returns 1 only when the form was saved; Cancel and a dialog that could not be created both give
// 0. The parameters may live on the stack, since the call returns after the dialog has ended and
// they are read only during WM_INITDIALOG.
int OpenCompositeAdd(HWND owner, const char* label, const char* title, int mode)
{
    InputDialogParams p{};
    snprintf(p.text1, sizeof p.text1, "%s", label);
    snprintf(p.text2, sizeof p.text2, "%s", title);
    p.mode = mode;
    return DialogBoxParam(gInstance, "CompositeAdd", owner, CompositeAddDlgProc, (LPARAM)&p) == 1;
}

// --- "CompositePnameTxt" ---

namespace {

// Carries the question into the dialog and the answer out. `text` must have room for maxLength + 1
// bytes, and it is changed only when the dialog is accepted.
struct PnameQuestion {
    const char* prompt1;
    const char* prompt2;
    char* text;
    int maxLength;
};

}  // namespace

namespace {

// A PCX or BMP file converted into a one-lump PWAD in the graphics folder
// (its lump named after the file), or a WAD file, added to the project.
void AddPictureFile(HWND dlg)
{
    // Static, so the last path is still in the buffer at the next call.
    static char path[260];
    if (!OpenInputFileDialog(dlg, "Open Image File", path, 259, 1230, gProject.graphicsDir))
        return;
    int32_t size = 0, kind = 0;
    char extension[8] = "";
    DetectFileKind(path, &size, extension, &kind);
    if (size < 0)
        return;
    if (kind == 1) {
        AddWadToProject(path, 0);
        return;
    }
    if (kind != 11 && kind != 12) {
        const std::string header = BmpHeaderNotReadText(path);
        if (!header.empty())
            ErrorBox(dlg, "%s", header.c_str());
        else
            ErrorBox(dlg, "Not a valid file to insert right now");
        return;
    }
    char name[260] = "";
    GetPathNameUpper(path, name);
    // Lump names have at most 8 characters, so a file named LONGPICTURE gives LONGPICT.
    name[8] = 0;
    // Puts the lump name into the dialog's name field, so it can be accepted with OK.
    SetDlgItemText(dlg, 1248, name);
    std::string output;
    if (ConvertPictureFileToPwad(dlg, path, kind, name, &output))
        AddWadToProject(output.c_str(), 0);
}

}  // namespace

intptr_t CompositePnameTxtDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Set on opening and read by later messages. It points to the caller's PnameQuestion, which
    // stays valid because the dialog is modal.
    static PnameQuestion* q = nullptr;
    switch (message) {
    case WM_INITDIALOG:
        q = (PnameQuestion*)lParam;
        SetDlgItemText(dlg, 1168, q->prompt1);
        SetDlgItemText(dlg, 1169, q->prompt2);
        SetDlgItemText(dlg, 1248, q->text);
        return 1;
    case WM_RBUTTONUP: PostMessage(dlg, WM_COMMAND, IDCANCEL, 0); return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            char text[64] = "";
            GetDlgItemText(dlg, 1248, text, sizeof text);
            // First cut to maxLength, then trailing blanks are removed: with a limit of 8, "WALL
            // X" becomes "WALL".
            size_t n = strnlen(text, (size_t)q->maxLength);
            while (n > 0 && text[n - 1] == ' ')
                n--;
            text[n] = 0;
            // A name without a graphic is allowed, but only after a yes; any other answer leaves
            // the dialog open with the text unchanged.
            if (!FindEditorPatch(text)) {
                std::string line = FormatText("Patch %s not found in current files", text);
                if (MessageWindow(dlg, MSGW_QUESTION | MSGW_CENTER_LINES, "Patch not Found", line.c_str(), "",
                                  "Do you wish to add it anyway?", (const char*)nullptr) != 1)
                    return 1;
            }
            snprintf(q->text, (size_t)q->maxLength + 1, "%s", text);
            EndDialog(dlg, 1);
            return 1;
        }
        case IDCANCEL: EndDialog(dlg, 0); return 1;
        case ID_ADD_BROWSE: {
            // From the text the question started with, not what was typed.
            char name[9];
            snprintf(name, sizeof name, "%.8s", q->text);
            if (gTextureEditorHooks.chooseLump) {
                gTextureEditorHooks.chooseLump(dlg, name);
                SetDlgItemText(dlg, 1248, name);
            }
            return 1;
        }
        case 1024: AddPictureFile(dlg); return 1;
        }
        return 0;
    }
    return 0;
}

// Returns 1 and writes `name` only when the dialog was accepted. `name` must have room for
// maxLength + 1 bytes.
int AskPatchName(HWND owner, const char* prompt2, int maxLength, const char* prompt1, char* name, int upperCase)
{
    char text[64];
    snprintf(text, sizeof text, "%s", name);
    // The limit of 60 keeps the answer and its terminator within the 64 bytes of `text`.
    PnameQuestion q{prompt1, prompt2, text, std::clamp(maxLength, 1, 60)};
    if (DialogBoxParam(gInstance, "CompositePnameTxt", owner, CompositePnameTxtDlgProc, (LPARAM)&q) != 1)
        return 0;
    snprintf(name, (size_t)maxLength + 1, "%s", text);
    if (upperCase)
        for (char* c = name; *c; c++)
            *c = (char)toupper((unsigned char)*c);
    return 1;
}

namespace {

// Takes each class name from the string table, or the built-in one when that string is absent.
// Opening the editor again registers the same classes; RegisterClass then fails and the existing
// ones stay in use, so its result is not needed.
void RegisterCompositeClasses()
{
    struct {
        uint32_t id;
        const char* fallback;
        WNDPROC proc;
    } classes[] = {{1051, "CompositeClass1", CompositeClass1Proc},
                   {1052, "CompositeClass2", CompositeClass2Proc},
                   {1053, "CompositeAdd", CompositeClass2Proc}};
    static char names[3][64];
    for (int i = 0; i < 3; i++) {
        if (LoadString(gInstance, classes[i].id, names[i], sizeof names[i]) < 1)
            snprintf(names[i], sizeof names[i], "%s", classes[i].fallback);
        WNDCLASS wc{};
        wc.lpfnWndProc = classes[i].proc;
        wc.hInstance = gInstance;
        wc.lpszClassName = names[i];
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        RegisterClass(&wc);
    }
}

}  // namespace

intptr_t OpenTextureEditor(HWND owner)
{
    // This has to come first: a dialog whose template names an unregistered window class cannot be
    // created.
    RegisterCompositeClasses();
    return DialogBoxParam(gInstance, "Composite", owner, CompositeDlgProc, 0);
}
