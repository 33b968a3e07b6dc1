// walltex.cpp - name lists, typed names, size captions, the chooser and
// the texture panes.
#include "objedit/walltex.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "common/appstate.h"
#include "common/controldisplay.h"
#include "common/controlproject.h"
#include "common/gdidraw.h"
#include "common/gdires.h"
#include "common/messages.h"
#include "common/utils_window.h"
#include "core/lumps.h"
#include "core/namelists.h"
#include "objedit/editshared.h"
#include "objedit/texnames.h"
#include "pictures/browser.h"
#include "pictures/lumpkinds.h"
#include "pictures/picboxes.h"
#include "pictures/piclumps.h"
#include "platform/dialog.h"

// Resolves texture names against the filtered name arrays, shows them in lists, captions and
// preview panes, and lets the user choose one in a modal dialog. The list routines share a single
// walk, so a position found by one is a row number in a list filled by another. The dialog works
// on a block on its caller's stack, reached through a file-wide pointer. Typing, list clicks and
// the browser end up in that block's working name, which the preview paints. OK copies it back,
// while Cancel leaves the caller's name as it was.
char gLastChosenTexture[9];
char gChooserReference[9];

int LookUpTextureName(const char* name, int32_t* entry, int32_t* kind)
{
    *entry = *kind = 0;
    if (!name[0] || name[0] == '-')
        return 0;
    // The lookup writes to locals first, so a name that isn't found leaves both outputs at the 0
    // set above, whatever the call did to its arguments.
    int32_t e = 0, k = 0;
    if (!GetTextureSize(name, &e, &k))
        return 0;
    *entry = e;
    *kind = k;
    return 1;
}

namespace {

// 1 when the list filters admit a name of this kind.
int KindAdmitted(uint16_t source)
{
    // With the master switch off the five source flags are not consulted, and names of every
    // source pass.
    if (!gProject.anyNamespaceNames)
        return 1;
    switch (source) {
    case NAME_SOURCE_TX: return gProject.lineTexSources[0];
    case NAME_SOURCE_TEXTUREX: return gProject.lineTexSources[1];
    case NAME_SOURCE_FLAT: return gProject.lineTexSources[2];
    case NAME_SOURCE_PATCH: return gProject.lineTexSources[3];
    case NAME_SOURCE_SPRITE: return gProject.lineTexSources[4];
    }
    // A source outside the five cases has no filter of its own and is admitted.
    return 1;
}

std::string EntryName(const TextureNameEntry* e) { return Name8(e->name); }

// Walks the admitted names in list order; visit(position, name) returns 1
// to stop.
template <typename Visit> void WalkAdmittedNames(Visit visit)
{
    // Array and count must be chosen by the same flag, or the loop would run past the shorter
    // array.
    TextureNameEntry** names = gProject.lineTexExternalOnly ? gPwadTextureNames : gTextureNames;
    int32_t count = gProject.lineTexExternalOnly ? gPwadTextureNameCount : gTextureNameCount;
    std::string previous;
    int position = 0;
    for (int32_t i = 0; i < count; i++) {
        if (!KindAdmitted(names[i]->source))
            continue;
        std::string name = EntryName(names[i]);
        // Only the last admitted name is compared, ignoring case, so duplicates collapse only when
        // adjacent: A, a, B, A is visited as A, B, A. A name dropped by the kind filter does not
        // interrupt such a run, because it never becomes previous.
        if (!previous.empty() && strcasecmp(previous.c_str(), name.c_str()) == 0)
            continue;
        previous = name;
        // The position counts visited names, not array slots. It equals the list box row only
        // while the list keeps its insertion order, so the control must not sort.
        if (visit(position++, name))
            return;
    }
}

// Applies the result of a walk. Only a hit changes *index and the field; a miss either reselects
// the stored row or, with -1, clears the selection.
void ShowFound(HWND list, HWND field, int* index, int found, const char* current, int selectAnyway)
{
    if (found >= 0) {
        *index = found;
        if (field)
            SetWindowText(field, current);
        SendMessage(list, LB_SETCURSEL, found, 0);
    } else if (selectAnyway) {
        SendMessage(list, LB_SETCURSEL, *index, 0);
    } else {
        SendMessage(list, LB_SETCURSEL, (WPARAM)-1, 0);
    }
}

}  // namespace

