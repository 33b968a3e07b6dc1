// cleanup.cpp - pack and unpack sidedefs, pack sectors, centre the map,
// renumber tags.
#include "checks/cleanup.h"
#include "mapview/editmode.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <strings.h>

#include "checks/findings.h"
#include "common/appstate.h"
#include "common/controlsettings.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/locate.h"
#include "core/objprim.h"
#include "core/undo.h"
#include "core/wad.h"

// Cleans up the level in gLevel: it merges equal sidedefs or splits shared ones, merges equal
// sectors, shifts the map towards the origin and renumbers tags. RunCleanupCommand marks the level
// busy and calls one command, which asks the user, does the work and in most cases shows its
// counts. PackSideDefsOf, UnpackSideDefsOf and CenterMapOffset do the bare work on a given set,
// without questions or undo. For the sectors, CollectStairSectors and ProtectPolyObjectSectors
// must fill gProtectedSectors before PackSectors compares anything.
IndexNode* gProtectedSectors = nullptr;
// Counts the linedefs that raise stairs, as found by the last CollectStairSectors; PackSectors
// asks a second question when it is not 0.
int32_t gStairLineCount = 0;

namespace {

// Specials whose sidedef must stay its own (scrolling and keyed walls).
int KeepsApart(uint32_t special)
{
    if (special == 0)
        return 0;
    // The list of specials depends on the map format: 48 counts in each branch but the Hexen one,
    // which has 100 to 103 instead.
    if (gMapFormat < 3)
        return special == 48;
    if (gMapFormat == 3)
        return special == 48 || special == 99;
    if (gMapFormat == GAME_HEXEN)
        return special >= 100 && special <= 103;
    return special == 48 || special == 142 || special == 143 || special == 148;
}

// Orders sidedefs by sector, offsets and then the three texture names, and gives 0 only when they
// agree in all of these. Names are compared with case and over at most 8 characters, so they need
// no terminator when they fill the field.
int CompareSides(const SideDef& a, const SideDef& b)
{
    if (a.sector != b.sector)
        return a.sector < b.sector ? -1 : 1;
    if (a.xOffset != b.xOffset)
        return a.xOffset < b.xOffset ? -1 : 1;
    if (a.yOffset != b.yOffset)
        return a.yOffset < b.yOffset ? -1 : 1;
    if (int c = strncmp(a.upper, b.upper, 8))
        return c;
    if (int c = strncmp(a.lower, b.lower, 8))
        return c;
    return strncmp(a.middle, b.middle, 8);
}

void InfoMessage(HWND owner, uint16_t flags, const char* title, const std::vector<std::string>& lines)
{
    std::vector<const char*> texts;
    for (const std::string& s : lines)
        texts.push_back(s.c_str());
    MessageWindowLines(owner, flags, title, texts.data(), (int)texts.size());
}

}  // namespace

