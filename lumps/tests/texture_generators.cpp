// texture_generators.cpp - wall textures made from picture files, flats
// and picture lumps over freedoom2: names, candidates, the flat layouts,
// the targets written (checked by deutex and played by chocolate-doom),
// and pictures that fail to convert.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <strings.h>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/iwad.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "lumps/texgen.h"
#include "lumps/preview.h"
#include "lumps/texgendlg.h"
#include "lumps/tests/lumps_fixture.h"
#include "common/msgwindow.h"
#include "pictures/picfiles.h"
#include "platform/framebuffer.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "testsupport/wadfixture.h"

namespace {

// An owned copy of one lump as it stands in a written file. The tests hold these after the file
// image is gone, so nothing here points into it.
struct DiskLump {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Builds a little-endian value byte by byte, so p needs no alignment. The top byte is widened to
// unsigned first because shifting it as an int could run into the sign bit; FE FF FF FF still
// comes out as -2.
int32_t Get32(const uint8_t* p) { return (int32_t)(p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24); }
// The cast to int16_t brings the sign back: FF FF gives -1, not 65535. That matters for patch
// origins, which may be negative.
int16_t Get16(const uint8_t* p) { return (int16_t)(p[0] | p[1] << 8); }

// Parses the WAD directory directly from the bytes on disk, not through the program's own lump
// tables, so a test sees what was really written. Lumps come back in directory order, which lets
// tests check them by index. Only the header's size is checked; counts and offsets are used as
// they stand, so the path must name a well-formed WAD.
std::vector<DiskLump> ReadLumps(const std::string& path)
{
    const std::vector<uint8_t> image = ReadWhole(path);
    std::vector<DiskLump> lumps;
    // A file shorter than the 12-byte header gives an empty list, which the callers' checks on the
    // lump count then report.
    if (image.size() < 12)
        return lumps;
    const int32_t count = Get32(&image[4]), dir = Get32(&image[8]);
    for (int32_t i = 0; i < count; i++) {
        // A directory entry is 16 bytes: data offset at 0, data size at 4, name at 8. Entry 2
        // therefore starts 32 bytes after the directory's start.
        const uint8_t* d = &image[dir + 16 * i];
        // Nine bytes for an eight-byte name: a name that uses all eight has no terminator on disk,
        // and the ninth byte, left at zero, supplies it.
        char name[9] = {};
        memcpy(name, d + 8, 8);
        lumps.push_back(
            {name, std::vector<uint8_t>(image.begin() + Get32(d), image.begin() + Get32(d) + Get32(d + 4))});
    }
    return lumps;
}

// Returns the first lump whose name matches exactly, case included, or nullptr. The pointer goes
// into the caller's vector and holds only as long as that vector is neither changed nor destroyed.
const DiskLump* Find(const std::vector<DiskLump>& lumps, const std::string& name)
{
    for (const DiskLump& l : lumps)
        if (l.name == name)
            return &l;
    return nullptr;
}

// A Doom picture's pixels, width x height, -1 for holes.
std::vector<int> Pixels(const std::vector<uint8_t>& pic, int* width, int* height)
{
    *width = Get16(&pic[0]);
    *height = Get16(&pic[2]);
    // Every pixel starts as a hole and posts overwrite what they cover. Zero could not serve as
    // the mark, since it is a real palette index.
    std::vector<int> out((size_t)*width * *height, -1);
    for (int x = 0; x < *width; ++x) {
        // The table of column offsets follows the 8-byte header, four bytes a column, and each
        // offset counts from the start of the picture.
        size_t at = (size_t)Get32(&pic[8 + 4 * x]);
        // Starts at -1 so that a first post at row 0 is read as absolute: 0 <= -1 is false, and
        // the post begins at row 0.
        int top = -1;
        while (at < pic.size() && pic[at] != 0xFF) {
            // Row bytes stop at 254, so taller pictures use relative posts: a byte not greater
            // than the previous start is added to it. After a post at 200, a byte of 100 means row
            // 300, while a byte of 220 means row 220.
            const int start = pic[at] <= top ? top + pic[at] : pic[at];
            top = start;
            const int length = pic[at + 1];
            // A post that runs past the bottom is clipped. The pixels begin three bytes in, after
            // the row, the length and a padding byte.
            for (int i = 0; i < length && start + i < *height; ++i)
                out[(size_t)(start + i) * *width + x] = pic[at + 3 + i];
            // The length does not count the row byte, the length byte or the padding byte on
            // either side of the pixels, so a post of 5 pixels takes 9 bytes.
            at += (size_t)length + 4;
        }
    }
    return out;
}

// One texture as defined on disk. The third number of a patch is an index into the list that
// PnamesOf returns, so the two lumps must come from the same file to make sense together.
struct TextureInfo {
    int width = 0, height = 0;
    std::vector<std::array<int, 3>> patches;  // x, y, PNAMES index
};
// The definitions of a Doom-layout TEXTUREx lump by name, in order.
std::vector<std::pair<std::string, TextureInfo>> Textures(const std::vector<uint8_t>& t)
{
    std::vector<std::pair<std::string, TextureInfo>> out;
    for (int32_t i = 0; i < Get32(&t[0]); ++i) {
        // The lump opens with a count and then one offset for each texture, measured from the
        // start of the lump, so definitions are found through the table and not by walking from
        // one to the next.
        const uint8_t* d = &t[Get32(&t[4 + 4 * i])];
        TextureInfo info;
        // Within a definition the name takes bytes 0 to 7, the width is at 12, the height at 14
        // and the patch count at 20. Patches follow from 22, ten bytes each, so the second one
        // starts at 32; only the first three 16-bit values of each are kept.
        info.width = Get16(d + 12);
        info.height = Get16(d + 14);
        for (int p = 0; p < Get16(d + 20); ++p)
            info.patches.push_back({Get16(d + 22 + 10 * p), Get16(d + 24 + 10 * p), Get16(d + 26 + 10 * p)});
        // strnlen stops at eight because a name of full length has no terminator and would
        // otherwise run on into the fields after it.
        out.push_back({std::string((const char*)d, strnlen((const char*)d, 8)), info});
    }
    return out;
}

// Reads a count and then fixed fields of eight bytes. The order is kept, since the position in the
// result is the index by which textures name their patches.
std::vector<std::string> PnamesOf(const std::vector<uint8_t>& p)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < Get32(&p[0]); ++i)
        out.push_back(std::string((const char*)&p[4 + 8 * i], strnlen((const char*)&p[4 + 8 * i], 8)));
    return out;
}

