// colormapnames.cpp - "ChooseCOLORMAP": the project's COLORMAP names, each
// a texture name that stands for a colour map, with the colour the map
// shows for it. Names collected from the loaded files are kept as they are.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/dlgutils.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "common/msgdialog.h"
#include "common/utils_window.h"
#include "core/namelists.h"
#include "pictures/colournames.h"
#include "pictures/texdefs.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "shell/colormapnames.h"

namespace {

// Runs the dialog that edits gProject.colormapNames through two list boxes, one for names and one
// for colours, whose lines must stay paired by index. ChooseCOLORMAPDlgProc fills the lists and
// hands button presses and box changes to the helpers, which write straight into the project
// table; there is no working copy, so Cancel keeps the edits just as OK does. Entries whose kind
// is not COLORMAP_ENTERED can be viewed but not deleted, renamed or recoloured. Edits set
// gColormapsChanged, by which ExitColormaps decides whether the texture and flat name lists are
// rebuilt.
enum {
    IDC_NAME = 1248,
    IDC_COLOUR = 1249,
    IDC_NAMES = 1216,
    IDC_COLOURS = 1217,
    IDC_KIND = 1168,
    IDC_SWATCH = 1280,
    IDC_ADD = 1024,
    IDC_DELETE = 1025,
    IDC_RENAME = 1026,
    IDC_CM_HELP = 9,
};

// Set by adding, deleting, renaming and recolouring; while it is still false, closing the dialog
// skips the rebuild.
bool gColormapsChanged = false;

// A table name may fill all 8 bytes and then has no terminator, so it is copied into 9 bytes and
// closed before it serves as a C string.
void EntryName(const ColormapNameEntry& e, char out[9])
{
    std::memcpy(out, e.name, 8);
    out[8] = 0;
}

// The line of the name, or a negative value when it is absent. The start index -1 searches from
// the top, and the match ignores case, so "fogmap" counts as a duplicate of "FOGMAP".
int ListIndexOf(HWND dlg, const char* name)
{
    return static_cast<int>(SendDlgItemMessage(dlg, IDC_NAMES, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(name)));
}

// The name box is filled before the colour box. A change of the colour box can call ColourTyped,
// which finds its entry by the name box; the old name beside the new colour would recolour the
// wrong entry.
void SelectLine(HWND dlg, int line)
{
    SendDlgItemMessage(dlg, IDC_NAMES, LB_SETCURSEL, line, 0);
    SendDlgItemMessage(dlg, IDC_COLOURS, LB_SETCURSEL, line, 0);
    char text[64] = {};
    SendDlgItemMessage(dlg, IDC_NAMES, LB_GETTEXT, line, reinterpret_cast<LPARAM>(text));
    SetDlgItemText(dlg, IDC_NAME, text);
    // Emptied so that a failed read leaves the colour box empty instead of showing the name again.
    text[0] = 0;
    SendDlgItemMessage(dlg, IDC_COLOURS, LB_GETTEXT, line, reinterpret_cast<LPARAM>(text));
    SetDlgItemText(dlg, IDC_COLOUR, text);
}

// Text without leading hexadecimal digits gives 0, and the mask keeps 24 bits: "FF8040" and
// "01FF8040" both give 0xFF8040.
uint32_t ColourOfText(const char* text) { return static_cast<uint32_t>(std::strtoul(text, nullptr, 16)) & 0xFFFFFF; }

void Tell(HWND dlg, const char* title, const char* line, const char* name)
{
    MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, title, line, "", name, static_cast<const char*>(nullptr));
}

