// texusage.cpp - the texture and flat use of the levels of a work file.
#include "pictures/texusage.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "core/fileio.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/wadread.h"
#include "core/memory.h"
#include "core/wad.h"
#include "pictures/textables.h"
#include "pictures/texchecks.h"
#include "common/messages.h"
#include "common/msglog.h"
#include "common/msgdialog.h"
#include "common/progress.h"
#include "platform/lebytes.h"

// Reports which textures, flats and patches the levels of a WAD use, which names it defines, and
// which of these go unused, with an option to take the unused ones out. ReadTextureWorkFile loads
// the WAD into a directory in memory, and the reports and the cleanup work on that directory, not
// on the file. Level lumps give the used names and TEXTURE1, TEXTURE2 and PNAMES the defined ones.
// The results go to the shared error log, so each report opens it first, sets gErrorLogCount as it
// writes, and ends by showing or closing it.
uint16_t gNumberLists = 1;

namespace {

// Bytes of one SECTORS and one SIDEDEFS record. A sector has its floor flat at byte 4 and its
// ceiling flat at 12; a side has its upper, lower and middle textures at 4, 12 and 20, each name
// filling 8 bytes.
constexpr int32_t kSectorSize = 26, kSideSize = 30;

using WorkLump = TextureWorkLump;

// One level with its lumps. The pointers lead into the TextureWorkDir it was built from, so adding
// or erasing an entry there makes them invalid.
struct WorkLevel {
    std::string name;
    std::vector<const WorkLump*> sectors, sidedefs;
};

// Level marker kinds by position (0 for a plain lump), group sizes in count.
std::vector<int> LevelGroups(const TextureWorkDir& lumps)
{
    // LevelLumpCount takes WadEntry records, so the directory is copied into such an array with
    // only the names filled in.
    std::vector<WadEntry> entries(lumps.size());
    for (size_t i = 0; i < lumps.size(); i++)
        std::memcpy(entries[i].name, lumps[i].name, 8);
    std::vector<int> groups(lumps.size(), 0);
    for (int32_t i = 0; i < (int32_t)lumps.size(); i++) {
        int count = 1;
        if (LevelLumpCount(&entries[(size_t)i], i, (int32_t)entries.size(), &count) <= 0)
            continue;
        // Only the marker gets a value; the lumps inside its group stay 0, so a level is met once.
        // A group of 11 starting at entry 3 sets groups[3] to 11, and the scan goes on at entry
        // 14.
        groups[(size_t)i] = std::max(count, 1);
        i += count - 1;
    }
    return groups;
}

// Gathers the levels in directory order. A marker whose group has neither SECTORS nor SIDEDEFS
// still gives a level, with empty lists, and counts as found.
std::vector<WorkLevel> FindLevels(const TextureWorkDir& lumps)
{
    std::vector<int> groups = LevelGroups(lumps);
    std::vector<WorkLevel> levels;
    for (size_t i = 0; i < lumps.size(); i++) {
        if (!groups[i])
            continue;
        WorkLevel level{lumps[i].name, {}, {}};
        // Starts behind the marker and also stops at the end of the directory, in case the group
        // size reaches beyond it.
        for (size_t k = i + 1; k < i + (size_t)groups[i] && k < lumps.size(); k++) {
            // Compares 7 characters only, so a longer name that begins with SECTORS is taken as
            // well. IsTextureToolLump uses the same test, and the two must agree.
            if (strncasecmp(lumps[k].name, "SECTORS", 7) == 0)
                level.sectors.push_back(&lumps[k]);
            else if (LumpNamesEqual(lumps[k].name, "SIDEDEFS"))
                level.sidedefs.push_back(&lumps[k]);
        }
        levels.push_back(level);
    }
    return levels;
}

// The first entry of that name outside the level groups, or -1.
int32_t FindWorkEntryIndex(const TextureWorkDir& lumps, const char* name)
{
    // The groups are worked out anew on each call, so the result stays right after entries have
    // been erased.
    std::vector<int> groups = LevelGroups(lumps);
    for (size_t i = 0; i < lumps.size(); i++) {
        if (groups[i]) {
            // Together with the loop's own step this lands on the first lump behind the group, so
            // a lump that belongs to a level is not matched by name.
            i += (size_t)groups[i] - 1;
            continue;
        }
        if (LumpNamesEqual(lumps[i].name, name))
            return (int32_t)i;
    }
    return -1;
}

// The pointer is good only until the directory is changed.
const WorkLump* FindWorkLump(const TextureWorkDir& lumps, const char* name)
{
    int32_t at = FindWorkEntryIndex(lumps, name);
    return at < 0 ? nullptr : &lumps[(size_t)at];
}

}  // namespace

