// Texture and flat names of all levels replaced by a CVT file (the reader's
// edge cases, freedoom2's MAP01 converted and read back independently) and
// the report of the names the levels use, against deutex.
#include <gtest/gtest.h>

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/fileio.h"
#include "testsupport/filefaults.h"
#include "testsupport/picturefixture.h"
#include "pictures/piclumps.h"
#include "pictures/texconvert.h"
#include "pictures/texusage.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "common/msgwindow.h"
#include "common/progress.h"

namespace {

// The stream iterators take every byte as it stands, white space included. A file that does not
// open gives an empty vector and no error.
std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Holds its own copy of name and bytes, so a list of lumps stays valid after the file's buffer is
// gone.
struct Lump {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Decodes the WAD by hand, so that what the editor's code wrote is checked by other code: the
// entry count is at byte 4, the directory's offset at byte 8, and each 16-byte entry holds offset,
// size and name. Nothing is compared with the file's length, so the path must name a whole WAD.
std::vector<Lump> ReadWad(const std::string& path)
{
    std::vector<uint8_t> f = FileBytes(path);
    std::vector<Lump> out;
    int32_t n = (int32_t)LeU32(f.data() + 4), dir = (int32_t)LeU32(f.data() + 8);
    for (int32_t i = 0; i < n; i++) {
        const uint8_t* e = f.data() + dir + 16 * i;
        int32_t at = (int32_t)LeU32(e), size = (int32_t)LeU32(e + 4);
        // A name of the full 8 characters has no closing zero in the directory, hence the bounded
        // length.
        out.push_back({std::string((const char*)e + 8, strnlen((const char*)e + 8, 8)),
                       std::vector<uint8_t>(f.begin() + at, f.begin() + at + size)});
    }
    return out;
}

// Writes the pairs in their order as one string, so a case can state its result as a literal. A
// name without a replacement stays visible: METAL alone becomes "METAL>;".
std::string Pairs(const std::vector<CvtPair>& pairs)
{
    std::string out;
    for (const CvtPair& p : pairs)
        out += std::string(p.oldName) + ">" + p.newName + ";";
    return out;
}

TEST(TextureConversion, ConversionFilesAreReadLineByLine)
{
    // The long line must neither spill into a second pair nor swallow the line after it: its 1000
    // X are cut to 8, LONG is still found as the new name, and AFTER NEXT is a pair of its own.
    std::string longLine = "[TEXTURES]\n" + std::string(1000, 'X') + " LONG\nAFTER NEXT\n";
    // The last two members are the expected lists in the form Pairs gives, empty where a section
    // yields no pair.
    struct Case {
        const char* what;
        std::string text;
        const char* textures;
        const char* flats;
    } cases[] = {
        {"the example", "[TEXTURES]\nSTARTAN3   BRICK1   // any comment\nMETAL // keep\n[FLATS]\nFLOOR0_1 FLAT1\n",
         "STARTAN3>BRICK1;METAL>;", "FLOOR0_1>FLAT1;"},
        {"CR LF and no final line end", "[textures]\r\nA B\r\n[FLATS]\r\nC D", "A>B;", "C>D;"},
        {"comments, short lines and lines before a header", "X Y\n[FLATS]\n//\nZ\n\n  // no\n  E   F  extra\n", "",
         "Z>;E>F;"},
        {"long names are cut to 8", "[TEXTURES]\nABCDEFGHIJKL NEWNAMEXYZ\nabcdefgh SECOND\n",
         "ABCDEFGH>NEWNAMEX;abcdefgh>SECOND;", ""},
        {"a line of 1000 characters is one pair", longLine, "XXXXXXXX>LONG;AFTER>NEXT;", ""},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, as the checks below are the same lines for all
        // cases.
        SCOPED_TRACE(c.what);
        std::vector<CvtPair> textures, flats;
        ParseCvtText(c.text, &textures, &flats);
        EXPECT_EQ(Pairs(textures), c.textures);
        EXPECT_EQ(Pairs(flats), c.flats);
    }
}

// Converts a PWAD that holds only MAP01 and compares the converter's totals, its log and its
// output file with values worked out here. It then runs the same conversion into two refusals, a
// write that fails and an output that is the input, where the result must be 0.
TEST(TextureConversion, Freedoom2Map01)
{
    ResetPicturesForTest();
    std::string dir = MakeTempDir();
    WadBuilder wad;
    bool inside = false;
    int taken = 0;
    for (const Lump& l : ReadWad(kFreedoom2)) {
        // The flag stays set once MAP01 is met, and the counter moves only from then on, so the
        // marker and the ten lumps after it are taken.
        inside |= l.name == "MAP01";
        if (inside && taken++ < 11)
            wad.Add(l.name, l.bytes);
    }
    std::string work = wad.Write(dir + "MAP01.WAD"), output = dir + "OUT.WAD", cvt = dir + "T.CVT";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // converter reads it. The lower-case a-brick3 must still match A-BRICK3 in the level, and
    // AQRUST08, which has no new name, must add nothing to the total.
    std::ofstream(cvt) << "[TEXTURES]\r\na-brick3 BRICK1\r\nAQRUST08\r\n[FLATS]\r\nAQF075 FLAT1";
    // The counts computed here, independently of the converter.
    int32_t walls = 0, floors = 0;
    for (const Lump& l : ReadWad(work)) {
        // A side's record is 30 bytes with three texture names at 4, 12 and 20. Fields are
        // counted, not records, so a side that uses the texture twice adds 2. The name test in the
        // loop condition skips other lumps.
        for (size_t at = 0; l.name == "SIDEDEFS" && at + 30 <= l.bytes.size(); at += 30)
            for (int f : {4, 12, 20})
                walls += strncasecmp((const char*)l.bytes.data() + at + f, "A-BRICK3", 8) == 0;
        // A sector's record is 26 bytes, with the floor's flat at 4 and the ceiling's at 12.
        for (size_t at = 0; l.name == "SECTORS" && at + 26 <= l.bytes.size(); at += 26)
            for (int f : {4, 12})
                floors += strncasecmp((const char*)l.bytes.data() + at + f, "AQF075", 8) == 0;
    }
    // Fixed numbers for the game file in use: other level data fails here, before the converter is
    // blamed.
    EXPECT_EQ(walls, 110);
    EXPECT_EQ(floors, 56);
    // Answers are queued ahead of the call because the dialogs come up inside it.
    HeadlessAnswer("List of WAD Textures and Flats Replaced", IDOK);
    HeadlessAnswer("ListFile", IDOK);
    // Starting at -1 shows that the converter sets both counts itself.
    int32_t textures = -1, flats = -1;
    ASSERT_EQ(ConvertTexturesByCvt(nullptr, cvt.c_str(), work.c_str(), output.c_str(), 1, &textures, &flats), 1);
    EXPECT_EQ(textures, 110);
    EXPECT_EQ(flats, 56);
    std::string log = ErrorLogText();
    EXPECT_NE(log.find("110 Textures Replaced"), std::string::npos);
    EXPECT_NE(log.find("56 Flats Replaced"), std::string::npos);
    EXPECT_NE(log.find("A-BRICK3 =   BRICK1 linedef="), std::string::npos) << log.substr(0, 2000);
    std::vector<Lump> before = ReadWad(work), after = ReadWad(output);
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); i++) {
        EXPECT_EQ(before[i].name, after[i].name);
        EXPECT_EQ(before[i].bytes.size(), after[i].bytes.size());
        // Names are replaced inside fixed 8-byte fields, so lump order and sizes must hold. The
        // comparison works both ways: these two lumps have to differ, and the others have to be
        // identical.
        bool changes = before[i].name == "SIDEDEFS" || before[i].name == "SECTORS";
        EXPECT_EQ(before[i].bytes != after[i].bytes, changes) << before[i].name;
    }
    // A full disk (a file-size limit stands for it): the output keeps its
    // bytes and nothing is left beside it.
    std::vector<uint8_t> converted, now;
    // The bytes of the good run are kept here, to be compared after the failed one writes to the
    // same path.
    ASSERT_TRUE(ReadWholeFile(output.c_str(), &converted));
    HeadlessAnswer("File too large", IDOK);
    EXPECT_EQ(WithFileSizeLimit(
                  20000, [&] { return ConvertTexturesByCvt(nullptr, cvt.c_str(), work.c_str(), output.c_str(), 0); }),
              0);
    ASSERT_TRUE(ReadWholeFile(output.c_str(), &now));
    EXPECT_EQ(now, converted);
    EXPECT_EQ(HiddenFilesIn(dir), std::vector<std::string>{});
    EXPECT_EQ(HeadlessCountLog("message", "File too large"), 1);
    // The output may not be the work file, whatever its spelling.
    std::string other = dir + "./MAP01.WAD";
    HeadlessAnswer("can't be same as input", IDOK);
    // The added "./" makes the two paths differ as text while they name one file, so comparing the
    // strings would not be enough to refuse it.
    EXPECT_EQ(ConvertTexturesByCvt(nullptr, cvt.c_str(), work.c_str(), other.c_str(), 0), 0);
    EXPECT_EQ(HeadlessCountLog("message", "can't be same as input"), 1);
    CloseWads('A', 1, 0);
}

}  // namespace