// Sorts the used sidedefs so that equal ones stand together, picks a survivor for each group, then
// closes the gaps and rewrites the linedefs. Sidedefs that no linedef uses are dropped as well,
// but only if at least one pair merged. In the result, merged counts the sidedefs that went away
// and packed the linedef sides that were redirected: one merged sidedef used by two linedefs gives
// 1 and 2.
PackResult PackSideDefsOf(ObjectSet* set)
{
    // Both counts start at the present number, so an early return reports an unchanged level.
    PackResult r{0, set->sideDefCount, set->sideDefCount, 0};
    if (set->sideDefCount < 1 || set->lineDefCount < 1)
        return r;
    int32_t n = set->sideDefCount;
    std::vector<int8_t> used(n), apart(n);
    for (int32_t i = 0; i < set->lineDefCount; i++) {
        const LineDef& l = set->lineDefs[i];
        for (uint32_t s : {l.frontSide, l.backSide})
            if (ValidSide(*set, s)) {
                used[s] = 1;
                apart[s] = (int8_t)KeepsApart(l.special);  // the highest-numbered linedef decides
            }
    }
    std::vector<int32_t> order;
    for (int32_t s = 0; s < n; s++)
        if (used[s])
            order.push_back(s);
    // Groups can only be found by comparing neighbours, which needs equal sidedefs next to each
    // other.
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return CompareSides(set->sideDefs[a], set->sideDefs[b]) < 0; });
    // The lowest number of each group of equal sides survives.
    std::vector<int32_t> survivor(n, -1);
    for (size_t i = 0; i < order.size();) {
        size_t j = i + 1;
        while (j < order.size() && CompareSides(set->sideDefs[order[i]], set->sideDefs[order[j]]) == 0)
            j++;
        std::vector<int32_t> group;
        // Sidedefs that must stay apart are left out of the group but remain in the level. If 2, 5
        // and 7 are equal and 5 is apart, 7 merges into 2 and 5 stays.
        for (size_t k = i; k < j; k++)
            if (!apart[order[k]])
                group.push_back(order[k]);
        if (group.size() > 1) {
            int32_t keep = *std::min_element(group.begin(), group.end());
            for (int32_t s : group)
                if (s != keep) {
                    survivor[s] = keep;
                    r.merged++;
                }
        }
        i = j;
    }
    // Nothing has been written to the set up to here, so it is returned as it was.
    if (r.merged == 0)
        return r;
    // The new numbers close the gaps. With four used sidedefs where 2 merged into 0, the others 0,
    // 1 and 3 become 0, 1 and 2; a linedef on 2 then gets 0 and one on 3 gets 2.
    std::vector<int32_t> newNumber(n, -1);
    std::vector<SideDef> kept;
    for (int32_t s = 0; s < n; s++)
        if (used[s] && survivor[s] < 0) {
            newNumber[s] = (int32_t)kept.size();
            kept.push_back(set->sideDefs[s]);
        }
    // Each reference is translated exactly once, because old and new numbers overlap and a second
    // pass would map it wrongly. The sidedef count must still be the old one here, as the
    // references are checked against the set.
    for (int32_t i = 0; i < set->lineDefCount; i++) {
        LineDef& l = set->lineDefs[i];
        for (uint32_t* side : {&l.frontSide, &l.backSide}) {
            if (!ValidSide(*set, *side))
                continue;
            if (survivor[*side] >= 0) {
                *side = (uint32_t)newNumber[survivor[*side]];
                r.packed++;
            } else {
                *side = (uint32_t)newNumber[*side];
            }
        }
    }
    // The survivors are no more than the old sidedefs, so they fit into the front of the same
    // array.
    std::copy(kept.begin(), kept.end(), set->sideDefs);
    set->sideDefCount = (int32_t)kept.size();
    r.newCount = set->sideDefCount;
    BumpChangeCounter(&set->changes);
    return r;
}

void PackSidedefs(HWND owner, uint16_t ask)
{
    if (gLevel.sideDefCount < 1 || gLevel.lineDefCount < 1)
        return;
    if (ask && !ConfirmYesNo(owner, "Continue and pack all the SideDefs?"))
        return;
    // A forced snapshot, so the pack can be undone with undo switched off;
    // dropped again when nothing merged.
    PushUndo(1);
    PackResult r = PackSideDefsOf(&gLevel);
    // The test is on merged, because without a merge PackSideDefsOf leaves the level untouched and
    // the snapshot would undo nothing.
    if (r.merged == 0)
        DiscardUndo();
    InfoMessage(owner, MSGW_INFO | MSGW_NO_PANEL, "Packed",
                {FormatText("sidedefs packed  \t= %d", r.packed), FormatText("old sidedef count\t= %d", r.oldCount),
                 FormatText("new sidedef count\t= %d", r.newCount)});
}

