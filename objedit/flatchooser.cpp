// flatchooser.cpp - the flat chooser, flat lists and flat previews.
#include "objedit/flatchooser.h"

#include <cstring>
#include <strings.h>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/dlgutils.h"
#include "common/gdires.h"
#include "common/utils_window.h"
#include "core/lumps.h"
#include "core/namelists.h"
#include "core/wad.h"
#include "objedit/editshared.h"
#include "objedit/texnames.h"
#include "pictures/browser.h"
#include "pictures/lumpkinds.h"
#include "pictures/picboxes.h"
#include "pictures/texdefs.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/window.h"

// Lets the user pick a flat name from a list, by typing or in the picture browser, and paints the
// flat previews of this chooser and of the sector panes. ChooseFlat copies the name into a block
// and runs the dialog; list clicks, typing and browser picks change the current name, which the
// preview paints, and OK writes it to the block for ChooseFlat to hand back. The dialog's state is
// one static record, so only one chooser can be open at a time. gPictureDialog names the window
// that receives a browser pick, so whoever takes it over must restore it.
char gSectorPaneCeiling[9];
char gSectorPaneFloor[9];
int gSectorBrowseFloor = 0;

enum { ID_LIST = 166, ID_EDIT = 167, ID_PREVIEW = 168, ID_PROMPT = 169, ID_BROWSE = 54, CMD_BROWSED = 1286 };

// The block the chooser receives.
struct ChooserParams {
    char name[10];  // 8 characters and two zero bytes
    char title[64];
};

// The open chooser: its block, current and typed names, list selection.
static struct {
    HWND dlg = nullptr;
    // The receiver of browser picks before this chooser opened; EndChooser puts it back.
    HWND previousPictureDialog = nullptr;
    ChooserParams* params = nullptr;
    // The name the preview paints and OK returns; typed is the text that OK looks up in the list
    // first.
    char current[9] = {};
    char typed[9] = {};
    int selection = 0;
    POINT pointer{};
} gChooser;

// The flat browser over owner on a copy of name; the pick comes back to
// gPictureDialog as command 1286.
static void BrowseFlatFor(HWND owner, const char* name)
{
    // Nine zeroed bytes with at most 8 copied keep the name terminated even when all 8 characters
    // are used.
    char work[9] = {};
    memcpy(work, name, strnlen(name, 8));
    gModalBusy = 1;
    BrowseFlats(owner, work);
}

// --- lists --------------------------------------------------------------------------

// The kind box of each name source (TX, TEXTURE, PNAMES, FLAT, SPRITES).
static int SourceShown(uint16_t source)
{
    // With the option off the boxes have no say and names of each source are listed.
    if (!gProject.anyNamespaceNames)
        return 1;
    // The boxes are not stored in the order of the cases' names: flats use index 1, ahead of
    // TEXTUREx at 2 and patches at 3.
    switch (source) {
    case NAME_SOURCE_TX: return gProject.sectorFlatSources[0];
    case NAME_SOURCE_FLAT: return gProject.sectorFlatSources[1];
    case NAME_SOURCE_TEXTUREX: return gProject.sectorFlatSources[2];
    case NAME_SOURCE_PATCH: return gProject.sectorFlatSources[3];
    case NAME_SOURCE_SPRITE: return gProject.sectorFlatSources[4];
    }
    // A source without a box of its own is not filtered out.
    return 1;
}