// deutex -check's lines about patches beyond its progress lines ("" when
// every texture finds its patches), or "missing" without deutex.
std::string DeutexPatchProblems(const std::string& pwad)
{
    const std::string deutex = "/usr/games/deutex";
    // "missing" is not the empty string, so a test that compares the result with "" fails, rather
    // than passes unchecked, on a machine without deutex.
    if (!std::filesystem::exists(deutex))
        return "missing";
    // deutex does not find its main file in a folder whose name has
    // capitals, as temporary folders may.
    const std::string main = "/tmp/voskdeutex" + std::to_string(getpid());
    std::filesystem::create_directories(main);
    // create_symlink throws when the name is taken, so the link is made only on the first call in
    // this process.
    if (!std::filesystem::exists(main + "/doom2.wad"))
        std::filesystem::create_symlink(kFreedoom2, main + "/doom2.wad");
    int status;
    const std::string out = ::Run(deutex + " -doom2 '" + main + "' -check '" + pwad + "'", &status);
    // Success is judged by this phrase and not by the exit status. Without it the whole output is
    // returned, so that the failing comparison prints what deutex said.
    if (out.find("Normal exit") == std::string::npos)
        return out;
    std::string problems;
    for (size_t at = 0; at < out.size();) {
        size_t end = out.find('\n', at);
        // A last line without a newline ends at the end of the text; at then becomes size + 1 and
        // the loop stops.
        if (end == std::string::npos)
            end = out.size();
        const std::string line = out.substr(at, end - at);
        // Lines that begin with "i " are dropped as progress. Searching for "atch" catches both
        // "Patch" and "patch".
        if (line.compare(0, 2, "i ") != 0 && line.find("atch") != std::string::npos)
            problems += line + "\n";
        at = end + 1;
    }
    return problems;
}

// Orders as lump names compare: without regard to case and on the first eight characters only.
// Names equal in those eight are before neither, so is_sorted accepts them side by side.
bool NamesBefore(const std::string& a, const std::string& b) { return strncasecmp(a.c_str(), b.c_str(), 8) < 0; }

// The open dialog's preview pane, which the target dialog shows.
void RegisterOpenPreview()
{
    WNDCLASS wc{};
    wc.lpfnWndProc = PreviewClassProc;
    wc.lpszClassName = "PreviewClass";
    RegisterClass(&wc);
}

// Gives each test freedoom2 as the opened game, known tool settings, a folder of its own and
// freshly loaded working tables. The game has to be reset before the tables are loaded, because
// they are taken from the files open at that moment.
class TextureGenerators : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetLumpsForTest(kFreedoom2);
        RegisterOpenPreview();
        // The settings are globals, so they are set anew for every test; otherwise the outcome
        // would hang on which test ran before.
        gBmpToolSettings = {1, 1, 1, 0, 0, 0, 0};
        gFlatToolSettings = {1, 1, 1, 0, 1, 2, '~'};
        gGraphicToolSettings = {1, 1, 1, 0, 1, 0, 0};
        // The slash is part of dir, so tests append bare file names to it.
        dir = MakeTempDir() + "/";
        // A fatal failure in SetUp keeps the test body from running, so no test works on tables
        // that did not load.
        ASSERT_EQ(LoadWorkTextureLumps(nullptr, &work), 1);
    }
    // Runs ImageMagick's convert; false when it is not there.
    bool Convert(const std::string& args)
    {
        // Run is written with the global qualifier because googletest's Test class has a private
        // member of the same name, which would be found first inside the fixture.
        int status;
        ::Run("convert " + args, &status);
        return status == 0;
    }
    std::string dir;
    // The texture and patch tables the writers extend. Tests compare against them for counts
    // before a save, and after a refused save to see that nothing was added.
    TextureWorkLumps work;
};

}  // namespace

TEST(TextureGeneratorNames, PatchAndFlatRowNames)
{
    // The extension goes, the rest is raised to upper case and cut to eight characters. In
    // "/a.b/side" the dot belongs to the folder and must not count as an extension. "ab cd   e" is
    // cut to "ab cd" and three blanks, and the blanks at the end are then dropped.
    struct Case {
        const char* path;
        const char* patch;
    } paths[] = {{"/x/wall.bmp", "WALL"},
                 {"/x/verylongname.pcx", "VERYLONG"},
                 {"/a.b/side", "SIDE"},
                 {"/x/ab cd   e.bmp", "AB CD"}};
    for (const Case& c : paths)
        EXPECT_EQ(PatchNameFromPath(c.path), c.patch) << c.path;
    // A short name simply gets the prefix in front. An eight-letter name has no room, so the
    // prefix takes the place of its first letter, which the row keeps behind a 0xB1 mark: FLOOR4_8
    // becomes ~LOOR4_8, the mark, F. The literal is split because "\xB1F" would be read as one hex
    // escape.
    struct Flat {
        const char* flat;
        std::string row;
    } flats[] = {{"FLAT5", "~FLAT5"},
                 {"FLOOR4_8", "~LOOR4_8\xB1"
                              "F"},
                 {"F", "~F"}};
    for (const Flat& f : flats) {
        EXPECT_EQ(MakePrefixedName(f.flat, '~'), f.row);
        // Going back from the row must give the flat's full name, which ~LOOR4_8 alone could not.
        // The lump name is just the row's first eight characters, without the mark and the letter
        // behind it.
        EXPECT_EQ(RestoreFlatName(f.row), f.flat);
        EXPECT_EQ(RowLumpName(f.row), f.row.substr(0, 8));
    }
}

