// wad_building.cpp - the IWAD, flat, sprite, texture and palette files
// built from what is loaded, and Group and Ungroup of the loaded PWADs, on
// freedoom2 and small PWADs drawn here; deutex reads every WAD written, and
// dsda-doom and chocolate-doom play the IWAD and the grouped levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "common/controlproject.h"
#include "core/iwad.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "lumps/tests/lumps_fixture.h"
#include "lumps/wadbuild.h"
#include "lumps/wadgroup.h"
#include "platform/headless.h"
#include "testsupport/playtest.h"
#include "testsupport/wadfixture.h"

namespace {

// One directory entry with its bytes copied out, so two WADs can be compared after their files are
// gone or rewritten. A marker such as F_START has an empty bytes vector.
struct Lump {
    std::string name;
    std::vector<uint8_t> bytes;
};

// The whole WAD file read by the test's own reader: its type and lumps;
// none when it fails the structure check.
std::vector<Lump> ReadWad(const std::string& path, std::string* magic = nullptr)
{
    // A fault is reported with EXPECT, because ASSERT cannot be used in a function that returns a
    // value. The test therefore runs on with an empty list, and a caller that indexes the result
    // has to check its size first.
    std::vector<uint8_t> f = ReadWhole(path);
    std::vector<Lump> lumps;
    std::string fault = WadStructureFault(f);
    EXPECT_EQ("", fault) << path;
    if (!fault.empty())
        return lumps;
    if (magic)
        *magic = std::string(f.begin(), f.begin() + 4);
    // The header holds the type in bytes 0 to 3, the lump count at 4 and the directory's offset at
    // 8. Entry i starts at dir + 16 * i, so entry 3 of a directory at 1000 is read from 1048.
    int32_t count, dir;
    memcpy(&count, &f[4], 4);
    memcpy(&dir, &f[8], 4);
    for (int32_t i = 0; i < count; i++) {
        WadDiskEntry d;
        memcpy(&d, &f[(size_t)dir + (size_t)i * 16], 16);
        Lump l;
        // A name of eight characters fills its field without a terminator, so the length is
        // bounded by strnlen rather than read as a C string.
        l.name = std::string(d.name, strnlen(d.name, 8));
        l.bytes.assign(f.begin() + d.offset, f.begin() + d.offset + d.size);
        lumps.push_back(l);
    }
    return lumps;
}

// Keeps directory order and repeated names, so comparing two results checks the order of the lumps
// and not just which are present.
std::vector<std::string> Names(const std::vector<Lump>& lumps)
{
    std::vector<std::string> names;
    for (const Lump& l : lumps)
        names.push_back(l.name);
    return names;
}

// gtest makes a new fixture object for each test, so each starts with freedoom2 opened again and
// with a temporary folder of its own. The folder is made before SetUp runs, which lets derived
// fixtures write files into it there.
class WadBuilding : public ::testing::Test {
protected:
    void SetUp() override { ResetLumpsForTest(kFreedoom2); }
    // A main file without textures instead of freedoom2.
    void OpenBareGameFile(const std::string& path)
    {
        // The answers have to be registered before OpenGameFile, which raises the two messages
        // while it runs. The ASSERT at the end leaves only this helper when it fails; the calling
        // test goes on.
        ResetLumpsForTest();
        HeadlessAnswer("TEXTURE1 not found", IDOK);
        HeadlessAnswer("PNAMES not found", IDOK);
        ASSERT_EQ(1, OpenGameFile(path.c_str()));
    }
    std::string folder = MakeTempDir();
};

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST_F(WadBuilding, MakeIwadOfFreedoom2RepeatsEveryEntryAndPlays)
{
    // The free entry of the master directory is no lump: left out.
    AddFreeEntryPlaceholder();
    std::string out = folder + "/MYIWAD.WAD";
    ASSERT_EQ(1, WriteIwad(out.c_str()));
    std::string magic;
    std::vector<Lump> made = ReadWad(out, &magic), source = ReadWad(kFreedoom2);
    EXPECT_EQ("IWAD", magic);
    // The count is that of freedoom2's own lumps. If the free entry added above were written too,
    // it would be 3650.
    ASSERT_EQ(3649u, made.size());
    for (size_t i = 0; i < made.size(); i++) {
        // ASSERT ends the test at the first difference, since one shifted lump would make
        // thousands of later ones fail as well. The bytes are compared inside ASSERT_TRUE so that
        // gtest does not print whole lumps.
        ASSERT_EQ(source[i].name, made[i].name) << i;
        ASSERT_TRUE(source[i].bytes == made[i].bytes) << made[i].name;
    }
    EXPECT_EQ(DeutexListing(kFreedoom2), DeutexListing(out));
    EXPECT_EQ("", PlayWithPort("/usr/games/dsda-doom", out, "", "MAP01"));
    EXPECT_EQ("", PlayWithPort("/usr/games/chocolate-doom", out, "", "MAP01"));
}

TEST_F(WadBuilding, MakeIwadLeavesOutTheMainFilesPlaceholders)
{
    // With GL nodes and the Hexen format on, opening the main file puts
    // BEHAVIOR, GL_ and SCRIPTS placeholders after each level; with the
    // free entry they are no lumps and stay out. The main file's own GL_
    // lumps, which have bytes, are written.
    WadBuilder main;
    // The file is opened as the main file below, so its type is set to IWAD. The builder's lump
    // list later serves as the expected content of the output.
    main.magic = "IWAD";
    main.Add("PLAYPAL", std::vector<uint8_t>(768, 1));
    AddDoomLevel(main, "MAP01", MakeRoom());
    main.Add("GL_MAP01", Bytes("LEVEL=MAP01\n")).Add("GL_VERT", {'g', 'N', 'd', '2', 0, 0, 0, 0});
    AddDoomLevel(main, "MAP02", MakeRoom());
    main.Add("DEMO1", {1, 2, 3});
    // The freedoom2 opened by SetUp has to go first, and the two project settings have to be in
    // place before OpenGameFile, because the placeholders are put in while the main file is being
    // opened.
    ResetLumpsForTest();
    gProject.glNodes = 1;
    gProject.zdoomHexenFormat = 1;
    HeadlessAnswer("TEXTURE1 not found", IDOK);
    HeadlessAnswer("PNAMES not found", IDOK);
    ASSERT_EQ(1, OpenGameFile(main.Write(folder + "/main.wad").c_str()));
    AddFreeEntryPlaceholder();
    int placeholders = 0;
    for (int32_t i = 0; i < gMasterDirUsed; i++) {
        const WadEntry& e = gMasterDir->entries[i];
        std::string name(e.name, strnlen(e.name, 8));
        // Only entries of size 0 count, so the real GL_MAP01 and GL_VERT, which have bytes, are
        // passed over. The rfind from position 0 tests for names that begin with GL_.
        placeholders += e.size == 0 && (name == "BEHAVIOR" || name == "SCRIPTS" || name.rfind("GL_", 0) == 0);
    }
    EXPECT_EQ(2 * 8, placeholders) << "BEHAVIOR, six GL_ and SCRIPTS after each level";
    // The builder's lumps, plus 2 * 8 = 16 placeholders, plus the one free entry, account for the
    // whole master directory.
    EXPECT_EQ(main.lumps.size() + 2 * 8 + 1, (size_t)gMasterDirUsed);
    std::string out = folder + "/MYIWAD.WAD";
    ASSERT_EQ(1, WriteIwad(out.c_str()));
    std::string magic;
    std::vector<Lump> made = ReadWad(out, &magic);
    EXPECT_EQ("IWAD", magic);
    ASSERT_EQ(main.lumps.size(), made.size());
    for (size_t i = 0; i < made.size(); i++) {
        EXPECT_EQ(main.lumps[i].name, made[i].name) << i;
        EXPECT_TRUE(main.lumps[i].bytes == made[i].bytes) << made[i].name;
    }
}

TEST_F(WadBuilding, ExportsFlatsSpritesTexturesAndPalette)
{
    std::string flats = folder + "/flats.wad", plain = folder + "/plainflats.wad";
    // With 1 the range is framed for a PWAD by FF_START, FF_END and F_END, with 0 by F_START and
    // F_END. Both hold the same 239 entries between the markers: 242 - 3 and 241 - 2.
    ASSERT_EQ(1, WriteFlatPwad(flats.c_str(), 1));
    std::vector<std::string> names = Names(ReadWad(flats));
    ASSERT_EQ(242u, names.size());
    EXPECT_EQ("FF_START", names.front());
    EXPECT_EQ((std::vector<std::string>{"FF_END", "F_END"}), std::vector<std::string>(names.end() - 2, names.end()));
    ASSERT_EQ(1, WriteFlatPwad(plain.c_str(), 0));
    names = Names(ReadWad(plain));
    ASSERT_EQ(241u, names.size());
    EXPECT_EQ("F_START", names.front());
    EXPECT_EQ("F_END", names.back());

    std::string sprites = folder + "/sprites.wad";
    ASSERT_EQ(1, WriteSpritePwad(sprites.c_str(), 1));
    names = Names(ReadWad(sprites));
    ASSERT_EQ(1463u, names.size());
    EXPECT_EQ("SS_START", names.front());
    EXPECT_EQ("SS_END", names.back());

    std::string textures = folder + "/textures.wad", patches = folder + "/patches.wad";
    ASSERT_EQ(1, WriteTexturePwad(textures.c_str(), 1));
    std::vector<Lump> lumps = ReadWad(textures);
    names = Names(lumps);
    // Three leading entries, 995 patches and P_END make 999. The patches are counted from PNAMES,
    // so one that could not be found would show here as a lower number.
    ASSERT_EQ(3u + 995u + 1u, names.size()) << "every patch of PNAMES";
    EXPECT_EQ((std::vector<std::string>{"TEXTURE1", "PNAMES", "P_START"}),
              std::vector<std::string>(names.begin(), names.begin() + 3));
    EXPECT_EQ("P_END", names.back());
    EXPECT_TRUE(lumps[1].bytes == MasterLumpBytes("PNAMES"));
    ASSERT_EQ(1, WriteTexturePwad(patches.c_str(), 0));
    std::vector<std::string> patchNames = Names(ReadWad(patches));
    // With 0 the patches are written alone, without tables or markers. They must be the same names
    // in the same order as between P_START and P_END of the full file.
    EXPECT_EQ(std::vector<std::string>(names.begin() + 3, names.end() - 1), patchNames);

    for (const std::string& wad : {flats, sprites, textures})
        EXPECT_EQ(std::string::npos, DeutexListing(wad).find("deutex failed")) << wad;

    std::string palette = folder + "/game.pal";
    ASSERT_EQ(1, WritePaletteFile(palette.c_str()));
    std::vector<uint8_t> text = ReadWhole(palette);
    std::string s(text.begin(), text.end());
    EXPECT_EQ(0, s.rfind("JASC-PAL\r\n0100\r\n256\r\n0 0 0\r\n", 0));
    size_t lines = 0;
    // The search goes on two characters after each hit, past the pair just counted. The total of
    // 259 is three header lines and 256 colours, the last one ended by a line break too.
    for (size_t at = s.find("\r\n"); at != std::string::npos; at = s.find("\r\n", at + 2))
        lines++;
    EXPECT_EQ(259u, lines);
    EXPECT_EQ('\n', s.back());
}

TEST_F(WadBuilding, ExportsTakeWhatThePwadsReplace)
{
    // A PWAD with its own flats and a replaced patch: loading renames the
    // PWAD's flat markers to FF_START and FF_END, so the flats exported
    // are still the main file's range; the texture PWAD copies the patch
    // that the game draws, the PWAD's.
    std::vector<Lump> iwad = ReadWad(kFreedoom2);
    std::vector<uint8_t> pnames = MasterLumpBytes("PNAMES");
    // PNAMES starts with a 32-bit count, so the first name lies at byte 4 and takes up to eight
    // bytes.
    std::string firstPatch(reinterpret_cast<const char*>(&pnames[4]), strnlen((const char*)&pnames[4], 8));
    std::vector<uint8_t> patch = MasterLumpBytes(firstPatch.c_str());
    patch.push_back(0);  // differs from the IWAD's
    std::string pwad = WadBuilder()
                           .Add("F_START")
                           .Add("MYFLAT", std::vector<uint8_t>(4096, 7))
                           .Add("F_END")
                           .Add(firstPatch, patch)
                           .Write(folder + "/own.wad");
    ASSERT_GT(OpenTestPwad(pwad), 0);
    std::string flats = folder + "/flats.wad", textures = folder + "/textures.wad";
    ASSERT_EQ(1, WriteFlatPwad(flats.c_str(), 1));
    std::vector<std::string> names = Names(ReadWad(flats));
    // The count is the 242 of freedoom2 alone. MYFLAT in the export, or the PWAD's markers taken
    // as the range, would change it.
    EXPECT_EQ(242u, names.size());
    EXPECT_EQ(0, std::count(names.begin(), names.end(), "MYFLAT"));
    ASSERT_EQ(1, WriteTexturePwad(textures.c_str(), 0));
    std::vector<Lump> lumps = ReadWad(textures);
    ASSERT_FALSE(lumps.empty());
    // The patches come in PNAMES order with nothing before them when the flag is 0, so the
    // replaced one, the first name of PNAMES, is entry 0.
    EXPECT_EQ(firstPatch, lumps[0].name);
    EXPECT_TRUE(lumps[0].bytes == patch);
}

TEST_F(WadBuilding, MissingMarkersAndLumpsWriteNothing)
{
    // A main file without flats, sprites, textures or palette: each export
    // refuses with a message and leaves the file at its path as it was.
    WadBuilder bare;
    bare.magic = "IWAD";
    OpenBareGameFile(bare.Add("DEMO1", {1, 2}).Write(folder + "/bare.wad"));
    for (int i = 0; i < 6; i++)
        HeadlessAnswer("Nothing was written", IDOK);
    std::string out = folder + "/out.wad";
    // Known content at the output path shows that a refused export neither truncates nor replaces
    // the file. The one file serves all five calls below.
    WriteWhole(out, Bytes("old file"));
    EXPECT_EQ(0, WriteFlatPwad(out.c_str(), 1));
    EXPECT_EQ(0, WriteSpritePwad(out.c_str(), 0));
    EXPECT_EQ(0, WriteTexturePwad(out.c_str(), 1));
    EXPECT_EQ(0, WriteTexturePwad(out.c_str(), 0));
    EXPECT_EQ(0, WritePaletteFile(out.c_str()));
    EXPECT_EQ(Bytes("old file"), ReadWhole(out));
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(folder))
        files += e.is_regular_file();
    // The two are bare.wad and out.wad; a temporary file left behind by one of the refused exports
    // would make it more.
    EXPECT_EQ(2u, files) << "no temporary file is left";
}