// Tells whether a lump name is one that the reports look up by name: level records or texture
// tables. Flat and patch lumps are not covered, as their names are free.
bool IsTextureToolLump(const char* name)
{
    return strncasecmp(name, "SECTORS", 7) == 0 || LumpNamesEqual(name, "SIDEDEFS") ||
           LumpNamesEqual(name, "TEXTURE1") || LumpNamesEqual(name, "TEXTURE2") || LumpNamesEqual(name, "PNAMES");
}

// Reads each lump of the WAD into memory. Returns 1, or 0 after a message; on 0 the directory may
// hold the lumps read before the fault, so the caller must not use it.
int ReadTextureWorkFile(HWND owner, const char* path, TextureWorkDir* lumps)
{
    lumps->clear();
    FILE* in = fopen(path, "rb");
    if (!in) {
        ErrorBox(owner, "** Failed to Open File **\n\n%s", path);
        return 0;
    }
    WadDirectory read;
    bool sound = ReadWadDirectory(in, &read) == WAD_DIR_OK;
    const std::vector<WadDiskEntry>& dir = read.entries;
    for (size_t i = 0; sound && i < dir.size(); i++) {
        const WadDiskEntry& e = dir[i];
        WorkLump l{};
        std::memcpy(l.name, e.name, 8);
        l.size = e.size;
        // The position in the file's directory. It stays as read when RemoveWorkEntry later shifts
        // the entries in memory.
        l.entry = (int32_t)i;
        // A failed read clears sound, which ends the loop after this lump has been added.
        sound = ReadLumpInto(in, e.offset, e.size, &l.bytes);
        lumps->push_back(std::move(l));
    }
    fclose(in);
    if (!sound)
        ErrorBox(owner, "%s is not a whole WAD file: its directory or a lump lies outside it", path);
    return sound ? 1 : 0;
}

namespace {

// Appends the 8-byte names found at the given offsets of each record, duplicates included; callers
// run Distinct before counting.
void CollectNames(const WorkLump* lump, int32_t recordSize, std::initializer_list<int> fields,
                  std::vector<std::string>* names)
{
    // Only whole records are read: a SECTORS lump of 60 bytes gives two records, and its last 8
    // bytes are passed over.
    for (size_t at = 0; at + (size_t)recordSize <= lump->bytes.size(); at += (size_t)recordSize)
        for (int f : fields) {
            const char* name = (const char*)lump->bytes.data() + at + f;
            // A name that starts with '-' means no texture on that part of the side. A full
            // 8-character name has no terminating zero, hence the bounded length.
            if (name[0] != '-')
                names->push_back(std::string(name, strnlen(name, 8)));
        }
}

// Sorts the names ignoring case and drops equal neighbours.
void Distinct(std::vector<std::string>* names)
{
    auto less = [](const std::string& a, const std::string& b) { return strncasecmp(a.c_str(), b.c_str(), 8) < 0; };
    auto same = [](const std::string& a, const std::string& b) { return strncasecmp(a.c_str(), b.c_str(), 8) == 0; };
    // The sort must use the same comparison as the erase below, because std::unique only drops
    // neighbours. Of FLOOR1 and floor1 one spelling remains, and which one is not fixed.
    std::sort(names->begin(), names->end(), less);
    names->erase(std::unique(names->begin(), names->end(), same), names->end());
}

// Writes one log entry with the count set to -1 beforehand. This overwrites the running number, so
// a list that is to count from the start must set gErrorLogCount again afterwards.
void Unnumbered(const char* first, const char* second = nullptr)
{
    gErrorLogCount = -1;
    WriteErrorLog(first, second ? second : "", nullptr);
}

void WriteName(const std::string& name, int numbered)
{
    if (numbered)
        WriteErrorLog(name.c_str(), nullptr);
    else
        Unnumbered(name.c_str(), " ");
}

// Writes a heading, the distinct names and a total; total is a format with one %d. The names come
// by value, so sorting them leaves the caller's vector alone.
void ListNames(const char* heading, std::vector<std::string> names, const char* total, int numbered)
{
    Distinct(&names);
    Unnumbered(heading, "\n");
    // Writing the heading set the count to -1; the list's own numbering starts here.
    gErrorLogCount = 0;
    for (const std::string& n : names)
        WriteName(n, numbered);
    Unnumbered(FormatText(total, (int)names.size()).c_str(), " ");
}

// Ends a report that met no level: the log the caller has opened is closed without being shown,
// and the 0 is the caller's result.
int NoLevels(HWND owner)
{
    CloseErrorLog();
    MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "No Levels", "No levels Found", (const char*)nullptr);
    return 0;
}

}  // namespace