// Gives each linedef side a sidedef of its own. The first side to use a number keeps it, and each
// later one gets a copy appended at the end. With 10 sidedefs, if linedefs 3 and 8 both use number
// 4, linedef 3 keeps it and linedef 8 gets number 10. Returns the number of copies, or -1 with the
// linedef in badLine when a reference is broken.
int32_t UnpackSideDefsOf(ObjectSet* set, int32_t* badLine)
{
    *badLine = -1;
    // n stays at the original count while copies are appended. Linedefs are visited once, so the
    // references read here are still the old ones and fit into seen.
    int32_t n = set->sideDefCount, created = 0;
    if (set->lineDefCount < 1 || n < 1)
        return 0;
    std::vector<uint8_t> seen(n);
    for (int32_t i = 0; i < set->lineDefCount; i++) {
        LineDef& l = set->lineDefs[i];
        // Both sides are tested before either is changed, so the broken linedef itself stays as it
        // was. A missing back side is allowed, a missing front side is not.
        if (l.frontSide == LINE_SIDE_NONE || l.frontSide >= (uint32_t)n ||
            (l.backSide != LINE_SIDE_NONE && l.backSide >= (uint32_t)n)) {
            *badLine = i;
            break;
        }
        for (uint32_t* side : {&l.frontSide, &l.backSide}) {
            if (*side == LINE_SIDE_NONE)
                continue;
            if (*side < (uint32_t)n && !seen[*side]) {
                seen[*side] = 1;
                continue;
            }
            // Copied out first, so that the append does not read from the array it is extending.
            SideDef copy = set->sideDefs[*side];
            AppendSideDef(set, &copy);
            *side = (uint32_t)(set->sideDefCount - 1);
            created++;
        }
    }
    // Copies made before a broken reference stay: count them as a change.
    if (created)
        BumpChangeCounter(&set->changes);
    return *badLine >= 0 ? -1 : created;
}

// Returns the number of new sidedefs, 0 when the user declines or there is nothing to do, and -1
// after a broken reference. It takes no undo snapshot itself.
int32_t UnpackSidedefs(HWND owner, uint16_t ask)
{
    if (ask && !ConfirmYesNo(owner, "Continue and unpack all duplicate SideDefs?"))
        return 0;
    if (gLevel.lineDefCount < 1 || gLevel.sideDefCount < 1)
        return 0;
    int32_t bad;
    int32_t created = UnpackSideDefsOf(&gLevel, &bad);
    if (bad >= 0) {
        LineDef& l = gLevel.lineDefs[bad];
        // A missing front side is pointed at sidedef 0, while an out-of-range one is only
        // reported. The unpacking stopped at this linedef, so the later ones have not been looked
        // at.
        if (l.frontSide == LINE_SIDE_NONE) {
            l.frontSide = 0;
            BumpChangeCounter(&gLevel.changes);
            ErrorBox(owner, "LineDef %d missing side 1 set to 0", bad);
        } else {
            ErrorBox(owner, "LineDef %d SideDef out of range", bad);
        }
        return -1;
    }
    if (created)
        ResetCurrentObject(owner, 1, 1, 1, 1);
    // With ask at 0 the call stays silent unless it created something.
    if (ask || created)
        InfoMessage(owner, MSGW_INFO | MSGW_NO_PANEL | MSGW_CENTER_LINES, "UnPacked",
                    {FormatText("%d SideDefs UnPacked", created)});
    return created;
}

// --- sectors ---

