// findchange.cpp - Find/Change: its prompts, searches and replaces.
#include "shell/findchange.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/appstate.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "core/coresettings.h"
#include "core/iwad.h"
#include "core/memory.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/findlist.h"
#include "mapview/mapdraw.h"
#include "objedit/flatchooser.h"
#include "objedit/hexenargs.h"
#include "objedit/walltex.h"

namespace {

// The values searched last, offered again at the next prompt.
struct FindMemory {
    // 0 means that no command has run since the start or the last reset; FindChange then picks a
    // search by the edit mode.
    int lastCommand = 0;
    uint16_t lineType = 0, sectorType = 0, thingType = 0, replaceType = 0;
    // Eight characters and the closing zero, the same size that AskNames gives snprintf as its
    // limit.
    char flat[9] = "", newFlat[9] = "", texture[9] = "", newTexture[9] = "";
    uint32_t args[5] = {0, 0, 0, 0, 0};
};
// The prompts get pointers into this one object and edit it in place, so an answer is both the
// input of the running command and the default of the next prompt.
FindMemory sFind;

// Each format takes exactly one %s, which ShowNotFound fills with the searched value as text. An
// id without a wording of its own still shows the bare value.
const char* NotFoundFormat(int id)
{
    switch (id) {
    case 310: return "LineDef Type %s";
    case 312: return "Sector Type %s";
    case 317: return "Thing %s";
    case 318: return "Tid %s";
    case 319: return "PolyID %s";
    case 320: return "LineID %s";
    case 321: return "Line TID %s";
    case 322: return "Script %s";
    case 323: return "Floor && Ceiling %s";
    case 339: return "Ceiling Texture %s";
    case 340: return "Floor Texture %s";
    case 324: return "All Wall Texture %s";
    case 325: return "Upper Wall Texture %s";
    case 326: return "Normal Wall Texture %s";
    case 327: return "Lower Wall Texture %s";
    case 328: return "Replace Thing %s";
    case 329:
    case 334: return "Replace Floor Texture %s";
    case 337: return "Replace Ceiling Texture %s";
    case 338: return "Replace Floor Texture %s";
    case 330:
    case 335: return "Replace All Wall Texture %s";
    case 331: return "Replace Upper Wall Texture %s";
    case 332: return "Replace Normal Wall Texture %s";
    case 333: return "Replace Lower Wall Texture %s";
    case 336: return "LineDef Args %s";
    default: return "%s";
    }
}

void ShowNotFound(int id, const std::string& text)
{
    std::string line = FormatText(NotFoundFormat(id), text.c_str());
    MessageWindow(gMainWindow, MSGW_INFO_CENTERED, "Object Not Found", line.c_str(), (const char*)nullptr);
}

void Redraw(HWND window) { RedrawMap(window, nullptr, &gMapRect, 1, 0); }

// The prompt of a search: its kind, value and name (flats, textures) or
// arguments; false when the user cancelled.
struct Search {
    int kind = -1;
    int32_t value = 0;
    const char* name = nullptr;
    int32_t args[5] = {0, 0, 0, 0, 0};
    std::string text;  // the value for the not-found text
};

// For prompts that return the number itself: a negative answer means cancelled, while 0 is a valid
// number to search for. The fields are filled even on a cancel, but RunSearch leaves before it
// uses them.
bool AskId(int32_t answer, Search* s)
{
    s->value = answer;
    s->text = std::to_string(answer);
    return answer >= 0;
}

// ok is the prompt's answer; the value is read after it.
bool AskType(int ok, const uint16_t& value, Search* s)
{
    // The reference matters: in the calls of AskSearch the prompt and this parameter are arguments
    // of the same call, evaluated in no fixed order. A parameter passed by value could be copied
    // before the prompt has written the new number.
    s->value = value;
    s->text = std::to_string(value);
    return ok != 0;
}

// The command id travels as the search value, since several commands share one kind. The name
// stays a pointer into sFind, which outlives the search, while the text is a copy.
bool AskName(int ok, int id, const char* name, Search* s)
{
    s->value = id;
    s->name = name;
    s->text = name;
    return ok != 0;
}

bool AskLineArgs(HWND window, Search* s)
{
    static const char* const kCaptions[5] = {"Arg1 ", "Arg2 ", "Arg3 ", "Arg4 ", "Arg5 "};
    if (!EditHexenArgs(window, "LineArgs (0=no search)", kCaptions, sFind.args))
        return false;
    // The line type goes along with the arguments. It is not asked here: it is the one left by the
    // last prompt of command 310, or 0 when there was none.
    s->value = sFind.lineType;
    for (int k = 0; k < 5; k++)
        s->args[k] = (int32_t)sFind.args[k];
    s->text = FormatText("%hd,%hd,%hd,%hd,%hd", (int16_t)s->args[0], (int16_t)s->args[1], (int16_t)s->args[2],
                         (int16_t)s->args[3], (int16_t)s->args[4]);
    return true;
}

// Sets the kind before prompting and returns false when there is nothing to search: a cancelled
// prompt or an id that is no search.
bool AskSearch(HWND window, int id, Search* s)
{
    switch (id) {
    case 310:
        s->kind = FIND_LINE_TYPE;
        return AskType(InputLineDefType(window, "Find LineDef Type", &sFind.lineType), sFind.lineType, s);
    case 312:
        s->kind = FIND_SECTOR_TYPE;
        return AskType(InputSectorType(window, "Find Sector Type", &sFind.sectorType), sFind.sectorType, s);
    case 317:
        s->kind = FIND_THING_TYPE;
        return AskType(InputFindReplaceThing(window, "Find Thing", "Find Thing", &sFind.thingType, nullptr, nullptr,
                                             nullptr, nullptr),
                       sFind.thingType, s);
    // 318 and 321 show the same prompt (1) and differ only in the kind, which decides what is
    // searched for the number.
    case 318: s->kind = FIND_THING_TID; return AskId(InputThingOrLineId(window, 1), s);
    case 319: s->kind = FIND_POLY_ID; return AskId(InputPolyObjectId(window), s);
    case 320: s->kind = FIND_LINE_ID; return AskId(InputThingOrLineId(window, 2), s);
    case 321: s->kind = FIND_LINE_TID; return AskId(InputThingOrLineId(window, 1), s);
    case 322: s->kind = FIND_SCRIPTS; return AskId(InputScriptNumber(window), s);
    case 323:
    case 339:
    case 340:
        s->kind = FIND_FLATS;
        // One prompt and one kind serve all three commands; only the id passed on as the value
        // tells 323 from 339 and 340.
        return AskName(PickFlat(window, sFind.flat, "Find Floor/Ceiling"), id, sFind.flat, s);
    case 324:
    case 325:
    case 326:
    case 327:
        s->kind = FIND_TEXTURES;
        return AskName(PickWallTexture(window, sFind.texture, "Find Wall Texture"), id, sFind.texture, s);
    // In any other map format the && stops before the prompt, so the command ends without a
    // message.
    case 336: s->kind = FIND_LINE_ARGS; return gMapFormat == GAME_HEXEN && AskLineArgs(window, s);
    default: return false;
    }
}

void RunSearch(HWND window, int id)
{
    Search s;
    if (!AskSearch(window, id, &s))
        return;
    // For kinds without a name or arguments, these still hold their defaults: a null name and five
    // zeros.
    if (BuildFindList(window, s.value, s.name, s.args, s.kind) == 0)
        ShowNotFound(id, s.text);
}

// The names of a replace of flats or wall textures; false when cancelled.
bool AskNames(HWND window, int id, bool flats)
{
    // Both point into sFind, which is where AskAndReplace reads the names after this returns.
    char* find = flats ? sFind.flat : sFind.texture;
    char* with = flats ? sFind.newFlat : sFind.newTexture;
    if (id == 334 || id == 335) {
        // 334 and 335 have the name typed instead of picked. It goes into a local buffer first, so
        // that a cancel keeps the remembered name.
        char typed[9] = "";
        if (!InputText(window, id == 334 ? "8 Characters MAX -" : "8 Chars MAX", 8,
                       id == 334 ? "Floor/Ceiling Texture" : "Any Wall Texture", typed, 1, 0))
            return false;
        snprintf(find, 9, "%s", typed);
    } else if (!(flats ? PickFlat(window, find, "Find Floor/Ceiling")
                       : PickWallTexture(window, find, "Find Wall Texture"))) {
        return false;
    }
    // A cancel here ends the replace with the level untouched, but a name typed at the first
    // prompt stays remembered.
    return flats ? PickFlat(window, with, "Replace With") : PickWallTexture(window, with, "Replace With");
}

// The replace of a command after its prompts: the number of changes, or
// -1 when the user cancelled. The undo snapshot comes first.
int AskAndReplace(HWND window, int id, std::string* text)
{
    // Type 0 on either side counts as a cancel, even when the prompt was confirmed.
    if (id == 328) {
        int32_t percent = 100;
        if (!InputFindReplaceThing(window, "Replace Thing", "Find Thing  ", &sFind.thingType, "Replace With",
                                   &sFind.replaceType, "Percent", &percent) ||
            !sFind.thingType || !sFind.replaceType)
            return -1;
        *text = std::to_string(sFind.thingType);
        // After the last way out with -1 and before the first change: a cancel leaves no undo step
        // behind, and the step holds the state before the replace.
        PushUndo(0);
        return ReplaceThingTypes(sFind.thingType, sFind.replaceType, percent);
    }
    bool flats = id == 329 || id == 334 || id == 337 || id == 338;
    if (!AskNames(window, id, flats))
        return -1;
    *text = flats ? sFind.flat : sFind.texture;
    PushUndo(0);
    // 334 and 335 differ from 329 and 330 only in how the name is entered, so they are passed on
    // as those; 337 and 338 keep their own ids.
    if (flats)
        return ReplaceFlats(id == 334 ? 329 : id, sFind.flat, sFind.newFlat);
    return ReplaceWallTextures(id == 335 ? 330 : id, sFind.texture, sFind.newTexture);
}

// A negative result needs no DiscardUndo, because AskAndReplace returns it only before its
// PushUndo. From 0 upwards a step exists, and it is kept only if something changed.
void RunReplace(HWND window, int id)
{
    std::string text;
    int changed = AskAndReplace(window, id, &text);
    if (changed < 0)
        return;
    if (changed == 0) {
        DiscardUndo();  // nothing changed: no undo step
        ShowNotFound(id, text);
        return;
    }
    std::string line = FormatText("Changed %hd objects", (int16_t)changed);
    MessageWindow(gMainWindow, MSGW_INFO_CENTERED, "Results", line.c_str(), (const char*)nullptr);
    Redraw(window);
    // Counts one change for the whole command, however many objects it touched.
    gLevel.changes++;
}

// 336 is left out of the range because it is the search for line arguments.
bool IsReplace(int id) { return (id >= 328 && id <= 335) || id == 337 || id == 338; }

}  // namespace