// Merges the names of all levels into one flat list and one texture list, so a flat used in three
// levels is listed and counted once. ReportLevelTextureUse lists each lump by itself instead.
int ReportAllLevelsTextureUse(HWND owner, const char* workPath, const TextureWorkDir& lumps, int numbered)
{
    OpenErrorLog(owner);
    gErrorLogCount = 0;
    Unnumbered(workPath, "\n");
    std::vector<WorkLevel> levels = FindLevels(lumps);
    std::vector<std::string> flats, textures;
    for (const WorkLevel& level : levels) {
        Unnumbered("     Level", level.name.c_str());
        for (const WorkLump* l : level.sectors)
            CollectNames(l, kSectorSize, {12, 4}, &flats);
        for (const WorkLump* l : level.sidedefs)
            CollectNames(l, kSideSize, {4, 12, 20}, &textures);
    }
    if (levels.empty())
        return NoLevels(owner);
    Unnumbered(FormatText("%d Levels Found", (int)levels.size()).c_str(), "\n");
    ListNames("== Flats ==  ", flats, "%d unique Flats used", numbered);
    ListNames("== Textures ==", textures, "%d unique Textures used", numbered);
    ShowErrorLog(owner, "List of WAD Textures and Flats Used", 0);
    return 1;
}

// When the file cannot be read, ReadTextureWorkFile has already told the user and the log is not
// opened.
int ReportAllLevelsTextureUse(HWND owner, const char* workPath, int numbered)
{
    TextureWorkDir lumps;
    return ReadTextureWorkFile(owner, workPath, &lumps) ? ReportAllLevelsTextureUse(owner, workPath, lumps, numbered)
                                                        : 0;
}

// Reports one level, or each level in turn, with separate lists for each lump. Returns 0 after a
// message when nothing matches.
int ReportLevelTextureUse(HWND owner, const char* workPath, const TextureWorkDir& lumps, const char* level,
                          int numbered)
{
    // A null or empty name, or one whose first byte is 1, asks for every level.
    bool all = !level || level[0] == 0 || level[0] == 1;
    OpenErrorLog(owner);
    gErrorLogCount = 0;
    Unnumbered(workPath, "\n");
    int reported = 0;
    for (const WorkLevel& l : FindLevels(lumps)) {
        if (!all && !LumpNamesEqual(l.name.c_str(), level))
            continue;
        Unnumbered("     Level", l.name.c_str());
        reported++;
        for (const WorkLump* s : l.sectors) {
            std::vector<std::string> flats;
            CollectNames(s, kSectorSize, {12, 4}, &flats);
            // A lump shorter than one record gets no list at all, rather than a heading with a
            // total of 0.
            if (s->bytes.size() >= (size_t)kSectorSize)
                ListNames(" == Flats ==", flats, "%d unique Flats used", numbered);
        }
        for (const WorkLump* s : l.sidedefs) {
            std::vector<std::string> textures;
            CollectNames(s, kSideSize, {4, 12, 20}, &textures);
            if (s->bytes.size() >= (size_t)kSideSize)
                ListNames("== Textures ==", textures, "%d unique Textures used", numbered);
        }
        // With a named level only the first match is reported, even if the WAD holds that level
        // twice.
        if (!all)
            break;
    }
    if (!reported) {
        if (all)
            return NoLevels(owner);
        CloseErrorLog();
        MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "Not Level", "Not a Level", "", level,
                      (const char*)nullptr);
        return 0;
    }
    Unnumbered(FormatText("%d Levels Found", reported).c_str(), "\n");
    ShowErrorLog(owner, "List of WAD Textures and Flats Used", 0);
    return 1;
}

int ReportLevelTextureUse(HWND owner, const char* workPath, const char* level, int numbered)
{
    TextureWorkDir lumps;
    return ReadTextureWorkFile(owner, workPath, &lumps) ? ReportLevelTextureUse(owner, workPath, lumps, level, numbered)
                                                        : 0;
}