void CollectStairSectors()
{
    // Adds to gProtectedSectors the sectors that a stair-raising linedef would move, since merging
    // two steps would turn them into one. The list is not emptied here, so it must be empty on
    // entry for a fresh collection.
    gStairLineCount = 0;
    // Light, special and tag are not compared, and the flat names match regardless of case.
    auto sameLook = [](const Sector& a, const Sector& b) {
        return a.floorHeight == b.floorHeight && a.ceilingHeight == b.ceilingHeight &&
               strncasecmp(a.ceilingFlat, b.ceilingFlat, 8) == 0 && strncasecmp(a.floorFlat, b.floorFlat, 8) == 0;
    };
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        const LineDef& L = gLevel.lineDefs[i];
        if (!L.special || !L.tag)
            continue;
        LineDefType* t = GetLineDefType(L.special, L.args[2]);
        if (t->number == 0 || t->floorProperty != FLOOR_RAISESTAIR)
            continue;
        gStairLineCount++;
        // Each sector with the linedef's tag is the first step of its own staircase.
        for (int32_t s = 0; s < gLevel.sectorCount; s++) {
            if (gLevel.sectors[s].tag != L.tag)
                continue;
            if (!IndexListContains(gProtectedSectors, s))
                PushIndex(&gProtectedSectors, s);
            int32_t cur = s;
            // Walks from step to step: a linedef with its front in cur and its back in a new
            // sector leads on. A pass over the linedefs can advance several steps, but a linedef
            // with a lower number than the last one used is only seen by the next pass. Going from
            // sector 5 to 6 over linedef 12 and on to 7 over linedef 9 takes two passes. A pass
            // that accepts nothing ends the walk.
            for (int accepted = 1; accepted;) {
                accepted = 0;
                for (int32_t m = 0; m < gLevel.lineDefCount; m++) {
                    const LineDef& M = gLevel.lineDefs[m];
                    if (SideSector(gLevel, M.frontSide) != cur)
                        continue;
                    int32_t next = SideSector(gLevel, M.backSide);
                    // Skipping sectors already listed makes the walk end, even where the steps
                    // form a ring.
                    if (next < 0 || IndexListContains(gProtectedSectors, next))
                        continue;
                    // Compared with the first step s, not with cur. A first step tagged 999
                    // accepts neighbours of different looks.
                    if (gLevel.sectors[s].tag != 999 && !sameLook(gLevel.sectors[s], gLevel.sectors[next]))
                        continue;
                    PushIndex(&gProtectedSectors, next);
                    cur = next;
                    accepted = 1;
                }
            }
        }
    }
    // Sectors marked by their own special or tag are protected even if no linedef was found for
    // them. They do not raise gStairLineCount.
    for (int32_t s = 0; s < gLevel.sectorCount; s++) {
        const Sector& sec = gLevel.sectors[s];
        int mark =
            gMapFormat == GAME_HEXEN ? (sec.special == 26 || sec.special == 27) : (sec.tag == 999 || sec.tag == 99);
        if (mark && !IndexListContains(gProtectedSectors, s))
            PushIndex(&gProtectedSectors, s);
    }
}

void ProtectPolyObjectSectors()
{
    // Only Hexen-format levels have polyobjects: the sectors that hold their
    // anchors and start spots keep their own numbers.
    if (gMapFormat != GAME_HEXEN)
        return;
    for (int32_t t = 0; t < gLevel.thingCount; t++) {
        if (!IsPolyObjThing(&gLevel.things[t]))
            continue;
        // A negative result names no sector and is skipped; the membership test keeps sectors
        // already listed as stairs from being entered twice.
        int32_t sector = GetThingSector(t);
        if (sector >= 0 && !IndexListContains(gProtectedSectors, (uint32_t)sector))
            PushIndex(&gProtectedSectors, (uint32_t)sector);
    }
}