// Also forgets the last command, so the next repeat chooses by the edit mode again.
void ResetFindChangeMemory() { sFind = FindMemory{}; }

void ChangeSideDefSectorRefs(HWND window)
{
    if (gEditMode != OBJ_LINEDEFS || !gSelection) {
        MessageWindow(gMainWindow, MSGW_INFO_CENTERED, "Change Sector", " ", "LINEDEF mode only",
                      "Select LineDefs to change SideDef Sector Number references",
                      "from one Sector number to another existing Sector number.", " ", (const char*)nullptr);
        return;
    }
    // Sector numbers start at 0, so with 10 sectors both prompts accept 0 to 9 and the new number
    // refers to an existing sector.
    int32_t from = 0, to = 0, last = gLevel.sectorCount - 1;
    if (!InputTwoNumbers(window, "Sector to Change", "Find Sector", "New Sector", 0, last, &from, 0, last, &to))
        return;
    PushUndo(0);
    int count = ChangeSideDefSectors(gSelection, (uint32_t)from, (uint32_t)to);
    // Takes back the step pushed above. Unlike in RunReplace, the result is still shown, as "0
    // changes made".
    if (count == 0)
        DiscardUndo();
    std::string changed = FormatText("Sector %d changed to Sector %d", from, to);
    std::string made = FormatText("%d changes made", count);
    MessageWindow(gMainWindow, MSGW_INFO_CENTERED, "Sector Changes", changed.c_str(), "", made.c_str(), "",
                  (const char*)nullptr);
    Redraw(window);
    if (count)
        gLevel.changes++;
}

