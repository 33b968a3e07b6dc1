// texusage.cpp - the texture and flat use of the levels of a work file.
#include "pictures/texusage.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/fileio.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "pictures/textables.h"
#include "common/messages.h"

uint16_t gNumberLists = 1;

namespace {

constexpr int32_t kSectorSize = 26, kSideSize = 30;

struct WorkLump {
    char name[9];
    std::vector<uint8_t> bytes;
};

struct WorkLevel {
    std::string name;
    std::vector<const WorkLump*> sectors, sidedefs;
};

// Reads the whole work file; 0 after a message when it is not whole.
int ReadWorkFile(HWND owner, const char* path, std::vector<WorkLump>* lumps)
{
    FILE* in = fopen(path, "rb");
    if (!in) {
        ErrorBox(owner, "** Failed to Open File **\n\n%s", path);
        return 0;
    }
    WadHeader header{};
    int32_t fileSize = GetStreamSize(in, 0);
    bool sound = fileSize >= 12 && WadSeek(in, 0) && WadRead(in, &header, 12) && header.entryCount >= 0 &&
                 header.dirOffset >= 12 && header.entryCount <= (fileSize - 12) / 16 &&
                 (int64_t)header.dirOffset + 16 * (int64_t)header.entryCount <= fileSize;
    std::vector<WadDiskEntry> dir(sound ? (size_t)header.entryCount : 0);
    if (sound && !dir.empty())
        sound = WadSeek(in, header.dirOffset) && WadRead(in, dir.data(), 16 * header.entryCount);
    for (size_t i = 0; sound && i < dir.size(); i++) {
        const WadDiskEntry& e = dir[i];
        sound = e.size >= 0 && e.offset >= 0 && (int64_t)e.offset + e.size <= fileSize;
        WorkLump l{};
        std::memcpy(l.name, e.name, 8);
        l.bytes.resize((size_t)std::max(e.size, 0));
        sound = sound && (e.size == 0 || (WadSeek(in, e.offset) && WadRead(in, l.bytes.data(), e.size)));
        lumps->push_back(std::move(l));
    }
    fclose(in);
    if (!sound)
        ErrorBox(owner, "%s is not a whole WAD file: its directory or a lump lies outside it", path);
    return sound ? 1 : 0;
}

std::vector<WorkLevel> FindLevels(const std::vector<WorkLump>& lumps)
{
    std::vector<WadEntry> entries(lumps.size());
    for (size_t i = 0; i < lumps.size(); i++)
        std::memcpy(entries[i].name, lumps[i].name, 8);
    std::vector<WorkLevel> levels;
    for (int32_t i = 0; i < (int32_t)lumps.size(); i++) {
        int count = 1;
        if (LevelLumpCount(&entries[(size_t)i], i, (int32_t)entries.size(), &count) <= 0)
            continue;
        WorkLevel level{lumps[(size_t)i].name, {}, {}};
        for (int32_t k = i + 1; k < i + count && k < (int32_t)lumps.size(); k++) {
            if (strncasecmp(lumps[(size_t)k].name, "SECTORS", 7) == 0)
                level.sectors.push_back(&lumps[(size_t)k]);
            else if (LumpNamesEqual(lumps[(size_t)k].name, "SIDEDEFS"))
                level.sidedefs.push_back(&lumps[(size_t)k]);
        }
        levels.push_back(level);
        i += count - 1;
    }
    return levels;
}

void CollectNames(const WorkLump* lump, int32_t recordSize, std::initializer_list<int> fields,
                  std::vector<std::string>* names)
{
    for (size_t at = 0; at + (size_t)recordSize <= lump->bytes.size(); at += (size_t)recordSize)
        for (int f : fields) {
            const char* name = (const char*)lump->bytes.data() + at + f;
            if (name[0] != '-')
                names->push_back(std::string(name, strnlen(name, 8)));
        }
}

// Sorts the names ignoring case and drops equal neighbours.
void Distinct(std::vector<std::string>* names)
{
    auto less = [](const std::string& a, const std::string& b) { return strncasecmp(a.c_str(), b.c_str(), 8) < 0; };
    auto same = [](const std::string& a, const std::string& b) { return strncasecmp(a.c_str(), b.c_str(), 8) == 0; };
    std::sort(names->begin(), names->end(), less);
    names->erase(std::unique(names->begin(), names->end(), same), names->end());
}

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

void ListNames(const char* heading, std::vector<std::string> names, const char* total, int numbered)
{
    Distinct(&names);
    Unnumbered(heading, "\n");
    gErrorLogCount = 0;
    for (const std::string& n : names)
        WriteName(n, numbered);
    Unnumbered(FormatText(total, (int)names.size()).c_str(), " ");
}

int NoLevels(HWND owner)
{
    CloseErrorLog();
    MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "No Levels", "No levels Found", (const char*)nullptr);
    return 0;
}

}  // namespace