void PackSectors(HWND owner)
{
    if (!ConfirmYesNo(owner, "!! Caution !! This step cannot be undone\n\nContinue and pack all the Sectors?"))
        return;
    if (gLevel.lineDefCount < 1 || gLevel.sideDefCount < 1 || gLevel.sectorCount < 1)
        return;
    // Taken before anything changes, and dropped again if the user declines the stairs question or
    // no sector is absorbed.
    PushUndo(1);
    CollectStairSectors();
    ProtectPolyObjectSectors();
    if (gStairLineCount &&
        !ConfirmYesNo(owner,
                      "!! Caution !! %d Stairs Exist\n\nNo guarantee that all Stair sectors will be found\n\n"
                      "Relies on Stair Sectors all having same textures!\n\nContinue and pack all the Sectors?",
                      gStairLineCount)) {
        // The list has to be freed on this way out too, or the next run would start with these
        // sectors still in it.
        FreeIndexList(&gProtectedSectors);
        DiscardUndo();
        return;
    }
    int32_t n = gLevel.sectorCount, absorbed = 0;
    IndexNode* absorbedList = nullptr;
    std::vector<uint8_t> gone(n);
    // Each sector absorbs the later ones that equal it, so the lowest number survives. If 2, 5 and
    // 9 are alike, 5 and 9 go into 2, and 5 is then passed over because it is gone. Protected
    // sectors neither absorb nor get absorbed. Nothing is deleted inside the loop, so the numbers
    // stay valid throughout.
    for (int32_t i = 0; i < n; i++) {
        if (gone[i] || IndexListContains(gProtectedSectors, i))
            continue;
        const Sector& a = gLevel.sectors[i];
        // A sector without height stays single. It cannot be absorbed either, because a partner
        // must have the same floor and ceiling as a.
        if (a.ceilingHeight == a.floorHeight)
            continue;
        for (int32_t j = i + 1; j < n; j++) {
            const Sector& b = gLevel.sectors[j];
            if (gone[j] || IndexListContains(gProtectedSectors, j))
                continue;
            // Special and tag must agree as well, so that the merged sector behaves as both did
            // and is still reached by the same tag.
            if (a.floorHeight != b.floorHeight || a.ceilingHeight != b.ceilingHeight || a.light != b.light ||
                a.special != b.special || a.tag != b.tag || strncmp(a.ceilingFlat, b.ceilingFlat, 8) ||
                strncmp(a.floorFlat, b.floorFlat, 8))
                continue;
            gone[j] = 1;
            absorbed++;
            PushIndex(&absorbedList, (uint32_t)j);
            // The sidedefs move over at once, so that the absorbed sector is no longer referenced
            // when it is deleted below.
            for (int32_t d = 0; d < gLevel.sideDefCount; d++)
                if (gLevel.sideDefs[d].sector == (uint32_t)j)
                    gLevel.sideDefs[d].sector = (uint32_t)i;
        }
    }
    if (absorbed) {
        // The absorbed sectors no longer carry a sidedef; deleting them
        // renumbers the sidedefs' references to the rest.
        BumpChangeCounter(&gLevel.changes);
        DeleteObjectList(&gLevel, 8, &absorbedList);
    } else {
        DiscardUndo();
    }
    FreeIndexList(&gProtectedSectors);
    std::vector<std::string> lines = {FormatText("%d Sectors packed", absorbed)};
    // Sidedefs that differed only in their sector may have become equal now.
    if (absorbed) {
        lines.push_back("");
        lines.push_back("More SideDefs may now pack");
    }
    InfoMessage(owner, MSGW_INFO | MSGW_NO_PANEL | MSGW_CENTER_LINES, "Packed", lines);
}

// --- centre and tags ---

void CenterMapOffset(const ObjectSet& set, int32_t* dx, int32_t* dy)
{
    // The offset is the middle of the vertexes' bounding box, lowered to a multiple of 64, so that
    // positions keep their place on a 64-unit grid. From -100 to 30 the middle is -35 and the
    // offset -64; from 128 to 400 it is 264 and 256. After the shift the middle lies 0 to 63 units
    // above zero. The set must have a vertex, or the starting values of the empty box remain.
    int32_t minX = EMPTY_BOX_MIN, maxX = EMPTY_BOX_MAX, minY = EMPTY_BOX_MIN, maxY = EMPTY_BOX_MAX;
    for (int32_t i = 0; i < set.vertexCount; i++) {
        minX = std::min<int32_t>(minX, set.vertexes[i].x);
        maxX = std::max<int32_t>(maxX, set.vertexes[i].x);
        minY = std::min<int32_t>(minY, set.vertexes[i].y);
        maxY = std::max<int32_t>(maxY, set.vertexes[i].y);
    }
    // Halves truncate toward zero; clearing the low six bits then moves a
    // negative value down to a multiple of 64.
    *dx = ((minX + maxX) / 2) & ~63;
    *dy = ((minY + maxY) / 2) & ~63;
}

