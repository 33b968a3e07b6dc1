// merge.cpp - bringing a PWAD's directory into the master directory.
#include "core/merge.h"

#include <cstring>
#include <string>
#include <strings.h>

#include "core/coresettings.h"
#include "core/iwad.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "common/messages.h"
#include "common/msglog.h"
#include "common/msgdialog.h"

namespace {

// The state of one file's merge.
struct MergeState {
    int slot;
    WadSlot* pwad;
    // Nonzero allows the messages about lumps and levels that another file or this one already
    // holds.
    uint16_t warn;
    int fileIsIwad;
    // Doubles as the return value of the merge and as the sign that the log has to be shown at the
    // end.
    int problemCount;
    int exceededCount;
    // Each pair is compared after the walk; a start is no longer recorded once its end has been
    // seen.
    int txStart, txEnd, flatStart, flatEnd, spriteStart, spriteEnd;
    int32_t previousLevelEnd;
    int32_t lastLevelScripts;  // SCRIPTS entry of the level merged just before, -1 none
    int lastLevelAppended;     // the level merged just before was a new one
};

const char* PathOf(const MergeState& m) { return m.pwad->name ? m.pwad->name : ""; }

// One entry of the error log; the first problem of the file opens it.
void LogEntry(MergeState& m, const char* first, const char* second = nullptr, const char* third = nullptr,
              const char* fourth = nullptr)
{
    // The count is passed before it is raised, so the first problem of a file arrives as 0.
    EnsureErrorLog(m.problemCount);
    m.problemCount++;
    // A null pointer ends the argument list, so absent parts are passed as empty strings to keep
    // the later ones.
    WriteErrorLog(first, second ? second : "", third ? third : "", fourth ? fourth : "", (const char*)nullptr);
}

void ShowCaution(const char* title, const char* text, const char* path, const char* consequence)
{
    if (CoreExpertMode())
        return;
    MessageWindow(CoreMainWindow(), MSGW_INFO_CENTERED, title, text, "", path, "", consequence, "",
                  "(This msg is NOT displayed in Expert Mode)", (const char*)nullptr);
}

// Case-sensitive, and a length below 8 makes it a prefix test: "F_END" with 5 also accepts F_END1,
// while "TX_START" with 8 needs the whole name.
int BeginsExactly(const char* name, const char* text, size_t length) { return strncmp(name, text, length) == 0; }

// Normalises a namespace marker and keeps the start/end states.
void HandleNamespaceMarker(MergeState& m, WadEntry* e)
{
    const char* path = PathOf(m);
    if (BeginsExactly(e->name, "TX_START", 8)) {
        if (!m.txEnd)
            m.txStart = 1;
    } else if (BeginsExactly(e->name, "TX_END", 6)) {
        // An end without a start leaves both flags 0, so the check after the walk stays quiet and
        // this caution is the only one, unless a start follows later.
        if (m.txStart)
            m.txEnd = 1;
        else
            ShowCaution("TX loading", "Caution - TX_END before TX_START", path,
                        "All TEXTURE replacements may not show up!");
    } else if (BeginsExactly(e->name, "F_START", 7) || BeginsExactly(e->name, "FF_START", 8)) {
        // The new name is written into the PWAD's own entry, before MergeOrdinaryLump handles the
        // same entry. From there on both spellings are searched and appended as FF_START.
        SetLumpNameField(e->name, "FF_START");
        if (!m.flatEnd)
            m.flatStart = 1;
    } else if (BeginsExactly(e->name, "F_END", 5) || BeginsExactly(e->name, "FF_END", 6)) {
        SetLumpNameField(e->name, "FF_END");
        if (m.flatStart)
            m.flatEnd = 1;
        else
            ShowCaution("Flat loading", "Caution - F_END,FF_END before F_START,FF_END", path,
                        "All FLAT replacements may not show up!");
    } else if (BeginsExactly(e->name, "P_START", 7) || BeginsExactly(e->name, "PP_START", 8)) {
        SetLumpNameField(e->name, "PP_START");
    } else if (BeginsExactly(e->name, "P_END", 5) || BeginsExactly(e->name, "PP_END", 6)) {
        SetLumpNameField(e->name, "PP_END");
    } else if (BeginsExactly(e->name, "S_START", 7) || BeginsExactly(e->name, "SS_START", 8)) {
        // MergeOrdinaryLump tests for SS_START alone when it calls the texture hook, so S_START
        // must have been renamed by then.
        SetLumpNameField(e->name, "SS_START");
        if (!m.spriteEnd)
            m.spriteStart = 1;
    } else if (BeginsExactly(e->name, "S_END", 5) || BeginsExactly(e->name, "SS_END", 6)) {
        SetLumpNameField(e->name, "SS_END");
        if (m.spriteStart)
            m.spriteEnd = 1;
        else
            ShowCaution("Spriteloading", "Caution - S_END,SS_END before S_START,SS_END", path,
                        "All SPRITE replacements may not show up!");
    }
}

// Copies a PWAD entry's place in its file into a master entry.
void PointEntryAt(WadEntry* master, const WadEntry& pwad, int slot)
{
    // The name and the mark stay as they are, so an entry marked ENTRY_MARK_SCRIPTS can be found
    // as such after it was redirected. The cache pointer is dropped because it belonged to the
    // previous bytes.
    master->offset = pwad.offset;
    master->size = pwad.size;
    master->ownerSlot = (int16_t)slot;
    master->cacheData = nullptr;
    master->spare = 0;
    master->kind = 0;
}

void LogExceeded(MergeState& m, int32_t index, const char* name)
{
    // Counted apart from problemCount because MergePwadDirectory tells the user, in one box at the
    // end, by how much to raise the limit.
    m.exceededCount++;
    std::string text = FormatText("entry%d %8.8s ** Max new Lumps Exceeded - ignored **\n", (int)index, name);
    LogEntry(m, PathOf(m), text.c_str());
}

// A level's SCRIPTS lump follows its group in the PWAD. It goes to the
// SCRIPTS entry of the level just merged; after a new level it is appended
// next to the new group. Otherwise the first level SCRIPTS entry of the
// master directory takes it.
int IsLevelScripts(const MergeState& m, const WadEntry* e)
{
    return LumpNamesEqual(e->name, "SCRIPTS") && (m.lastLevelScripts >= 0 || m.lastLevelAppended);
}

void MergeOrdinaryLump(MergeState& m, int32_t i)
{
    // Decides between three outcomes for a lump outside a level group: redirect a SCRIPTS entry,
    // drop the lump, or append it. A lump that replaces one of the main file is appended too; the
    // older entry stays, and the new one wins because the usual lookup runs backwards.
    WadEntry* e = &m.pwad->entries[i];
    // From an IWAD only the level groups are merged.
    if (m.fileIsIwad)
        return;
    if (LumpNamesEqual(e->name, "TEXTURE1") || LumpNamesEqual(e->name, "TEXTURE2") ||
        LumpNamesEqual(e->name, "PNAMES") || BeginsExactly(e->name, "SS_START", 8)) {
        // The hook runs before the duplicate tests, so it also hears of lumps that are dropped
        // further down.
        if (gCoreHooks.textureLumpMerged)
            gCoreHooks.textureLumpMerged(e->name);
    }
    // Nonzero covers a level marker (-1) as well as the group lumps, for instance a THINGS with no
    // level in front of it. Names beginning GL_ pass here and are judged before the append.
    int lump = IsLevelLumpName(e->name);
    if (lump != 0 && strncmp(e->name, "GL_", 3) != 0) {
        std::string text = FormatText(
            " WARNING entry %d ignored: reserved name %.8s found outside of level name area **\n", (int)i, e->name);
        LogEntry(m, PathOf(m), text.c_str());
        return;
    }
    WadEntry* master = gMasterDir->entries;
    int levelScripts = IsLevelScripts(m, e);
    int32_t scripts = levelScripts ? m.lastLevelScripts : -1;
    int32_t first = -1, last = -1, stop = gMasterDirUsed;
    // Most names differ in their first letter (case folded): a PWAD of a
    // thousand lumps is merged without comparing every pair of names whole.
    const unsigned char initial = (unsigned char)e->name[0] & 0xDF;
    for (int32_t k = 0; k < gMasterDirUsed && !levelScripts; k++) {
        WadEntry* t = &master[k];
        // Clearing bit 0x20 turns 's' (0x73) into 'S' (0x53). Names that LumpNamesEqual accepts
        // always agree here, so this quick test can skip no match; it may let other characters
        // through, which the full compare then rejects.
        if (((unsigned char)t->name[0] & 0xDF) != initial || !LumpNamesEqual(t->name, e->name))
            continue;
        if (t->mark == ENTRY_MARK_SCRIPTS) {
            scripts = k;
            break;
        }
        // Entries of slot 0, the main file, are not remembered: replacing those is ordinary use
        // and no duplicate.
        if (t->ownerSlot != 0) {
            if (first < 0)
                first = k;
            last = k;
        }
        if (t->ownerSlot == m.slot) {
            // The same offset and size in the same slot is the same lump, so merging a file again
            // adds nothing.
            if (t->offset == e->offset && t->size == e->size)
                return;  // already merged
            if (!gEditorSettings.allowDuplicates) {
                // Without duplicates allowed, the file's own earlier entry ends the search; last
                // equals k then, which the test further down relies on.
                stop = k;
                break;
            }
        }
    }
    if (scripts >= 0) {
        PointEntryAt(&master[scripts], *e, m.slot);
        return;
    }
    // stop is either the file's own earlier entry or gMasterDirUsed, the next place to be filled.
    // The hook runs before anything is written there, and gets null when that place lies beyond
    // the array.
    if (gCoreHooks.pictureLumpMerged)
        gCoreHooks.pictureLumpMerged(e->name, stop < gMasterDirCapacity ? &master[stop] : nullptr);
    int dupMsg = m.warn && gEditorSettings.duplicateLumpMsg;
    // Only the texture lists are reported when another file holds them too. The message names the
    // owner of the first such entry, and the lump is still merged.
    if (dupMsg && first >= 0 && master[first].ownerSlot != m.slot &&
        (LumpNamesEqual(e->name, "TEXTURE1") || LumpNamesEqual(e->name, "TEXTURE2") ||
         LumpNamesEqual(e->name, "PNAMES"))) {
        std::string head =
            FormatText("** WARNING ** entry%d lump %.8s duplicate exists in the following files", (int)i, e->name);
        const char* other = gWadSlots[master[first].ownerSlot].name;
        EnsureErrorLog(m.problemCount);
        m.problemCount++;
        WriteErrorLog(
            head.c_str(), "Textures display may be incorrect", "Reloading and Saving may rearrange order",
            "(Close All Files and Open again to fix)", "(or get rid of duplicate resources using F7-Lump tool)",
            "(Disable this message in F5 - Duplicate msg)", PathOf(m), other ? other : "", "\n", (const char*)nullptr);
    }
    // The first copy within a file wins. If slot 2 already owns this name at index 900 with other
    // bytes, the search stopped with last at 900, and the second copy is dropped whether or not
    // messages are on.
    if (last >= 0 && master[last].ownerSlot == m.slot && !gEditorSettings.allowDuplicates) {
        if (dupMsg) {
            std::string head = FormatText("** Duplicate ** entry%d %8.8s in PWAD", (int)i, e->name);
            EnsureErrorLog(m.problemCount);
            m.problemCount++;
            WriteErrorLog(head.c_str(), "- ignored (use F7 Lump tool to fix) **",
                          "or enable duplicates in F5 project options", "(Disable this message in F5 - Duplicate msg)",
                          PathOf(m), "\n", (const char*)nullptr);
            if (LumpNamesEqual(e->name, "SCRIPTS"))
                LogEntry(m, PathOf(m), "==== save this level to remove the imbedded script name");
        }
        return;
    }
    // Dropped without a log entry, since a project without GL nodes has no use for these lumps.
    if (strncmp(e->name, "GL_", 3) == 0 && !gProject.glNodes)
        return;
    // One entry of the array always stays free: with a capacity of 3000 a lump is still appended
    // at 2998 used entries and refused at 2999.
    if (gMasterDirUsed + 1 >= gMasterDirCapacity) {
        LogExceeded(m, i, e->name);
        return;
    }
    WadEntry* t = &master[gMasterDirUsed++];
    *t = WadEntry{};
    t->offset = e->offset;
    t->size = e->size;
    // All 8 bytes are copied as a field, because a name of full length has no NUL to stop at.
    memcpy(t->name, e->name, 8);
    t->ownerSlot = (int16_t)m.slot;
    // The mark lets a later merge, and ReplaceLevelGroup, tell a level's SCRIPTS from an ordinary
    // lump of that name.
    if (levelScripts)
        t->mark = ENTRY_MARK_SCRIPTS;
    gMasterDir->entryCount = gMasterDirUsed;
}

// The index is the group place that PlaceOfName returns. Places 1 to 11 follow the LUMP_ numbers;
// 12 stands for the GL entry named after the level, so its text here is just the prefix.
// AppendLevelGroup creates places 13 to 17 in this order, so the order must not change.
const char* const kPlaceNames[19] = {
    "",         "THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",     "SSECTORS", "NODES",  "SECTORS", "REJECT",
    "BLOCKMAP", "BEHAVIOR", "GL_",      "GL_VERT",  "GL_SEGS",  "GL_SSECT", "GL_NODES", "GL_PVS", "SCRIPTS",
};

// "GL_" followed by the first five characters of the level name.
std::string glNameFor(const char* levelName) { return "GL_" + std::string(levelName, strnlen(levelName, 5)); }

// The group place (1-18) of a level lump name, 0 when it has none.
int PlaceOfName(const char* name)
{
    for (int p = 1; p <= 11; p++)
        if (LumpNamesEqual(name, kPlaceNames[p]))
            return p;
    // The full GL names are tried before the bare prefix below; the other way round GL_VERT would
    // come out as 12 instead of 13.
    for (int p = 13; p <= 16; p++)
        if (LumpNamesEqual(name, kPlaceNames[p]))
            return p;
    if (strncasecmp(name, "GL_PVS", 6) == 0)
        return 17;
    if (strncasecmp(name, "GL_", 3) == 0)
        return 12;
    // A case-sensitive prefix of six letters, so SCRIPTS and a name such as SCRIPT01 both get
    // place 18.
    if (strncmp(name, "SCRIPT", 6) == 0)
        return 18;
    return 0;
}

// Points the master group of a level at the PWAD group's lumps, by name,
// inside the master group only.
void ReplaceLevelGroup(MergeState& m, int32_t markerIndex, int32_t i, int32_t kept, int format)
{
    // Works in two passes: every entry behind the marker is emptied, then the lumps of the PWAD
    // are put in by place. The entries keep their positions, and the group neither grows nor
    // shrinks.
    WadEntry* master = gMasterDir->entries;
    WadEntry* group = &m.pwad->entries[i];
    int32_t extent = LevelGroupExtent(gMasterDir, markerIndex);
    // The group now describes the PWAD's level: forget the old lumps and
    // give the GL places their standard names.
    std::string glName = glNameFor(group[0].name);
    for (int32_t k = 1; k < extent; k++) {
        WadEntry* t = &master[markerIndex + k];
        int place = PlaceOfName(t->name);
        // A place that the PWAD does not fill must end up empty; otherwise the new level would be
        // read together with nodes or other lumps of the old one.
        t->offset = t->size = 0;
        t->ownerSlot = 0;
        t->cacheData = nullptr;
        if (place == 12)
            SetLumpNameField(t->name, glName.c_str());
        else if (place > 12 && place < 18)
            SetLumpNameField(t->name, kPlaceNames[place]);
    }
    PointEntryAt(&master[markerIndex], group[0], m.slot);
    for (int32_t k = 1; k < kept; k++) {
        const WadEntry& lump = group[k];
        int place = PlaceOfName(lump.name);
        if (place == 0 || (place >= 12 && !gProject.glNodes))
            continue;
        if (place == 11 && format == 2 && gMapFormat != GAME_HEXEN)
            continue;  // a Doom-format project keeps no BEHAVIOR
        // Matching goes by place and not by position, so a lump that is absent or out of order in
        // the PWAD does not shift the others. NODES, place 7, goes to the entry of place 7
        // wherever that stands in the group.
        int32_t target = -1;
        for (int32_t t = 1; t < extent && target < 0; t++)
            if (PlaceOfName(master[markerIndex + t].name) == place)
                target = markerIndex + t;
        // The entry behind the group belongs to something else, so a lump without a place is
        // logged and left out rather than inserted.
        if (target < 0) {
            std::string text = FormatText("entry%d %8.8s ** no place in level %.8s of the main file - ignored **\n",
                                          (int)(i + k), lump.name, group[0].name);
            LogEntry(m, PathOf(m), text.c_str());
            continue;
        }
        PointEntryAt(&master[target], lump, m.slot);
    }
    // Remembers the level's marked entry, so that a SCRIPTS lump coming next in the PWAD is
    // directed to it by MergeOrdinaryLump.
    for (int32_t k = 1; k < extent; k++)
        if (master[markerIndex + k].mark == ENTRY_MARK_SCRIPTS)
            m.lastLevelScripts = markerIndex + k;
}

// Appends a new level's group. Returns 0 when there was no room.
int AppendLevelGroup(MergeState& m, int32_t i, int groupCount, int32_t kept, int format)
{
    // The 7 covers all that can be added to the PWAD's own lumps: one empty BEHAVIOR, the GL entry
    // named after the level and the five GL places 13 to 17. Testing up front keeps a group from
    // being appended in part.
    if (gMasterDirUsed + 7 + kept >= gMasterDirCapacity)
        return 0;
    WadEntry* master = gMasterDir->entries;
    WadEntry* group = &m.pwad->entries[i];
    int hasGl = 0;
    // With a source the new entry refers to the PWAD's bytes; without one it gets only a name and
    // holds a place in the group.
    auto append = [&](const WadEntry* source, const char* name) {
        if (gMasterDirUsed >= gMasterDirCapacity)
            return;
        WadEntry* t = &master[gMasterDirUsed++];
        *t = WadEntry{};
        if (source) {
            t->offset = source->offset;
            t->size = source->size;
            memcpy(t->name, source->name, 8);
            t->ownerSlot = (int16_t)m.slot;
        } else {
            SetLumpNameField(t->name, name);
        }
    };
    for (int k = 0; k < groupCount; k++) {
        const WadEntry& lump = group[k];
        int isGl = strncmp(lump.name, "GL_", 3) == 0;
        hasGl |= isGl;
        // Index 11 is where BEHAVIOR stands in a complete Hexen group, counting the marker as 0.
        // It is left out unless the project is Hexen.
        int skip = (k == 11 && format == 2 && gMapFormat != GAME_HEXEN) || (isGl && !gProject.glNodes);
        if (!skip)
            append(&lump, nullptr);
        // Index 10 is BLOCKMAP, the last lump of a complete Doom group, so the empty BEHAVIOR
        // lands where a Hexen group has it.
        if (k == 10 && format == 1 && gMapFormat == GAME_HEXEN)
            append(nullptr, "BEHAVIOR");
    }
    // A GL project expects these places in a level's group; for MAP01 the first one is named
    // GL_MAP01, followed by GL_VERT to GL_PVS.
    if (gProject.glNodes && !hasGl) {
        append(nullptr, glNameFor(group[0].name).c_str());
        for (int p = 13; p <= 17; p++)
            append(nullptr, kPlaceNames[p]);
    }
    m.lastLevelAppended = 1;
    gMasterDir->entryCount = gMasterDirUsed;
    return 1;
}

// Merges the level group at entry i; returns the entries consumed.
int32_t MergeLevel(MergeState& m, int32_t i, int format, int groupCount)
{
    // Checks the group and logs what is odd about it, then either appends it as a new level or
    // redirects the group the master directory already has. Most findings are only warnings and
    // the level is merged all the same; a group that is too short or finds no room is left out.
    WadEntry* marker = &m.pwad->entries[i];
    // The copy is terminated, which a marker name of 8 characters need not be.
    const std::string nameText = Name8(marker->name);
    const char* name = nameText.c_str();
    const char* path = PathOf(m);
    HWND owner = CoreMainWindow();
    if (marker->offset <= m.previousLevelEnd && marker->offset != 0 && marker->size != 0 && !CoreExpertMode()) {
        std::string text = FormatText(" Level Name=%s ** offset=%d overlaps prioroffset=%d", name, (int)marker->offset,
                                      (int)m.previousLevelEnd);
        LogEntry(m, path, text.c_str(), "(This msg is NOT displayed in Expert Mode)");
    }
    m.previousLevelEnd = marker->offset + marker->size;
    const char* formatName = format == 2 ? "HEXENformat" : "DOOMformat";
    // The count includes the marker, so below 5 means fewer than four lumps. Returning groupCount
    // makes the caller step over the whole remnant.
    if (groupCount < 5) {
        ErrorBox(owner,
                 "entry%d Level %s [%s] is damaged - has only %d entries\n\n! Missing data will crash Voskmar and is "
                 "ignored !",
                 (int)i, name, formatName, groupCount);
        return groupCount;
    }
    if (groupCount <= 10)
        ErrorBox(owner,
                 "entry%d Level %s [%s] is damaged - has only %d entries\n\n!  Warning Level may crash Voskmar  !\n\n"
                 "This is usually caused by missing Level Lumps\n\nIf the level displays, saving will fix this error",
                 (int)i, name, formatName, groupCount);
    int groupSize = format == 2 ? 12 : 11;
    // Only counted here; the warning comes once, after the walk.
    if (groupSize != gLevelLumpCount)
        gOtherFormatLevelCount++;
    int32_t kept = groupCount;
    // Cuts the group to its standard size, 11 or 12 entries with the marker, when the project
    // keeps no GL lumps.
    if (kept > groupSize && !gProject.glNodes)
        kept = groupSize;
    int kind = gGameKind;
    // Applies to names of the form ExMy or MAPxx only. MAP01 is logged when the kind is 1 or 3,
    // E1M1 when it is 2 or above 3.
    if (ParseLevelName(name, nullptr, nullptr) &&
        (((kind == 1 || kind == 3) && name[0] != 'E') || ((kind == 2 || kind > 3) && name[0] != 'M'))) {
        std::string text = FormatText(" Level Name ** %s ** is not for this Game", name);
        LogEntry(m, path, text.c_str(), "Use \"Save Level As NewMap\" (F3) To change the level name\n");
    }
    // Must come before the append, since the result chooses between a new group and an existing
    // one.
    WadEntry* found = FindLump(gMasterDir, name, 0);
    if (!found && gMapFormat == GAME_HEXEN && format == 1) {
        std::string text = FormatText("WARNING - Level ** %s ** is not HEXEN (missing BEHAVIOR)\n", name);
        EnsureErrorLog(m.problemCount);
        m.problemCount++;
        WriteErrorLog(text.c_str(), (const char*)nullptr);
    }
    // Slot 0 is excluded because replacing a level of the main file is what a PWAD is for, and the
    // file's own slot because that is no conflict.
    if (found && m.warn && found->ownerSlot > 0 && found->ownerSlot != m.slot) {
        std::string head =
            FormatText("** WARNING ** entry%d level %s also exists in the following files", (int)i, name);
        const char* other = gWadSlots[found->ownerSlot].name;
        EnsureErrorLog(m.problemCount);
        m.problemCount++;
        WriteErrorLog(
            head.c_str(), "Reloading and Saving may rearrange order", "(Close All Files and Open again to fix)",
            "(or get rid of duplicate resources using F7-Lump tool)", path, other ? other : "", (const char*)nullptr);
    }
    m.pwad->mapFormat = (uint16_t)format;
    if (!found) {
        // A level that found no room is logged and never reaches the level list.
        if (!AppendLevelGroup(m, i, groupCount, kept, format)) {
            LogExceeded(m, i, marker->name);
            return groupCount;
        }
        AddLevelListEntry(name, (int16_t)m.slot);
        return groupCount;
    }
    AddLevelListEntry(name, (int16_t)m.slot);
    ReplaceLevelGroup(m, (int32_t)(found - gMasterDir->entries), i, kept, format);
    // Entries cut from the group are not consumed here. The caller goes on with them as ordinary
    // lumps, where names beginning GL_ are dropped if the project has no GL nodes.
    return kept;
}

}  // namespace