int ReportAllLevelsTextureUse(HWND owner, const char* workPath, int numbered)
{
    std::vector<WorkLump> lumps;
    if (!ReadWorkFile(owner, workPath, &lumps))
        return 0;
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

int ReportLevelTextureUse(HWND owner, const char* workPath, const char* level, int numbered)
{
    std::vector<WorkLump> lumps;
    if (!ReadWorkFile(owner, workPath, &lumps))
        return 0;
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
            if (s->bytes.size() >= (size_t)kSectorSize)
                ListNames(" == Flats ==", flats, "%d unique Flats used", numbered);
        }
        for (const WorkLump* s : l.sidedefs) {
            std::vector<std::string> textures;
            CollectNames(s, kSideSize, {4, 12, 20}, &textures);
            if (s->bytes.size() >= (size_t)kSideSize)
                ListNames("== Textures ==", textures, "%d unique Textures used", numbered);
        }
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

namespace {

const WorkLump* FindWorkLump(const std::vector<WorkLump>& lumps, const char* name)
{
    std::vector<WadEntry> entries(lumps.size());
    for (size_t i = 0; i < lumps.size(); i++)
        std::memcpy(entries[i].name, lumps[i].name, 8);
    for (int32_t i = 0; i < (int32_t)lumps.size(); i++) {
        int count = 1;
        if (LevelLumpCount(&entries[(size_t)i], i, (int32_t)entries.size(), &count) > 0) {
            i += count - 1;
            continue;
        }
        if (LumpNamesEqual(lumps[(size_t)i].name, name))
            return &lumps[(size_t)i];
    }
    return nullptr;
}

// A table of a lump that passed the layout check, else empty.
EditLumpImage TableOf(const WorkLump* l, bool texture)
{
    EditLumpImage t{};
    int32_t entry, offset;
    if (!l || l->bytes.size() < 4)
        return t;
    t.image = const_cast<uint8_t*>(l->bytes.data());
    t.size = (int32_t)l->bytes.size();
    std::memcpy(&t.count, t.image, 4);
    bool sound = texture ? t.size >= 28 && FindTextureLayoutFault(t.image, t.size, &entry, &offset) == 0
                         : t.count >= 0 && t.count <= (t.size - 4) / 8;
    return sound && t.count > 0 ? t : EditLumpImage{};
}

}  // namespace

int ListUnusedTextures(HWND owner, const char* referencePath, const char* workPath, int32_t* flatsOut,
                       int32_t* texturesOut, int32_t* patchesOut)
{
    std::vector<WorkLump> work, reference;
    if (!ReadWorkFile(owner, workPath, &work))
        return 0;
    FILE* probe = fopen(referencePath, "rb");
    if (!probe) {
        ErrorBox(owner, "** Could not open IWAD **\n\n");
        return 0;
    }
    fclose(probe);
    if (!ReadWorkFile(owner, referencePath, &reference))
        return 0;
    OpenErrorLog(owner);
    gErrorLogCount = 0;
    const char* banner = "  *************************************************************";
    for (const char* line : {banner, "  **   Use the External Viewer to save this to a text file   **",
                             "  **   ! Animation or Switch sequence check is up to YOU !   **", banner})
        Unnumbered(line);
    Unnumbered("Texture file", referencePath);
    Unnumbered("PWAD file   ", workPath);
    std::vector<WorkLevel> levels = FindLevels(work);
    for (const WorkLevel& l : levels)
        Unnumbered("     Level", l.name.c_str());
    if (levels.empty())
        return NoLevels(owner);
    Unnumbered(FormatText("%d Levels Found", (int)levels.size()).c_str());
    std::vector<std::string> usedFlats, usedTextures;
    for (const WorkLevel& level : levels) {
        for (const WorkLump* l : level.sectors)
            CollectNames(l, kSectorSize, {12, 4}, &usedFlats);
        for (const WorkLump* l : level.sidedefs)
            CollectNames(l, kSideSize, {4, 12, 20}, &usedTextures);
    }
    Distinct(&usedFlats);
    Distinct(&usedTextures);
    auto used = [](const std::vector<std::string>& names, const char* name) {
        for (const std::string& n : names)
            if (LumpNamesEqual(n.c_str(), name))
                return true;
        return false;
    };
    // Flats between the flat markers of the work file.
    std::vector<std::string> flats;
    bool inside = false;
    for (const WorkLump& l : work) {
        if (LumpNamesEqual(l.name, "F_START") || LumpNamesEqual(l.name, "FF_START"))
            inside = true;
        else if (LumpNamesEqual(l.name, "F_END") || LumpNamesEqual(l.name, "FF_END"))
            inside = false;
        else if (inside && !l.bytes.empty())
            flats.push_back(std::string(l.name, strnlen(l.name, 8)));
    }
    Unnumbered(FormatText("    == %d Flats defined in PWAD ==  ", (int)flats.size()).c_str());
    int32_t unusedFlats = 0, unusedTextures = 0, unusedPatches = 0;
    gErrorLogCount = 0;
    for (const std::string& f : flats)
        if (!used(usedFlats, f.c_str()) && !FindWorkLump(reference, f.c_str())) {
            WriteErrorLog(FormatText("%-8s extra", f.c_str()).c_str(), nullptr);
            unusedFlats++;
        }
    Unnumbered(FormatText("%d Flats not used", unusedFlats).c_str());
    EditLumpImage t1 = TableOf(FindWorkLump(work, "TEXTURE1"), true);
    EditLumpImage t2 = TableOf(FindWorkLump(work, "TEXTURE2"), true);
    EditLumpImage pnames = TableOf(FindWorkLump(work, "PNAMES"), false);
    EditLumpImage r1 = TableOf(FindWorkLump(reference, "TEXTURE1"), true);
    EditLumpImage r2 = TableOf(FindWorkLump(reference, "TEXTURE2"), true);
    if (!t1.image || !pnames.image)
        t1 = t2 = pnames = EditLumpImage{};
    Unnumbered(FormatText("    == %d Textures defined ==  ", t1.count + t2.count).c_str());
    // Textures no level uses and the reference does not hold; their
    // patches stay unused unless a used texture takes them.
    std::vector<uint8_t> patchUsed((size_t)std::max(pnames.count, 1), 0);
    gErrorLogCount = 0;
    for (const EditLumpImage* t : {&t1, &t2})
        for (int32_t i = 0; t->image && i < t->count; i++) {
            const char* name = TextureEntryName(t, i);
            bool keep = used(usedTextures, std::string(name, strnlen(name, 8)).c_str()) ||
                        FindTextureInTable(&r1, name) >= 0 || FindTextureInTable(&r2, name) >= 0;
            if (!keep) {
                WriteErrorLog(FormatText("%-8.8s extra", name).c_str(), nullptr);
                unusedTextures++;
                continue;
            }
            for (int32_t j = 0; j < TextureEntryPatchCount(t, i); j++) {
                int16_t x, y, p;
                GetTextureEntryPatch(t, i, j, &x, &y, &p);
                if (p >= 0 && p < pnames.count)
                    patchUsed[(size_t)p] = 1;
            }
        }
    Unnumbered(FormatText("%d Textures not used", unusedTextures).c_str());
    Unnumbered(FormatText("    == %d Patches defined in PWAD ==  ", pnames.count).c_str());
    gErrorLogCount = 0;
    for (int32_t i = 0; i < pnames.count; i++) {
        if (patchUsed[(size_t)i])
            continue;
        std::string name(EditPnameAt(&pnames, i), strnlen(EditPnameAt(&pnames, i), 8));
        const char* where = FindWorkLump(work, name.c_str())        ? "extra + lump in PWAD"
                            : FindWorkLump(reference, name.c_str()) ? "extra + lump in IWAD"
                                                                    : "extra + lump not found";
        WriteErrorLog(FormatText("%-8s %s", name.c_str(), where).c_str(), nullptr);
        unusedPatches++;
    }
    Unnumbered(FormatText("%d Patches not used", unusedPatches).c_str());
    if (unusedFlats || unusedTextures)
        for (const char* line : {"  ********************************************************",
                                 "  ** Above may be used in Animation or Switch sequences **",
                                 "  **               Be sure to VERIFY usage              **",
                                 "  ********************************************************"})
            Unnumbered(line);
    if (flatsOut)
        *flatsOut = unusedFlats;
    if (texturesOut)
        *texturesOut = unusedTextures;
    if (patchesOut)
        *patchesOut = unusedPatches;
    ShowErrorLog(owner, "List of WAD Flats and Patches not Used", 0);
    return 1;
}