void FillTextureList(HWND list, HWND field, int* index, const char* current, int selectAnyway)
{
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    int found = -1;
    WalkAdmittedNames([&](int position, const std::string& name) {
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)name.c_str());
        // The first exact match wins. This comparison respects case, although the walk folds case
        // when it drops duplicates. The visitor still returns 0 so that the rest of the list is
        // filled.
        if (found < 0 && name == current)
            found = position;
        return 0;
    });
    ShowFound(list, field, index, found, current, selectAnyway);
}

// The position found here is valid only if the filters and name arrays are unchanged since the
// list was filled; after a filter change the list needs FillTextureList.
void SelectTextureInList(HWND list, HWND field, int* index, const char* current, int selectAnyway)
{
    int found = -1;
    WalkAdmittedNames([&](int position, const std::string& name) {
        if (name != current)
            return 0;
        found = position;
        return 1;
    });
    ShowFound(list, field, index, found, current, selectAnyway);
}

// Tries three sources in order, list entry, colour name, picture lump, and stops at the first that
// accepts. The target is written only on acceptance, so half-typed text keeps the last good name.
int ResolveTypedTextureName(HWND field, HWND list, HWND pane, int* index, char* work, char* target)
{
    char current[9] = {};
    int r = ListBoxSelectByName(0, field, list, pane, index, work, current);
    if (r != 0) {
        snprintf(target, 9, "%s", current);
        return r;
    }
    // The colour check gets a copy, so work still holds the typed text for the lump test below
    // when the check says no.
    char colour[9] = {};
    snprintf(colour, 9, "%s", work);
    if (CheckColourTextureName(colour, 1)) {
        snprintf(work, 9, "%s", colour);
        snprintf(target, 9, "%s", colour);
        if (pane)
            InvalidateRect(pane, nullptr, 0);
        return -2;
    }
    if (work[0] == '-')
        return 0;
    int32_t entry, kind;
    if (!LookUpTextureName(work, &entry, &kind))
        return 0;
    int32_t lumpKind = 0;
    GetLumpKind(work, -1, nullptr, &lumpKind);
    // A name can be known and still be refused: only flats, pictures and PNG lumps count as
    // something a wall may show.
    if (lumpKind != LUMP_KIND_FLAT && lumpKind != LUMP_KIND_PIC && lumpKind != LUMP_KIND_PNG)
        return 0;
    snprintf(target, 9, "%s", work);
    if (pane)
        InvalidateRect(pane, nullptr, 0);
    return -3;
}

void ShowTextureSizeCaption(HWND caption, const char* name)
{
    if (name[0] == '-') {
        SetWindowText(caption, "none");
        return;
    }
    TextureInfo t{};
    // Texture definitions are asked before lumps, so a texture's size and patch count win over a
    // picture lump of the same name.
    if (FindTexture(nullptr, &t, name)) {
        if (t.patchCount > 1)
            SetWindowText(caption, FormatText("%hd x %hd   %hd patches", t.width, t.height, t.patchCount).c_str());
        else
            SetWindowText(caption, FormatText("%hd x %hd   1 patch", t.width, t.height).c_str());
        return;
    }
    int32_t offset, size, index = -1, kind = 0;
    uint16_t width = 0, height = 0;
    char extension[8] = {};
    // The range test on kind protects the index into gLumpKindNames; a lump of unknown kind leaves
    // the caption alone.
    if (ProbePictureLump(nullptr, &offset, &size, name, &index, extension, &kind, &width, &height) && kind >= 0 &&
        kind < LUMP_KIND_COUNT)
        SetWindowText(caption,
                      FormatText("%hd x %hd   %s", (int16_t)width, (int16_t)height, gLumpKindNames[kind]).c_str());
}

void PaintTexturePane(HWND pane, HDC dc, const char* name)
{
    RECT r;
    GetClientRect(pane, &r);
    int back = gDisplayConfig.roleColors[RoleSlot(74)];
    // The mask keeps the brush index within 0 to 63, so a colour of 70 would use brush 6.
    FillRect(dc, &r, gColorBrushes[back & 63]);
    int32_t entry = 0, kind = 0;
    // The result is not needed: a failed lookup leaves entry and kind at 0, and the drawing call
    // below is still tried with them.
    LookUpTextureName(name, &entry, &kind);
    // Only a name it could not draw (-2) falls back; a picture or a
    // texture's own placeholder (-3, a texture without a size) is shown.
    if (DrawWallTexture(pane, dc, r.left, r.top, r.right - 1, r.bottom - 1, 0, 0, name, kind, entry, "+", back) !=
        BOX_NOT_TEXTURE)
        return;
    if (name[0] == '-' || !name[0]) {
        DrawBevelBoxColor(dc, r.left, r.top, r.right - 1, r.bottom - 1, gDisplayConfig.roleColors[ROLE_PREVIEW_BACK]);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, ColorRgb(14));
        TextOut(dc, 16, 16, "none", 4);
        return;
    }
    // What remains is a name that could not be drawn. It gets the special box, as wide as the pane
    // is high, unless it is a texture with a nonzero entry, for which just the background stays.
    if (kind != NAME_KIND_TEXTURE || entry == 0)
        DrawSpecialTextureBox(pane, dc, r.left, r.top, r.bottom - r.top, name);
}