// The checks come before any write: an empty name is ignored, and a duplicate or a full table is
// reported with table and lists untouched.
void AddName(HWND dlg)
{
    char name[16] = {}, colourText[16] = {};
    GetDlgItemTextTrimmed(dlg, IDC_NAME, name, 9);
    GetDlgItemTextTrimmed(dlg, IDC_COLOUR, colourText, 9);
    if (!name[0])
        return;
    if (ListIndexOf(dlg, name) >= 0) {
        Tell(dlg, "Duplicate", "Name is a duplicate", name);
        return;
    }
    if (gColormapNameCount >= kColormapNameCapacity) {
        char line[40];
        std::snprintf(line, sizeof line, "Maximum of %d reached", kColormapNameCapacity);
        Tell(dlg, "Maximum", line, name);
        return;
    }
    uint32_t colour = ColourOfText(colourText);
    // A name that is itself a colour takes its value from the name, whatever was typed. Rewriting
    // the colour box here recolours nothing: the name is not in the list yet, so ColourTyped
    // passes over it.
    if (CheckColourTextureName(name, 0)) {
        colour = ColourTextureValue(name);
        std::snprintf(colourText, sizeof colourText, "%08X", colour);
        SetDlgItemText(dlg, IDC_COLOUR, colourText);
    } else {
        std::snprintf(colourText, sizeof colourText, "%08X", colour);
    }
    // The capacity test above keeps this slot inside the array. It is zeroed first, so a name
    // shorter than 8 characters ends in zero bytes.
    ColormapNameEntry& e = gProject.colormapNames[gColormapNameCount++];
    e = ColormapNameEntry{};
    e.kind = COLORMAP_ENTERED;
    e.colour = colour;
    std::memcpy(e.name, name, std::strlen(name));
    SendDlgItemMessage(dlg, IDC_NAMES, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // The line returned for the colour selects in both lists, which holds as long as both append
    // in the same order.
    int line =
        static_cast<int>(SendDlgItemMessage(dlg, IDC_COLOURS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(colourText)));
    SendDlgItemMessage(dlg, IDC_NAMES, LB_SETCURSEL, line, 0);
    SendDlgItemMessage(dlg, IDC_COLOURS, LB_SETCURSEL, line, 0);
    gColormapsChanged = true;
}

// The entry named in the name box when it is both in the table and in the
// list and was entered here; -1 after the message that says why not.
int EditableEntry(HWND dlg, char* name, int* line)
{
    // The caller's buffer needs at least 9 bytes. Table index and list line are looked up
    // separately and must not be used for each other.
    GetDlgItemTextTrimmed(dlg, IDC_NAME, name, 9);
    int index = FindColormapName(name, nullptr, nullptr, nullptr);
    *line = ListIndexOf(dlg, name);
    if (index < 0 || *line < 0) {
        Tell(dlg, "Not Found", "Name not found", name);
        return -1;
    }
    if (gProject.colormapNames[index].kind != COLORMAP_ENTERED) {
        MessageWindow(dlg, MSGW_INFO | MSGW_CENTER_LINES, "File ColorMap", "This entry is from a loaded PWAD", "", name,
                      "", "Press Help to see how it got there", static_cast<const char*>(nullptr));
        return -1;
    }
    return index;
}

void DeleteName(HWND dlg)
{
    char name[16] = {};
    int line = -1;
    int index = EditableEntry(dlg, name, &line);
    if (index < 0)
        return;
    // Marked free before CompactColormapTable runs; after that call the index may name another
    // entry, so it is not used again.
    gProject.colormapNames[index].kind = COLORMAP_FREE;
    SendDlgItemMessage(dlg, IDC_NAMES, LB_DELETESTRING, line, 0);
    SendDlgItemMessage(dlg, IDC_COLOURS, LB_DELETESTRING, line, 0);
    CompactColormapTable();
    gColormapsChanged = true;
}

void RenameName(HWND dlg)
{
    char name[16] = {};
    int line = -1;
    int index = EditableEntry(dlg, name, &line);
    if (index < 0)
        return;
    char prompt[40];
    std::snprintf(prompt, sizeof prompt, "Rename %s", name);
    char renamed[260] = {};
    // The limit of 8 characters matches the width of the name field, which the copy below relies
    // on.
    if (!InputText(dlg, prompt, 8, "New Lump Name", renamed, 1, 0))
        return;
    if (ListIndexOf(dlg, renamed) >= 0) {
        Tell(dlg, "Duplicate", "Name is a duplicate", renamed);
        return;
    }
    char colourText[64] = {};
    SendDlgItemMessage(dlg, IDC_COLOURS, LB_GETTEXT, line, reinterpret_cast<LPARAM>(colourText));
    // The text of a list line is changed by deleting it and inserting the new one at the same
    // place; the colour list keeps its order and the pair stays together.
    SendDlgItemMessage(dlg, IDC_NAMES, LB_DELETESTRING, line, 0);
    SendDlgItemMessage(dlg, IDC_NAMES, LB_INSERTSTRING, line, reinterpret_cast<LPARAM>(renamed));
    ColormapNameEntry& e = gProject.colormapNames[index];
    // Cleared over its full width so that no tail of a longer name remains: "LAVAMAP" renamed to
    // "FOG" would otherwise read "FOGAMAP".
    std::memset(e.name, 0, sizeof e.name);
    std::memcpy(e.name, renamed, std::strlen(renamed));
    SelectLine(dlg, line);
    gColormapsChanged = true;
}

void ShowColormapHelp(HWND dlg)
{
    MessageWindow(dlg, MSGW_HELP, "COLORMAPS", "For BOOM you need these lump names in a",
                  "PWAD between a C_START and C_END entry", "Please refer to the BOOM documentation", "",
                  "Voskmar automatically detects names between", "C_START and C_END in a PWAD", "",
                  "ZDOOM supports the above for compatibility", "but you can also have hexadecimal texture names",
                  "These represent color values directly and you", "do not need to add any more lumps",
                  "Please refer to ZDOOM documentation", "", "LEGACY names are similar to ZDOOM, but are",
                  "#RRGGBBA format - see LEGACY docs", "", "The FIRST name is any name you want, the",
                  "SECOND name is for Voskmar's display only", static_cast<const char*>(nullptr));
}

void ExitColormaps(HWND dlg)
{
    // The table gets its final content first, by compacting and collecting, and the two name lists
    // are built after that.
    if (gColormapsChanged) {
        CompactColormapTable();
        CollectColormapNames();
        BuildTextureNameList();
        BuildFlatNameList();
    }
    EndDialog(dlg, 1);
}

// The colour typed for an entry entered here becomes its colour.
void ColourTyped(HWND dlg)
{
    // Runs at each change of the colour box, so a colour is stored while it is being typed: typing
    // 12 stores 0x000001 and then 0x000012. The box stays as typed; the list line shows the
    // 8-digit form.
    char name[16] = {}, colourText[16] = {};
    GetDlgItemTextTrimmed(dlg, IDC_NAME, name, 9);
    GetDlgItemTextTrimmed(dlg, IDC_COLOUR, colourText, 9);
    int index = FindColormapName(name, nullptr, nullptr, nullptr);
    int line = ListIndexOf(dlg, name);
    if (index >= 0 && line >= 0 && gProject.colormapNames[index].kind == COLORMAP_ENTERED) {
        uint32_t colour = ColourOfText(colourText);
        // Equal colours are passed over, so filling the box from the list does not mark the table
        // as changed.
        if (gProject.colormapNames[index].colour != colour) {
            gProject.colormapNames[index].colour = colour;
            char shown[16];
            std::snprintf(shown, sizeof shown, "%08X", colour);
            SendDlgItemMessage(dlg, IDC_COLOURS, LB_DELETESTRING, line, 0);
            SendDlgItemMessage(dlg, IDC_COLOURS, LB_INSERTSTRING, line, reinterpret_cast<LPARAM>(shown));
            SendDlgItemMessage(dlg, IDC_COLOURS, LB_SETCURSEL, line, 0);
            gColormapsChanged = true;
        }
    }
    // Also repainted when no entry matched, so the colour for a name not yet added can be seen.
    InvalidateRect(GetDlgItem(dlg, IDC_SWATCH), nullptr, 1);
}

void NameTyped(HWND dlg)
{
    char name[16] = {};
    GetDlgItemTextTrimmed(dlg, IDC_NAME, name, 9);
    if (!name[0])
        return;
    // The exact match comes first, then a match on the beginning: "FOG" finds its own line even
    // when "FOGMAP" stands above it. The name box is not rewritten, which would disturb the
    // typing.
    int line = ListIndexOf(dlg, name);
    if (line < 0)
        line = static_cast<int>(
            SendDlgItemMessage(dlg, IDC_NAMES, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name)));
    if (line < 0)
        return;
    SendDlgItemMessage(dlg, IDC_NAMES, LB_SETCURSEL, line, 0);
    SendDlgItemMessage(dlg, IDC_COLOURS, LB_SETCURSEL, line, 0);
    char colourText[64] = {};
    SendDlgItemMessage(dlg, IDC_COLOURS, LB_GETTEXT, line, reinterpret_cast<LPARAM>(colourText));
    SetDlgItemText(dlg, IDC_COLOUR, colourText);
    InvalidateRect(GetDlgItem(dlg, IDC_SWATCH), nullptr, 1);
}

