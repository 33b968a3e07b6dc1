// editshared.cpp - pieces the editors' dialogs share.
#include "objedit/editshared.h"

#include <cstring>

#include "common/controlsettings.h"
#include "common/inputdialogs.h"
#include "common/msgdialog.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "objedit/objedithooks.h"
#include "platform/resources.h"
#include "platform/window.h"

// Helpers for dialogs that edit the level while the user is still typing: popup placement, pointer
// and message helpers, and the handling of typed numbers. A dialog notes the level before the
// first key in a field and can put it back when the number turns out to be out of range. On OK it
// checks the field again with RefusedNumberField, which reads it through ReadNumberField. The
// noted copy belongs to the dialog, while the level and the last ids it is compared with are
// global.
void PutCursorBack(POINT p)
{
    if (gEditorSettings.restoreCursor)
        SetCursorPos(p.x, p.y);
}

void ReportArgumentRange(HWND owner)
{
    MessageWindow(owner, MSGW_ERROR, "Number Size Error", "You have entered an invalid number", "",
                  "Argument values are from 0 to 255", (const char*)nullptr);
}

int TrackPlacedPopup(HWND owner, HMENU popup, UINT flags, int x, int y, int pointerDx, int position)
{
    PopupMenuMetrics m = gObjEditHooks.popupMetrics
                             ? gObjEditHooks.popupMetrics()
                             : PopupMenuMetrics{GetSystemMetrics(SM_CYMENUSIZE), 10, GetSystemMetrics(SM_CXEDGE),
                                                GetSystemMetrics(SM_CYSCREEN), GetSystemMetrics(SM_CXSCREEN)};
    // The height is both edges plus the entries. With edges of 2, three entries of 20 and a
    // separator of 10 it is 4 + 70 = 74; on a screen 600 high a popup asked for at y = 560 would
    // end at 634, so it moves up to 526.
    int height = 2 * m.edgeWidth, above = 0;
    for (int i = 0, n = GetMenuItemCount(popup); i < n; i++) {
        if (i == position)
            above = height - m.edgeWidth;
        bool separator = GetMenuState(popup, (UINT)i, MF_BYPOSITION) & MF_SEPARATOR;
        height += separator ? m.separatorHeight : m.entryHeight;
    }
    if (y + height >= m.screenHeight)
        y = m.screenHeight - height;
    // Tested after the bottom edge, so a popup taller than the screen starts at 0 and not above
    // it.
    if (y < 0)
        y = 0;
    if (x < 0)
        x = 0;
    if (position >= 0)
        SetCursorPos(x + pointerDx, y + m.edgeWidth + above + m.entryHeight / 2);
    return TrackPopupMenu(popup, flags, x, y, 0, owner, nullptr);
}

// --- numbers typed into the fields ------------------------------------------------

template <typename T> static void Note(std::vector<T>* copy, const T* objects, int32_t count)
{
    // A null array is noted as an empty copy, whatever its count says.
    copy->assign(objects, objects + (objects ? count : 0));
}

// Puts objects back from copy when they differ; 1 when they did.
template <typename T> static int PutBack(const std::vector<T>& copy, T* objects)
{
    // The empty test comes first, as objects may be null then. Otherwise objects must hold at
    // least as many elements as the copy, which the caller checks.
    if (copy.empty() || !memcmp(objects, copy.data(), copy.size() * sizeof(T)))
        return 0;
    memcpy(objects, copy.data(), copy.size() * sizeof(T));
    return 1;
}

// The last ids a typed number may have set on its way.
static int32_t* const kLastIds[4] = {&gLastTag, &gLastThingTid, &gLastPolyObjectId, &gLastLineId};

void NoteLevelBeforeTyping(LevelBeforeTyping* before, int field)
{
    // Later keys in the same field stop here; noting again would store the half-typed number as
    // the state to return to.
    if (before->field == field)
        return;
    before->field = field;
    for (int i = 0; i < 4; i++)
        before->lastIds[i] = *kLastIds[i];
    Note(&before->things, gLevel.things, gLevel.thingCount);
    Note(&before->lineDefs, gLevel.lineDefs, gLevel.lineDefCount);
    Note(&before->sideDefs, gLevel.sideDefs, gLevel.sideDefCount);
    Note(&before->sectors, gLevel.sectors, gLevel.sectorCount);
}

int PutLevelBackBeforeTyping(LevelBeforeTyping* before, int field)
{
    // The copies can only be laid over arrays of the same length. Null arrays count as 0 here, to
    // match what Note stored.
    if (before->field != field || (int32_t)before->things.size() != (gLevel.things ? gLevel.thingCount : 0) ||
        (int32_t)before->lineDefs.size() != (gLevel.lineDefs ? gLevel.lineDefCount : 0) ||
        (int32_t)before->sideDefs.size() != (gLevel.sideDefs ? gLevel.sideDefCount : 0) ||
        (int32_t)before->sectors.size() != (gLevel.sectors ? gLevel.sectorCount : 0))
        return 0;
    // The last ids go back even when no object differs and the result is 0.
    for (int i = 0; i < 4; i++)
        *kLastIds[i] = before->lastIds[i];
    int things = PutBack(before->things, gLevel.things);
    int sectors = PutBack(before->sectors, gLevel.sectors);
    int lines = PutBack(before->lineDefs, gLevel.lineDefs);
    // PutBack is called on the right of |=, so the sidedefs are restored even when the linedefs
    // had already differed.
    lines |= PutBack(before->sideDefs, gLevel.sideDefs);
    if (!(things || sectors || lines))
        return 0;
    BumpChangeCounter(&gLevel.changes);
    if (lines)
        BumpChangeCounter(&gLevel.geometryChanges);  // sidedef numbers shape the sectors
    return 1;
}

int ReadNumberField(HWND dlg, int id, int64_t* value)
{
    char text[32] = {};
    GetDlgItemText(dlg, id, text, sizeof text);
    const char* p = text;
    while (*p == ' ')
        p++;
    if (*p == '-' || *p == '+')
        p++;
    // "12", "-5", "x1F" and "0x1F" pass, the last by its leading digit; "-" or "x" alone does not,
    // and *value is then left untouched.
    if (!((*p >= '0' && *p <= '9') || ((*p == 'x' || *p == 'X') && p[1])))
        return 0;
    *value = GetDlgItemNumber(dlg, id);
    return 1;
}

int RefusedNumberField(HWND dlg, int id, int64_t low, int64_t high, int64_t held)
{
    int64_t v = 0;
    // A field without a number is not refused, so 0 does not promise that one was read. With
    // limits -32768..65535, 70000 is refused unless the object already holds 70000.
    if (!ReadNumberField(dlg, id, &v) || v == held || (v >= low && v <= high))
        return 0;
    ShowOneRangeMessage(dlg, "Number Size Error", (int32_t)low, (int32_t)high);
    SetFocus(GetDlgItem(dlg, id));
    return 1;
}