namespace {

// A copy of a work lump's table that passed the layout check (memory of
// the table operations), else empty.
EditLumpImage TableOf(const WorkLump* l, bool texture)
{
    EditLumpImage t{};
    int32_t entry, offset, count;
    // The entry count is the first 4 bytes, and the table keeps its size as int32_t, so lumps
    // outside these bounds give an empty table.
    if (!l || l->bytes.size() < 4 || l->bytes.size() > 0x7FFFFFFF)
        return t;
    int32_t size = (int32_t)l->bytes.size();
    count = LeI32(l->bytes.data());
    // Dividing the size, instead of multiplying the count by 8, keeps a huge count from
    // overflowing. A PNAMES lump of 20 bytes can hold at most (20 - 4) / 8 = 2 names.
    bool sound = texture ? size >= 28 && FindTextureLayoutFault(l->bytes.data(), size, &entry, &offset) == 0
                         : count >= 0 && count <= (size - 4) / 8;
    // A table without entries also comes back with a null image; ReadWorkTables looks at the count
    // to tell it from a damaged one.
    if (!sound || count <= 0)
        return t;
    t.image = (uint8_t*)MemAllocZeroed(size);
    std::memcpy(t.image, l->bytes.data(), (size_t)size);
    t.size = size;
    t.count = count;
    return t;
}

// The work file's tables, the flat list and the scratch list of patch
// names (a used name is blanked).
struct WorkTables {
    EditLumpImage t1{}, t2{}, pnames{};
    // Just after loading, patches[i] is the name at PNAMES index i. Names are blanked rather than
    // erased so that the positions keep matching.
    std::vector<std::string> flats, patches;
    std::vector<std::string> damaged;  // table lumps whose layout is broken
    WorkTables() = default;
    // The destructor frees the three images, so a copy would free them a second time.
    WorkTables(const WorkTables&) = delete;
    WorkTables& operator=(const WorkTables&) = delete;
    ~WorkTables()
    {
        FreeEditLumpImage(&t1);
        FreeEditLumpImage(&t2);
        FreeEditLumpImage(&pnames);
    }
    // TEXTURE2 is optional and does not count here.
    bool HasTextures() const { return t1.image && pnames.image; }
};

// Byte order, so upper case sorts before lower case, unlike in Distinct. It serves only to order
// names for output.
bool LessBytes(const std::string& a, const std::string& b) { return std::strncmp(a.c_str(), b.c_str(), 8) < 0; }

// TEXTURE1 and PNAMES both, or no table at all.
void ReadWorkTables(const TextureWorkDir& lumps, WorkTables* w)
{
    for (auto [name, table, texture] : {std::tuple{"TEXTURE1", &w->t1, true}, std::tuple{"TEXTURE2", &w->t2, true},
                                        std::tuple{"PNAMES", &w->pnames, false}}) {
        const WorkLump* l = FindWorkLump(lumps, name);
        *table = TableOf(l, texture);
        // A lump too short to hold a count is treated as an empty table, not as a damaged one.
        int32_t count = l && l->bytes.size() >= 4 ? LeI32(l->bytes.data()) : 0;
        // The lump claims entries but TableOf refused it, so its layout is broken.
        if (l && !table->image && count != 0)
            w->damaged.push_back(name);
    }
    // A damaged table leaves all three alone: the others' patch indexes
    // must keep meeting it.
    if (!w->HasTextures() || !w->damaged.empty()) {
        FreeEditLumpImage(&w->t1);
        FreeEditLumpImage(&w->t2);
        FreeEditLumpImage(&w->pnames);
    }
    // Adds nothing when the tables were dropped above, since freeing a table also empties its
    // count.
    for (int32_t i = 0; i < w->pnames.count; i++)
        w->patches.push_back(Name8(EditPnameAt(&w->pnames, i)));
}

// The lumps of size above 0 between the flat markers, sorted.
void CollectPwadFlats(const TextureWorkDir& lumps, std::vector<std::string>* flats)
{
    // The first start marker and the first end marker count, and F_ and FF_ forms may be mixed.
    // With F_START at 10 and F_END at 14 the entries 11 to 13 are looked at; lumps of size 0, such
    // as inner markers, are left out.
    int32_t start = -1, end = -1;
    for (int32_t i = 0; i < (int32_t)lumps.size(); i++) {
        const char* n = lumps[(size_t)i].name;
        if (start < 0 && (LumpNamesEqual(n, "F_START") || LumpNamesEqual(n, "FF_START")))
            start = i;
        if (end < 0 && (LumpNamesEqual(n, "F_END") || LumpNamesEqual(n, "FF_END")))
            end = i;
    }
    // Without the test of start, a WAD with only an end marker would have its lumps from entry 0
    // on taken as flats. A missing end marker, or one before the start, gives no flats.
    for (int32_t i = start + 1; start >= 0 && i < end; i++)
        if (lumps[(size_t)i].size > 0)
            flats->push_back(Name8(lumps[(size_t)i].name));
    std::sort(flats->begin(), flats->end(), LessBytes);
}

// An unnumbered entry of 12 blanks carrying message.
void Notice(const char* message)
{
    gErrorLogCount = -1;
    WriteErrorLog("            ", message, " ", nullptr);
}

// A damaged table is left as it is and counts as missing.
void NoticeDamaged(const WorkTables& w)
{
    for (const std::string& name : w.damaged)
        Notice(FormatText("** %s is damaged: its entries lie outside the lump; it is left as it is **", name.c_str())
                   .c_str());
}

// Leaves gErrorLogCount as it stands, so the entry continues the current numbering.
void Numbered(const std::string& text) { WriteErrorLog(text.c_str(), nullptr); }

void Banner(std::initializer_list<const char*> lines)
{
    for (const char* line : lines)
        Unnumbered((std::string(line) + "\n").c_str());
}

}  // namespace