// --- the chooser "ChooseTxtr" -----------------------------------------------------------

namespace {

// These numbers must agree with the control ids in the "ChooseTxtr" dialog template.
enum {
    ID_CHOOSE_LIST = 166,
    ID_CHOOSE_FIELD = 167,
    ID_CHOOSE_PANE = 168,
    ID_CHOOSE_TITLE = 169,
    ID_CHOOSE_BROWSE = 54
};

// State of one open chooser. The name is the input and, after OK, the result; current is the
// working choice that the preview paints and that Cancel throws away. The remaining fields hold
// the selected row and what has to be restored on closing.
struct ChooserBlock {
    char name[9];
    char reference[9];
    std::string title;
    char current[9];
    int index = 0;
    HWND pictureDialogBefore = nullptr;
    POINT pointer{};
};
// Block of the chooser now running, or null. The preview's window procedure has no other way to
// reach it.
ChooserBlock* gChooser;
HWND gChooserWindow;

void ChooserInit(HWND dlg, ChooserBlock& b)
{
    b.pictureDialogBefore = gPictureDialog;
    gPictureDialog = dlg;
    gChooserWindow = dlg;
    // The pointer has to be read before the dialog moves it at the end of this routine; ChooserEnd
    // hands this position to PutCursorBack.
    GetCursorPos(&b.pointer);
    CenterDialogOnCursor(dlg);
    RECT w;
    GetWindowRect(dlg, &w);
    SetWindowPos(dlg, nullptr, w.left + 24, w.top + 24, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    snprintf(b.current, 9, "%s", b.name);
    // The index starts at 0, so a current name that is not in the list selects the first row.
    FillTextureList(GetDlgItem(dlg, ID_CHOOSE_LIST), GetDlgItem(dlg, ID_CHOOSE_FIELD), &b.index, b.current, 1);
    // An empty wall whose reference is "-missing" is offered the last name taken from the list
    // instead of "-".
    if (strcmp(b.current, "-") == 0 && strcmp(b.reference, "-missing") == 0)
        SetDlgItemText(dlg, ID_CHOOSE_FIELD, gLastChosenTexture);
    else
        SetDlgItemText(dlg, ID_CHOOSE_FIELD, b.current);
    SetDlgItemText(dlg, ID_CHOOSE_TITLE, b.title.c_str());
    SetWindowText(dlg, b.title.c_str());
    GetWindowRect(dlg, &w);
    SetCursorPos(w.left + 118, w.top + 40);
}

// Settles the final name from the field's text. If the field is empty or matches nothing,
// b.current stands, which is how an accepted picture lump outside the list survives OK.
void ChooserOk(HWND dlg, ChooserBlock& b)
{
    char text[9] = {};
    GetDlgItemTextTrimmed(dlg, ID_CHOOSE_FIELD, text, sizeof text);
    char colour[9];
    snprintf(colour, 9, "%s", text);
    if (text[0] && CheckColourTextureName(colour, 1)) {
        snprintf(b.current, 9, "%s", colour);
    } else if (text[0]) {
        HWND list = GetDlgItem(dlg, ID_CHOOSE_LIST);
        // Starting from -1 searches the whole list from the top for the first entry that begins
        // with the text, ignoring case, so "STAR" takes the first name starting with STAR.
        int found = (int)SendMessage(list, LB_FINDSTRING, (WPARAM)-1, (LPARAM)text);
        if (found != LB_ERR) {
            char full[64] = {};
            SendMessage(list, LB_GETTEXT, found, (LPARAM)full);
            snprintf(b.current, 9, "%s", full);
            if (strcmp(b.current, "-") != 0)
                snprintf(gLastChosenTexture, 9, "%s", b.current);
        }
    }
    snprintf(b.name, 9, "%s", b.current);
}

// Both ways out must pass through here, so that the previous picture dialog and the pointer come
// back whether or not a name was taken.
void ChooserEnd(HWND dlg, ChooserBlock& b, int result)
{
    gPictureDialog = b.pictureDialogBefore;
    gChooserWindow = nullptr;
    PutCursorBack(b.pointer);
    EndDialog(dlg, result);
}

}  // namespace

intptr_t ChooseTxtrDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        // The block must be set before ChooserInit: filling the field can raise EN_CHANGE, and
        // that handler dereferences gChooser.
        gChooser = reinterpret_cast<ChooserBlock*>(lParam);
        ChooserInit(dlg, *gChooser);
        return 0;
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_COMMAND: {
        ChooserBlock& b = *gChooser;
        int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == ID_CHOOSE_FIELD && (code == EN_CHANGE || code == EN_SETFOCUS)) {
            char work[9] = {};
            // The return value can be ignored, since b.current changes only when the text is
            // accepted; work is just scratch space.
            ResolveTypedTextureName(GetDlgItem(dlg, ID_CHOOSE_FIELD), GetDlgItem(dlg, ID_CHOOSE_LIST),
                                    GetDlgItem(dlg, ID_CHOOSE_PANE), &b.index, work, b.current);
            return 1;
        }
        if (id == ID_CHOOSE_LIST && code == LBN_SELCHANGE) {
            int sel = (int)SendDlgItemMessage(dlg, ID_CHOOSE_LIST, LB_GETCURSEL, 0, 0);
            char full[64] = {};
            // LB_GETTEXT answers the text length, or a negative value on error, so > 0 rejects
            // both a failure and an empty row.
            if (sel >= 0 && SendDlgItemMessage(dlg, ID_CHOOSE_LIST, LB_GETTEXT, sel, (LPARAM)full) > 0) {
                snprintf(b.current, 9, "%s", full);
                SetDlgItemText(dlg, ID_CHOOSE_FIELD, b.current);
                InvalidateRect(GetDlgItem(dlg, ID_CHOOSE_PANE), nullptr, 0);
            }
            return 1;
        }
        if (id == ID_CHOOSE_LIST && code == LBN_DBLCLK) {
            PostOk(dlg);
            return 1;
        }
        if (id == 1286) {
            // Only the field is written; the browsed name then goes through the same resolution as
            // a typed one.
            SetDlgItemText(dlg, ID_CHOOSE_FIELD, gBrowsedName);
            SetFocus(GetDlgItem(dlg, ID_CHOOSE_LIST));
            return 1;
        }
        if (id == ID_CHOOSE_BROWSE) {
            gModalBusy = 1;
            BrowseTextures(dlg, b.current);
            return 1;
        }
        if (id == IDOK) {
            // The field must be read into b.name before the dialog ends. The results 1 and 0 are
            // what ChooseWallTexture uses to tell OK from Cancel.
            ChooserOk(dlg, b);
            ChooserEnd(dlg, b, 1);
            return 1;
        }
        if (id == IDCANCEL) {
            ChooserEnd(dlg, b, 0);
            return 1;
        }
        return 0;
    }
    }
    return 0;
}