TEST_F(WadBuilding, FlatRangeWithoutEndStopsAtTheDirectoryEnd)
{
    WadBuilder open;
    open.magic = "IWAD";
    OpenBareGameFile(open.Add("F_START").Add("LASTFLAT", std::vector<uint8_t>(4096, 3)).Write(folder + "/open.wad"));
    HeadlessAnswer("Marker F_END not found after F_START", IDOK);
    std::string flats = folder + "/flats.wad";
    // The missing end marker is reported, yet the export succeeds: the range runs to the last
    // entry, and no F_END is made up for the output.
    ASSERT_EQ(1, WriteFlatPwad(flats.c_str(), 0));
    std::vector<std::string> names = Names(ReadWad(flats));
    ASSERT_FALSE(names.empty());
    EXPECT_EQ("F_START", names.front());
    EXPECT_EQ("LASTFLAT", names.back());
}

// --- Group and Ungroup ---

class WadGrouping : public WadBuilding {
protected:
    std::string first, second;
    // Both PWADs hold a DSPISTOL that differs only in its last byte, 9 in the first and 8 in the
    // second, so the tests can tell whose sound was kept. Each then gets a level the other lacks.
    void SetUp() override
    {
        WadBuilding::SetUp();
        std::vector<Lump> iwad = ReadWad(kFreedoom2);
        first = WadBuilder().Add("DSPISTOL", {3, 0, 1, 1, 1, 0, 0, 0, 9}).Write(folder + "/one.wad");
        second = WadBuilder().Add("DSPISTOL", {3, 0, 1, 1, 1, 0, 0, 0, 8}).Write(folder + "/two.wad");
        AddFreedoomLevel(first, "MAP01", iwad);
        AddFreedoomLevel(second, "MAP02", iwad);
    }
    // Adds freedoom2's level as the PWAD's (rewritten whole).
    static void AddFreedoomLevel(const std::string& path, const char* level, const std::vector<Lump>& iwad)
    {
        // The old lumps are read before the builder writes to the same path. The level goes in
        // front of them, which puts DSPISTOL at entry 11, after the marker and its ten lumps.
        std::vector<Lump> lumps = ReadWad(path);
        WadBuilder b;
        for (size_t i = 0; i < iwad.size(); i++) {
            if (iwad[i].name != level)
                continue;
            b.Add(level);
            for (size_t k = i + 1; k < i + 11; k++)
                b.Add(iwad[k].name, iwad[k].bytes);
        }
        for (const Lump& l : lumps)
            b.Add(l.name, l.bytes);
        b.Write(path);
    }
    void OpenBoth()
    {
        // The opening order matters: the second PWAD is the later one, and the tests expect its
        // sound to win.
        ASSERT_GT(OpenTestPwad(first), 0);
        ASSERT_GT(OpenTestPwad(second), 0);
    }
};