namespace {

// The numbered names of the error log after heading, up to the next total.
std::vector<std::string> LoggedNames(const std::string& log, const std::string& heading)
{
    // A log without the heading gives an empty list.
    std::vector<std::string> names;
    size_t at = log.find(heading);
    if (at == std::string::npos)
        return names;
    std::istringstream lines(log.substr(at + heading.size()));
    std::string line;
    // The total line, such as "47 unique Textures used", ends the list, so names of a later
    // section are not picked up.
    while (std::getline(lines, line) && line.find("unique") == std::string::npos) {
        // Only a ". " near the start of the line counts as numbering. In " 12. BRICK1" the dot is
        // at 3 and the name starts at 5; lines without such a number are passed over.
        size_t dot = line.find(". ");
        if (dot != std::string::npos && dot <= 5)
            names.push_back(line.substr(dot + 2));
    }
    return names;
}

// Checks the editor's list of used textures against a separate program's list for the same
// one-level WAD. It needs deutex at the path in the command below; without it the test fails and
// is not skipped.
TEST(TextureUsage, Freedoom2Map01AgainstDeutex)
{
    ResetPicturesForTest();
    std::string dir = MakeTempDir();
    WadBuilder wad;
    bool inside = false;
    int taken = 0;
    for (const Lump& l : ReadWad(kFreedoom2)) {
        inside |= l.name == "MAP01";
        if (inside && taken++ < 11)
            wad.Add(l.name, l.bytes);
    }
    std::string work = wad.Write(dir + "MAP01.WAD");
    HeadlessAnswer("ListFile", IDOK);
    ASSERT_EQ(ReportAllLevelsTextureUse(nullptr, work.c_str(), 1), 1);
    std::string log = ErrorLogText();
    EXPECT_NE(log.find("28 unique Flats used"), std::string::npos) << log;
    EXPECT_NE(log.find("47 unique Textures used"), std::string::npos);
    EXPECT_NE(log.find("1 Levels Found"), std::string::npos);
    std::vector<std::string> ours = LoggedNames(log, "== Textures ==");
    ASSERT_EQ(ours.size(), 47u);
    // deutex lists the same names (it works in lower-case paths of its own).
    std::string folder = "/tmp/voskusedtex" + std::to_string(getpid()) + "/";
    mkdir(folder.c_str(), 0700);
    mkdir((folder + "iw").c_str(), 0700);
    // With -doom2, deutex looks in the given folder for a file named doom2.wad, so the freedoom
    // file is linked under that name.
    EXPECT_EQ(symlink(kFreedoom2, (folder + "iw/doom2.wad").c_str()), 0);
    std::vector<uint8_t> bytes = FileBytes(work);
    std::ofstream(folder + "map01.wad", std::ios::binary)
        .write((const char*)bytes.data(), (std::streamsize)bytes.size());
    // Error output is dropped so that used.txt holds only what deutex prints as its report.
    std::string command = "cd " + folder + " && /usr/games/deutex -doom2 iw -usedtex map01.wad > used.txt 2>/dev/null";
    ASSERT_EQ(system(command.c_str()), 0);
    std::ifstream used(folder + "used.txt");
    std::vector<std::string> theirs;
    std::string line;
    bool listing = false;
    while (std::getline(used, line)) {
        // Everything before the heading is ignored. After it, a line with no space in it is a
        // name, and sentences are left out.
        listing |= line.find("List of textures used") != std::string::npos;
        if (listing && !line.empty() && line.find(' ') == std::string::npos)
            theirs.push_back(line);
    }
    // The two programs need not list in the same order, so both lists are sorted. They stay
    // vectors, so a name listed twice by one side would still show.
    std::sort(theirs.begin(), theirs.end());
    std::vector<std::string> sorted = ours;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, theirs);
    EXPECT_EQ(system(("rm -rf " + folder).c_str()), 0);