void PaintSwatch(HWND dlg, const DRAWITEMSTRUCT* item)
{
    char name[16] = {}, colourText[16] = {};
    GetDlgItemTextTrimmed(dlg, IDC_NAME, name, 9);
    GetDlgItemTextTrimmed(dlg, IDC_COLOUR, colourText, 9);
    uint32_t colour = ColourOfText(colourText);
    // Colour 0 counts as no colour. The name is then tried as a colour, and if the result is still
    // 0 the swatch gets a stock brush and the label tells the kind of entry.
    if (colour == 0 && CheckColourTextureName(name, 0))
        colour = ColourTextureValue(name);
    if (colour == 0) {
        FillRect(item->hDC, &item->rcItem, gColorBrushes[29]);
        uint16_t kind = 0;
        int index = FindColormapName(name, nullptr, nullptr, &kind);
        SetDlgItemText(dlg, IDC_KIND, index >= 0 && kind != COLORMAP_ENTERED ? "EXTERNAL" : "NORMAL");
        return;
    }
    std::snprintf(colourText, sizeof colourText, "%08X", colour);
    // The value holds red in its highest byte, while a COLORREF holds it in the lowest, so the
    // channels are taken singly: 0xFF8000 gives RGB(255, 128, 0). The brush serves this one paint
    // and is deleted after it.
    HBRUSH brush = CreateSolidBrush(RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
    FillRect(item->hDC, &item->rcItem, brush);
    DeleteObject(brush);
    SetDlgItemText(dlg, IDC_KIND, colourText);
}

}  // namespace