LRESULT ChooseTEXTPrevClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint and EndPaint run even without a chooser, because they validate the window;
        // otherwise WM_PAINT would keep coming.
        HDC dc = BeginPaint(hwnd, &ps);
        if (gChooser)
            PaintTexturePane(hwnd, dc, gChooser->current);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_RBUTTONUP:
        if (gChooserWindow)
            PostCancel(gChooserWindow);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

char* ChooseWallTexture(HWND owner, char* name, const char* reference, const char* title)
{
    ChooserBlock b{};
    snprintf(b.name, 9, "%s", name);
    snprintf(b.reference, 9, "%s", reference ? reference : "");
    b.title = title ? title : "Choose Wall";
    // The dialog procedure overwrites gChooser. Putting the old value back lets an enclosing
    // chooser go on and keeps the pointer from outliving b, which is on this stack frame.
    ChooserBlock* outer = gChooser;
    intptr_t r =
        DialogBoxParam(GetProgramInstance(), "ChooseTxtr", owner, ChooseTxtrDlgProc, reinterpret_cast<LPARAM>(&b));
    gChooser = outer;
    // Anything but 1, including the -1 of a dialog that could not be created, counts as Cancel.
    if (r != 1)
        return nullptr;
    snprintf(name, 9, "%s", b.name);
    return name;
}

int PickWallTexture(HWND owner, char* name, const char* title)
{
    return ChooseWallTexture(owner, name, gChooserReference, title) != nullptr;
}