// currentName must have 8 readable bytes and typedName room for 9. Without refill the list is not
// cleared, only given storage for the names at 9 bytes each, so the caller must pass an empty one.
// When currentName is not listed, *selection keeps the value it came with and that row is
// selected.
void FillFlatList(HWND list, HWND edit, int* selection, char* typedName, const char* currentName, int refill)
{
    memcpy(typedName, currentName, 8);
    typedName[8] = 0;
    if (refill)
        SendMessage(list, LB_RESETCONTENT, 0, 0);
    else
        SendMessage(list, LB_INITSTORAGE, (WPARAM)gFlatNameCount, (LPARAM)gFlatNameCount * 9);
    TextureNameEntry** names = gProject.sectorFlatExternalOnly ? gPwadFlatNames : gFlatNames;
    int32_t count = gProject.sectorFlatExternalOnly ? gPwadFlatNameCount : gFlatNameCount;
    const char* previous = nullptr;
    for (int32_t i = 0; i < count; i++) {
        const TextureNameEntry* e = names[i];
        if (!SourceShown(e->source))
            continue;
        // Only neighbours are compared, so duplicates are dropped where the name list has them
        // side by side. Hidden entries were skipped before this test and do not count as previous:
        // a flat that follows a hidden entry of the same name is still listed.
        if (previous && strncasecmp(previous, e->name, 8) == 0)
            continue;
        previous = e->name;
        char name[9] = {};
        memcpy(name, e->name, 8);
        int index = (int)SendMessage(list, LB_ADDSTRING, 0, (LPARAM)name);
        // Case matters here, unlike in the duplicate test above.
        if (strncmp(name, currentName, 8) == 0)
            *selection = index;
    }
    SendMessage(list, LB_SETCURSEL, (WPARAM)*selection, 0);
    if (edit) {
        char name[9] = {};
        memcpy(name, currentName, 8);
        SetWindowText(edit, name);
    }
}

// Searches the full flat list even when the pane shows external flats only, then falls back to the
// master directory. On 0 neither output is written.
int LookUpFlatName(const char* name, int32_t* entry, uint16_t* kind)
{
    for (int32_t i = 0; i < gFlatNameCount; i++) {
        const TextureNameEntry* e = gFlatNames[i];
        if (strncasecmp(e->name, name, 8) == 0) {
            *entry = (int32_t)e->entryNumber;  // u16: past 32767 it stays positive
            *kind = e->pictureKind;
            return 1;
        }
    }
    // The list search ignores case by itself; for the directory search the name is put into
    // capitals first.
    char upper[9] = {};
    for (int i = 0; i < 8 && name[i]; i++)
        upper[i] = (char)toupper((unsigned char)name[i]);
    // Without entries there is no directory to search, and the name counts as not found.
    WadEntry* w = gMasterDir->entries ? FindLumpUsingNameIndex(gMasterDir, upper, 0) : nullptr;
    if (!w)
        return 0;
    *entry = w->entryNumber;
    *kind = w->kind;
    return 1;
}

static void Repaint(HWND preview)
{
    if (preview)
        InvalidateRect(preview, nullptr, 1);
}

// Tries the list, then colour names, then other lumps and wall textures. A refused name leaves
// currentName alone, so the preview goes on showing the last accepted one while the user types.
int AcceptTypedFlatName(int prefixOnly, HWND edit, HWND list, HWND preview, int* selection, char* typedName,
                        char* currentName)
{
    int r = ListBoxSelectByName(prefixOnly, edit, list, preview, selection, typedName, currentName);
    if (r != 0)
        return r;
    char name[9] = {};
    memcpy(name, typedName, 8);
    // Tested before the lookup, because a colour name needs no lump behind it.
    if (CheckColourTextureName(name, 1)) {
        memcpy(currentName, name, 9);
        Repaint(preview);
        return -2;
    }
    // The starting kind stands for "no flat or picture found", so a name missing from both list
    // and directory can still pass as a wall texture below.
    int32_t entry = -1, kind = LUMP_KIND_LUMP;
    uint16_t pictureKind = 0;
    if (name[0] && LookUpFlatName(name, &entry, &pictureKind)) {
        char kindName[8];
        GetLumpKind(name, entry, kindName, &kind);
    }
    // Refused before the texture test, so a PNG or sound lump is turned down even if a wall
    // texture has the same name.
    if (kind == LUMP_KIND_PNG || kind == LUMP_KIND_FLAC)
        return 0;
    // Flats and pictures pass at once; other kinds need a wall texture of that name, and an empty
    // name fails without a search.
    if (kind != LUMP_KIND_FLAT && kind != LUMP_KIND_PIC && (!name[0] || !FindTexture(gMasterDir, nullptr, name)))
        return 0;
    memcpy(currentName, name, 9);
    Repaint(preview);
    return -3;
}

// --- the chooser ----------------------------------------------------------------------