TEST_F(TextureGenerators, CandidatesOverFreedoom2)
{
    CandidateCounts counts;
    const std::vector<std::string> flats = BuildFlatCandidates(work, '~', 0, 1, &counts);
    // The count belongs to the freedoom2 in use and changes if that file has other flats. The
    // dialog test below expects the same number in its list.
    EXPECT_EQ(flats.size(), 233u);
    EXPECT_EQ(counts.excluded, 0);
    EXPECT_TRUE(std::is_sorted(flats.begin(), flats.end(), NamesBefore));
    EXPECT_NE(std::find(flats.begin(), flats.end(), "FLOOR4_8"), flats.end());
    // 4,096 bytes is also the size of a 64x64 flat, so a choice by size alone would wrongly take
    // this patch.
    EXPECT_EQ(std::find(flats.begin(), flats.end(), "WALL70_2"), flats.end()) << "a 4,096-byte patch";
    // Nothing of the main IWAD with "External Files Only".
    EXPECT_TRUE(BuildFlatCandidates(work, '~', 1, 1, nullptr).empty());
    // Every picture of freedoom2 that is not yet a patch name.
    const std::vector<std::string> graphics = BuildGraphicCandidates(work, 0, 1, &counts);
    // At least one exclusion is required, so that the sum on the next line really tests the
    // subtraction.
    EXPECT_GT(counts.excluded, 0);
    EXPECT_EQ(counts.qualifying - counts.excluded, (int32_t)graphics.size());
    EXPECT_EQ(std::find(graphics.begin(), graphics.end(), "W94_1"), graphics.end()) << "already a patch name";
}