// The order in which the ten lumps follow the level's marker. The tests compare whole name lists,
// so a lump in another place fails as surely as a missing one.
const std::vector<std::string> kLevelLumps = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                              "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};

std::vector<std::string> LevelNames(const char* level)
{
    std::vector<std::string> names = {level};
    names.insert(names.end(), kLevelLumps.begin(), kLevelLumps.end());
    return names;
}

TEST_F(WadGrouping, GroupKeepsBothLevelsAndTheLaterSound)
{
    OpenBoth();
    std::string all = folder + "/group.wad", levels = folder + "/levels.wad";
    ASSERT_EQ(1, WriteGroupedPwad(all.c_str(), 1));
    std::vector<Lump> lumps = ReadWad(all);
    std::vector<std::string> expected = LevelNames("MAP01");
    expected.push_back("DSPISTOL");
    std::vector<std::string> map02 = LevelNames("MAP02");
    expected.insert(expected.end(), map02.begin(), map02.end());
    // The group has 11 + 1 + 11 = 23 entries. The sound stands where the first PWAD had it,
    // between the levels, but carries the bytes of the second, as the check of entry 11 shows.
    EXPECT_EQ(expected, Names(lumps));
    EXPECT_EQ(8, lumps[11].bytes.back()) << "the later file's sound";
    EXPECT_EQ(std::string::npos, DeutexListing(all).find("deutex failed"));
    EXPECT_EQ("", PlayWithPort("/usr/games/dsda-doom", kFreedoom2, all, "MAP01"));
    EXPECT_EQ("", PlayWithPort("/usr/games/dsda-doom", kFreedoom2, all, "MAP02"));

    ASSERT_EQ(1, WriteGroupedPwad(levels.c_str(), 0));
    expected = LevelNames("MAP01");
    expected.insert(expected.end(), map02.begin(), map02.end());
    EXPECT_EQ(expected, Names(ReadWad(levels)));
}