intptr_t ChooseCOLORMAPDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        CenterDialog(dlg, 0);
        for (int i = 0; i < gColormapNameCount && i < kColormapNameCapacity; i++) {
            char name[9], colour[16];
            EntryName(gProject.colormapNames[i], name);
            std::snprintf(colour, sizeof colour, "%08X", gProject.colormapNames[i].colour);
            SendDlgItemMessage(dlg, IDC_NAMES, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
            SendDlgItemMessage(dlg, IDC_COLOURS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(colour));
        }
        if (gColormapNameCount > 0)
            SelectLine(dlg, 0);
        // Cleared last, because SelectLine fills the boxes and a notification from that must not
        // count as an edit.
        gColormapsChanged = false;
        return 1;
    case WM_DRAWITEM:
        if (wParam == IDC_SWATCH) {
            PaintSwatch(dlg, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return 1;
        }
        return 0;
    case WM_RBUTTONUP: PostCancel(dlg); return 1;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_ADD: AddName(dlg); return 1;
        case IDC_DELETE: DeleteName(dlg); return 1;
        case IDC_RENAME: RenameName(dlg); return 1;
        case IDC_CM_HELP: ShowColormapHelp(dlg); return 1;
        case IDOK:
        case IDCANCEL: ExitColormaps(dlg); return 1;
        case IDC_NAMES:
        case IDC_COLOURS:
            if (HIWORD(wParam) == LBN_SELCHANGE) {
                int line = static_cast<int>(SendDlgItemMessage(dlg, LOWORD(wParam), LB_GETCURSEL, 0, 0));
                if (line >= 0)
                    SelectLine(dlg, line);
                InvalidateRect(GetDlgItem(dlg, IDC_SWATCH), nullptr, 1);
            }
            return 1;
        case IDC_NAME:
            // The focus test limits NameTyped to the user's typing; SelectLine changes the same
            // box from code.
            if (HIWORD(wParam) == EN_CHANGE && GetFocus() == GetDlgItem(dlg, IDC_NAME))
                NameTyped(dlg);
            return 1;
        case IDC_COLOUR:
            if (HIWORD(wParam) == EN_CHANGE)
                ColourTyped(dlg);
            return 1;
        }
        return 0;
    }
    return 0;
}