TEST_F(TextureGenerators, FlatLayoutsMakeTheirTexturesAndPatches)
{
    const std::vector<uint8_t> flat = MasterLumpBytes("FLOOR4_8");
    ASSERT_EQ(flat.size(), 4096u);
    // Codes 1 to 4 are the layouts: the flat once, the flat doubled, two stacked, and four in a
    // square. Only the second changes the patch itself, to 128 pixels a side; the others repeat or
    // place the same 64-pixel patch.
    struct Layout {
        int size, width, height;
        std::vector<std::array<int, 2>> origins;
        int patchSide;
    } layouts[] = {{1, 64, 64, {{0, 0}}, 64},
                   {2, 128, 128, {{0, 0}}, 128},
                   {3, 64, 128, {{0, 0}, {0, 64}}, 64},
                   {4, 128, 128, {{0, 0}, {0, 64}, {64, 0}, {64, 64}}, 64}};
    const int32_t pnamesBefore = (int32_t)PnamesOf(work.pnames).size();
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.size);
        // Each layout works on its own copy, so work keeps the counts from before and every pass
        // can expect exactly one more name and one more texture.
        TextureWorkLumps w = work;
        char target[260] = {};
        const std::string path = dir + "flat" + std::to_string(l.size) + ".wad";
        // Answers are queued before the call because the writer opens its boxes and waits for them
        // inside it. The check for unused answers afterwards proves that each box did appear.
        HeadlessAnswerFile("Target PWAD", path.c_str());
        HeadlessAnswer("Create File?", 1);
        HeadlessAnswer("Saved Successfully", IDOK);
        const std::string row = MakePrefixedName("FLOOR4_8", '~');
        ASSERT_EQ(WriteFlatTextureRows(nullptr, w, {row}, {row}, l.size, target), 1);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        const std::vector<DiskLump> lumps = ReadLumps(path);
        // One patch lump is enough even for the layout that draws it four times.
        ASSERT_EQ(lumps.size(), 3u);
        EXPECT_EQ(lumps[0].name, "TEXTURE1");
        EXPECT_EQ(lumps[1].name, "PNAMES");
        EXPECT_EQ(lumps[2].name, "~LOOR4_8");
        const std::vector<std::string> pnames = PnamesOf(lumps[1].bytes);
        // The new name is appended, so its index equals the old count: with 3 names before, it
        // would be number 3. The patch checks below use pnamesBefore as that index.
        ASSERT_EQ((int32_t)pnames.size(), pnamesBefore + 1);
        EXPECT_EQ(pnames.back(), "~LOOR4_8");
        const auto textures = Textures(lumps[0].bytes);
        ASSERT_EQ(textures.size(), TextureNames(work.texture1).size() + 1);
        const TextureInfo& t = textures.back().second;
        EXPECT_EQ(textures.back().first, "~LOOR4_8");
        EXPECT_EQ(t.width, l.width);
        EXPECT_EQ(t.height, l.height);
        ASSERT_EQ(t.patches.size(), l.origins.size());
        for (size_t i = 0; i < l.origins.size(); ++i) {
            EXPECT_EQ(t.patches[i][0], l.origins[i][0]);
            EXPECT_EQ(t.patches[i][1], l.origins[i][1]);
            EXPECT_EQ(t.patches[i][2], pnamesBefore);
        }
        // The patch is the flat (doubled for "2X"); index 251 is a hole.
        int pw, ph;
        const std::vector<int> pixels = Pixels(lumps[2].bytes, &pw, &ph);
        ASSERT_EQ(pw, l.patchSide);
        ASSERT_EQ(ph, l.patchSide);
        // Either 1 or 2. At scale 2 the patch pixel x 101, y 7 comes from x 50, y 3 of the flat,
        // which is byte 3 * 64 + 50 = 242.
        const int scale = l.patchSide / 64;
        // Mismatches are counted and checked once, so a wrong patch gives one failure and not
        // thousands.
        int mismatches = 0;
        for (int y = 0; y < ph; ++y)
            for (int x = 0; x < pw; ++x) {
                const int source = flat[(size_t)(y / scale) * 64 + x / scale];
                mismatches += pixels[(size_t)y * pw + x] != (source == 251 ? -1 : source);
            }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(TextureGenerators, FlatToolDialogSelectsWritesAndRebuilds)
{
    const std::string path = dir + "flats.wad";
    // The lambda is only stored here and runs when RunTextureGenerator opens the dialog. It holds
    // references to the test's variables, so they must live until that call returns. An ASSERT
    // that fails inside it leaves the lambda, not the test.
    HeadlessAnswerWith("Automatic Convert FLAT", [&](HWND dlg) {
        EXPECT_EQ(SendDlgItemMessage(dlg, 1216, LB_GETCOUNT, 0, 0), 233);
        // A blank prefix is refused before anything changes.
        HeadlessSetEditText(dlg, 1248, "");
        // The answer must be waiting before the click, since the click does not return until the
        // message box is closed.
        HeadlessAnswer("Please set the Prefix character", IDOK);
        HeadlessClickControl(dlg, 107);
        EXPECT_EQ(SendDlgItemMessage(dlg, 1217, LB_GETCOUNT, 0, 0), 0);
        HeadlessSetEditText(dlg, 1248, "~");
        // Two candidates picked in the list.
        const int a = (int)SendDlgItemMessage(dlg, 1216, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "FLOOR4_8");
        const int b = (int)SendDlgItemMessage(dlg, 1216, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "FLAT5");
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        SendDlgItemMessage(dlg, 1216, LB_SETSEL, 1, a);
        SendDlgItemMessage(dlg, 1216, LB_SETSEL, 1, b);
        // Selecting by message does not notify the parent window as a user's click would, so the
        // test sends the change itself; the second list is filled in answer to it.
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(1216, LBN_SELCHANGE), (LPARAM)GetDlgItem(dlg, 1216));
        ASSERT_EQ(SendDlgItemMessage(dlg, 1217, LB_GETCOUNT, 0, 0), 2);
        char text[32] = {};
        // FLOOR4_8 was selected first but stands second: the chosen rows follow the order of the
        // candidate list, not the order of picking.
        SendDlgItemMessage(dlg, 1217, LB_GETTEXT, 1, (LPARAM)text);
        EXPECT_STREQ(text, "~LOOR4_8\xB1"
                           "F");
        GetDlgItemText(dlg, 1169, text, sizeof text);
        EXPECT_STREQ(text, "2\nPNAMES");
        HeadlessAnswerFile("Target PWAD", path.c_str());
        HeadlessAnswer("Create File?", 1);
        HeadlessAnswer("Saved Successfully", IDOK);
        HeadlessClickControl(dlg, 1024);
        // Saved: the lists are empty and the candidates rebuilt from the
        // project, which now holds the target.
        EXPECT_EQ(SendDlgItemMessage(dlg, 1217, LB_GETCOUNT, 0, 0), 0);
        // 233 less the two flats just written, which now have patch names and are no longer
        // offered.
        EXPECT_EQ(SendDlgItemMessage(dlg, 1216, LB_GETCOUNT, 0, 0), 231);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    EXPECT_EQ(RunTextureGenerator(nullptr, 1904), 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    const std::vector<DiskLump> lumps = ReadLumps(path);
    // TEXTURE1 and PNAMES come first, then one patch for each row in row order, which is why the
    // patches are looked for at 2 and 3.
    ASSERT_EQ(lumps.size(), 4u);
    EXPECT_EQ(lumps[2].name, "~FLAT5");
    EXPECT_EQ(lumps[3].name, "~LOOR4_8");
    int pw, ph;
    Pixels(lumps[3].bytes, &pw, &ph);
    EXPECT_EQ(pw, 128) << "2X by default";
    EXPECT_EQ("", PlayWithPort("/usr/games/chocolate-doom", kFreedoom2, path, "MAP01"));
}

TEST_F(TextureGenerators, GraphicToolRegistersRenamedSprites)
{
    // Three of freedoom's sprites under names of their own, in a PWAD.
    WadBuilder wad;
    // Each pair is the sprite to copy and the name it gets. The pairs are deliberately not in the
    // order of the new names, so the sorted list expected below cannot come from file order.
    const char* sprites[][2] = {{"POSSA1", "ZOMBA"}, {"SARGA1", "DEMNA"}, {"BOSSA1", "BARNA"}};
    for (const auto& s : sprites)
        wad.Add(s[1], MasterLumpBytes(s[0]));
    const std::string source = wad.Write(dir + "sprites.wad");
    ASSERT_GT(OpenTestPwad(source), 0);
    // SetUp loaded the tables before this PWAD was open, so they are loaded again for the set of
    // files now in use.
    ASSERT_EQ(LoadWorkTextureLumps(nullptr, &work), 1);
    CandidateCounts counts;
    // The second argument restricts the search to files other than the main IWAD, which leaves
    // just the three lumps of the PWAD.
    EXPECT_EQ(BuildGraphicCandidates(work, 1, 1, &counts), (std::vector<std::string>{"BARNA", "DEMNA", "ZOMBA"}));
    const std::string path = dir + "graphics.wad";
    char target[260] = {};
    HeadlessAnswerFile("Target PWAD", path.c_str());
    HeadlessAnswer("Create File?", 1);
    HeadlessAnswer("Saved Successfully", IDOK);
    const std::vector<std::string> rows{"BARNA", "DEMNA", "ZOMBA"};
    ASSERT_EQ(WriteGraphicTextureRows(nullptr, work, rows, rows, target), 1);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    const std::vector<DiskLump> lumps = ReadLumps(path);
    const std::vector<std::string> pnames = PnamesOf(Find(lumps, "PNAMES")->bytes);
    const auto textures = Textures(Find(lumps, "TEXTURE1")->bytes);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i]);
        // The three new names are the last ones, in row order: for i = 0 this is the third from
        // the end. The textures below are counted the same way.
        EXPECT_EQ(pnames[pnames.size() - 3 + i], rows[i]);
        const auto& [name, t] = textures[textures.size() - 3 + i];
        EXPECT_EQ(name, rows[i]);
        // The texture takes its size from the header of the picture, and the lump written must
        // equal the source byte for byte, as no conversion is needed.
        const std::vector<uint8_t> pic = MasterLumpBytes(rows[i].c_str());
        EXPECT_EQ(t.width, Get16(&pic[0]));
        EXPECT_EQ(t.height, Get16(&pic[2]));
        ASSERT_NE(Find(lumps, rows[i]), nullptr) << "a patch of another PWAD travels with its texture";
        EXPECT_EQ(Find(lumps, rows[i])->bytes, pic);
    }
    EXPECT_EQ("", DeutexPatchProblems(path));
}