TEST_F(WadGrouping, UngroupGivesDataOrLevels)
{
    OpenBoth();
    std::string data = folder + "/data.wad", levels = folder + "/levels.wad";
    ASSERT_EQ(1, WriteUngroupedPwad(data.c_str(), 1));
    std::vector<Lump> lumps = ReadWad(data);
    // ASSERT is needed here, because the next check reads entry 0. The two sounds have become one
    // lump, and no level lump came along.
    ASSERT_EQ(std::vector<std::string>{"DSPISTOL"}, Names(lumps));
    EXPECT_EQ(8, lumps[0].bytes.back());
    ASSERT_EQ(1, WriteUngroupedPwad(levels.c_str(), 0));
    std::vector<std::string> expected = LevelNames("MAP01"), map02 = LevelNames("MAP02");
    expected.insert(expected.end(), map02.begin(), map02.end());
    EXPECT_EQ(expected, Names(ReadWad(levels)));
}

TEST_F(WadGrouping, FlatMarkersAndAnEmptyUngroup)
{
    // Flats between FF_START and FF_END get an empty F_END after FF_END;
    // levels asked of PWADs without levels give an empty PWAD and the
    // message.
    std::string flats = WadBuilder()
                            .Add("FF_START")
                            .Add("MYFLAT", std::vector<uint8_t>(4096, 5))
                            .Add("FF_END")
                            .Write(folder + "/flats.wad");
    ASSERT_GT(OpenTestPwad(flats), 0);
    std::string group = folder + "/group.wad", empty = folder + "/empty.wad";
    ASSERT_EQ(1, WriteGroupedPwad(group.c_str(), 1));
    EXPECT_EQ((std::vector<std::string>{"FF_START", "MYFLAT", "FF_END", "F_END"}), Names(ReadWad(group)));
    HeadlessAnswer("Ungroup file created is invalid", IDOK);
    ASSERT_EQ(1, WriteUngroupedPwad(empty.c_str(), 0));
    EXPECT_TRUE(Names(ReadWad(empty)).empty());
    // Twelve bytes are the header alone: type, count and directory offset. The call still returns
    // 1, so an empty result is a written file with a message and not a failure.
    EXPECT_EQ(12u, ReadWhole(empty).size());
    EXPECT_EQ(1, HeadlessCountLog("message", "Ungroup file created is invalid"));
}

