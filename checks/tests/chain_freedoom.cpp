// chain_freedoom.cpp - the chain "&B" on every freedoom level, headless in
// list mode with every question answered No, against a second checker
// written here from the rules (no code shared with the passes) for the
// plain-data rules: zero-length and duplicate lines, duplicate vertexes,
// open sectors (step 1), needed wall textures with moving sectors, unknown
// names, side flags, starts, deathmatch counts, exits and tags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <sys/stat.h>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <strings.h>

#include "checks/checker.h"
#include "checks/errorlist.h"
#include "checks_fixture.h"
#include "common/controlsettings.h"
#include "common/programdir.h"
#include "core/gamedefs.h"
#include "core/iwad.h"
#include "core/namelists.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/headless.h"

namespace {

// --- the second checker -------------------------------------------------------

std::string Line(const char* prefix, long number, const std::string& text)
{
    // Prefixes passed in are two characters wide, which keeps the number in a fixed column:
    // Line("L ", 12, "x") gives "L  00012 x". The test compares whole strings, so this spacing
    // must match the program's list exactly.
    char head[32];
    snprintf(head, sizeof head, "%s %05ld ", prefix, number);
    return head + text;
}

// The attribute sits on a separate declaration because GCC does not accept it after the declarator
// of a definition. It lets the compiler check arguments against the format.
std::string Str(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Str(const char* fmt, ...)
{
    // vsnprintf cuts a longer text at 511 characters instead of overrunning the buffer.
    char buf[512];
    va_list a;
    va_start(a, fmt);
    vsnprintf(buf, sizeof buf, fmt, a);
    va_end(a);
    return buf;
}

// An eight-character name fills the field and has no terminating zero, so the length must be
// bounded by strnlen.
std::string Name(const char n[8]) { return std::string(n, strnlen(n, 8)); }

int Known(const char n[8], TextureNameEntry** list, int count)
{
    // Linear search that ignores case. The limit of 8 is needed for names that fill their field
    // without a terminator.
    for (int i = 0; i < count; i++)
        if (strncasecmp(list[i]->name, n, 8) == 0)
            return 1;
    return 0;
}

int32_t SectorOf(const ObjectSet& m, uint32_t side)
{
    // -1 stands for no usable sector: an absent side, a side number past the end, or a side whose
    // sector number is out of range. Callers must test for a negative result before indexing.
    if (side == LINE_SIDE_NONE || side >= (uint32_t)m.sideDefCount)
        return -1;
    return m.sideDefs[side].sector < (uint32_t)m.sectorCount ? (int32_t)m.sideDefs[side].sector : -1;
}

void OpenSectorLines(const ObjectSet& m, std::vector<std::string>& out)
{
    // (sector, vertex) -> sides starting there, sides ending there
    std::map<std::pair<int32_t, uint32_t>, std::pair<int, int>> ends;
    // A front side runs from start to end vertex, a back side from end to start. With this
    // direction, the border of a closed sector both enters and leaves each of its vertexes. A line
    // with the same sector on both sides adds one start and one end at each vertex and so never
    // opens the sector.
    for (int i = 0; i < m.lineDefCount; i++) {
        const LineDef& l = m.lineDefs[i];
        int32_t a = SectorOf(m, l.frontSide), b = SectorOf(m, l.backSide);
        if (a >= 0) {
            ends[{a, l.startVertex}].first++;
            ends[{a, l.endVertex}].second++;
        }
        if (b >= 0) {
            ends[{b, l.endVertex}].first++;
            ends[{b, l.startVertex}].second++;
        }
    }
    for (auto& e : ends) {
        bool starts = e.second.first > 0, finishes = e.second.second > 0;
        if (starts == finishes)
            continue;
        out.push_back(Line("S ", e.first.first, Str("Sector %d is not closed!", e.first.first)));
        out.push_back(Line("V ", e.first.second,
                           starts ? Str("No SideDef ending at Vertex %u", e.first.second)
                                  : Str("No SideDef starting at Vertex %u", e.first.second)));
    }
}

void LineAndVertexLines(const ObjectSet& m, std::vector<std::string>& out)
{
    // Vertexes are grouped by position in rising index order, and each later one is reported
    // against the first. Vertexes 4, 7 and 9 on one spot give "4 and 7" and "4 and 9", but not "7
    // and 9".
    std::map<std::pair<int, int>, std::vector<uint32_t>> at;
    for (int v = 0; v < m.vertexCount; v++)
        at[{m.vertexes[v].x, m.vertexes[v].y}].push_back(v);
    for (auto& g : at)
        for (size_t k = 1; k < g.second.size(); k++)
            out.push_back(
                Line("V ", g.second[0], Str("Vertex %u and %u share the same Coordinates", g.second[0], g.second[k])));
    std::map<std::string, std::vector<int>> byEnds;
    for (int i = 0; i < m.lineDefCount; i++) {
        const LineDef& l = m.lineDefs[i];
        const Vertex& a = m.vertexes[l.startVertex];
        const Vertex& b = m.vertexes[l.endVertex];
        if (a.x == b.x && a.y == b.y)
            out.push_back(Line("L ", i, Str("LineDef %d is -0- length!", i)));
        // The two ends are put in text order, so lines drawn in opposite directions between the
        // same points get the same key.
        std::string p = Str("%d,%d", a.x, a.y), q = Str("%d,%d", b.x, b.y);
        byEnds[p < q ? p + ";" + q : q + ";" + p].push_back(i);
    }
    for (auto& g : byEnds)
        for (int i : g.second)
            for (int j : g.second) {
                // Takes each pair once, higher number first. Unlike vertexes, lines are reported
                // in full pairs: 2, 5 and 9 give 5/2, 9/2 and 9/5.
                if (j >= i)
                    continue;
                const LineDef& li = m.lineDefs[i];
                const LineDef& lj = m.lineDefs[j];
                // Sets make the comparison independent of direction. Lines in one group may still
                // use different vertexes that lie on the same spot, and those get the
                // "Coordinates" text.
                bool same = std::set<uint32_t>{li.startVertex, li.endVertex} ==
                            std::set<uint32_t>{lj.startVertex, lj.endVertex};
                out.push_back(Line("L ", i,
                                   Str(same ? "LineDef %d and %d share the same Vertices"
                                            : "LineDef %d and %d share the same Coordinates",
                                       i, j)));
            }
    // Slot 0 is unused. Slots 1 and 2 are both one-sided cases and print the same text, so a
    // one-sided line with flags 4 can appear twice if it is the first of both kinds.
    int first[4] = {-1, -1, -1, -1};
    // Counting down leaves the lowest matching line number in each slot, because later writes
    // replace earlier ones.
    for (int i = m.lineDefCount - 1; i >= 0; i--) {
        const LineDef& l = m.lineDefs[i];
        bool two = l.backSide != LINE_SIDE_NONE;
        if (!two && !(l.flags & 1))
            first[1] = i;
        if (!two && (l.flags & 4))
            first[2] = i;
        if (two && !(l.flags & 4))
            first[3] = i;
    }
    // One row per kind that occurs, naming its first line; a slot still at -1 prints nothing.
    for (int w = 1; w <= 3; w++)
        if (first[w] >= 0)
            out.push_back(Line("L ", first[w],
                               Str(w == 3 ? "Some LineDefs have 2 sides (starting with %d)"
                                          : "Some LineDefs have only 1 side (starting with %d)",
                                   first[w])));
}

// Heights come from the sectors argument rather than from m, so the same rules can run on a copy
// with moved floors or ceilings. With a null "only", each line with two usable sides is checked;
// otherwise at least one of its sectors must be in the set.
void WallLines(const ObjectSet& m, const std::vector<Sector>& sectors, const std::set<int>* only,
               std::vector<std::string>& out)
{
    for (int i = 0; i < m.lineDefCount; i++) {
        const LineDef& l = m.lineDefs[i];
        int32_t a = SectorOf(m, l.frontSide), b = SectorOf(m, l.backSide);
        if (a < 0 || b < 0 || (only && !only->count(a) && !only->count(b)))
            continue;
        const Sector& sa = sectors[a];
        const Sector& sb = sectors[b];
        const SideDef& d1 = m.sideDefs[l.frontSide];
        const SideDef& d2 = m.sideDefs[l.backSide];
        // Between two sky ceilings no upper texture is required. The exception does not extend to
        // lower textures.
        bool sky = !strncmp(sa.ceilingFlat, "F_SKY", 5) && !strncmp(sb.ceilingFlat, "F_SKY", 5);
        // The upper part shows on the side with the higher ceiling. A texture name starting with
        // '-' means none is set.
        if (!sky && sa.ceilingHeight > sb.ceilingHeight && d1.upper[0] == '-')
            out.push_back(Line("L ", i, Str("Linedef %d: sideDef1 %u has no upper texture", i, l.frontSide)));
        if (!sky && sb.ceilingHeight > sa.ceilingHeight && d2.upper[0] == '-')
            out.push_back(Line("L ", i, Str("Linedef %d: sideDef2 %u has no upper texture", i, l.backSide)));
        // The lower part shows on the side with the lower floor: with front floor 0 and back floor
        // 24, sideDef1 needs the lower texture.
        if (sa.floorHeight < sb.floorHeight && d1.lower[0] == '-')
            out.push_back(Line("L ", i, Str("Linedef %d: sideDef1 %u has no lower texture", i, l.frontSide)));
        if (sa.floorHeight > sb.floorHeight && d2.lower[0] == '-')
            out.push_back(Line("L ", i, Str("Linedef %d: sideDef2 %u has no lower texture", i, l.backSide)));
    }
}

void TextureLines(const ObjectSet& m, std::vector<std::string>& out)
{
    for (int i = 0; i < m.lineDefCount; i++) {
        const LineDef& l = m.lineDefs[i];
        // With no back side there is no opening, so the middle texture has to fill the wall.
        if (l.backSide == LINE_SIDE_NONE && m.sideDefs[l.frontSide].middle[0] == '-')
            out.push_back(Line("L ", i, Str("Linedef %d: sideDef1 %u missing normal texture", i, l.frontSide)));
    }
    std::vector<Sector> base(m.sectors, m.sectors + m.sectorCount);
    // First pass: the level at rest, without a sector filter.
    WallLines(m, base, nullptr, out);
    // Sectors moved by tagged specials: one unit in the direction they move.
    std::vector<int> lists[4];
    for (int i = 0; i < m.lineDefCount; i++) {
        const LineDef& l = m.lineDefs[i];
        // Bit 15 of the tag is masked off here and in the sector match below, so a tag of 0x8000
        // counts as no tag.
        if (!l.special || !(l.tag & 0x7FFF))
            continue;
        const LineDefType* t = GetLineDefType(l.special, l.args[2]);
        // Slots 0 and 1 lower and raise the floor, 2 and 3 lower and raise the ceiling. The match
        // is exact, so a type with another combination of bits is left out.
        int k = t->floorProperty == 0x8002   ? 0
                : t->floorProperty == 0x8001 ? 1
                : t->floorProperty == 0x2002 ? 2
                : t->floorProperty == 0x2001 ? 3
                                             : -1;
        // A type entry whose number is 0 is treated as unknown; TagLines skips it in the same way.
        if (!t->number || k < 0)
            continue;
        for (int s = 0; s < m.sectorCount; s++)
            if (m.sectors[s].tag == (l.tag & 0x7FFF))
                lists[k].push_back(s);
    }
    for (int k = 0; k < 4; k++) {
        if (lists[k].empty())
            continue;
        // Each kind of movement starts from a fresh copy of the resting heights, so the four
        // passes do not add up.
        std::vector<Sector> moved = base;
        // k ^ 1 pairs 0 with 1 and 2 with 3, which is the opposite direction of the same surface.
        std::set<int> other(lists[k ^ 1].begin(), lists[k ^ 1].end()), listed(lists[k].begin(), lists[k].end());
        for (int s : lists[k]) {
            // A sector moved both ways keeps its height in this pass, but it stays in "listed", so
            // its walls are still checked against neighbours that do move.
            if (other.count(s))
                continue;
            // A small step is enough to reveal a missing texture between level floors. Two floors
            // at 0 need none, but once one rises to 1, the neighbour's side needs a lower texture.
            int delta = (k == 0 || k == 2) ? -1 : 1;
            if (k < 2)
                moved[s].floorHeight = (int16_t)(moved[s].floorHeight + delta);
            else
                moved[s].ceilingHeight = (int16_t)(moved[s].ceilingHeight + delta);
        }
        // A wall that lacks its texture at rest and also after the move is reported again here.
        // Such repeats matter, because the test compares how often each row occurs.
        WallLines(m, moved, &listed, out);
    }
    for (int s = 0; s < m.sectorCount; s++) {
        if (!Known(m.sectors[s].ceilingFlat, gFlatNames, gFlatNameCount))
            out.push_back(Line("S ", s, "texture " + Name(m.sectors[s].ceilingFlat) + " not found"));
        if (!Known(m.sectors[s].floorFlat, gFlatNames, gFlatNameCount))
            out.push_back(Line("S ", s, "texture " + Name(m.sectors[s].floorFlat) + " not found"));
    }
    // '-' has no special case and is looked up like any other name, so it passes only if
    // gTextureNames contains it.
    for (int d = 0; d < m.sideDefCount; d++)
        for (const char* n : {m.sideDefs[d].upper, m.sideDefs[d].lower, m.sideDefs[d].middle})
            if (!Known(n, gTextureNames, gTextureNameCount))
                out.push_back(Line("SD", d, "texture " + Name(n) + " not found"));
}

void ThingLines(const ObjectSet& m, std::vector<std::string>& out)
{
    bool exit = false;
    // Bit 0x8000 of tagKind marks an exit. TagLines masks the same bit off before it looks at the
    // tag rules.
    for (int i = 0; i < m.lineDefCount; i++)
        if (m.lineDefs[i].special && (GetLineDefType(m.lineDefs[i].special, m.lineDefs[i].args[2])->tagKind & 0x8000))
            exit = true;
    // Sector special 11 ends the level in Doom, so a level without an exit line can still have an
    // exit.
    for (int s = 0; s < m.sectorCount; s++)
        if (m.sectors[s].special == 11)
            exit = true;
    if (!exit)
        out.push_back(Line("--", 0, "There are no exits in this level"));
    // Indexed by player 1 to 8, slot 0 unused. The three columns are the skills printed as E, M
    // and H; "none" counts starts whose flags are zero.
    int skills[9][3] = {}, none[9] = {}, dm = 0;
    for (int t = 0; t < m.thingCount; t++) {
        const Thing& th = m.things[t];
        uint32_t kind = GetThingType(th.type)->kind;
        if (kind == 4096)
            dm++;
        if (kind < 4097 || kind > 4104)
            continue;
        // Kinds 4097 to 4104 become players 1 to 8.
        int p = kind - 4096;
        // Flags 7 add a start to each of the three skills. Flags 8 add nothing here and are not
        // counted in "none" either, so a player with just that start is reported as missing.
        for (int b = 0; b < 3; b++)
            skills[p][b] += (th.flags >> b) & 1;
        none[p] += th.flags == 0;
    }
    std::string missing;
    // Only players 1 to 4 must have a start. The missing ones share a single row, such as "Player
    // 1 3 Starting positions missing."
    for (int p = 1; p <= 4; p++)
        if (!skills[p][0] && !skills[p][1] && !skills[p][2] && !none[p])
            missing += std::to_string(p) + " ";
    if (!missing.empty())
        out.push_back(Line("--", 0, "Player " + missing + "Starting positions missing."));
    for (int p = 1; p <= 8; p++)
        if (none[p])
            out.push_back(Line("--", 0, Str("Player %d invalid skill level", p)));
    // Reports a player who has a start on some skills but not all three; one with an invalid start
    // is left to the row above. The letters follow the word directly: flags 6 give "skillE " with
    // a trailing space, which must stay for the comparison to match.
    for (int p = 1; p <= 4; p++) {
        bool any = skills[p][0] || skills[p][1] || skills[p][2];
        if (any && !none[p] && !(skills[p][0] && skills[p][1] && skills[p][2]))
            out.push_back(Line("--", 0,
                               Str("Player %d missing start for skill", p) + (skills[p][0] ? "" : "E ") +
                                   (skills[p][1] ? "" : "M ") + (skills[p][2] ? "" : "H")));
    }
    for (int p = 1; p <= 8; p++)
        if (skills[p][0] > 1 || skills[p][1] > 1 || skills[p][2] > 1)
            out.push_back(Line("--", 0,
                               Str("Player %d has more than 1 start for skill", p) + (skills[p][0] > 1 ? "E " : "") +
                                   (skills[p][1] > 1 ? "M " : "") + (skills[p][2] > 1 ? "H" : "")));
    // Counts from 4 to 10 give no row.
    if (dm < 4)
        out.push_back(Line("--", 0, Str("Only %d DeathMatch starts present.", dm)));
    if (dm > 10)
        out.push_back(Line("--", 0, Str("There are %d DeathMatch starts", dm)));
}

void TagLines(const ObjectSet& m, std::vector<std::string>& out)
{
    // Multisets are used because a linedef tag check needs to know how many lines carry a tag, not
    // just whether one does.
    std::multiset<int> lineTags, sectorTags;
    for (int i = 0; i < m.lineDefCount; i++)
        lineTags.insert(m.lineDefs[i].tag);
    for (int s = 0; s < m.sectorCount; s++)
        sectorTags.insert(m.sectors[s].tag);
    for (int i = 0; i < m.lineDefCount; i++) {
        const LineDef& l = m.lineDefs[i];
        if (!l.tag && !l.special)
            continue;
        const LineDefType* t = GetLineDefType(l.special, l.args[2]);
        if (l.special && !t->number)
            continue;
        std::string head = Str("LineDef %d %s", i, GetLineDefTypeShortText(&l));
        // A line with a tag but no special gets kind 0, and so its tag is reported as not
        // required.
        int kind = l.special ? (t->tagKind & 0x7FFF) : 0;
        // Types with bit 4 or 16 are exempt from the tag rules, whether or not a tag is set.
        if (kind & (4 | 16))
            continue;
        if (kind == 0) {
            if (l.tag) {
                out.push_back(Line("L ", i, head));
                out.push_back(Line("--", 0, Str("Sector tag %d not required.", l.tag)));
            }
        } else if (!l.tag) {
            // Bit 1 means the type needs a sector tag; the remaining kinds need a linedef tag.
            out.push_back(Line("L ", i,
                               Str((kind & 1) ? "LineDef %d, type %d requires a Sector tag"
                                              : "LineDef %d, type %d requires a LineDef tag",
                                   i, l.special)));
        } else if (!(kind & 1)) {
            // The line's own tag is in the set too, so a count of 1 means no other line carries
            // it.
            if (lineTags.count(l.tag) < 2)
                out.push_back(Line("L ", i, Str("LineDef tag %d not found", l.tag)));
        } else if (!sectorTags.count(l.tag)) {
            out.push_back(Line("L ", i, head));
            out.push_back(Line("L ", i, Str("Sector tag %d not found", l.tag)));
        }
    }
    if (gMapFormat == 1)
        return;  // Doom's sector tags need no linedef
    for (int s = 0; s < m.sectorCount; s++) {
        int g = m.sectors[s].tag;
        // In Doom the tags 666 and 667 are triggered by monster deaths, so a sector may carry them
        // without a linedef.
        if (g && g != 666 && g != 667 && !lineTags.count(g)) {
            out.push_back(Line("S ", s, Str("Sector %d %s", s, GetSectorTypeShortText(m.sectors[s].special))));
            out.push_back(Line("--", 0, Str("LineDef tag %d not found.", g)));
        }
    }
}

// The lines of the list that the second checker covers.
bool Covered(const std::string& line)
{
    // Matched as fragments, because the rows contain changing numbers and names. A new rule in the
    // second checker needs its text here, or its rows are dropped from both sides of the
    // comparison.
    static const char* const kinds[] = {
        "is not closed!",
        "No SideDef ",
        "share the same",
        "-0- length",
        "Some LineDefs have",
        "has no upper texture",
        "has no lower texture",
        "missing normal texture",
        " not found",
        "There are no exits",
        "Player ",
        "DeathMatch starts",
        "requires a ",
        "not required.",
        "Sector tag",
    };
    for (const char* k : kinds)
        if (line.find(k) != std::string::npos)
            return true;
    // The type texts of tag reports: "LineDef n <short>" / "Sector n <short>"
    return false;
}

std::vector<std::string> ExpectedLines(const ObjectSet& m)
{
    // The order of these calls does not affect the test, which sorts the rows before comparing.
    std::vector<std::string> out;
    OpenSectorLines(m, out);
    LineAndVertexLines(m, out);
    TextureLines(m, out);
    ThingLines(m, out);
    TagLines(m, out);
    return out;
}

// --- the run ------------------------------------------------------------------------

std::vector<std::string> RunChainAll() { return RunCheckerButton(IDC_CHECK_CHAIN_ALL); }

struct LevelResult {
    std::string level;
    std::vector<std::string> lines;
};

std::string ListDir()
{
    std::string dir = std::string(VOSK_BINARY_DIR) + "/checks/lists/";
    // The result is ignored, since the directory normally exists after the first call. Only the
    // last path component is created, so the "checks" directory must already be there.
    mkdir(dir.c_str(), 0755);
    return dir;
}

void KeepList(const std::string& wad, const std::string& level)
{
    // "&Save as Text" writes the list into the error log of the program
    // directory; the test keeps a copy per level.
    SaveErrorListAsText(GetErrorListWindow());
    // The name is appended directly, so gProgramDir has to end with a separator.
    std::ifstream in(gProgramDir + "VoskErrorLog");
    std::ofstream out(ListDir() + wad + "_" + level + ".txt");
    out << in.rdbuf();
}

// The parameter selects the wad: 1 for freedoom1, 2 for freedoom2.
class ChainFreedoom : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { ResetChecksForTest(); }
    void TearDown() override
    {
        // googletest also runs TearDown after a skip or a failed ASSERT, so the next wad does not
        // start with this one's windows or files still open.
        CloseErrorList();
        CloseAllWads();
    }
};

TEST_P(ChainFreedoom, EveryLevelListsWhatTheSecondCheckerFinds)
{
    int which = GetParam();
    if (!OpenFreedoom(which))
        GTEST_SKIP() << "freedoom is not installed";
    std::map<std::string, std::vector<std::string>> lists;
    for (const std::string& level : FreedoomLevelNames()) {
        SCOPED_TRACE(level);
        ASSERT_EQ(ReadFreedoomLevel(level.c_str()), 1);
        // Worked out before the chain runs, so the expectation describes the level as it was
        // loaded.
        std::vector<std::string> expected = ExpectedLines(gLevel);
        std::vector<std::string> got;
        // Rows with "may crash" can contain a covered fragment, but the second checker does not
        // produce them.
        for (const std::string& l : RunChainAll())
            if (Covered(l) && l.find("may crash") == std::string::npos)
                got.push_back(l);
        // Must come before CloseErrorList, as the text is saved from the list window. Saving ahead
        // of the comparison also keeps the list when the levels differ.
        KeepList(which == 1 ? "freedoom1" : "freedoom2", level);
        // The type texts of the tag reports ("LineDef 12 W1 Door") are
        // covered through their second line; compare what both name.
        std::vector<std::string> e2;
        for (const std::string& l : expected)
            if (Covered(l))
                e2.push_back(l);
        // The two checkers find things in different orders. Sorted vectors ignore that but, unlike
        // sets, still show a row that is repeated too often or too rarely.
        std::sort(got.begin(), got.end());
        std::sort(e2.begin(), e2.end());
        EXPECT_EQ(got, e2);
        lists[level] = got;
        CloseErrorList();
    }
    if (which == 1) {
        // Fixed findings guard against both checkers agreeing on a wrong or empty result. A level
        // name that was not run yields an empty list here, so the expectation fails.
        auto has = [&](const char* level, const std::string& text) {
            for (const std::string& l : lists[level])
                if (l.find(text) != std::string::npos)
                    return true;
            return false;
        };
        EXPECT_TRUE(has("E3M6", "LineDef 863 and 845 share the same Vertices"));
        EXPECT_TRUE(has("E2M8", "There are no exits in this level"));
        EXPECT_TRUE(has("E3M8", "There are no exits in this level"));
        int over = 0;
        // Both deathmatch rows contain "DeathMatch starts", but just the one for too few begins
        // with "Only ". What remains are levels with more than 10 starts.
        for (auto& l : lists)
            over += has(l.first.c_str(), "DeathMatch starts") && !has(l.first.c_str(), "Only ");
        EXPECT_EQ(over, 9);
    } else {
        auto has = [&](const char* level, const std::string& text) {
            for (const std::string& l : lists[level])
                if (l.find(text) != std::string::npos)
                    return true;
            return false;
        };
        EXPECT_TRUE(has("MAP16", "There are no exits in this level"));
        EXPECT_TRUE(has("MAP30", "There are no exits in this level"));
        EXPECT_TRUE(has("MAP12", "Only 0 DeathMatch starts present."));
    }
    for (auto& l : lists)
        for (const std::string& line : l.second) {
            EXPECT_EQ(line.find("is not closed!"), std::string::npos) << l.first;
            EXPECT_EQ(line.find("-0- length"), std::string::npos) << l.first;
            // Fails just for unknown texture names. For a row without "texture ", such as a
            // missing tag, the position is compared with itself and passes.
            EXPECT_EQ(line.find(" not found"),
                      line.find("texture ") == std::string::npos ? line.find(" not found") : std::string::npos)
                << l.first << " " << line;
        }
}

INSTANTIATE_TEST_SUITE_P(Freedoom, ChainFreedoom, ::testing::Values(1, 2));

}  // namespace