TEST_F(TextureGenerators, BmpToolOverFreedoom2)
{
    // Only the first conversion may skip the test. Once convert is known to work, a failure of the
    // later ones is a real failure and is asserted.
    if (!Convert("-size 64x32 gradient:red-blue -type Palette -colors 200 -compress None BMP3:" + dir + "wall.bmp"))
        GTEST_SKIP() << "ImageMagick is not installed";
    ASSERT_TRUE(Convert("-size 40x100 gradient:white-green -type Palette -colors 100 " + dir + "verylongname.pcx"));
    // Wider than the 2048 columns expected below, so this picture has to be shrunk: 100 * 2048 /
    // 4000 is 51.2, and the height becomes 51.
    ASSERT_TRUE(Convert("-size 4000x100 gradient:yellow-black -type Palette -colors 64 -compress None BMP3:" + dir +
                        "big.bmp"));
    // Has no palette at all, so its colours must be matched to the game's one pixel at a time.
    ASSERT_TRUE(Convert("-size 32x16 gradient:green-yellow -type TrueColor BMP3:" + dir + "deep.bmp"));
    ASSERT_TRUE(Convert("-size 8x8 xc:red " + dir + "pic.png"));
    // One of freedoom's own patches as an 8-bit picture of its palette.
    int w94w, w94h;
    const std::vector<uint8_t> w94 = MasterLumpBytes("W94_1");
    const std::vector<int> w94pixels = Pixels(w94, &w94w, &w94h);
    // The pixels are already game palette indices and the file carries the game's palette, so
    // converting it must give back the same pixels; the comparison near the end of the test relies
    // on that.
    WriteWhole(dir + "W94_1.bmp", Bmp8(w94pixels, w94w, w94h, MasterLumpBytes("PLAYPAL")));
    const size_t textures1 = TextureNames(work.texture1).size(), pnames1 = PnamesOf(work.pnames).size();
    EXPECT_EQ(textures1, 903u);

    const std::string path = dir + "bmps.wad";
    HeadlessAnswerWith("Automatic Convert BMP", [&](HWND dlg) {
        for (const char* f : {"wall.bmp", "verylongname.pcx", "W94_1.bmp", "big.bmp", "deep.bmp", "pic.png"}) {
            HeadlessAnswerFile("Images To make into Textures", (dir + f).c_str());
            // The PNG is the one file of the six that is refused, so only its pass has a message
            // to answer. The counter read after the loop then shows five.
            if (std::string(f) == "pic.png")
                AnswerMessageWindow("Not valid graphic", 1);
            HeadlessClickControl(dlg, 1024);
        }
        char text[32] = {};
        GetDlgItemText(dlg, 1170, text, sizeof text);
        EXPECT_STREQ(text, "5\nImages");
        HeadlessAnswer("BMP Import Log", IDOK);
        HeadlessAnswerFile("Target PWAD", path.c_str());
        HeadlessAnswer("Create File?", 1);
        HeadlessAnswer("Saved Successfully", IDOK);
        HeadlessClickControl(dlg, IDOK);
        GetDlgItemText(dlg, 1168, text, sizeof text);
        EXPECT_STREQ(text, "BmpToTexture Completed");
        HeadlessClickControl(dlg, IDCANCEL);
    });
    EXPECT_EQ(RunTextureGenerator(nullptr, 1905), 1);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);

    const std::vector<DiskLump> lumps = ReadLumps(path);
    ASSERT_GE(lumps.size(), 3u);
    const auto textures = Textures(Find(lumps, "TEXTURE1")->bytes);
    EXPECT_EQ(textures.size(), textures1 + 5);
    // The order is checked from the second texture on. Doom takes texture number 0 to mean no
    // texture, so the first entry stands outside the sorting.
    EXPECT_TRUE(std::is_sorted(textures.begin() + 1, textures.end(),
                               [](const auto& a, const auto& b) { return NamesBefore(a.first, b.first); }));
    const std::vector<std::string> pnames = PnamesOf(Find(lumps, "PNAMES")->bytes);
    // Five textures but four new patch names: W94_1 was in PNAMES before, and its entry is used
    // again.
    EXPECT_EQ(pnames.size(), pnames1 + 4) << "W94_1 keeps its index";
    struct Want {
        const char* name;
        int width, height;
    } wants[] = {{"WALL", 64, 32}, {"VERYLONG", 40, 100}, {"W94_1", w94w, w94h}, {"BIG", 2048, 51}, {"DEEP", 32, 16}};
    for (const Want& want : wants) {
        SCOPED_TRACE(want.name);
        // Looked up by name because the new textures are sorted in among the old ones and no
        // longer stand at the end.
        auto t = std::find_if(textures.begin(), textures.end(), [&](const auto& t) { return t.first == want.name; });
        ASSERT_NE(t, textures.end());
        EXPECT_EQ(t->second.width, want.width);
        EXPECT_EQ(t->second.height, want.height);
        ASSERT_EQ(t->second.patches.size(), 1u);
        // Follows the index from the texture into PNAMES, which shows that the two lumps agree
        // with each other and not only that each holds the name.
        EXPECT_EQ(pnames[t->second.patches[0][2]], want.name);
        const DiskLump* patch = Find(lumps, want.name);
        ASSERT_NE(patch, nullptr);
        int pw, ph;
        Pixels(patch->bytes, &pw, &ph);
        EXPECT_EQ(pw, want.width);
        EXPECT_EQ(ph, want.height);
    }
    int pw, ph;
    EXPECT_EQ(Pixels(Find(lumps, "W94_1")->bytes, &pw, &ph), w94pixels);
    EXPECT_EQ("", DeutexPatchProblems(path));
    EXPECT_EQ("", PlayWithPort("/usr/games/chocolate-doom", kFreedoom2, path, "MAP01"));
}

// A run-length compressed BMP is refused for its compression, and one with
// the V5 header that ImageMagick and GIMP write for its header, not as a
// file of no known kind.
TEST_F(TextureGenerators, CompressedOrV5BmpIsRefusedForWhatItIs)
{
    if (!Convert("-size 16x16 gradient:red-blue -type Palette -colors 16 -compress RLE BMP3:" + dir + "rle.bmp"))
        GTEST_SKIP() << "ImageMagick is not installed";
    ASSERT_TRUE(
        Convert("-size 16x16 gradient:red-blue -type Palette -colors 16 -compress None BMP3:" + dir + "plain.bmp"));
    ASSERT_TRUE(Convert("-size 16x16 gradient:red-blue BMP:" + dir + "v5.bmp"));
    // The same picture without compression is the counterpart: an empty string means the header
    // has nothing to object to, so the refusals below come from the compression and the header
    // version.
    EXPECT_EQ(BmpHeaderNotRead((dir + "plain.bmp").c_str()), "");
    const struct {
        const char* file;
        const char* first;
        const char* third;
    } cases[] = {
        {"rle.bmp", "This BMP file is compressed (RLE8), which is not read",
         "Only uncompressed BMP files with the 40-byte BITMAPINFOHEADER are read"},
        {"v5.bmp", "This BMP file has a 124-byte BITMAPV5HEADER, which is not read",
         "Only uncompressed BMP files with the 40-byte BITMAPINFOHEADER are read"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        HeadlessAnswerWith("Automatic Convert BMP", [&](HWND dlg) {
            HeadlessAnswerFile("Images To make into Textures", (dir + c.file).c_str());
            // The box's text is copied into strings before EndDialog, as its parameters need not
            // outlive it. If there are none, lines stays empty and the size check after the dialog
            // reports it.
            HeadlessAnswerWith("Not valid graphic", [&](HWND box) {
                auto* p = reinterpret_cast<MessageWindowParams*>(GetWindowLongPtr(box, DWLP_USER));
                for (int i = 0; p && i < p->lineCount; i++)
                    lines.push_back(p->lines[i].text);
                EndDialog(box, 1);
            });
            HeadlessClickControl(dlg, 1024);
            char text[32] = {};
            GetDlgItemText(dlg, 1170, text, sizeof text);
            // A refused file must not be added to the list, so the counter stays at zero.
            EXPECT_STREQ(text, "0\nImages");
            HeadlessClickControl(dlg, IDCANCEL);
        });
        RunTextureGenerator(nullptr, 1905);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0) << c.file;
        ASSERT_GE(lines.size(), 3u) << c.file;
        EXPECT_EQ(lines[0], c.first);
        EXPECT_NE(lines[1].find(c.file), std::string::npos);
        EXPECT_EQ(lines[2], c.third);
    }
}