// Walks the PWAD's entries once, in file order. Each entry has its namespace marker normalised,
// then goes to MergeLevel if a level group starts there, otherwise to MergeOrdinaryLump.
// MergeState carries what one step leaves for the next, and the findings gathered in it are shown
// after the walk. The slot's entries must be loaded beforehand.
int MergePwadDirectory(int slot, uint16_t warn, int fileIsIwad)
{
    MergeState m{};
    m.slot = slot;
    m.pwad = &gWadSlots[slot];
    m.warn = warn;
    m.fileIsIwad = fileIsIwad;
    m.lastLevelScripts = -1;
    int32_t count = m.pwad->entryCount;
    for (int32_t i = 0; i < count;) {
        WadEntry* e = &m.pwad->entries[i];
        unsigned char c = (unsigned char)e->name[0];
        // Passes over empty names and names starting with a control or non-ASCII byte. The
        // unsigned type keeps bytes from 128 up from turning negative.
        if (c < 32 || c > 127) {
            i++;
            continue;
        }
        HandleNamespaceMarker(m, e);
        int groupCount = 1;
        int format = LevelLumpCount(e, i, count, &groupCount);
        if (format == 0) {
            MergeOrdinaryLump(m, i);
            // Both fields hold for just one step, so only the lump handled directly after a level
            // group can count as that level's SCRIPTS.
            m.lastLevelScripts = -1;
            m.lastLevelAppended = 0;
            i++;
            continue;
        }
        m.lastLevelScripts = -1;
        m.lastLevelAppended = 0;
        int32_t used = MergeLevel(m, i, format, groupCount);
        // Moves on by at least one entry, so that the loop is sure to end.
        i += used > 0 ? used : 1;
    }
    HWND owner = CoreMainWindow();
    if (m.exceededCount > 0)
        ErrorBox(owner, "Increase the Additional Lump Entries by %d\n\nLocated in F5 options (under Set Main IWAD)",
                 m.exceededCount);
    AddFreeEntryPlaceholder();
    // The flags are equal when the file has no such markers or a proper pair; they differ when a
    // start was never closed.
    if (m.flatStart != m.flatEnd)
        MessageWindow(owner, MSGW_INFO_CENTERED, "Flat loading", "Caution - F_START / FF_START is not matched",
                      "with F_END / FF_END or wrong sequence?", "", PathOf(m), "",
                      "FLAT replacements only will show up!", (const char*)nullptr);
    if (m.txStart != m.txEnd)
        MessageWindow(owner, MSGW_INFO_CENTERED, "TX loading", "Caution - TX_START is not matched with TX_END", "",
                      PathOf(m), (const char*)nullptr);
    // This counter is global and not reset here, so once a file has raised it, the warning returns
    // with each later merge and adds to that file's problem count.
    if (gOtherFormatLevelCount > 0) {
        std::string text = FormatText(" **WARNING** %d Levels from another game found ", (int)gOtherFormatLevelCount);
        LogEntry(m, text.c_str(), " !!! DO NOT Group Save this file !!!\n",
                 "After saving this file - EXIT and restart to get rid of this message\n");
    }
    if (m.problemCount > 0)
        ShowErrorLog(owner, "List of WAD problems", 0);
    // Comes last, when no further entry is appended by this merge.
    RenumberMasterEntries();
    return m.problemCount;
}