    // One level by name, and a name that is no level.
    HeadlessAnswer("ListFile", IDOK);
    // The lower-case name must find MAP01, and since it is the file's only level, the total equals
    // that of the whole-file report.
    EXPECT_EQ(ReportLevelTextureUse(nullptr, work.c_str(), "map01", 0), 1);
    EXPECT_NE(ErrorLogText().find("47 unique Textures used"), std::string::npos);
    AnswerMessageWindow("Not Level", 1);
    EXPECT_EQ(ReportLevelTextureUse(nullptr, work.c_str(), "MAP02", 1), 0);
    CloseWads('A', 1, 0);
}

}  // namespace

namespace {

// Starts from a small valid WAD and falsifies one 32-bit number of it per case. Both the report
// and the converter must refuse the file, each with one message.
TEST(TextureUsage, LyingDirectoriesAreRefusedWithAMessage)
{
    ResetPicturesForTest();
    std::string dir = MakeTempDir();
    WadBuilder wad;
    wad.Add("MAP01");
    wad.Add("SIDEDEFS", std::vector<uint8_t>(30, 'A'));
    std::vector<uint8_t> image = wad.Image();
    // The offset of the number to overwrite and its new value: 4 is the entry count, 8 the
    // directory's offset, and the third is the size field of the last entry, as the directory ends
    // the image.
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"count past the file", 4, 0x7fffffff},
        {"directory past the file", 8, 0x10000},
        {"lump past the file", image.size() - 16 + 4, 5000},
    };
    std::ofstream(dir + "T.CVT") << "[TEXTURES]\nA B\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the message log, so that the count of 2 at the end of the loop holds for each
        // case by itself.
        HeadlessReset();
        // A fresh copy, so that the damage of one case does not carry over to the next.
        std::vector<uint8_t> bytes = image;
        // Stored low byte first, as WAD numbers are: 0x10000 becomes 00 00 01 00.
        for (int k = 0; k < 4; k++)
            bytes[c.at + (size_t)k] = (uint8_t)(c.value >> (8 * k));
        std::string path = dir + "LIE.WAD";
        std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
        HeadlessAnswer("is not a whole WAD", IDOK);
        EXPECT_EQ(ReportAllLevelsTextureUse(nullptr, path.c_str(), 1), 0);
        HeadlessAnswer("is not a whole WAD", IDOK);
        std::string out = dir + "OUT.WAD";
        EXPECT_EQ(ConvertTexturesByCvt(nullptr, (dir + "T.CVT").c_str(), path.c_str(), out.c_str(), 0), 0);
        struct stat st;
        // The refusal has to come before the output is created. The cases share one folder, so a
        // file left by one would also fail the next.
        EXPECT_NE(stat(out.c_str(), &st), 0);
        EXPECT_EQ(HeadlessCountLog("message", "is not a whole WAD file"), 2);
    }
}

}  // namespace