static void OpenChooser(HWND dlg, ChooserParams* p)
{
    gChooser.dlg = dlg;
    gChooser.params = p;
    // Saved before the next line replaces it, or EndChooser would have nothing to go back to.
    gChooser.previousPictureDialog = gPictureDialog;
    gPictureDialog = dlg;
    // Read before the dialog moves the pointer, since this is the place that EndChooser returns it
    // to.
    GetCursorPos(&gChooser.pointer);
    CenterDialogOnCursor(dlg);
    memset(gChooser.current, 0, sizeof gChooser.current);
    memcpy(gChooser.current, p->name, 8);
    // Zero before filling, so a name that is not in the list selects the first row.
    gChooser.selection = 0;
    FillFlatList(GetDlgItem(dlg, ID_LIST), GetDlgItem(dlg, ID_EDIT), &gChooser.selection, gChooser.typed,
                 gChooser.current, 1);
    SetDlgItemText(dlg, ID_PROMPT, p->title);
    SetWindowText(dlg, p->title);
    RECT r;
    GetWindowRect(dlg, &r);
    // Puts the pointer at a fixed offset inside the dialog, measured after the dialog was centred.
    SetCursorPos(r.left + 118, r.top + 40);
}

// The way out for both OK and Cancel. Clearing dlg makes the preview ignore further clicks.
static void EndChooser(HWND dlg, int result)
{
    gPictureDialog = gChooser.previousPictureDialog;
    gChooser.dlg = nullptr;
    PutCursorBack(gChooser.pointer);
    EndDialog(dlg, result);
}

static void ChooserOk(HWND dlg)
{
    HWND list = GetDlgItem(dlg, ID_LIST);
    if (gChooser.typed[0]) {
        // LB_FINDSTRING matches a prefix without regard to case, and -1 starts at the top: typed
        // "floor0" takes the first row that begins with FLOOR0. With no match the current name
        // stands, which is how an accepted colour or wall texture name gets through.
        int index = (int)SendMessage(list, LB_FINDSTRING, (WPARAM)-1, (LPARAM)gChooser.typed);
        if (index != LB_ERR)
            GetListBoxText(list, index, gChooser.current, 9);
    }
    // Clears all 10 bytes first, so a shorter name leaves nothing of the old one behind.
    memset(gChooser.params->name, 0, sizeof gChooser.params->name);
    memcpy(gChooser.params->name, gChooser.current, 8);
    EndChooser(dlg, 1);
}

intptr_t ChooseFloorDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: OpenChooser(dlg, (ChooserParams*)lParam); return 1;
    case WM_COMMAND: {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        HWND list = GetDlgItem(dlg, ID_LIST), edit = GetDlgItem(dlg, ID_EDIT);
        switch (id) {
        case ID_LIST:
            if (code == LBN_SELCHANGE) {
                gChooser.selection = (int)SendMessage(list, LB_GETCURSEL, 0, 0);
                GetListBoxText(list, gChooser.selection, gChooser.current, 9);
                // typed follows the click, or OK would look up the earlier text and return that
                // name.
                memcpy(gChooser.typed, gChooser.current, 9);
                SetWindowText(edit, gChooser.current);
                Repaint(GetDlgItem(dlg, ID_PREVIEW));
            } else if (code == LBN_DBLCLK) {
                // Posted rather than called, so the dialog ends after this notification has been
                // handled.
                PostOk(dlg);
            }
            return 1;
        case ID_EDIT:
            // Gaining the keyboard also matches the text again. The result is not needed, as a
            // refused name changes nothing in current.
            if (code == EN_SETFOCUS || code == EN_CHANGE)
                AcceptTypedFlatName(0, edit, list, GetDlgItem(dlg, ID_PREVIEW), &gChooser.selection, gChooser.typed,
                                    gChooser.current);
            return 1;
        case ID_BROWSE: BrowseFlatFor(dlg, gChooser.current); return 1;
        case CMD_BROWSED:
            // typed and the preview are not touched here; in Win32 a new edit text raises
            // EN_CHANGE, and the ID_EDIT case above then brings both up to date.
            memcpy(gChooser.current, gBrowsedFlatName, 9);
            SetWindowText(edit, gChooser.current);
            return 1;
        case IDOK: ChooserOk(dlg); return 1;
        case IDCANCEL: EndChooser(dlg, 0); return 1;
        }
        return 0;
    }
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    }
    return 0;
}