// A positive id runs that command and remembers it, even if its prompt is then cancelled. Zero or
// less repeats the last one, which asks again with the values kept in sFind.
void FindChange(HWND window, int id)
{
    if (id > 0) {
        sFind.lastCommand = id;
    } else {
        if (!sFind.lastCommand)
            sFind.lastCommand = gEditMode == OBJ_SECTORS ? 312 : gEditMode == OBJ_THINGS ? 317 : 310;
        id = sFind.lastCommand;
    }
    // The two arrays run in parallel and must keep the same order: 315 is found at index 3 and so
    // lists FIND_CEILING_HEIGHTS.
    static const int kListAll[] = {311, 313, 314, 315, 316};
    static const int kListKinds[] = {FIND_LINE_TAGS, FIND_SECTOR_TAGS, FIND_SECTOR_LIGHTS, FIND_CEILING_HEIGHTS,
                                     FIND_FLOOR_HEIGHTS};
    for (int i = 0; i < 5; i++)
        if (id == kListAll[i]) {
            // These list everything: finding nothing simply shows no list.
            BuildFindList(window, 0, nullptr, nullptr, kListKinds[i]);
            return;
        }
    if (id == 341)
        ChangeSideDefSectorRefs(window);
    else if (IsReplace(id))
        RunReplace(window, id);
    else if (id >= 310 && id <= 340)
        RunSearch(window, id);
}