namespace {

// The work file has MAP01 and the IWAD's own TEXTURE1 and PNAMES, but no flats, so the expected
// counts are 0 flats, 0 textures and only patches.
TEST(TextureUsage, UnusedListAgainstTheIwad)
{
    ResetPicturesForTest();
    std::string dir = MakeTempDir();
    WadBuilder wad;
    bool inside = false;
    int taken = 0;
    std::vector<Lump> iwad = ReadWad(kFreedoom2);
    for (const Lump& l : iwad) {
        inside |= l.name == "MAP01";
        if (inside && taken++ < 11)
            wad.Add(l.name, l.bytes);
    }
    for (const Lump& l : iwad)
        if (l.name == "TEXTURE1" || l.name == "PNAMES")
            wad.Add(l.name, l.bytes);
    std::string work = wad.Write(dir + "MAP01.WAD");
    HeadlessAnswer("ListFile", IDOK);
    int32_t flats = -1, textures = -1, patches = -1;
    ASSERT_EQ(ListUnusedTextures(nullptr, kFreedoom2, work.c_str(), &flats, &textures, &patches), 1);
    EXPECT_EQ(flats, 0);
    EXPECT_EQ(textures, 0);  // the IWAD holds every texture
    EXPECT_EQ(patches, 6);
    std::string log = ErrorLogText();
    // These are the 6 patches counted above. The blanks after BLITB0 fill its name to 8
    // characters, the width the log gives a name before " extra".
    for (const char* name : {"WALL04_9", "WALL04_A", "WALL04_B", "WALL04_C", "WALL59_1", "BLITB0  "})
        EXPECT_NE(log.find(std::string(name) + " extra + lump in IWAD"), std::string::npos) << name;
    // No reference file: a message and nothing else.
    HeadlessAnswer("Could not open IWAD", IDOK);
    EXPECT_EQ(ListUnusedTextures(nullptr, (dir + "NONE.WAD").c_str(), work.c_str()), 0);
    CloseWads('A', 1, 0);
}

// The distinct names (any case) at the fields of the records, "-" left out.
std::set<std::string> LevelNames(const std::vector<uint8_t>& lump, size_t record, std::vector<size_t> fields)
{
    std::set<std::string> names;
    // A rest shorter than one record at the end of the lump is not read.
    for (size_t at = 0; at + record <= lump.size(); at += record)
        for (size_t field : fields) {
            std::string name((const char*)&lump[at + field], strnlen((const char*)&lump[at + field], 8));
            // Upper case makes spellings that differ only in case count as one name in the set.
            std::transform(name.begin(), name.end(), name.begin(), ::toupper);
            if (!name.empty() && name[0] != '-')
                names.insert(name);
        }
    return names;
}

// freedoom1's E1M1 with its TEXTURE1, TEXTURE2 and PNAMES and one flat of
// its own: each pass of the unused run shows its progress window, and none
// is left open after the run or after a cancel.
TEST(TextureUsage, UnusedRunShowsItsProgressWindows)
{
    ResetPicturesForTest();
    std::string dir = MakeTempDir();
    WadBuilder wad;
    std::vector<Lump> iwad = ReadWad(kFreedoom1);
    std::vector<uint8_t> sectors, sidedefs;
    bool inside = false;
    int taken = 0;
    for (const Lump& l : iwad) {
        inside |= l.name == "E1M1";
        if (inside && taken++ < 11) {
            // Besides going into the WAD, the two lumps are kept to work out how many names the
            // first and third passes should announce.
            wad.Add(l.name, l.bytes);
            if (l.name == "SECTORS")
                sectors = l.bytes;
            if (l.name == "SIDEDEFS")
                sidedefs = l.bytes;
        }
    }
    wad.Add("F_START", {});
    // The markers around it make this lump a flat, and 4096 bytes is a 64 x 64 picture. No level
    // uses it, so it is the one unused flat the run must report.
    wad.Add("MYFLAT", std::vector<uint8_t>(4096, 7));
    wad.Add("F_END", {});
    int32_t counts[2] = {};
    for (const Lump& l : iwad)
        if (l.name == "TEXTURE1" || l.name == "TEXTURE2" || l.name == "PNAMES") {
            wad.Add(l.name, l.bytes);
            // A texture lump begins with its number of textures. The comparison serves as the
            // index: 0 for TEXTURE1, 1 for TEXTURE2.
            if (l.name != "PNAMES")
                std::memcpy(&counts[l.name == "TEXTURE2"], l.bytes.data(), 4);
        }
    std::string work = wad.Write(dir + "E1M1.WAD");
    // One text per pass, in the order the passes must run, since the whole list is compared at the
    // end.
    const std::vector<std::string> expected = {
        "Processing " + std::to_string(LevelNames(sectors, 26, {4, 12}).size()) + " level FLATS",
        "Processing 1 FLATS",
        "Processing " + std::to_string(LevelNames(sidedefs, 30, {4, 12, 20}).size()) + " Textures",
        "Processing " + std::to_string(counts[0]) + " TEXTURE1",
        "Processing " + std::to_string(counts[1]) + " TEXTURE2",
    };
    ASSERT_EQ(expected[3], "Processing 741 TEXTURE1");
    // The run looks at the input each time it opens a window and steps it.
    std::vector<std::string> shown;
    // A std::function, so that the lambda can name itself and queue itself again. It holds
    // references to the locals here, which therefore have to outlive the run.
    std::function<void()> look = [&] {
        if (gProgressWindow) {
            char text[64] = "";
            GetDlgItemText(gProgressWindow, PROGRESS_TEXT_ID, text, sizeof text);
            // The same window is seen at many steps, so a text is noted only when it differs from
            // the last one.
            if (shown.empty() || shown.back() != text)
                shown.push_back(text);
        }
        // Stops asking for another look once all the texts are in. If a window never showed, the
        // step would stay queued and the script length checked below would not be 0.
        if (shown.size() < expected.size())
            HeadlessStep(look);
    };
    HeadlessStep(look);
    HeadlessAnswer("ListFile", IDOK);
    int32_t flats = -1;
    ASSERT_EQ(ListUnusedTextures(nullptr, kFreedoom1, work.c_str(), &flats), 1);
    EXPECT_EQ(flats, 1);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(gProgressWindow, nullptr);
    EXPECT_EQ(HeadlessScriptLength(), 0);
    // Cancel at the flat's question, with the flat pass's window up.
    TextureWorkDir dirCopy;
    // The processing step takes the work file's directory as already read, so it is loaded first.
    ASSERT_EQ(ReadTextureWorkFile(nullptr, work.c_str(), &dirCopy), 1);
    HeadlessAnswer("Delete FLAT?", MSGW_BUTTON2);
    EXPECT_EQ(ProcessUnusedTextures(nullptr, kFreedoom1, work.c_str(), &dirCopy, 1, 1), 0);
    // An answer still waiting would mean that the question was never asked and the 0 had another
    // cause.
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(gProgressWindow, nullptr);
    CloseWads('A', 1, 0);
}

}  // namespace