// Lists what the WAD defines, whether or not a level uses it; the directory is only read. Missing
// tables or flats are noted in the log and the report is still shown, so the result is 1 in each
// case.
int ReportPwadTextureNames(HWND owner, const char* workPath, const TextureWorkDir& lumps, int numbered)
{
    WorkTables w;
    ReadWorkTables(lumps, &w);
    CollectPwadFlats(lumps, &w.flats);
    OpenErrorLog(owner);
    gErrorLogCount = 0;
    const char* banner = "  *************************************************************";
    Banner({banner, "  **   List of Texture, Patch and Flat names defined in PWAD **", banner});
    Unnumbered("PWAD file   ", workPath);
    NoticeDamaged(w);
    if (!w.HasTextures())
        Notice("No TEXTUREx & PNAMES found");
    if (w.flats.empty())
        Notice("No FLATS found");
    gErrorLogCount = -1;
    WriteErrorLog(" ", " ", " ", nullptr);
    if (!w.flats.empty()) {
        Unnumbered(FormatText("    == FLATS == %d (in PWAD)", (int)w.flats.size()).c_str(), " ");
        for (const std::string& f : w.flats)
            WriteName(f, numbered);
    }
    if (w.HasTextures()) {
        std::vector<std::string> names;
        // The entries of both tables go into one list. Names are not made distinct, so a texture
        // defined in both appears twice.
        for (const EditLumpImage* t : {&w.t1, &w.t2})
            for (int32_t i = 0; t->image && i < t->count; i++)
                names.push_back(Name8(TextureEntryName(t, i)));
        std::sort(names.begin(), names.end(), LessBytes);
        Unnumbered(FormatText("\n    == TEXTUREx == %d (PWAD + IWAD)", (int)names.size()).c_str(), " ");
        for (const std::string& n : names)
            WriteName(n, numbered);
    }
    if (!w.patches.empty()) {
        std::vector<std::string> names = w.patches;
        std::sort(names.begin(), names.end(), LessBytes);
        Unnumbered(FormatText("\n    == PNAMES == %d (*=those in PWAD)", (int)names.size()).c_str(), " ");
        // The star marks a patch name for which the WAD itself has a lump outside its levels.
        for (const std::string& n : names)
            WriteName(FindWorkLump(lumps, n.c_str()) ? FormatText("%-8s *", n.c_str()) : n, numbered);
    }
    ShowErrorLog(owner, "List of WAD Texture and Flat names", 0);
    return 1;
}