TEST_F(TextureGenerators, PicturesInOtherPalettesKeepTheirColours)
{
    // Pictures of blue, yellow, red and the transparent magenta: in the
    // game's colours in another order (as a paint program saves them), and
    // in colours a little off the game's. Every pixel becomes the game's
    // index of its colour, the nearest one, and the magenta a hole.
    const std::vector<uint8_t> game = MasterLumpBytes("PLAYPAL");
    const int blue = PaletteIndexOf(game, 0, 0, 255), yellow = PaletteIndexOf(game, 255, 255, 0),
              red = PaletteIndexOf(game, 255, 0, 0), magenta = PaletteIndexOf(game, 255, 0, 255);
    // The files use indices 1 to 4. With the true ones all above 5, a converter that copied
    // indices without matching colours could not pass by chance.
    ASSERT_TRUE(blue > 5 && yellow > 5 && red > 5 && magenta > 5);
    // The game palette with blue, yellow, red and magenta moved to 1 to 4.
    const std::vector<uint8_t> shuffled = PaletteWithColoursFirst(game, {blue, yellow, red, magenta});
    // Only colours near the game's, at 1 to 4.
    std::vector<uint8_t> near(768, 0);
    // The first three are a few steps off blue, yellow and red, so only a nearest match finds
    // them. The magenta stays exact, as it stands for the holes.
    const uint8_t off[4][3] = {{4, 3, 250}, {250, 250, 6}, {250, 4, 3}, {255, 0, 255}};
    // Colour k goes to entry k + 1, so the first one fills bytes 3 to 5 and entry 0 stays black.
    for (int k = 0; k < 4; ++k)
        std::copy(off[k], off[k] + 3, near.begin() + 3 * (k + 1));
    const int w = 4, h = 2;
    // The second row is the first one reversed. A picture read upside down or mirrored would
    // therefore differ from the expected one.
    const std::vector<int> pixels = {1, 2, 3, 4, 4, 3, 2, 1};
    const std::vector<int> expected = {blue, yellow, red, -1, -1, red, yellow, blue};
    // Both formats are tried with both palettes because they store the palette in different
    // places: BMP ahead of the pixels, PCX at the end of the file.
    struct Case {
        const char* file;
        std::vector<uint8_t> bytes;
    } cases[] = {{"gamebmp.bmp", Bmp8(pixels, w, h, shuffled)},
                 {"gamepcx.pcx", Pcx8(pixels, w, h, shuffled)},
                 {"nearbmp.bmp", Bmp8(pixels, w, h, near)},
                 {"nearpcx.pcx", Pcx8(pixels, w, h, near)}};
    const std::string path = dir + "colours.wad";
    HeadlessAnswerWith("Automatic Convert BMP", [&](HWND dlg) {
        for (const Case& c : cases) {
            WriteWhole(dir + c.file, c.bytes);
            HeadlessAnswerFile("Images To make into Textures", (dir + c.file).c_str());
            HeadlessClickControl(dlg, 1024);
        }
        HeadlessAnswer("BMP Import Log", IDOK);
        HeadlessAnswerFile("Target PWAD", path.c_str());
        HeadlessAnswer("Create File?", 1);
        HeadlessAnswer("Saved Successfully", IDOK);
        HeadlessClickControl(dlg, IDOK);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    EXPECT_EQ(RunTextureGenerator(nullptr, 1905), 1);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    const std::vector<DiskLump> lumps = ReadLumps(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const DiskLump* patch = Find(lumps, PatchNameFromPath(c.file));
        ASSERT_NE(patch, nullptr);
        int pw, ph;
        EXPECT_EQ(Pixels(patch->bytes, &pw, &ph), expected);
        EXPECT_EQ(pw, w);
        EXPECT_EQ(ph, h);
    }
}

// The picture tool's preview fits the picture above its size line: no
// pixel of the picture lies in the rows of the line's box.
TEST_F(TextureGenerators, BmpPreviewKeepsTheSizeLineBelowThePicture)
{
    const std::vector<uint8_t> playpal = MasterLumpBytes("PLAYPAL");
    // One solid colour, so that any pixel of the picture can be recognised in the preview by its
    // value alone.
    WriteWhole(dir + "square.bmp", Bmp8(std::vector<int>(200 * 200, 176), 200, 200, playpal));
    const uint8_t* red = &playpal[3 * 176];
    // Packs red, green and blue as 0xRRGGBB to compare with the framebuffer, whose top byte is
    // masked off below.
    const uint32_t picture = (uint32_t)(red[0] << 16 | red[1] << 8 | red[2]);
    int height = 0, rows = 0, underLine = 0;
    HeadlessAnswerWith("Automatic Convert BMP", [&](HWND dlg) {
        HeadlessAnswerFile("Images To make into Textures", (dir + "square.bmp").c_str());
        HeadlessClickControl(dlg, 1024);
        HWND preview = GetDlgItem(dlg, 1280);
        // Marks the whole pane for repainting and paints it at once, so the framebuffer read next
        // already shows the picture.
        InvalidateRect(preview, nullptr, 1);
        UpdateWindow(preview);
        const Framebuffer* fb = GetWindowFramebuffer(preview);
        height = fb->height;
        for (int y = 0; y < fb->height; y++) {
            int inRow = 0;
            for (int x = 0; x < fb->width; x++)
                inRow += (fb->pixels[(size_t)y * fb->width + x] & 0xFFFFFF) == picture;
            rows += inRow > 0;
            // Counts picture pixels in the lowest 20 rows only; in a pane 100 rows high these are
            // rows 80 to 99.
            underLine += y >= fb->height - 20 ? inRow : 0;
        }
        // Closing with a picture still in the list brings up a question about unsaved work, which
        // has to be answered for the dialog to end.
        HeadlessAnswer("not saved", IDYES);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    EXPECT_EQ(RunTextureGenerator(nullptr, 1905), 1);
    // Guards the check after it: an empty preview would also have no picture pixels in the line's
    // rows.
    EXPECT_GT(rows, height / 2) << "the picture is shown";
    EXPECT_EQ(underLine, 0) << "the size line's rows hold none of the picture";
}

TEST_F(TextureGenerators, AFailedPictureKeepsTheOldLumpAndIsNamed)
{
    // The target already holds a lump WALL and a texture lump of its own;
    // the picture of that name is a BMP whose header lies about its size.
    WadBuilder wad;
    wad.Add("WALL", {1, 2, 3, 4}).Add("DEMO1", {9});
    const std::string path = wad.Write(dir + "target.wad");
    // Kept to compare with the backup, which must hold the target exactly as it was before the
    // save.
    const std::vector<uint8_t> old = ReadWhole(path);
    std::vector<uint8_t> liar = Bmp8(std::vector<int>(16, 4), 4, 4, MasterLumpBytes("PLAYPAL"));
    Put32(liar, 0);                                     // grows the file by 4 bytes...
    // The width is the four bytes from offset 18, low byte first. With byte 21 left at zero this
    // reads 0xFFFFFF, or 16,777,215.
    liar[18] = 0xFF, liar[19] = 0xFF, liar[20] = 0xFF;  // ...and claims 16 million columns
    WriteWhole(dir + "wall.bmp", liar);
    WriteWhole(dir + "good.bmp", Bmp8(std::vector<int>(64, 7), 8, 8, MasterLumpBytes("PLAYPAL")));
    char target[260] = {};
    snprintf(target, sizeof target, "%s", path.c_str());
    // No answer for "Create File?" is queued here, unlike in the tests with a new target, because
    // this file already exists.
    HeadlessAnswerFile("Target PWAD", path.c_str());
    HeadlessAnswer("DIB Error reading file", IDOK);  // the reader's own word on wall.bmp
    HeadlessAnswer("Saved Successfully", IDOK);
    // Returns 1 although one picture failed: the good one is still written, and the failure is
    // told in a message that the log search below looks for.
    ASSERT_EQ(WriteBmpTextureRows(nullptr, work, {dir + "wall.bmp", dir + "good.bmp"}, {"WALL", "GOOD"},
                                  {"WALL", "GOOD"}, 1, 1, target),
              1);
    const std::vector<HeadlessLogEntry>& log = HeadlessLog();
    const bool named = std::any_of(log.begin(), log.end(), [&](const HeadlessLogEntry& e) {
        return e.text.find("could not be converted") != std::string::npos &&
               e.text.find(dir + "wall.bmp") != std::string::npos;
    });
    EXPECT_TRUE(named);
    const std::vector<DiskLump> lumps = ReadLumps(path);
    ASSERT_GE(lumps.size(), 2u);
    // The old lumps keep their places and bytes at the front, and what the save adds comes behind
    // them. The old WALL must not be replaced by a picture that could not be read.
    EXPECT_EQ(lumps[0].name, "WALL");
    EXPECT_EQ(lumps[0].bytes, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(lumps[1].name, "DEMO1");
    EXPECT_EQ(ReadWhole(dir + "target.BAK"), old);
    const std::vector<std::string> pnames = PnamesOf(Find(lumps, "PNAMES")->bytes);
    EXPECT_EQ(std::count(pnames.begin(), pnames.end(), "WALL"), 0) << "no entry without its patch";
    EXPECT_EQ(std::count(pnames.begin(), pnames.end(), "GOOD"), 1);
    const std::vector<std::string> names = TextureNames(Find(lumps, "TEXTURE1")->bytes);
    EXPECT_EQ(std::count(names.begin(), names.end(), "WALL"), 0);
    EXPECT_EQ(lumps.back().name, "GOOD");
}

// Pictures that fail among good ones, in a new target: each is left out
// and named, the reader says why once for each, and every good picture has
// its patch and its texture of its size.
TEST_F(TextureGenerators, PicturesThatFailAmongGoodOnesAreLeftOutOnce)
{
    const std::vector<uint8_t> playpal = MasterLumpBytes("PLAYPAL");
    std::vector<uint8_t> liar = Bmp8(std::vector<int>(16, 4), 4, 4, playpal);
    Put32(liar, 0);
    liar[18] = 0xFF, liar[19] = 0xFF, liar[20] = 0xFF;  // 16 million columns
    WriteWhole(dir + "bad1.bmp", liar);
    WriteWhole(dir + "bad2.bmp", liar);
    // Three different sizes, so that a patch paired with the wrong name shows up as a wrong width
    // or height.
    const struct {
        const char* name;
        int width, height;
    } goods[] = {{"GOOD1", 8, 8}, {"GOOD2", 16, 4}, {"GOOD3", 4, 12}};
    for (const auto& g : goods)
        WriteWhole(dir + g.name + ".bmp",
                   Bmp8(std::vector<int>((size_t)g.width * g.height, 7), g.width, g.height, playpal));
    // The failures sit between good pictures on purpose: if a skipped one shifted the lists
    // against each other, GOOD2 and GOOD3 would get the wrong picture. Paths and names must run in
    // the same order.
    const std::vector<std::string> names = {"GOOD1", "BAD1", "GOOD2", "BAD2", "GOOD3"};
    const std::vector<std::string> paths = {dir + "GOOD1.bmp", dir + "bad1.bmp", dir + "GOOD2.bmp", dir + "bad2.bmp",
                                            dir + "GOOD3.bmp"};
    const std::string path = dir + "new.wad";
    char target[260] = {};
    HeadlessAnswerFile("Target PWAD", path.c_str());
    HeadlessAnswer("Create File?", 1);
    // One answer for each bad picture. With fewer messages an answer would be left over, which the
    // check for unused answers reports.
    HeadlessAnswer("DIB Error reading file", IDOK);
    HeadlessAnswer("DIB Error reading file", IDOK);
    HeadlessAnswer("Saved Successfully", IDOK);
    ASSERT_EQ(WriteBmpTextureRows(nullptr, work, paths, names, names, 1, 1, target), 1);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    const std::vector<HeadlessLogEntry>& log = HeadlessLog();
    for (const char* bad : {"bad1.bmp", "bad2.bmp"})
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const HeadlessLogEntry& e) {
            // The summary gives the number of failures and the path of each, so the same text must
            // match for both files.
            return e.text.find("2 pictures could not be converted") != std::string::npos &&
                   e.text.find(dir + bad) != std::string::npos;
        })) << bad;
    const std::vector<DiskLump> lumps = ReadLumps(path);
    const std::vector<std::string> pnames = PnamesOf(Find(lumps, "PNAMES")->bytes);
    const auto textures = Textures(Find(lumps, "TEXTURE1")->bytes);
    for (const char* bad : {"BAD1", "BAD2"}) {
        EXPECT_EQ(std::count(pnames.begin(), pnames.end(), bad), 0) << bad;
        EXPECT_EQ(Find(lumps, bad), nullptr) << bad;
    }
    for (const auto& g : goods) {
        SCOPED_TRACE(g.name);
        auto t = std::find_if(textures.begin(), textures.end(), [&](const auto& t) { return t.first == g.name; });
        ASSERT_NE(t, textures.end());
        EXPECT_EQ(t->second.width, g.width);
        EXPECT_EQ(t->second.height, g.height);
        ASSERT_NE(Find(lumps, g.name), nullptr);
        int w, h;
        EXPECT_EQ(Pixels(Find(lumps, g.name)->bytes, &w, &h), std::vector<int>((size_t)g.width * g.height, 7));
    }
    EXPECT_EQ("", DeutexPatchProblems(path));
}

TEST_F(TextureGenerators, ATargetWhoseDirectoryLiesIsLeftAlone)
{
    WadBuilder wad;
    wad.Add("A", {1, 2});
    std::vector<uint8_t> image = wad.Image();
    // Sets the low byte of the offset to 0xF0, which makes it at least 240, while a header, one
    // 2-byte lump and one directory entry need only about 30 bytes.
    image[8] = 0xF0;  // the directory offset points past the end
    const std::string path = dir + "liar.wad";
    WriteWhole(path, image);
    WriteWhole(dir + "good.bmp", Bmp8(std::vector<int>(64, 7), 8, 8, MasterLumpBytes("PLAYPAL")));
    char target[260] = {};
    HeadlessAnswerFile("Target PWAD", path.c_str());
    HeadlessAnswer("", IDOK);  // the name check's or the writer's refusal
    EXPECT_EQ(WriteBmpTextureRows(nullptr, work, {dir + "good.bmp"}, {"GOOD"}, {"GOOD"}, 1, 1, target), 0);
    EXPECT_EQ(ReadWhole(path), image);
    // A refused target must not even be backed up, since the refusal comes before anything on disk
    // is touched.
    EXPECT_FALSE(std::filesystem::exists(dir + "liar.BAK"));
    EXPECT_EQ(FindWorkPname(work, "GOOD"), -1) << "the working tables stay as they were";
}

// A backup that cannot be written (a folder has its name) stops the save:
// the target keeps its bytes and no temporary file is left beside it.
TEST_F(TextureGenerators, ABackupThatCannotBeWrittenLeavesTheTargetAlone)
{
    WadBuilder wad;
    wad.Add("A", {1, 2});
    const std::string path = dir + "kept.wad";
    WriteWhole(path, wad.Image());
    // A file cannot be renamed onto a folder, which makes the backup step fail without any change
    // of permissions.
    std::filesystem::create_directory(dir + "kept.BAK");
    WriteWhole(dir + "good.bmp", Bmp8(std::vector<int>(64, 7), 8, 8, MasterLumpBytes("PLAYPAL")));
    char target[260] = {};
    HeadlessAnswerFile("Target PWAD", path.c_str());
    HeadlessAnswer("Could not rename", IDOK);
    EXPECT_EQ(WriteBmpTextureRows(nullptr, work, {dir + "good.bmp"}, {"GOOD"}, {"GOOD"}, 1, 1, target), 0);
    EXPECT_EQ(ReadWhole(path), wad.Image());
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // directory_iterator promises no order, so the names are sorted before comparing. The full
    // list is compared because a leftover temporary file would appear here under whatever name it
    // has.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, std::vector<std::string>({"good.bmp", "kept.BAK", "kept.wad"}));
    EXPECT_EQ(FindWorkPname(work, "GOOD"), -1) << "the working tables stay as they were";
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

// Runs without the fixture because the game is opened anew in each pass. Without that, the lump
// renamed in the first pass would still be missing in the second and the wrong message would
// appear.
TEST(TextureGeneratorRefusals, AMainFileWithoutTexturesRefusesTheTools)
{
    // A main file whose directory holds no TEXTURE1, or no PNAMES (renamed
    // in the master directory after the game was opened).
    for (const char* missing : {"TEXTURE1", "PNAMES"}) {
        ResetLumpsForTest(kFreedoom2);
        // Changes only the directory in memory, not the file. With its first letter replaced,
        // TEXTURE1 becomes XEXTURE1 and a search by name no longer finds it.
        for (int32_t i = 0; i < gMasterDirUsed; ++i)
            if (LumpNamesEqual(gMasterDir->entries[i].name, missing))
                gMasterDir->entries[i].name[0] = 'X';
        // Each of the three tools must refuse on its own with one message and return 0. No answer
        // for a tool's dialog is queued, as none should open.
        for (int command : {1903, 1904, 1905}) {
            HeadlessAnswer((std::string(missing) + " not found").c_str(), IDOK);
            EXPECT_EQ(RunTextureGenerator(nullptr, command), 0) << missing << " " << command;
        }
        EXPECT_EQ(HeadlessUnusedAnswers(), 0) << missing;
    }
}