// name must have room for 9 bytes, as the terminator is written at index 8.
char* ChooseFlat(HWND owner, char* name, const char* title)
{
    ChooserParams p{};
    memcpy(p.name, name, strnlen(name, 8));
    snprintf(p.title, sizeof p.title, "%s", title ? title : "Choose Floor");
    // The dialog's preview control needs its window class before the dialog is created. The result
    // is ignored because it is 0 on a repeated call.
    RegisterFlatPreviewClasses(gInstance);
    // A dialog that could not be opened is treated like Cancel: name stays as it was.
    if (DialogBoxParam(gInstance, "ChooseFloor", owner, ChooseFloorDlgProc, (LPARAM)&p) != 1)
        return nullptr;
    memcpy(name, p.name, 8);
    name[8] = 0;
    return name;
}

int PickFlat(HWND owner, char* name, const char* title) { return ChooseFlat(owner, name, title) ? 1 : 0; }

// --- previews -------------------------------------------------------------------------

static void PaintFlatPreview(HWND window, const char* name, const char* caption, int labelId)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    HPALETTE old = SelectDisplayPalette(dc, gMapPalette, 1, 0);
    RECT r;
    GetClientRect(window, &r);
    char shown[9] = {};
    memcpy(shown, name, 8);
    DrawTextureOrFlatPreview(window, dc, r.left, r.top, r.right, r.bottom, shown, caption,
                             caption ? GetParent(window) : nullptr, labelId);
    // The old palette goes back while dc is still valid, before EndPaint gives it up.
    SelectDisplayPalette(dc, old, 0, 0);
    EndPaint(window, &ps);
}

// Needs no switch of gPictureDialog before browsing, unlike the sector panes, because OpenChooser
// has already made the chooser the receiver.
static LRESULT ChooseFLATPrevClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: PaintFlatPreview(window, gChooser.current, nullptr, 0); return 0;
    case WM_LBUTTONDOWN:
        // Without an open chooser there is no owner for the browser, and the click does nothing.
        if (gChooser.dlg)
            BrowseFlatFor(gChooser.dlg, gChooser.current);
        return 0;
    case WM_RBUTTONUP:
        if (gChooser.dlg)
            PostCancel(gChooser.dlg);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Serves both sector panes; floor selects the name, caption and label, and which pane a pick goes
// to.
static LRESULT PaneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int floor)
{
    switch (message) {
    case WM_PAINT:
        PaintFlatPreview(window, floor ? gSectorPaneFloor : gSectorPaneCeiling, floor ? "Floor" : "Ceiling",
                         floor ? 1178 : 1177);
        return 0;
    case WM_LBUTTONDOWN: {
        // The pick goes to the sector dialog, to the pane clicked.
        gSectorBrowseFloor = floor;
        HWND dlg = GetParent(window);
        // The sector dialog becomes the receiver for the length of the browse only; the earlier
        // one is put back afterwards.
        HWND pictureDialog = gPictureDialog;
        gPictureDialog = dlg;
        BrowseFlatFor(dlg, floor ? gSectorPaneFloor : gSectorPaneCeiling);
        gPictureDialog = pictureDialog;
        return 0;
    }
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// A window procedure has no spare argument for the pane, so each class gets a wrapper that
// supplies it.
static LRESULT CeilingTxtClassProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return PaneProc(w, m, wp, lp, 0); }
static LRESULT FloorTxtClassProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return PaneProc(w, m, wp, lp, 1); }

int RegisterFlatPreviewClasses(HINSTANCE instance)
{
    static const struct {
        const char* name;
        WNDPROC proc;
    } kClasses[] = {{"ChooseFLATPrevClass", ChooseFLATPrevClassProc},
                    {"CeilingTxtClass", CeilingTxtClassProc},
                    {"FloorTxtClass", FloorTxtClassProc}};
    // One failure does not stop the loop, so the remaining classes are still registered. The
    // result is 1 only when all of them were new, so a second call gives 0 although the classes
    // can be used.
    int ok = 1;
    for (const auto& c : kClasses) {
        WNDCLASS wc{};
        wc.lpfnWndProc = c.proc;
        wc.hInstance = instance;
        wc.lpszClassName = c.name;
        if (!RegisterClass(&wc))
            ok = 0;  // registered before
    }
    return ok;
}