namespace {

// What the steps of one cleanup share. The field remove only chooses the wording: entries are
// taken out of work and w in both modes, so a caller who wants just a list must pass a directory
// it can throw away.
struct UnusedRun {
    HWND owner;
    TextureWorkDir* work;
    const TextureWorkDir* reference;
    WorkTables* w;
    const EditLumpImage *r1, *r2;
    int remove, prompt;
    const char* Verb() const { return remove ? "deleted" : "extra"; }
};

// Yes 1, Cancel 0, No 2.
int AskDelete(const UnusedRun& run, const char* title, const std::string& name)
{
    // Without prompting, each question counts as answered with Yes.
    return run.prompt ? MessageWindow(run.owner, MSGW_YESCANCELNO | MSGW_CENTER_LINES, title, name.c_str(),
                                      (const char*)nullptr)
                      : 1;
}

// The progress window of one pass over count names.
void ShowPass(HWND owner, const char* format, size_t count)
{
    ShowProgress(owner, FormatText(format, (int)count).c_str(), PROGRESS_OPEN, (int32_t)count);
}

// The 0 is passed up through RunUnused, and ProcessUnusedTextures then closes the log without
// showing it.
int Cancelled()
{
    Numbered(" *** cancelled ***");
    return 0;
}

// Removes the first entry of that name outside the level groups.
int RemoveWorkEntry(TextureWorkDir* lumps, const char* name)
{
    int32_t at = FindWorkEntryIndex(*lumps, name);
    if (at < 0)
        return 0;
    // Later entries move down by one, so indexes and pointers into the directory taken before this
    // call no longer hold.
    lumps->erase(lumps->begin() + at);
    return 1;
}

// 1 deleted, 0 kept or not found, -1 cancelled.
int DeleteTexture(const UnusedRun& run, const std::string& name)
{
    // Searches TEXTURE1 before TEXTURE2 and acts on the first match only.
    for (EditLumpImage* t : {&run.w->t1, &run.w->t2}) {
        int32_t k = FindTextureInTable(t, name.c_str());
        if (k < 0)
            continue;
        int answer = AskDelete(run, "Delete Texture?", name);
        if (answer == 0)
            return -1;
        return answer == 2 ? 0 : RemoveTextureEntry(t, k);
    }
    ErrorBox(run.owner, "DeleteTexture Name %s not Found", name.c_str());
    return 0;
}

// 1 deleted, 0 kept, -1 cancelled.
int DeleteUnusedPname(const UnusedRun& run, const std::string& name)
{
    WorkTables& w = *run.w;
    int32_t p = FindPnameInTable(&w.pnames, name.c_str());
    if (p < 0) {
        Numbered(FormatText("%-8s patch not Found", name.c_str()));
        return 0;
    }
    // Goes through both tables again in full, because removing a PNAMES entry is only right when
    // no texture refers to it.
    int32_t uses = 0;
    for (const EditLumpImage* t : {&w.t1, &w.t2})
        for (int32_t i = 0; t->image && i < t->count; i++)
            for (int32_t j = 0; j < TextureEntryPatchCount(t, i); j++) {
                int16_t x, y, index;
                GetTextureEntryPatch(t, i, j, &x, &y, &index);
                // One reference outside PNAMES keeps the name in place, since removal renumbers
                // references and needs each of them to be valid.
                if (index < 0 || index >= w.pnames.count) {
                    Numbered(FormatText("%-8.8s Invalid patch index = %hd", TextureEntryName(t, i), index));
                    return 0;
                }
                uses += index == p;
            }
    if (uses)
        return 0;
    int answer = AskDelete(run, "Delete PNAMES?", name);
    if (answer == 0)
        return -1;
    // RemoveEditPname also lowers the higher references: with name 5 removed, a reference to 7
    // becomes 6 and still means the same picture.
    return answer == 2 ? 0 : RemoveEditPname(&w.pnames, &w.t1, &w.t2, p);
}

// Writes the tables back into the directory's lumps.
void StoreTable(TextureWorkDir* lumps, const char* name, const EditLumpImage& t)
{
    int32_t at = FindWorkEntryIndex(*lumps, name);
    // A table that was missing, damaged or dropped has no image, so its lump keeps the bytes it
    // had.
    if (at < 0 || !t.image)
        return;
    TextureWorkLump& l = (*lumps)[(size_t)at];
    l.bytes.assign(t.image, t.image + t.size);
    l.size = t.size;
}

// Runs the cleanup in a fixed order: flats, then textures, then patches, because a patch may
// become unused only once its textures are gone. Returns 1 when finished, 0 when there are no
// levels or the user cancels.
int RunUnused(UnusedRun& run, UnusedTextureCounts* counts)
{
    WorkTables& w = *run.w;
    TextureWorkDir& work = *run.work;
    NoticeDamaged(w);
    if (!w.HasTextures()) {
        Notice("** TEXTURE1 not found                 **");
        Notice("** Unused Texture check not possible **");
        Notice("** PNAMES not found                 **");
        Notice("** Unused Patch check not possible **");
    }
    if (w.flats.empty()) {
        Notice("** FLATS not found                 **");
        Notice("** Unused Flat check not possible **");
    }
    std::vector<WorkLevel> levels = FindLevels(work);
    for (const WorkLevel& l : levels)
        Unnumbered("     Level", l.name.c_str());
    if (levels.empty())
        return NoLevels(run.owner);
    Unnumbered(FormatText("%d Levels Found", (int)levels.size()).c_str(), " ");
    std::vector<std::string> usedFlats, usedTextures;
    for (const WorkLevel& level : levels) {
        for (const WorkLump* l : level.sectors)
            CollectNames(l, kSectorSize, {12, 4}, &usedFlats);
        for (const WorkLump* l : level.sidedefs)
            CollectNames(l, kSideSize, {4, 12, 20}, &usedTextures);
    }
    Distinct(&usedFlats);
    Distinct(&usedTextures);
    // The level records are not needed past here; the directory may shrink.
    levels.clear();
    UnusedTextureCounts n;

    Unnumbered(FormatText("    == %d Flats defined in PWAD ==  ", (int)w.flats.size()).c_str(), " ");
    ShowPass(run.owner, "Processing %d level FLATS", usedFlats.size());
    // Blanks each flat that a level uses; what is left afterwards is a candidate for removal.
    for (size_t i = 0; i < usedFlats.size(); i++) {
        StepProgress(run.owner, (int32_t)i, (int32_t)usedFlats.size());
        for (std::string& f : w.flats)
            if (strncasecmp(f.c_str(), usedFlats[i].c_str(), 8) == 0)
                f.clear();
    }
    ShowPass(run.owner, "Processing %d FLATS", w.flats.size());
    for (size_t i = 0; i < w.flats.size(); i++) {
        const std::string& f = w.flats[i];
        StepProgress(run.owner, (int32_t)i, (int32_t)w.flats.size());
        // A flat whose name the reference file also has is kept, even when no level here uses it.
        if (f.empty() || FindWorkLump(*run.reference, f.c_str()))
            continue;
        int answer = AskDelete(run, "Delete FLAT?", f);
        if (answer == 0)
            return Cancelled();
        // Counted before the answer is looked at, so the total of unused flats includes those the
        // user chose to keep.
        n.flats++;
        if (answer == 2)
            Numbered(f);
        else if (!RemoveWorkEntry(&work, f.c_str()))
            Numbered(FormatText("%-8s not found", f.c_str()));
        else
            Numbered(FormatText("%-8s %s", f.c_str(), run.Verb()));
    }
    Unnumbered(FormatText("%d Flats not used", n.flats).c_str(), " ");

    Unnumbered(FormatText("    == %d Textures defined ==  ", w.t1.count + w.t2.count).c_str(), " ");
    auto isLevelTexture = [&](const std::string& name) {
        for (const std::string& u : usedTextures)
            if (strncasecmp(u.c_str(), name.c_str(), 8) == 0)
                return true;
        return false;
    };
    ShowPass(run.owner, "Processing %d Textures", usedTextures.size());
    for (size_t i = 0; i < usedTextures.size(); i++) {
        const std::string& used = usedTextures[i];
        StepProgress(run.owner, (int32_t)i, (int32_t)usedTextures.size());
        if (!w.HasTextures())
            break;
        // The table pointer and the index must change together: the search in TEXTURE2 assigns t
        // within the call, and the loop below reads entry k from that table.
        const EditLumpImage* t = &w.t1;
        int32_t k = FindTextureInTable(t, used.c_str());
        if (k < 0)
            k = FindTextureInTable(t = &w.t2, used.c_str());
        if (k < 0) {
            Unnumbered(FormatText("%8s Texture not found", used.c_str()).c_str(), " ");
            continue;
        }
        for (int32_t j = 0; j < TextureEntryPatchCount(t, k); j++) {
            int16_t x, y, p;
            GetTextureEntryPatch(t, k, j, &x, &y, &p);
            // Blanks by position, which works because no PNAMES entry has been removed yet. An
            // index outside the list is passed over.
            if (p >= 0 && p < (int32_t)w.patches.size())
                w.patches[(size_t)p].clear();
        }
    }
    for (EditLumpImage* t : {&w.t1, &w.t2}) {
        // The count shrinks as entries are deleted, so the progress range is fixed beforehand
        // while the loop tests the current count.
        const int32_t total = t->count;
        ShowPass(run.owner, t == &w.t1 ? "Processing %d TEXTURE1" : "Processing %d TEXTURE2", (size_t)total);
        for (int32_t i = 0; t->image && i < t->count;) {
            StepProgress(run.owner, i, total);
            std::string name = Name8(TextureEntryName(t, i));
            // A texture stays if a level uses it or if either table of the reference file defines
            // it.
            if (isLevelTexture(name) || FindTextureInTable(run.r1, name.c_str()) >= 0 ||
                FindTextureInTable(run.r2, name.c_str()) >= 0) {
                i++;
                continue;
            }
            n.textures++;
            int result = DeleteTexture(run, name);
            if (result < 0)
                return Cancelled();
            // Covers both a No and a name that was not found. The entry is still there, so the
            // index has to advance or the loop would not end.
            if (result == 0) {
                Numbered(name);
                i++;
            } else {
                // The next entry has moved into this place.
                Numbered(FormatText("%-8s %s", name.c_str(), run.Verb()));
            }
        }
    }
    ShowProgress(run.owner, "", PROGRESS_CLOSE, 0);
    Unnumbered(FormatText("%d Textures not used", n.textures).c_str(), " ");

    Unnumbered(FormatText("    == %d Patches defined in PWAD ==  ", (int)w.patches.size()).c_str(), " ");
    for (const std::string& name : w.patches) {
        if (name.empty())
            continue;
        // Looked up by name, because earlier removals in this loop have shifted the PNAMES indexes
        // away from the positions in w.patches.
        int32_t p = FindPnameInTable(&w.pnames, name.c_str());
        // The blanked names cover only textures used by levels. Textures kept for the reference
        // file's sake need their patches too, and the tables as they now stand show that.
        if (p >= 0 && (IsPatchUsedInTextureLump(p, &w.t1) || IsPatchUsedInTextureLump(p, &w.t2)))
            continue;
        int result = DeleteUnusedPname(run, name);
        if (result < 0)
            return Cancelled();
        if (result == 0)
            continue;
        // Counts only names really removed from PNAMES, unlike the flat and texture totals, which
        // include those kept by a No.
        n.patches++;
        // The order matters: the lump is first looked for, and taken out, in the work directory,
        // and the reference file is asked only if it was not there.
        const char* where = RemoveWorkEntry(&work, name.c_str()) ? (run.remove ? "lump deleted" : "lump in PWAD")
                            : FindWorkLump(*run.reference, name.c_str()) ? "lump in IWAD"
                                                                         : "lump not found";
        Numbered(FormatText("%-8s %s + %s", name.c_str(), run.Verb(), where));
    }
    Unnumbered(FormatText("%d Patches not used", n.patches).c_str(), " ");
    if (n.flats || n.textures)
        Banner({"  ********************************************************",
                "  ** Above may be used in Animation or Switch sequences **",
                "  **               Be sure to VERIFY usage              **",
                "  ********************************************************"});
    // The edits so far were made on copies, and only a finished run puts them into the directory.
    // After a cancel work has its old tables, but flat and patch lumps already taken out of it
    // stay out.
    StoreTable(&work, "TEXTURE1", w.t1);
    StoreTable(&work, "TEXTURE2", w.t2);
    StoreTable(&work, "PNAMES", w.pnames);
    if (counts)
        *counts = n;
    return 1;
}

}  // namespace