void CenterMap(HWND owner)
{
    if (!ConfirmYesNo(owner, "Continue and center map coordinates?") || gLevel.vertexCount < 1)
        return;
    PushUndo(0);
    int32_t dx, dy;
    CenterMapOffset(gLevel, &dx, &dy);
    for (int32_t i = 0; i < gLevel.vertexCount; i++) {
        Vertex& v = gLevel.vertexes[i];
        // A map that nearly fills the 16-bit range can be pushed past its end. From -32768 to
        // 32752 the offset is -64, so the right edge would land at 32816 and is held at 32767.
        v.x = (int16_t)std::clamp<int32_t>(v.x - dx, -32768, 32767);
        v.y = (int16_t)std::clamp<int32_t>(v.y - dy, -32768, 32767);
    }
    // Things move by the same offset, which keeps their place relative to the walls.
    for (int32_t t = 0; t < gLevel.thingCount; t++) {
        gLevel.things[t].x -= dx;
        gLevel.things[t].y -= dy;
    }
    BumpChangeCounter(&gLevel.changes);
    BumpChangeCounter(&gLevel.geometryChanges);
    // The bounds are computed from the moved coordinates, so this has to come after both loops.
    ComputeObjectSetBounds(&gLevel);
    // The map view then looks at the middle of the level (SetViewOrigin)
    // and the current object is reset.
}

namespace {

// The new tags of a renumbering and what it counted.
struct TagRenumbering {
    // Indexed by linedef and sector number; 0 means that no new tag has been given.
    std::vector<uint16_t> lineNew, sectorNew;
    // The last number handed out. It is raised before use, so the first new tag is 1.
    uint16_t next = 0;
    int lineCount = 0, sectorCount = 0, linesWithoutSector = 0, sectorsWithoutLine = 0, negLines = 0, negSectors = 0;
};

// With negative linedef tags, whether the user wants them made positive.
bool AskMakePositive(HWND owner)
{
    // Tags are stored unsigned, and those from 32768 up count as negative: 65535 is -1. The first
    // one found is enough to ask, and the answer then covers both linedefs and sectors.
    for (int32_t i = 0; i < gLevel.lineDefCount; i++)
        if ((int16_t)gLevel.lineDefs[i].tag < 0)
            return ConfirmYesNo(owner, "Negative Tags\nWarning Negative Tags exist\n\nMaking them positive can affect "
                                       "some Ports\n\nDo you want to make negative tags positive?\n\n(Press Ctrl+Z to "
                                       "undo changes made here)");
    return false;
}

// Each linedef tag in order of first use gets the next number, and the
// sectors of the tag with it.
void NumberLineTags(TagRenumbering& r)
{
    // Only plans the new tags in r and leaves the level alone. Linedef tags 7, 0, 3, 7 give 1, 0,
    // 2, 1, and the sectors tagged 3 get 2. It must run before the tags are rewritten, because
    // linedefs and sectors are matched by their old values.
    std::vector<uint8_t> handled(gLevel.lineDefCount);
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        uint16_t t = gLevel.lineDefs[i].tag;
        if (handled[i] || t == 0)
            continue;
        r.next++;
        for (int32_t j = i; j < gLevel.lineDefCount; j++)
            if (!handled[j] && gLevel.lineDefs[j].tag == t) {
                handled[j] = 1;
                r.lineNew[j] = r.next;
                r.lineCount++;
            }
        // linesWithoutSector goes up once for a tag without sectors, however many linedefs carry
        // it.
        int any = 0;
        for (int32_t s = 0; s < gLevel.sectorCount; s++)
            if (gLevel.sectors[s].tag == t) {
                r.sectorNew[s] = r.next;
                r.sectorCount++;
                any = 1;
            }
        if (!any)
            r.linesWithoutSector++;
    }
}

// The linedefs take their new tags (negative ones only when asked).
void RetagLines(TagRenumbering& r, int makePositive)
{
    for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
        int16_t g = (int16_t)gLevel.lineDefs[i].tag;
        if (g == 0)
            continue;
        if (g < 0)
            r.negLines++;
        // A tag that already has its new value is not written and not counted as a change;
        // RenumberTags relies on this to tell whether anything happened.
        if ((g >= 0 || makePositive) && (uint16_t)g != r.lineNew[i]) {
            gLevel.lineDefs[i].tag = r.lineNew[i];
            BumpChangeCounter(&gLevel.changes);
        }
    }
}