TEST_F(WadGrouping, ASourceCutShortAfterLoadingLeavesTheOldOutput)
{
    // The second PWAD loses its end after it was loaded: the copy stops at
    // the failed read, the file at the output path stays as it was and no
    // temporary file is left.
    OpenBoth();
    std::string out = folder + "/group.wad";
    WriteWhole(out, Bytes("old group"));
    std::vector<uint8_t> cut = ReadWhole(second);
    // Forty bytes keep the 12-byte header and little else. The directory already in memory still
    // points at offsets beyond the new end, so the reads of this PWAD's lumps fail.
    cut.resize(40);
    WriteWhole(second, cut);
    AnswerMessageWindow("I/O error", 1);  // the reason, then the copy stops
    EXPECT_EQ(0, WriteGroupedPwad(out.c_str(), 1));
    EXPECT_EQ(Bytes("old group"), ReadWhole(out));
    // Counts the files with "group" in their name, so the two source PWADs do not matter and
    // group.wad itself is the one expected.
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(folder))
        files += e.path().filename().string().find("group") != std::string::npos;
    EXPECT_EQ(1u, files) << "no temporary file is left";
}

TEST_F(WadGrouping, CommandsRefuseWithoutPwadsOrOverOpenFiles)
{
    char path[260];
    AnswerMessageWindow("No PWADs", 1);
    AnswerMessageWindow("No PWADs", 1);
    EXPECT_EQ(0, GroupPwads(nullptr, path, sizeof path));
    UngroupPwads(nullptr);
    EXPECT_EQ(2, HeadlessCountLog("dialog", "No PWADs"));
    // A PWAD loaded, the chosen output is that PWAD by another spelling:
    // refused, the file untouched.
    OpenBoth();
    std::vector<uint8_t> before = ReadWhole(first);
    // The path differs as text from the one opened but leads to the same file, so a plain
    // comparison of the strings would miss it. The overwrite question is answered with yes, and
    // the refusal must come all the same.
    std::string other = folder + "/./one.wad";
    AnswerMessageWindow("Include ALL", 1);
    HeadlessAnswerFile("Grouped PWAD", other.c_str());
    HeadlessAnswer("OVERWRITE", IDYES);
    HeadlessAnswer("in use", IDOK);
    EXPECT_EQ(0, GroupPwads(nullptr, path, sizeof path));
    EXPECT_EQ(before, ReadWhole(first));
    EXPECT_EQ(1, HeadlessCountLog("message", "in use by Voskmar"));
    // The counter is set by hand to bring up the "Group Cancelled" message without loading such a
    // level. It is a global, so it is put back to 0 for the tests that run after this one.
    gOtherFormatLevelCount = 1;
    HeadlessAnswer("Group Cancelled", IDOK);
    EXPECT_EQ(0, GroupPwads(nullptr, path, sizeof path));
    gOtherFormatLevelCount = 0;
}

}  // namespace