// Prepares the tables, the log and the reference file for RunUnused and cleans up after it. The
// changes are made to work in memory; saving them is left to the caller.
int ProcessUnusedTextures(HWND owner, const char* referencePath, const char* workPath, TextureWorkDir* work, int remove,
                          int prompt, UnusedTextureCounts* counts)
{
    FILE* probe = fopen(referencePath, "rb");
    if (!probe) {
        ErrorBox(owner, "** Could not open IWAD **\n\n");
        return 0;
    }
    fclose(probe);
    TextureWorkDir reference;
    if (!ReadTextureWorkFile(owner, referencePath, &reference))
        return 0;
    WorkTables w;
    ReadWorkTables(*work, &w);
    CollectPwadFlats(*work, &w.flats);
    // Read singly through TableOf, as only texture names are looked up here and no PNAMES is
    // needed. A missing or damaged reference table comes back empty and so keeps no texture.
    EditLumpImage r1 = TableOf(FindWorkLump(reference, "TEXTURE1"), true);
    EditLumpImage r2 = TableOf(FindWorkLump(reference, "TEXTURE2"), true);
    OpenErrorLog(owner);
    gErrorLogCount = 0;
    const char* banner = "  *************************************************************";
    Banner({banner, "  **   Use the External Viewer to save this to a text file   **",
            "  **   ! Animation or Switch sequence check is up to YOU !   **", banner});
    Unnumbered("Texture file", referencePath);
    Unnumbered("PWAD file   ", workPath);
    UnusedRun run{owner, work, &reference, &w, &r1, &r2, remove, prompt};
    int result = RunUnused(run, counts);
    // A cancel leaves a pass's progress window open.
    ShowProgress(owner, "", PROGRESS_CLOSE, 0);
    FreeEditLumpImage(&r1);
    FreeEditLumpImage(&r2);
    if (result == 1)
        ShowErrorLog(owner, "List of WAD Flats and Patches not Used", 0);
    else
        CloseErrorLog();
    return result;
}

// Runs the cleanup on a directory of its own, which is dropped on return, so the file stays as it
// is and only the log and the counts remain.
int ListUnusedTextures(HWND owner, const char* referencePath, const char* workPath, int32_t* flats, int32_t* textures,
                       int32_t* patches)
{
    TextureWorkDir work;
    if (!ReadTextureWorkFile(owner, workPath, &work))
        return 0;
    UnusedTextureCounts n;
    int result = ProcessUnusedTextures(owner, referencePath, workPath, &work, 0, 0, &n);
    // Each output may be null. The counts are filled only by a finished run; after a failure the
    // outputs get n as it was constructed, so the result has to be looked at first.
    if (flats)
        *flats = n.flats;
    if (textures)
        *textures = n.textures;
    if (patches)
        *patches = n.patches;
    return result;
}