// The sectors take their new tags; a tag no linedef carries gets its own
// next number, shared by all the sectors that had it.
void RetagSectors(TagRenumbering& r, int makePositive)
{
    // Maps an old tag that no linedef carries to its new number, with 0 for none yet. If the
    // linedefs used up 1 and 2, sectors tagged 40, 41, 40 become 3, 4, 3. This continues from
    // r.next, so NumberLineTags must have finished.
    std::map<uint16_t, uint16_t> orphanTags;
    for (int32_t s = 0; s < gLevel.sectorCount; s++) {
        int16_t g = (int16_t)gLevel.sectors[s].tag;
        if (g == 0)
            continue;
        if (g < 0)
            r.negSectors++;
        if ((g >= 0 || makePositive) && (uint16_t)g != r.sectorNew[s]) {
            if (r.sectorNew[s] == 0) {
                uint16_t& number = orphanTags[(uint16_t)g];
                if (number == 0)
                    number = ++r.next;
                r.sectorNew[s] = number;
                r.sectorsWithoutLine++;
            }
            gLevel.sectors[s].tag = r.sectorNew[s];
            BumpChangeCounter(&gLevel.changes);
        }
    }
}

}  // namespace

void RenumberTags(HWND owner)
{
    uint16_t changesBefore = gLevel.changes;
    int makePositive = AskMakePositive(owner) ? 1 : 0;
    const char* suffix = makePositive ? " (changed)" : " (not changed)";
    if (!ConfirmYesNo(owner, "     ==  WARNING  ==\n\nBOOM tags can be special\n\nHEXEN tags can be special\n\n"
                             "NO check is made for any special tag\nvalues such as 666 or > 900\n"
                             "Continue and renumber all TAGS?"))
        return;
    if (gLevel.lineDefCount < 1 || gLevel.sideDefCount < 1)
        return;
    // The result is kept because DiscardUndo below may run only if a snapshot was really taken
    // here; otherwise it would drop an earlier one.
    int pushed = PushUndo(0);
    TagRenumbering r;
    r.lineNew.assign(gLevel.lineDefCount, 0);
    r.sectorNew.assign(std::max(gLevel.sectorCount, 0), 0);
    // The order matters: the plan reads the old tags, and the two retag steps then overwrite them.
    NumberLineTags(r);
    RetagLines(r, makePositive);
    RetagSectors(r, makePositive);
    InfoMessage(owner, MSGW_INFO | MSGW_NO_PANEL | MSGW_CENTER_LINES, "Renumber",
                {FormatText("%d LineDef Tag and %d Sector Tags renumbered", r.lineCount, r.sectorCount), "",
                 FormatText("%d LineDefs and %d Sectors did not reference any Sector", r.linesWithoutSector,
                            r.sectorsWithoutLine),
                 "", FormatText("%d LineDefs and %d Sectors had negative tags %s", r.negLines, r.negSectors, suffix)});
    if (gLevel.changes == changesBefore && pushed)
        DiscardUndo();  // nothing changed
}

void RunCleanupCommand(HWND owner, int command)
{
    // The level is marked busy for the whole command, including the time its questions and
    // messages are open.
    gLevelBusy = 1;
    switch (command) {
    case CMD_PACK_SIDEDEFS: PackSidedefs(owner, 1); break;
    case CMD_PACK_SECTORS: PackSectors(owner); break;
    case CMD_UNPACK_SIDEDEFS:
        // The other commands take their own snapshot, but UnpackSidedefs does not, so it is taken
        // here before the question is asked. A declined question returns 0 and drops it again.
        PushUndo(1);
        if (UnpackSidedefs(owner, 1) <= 0)
            DiscardUndo();
        break;
    case CMD_CENTER_MAP: CenterMap(owner); break;
    case CMD_RENUMBER_TAGS: RenumberTags(owner); break;
    }
    gLevelBusy = 0;
    // The caller redraws the map and the status bar.
}
