// lump_import.cpp - the lump import: freedoom1 and freedoom2 merged into new
// targets, PWADs with PNAMES in other orders merged into a target with its
// own, the directory edits saved, conversions, and damaged sources.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/programdir.h"
#include "core/lumps.h"
#include "lumps/importtarget.h"
#include "common/controlsettings.h"
#include "lumps/lumpimport.h"
#include "lumps/importdlg.h"
#include "lumps/musmidi.h"
#include "lumps/preview.h"
#include "pictures/lumpkinds.h"
#include "pictures/piclumps.h"
#include "pictures/picfiles.h"
#include "lumps/texmerge.h"
#include "lumps/tests/lumps_fixture.h"
#include "platform/backend.h"
#include "platform/dialog.h"
#include "platform/framebuffer.h"
#include "platform/headless.h"
#include "platform/snapshot.h"
#include "platform/window.h"
#include "testsupport/filefaults.h"
#include "testsupport/doomformat.h"
#include "testsupport/wadfixture.h"

namespace {

// One directory entry as read back from a written file, with its bytes copied out. The name ends
// at its first NUL, so an 8-character name keeps all 8 and a padded one comes without the padding.
struct DiskLump {
    std::string name;
    std::vector<uint8_t> bytes;
};

// The lumps of a WAD file that passes the structure check (fault: the one
// fault expected of it, a name copied as the source had it); none when it
// fails otherwise.
std::vector<DiskLump> ReadLumps(const std::string& path, const std::string& fault = "")
{
    // The image is read whole and checked before any of its numbers are used. The loop below takes
    // the count, offsets and sizes as they stand, so it relies on WadStructureFault having come
    // first.
    std::vector<uint8_t> image = ReadWhole(path);
    std::vector<DiskLump> lumps;
    std::string found = WadStructureFault(image);
    EXPECT_EQ(found, fault) << path;
    // EXPECT_EQ records a failure but goes on, so this return keeps an unexpected fault from
    // reaching the unchecked copies below. The caller then sees an empty list and its own size or
    // name checks fail too.
    if (found != fault)
        return lumps;
    // The header holds the signature in bytes 0 to 3, the lump count at 4 and the directory's
    // offset at 8. Each directory entry takes 16 bytes: the lump's offset, its size, then 8 name
    // bytes. A count of 0 gives an empty list, and the directory is not touched.
    int32_t count, dir;
    memcpy(&count, &image[4], 4);
    memcpy(&dir, &image[8], 4);
    for (int32_t i = 0; i < count; i++) {
        int32_t offset, size;
        memcpy(&offset, &image[dir + 16 * i], 4);
        memcpy(&size, &image[dir + 16 * i + 4], 4);
        // Nine zeroed bytes for eight name bytes: a name that fills its field has no NUL of its
        // own in the file, and the ninth byte ends it.
        char name[9] = {};
        memcpy(name, &image[dir + 16 * i + 8], 8);
        lumps.push_back({name, std::vector<uint8_t>(image.begin() + offset, image.begin() + offset + size)});
    }
    return lumps;
}

std::vector<std::string> NamesOf(const std::vector<DiskLump>& lumps)
{
    std::vector<std::string> names;
    for (const DiskLump& l : lumps)
        names.push_back(l.name);
    return names;
}

// Returns the first lump of that name, matched with case, or null. The pointer goes into the
// caller's vector, so that vector must outlive it and must not grow meanwhile; a temporary from
// ReadLumps would leave it dangling.
const DiskLump* Find(const std::vector<DiskLump>& lumps, const std::string& name)
{
    for (const DiskLump& l : lumps)
        if (l.name == name)
            return &l;
    return nullptr;
}

std::vector<uint8_t> Bytes(size_t n, uint8_t v) { return std::vector<uint8_t>(n, v); }

// Builds a PNAMES lump: a 4-byte count, then 8 bytes a name, padded with zeros and cut at 8
// characters. Five names make 4 + 5 * 8 = 44 bytes, the size the merge log is expected to give for
// the merged lump of five.
std::vector<uint8_t> PnamesImage(const std::vector<std::string>& names)
{
    int32_t count = (int32_t)names.size();
    std::vector<uint8_t> p(4);
    memcpy(p.data(), &count, 4);
    for (const std::string& n : names) {
        uint8_t e[8] = {};
        memcpy(e, n.data(), std::min<size_t>(8, n.size()));
        p.insert(p.end(), e, e + 8);
    }
    return p;
}

// A texture for Textures() to write. The patches are indexes into the PNAMES of the same WAD, so
// the same number can mean different patches in two sources. The name must be at most 8
// characters.
struct Tex {
    std::string name;
    std::vector<int16_t> patches;
};

// Builds a TEXTURE1 or TEXTURE2 lump: the count, a table of record offsets, then the records of 22
// bytes plus 10 for each patch. Two textures of one patch each give a table ending at 12, records
// at 12 and 44, and 76 bytes in all.
std::vector<uint8_t> Textures(const std::vector<Tex>& textures)
{
    int32_t count = (int32_t)textures.size();
    std::vector<uint8_t> t(4 + 4 * (size_t)count);
    memcpy(t.data(), &count, 4);
    for (int32_t i = 0; i < count; i++) {
        // Records are appended one after another, so the lump's size before the append is the
        // offset of the record about to be added. It is counted from the start of the lump, as the
        // format wants it.
        int32_t offset = (int32_t)t.size();
        memcpy(&t[4 + 4 * (size_t)i], &offset, 4);
        // The record starts as zeros, which pads the name and leaves the fields not written below
        // at 0, the patch origins among them. The name is copied at its full length, so one past 8
        // characters would run into the next field.
        std::vector<uint8_t> r(22 + 10 * textures[i].patches.size(), 0);
        memcpy(r.data(), textures[i].name.data(), textures[i].name.size());
        // Width and height are both 64, at bytes 12 and 14, and the patch count is at 20. In each
        // 10-byte patch the PNAMES index comes after the two origin coordinates, hence the + 4
        // below.
        int16_t n = (int16_t)textures[i].patches.size(), w = 64;
        memcpy(&r[12], &w, 2);
        memcpy(&r[14], &w, 2);
        memcpy(&r[20], &n, 2);
        for (size_t j = 0; j < textures[i].patches.size(); j++)
            memcpy(&r[22 + 10 * j + 4], &textures[i].patches[j], 2);
        t.insert(t.end(), r.begin(), r.end());
    }
    return t;
}

// Each texture as "name:patch,patch," by the PNAMES it is read with.
std::map<std::string, std::string> Composition(const std::vector<uint8_t>& t, const std::vector<uint8_t>& pnames)
{
    // Turning indexes into patch names makes two lumps comparable though their PNAMES differ in
    // order. Index 1 read with P3, P1 and index 0 read with P1, P2 both come out as "P1,". A name
    // found twice in the lump keeps the later record.
    std::map<std::string, std::string> out;
    std::vector<std::string> names = PnamesNames(pnames);
    int32_t count;
    memcpy(&count, t.data(), 4);
    for (int32_t i = 0; i < count; i++) {
        int32_t offset;
        memcpy(&offset, &t[4 + 4 * (size_t)i], 4);
        int16_t n;
        memcpy(&n, &t[(size_t)offset + 20], 2);
        std::string s;
        for (int16_t j = 0; j < n; j++) {
            int16_t p;
            memcpy(&p, &t[(size_t)offset + 22 + 10 * (size_t)j + 4], 2);
            // An index outside PNAMES becomes "?", so a badly renumbered patch shows up as a
            // difference in the comparison and is not read past the vector.
            s += (p >= 0 && p < (int16_t)names.size() ? names[p] : "?") + ",";
        }
        // strnlen stops at 8 because a name of 8 characters, such as AASHITTY, has no NUL and the
        // width follows directly.
        out[std::string((const char*)&t[offset], strnlen((const char*)&t[offset], 8))] = s;
    }
    return out;
}

// The merge log as it is on disk now, read whole. A log that cannot be opened gives an empty
// string, so a search for an expected line then fails and one for an absent line passes.
std::string MergeLogText()
{
    std::ifstream in(ProgramFilePath("VoskMerge.LOG"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The backend's updates of each of the four source lists.
HWND gSourceLists[4] = {};
// The counter below is handed only the window, so the four lists it looks for and their counts are
// kept at file level. The test that installs it fills in the lists and zeroes the counts first.
int gSourceListUpdates[4] = {};
void CountSourceListUpdate(HWND hwnd)
{
    // The comparison adds 1 for the matching list and 0 for the others. Updates of other windows
    // change nothing.
    for (int i = 0; i < 4; i++)
        gSourceListUpdates[i] += hwnd == gSourceLists[i];
}

// The import keeps its sources, its target and its options in globals that outlive a test. The
// fixture therefore sets each option the tests change to a known value and empties both lists
// before a test, and empties the lists again after it.
class LumpImport : public ::testing::Test {
protected:
    // A fresh temporary directory for each test. SetUp makes it end in a slash, so the tests form
    // paths by plain joining, as in dir + "t.wad".
    std::string dir;
    void SetUp() override
    {
        Reset();
        ClearImportSources();
        CloseImportTarget();
        gImportAllowDuplicates = 0;
        gImportSortTextures = 1;
        gImportPictureKind = 3;
        // Five bytes: the four letters and the NUL that ends them.
        memcpy(gImportHeaderType, "PWAD", 5);
        dir = MakeTempDir();
        if (dir.back() != '/')
            dir += '/';
    }
    void TearDown() override
    {
        ClearImportSources();
        CloseImportTarget();
    }
    // The lump tools' set-up with the file dialogs' preview pane.
    static void Reset()
    {
        // The preview's window class has to be registered before a dialog with a preview pane is
        // opened. A test that opens the dialog again after a reset therefore calls this and not
        // ResetLumpsForTest alone.
        ResetLumpsForTest();
        WNDCLASS wc{};
        wc.lpfnWndProc = PreviewClassProc;
        wc.lpszClassName = "PreviewClass";
        RegisterClass(&wc);
    }
    // Opens (creates) the target; the rows shown.
    std::vector<std::string> Target(const std::string& path)
    {
        // For a path that does not exist yet the target is created and a "PWAD file" message comes
        // up, so the caller has to script its answer first. A new target shows no rows.
        std::vector<std::string> rows;
        EXPECT_EQ(OpenImportTarget(nullptr, path.c_str(), &rows), 1);
        return rows;
    }
    // Save with the target location answered and the log closed.
    int Save(const char* after = "", uint32_t row = TARGET_ROW_NONE)
    {
        // The target location is asked for only when there is something to place. A Save without
        // sources gets a "No Source Files" message instead, which the caller scripts; an answer
        // scripted here would be left over and fail the count of unused answers.
        if (!gImportSources.empty())
            AnswerMessageWindow("Target Location", 1);
        // Scripted for every Save. One that is refused before it shows the log leaves this single
        // answer unused, and EditsDuplicatesAndRefusals counts on that.
        HeadlessAnswer("Merge/Import Log", IDOK);
        return SaveImport(nullptr, after, row);
    }
};

}  // namespace

TEST_F(LumpImport, Freedoom2IntoANewTargetKeepsEveryLump)
{
    std::string target = dir + "all.wad";
    HeadlessAnswer("PWAD file", IDOK);  // "PWAD file ... created"
    EXPECT_TRUE(Target(target).empty());
    ASSERT_EQ(AddImportFile(nullptr, kFreedoom2), 1);
    // A level is one row, however many lumps it has. The file's 3,649 lumps make 3,329 rows: the
    // 320 fewer are the ten lumps after the marker in each of 32 maps.
    EXPECT_EQ(gImportSources.size(), 3329u);
    // Without sorting, TEXTURE1 has to come through byte for byte. Sorting would reorder its
    // records and the comparison below would fail.
    gImportSortTextures = 0;
    ASSERT_EQ(Save(), 1);
    // Zero means that each scripted message did come up. An answer left over would mean a question
    // the import no longer asks.
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    std::vector<DiskLump> source = ReadLumps(kFreedoom2), written = ReadLumps(target);
    ASSERT_EQ(written.size(), 3649u);
    // The texture lumps go first (merged before the rest), every other lump
    // follows in the source's order; all are byte-identical.
    EXPECT_EQ(written[0].name, "PNAMES");
    EXPECT_EQ(written[1].name, "TEXTURE1");
    std::vector<DiskLump> rest;
    for (const DiskLump& l : source)
        if (l.name != "PNAMES" && l.name != "TEXTURE1")
            rest.push_back(l);
    // PNAMES and TEXTURE1 take entries 0 and 1, so the source's other lumps start at 2. The
    // asserts stop at the first mismatch: one lump out of place would shift all that follow and
    // report thousands of failures.
    for (size_t i = 0; i < rest.size(); i++) {
        ASSERT_EQ(written[i + 2].name, rest[i].name) << i;
        ASSERT_EQ(written[i + 2].bytes, rest[i].bytes) << rest[i].name;
    }
    EXPECT_EQ(written[0].bytes, Find(source, "PNAMES")->bytes);
    EXPECT_EQ(written[1].bytes, Find(source, "TEXTURE1")->bytes);
    EXPECT_NE(MergeLogText().find("Total Added= 3329 Duplicates= 0"), std::string::npos);
    // deutex reads it: the same names and sizes.
    auto sortedLines = [](const std::string& text) {
        std::vector<std::string> lines;
        std::stringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // The two texture lumps have moved to the front, so the listings differ in order. Sorting
        // their lines leaves only the names and sizes to compare.
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    EXPECT_EQ(sortedLines(DeutexListing(target)), sortedLines(DeutexListing(kFreedoom2)));

    // Again with "Sort Textures": only TEXTURE1 changes, the first texture
    // staying first, the rest by name. The old file is the backup.
    std::vector<uint8_t> unsorted = ReadWhole(target);
    CloseImportTarget();
    ClearImportSources();
    std::string sortedPath = dir + "sorted.wad";
    HeadlessAnswer("PWAD file", IDOK);
    Target(sortedPath);
    AddImportFile(nullptr, kFreedoom2);
    gImportSortTextures = 1;
    ASSERT_EQ(Save(), 1);
    std::vector<DiskLump> sorted = ReadLumps(sortedPath);
    ASSERT_EQ(sorted.size(), 3649u);
    // Compared entry by entry with the unsorted merge, so this also shows that sorting the
    // textures moves no lump.
    for (size_t i = 0; i < sorted.size(); i++) {
        if (sorted[i].name != "TEXTURE1") {
            EXPECT_EQ(sorted[i].bytes, written[i].bytes) << sorted[i].name;
        }
    }
    std::vector<std::string> names = TextureNames(sorted[1].bytes);
    ASSERT_EQ(names.size(), 903u);
    EXPECT_EQ(names[0], "AASHITTY");
    // The first texture is left out of the order: Doom takes texture number 0 as "no texture", so
    // the record at the front must stay there whatever its name. The comparison ignores case and
    // stops at 8 characters, the width of a name.
    EXPECT_TRUE(std::is_sorted(names.begin() + 1, names.end(), [](const std::string& a, const std::string& b) {
        return strncasecmp(a.c_str(), b.c_str(), 8) < 0;
    }));
    std::vector<std::string> before = TextureNames(written[1].bytes);
    // Sorting both lists takes the order away, so they are equal only if no texture was lost,
    // added or doubled by the sort.
    std::sort(before.begin(), before.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, before) << "the same records";
}

TEST_F(LumpImport, Freedoom1CombinesItsTwoTextureLumps)
{
    std::string target = dir + "doom1.wad";
    HeadlessAnswer("PWAD file", IDOK);
    Target(target);
    ASSERT_EQ(AddImportFile(nullptr, kFreedoom1), 1);
    ASSERT_EQ(Save(), 1);
    std::vector<DiskLump> source = ReadLumps(kFreedoom1), written = ReadLumps(target);
    // Combining the two texture lumps does not lower the count: a small TEXTURE2 takes the place
    // of the one whose textures went into TEXTURE1.
    ASSERT_EQ(written.size(), source.size());
    const DiskLump* t1 = Find(written, "TEXTURE1");
    const DiskLump* t2 = Find(written, "TEXTURE2");
    ASSERT_TRUE(t1 && t2);
    EXPECT_EQ(TextureNames(t1->bytes).size(), 903u);
    // The count and 903 offsets and record heads take 4 + 903 * (4 + 22) = 23,482 bytes. The other
    // 23,640 are the 10-byte patches, 2,364 of them.
    EXPECT_EQ(t1->bytes.size(), 47122u);
    EXPECT_EQ(t2->bytes, MakeDummyTexture2());
    EXPECT_EQ(Find(written, "PNAMES")->bytes, Find(source, "PNAMES")->bytes);
    // Every texture composes of the same patches as in freedoom1.
    std::map<std::string, std::string> was =
        Composition(Find(source, "TEXTURE1")->bytes, Find(source, "PNAMES")->bytes);
    std::map<std::string, std::string> was2 =
        Composition(Find(source, "TEXTURE2")->bytes, Find(source, "PNAMES")->bytes);
    // insert keeps what is there already, so a name found in both lumps would count with its
    // TEXTURE1 patches. The map is what the single merged lump has to equal.
    was.insert(was2.begin(), was2.end());
    EXPECT_EQ(Composition(t1->bytes, Find(written, "PNAMES")->bytes), was);
    // The ports draw every texture of it over freedoom1.
    EXPECT_EQ("", PlayWithPort("/usr/games/dsda-doom", kFreedoom1, target, "E1M1"));
    EXPECT_EQ("", PlayWithPort("/usr/games/chocolate-doom", kFreedoom1, target, "E1M1"));
    std::string log = MergeLogText();
    // These lines are matched as the log writes them, spelling and spaces included, so a change to
    // the log's wording has to be made here too. The PNAMES size is 4 + 994 * 8 = 7,956. The total
    // added counts rows, a level as one.
    for (const char* line : {"Total TEXURE1= 903 size= 47122", "      Add = 162", "      Rep = 0",
                             "Total PNAMES = 994 size= 7956", "Total Added= 2721 Duplicates= 0"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

namespace {

// Every texture of TEXTURE1 and TEXTURE2 of the lumps, by name: its width,
// height and pixels as the tests' own composer draws it from the lumps'
// PNAMES and patches (-1 where no patch covers). missing counts the patch
// names of PNAMES that no lump holds.
std::map<std::string, std::vector<int>> ComposedTextures(const std::vector<DiskLump>& lumps, int* missing)
{
    // Names are compared in capitals, since PNAMES and the directory may write the same patch in
    // different case.
    auto upper = [](std::string s) {
        for (char& c : s)
            c = (char)toupper((unsigned char)c);
        return s;
    };
    std::vector<std::string> pnames;
    std::vector<doomformat::Texture> textures;
    for (const DiskLump& l : lumps) {
        if (l.name == "PNAMES")
            pnames = doomformat::ReadPatchNames(l.bytes);
        // The textures of both lumps go into one list. Both index the same PNAMES, so they can be
        // composed together.
        if (l.name == "TEXTURE1" || l.name == "TEXTURE2") {
            std::vector<doomformat::Texture> list = doomformat::ReadTextures(l.bytes);
            textures.insert(textures.end(), list.begin(), list.end());
        }
    }
    for (std::string& n : pnames)
        n = upper(n);
    std::map<std::string, doomformat::Image> pictures;
    for (const DiskLump& l : lumps) {
        // Only lumps named in PNAMES are decoded. One that is named there but is no picture is
        // left out of the map and so counts as missing below.
        doomformat::Image img;
        if (std::find(pnames.begin(), pnames.end(), upper(l.name)) != pnames.end() &&
            doomformat::ReadPicture(l.bytes, &img))
            pictures[upper(l.name)] = std::move(img);  // the last of a name, as the game finds it
    }
    *missing = 0;
    for (const std::string& n : pnames)
        *missing += !pictures.count(n);
    std::map<std::string, std::vector<int>> out;
    for (const doomformat::Texture& t : textures) {
        // The size goes in front of the pixels. Without it a 64 by 128 texture and a 128 by 64 one
        // with the same run of pixels would compare as equal.
        std::vector<int> drawn = {t.width, t.height};
        std::vector<int> pixels = doomformat::ComposeTexture(t, pnames, pictures, -1);
        drawn.insert(drawn.end(), pixels.begin(), pixels.end());
        out[t.name] = drawn;
    }
    return out;
}

}  // namespace

TEST_F(LumpImport, Freedoom1TexturesComposeAsInFreedoom1)
{
    // The merged TEXTURE1 holds freedoom1's textures of both lumps; each
    // draws the same pixels from the target's own PNAMES and patches as
    // it does in freedoom1.
    std::string target = dir + "doom1.wad";
    HeadlessAnswer("PWAD file", IDOK);
    Target(target);
    ASSERT_EQ(AddImportFile(nullptr, kFreedoom1), 1);
    ASSERT_EQ(Save(), 1);
    std::vector<DiskLump> written = ReadLumps(target), source = ReadLumps(kFreedoom1);
    int missingBefore = 0, missingAfter = 0;
    std::map<std::string, std::vector<int>> was = ComposedTextures(source, &missingBefore);
    // The target's TEXTURE2 is the one-texture dummy; its texture is no
    // freedoom1 texture.
    std::vector<DiskLump> merged;
    for (const DiskLump& l : written)
        if (l.name != "TEXTURE2")
            merged.push_back(l);
    std::map<std::string, std::vector<int>> now = ComposedTextures(merged, &missingAfter);
    ASSERT_EQ(903u, was.size());
    ASSERT_EQ(903u, now.size());
    // The source's PNAMES may name patches it does not hold, so the number need not be 0. The
    // merge must only leave it as it was.
    EXPECT_EQ(missingBefore, missingAfter);
    int drawn = 0, different = 0;
    for (const auto& [name, pixels] : was) {
        auto found = now.find(name);
        if (found == now.end() || found->second != pixels) {
            different++;
            ADD_FAILURE() << name << (found == now.end() ? " is missing" : " draws other pixels");
        }
        // The first two values are the size, so they are left out. A texture counts as drawn when
        // fewer of its pixels are -1 than it has pixels, that is, when at least one patch covers
        // something.
        drawn += std::count(pixels.begin() + 2, pixels.end(), -1) < (long)pixels.size() - 2;
    }
    EXPECT_EQ(0, different);
    EXPECT_EQ(903, drawn) << "every texture has pixels of its patches";
}

TEST_F(LumpImport, SourcesAndTargetsPastThirtyTwoThousandEntries)
{
    // A source of 33,000 small lumps and a level after them: source rows,
    // entry numbers and target rows all pass 32,767.
    const int32_t kLumps = 33000;
    // The name and the 4 bytes of a lump both carry its number, from S00000 to S32999. A lump that
    // lands in the wrong place, or is given another's data, is then seen in either.
    auto lumpName = [](int32_t i) { return FormatText("S%05d", (int)i); };
    auto lumpBytes = [](int32_t i) {
        std::vector<uint8_t> b(4);
        memcpy(b.data(), &i, 4);
        return b;
    };
    WadBuilder big;
    for (int32_t i = 0; i < kLumps; i++)
        big.Add(lumpName(i), lumpBytes(i));
    AddDoomLevel(big, "MAP01", MakeRoom());
    std::string source = big.Write(dir + "big-src.wad"), target = dir + "big.wad";
    HeadlessAnswer("PWAD file", IDOK);
    EXPECT_TRUE(Target(target).empty());
    // Opening a new target already writes a file, and that file has to be a valid WAD with no
    // entries before anything is merged.
    EXPECT_EQ("", WadFileStructureFault(target)) << "the new target's empty directory";
    ASSERT_EQ(AddImportFile(nullptr, source.c_str()), 1);
    ASSERT_EQ(gImportSources.size(), (size_t)kLumps + 1);
    // 32,768 is the first number a signed 16-bit index cannot hold; it would turn into -32,768.
    // Row and entry number are checked separately, as they agree here only because the level comes
    // last.
    EXPECT_STREQ(gImportSources[32768].name, "S32768");
    EXPECT_EQ(gImportSources[32768].index, 32768);
    EXPECT_STREQ(gImportSources.back().name, "MAP01");
    EXPECT_EQ(gImportSources.back().index, kLumps);
    ASSERT_EQ(Save(), 1);
    std::vector<DiskLump> written = ReadLumps(target), expected = ReadLumps(source);
    // 33,000 loose lumps and the 11 of the level, which was one row among the sources.
    ASSERT_EQ(written.size(), (size_t)kLumps + 11);
    for (size_t i = 0; i < written.size(); i++) {
        ASSERT_EQ(written[i].name, expected[i].name) << i;
        ASSERT_EQ(written[i].bytes, expected[i].bytes) << i;
    }
    EXPECT_NE(MergeLogText().find(FormatText("Total Added= %d Duplicates= 0", (int)kLumps + 1)), std::string::npos);

    // The target of 33,011 entries opened again: one row per lump and one
    // for the level, whose lumps keep its row; a file inserted after row
    // 32,800 lands there and every old lump is copied from the target.
    CloseImportTarget();
    ClearImportSources();
    std::vector<std::string> rows = Target(target);
    ASSERT_EQ(rows.size(), (size_t)kLumps + 1);
    EXPECT_EQ(rows[32800], "S32800");
    EXPECT_EQ(rows.back(), "MAP01");
    // The target's list keeps an entry for each lump, and listRow ties it to the row shown. The
    // level's last lump is entry 33,010 and still has row 33,000, its marker's row; the two
    // numbers must not be taken for each other.
    ASSERT_EQ(gImportTargetList.size(), (size_t)kLumps + 11);
    EXPECT_EQ(gImportTargetList.back().fileEntry, kLumps + 10);
    EXPECT_EQ(gImportTargetList.back().listRow, (uint32_t)kLumps);
    // The lump is named after the file, in capitals and without the extension: new.lmp becomes
    // NEW.
    WriteWhole(dir + "new.lmp", Bytes(3, 0xAB));
    ASSERT_EQ(AddImportFile(nullptr, (dir + "new.lmp").c_str()), 1);
    ASSERT_EQ(Save("S32800", 32800), 1);
    std::vector<DiskLump> again = ReadLumps(target);
    ASSERT_EQ(again.size(), (size_t)kLumps + 12);
    EXPECT_EQ(again[32800].name, "S32800");
    EXPECT_EQ(again[32801].name, "NEW");
    EXPECT_EQ(again[32801].bytes, Bytes(3, 0xAB));
    // The expected list is the old one with the new lump put in after S32800. Comparing the whole
    // list then shows that everything behind it moved by exactly one.
    written.insert(written.begin() + 32801, again[32801]);
    for (size_t i = 0; i < again.size(); i++) {
        ASSERT_EQ(again[i].name, written[i].name) << i;
        ASSERT_EQ(again[i].bytes, written[i].bytes) << i;
    }
}

TEST_F(LumpImport, PwadsWithPnamesInOtherOrdersMergeIntoTheTargets)
{
    WadBuilder t, a, b;
    // The target's own patches keep their numbers: P1 stays 0 and P2 stays 1, since its textures
    // already refer to them. Names new to it are added behind.
    t.Add("PNAMES", PnamesImage({"P1", "P2"}))
        .Add("TEXTURE1", Textures({{"AASHITTY", {0}}, {"WALL", {1}}}))
        .Add("P1", Bytes(8, 1))
        .Add("P2", Bytes(8, 2));
    // This source numbers P3 as 0 and P1 as 1. P3 is new and becomes 2 in the target, P1 is there
    // as 0, so TA's indexes 0, 1 have to be written as 2, 0.
    a.Add("PNAMES", PnamesImage({"P3", "P1"})).Add("TEXTURE1", Textures({{"TA", {0, 1}}})).Add("P3", Bytes(8, 3));
    // P4 and P5 are new and become 3 and 4. TB's indexes 1, 0, 2 mean P4, P2, P3 and turn into 3,
    // 1, 2. This WALL replaces the target's, and TC comes from TEXTURE2 but ends up in TEXTURE1.
    // P5 has neither a texture nor a lump, which the check of PNAMES further down needs.
    b.Add("P4", Bytes(8, 4))
        .Add("PNAMES", PnamesImage({"P2", "P4", "P3", "P5"}))
        .Add("TEXTURE1", Textures({{"TB", {1, 0, 2}}, {"WALL", {1}}}))
        .Add("TEXTURE2", Textures({{"TC", {2}}}));
    std::string target = t.Write(dir + "target.wad");
    // Given by patch name, not by number, so the expectation does not depend on how the merge
    // numbers the patches.
    std::map<std::string, std::string> expected = {
        {"AASHITTY", "P1,"}, {"WALL", "P4,"}, {"TA", "P3,P1,"}, {"TB", "P4,P2,P3,"}, {"TC", "P3,"}};
    AnswerMessageWindow("TEXTUREx/PNAMES", 1);
    Target(target);
    AddImportFile(nullptr, a.Write(dir + "a.wad").c_str());
    AddImportFile(nullptr, b.Write(dir + "b.wad").c_str());
    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    std::vector<DiskLump> written = ReadLumps(target);
    std::vector<std::string> names = NamesOf(written);
    EXPECT_EQ(std::count(names.begin(), names.end(), "PNAMES"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "TEXTURE1"), 1);
    const DiskLump* pnames = Find(written, "PNAMES");
    EXPECT_EQ(PnamesNames(pnames->bytes), (std::vector<std::string>{"P1", "P2", "P3", "P4", "P5"}));
    EXPECT_EQ(Composition(Find(written, "TEXTURE1")->bytes, pnames->bytes), expected);
    EXPECT_EQ(TextureNames(Find(written, "TEXTURE1")->bytes)[0], "AASHITTY");
    EXPECT_EQ(Find(written, "TEXTURE2")->bytes, MakeDummyTexture2());
    EXPECT_EQ(ReadWhole(dir + "target.BAK"), t.Image()) << "the old file is the backup";
    EXPECT_NE(MergeLogText().find("Total PNAMES = 5 size= 44"), std::string::npos);

    // Verify Pnames against a.wad: what an independent reckoning finds.
    std::vector<std::string> rows;
    ASSERT_EQ(ReloadImportTarget(nullptr, &rows), 1);
    std::vector<std::string> lumps = NamesOf(ReadLumps(dir + "a.wad"));
    // A patch counts as found if either the checked WAD or the target holds its lump, so the names
    // of both go into one list.
    lumps.insert(lumps.end(), names.begin(), names.end());
    // The patch lists are run together as "P1,P4,P3,P1," and so on. The search below includes the
    // comma, so that P1 would not be found inside a longer name such as P10.
    std::string used;
    for (const auto& [texture, patches] : expected)
        used += patches;
    int unused = 0, missing = 0;
    for (const std::string& p : PnamesNames(pnames->bytes)) {
        unused += used.find(p + ",") == std::string::npos;
        missing += std::find(lumps.begin(), lumps.end(), p) == lumps.end();
    }
    HeadlessAnswer("Merge/Import Log", IDOK);
    ASSERT_EQ(VerifyImportPnames(nullptr, (dir + "a.wad").c_str()), 1);
    std::string log = MergeLogText();
    EXPECT_EQ(unused, 1);
    EXPECT_EQ(missing, 1);
    EXPECT_NE(log.find("PNAMES index=004 Patchname=       P5 not used"), std::string::npos) << log;
    EXPECT_NE(log.find("Total Pnames not Used= 1"), std::string::npos);
    EXPECT_NE(log.find("Texture lump not found for Pname=      P5"), std::string::npos);
    EXPECT_NE(log.find("Total Texture lumps not found=1"), std::string::npos);
    HeadlessAnswer("Merge/Import Log", IDOK);
    // With a path that does not exist the check still shows its log, and the log names the file it
    // could not open.
    VerifyImportPnames(nullptr, (dir + "gone.wad").c_str());
    EXPECT_NE(MergeLogText().find("** Could not open IWAD ** " + dir + "gone.wad"), std::string::npos);
}

TEST_F(LumpImport, EditsDuplicatesAndRefusals)
{
    WadBuilder t;
    AddDoomLevel(t, "MAP01", MakeRoom());
    t.Add("X", Bytes(4, 7)).Add("Y", Bytes(3, 8));
    std::string target = t.Write(dir + "t.wad");
    WadBuilder s;
    RoomLevel room = MakeRoom();
    // One more thing than the target's MAP01 has. The size of THINGS then tells which of the two
    // levels was written.
    room.things.push_back(DoomThingDisk{});
    AddDoomLevel(s, "MAP01", room);
    s.Add("Z", Bytes(5, 9));
    std::string source = s.Write(dir + "s.wad");

    // One round on a fresh copy of the target. setUp lists the sources and scripts the messages,
    // saved is what Save must return, and names is read only when that is 1; a refused round must
    // leave the file's bytes alone.
    struct Case {
        const char* what;
        std::function<void()> setUp;  // sources and answers
        int saved;
        std::vector<std::string> names;  // of the written file (when saved)
    };
    // The setUp functions refer to the test's locals and run within this test. A replacing level
    // does not take the old one's place: with no row given it goes to the end, so X and Y move to
    // the front.
    const std::vector<Case> cases = {
        {"a level whose marker the target has, answered Yes, replaces it",
         [&] {
             AddImportFile(nullptr, source.c_str());
             AnswerMessageWindow("Duplicate", 1);
         },
         1,
         {"X", "Y", "MAP01", "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES", "SECTORS",
          "REJECT", "BLOCKMAP", "Z"}},
        {"with duplicates allowed a duplicate level is refused",
         [&] {
             gImportAllowDuplicates = 1;
             AddImportFile(nullptr, source.c_str());
             HeadlessAnswer("Levels can not be duplicates", IDOK);
         },
         0,
         {}},
        {"a loose file with a level lump's name cancels the import",
         [&] {
             WriteWhole(dir + "things.lmp", Bytes(10, 1));
             AddImportFile(nullptr, (dir + "things.lmp").c_str());
             AnswerMessageWindow("Reserved Name", 1);
         },
         0,
         {}},
        {"a source that is the target (another spelling) is refused",
         [&] {
             AddImportFile(nullptr, (dir + "./t.wad").c_str());
             HeadlessAnswer("duplicates the Target File", IDOK);
         },
         0,
         {}},
        {"Clear then Save with no sources writes an empty directory",
         [&] {
             gImportTargetList.clear();
             AnswerMessageWindow("No Source Files", 1);
         },
         1,
         {}},
        {"a deleted entry is left out; nothing else changes",
         [&] {
             DeleteTargetEntries("X", TARGET_ROW_NONE);
             AnswerMessageWindow("No Source Files", 1);
         },
         1,
         {"MAP01", "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES", "SECTORS", "REJECT",
          "BLOCKMAP", "Y"}},
        {"a source deleted before Save: its lump is left out, the replaced lump kept",
         [&] {
             // The files have to exist when they are listed and be gone when Save reads them. Y
             // was to be replaced, so its old bytes must survive; NEW has nothing to fall back on
             // and is left out. Each unread file brings its own message.
             WriteWhole(dir + "y.lmp", Bytes(2, 5));
             WriteWhole(dir + "new.lmp", Bytes(2, 6));
             AddImportFile(nullptr, (dir + "y.lmp").c_str());
             AddImportFile(nullptr, (dir + "new.lmp").c_str());
             remove((dir + "y.lmp").c_str());
             remove((dir + "new.lmp").c_str());
             AnswerMessageWindow("Duplicate", 1);
             HeadlessAnswer("Could not read", IDOK);
             HeadlessAnswer("Could not read", IDOK);
         },
         1,
         {"MAP01", "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES", "SECTORS", "REJECT",
          "BLOCKMAP", "X", "Y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts from the same bytes with no backup file, so the backup found
        // afterwards can only be this round's.
        WriteWhole(target, t.Image());
        remove((dir + "t.BAK").c_str());
        ClearImportSources();
        gImportAllowDuplicates = 0;
        // The target is opened before setUp runs, since some cases change its list directly.
        Target(target);
        c.setUp();
        EXPECT_EQ(Save(), c.saved);
        std::vector<DiskLump> written = ReadLumps(target);
        if (c.saved) {
            EXPECT_EQ(NamesOf(written), c.names);
            // A replaced level is the source's: its extra thing is there.
            if (const DiskLump* things = Find(written, "THINGS"); things && Find(written, "Z")) {
                // Z comes only from the source WAD, so its presence marks the round in which the
                // level was replaced.
                EXPECT_EQ(things->bytes.size(), room.things.size() * sizeof(DoomThingDisk));
            }
            EXPECT_EQ(ReadWhole(dir + "t.BAK"), t.Image());
            const DiskLump* y = Find(written, "Y");
            // Y is expected with the target's own 3 bytes in each round that keeps it, also in the
            // one where a 2-byte y.lmp was listed to replace it.
            if (y) {
                EXPECT_EQ(y->bytes, Bytes(3, 8));
            }
        } else {
            EXPECT_EQ(ReadWhole(target), t.Image()) << "untouched";
        }
        // Every answer scripted was asked for (the log viewer only on Save).
        EXPECT_EQ(HeadlessUnusedAnswers(), c.saved ? 0 : 1);
        // The leftover log answer of a refused round must not be counted in the next one, which
        // may expect none.
        ResetLumpsForTest();
        CloseImportTarget();
    }
}

// A file already listed is known by identity: another spelling, a symbolic
// link or a second hard link is refused; a copy is another file.
TEST_F(LumpImport, ADuplicateFileIsKnownByIdentity)
{
    WriteWhole(dir + "s.lmp", Bytes(4, 1));
    // The same name length and bytes as s.lmp, but another file. It must be accepted, which shows
    // that contents are not what is compared.
    WriteWhole(dir + "copy.lmp", Bytes(4, 1));
    std::filesystem::create_directories(dir + "sub");
    ASSERT_EQ(symlink((dir + "s.lmp").c_str(), (dir + "sub/link.lmp").c_str()), 0);
    // A hard link has no path to resolve back to the first name. It can be recognised only by the
    // file both names stand for.
    ASSERT_EQ(link((dir + "s.lmp").c_str(), (dir + "hard.lmp").c_str()), 0);
    struct Case {
        const char* path;
        bool duplicate;
    } cases[] = {
        {"s.lmp", true},        {"./s.lmp", true},  {"sub/../s.lmp", true},
        {"sub/link.lmp", true}, {"hard.lmp", true}, {"copy.lmp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ClearImportSources();
        ASSERT_EQ(AddImportFile(nullptr, (dir + "s.lmp").c_str()), 1);
        if (c.duplicate)
            HeadlessAnswer("This File is a Duplicate", IDOK);
        // A refused duplicate also returns 1, so the result does not tell the two apart. The
        // number of listed sources does.
        EXPECT_EQ(AddImportFile(nullptr, (dir + c.path).c_str()), 1);
        EXPECT_EQ(gImportSources.size(), c.duplicate ? 1u : 2u);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
}

TEST_F(LumpImport, PicturesSoundsAndMusicFollowTheOptions)
{
    ResetLumpsForTest(kFreedoom2);
    ClearImportSources();
    std::vector<uint8_t> program = ReadWhole(VOSK_MIDI2MUS_STANDIN);
    ASSERT_FALSE(program.empty());
    WriteWhole(ProgramFilePath("MIDI2MUS.EXE"), program);
    // The converter is started as a program, so the copy needs its execute permission.
    chmod(ProgramFilePath("MIDI2MUS.EXE").c_str(), 0755);
    // The sources: a picture as BMP and as PCX, a WAV, freedoom2's D_RUNNIN
    // as a MIDI file, and a BMP cut short.
    const int w = 12, h = 9;
    // Rows are laid out at DibStride, which rounds each up to the 4 bytes a DIB row needs. The
    // width of 12 happens to need no padding, but the indexing below holds for other widths too.
    std::vector<uint8_t> bits((size_t)DibStride(w) * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            bits[(size_t)y * DibStride(w) + x] = (uint8_t)(16 + x + y * 12);
    std::vector<uint8_t> pcxBits = bits;
    BITMAPINFOHEADER info{};
    info.biSizeImage = (DWORD)bits.size();
    std::string bmp = dir + "Wall_Texture.bmp", pcx = dir + "pcxpic.pcx";
    // The negative height says that the rows run from the top down. The two writers report success
    // differently: the BMP one with 0, the PCX one with 1.
    ASSERT_EQ(SaveBmpFile(nullptr, "PIC", w, -h, &info, bits.data(), nullptr, bmp.data(), 0), 0);
    ASSERT_EQ(SavePcxFile(nullptr, "PIC", w, h, pcxBits.data(), nullptr, pcx.data(), 0), 1);
    std::vector<uint8_t> bmpBytes = ReadWhole(bmp), pcxBytes = ReadWhole(pcx);
    std::vector<uint8_t> wav = Wav(11025, 8, 1, Bytes(400, 0x80));
    WriteWhole(dir + "snd.wav", wav);
    const DiskLump* music = nullptr;
    std::vector<DiskLump> freedoom = ReadLumps(kFreedoom2);
    music = Find(freedoom, "D_RUNNIN");
    // music points into freedoom, which therefore has to stay in scope while it is used.
    ASSERT_TRUE(music);
    // freedoom's music is MIDI, or MUS made MIDI by the editor's converter.
    std::vector<uint8_t> midi = music->bytes;
    if (std::string(midi.begin(), midi.begin() + 3) == "MUS") {
        ASSERT_EQ(ConvertMusScore(music->bytes.data(), music->bytes.size(), 140, 0, &midi), 0);
    }
    WriteWhole(dir + "song.mid", midi);
    // Its header says 60 bytes: a BMP by its look, but its pixels are gone.
    std::vector<uint8_t> cut(bmpBytes.begin(), bmpBytes.begin() + 60);
    // Bytes 2 to 5 of a BMP are the file's size, lowest byte first. Setting them to 60 makes the
    // header agree with the shortened file.
    cut[2] = 60, cut[3] = cut[4] = cut[5] = 0;
    WriteWhole(dir + "cut.bmp", cut);

    struct Case {
        int32_t pictureKind;
        int16_t music, sound;  // 1: converted
        int32_t expectedKind;  // of the BMP's and PCX's lumps
    };
    const std::vector<Case> cases = {
        {3, 1, 1, LUMP_KIND_PIC},  {5, 0, 0, LUMP_KIND_PIC},   {4, 0, 0, LUMP_KIND_PIC}, {6, 0, 0, LUMP_KIND_PIC},
        {2, 0, 0, LUMP_KIND_FLAT}, {20, 0, 0, LUMP_KIND_IMGZ}, {0, 1, 1, LUMP_KIND_BMP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pictureKind);
        std::string target = dir + "conv" + std::to_string(c.pictureKind) + ".wad";
        // The target has a CUT lump: the failed conversion keeps it.
        WadBuilder t;
        t.Add("CUT", Bytes(6, 3));
        t.Write(target);
        ClearImportSources();
        Target(target);
        for (const char* f : {"Wall_Texture.bmp", "pcxpic.pcx", "snd.wav", "song.mid", "cut.bmp"})
            ASSERT_EQ(AddImportFile(nullptr, (dir + f).c_str()), 1);
        // The name is the file's in capitals, cut to 8 characters: Wall_Texture.bmp gives
        // WALL_TEX.
        EXPECT_EQ(std::string(gImportSources[0].name), "WALL_TEX");
        gImportPictureKind = c.pictureKind;
        // Entry 1 of the export kinds governs the music and entry 2 the sounds; 1 asks for
        // conversion and 0 leaves the file as it is.
        gEditorSettings.exportKinds[1] = c.music;
        gEditorSettings.exportKinds[2] = c.sound;
        AnswerMessageWindow("Duplicate", 1);
        // The shortened BMP is read as a picture only when pictures are converted. With kind 0 it
        // is copied as a plain file, so there is no error to answer.
        if (c.pictureKind)
            HeadlessAnswer("DIB Error reading file", IDOK);
        ASSERT_EQ(Save(), 1);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        std::vector<DiskLump> written = ReadLumps(target);
        // The order is the same in every round. When CUT fails to convert, its old lump is written
        // at the place of the source meant to replace it, behind the four others.
        EXPECT_EQ(NamesOf(written), (std::vector<std::string>{"WALL_TEX", "PCXPIC", "SND", "SONG", "CUT"}));
        // The name check above does not stop the test, so this keeps the fixed indexes below
        // inside the vector.
        if (written.size() != 5)
            continue;
        for (int i = 0; i < 2; i++) {
            char extension[5];
            int32_t kind = -1;
            DetectLumpKindBytes(written[i].bytes.data(), (int32_t)written[i].bytes.size(), extension, &kind, nullptr,
                                nullptr, nullptr);
            // With kind 0 each picture stays in the format of its file, so the second one is a
            // PCX. In the other rounds both sources have to give the same kind.
            EXPECT_EQ(kind, c.pictureKind == 0 && i == 1 ? LUMP_KIND_PCX : c.expectedKind) << written[i].name;
        }
        if (c.pictureKind == 0) {
            // RAW: nothing is converted.
            EXPECT_EQ(written[0].bytes, bmpBytes);
            EXPECT_EQ(written[1].bytes, pcxBytes);
            EXPECT_EQ(written[2].bytes, wav);
            EXPECT_EQ(written[3].bytes, midi);
        } else {
            EXPECT_EQ(written[2].bytes, c.sound ? DoomSound(11025, 400, Bytes(400, 0x80)) : wav);
            // A MIDI file begins with MThd and a converted score with MUS, so three bytes are
            // enough to tell them apart.
            EXPECT_EQ(std::string(written[3].bytes.begin(), written[3].bytes.begin() + 3), c.music ? "MUS" : "MTh");
            EXPECT_EQ(written[4].bytes, Bytes(6, 3)) << "the failed conversion kept the old lump";
        }
        CloseImportTarget();
    }
}

TEST_F(LumpImport, PicturesInAnotherPaletteOrderKeepTheirColours)
{
    // BMP and PCX pictures of blue, yellow, red and the transparent
    // magenta, in the game's colours in another order (as a paint program
    // saves them): every pixel becomes the game's index of its colour, the
    // magenta a hole, whatever the picture kind.
    ResetLumpsForTest(kFreedoom2);
    ClearImportSources();
    const std::vector<uint8_t> game = MasterLumpBytes("PLAYPAL");
    const int blue = PaletteIndexOf(game, 0, 0, 255), yellow = PaletteIndexOf(game, 255, 255, 0),
              red = PaletteIndexOf(game, 255, 0, 0), magenta = PaletteIndexOf(game, 255, 0, 255);
    // The pictures use the numbers 1 to 4 for these colours. If one of the game's own indexes were
    // that low, a number copied without looking up its colour could pass as right.
    ASSERT_TRUE(blue > 5 && yellow > 5 && red > 5 && magenta > 5);
    // The four colours come at 1 to 4, in this order. The pixels 1, 2, 3, 4 are then blue, yellow,
    // red and magenta, and have to come out as the game's three indexes and a hole, which
    // ReadPicture gives as -1.
    const std::vector<uint8_t> shuffled = PaletteWithColoursFirst(game, {blue, yellow, red, magenta});
    const int w = 4, h = 2;
    const std::vector<int> pixels = {1, 2, 3, 4, 4, 3, 2, 1};
    const std::vector<int> expected = {blue, yellow, red, -1, -1, red, yellow, blue};
    WriteWhole(dir + "bmppic.bmp", Bmp8(pixels, w, h, shuffled));
    WriteWhole(dir + "pcxpic.pcx", Pcx8(pixels, w, h, shuffled));
    for (int32_t kind : {LUMP_KIND_PIC, LUMP_KIND_SPRITE}) {
        SCOPED_TRACE(kind);
        ClearImportSources();
        const std::string target = dir + "pictures" + std::to_string(kind) + ".wad";
        // An empty WAD is written first, so the target exists and opening it brings up no message
        // about a new file.
        WadBuilder().Write(target);
        Target(target);
        for (const char* f : {"bmppic.bmp", "pcxpic.pcx"})
            ASSERT_EQ(AddImportFile(nullptr, (dir + f).c_str()), 1);
        gImportPictureKind = kind;
        ASSERT_EQ(Save(), 1);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        const std::vector<DiskLump> written = ReadLumps(target);
        ASSERT_EQ(NamesOf(written), (std::vector<std::string>{"BMPPIC", "PCXPIC"}));
        for (const DiskLump& l : written) {
            doomformat::Image picture;
            ASSERT_TRUE(doomformat::ReadPicture(l.bytes, &picture)) << l.name;
            EXPECT_EQ(picture.width, w);
            EXPECT_EQ(picture.height, h);
            EXPECT_EQ(picture.pixels, expected) << l.name;
        }
        CloseImportTarget();
    }
}

TEST_F(LumpImport, TheDialogAddsOpensEditsAndSaves)
{
    WadBuilder t, s;
    t.Add("A", Bytes(1, 1)).Add("B", Bytes(2, 2)).Add("C", Bytes(3, 3));
    std::string target = t.Write(dir + "t.wad");
    AddDoomLevel(s, "MAP01", MakeRoom());
    // A first byte of C8 is not allowed in a lump name, so this one is listed and later written as
    // "bad0".
    s.Add("NEW", Bytes(4, 4)).Add("\xC8X", Bytes(5, 5));
    std::string source = s.Write(dir + "Src.wad");
    auto texts = [](HWND dlg, int id) {
        std::vector<std::string> out;
        int n = (int)SendDlgItemMessage(dlg, id, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; i++) {
            char text[300] = "";
            SendDlgItemMessage(dlg, id, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
            out.push_back(text);
        }
        return out;
    };
    auto text = [](HWND dlg, int id) {
        char buffer[300] = "";
        GetDlgItemText(dlg, id, buffer, sizeof buffer);
        return std::string(buffer);
    };
    // A key pressed in a list: the list asks the dialog, which posts the
    // command it stands for.
    auto key = [](HWND dlg, int id, int vk) {
        // The step is queued and runs after this function has returned, so it takes copies of the
        // window and numbers.
        HeadlessStep([=] {
            SetFocus(GetDlgItem(dlg, id));
            SendMessage(GetDlgItem(dlg, id), WM_KEYDOWN, (WPARAM)vk, 0);
        });
    };
    // LB_SETCURSEL moves the selection without telling the dialog. The LBN_SELCHANGE a real click
    // would bring is sent by hand, or the source line and the preview would stay as they were.
    auto select = [](HWND dlg, int id, int row) {
        SendDlgItemMessage(dlg, id, LB_SETCURSEL, (WPARAM)row, 0);
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), (LPARAM)GetDlgItem(dlg, id));
    };
    HWND seen = nullptr;
    // Controls used from here on: 1027 opens the target, 1024 adds a source, 1217 to 1219 list the
    // sources' names, entry numbers and types, 1220 lists the target's rows, 1168 shows the
    // current source's path, 1177 the preview's caption and 1280 the preview itself.
    HeadlessAnswerWith("Merge/Import Multiple Files", [&](HWND dlg) {
        seen = dlg;
        EXPECT_EQ(text(dlg, 1169), "- Please select a Target File -");
        HeadlessAnswerFile("Target PWAD to receive File Lumps", target.c_str());
        HeadlessClickControl(dlg, 1027);
        EXPECT_EQ(texts(dlg, 1220), (std::vector<std::string>{"A", "B", "C"}));
        EXPECT_EQ(text(dlg, 1171), "Target 3");
        HeadlessAnswerFile("File/Lump To Insert into PWAD", source.c_str());
        HeadlessClickControl(dlg, 1024);
        // The level is one row; the bad name is listed as "bad0".
        EXPECT_EQ(texts(dlg, 1217), (std::vector<std::string>{"MAP01", "NEW", "bad0"}));
        // The number is the lump's entry in its WAD, not its row. MAP01 is entry 0 and its lumps
        // run to 10, so the next row shows 11.
        EXPECT_EQ(texts(dlg, 1218), (std::vector<std::string>{" 0    ", " 11   ", " 12   "}));
        EXPECT_EQ(texts(dlg, 1219), (std::vector<std::string>{"WAD", "WAD", "WAD"}));
        EXPECT_EQ(text(dlg, 1170), "Import\n3");
        // The same file again: refused, the log says so.
        HeadlessAnswerFile("File/Lump To Insert into PWAD", source.c_str());
        HeadlessAnswer("This File is a Duplicate", IDOK);
        HeadlessAnswer("Merge/Import Log", IDOK);
        HeadlessClickControl(dlg, 1024);
        EXPECT_EQ(texts(dlg, 1217).size(), 3u);
        EXPECT_NE(MergeLogText().find("** Duplicate File ignored ** " + source), std::string::npos);
        select(dlg, 1217, 1);
        EXPECT_EQ(text(dlg, 1168), source);
        UpdateWindow(GetDlgItem(dlg, 1280));
        EXPECT_EQ(text(dlg, 1177).substr(0, 10), "NEW LMP ( ") << "the preview's caption";
        // The answer is scripted before the key, as the rename prompt opens while the key's
        // command is being carried out. The name is typed in small letters and has to be stored in
        // capitals.
        HeadlessAnswerWith("Rename NEW", [](HWND input) {
            HeadlessSetEditText(input, 1248, "fresh");
            HeadlessClickControl(input, IDOK);
        });
        key(dlg, 1217, VK_BACK);
        // B goes up ('-'), then the sources go after A.
        HeadlessStep([=] { select(dlg, 1220, 1); });
        // The minus key moves the selected row up by one, which turns A, B, C into B, A, C.
        key(dlg, 1220, VK_OEM_MINUS);
        // A right button press in either list asks to rename its current row.
        HeadlessStep([=] {
            select(dlg, 1220, 0);
            HeadlessAnswer("Rename B", IDCANCEL);
        });
        HeadlessClick(GetDlgItem(dlg, 1220), 5, 30, HEADLESS_RIGHT);
        HeadlessStep([=] {
            select(dlg, 1217, 1);
            HeadlessAnswer("Rename FRESH", IDCANCEL);
        });
        HeadlessClick(GetDlgItem(dlg, 1217), 5, 30, HEADLESS_RIGHT);
        // This runs after the enclosing function has returned, so dlg, its parameter, is copied.
        // The helpers belong to the test itself, which is still inside RunLumpImportDialog, so
        // references to them hold.
        HeadlessStep([&, dlg] {
            EXPECT_EQ(texts(dlg, 1217)[1], "FRESH");
            EXPECT_EQ(texts(dlg, 1220), (std::vector<std::string>{"B", "A", "C"}));
            // Row 1 is now A, and the sources are to go in behind it.
            select(dlg, 1220, 1);
            AnswerMessageWindow("Target Location", 1);
            HeadlessAnswer("Merge/Import Log", IDOK);
            HeadlessClickControl(dlg, IDOK);
            EXPECT_EQ(texts(dlg, 1220), (std::vector<std::string>{"B", "A", "MAP01", "FRESH", "bad0", "C"}));
            HeadlessClickControl(dlg, IDCANCEL);
        });
    });
    RunLumpImportDialog(nullptr);
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    std::vector<DiskLump> written = ReadLumps(target);
    // Three lumps of the target and 13 of the source. B and A are 0 and 1, the level takes 2 to
    // 12, then come FRESH at 13, bad0 at 14 and C at 15.
    ASSERT_EQ(written.size(), 16u);
    EXPECT_EQ(written[0].name, "B");
    EXPECT_EQ(written[13].name, "FRESH");
    EXPECT_EQ(written[13].bytes, Bytes(4, 4));
    EXPECT_EQ(written[14].name, "bad0");
    EXPECT_EQ(ReadWhole(dir + "t.BAK"), t.Image());
}

TEST_F(LumpImport, AddListsAWadOfThousandsOfLumpsInOneStep)
{
    // A PWAD of 3,000 lumps whose last one repeats a name of its own, added
    // after a loose file of another of its names: the desktop mirrors a
    // whole list on each update, so each list takes the rows in a few
    // updates, not one a row; the duplicates are logged as before.
    const int kLumps = 3000;
    WadBuilder big;
    for (int i = 0; i < kLumps; i++)
        big.Add(FormatText("L%05d", i), Bytes(1, (uint8_t)i));
    // A second L00010 within the same WAD. The loose file clashes with L02999, so the two kinds of
    // repeated name, within a source and between sources, are both covered.
    big.Add("L00010", Bytes(1, 1));
    const std::string source = big.Write(dir + "big.wad"), loose = dir + "L02999.lmp";
    WriteWhole(loose, Bytes(2, 2));
    ASSERT_EQ(AddImportFile(nullptr, loose.c_str()), 1);
    HeadlessAnswerWith("Merge/Import Multiple Files", [&](HWND dlg) {
        for (int i = 0; i < 4; i++) {
            gSourceLists[i] = GetDlgItem(dlg, 1216 + i);
            gSourceListUpdates[i] = 0;
        }
        // A copy of the backend with one function exchanged, so that everything else works as
        // before. While it is in use, list updates are counted and not passed on to the backend's
        // own function.
        PlatformBackend counting = *GetPlatformBackend();
        counting.updateControl = CountSourceListUpdate;
        const PlatformBackend* before = GetPlatformBackend();
        SetPlatformBackend(&counting);
        HeadlessAnswerFile("File/Lump To Insert into PWAD", source.c_str());
        HeadlessAnswer("Merge/Import Log", IDOK);
        HeadlessClickControl(dlg, 1024);
        // The copy lives only in this function, so the former backend has to be put back before it
        // ends, or the pointer would refer to a dead object.
        SetPlatformBackend(before);
        for (int i = 0; i < 4; i++) {
            SCOPED_TRACE(1216 + i);
            // The bound does not depend on the number of rows. One update a row would give about
            // 3,000.
            EXPECT_LE(gSourceListUpdates[i], 3);
            // One loose file, 3,000 lumps and the repeated one make 3,002 rows, since a repeated
            // name is logged but still listed. The last row, 3,001, is left selected.
            EXPECT_EQ(SendDlgItemMessage(dlg, 1216 + i, LB_GETCOUNT, 0, 0), kLumps + 2);
            EXPECT_EQ(SendDlgItemMessage(dlg, 1216 + i, LB_GETCURSEL, 0, 0), kLumps + 1);
        }
        // With no sources left there is nothing unsaved, so closing the dialog asks no question.
        ClearImportSources();
        HeadlessClickControl(dlg, IDCANCEL);
    });
    RunLumpImportDialog(nullptr);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    const std::string log = MergeLogText();
    // Each repeated name is logged with the WAD it came from. L00011 occurs once and must not be
    // logged, so the test also fails if every name were reported.
    for (const char* name : {"L02999", "L00010"})
        EXPECT_NE(log.find(std::string(name) + " ** Duplicate Name (rename or allow duplicates) " + source),
                  std::string::npos)
            << name;
    EXPECT_EQ(log.find("L00011 ** Duplicate"), std::string::npos);
}

TEST_F(LumpImport, ExitAsksAboutUnsavedWork)
{
    WadBuilder t;
    t.Add("A", Bytes(1, 1)).Add("B", Bytes(2, 2));
    std::string target = t.Write(dir + "t.wad");
    int rounds = 0;
    HeadlessAnswerWith("Merge/Import Multiple Files", [&](HWND dlg) {
        HeadlessAnswerFile("Target PWAD to receive File Lumps", target.c_str());
        HeadlessClickControl(dlg, 1027);
        SendDlgItemMessage(dlg, 1220, LB_SETCURSEL, 0, 0);
        HeadlessClickControl(dlg, 1032);  // Delete: a directory change
        // No keeps the dialog open, and the second Cancel has to ask the same question again. Both
        // answers being used shows that the first one did not close it.
        HeadlessAnswer("directory changes that were not saved", IDNO);
        HeadlessClickControl(dlg, IDCANCEL);
        rounds++;  // still open
        HeadlessAnswer("directory changes that were not saved", IDYES);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    RunLumpImportDialog(nullptr);
    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(ReadWhole(target), t.Image()) << "nothing written";
}

// Merge-Import on a full disk (a file-size limit stands for it): the Save
// stops with the reason and "left as it was", offers nothing else, leaves
// the target's bytes and no temporary file; a second Save meets the same,
// not duplicates of what the first one merged, and once there is room the
// sources go in once.
TEST_F(LumpImport, AFullDiskKeepsTheTargetAndTheNextSaveStartsAfresh)
{
    const std::string target = WadBuilder().Add("KEEP", Bytes(4, 1)).Write(dir + "t.wad");
    // Four lumps of 9,000 bytes against a limit of 12,000. The header, KEEP and L1 come to 12 + 4
    // + 9,000 = 9,016 bytes and fit; L2 does not, so the write fails partway, with some data
    // already out.
    const std::string source = WadBuilder()
                                   .Add("L1", Bytes(9000, 1))
                                   .Add("L2", Bytes(9000, 2))
                                   .Add("L3", Bytes(9000, 3))
                                   .Add("L4", Bytes(9000, 4))
                                   .Write(dir + "s.wad");
    const std::vector<uint8_t> before = ReadWhole(target);
    Target(target);
    ASSERT_EQ(AddImportFile(nullptr, source.c_str()), 1);
    // The second attempt starts from whatever the first one left in memory. If sources merged by
    // the failed Save stayed in the target's list, it would ask about duplicates, for which no
    // answer is scripted.
    for (int attempt = 0; attempt < 2; attempt++) {
        SCOPED_TRACE(attempt);
        std::string reason;
        CaptureMessageWindow("I/O error", &reason);
        HeadlessAnswer("The file is left as it was", IDOK);
        EXPECT_EQ(WithFileSizeLimit(12000, [&] { return Save(); }), 0);
        // EFBIG is the error a write gets past the file-size limit. Its text has to reach the
        // message, so that the user learns the cause.
        EXPECT_NE(reason.find(strerror(EFBIG)), std::string::npos) << reason;
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        EXPECT_EQ(ReadWhole(target), before);
        // A failed Save must also remove the file it was writing beside the target.
        EXPECT_EQ(HiddenFilesIn(dir), std::vector<std::string>{});
    }
    EXPECT_EQ(HeadlessCountLog("message", "Quit"), 0);
    // Outside the limit now, with the sources still listed from before, so they need not be added
    // again.
    ASSERT_EQ(Save(), 1);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(NamesOf(ReadLumps(target)), (std::vector<std::string>{"KEEP", "L1", "L2", "L3", "L4"}));
}

TEST_F(LumpImport, DamagedSourcesAndTargetsGetMessages)
{
    // Takes the image by value and returns the changed copy, so the cases can all start from the
    // same intact one. The 4 bytes written must lie inside it.
    auto patch = [](std::vector<uint8_t> image, size_t at, int32_t value) {
        memcpy(&image[at], &value, 4);
        return image;
    };
    WadBuilder good;
    good.Add("ONE", Bytes(4, 1)).Add("TWO", Bytes(6, 2));
    const std::vector<uint8_t> image = good.Image();  // directory at 22
    // 82 lumps, then a level of 19 entries (GL nodes and a script).
    WadBuilder big;
    for (int i = 0; i < 82; i++)
        big.Add(FormatText("L%d", (int)i), Bytes(2, (uint8_t)i));
    AddDoomLevel(big, "MAP05", MakeRoom());
    big.Add("BEHAVIOR", Bytes(4, 0)).Add("SCRIPTS", Bytes(3, 0));
    for (const char* gl : {"GL_MAP05", "GL_VERT", "GL_SEGS", "GL_SSECT", "GL_NODES", "GL_PVS"})
        big.Add(gl, Bytes(2, 9));
    WadBuilder names;
    names.Add("EIGHTCHR", Bytes(2, 1))
        .Add(std::string("A\x01Z", 3), Bytes(2, 2))
        .Add(std::string("\x05X", 2), Bytes(1, 3));
    WadBuilder pnames, textures;
    // The count says 1,000 names in a lump that holds two, 20 bytes in all.
    pnames.Add("PNAMES", patch(PnamesImage({"P1", "P2"}), 0, 1000)).Add("TEXTURE1", Textures({{"T", {0}}}));
    // Bytes 4 to 7 of TEXTURE1 are the first texture's offset. 9,999 lies far outside a lump of 4
    // + 4 + 32 = 40 bytes.
    textures.Add("PNAMES", PnamesImage({"P1"})).Add("TEXTURE1", patch(Textures({{"T", {0}}}), 4, 9999));

    struct Case {
        const char* what;
        std::vector<uint8_t> source;
        std::vector<std::pair<const char*, int>> answers;
        int added;                       // AddImportFile's result
        std::vector<std::string> rows;   // listed
        std::vector<std::string> saved;  // written after the target's A (empty: not saved)
        // Handed to ReadLumps, which accepts this one finding and fails on another. Empty means
        // that the written file must be without faults.
        std::string fault = "";          // the structure check's finding in the written file
    };
    const std::vector<Case> cases = {
        {"a count past the file", patch(image, 4, 1 << 24), {{"Directory Error", 1}}, 0, {}, {}},
        {"a directory outside the file", patch(image, 8, 1 << 20), {{"Directory Error", 1}}, 0, {}, {}},
        {"an entry outside the file", patch(image, 22 + 16, 1 << 20), {{"Directory Error", 1}}, 0, {}, {}},
        {"names without NUL or with control bytes",
         names.Image(),
         {},
         1,
         {"EIGHTCHR", "A\x01Z", "bad0"},
         {"A", "EIGHTCHR", "A\x01Z", "bad0"},
         // Only a name whose first byte is invalid is renamed; this one is
         // copied as it stands.
         "entry 2: byte 1 in its name"},
        {"PNAMES counting past its lump",
         pnames.Image(),
         {{"PNAMES size error", IDOK}},
         1,
         {"PNAMES", "TEXTURE1"},
         {"A", "PNAMES", "TEXTURE1"}},
        {"TEXTURE1 offsets outside",
         textures.Image(),
         {{"lies outside the lump", IDOK}},
         1,
         {"PNAMES", "TEXTURE1"},
         {"A", "PNAMES"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetLumpsForTest();
        ClearImportSources();
        WadBuilder t;
        t.Add("A", Bytes(1, 7));
        std::string target = t.Write(dir + "t.wad");
        Target(target);
        WriteWhole(dir + "s.wad", c.source);
        for (const auto& [match, answer] : c.answers)
            HeadlessAnswer(match, answer);
        EXPECT_EQ(AddImportFile(nullptr, (dir + "s.wad").c_str()), c.added);
        std::vector<std::string> rows;
        for (const ImportSourceRow& r : gImportSources)
            rows.push_back(r.name);
        EXPECT_EQ(rows, c.rows);
        // A source refused at Add leaves nothing to save, so its round ends here.
        if (!c.saved.empty()) {
            EXPECT_EQ(Save(), 1);
            EXPECT_EQ(NamesOf(ReadLumps(target, c.fault)), c.saved);
        }
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        CloseImportTarget();
    }

    // The level after 82 lumps comes whole.
    ResetLumpsForTest();
    ClearImportSources();
    std::string target = dir + "big.wad";
    WadBuilder().Write(target);
    Target(target);
    ASSERT_EQ(AddImportFile(nullptr, big.Write(dir + "big-src.wad").c_str()), 1);
    // The 19 entries of the level count as one row, GL lumps and script included, after the 82
    // loose lumps.
    EXPECT_EQ(gImportSources.size(), 83u);
    ASSERT_EQ(Save(), 1);
    std::vector<DiskLump> written = ReadLumps(target), source = ReadLumps(dir + "big-src.wad");
    // 82 + 19 lumps: the row brings all its lumps along, none cut off at the end of the level.
    ASSERT_EQ(written.size(), 101u);
    for (size_t i = 0; i < written.size(); i++)
        EXPECT_EQ(written[i].name, source[i].name);

    // A target whose directory or entry lies is refused and stays as it was.
    for (const std::vector<uint8_t>& lying : {patch(image, 4, 1 << 24), patch(image, 22 + 16, 1 << 20)}) {
        ResetLumpsForTest();
        ClearImportSources();
        WriteWhole(dir + "lying.wad", lying);
        HeadlessAnswer("Directory Error", 1);
        EXPECT_EQ(OpenImportTarget(nullptr, (dir + "lying.wad").c_str(), nullptr), 0);
        // A refused target must not stay open, or a later Save could write to it.
        EXPECT_TRUE(gImportTarget.path.empty());
        EXPECT_EQ(ReadWhole(dir + "lying.wad"), lying);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
}

// The lump of that name in a WAD file on disk.
std::vector<uint8_t> LumpOfFile(const char* path, const char* name)
{
    // The list made for the loop lives until the loop ends, and the bytes are returned as a copy.
    // A name that is not found gives an empty vector, which the caller checks for by size.
    for (const DiskLump& l : ReadLumps(path))
        if (l.name == name)
            return l.bytes;
    return {};
}

TEST_F(LumpImport, DamagedWadsAreNeverReadOutsideTheirFile)
{
    const std::vector<uint8_t> pistol = LumpOfFile(kFreedoom2, "DSPISTOL");
    ASSERT_GT(pistol.size(), 100u);
    // freedoom2's DSPISTOL, then an entry of 1 GiB and one at offset -400.
    WadBuilder w;
    w.Add("DSPISTOL", pistol).Add("BIG", Bytes(8, 1)).Add("NEG", Bytes(8, 2));
    std::vector<uint8_t> damaged = w.Image();
    int32_t dirAt = 0, big = 1 << 30, negative = -400;
    memcpy(&dirAt, &damaged[8], 4);
    // Entry 1 starts 16 bytes into the directory with its size 4 bytes further on; entry 2 starts
    // at 32 with its offset. Entry 0 stays intact, so a refusal must come from looking at the
    // whole directory.
    memcpy(&damaged[dirAt + 16 + 4], &big, 4);
    memcpy(&damaged[dirAt + 32], &negative, 4);
    // 64 bytes claiming an entry of 2 GiB.
    std::vector<uint8_t> claim = {'P', 'W', 'A', 'D', 1, 0, 0, 0, 48, 0, 0, 0};
    claim.resize(48, 7);
    // Offset 12 and size 0x7FFFFFF0. Their sum, 0x7FFFFFFC, still fits in 32 signed bits, so the
    // entry is caught only by comparing it with the file's size, not by an overflow.
    const uint8_t entry[16] = {12, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0x7F, 'H', 'U', 'G', 'E'};
    claim.insert(claim.end(), entry, entry + 16);
    // A directory past the end, and a bare 6-byte signature: WADs by their
    // signature, refused as the damaged WADs they are.
    std::vector<uint8_t> pastEnd = WadBuilder().Add("ONE", Bytes(4, 1)).Image();
    const int32_t beyond = (int32_t)pastEnd.size() + 100;
    memcpy(&pastEnd[8], &beyond, 4);
    // Too short to hold the count and the directory's offset, which end at byte 12.
    const std::vector<uint8_t> signature = {'P', 'W', 'A', 'D', 0, 0};
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"an entry of 1 GiB and one at -400", damaged},
        {"64 bytes claiming 2 GiB", claim},
        {"a directory past the end", pastEnd},
        {"a 6-byte PWAD signature", signature},
    };
    // Each is refused at Add with "Directory Error": nothing is listed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearImportSources();
        WriteWhole(dir + "s.wad", c.bytes);
        AnswerMessageWindow("Directory Error", 1);
        EXPECT_EQ(AddImportFile(nullptr, (dir + "s.wad").c_str()), 0);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        EXPECT_TRUE(gImportSources.empty());
    }

    // A source damaged after it was listed: its preview names the lump and
    // reads nothing.
    ClearImportSources();
    const std::string source = WadBuilder().Add("DSPISTOL", pistol).Write(dir + "pistol.wad");
    HeadlessAnswerWith("Merge/Import Multiple Files", [&](HWND dlg) {
        HeadlessAnswerFile("File/Lump To Insert into PWAD", source.c_str());
        HeadlessClickControl(dlg, 1024);
        // The file is overwritten after its row was listed, so the row's data no longer describes
        // what is on disk. Selecting it makes the preview go back to the file.
        WriteWhole(source, damaged);
        SendDlgItemMessage(dlg, 1217, LB_SETCURSEL, 0, 0);
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(1217, LBN_SELCHANGE), (LPARAM)GetDlgItem(dlg, 1217));
        UpdateWindow(GetDlgItem(dlg, 1280));
        char caption[64] = "";
        GetDlgItemText(dlg, 1177, caption, sizeof caption);
        EXPECT_EQ(std::string(caption).substr(0, 13), "DSPISTOL LMP ");
        HeadlessAnswer("added files that were not saved", IDYES);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    RunLumpImportDialog(nullptr);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    // The intact pistol sound would be played when its row is selected. Silence shows that the
    // preview used nothing from the damaged file.
    EXPECT_EQ(HeadlessCountLog("sound", ""), 0) << "nothing played";
    EXPECT_EQ(HeadlessCountLog("message", "Seek errorcode"), 0);
}

TEST_F(LumpImport, TargetCommandsRefuseWhatWouldBreakTheFile)
{
    WadBuilder t;
    t.Add("A", Bytes(1, 1));
    AddDoomLevel(t, "MAP01", MakeRoom());
    for (const char* gl : {"GL_MAP01", "GL_VERT", "GL_SEGS", "GL_SSECT", "GL_NODES"})
        t.Add(gl, Bytes(2, 9));
    t.Add("B", Bytes(2, 2));
    std::string target = t.Write(dir + "t.wad");
    // Scripts one prompt: it types the name and presses OK. The name is copied as a pointer, which
    // holds because the callers pass literals.
    auto typed = [](const char* prompt, const char* name) {
        HeadlessAnswerWith(prompt, [name](HWND input) {
            HeadlessSetEditText(input, 1248, name);
            HeadlessClickControl(input, IDOK);
        });
    };
    // One command on one selected row, on the same file each time. rows is what the target list
    // must show afterwards; for a refused command that is the unchanged list.
    struct Case {
        const char* what;
        int row;      // selected target row
        int command;  // button
        std::function<void()> answers;
        std::vector<std::string> rows;  // afterwards
    };
    const std::vector<Case> cases = {
        {"a GL level's name is at most 5 characters",
         1,
         1031,
         [&] {
             // The level's GL marker is its name behind "GL_", and with 8 characters to a lump
             // name only 5 are left. MAP0001 has 7, so it is refused and the prompt comes again.
             typed("Rename MAP01", "MAP0001");
             HeadlessAnswer("GL Level", IDOK);
             HeadlessAnswer("is a GL enabled level", IDCANCEL);  // asked again with the refusal
         },
         {"A", "MAP01", "B"}},
        {"a lump cannot take a level lump's name",
         0,
         1031,
         [&] {
             typed("Rename A", "THINGS");
             HeadlessAnswer("Reserved Name", IDOK);
             HeadlessAnswer("Rename A", IDCANCEL);
         },
         {"A", "MAP01", "B"}},
        {"nor a name in use",
         0,
         1031,
         [&] {
             typed("Rename A", "B");
             HeadlessAnswer("Lump Name in Use", IDOK);
             HeadlessAnswer("is already in use", IDCANCEL);
         },
         {"A", "MAP01", "B"}},
        {"renaming the GL level renames its GL_ lump",
         1,
         1031,
         [&] { typed("Rename MAP01", "MAP02"); },
         {"A", "MAP02", "B"}},
        {"Up on the first row does nothing", 0, 1037, [] {}, {"A", "MAP01", "B"}},
        {"Dn on the last row does nothing", 2, 1038, [] {}, {"A", "MAP01", "B"}},
        {"Dn moves a level whole", 1, 1038, [] {}, {"A", "B", "MAP01"}},
        {"Insert after a level goes behind its lumps",
         1,
         1034,
         [&] {
             HeadlessAnswerWith("LumpInsertOption", [](HWND d) {
                 HeadlessSetEditText(d, 1248, "C");
                 HeadlessClickControl(d, IDOK);
             });
         },
         {"A", "MAP01", "C", "B"}},
        {"Delete takes a level with its lumps", 1, 1032, [] {}, {"A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows;
        std::vector<std::string> names;
        HeadlessAnswerWith("Merge/Import Multiple Files", [&](HWND dlg) {
            HeadlessAnswerFile("Target PWAD to receive File Lumps", target.c_str());
            HeadlessClickControl(dlg, 1027);
            SendDlgItemMessage(dlg, 1220, LB_SETCURSEL, (WPARAM)c.row, 0);
            // The answers have to be in place before the button is pressed, since the prompts open
            // while it is being handled.
            c.answers();
            HeadlessClickControl(dlg, c.command);
            int n = (int)SendDlgItemMessage(dlg, 1220, LB_GETCOUNT, 0, 0);
            for (int i = 0; i < n; i++) {
                char text[16] = "";
                SendDlgItemMessage(dlg, 1220, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
                rows.push_back(text);
            }
            // The rows show a level as its marker only. The lumps behind it, GL_MAP02 among them,
            // are seen only in the target's own list.
            for (const ImportTargetEntry& e : gImportTargetList)
                names.push_back(std::string(e.name, strnlen(e.name, 8)));
            // Only a command that changed the directory makes the exit ask. For a refused one no
            // answer is scripted, as it would stay unused.
            if (gImportTarget.changes)
                HeadlessAnswer("directory changes that were not saved", IDYES);
            HeadlessClickControl(dlg, IDCANCEL);
        });
        RunLumpImportDialog(nullptr);
        EXPECT_EQ(rows, c.rows);
        if (c.rows[1] == "MAP02") {
            EXPECT_NE(std::find(names.begin(), names.end(), "GL_MAP02"), names.end());
        }
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        // The dialog is opened again in the next round, so the preview's class has to be
        // registered along with the reset.
        Reset();
    }
}

TEST_F(LumpImport, ThePreviewShowsPicturesAndPlaysSounds)
{
    const int w = 40, h = 30;
    std::vector<uint8_t> bits((size_t)DibStride(w) * h);
    // The left half has index 176 and the right half 112, and the palette below gives each index a
    // colour of its own.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            bits[(size_t)y * DibStride(w) + x] = (uint8_t)(x < w / 2 ? 176 : 112);
    BITMAPINFOHEADER info{};
    info.biSizeImage = (DWORD)bits.size();
    std::string bmp = dir + "picture.bmp", wav = dir + "noise.wav";
    RGBQUAD colours[256];
    for (int i = 0; i < 256; i++)
        colours[i] = RGBQUAD{(uint8_t)i, 0, (uint8_t)(255 - i), 0};
    ASSERT_EQ(SaveBmpFile(nullptr, "PIC", w, -h, &info, bits.data(), colours, bmp.data(), 0), 0);
    WriteWhole(wav, Wav(11025, 8, 1, Bytes(4000, 0x90)));
    HeadlessAnswerWith("Merge/Import Multiple Files", [&](HWND dlg) {
        for (const std::string& f : {bmp, wav}) {
            HeadlessAnswerFile("File/Lump To Insert into PWAD", f.c_str());
            HeadlessClickControl(dlg, 1024);
        }
        char caption[64] = "";
        for (int row = 0; row < 2; row++) {
            SendDlgItemMessage(dlg, 1217, LB_SETCURSEL, (WPARAM)row, 0);
            SendMessage(dlg, WM_COMMAND, MAKEWPARAM(1217, LBN_SELCHANGE), (LPARAM)GetDlgItem(dlg, 1217));
            UpdateWindow(GetDlgItem(dlg, 1280));
            GetDlgItemText(dlg, 1177, caption, sizeof caption);
            if (row == 0) {
                // The number after the comma is the file's size: 14 bytes of file header, 40 of
                // picture header, 256 * 4 of palette and 40 * 30 of pixels make 2,278. For the WAV
                // it is 44 bytes of header and 4,000 of samples.
                EXPECT_STREQ(caption, "PICTURE BMP ( 0,2278 )");
                // The picture is saved for looking at and is not compared with anything. What the
                // test checks is the caption.
                SaveWindowPng(GetDlgItem(dlg, 1280), VOSK_BINARY_DIR "/lumps/import-preview-bmp.png");
            } else {
                EXPECT_STREQ(caption, "NOISE WAV ( 0,4044 )");
            }
        }
        HeadlessAnswer("added files that were not saved", IDYES);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    RunLumpImportDialog(nullptr);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_GT(HeadlessCountLog("sound", ""), 0) << "the WAV played";
}

// Clear empties the sources: the preview, its caption and the current
// source's line show nothing of the rows that were there.
TEST_F(LumpImport, ClearEmptiesThePreview)
{
    std::string wav = dir + "noise.wav";
    WriteWhole(wav, Wav(11025, 8, 1, Bytes(4000, 0x90)));
    HeadlessAnswerWith("Merge/Import Multiple Files", [&](HWND dlg) {
        HeadlessAnswerFile("File/Lump To Insert into PWAD", wav.c_str());
        HeadlessClickControl(dlg, 1024);
        HWND pane = GetDlgItem(dlg, 1280);
        UpdateWindow(pane);
        EXPECT_EQ(GetWindowTextString(GetDlgItem(dlg, 1177)), "NOISE WAV ( 0,4044 )");
        EXPECT_EQ(GetWindowTextString(GetDlgItem(dlg, 1168)), wav);
        HeadlessClickControl(dlg, 1028);
        UpdateWindow(pane);
        EXPECT_EQ(GetWindowTextString(GetDlgItem(dlg, 1177)), "");
        EXPECT_EQ(GetWindowTextString(GetDlgItem(dlg, 1168)), "");
        // A reference to the pane's live pixels, taken after UpdateWindow so that the drawing
        // asked for by Clear has been done.
        const std::vector<uint32_t>& px = GetWindowFramebuffer(pane)->pixels;
        ASSERT_FALSE(px.empty());
        // An empty pane is one colour, whichever that is, so all pixels are counted against the
        // first.
        EXPECT_EQ(std::count(px.begin(), px.end(), px[0]), (std::ptrdiff_t)px.size()) << "the pane is empty";
        // Clear also removes the added file from the unsaved work, so no question is scripted for
        // closing the dialog.
        HeadlessClickControl(dlg, IDCANCEL);
    });
    RunLumpImportDialog(nullptr);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}
