// The composite texture editor on freedoom: the dialog, the commands that
// ask the user, and the save into a PWAD read back independently (by this
// file's own reader and by deutex).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/iwad.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "testsupport/filefaults.h"
#include "testsupport/picturefixture.h"
#include "pictures/piclumps.h"
#include "pictures/texdefs.h"
#include "pictures/texeditor.h"
#include "pictures/texsave.h"
#include "pictures/texdialog.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/snapshot.h"
#include "common/controlproject.h"
#include "common/msgwindow.h"
#include "common/programdir.h"
#include "pictures/texfiles.h"

namespace {

// Reads the whole file as bytes. A file that cannot be opened gives an empty vector, the same as
// an empty file, so callers that care must check the size.
std::vector<uint8_t> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct DiskLump {
    std::string name;
    std::vector<uint8_t> bytes;
};

// An independent reading of a whole WAD file.
std::vector<DiskLump> ReadWad(const std::string& path)
{
    // The header holds the lump count at byte 4 and the directory's offset at byte 8. A directory
    // entry is 16 bytes: offset, size and an 8-byte name, which has no terminator when all 8 are
    // used, hence strnlen. Less than a header gives an empty list; otherwise the directory is
    // taken at its word, so the file must be well formed.
    std::vector<uint8_t> f = FileBytes(path);
    std::vector<DiskLump> out;
    if (f.size() < 12)
        return out;
    int32_t n = (int32_t)LeU32(f.data() + 4), dir = (int32_t)LeU32(f.data() + 8);
    for (int32_t i = 0; i < n; i++) {
        const uint8_t* e = f.data() + dir + 16 * i;
        int32_t at = (int32_t)LeU32(e), size = (int32_t)LeU32(e + 4);
        out.push_back({std::string((const char*)e + 8, strnlen((const char*)e + 8, 8)),
                       std::vector<uint8_t>(f.begin() + at, f.begin() + at + size)});
    }
    return out;
}

const DiskLump* FindDisk(const std::vector<DiskLump>& wad, const std::string& name)
{
    // The first lump of the name is returned when there are several. The pointer goes into the
    // caller's vector and lasts as long as that vector is neither changed nor destroyed; callers
    // dereference it without a check, so the lump has to be there.
    for (const DiskLump& l : wad)
        if (l.name == name)
            return &l;
    return nullptr;
}

std::vector<std::string> Names(const std::vector<DiskLump>& wad)
{
    std::vector<std::string> names;
    for (const DiskLump& l : wad)
        names.push_back(l.name);
    return names;
}

std::string Upper(std::string s)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    for (char& c : s)
        c = (char)toupper((unsigned char)c);
    return s;
}

// The texture text deutex writes (name width height, then "*" patch x y),
// computed from TEXTUREx and PNAMES lumps in the Doom layout, as tokens.
std::vector<std::string> TextureTokens(const std::vector<uint8_t>& tex, const std::vector<uint8_t>& pnames)
{
    std::vector<std::string> out;
    auto name8 = [](const uint8_t* p) { return Upper(std::string((const char*)p, strnlen((const char*)p, 8))); };
    int32_t n = (int32_t)LeU32(tex.data());
    for (int32_t i = 0; i < n; i++) {
        // A record has its name at 0, width at 12, height at 14, patch count at 20 and its patches
        // from 22 on, 10 bytes each: x, y, then an index into PNAMES, whose names start after a
        // 4-byte count. One patch TROOA1 at 2047,-5 on a 64 x 72 NEWTEX gives NEWTEX 64 72 *
        // TROOA1 2047 -5, with the patch name before its position as deutex writes it.
        const uint8_t* e = tex.data() + LeU32(tex.data() + 4 + 4 * i);
        out.push_back(name8(e));
        out.push_back(std::to_string(LeI16(e + 12)));
        out.push_back(std::to_string(LeI16(e + 14)));
        for (int j = 0; j < LeI16(e + 20); j++) {
            const uint8_t* p = e + 22 + 10 * j;
            out.push_back("*");
            out.push_back(name8(pnames.data() + 4 + 8 * LeI16(p + 4)));
            out.push_back(std::to_string(LeI16(p)));
            out.push_back(std::to_string(LeI16(p + 2)));
        }
    }
    return out;
}

// Runs deutex -xtract with the options on a copy of the PWAD, in a folder
// of its own (deutex takes its paths in lower case); the extraction folder.
// RemoveDeutexFolder clears it.
std::string DeutexExtract(const std::string& iwad, const std::string& pwad, const std::string& options)
{
    // The process id in the name keeps test programs that run at the same time out of each other's
    // folder. Within one process the name is the same for each extraction, so the callers read
    // what they need and then clear it.
    std::string dir = "/tmp/voskdeutex" + std::to_string(getpid()) + "/";
    std::string iwadDir = dir + "iw", out = dir + "dx";
    mkdir(dir.c_str(), 0700);
    mkdir(iwadDir.c_str(), 0755);
    mkdir(out.c_str(), 0755);
    bool doom2 = iwad == std::string(kFreedoom2);
    std::string link = iwadDir + (doom2 ? "/doom2.wad" : "/doom.wad");
    // symlink fails when the name is already there, so a link left by an earlier run goes first.
    // The link gives the IWAD the file name deutex looks for in the folder passed with -doom or
    // -doom2.
    unlink(link.c_str());
    EXPECT_EQ(symlink(iwad.c_str(), link.c_str()), 0);
    std::string copy = dir + "pwad.wad";
    std::vector<uint8_t> bytes = FileBytes(pwad);
    // The stream is a temporary that closes at the end of the statement, so the copy is fully on
    // disk before deutex is started.
    std::ofstream(copy, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
    std::string command = "cd " + dir + " && /usr/games/deutex " + (doom2 ? "-doom2 " : "-doom ") + iwadDir + " -dir " +
                          out + " " + options + " -xtract " + copy + " >/dev/null 2>&1";
    EXPECT_EQ(system(command.c_str()), 0) << command;
    return out;
}

void RemoveDeutexFolder()
{
    std::string clean = "rm -rf /tmp/voskdeutex" + std::to_string(getpid());
    EXPECT_EQ(system(clean.c_str()), 0);
}

// deutex's texture text of a PWAD, as tokens (comments left out).
std::vector<std::string> DeutexTokens(const std::string& iwad, const std::string& pwad, const char* file)
{
    // An extraction that fails leaves no file to read and the result is an empty list, which then
    // differs from the expected tokens. Words are put in upper case because TextureTokens does the
    // same with the names it reads.
    std::string out = DeutexExtract(iwad, pwad, "-textures");
    std::ifstream in(out + "/textures/" + file);
    std::vector<std::string> tokens;
    std::string line, token;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ';')
            continue;
        std::istringstream words(line);
        while (words >> token)
            tokens.push_back(Upper(token));
    }
    // Removing the folder while the stream is still open is fine here: its lines have been read,
    // and the next extraction must not find this one's output.
    RemoveDeutexFolder();
    return tokens;
}

// The RGB pixels of the picture deutex extracts from a PWAD as a P6 PPM
// ("graphics/name.ppm"), with its width and height; empty when none.
std::vector<uint8_t> DeutexPicture(const std::string& iwad, const std::string& pwad, const std::string& name,
                                   int* width, int* height)
{
    std::ifstream in(DeutexExtract(iwad, pwad, "-ppm") + "/graphics/" + name + ".ppm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    *width = *height = 0;
    in >> magic >> *width >> *height >> maxValue;
    // A single white-space byte ends the PPM header. Exactly one is taken, because the pixels that
    // follow are binary and may themselves have the value of a space or a line break.
    in.get();
    std::vector<uint8_t> rgb;
    if (magic == "P6" && maxValue == 255 && *width > 0 && *height > 0) {
        rgb.resize((size_t)(*width * *height * 3));
        in.read((char*)rgb.data(), (std::streamsize)rgb.size());
        // Fewer bytes than width * height * 3 clears the result, so a cut-off picture looks like
        // none. A whole 4 x 2 picture has 24 bytes.
        if (!in)
            rgb.clear();
    }
    RemoveDeutexFolder();
    return rgb;
}

// freedoom2's MAP01 as a PWAD of its own.
std::string LevelPwad(const std::string& path)
{
    WadBuilder wad;
    bool inside = false;
    int taken = 0;
    for (const DiskLump& l : ReadWad(kFreedoom2)) {
        if (l.name == "MAP01")
            inside = true;
        // A Doom level is its marker and the ten lumps after it, from THINGS to BLOCKMAP, so 11
        // are taken. The flag stays set after MAP01 is met and the counter is what ends the
        // copying.
        if (inside && taken < 11) {
            wad.Add(l.name, l.bytes);
            taken++;
        }
    }
    return wad.Write(path);
}

// The editor keeps its selection, its options and the save target in globals that outlive the
// dialog. Without this reset a test would start with the texture or the target path of the one
// before it.
void ResetEditorGlobals()
{
    gSelectedTextureName[0] = gSelectedPatchName[0] = 0;
    gCompositeSortLists = gCompositeNoConfirm = 0;
    gTextureTargetPath[0] = 0;
    gTextureWork = TextureWorkRecord{{}, 0, 0, 0, 128, 128, {}};
}

// The answer of the next "CompositePnameTxt": the name typed, then OK.
void AnswerPatchName(const char* name)
{
    // The answer runs later, when the dialog opens and this function has long returned. The text
    // is therefore copied into a string that the lambda owns, and the caller's pointer need not
    // last.
    std::string text = name;
    HeadlessAnswerWith("CompositePnameTxt", [text](HWND dlg) {
        HeadlessSetEditText(dlg, 1248, text.c_str());
        HeadlessClickControl(dlg, IDOK);
    });
}

// Works like AnswerPatchName, for the dialog that asks for one line of text. The edit field has
// the same number in both dialogs, so the dialog name is what tells the two answers apart.
void AnswerInputText(const char* text)
{
    std::string t = text;
    HeadlessAnswerWith("InputTxt", [t](HWND dlg) {
        HeadlessSetEditText(dlg, 1248, t.c_str());
        HeadlessClickControl(dlg, IDOK);
    });
}

// Base for the tests that work on the edit tables, either directly or through the dialog. The
// tables are separate from the game's picture tables, so TearDown frees them itself, before the
// WADs are closed; a test that stops at a failed ASSERT is cleaned up as well.
class TextureEditor : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        ResetPicturesForTest();
        ResetEditorGlobals();
        dir = MakeTempDir();
    }
    void TearDown() override
    {
        FreeEditTables();
        CloseWads('A', 1, 0);
    }
};

TEST_F(TextureEditor, UntouchedTablesSaveAsTheGamesLumps)
{
    for (const char* iwad : {kFreedoom2, kFreedoom1}) {
        SCOPED_TRACE(iwad);
        ResetPicturesForTest();
        ASSERT_TRUE(OpenGameFile(iwad));
        ASSERT_EQ(LoadEditTables(nullptr), 1);
        std::string path = dir + "NEW.WAD";
        // Both passes save to the same path. Without the unlink the second would save into the
        // existing file, and the check below that a new file gets no backup would no longer apply.
        unlink(path.c_str());
        // It starts at -1 so that the 0 checked below must have been written by the save.
        int32_t copied = -1;
        ASSERT_EQ(WriteEditTablesToWad(nullptr, path.c_str(), &copied), 1);
        EXPECT_EQ(copied, 0);
        std::vector<DiskLump> saved = ReadWad(path);
        std::vector<std::string> expected = {"TEXTURE1", "PNAMES"};
        // TEXTURE2 is expected when the game has one, since a table without an image has nothing
        // to save. The byte comparison below then shows that loading and saving loses nothing when
        // no edit is made.
        if (gEditTexture2.image)
            expected = {"TEXTURE1", "TEXTURE2", "PNAMES"};
        EXPECT_EQ(Names(saved), expected);
        for (const std::string& name : expected)
            EXPECT_EQ(FindDisk(saved, name)->bytes, MasterLumpBytes(name.c_str())) << name;
        struct stat st;
        EXPECT_NE(stat((dir + "NEW.BAK").c_str(), &st), 0);  // a new file has no backup
        FreeEditTables();
        CloseWads('A', 1, 0);
    }
}

TEST_F(TextureEditor, ScriptedEditsSaveIntoALevelPwad)
{
    ASSERT_TRUE(OpenGameFile(kFreedoom1));
    // The dot in the folder name tests how the backup's name is made: a cut at the first dot of
    // the path would give with.BAK instead of with.dot/LEVEL.BAK.
    std::string folder = dir + "with.dot/";
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    std::string level = LevelPwad(folder + "LEVEL.WAD");
    std::vector<uint8_t> before = FileBytes(level);
    ASSERT_GT(OpenTestPwad(level), 0);
    ASSERT_EQ(LoadEditTables(nullptr), 1);
    // These are copies of the game's own lumps, taken while the level PWAD holds no tables. After
    // the save its tables are found first, so the comparison at the end could not get them from
    // the open files.
    std::vector<uint8_t> iwadTexture1 = MasterLumpBytes("TEXTURE1"), iwadPnames = MasterLumpBytes("PNAMES");

    // Patch names: one added after the first name, one unused name deleted.
    AnswerPatchName("troOA1");
    // The name is added after index 0, so it lands at 1. It was typed in mixed case and must be
    // stored in upper case.
    ASSERT_EQ(addpname(nullptr, 0, EditPnameAt(&gEditPnames, 0)), 1);
    EXPECT_EQ(FindPnameInTable(&gEditPnames, "TROOA1"), 1);
    int32_t unused = -1;
    for (int32_t i = 0; i < gEditPnames.count && unused < 0; i++) {
        const char* user;
        // Index 1 is passed over because TROOA1 was just added there and has no user yet either.
        // Deleting a name shifts the ones behind it, so the patch indices have to follow; the
        // comparison by name at the end of the test would show any that did not.
        if (CountPnameUses(&gEditTexture1, &gEditTexture2, i, &user) == 0 && i != 1)
            unused = i;
    }
    ASSERT_GE(unused, 0);
    // The name is copied out first because EditPnameAt points into the table that the deletion
    // changes. It may also fill its 8 bytes without a terminator.
    std::string unusedName(EditPnameAt(&gEditPnames, unused), strnlen(EditPnameAt(&gEditPnames, unused), 8));
    ASSERT_EQ(DeleteEditPname(nullptr, unused, unusedName.c_str(), 1), 1);
    // A name in use cannot go.
    const char* user = nullptr;
    int32_t used = 0;
    // Stops at the first name some texture uses. Deleting that one must be refused and the count
    // must stay, since the patches of its users would otherwise point at the wrong name.
    while (CountPnameUses(&gEditTexture1, &gEditTexture2, used, &user) == 0)
        used++;
    int32_t pnamesCount = gEditPnames.count;
    AnswerMessageWindow("Patch in use", 1);
    EXPECT_EQ(DeleteEditPname(nullptr, used, EditPnameAt(&gEditPnames, used), 1), 0);
    EXPECT_EQ(gEditPnames.count, pnamesCount);

    // A texture added after the first one, through the form.
    HeadlessAnswerWith("CompositeAdd", [](HWND dlg) {
        HeadlessSetEditText(dlg, 2048, "NEWTEX");
        HeadlessSetEditText(dlg, 2050, "64");
        HeadlessSetEditText(dlg, 2051, "72");
        // The 40 name fields, 2052 to 2091, are emptied so that nothing the form starts with
        // becomes a patch. One patch is then entered, with its x in 2094 and its y in 2095.
        for (int row = 0; row < 40; row++)
            HeadlessSetEditText(dlg, 2052 + row, "");
        HeadlessSetEditText(dlg, 2052, "TROOA1");
        HeadlessSetEditText(dlg, 2094, "3000");  // limited to 2047
        HeadlessSetEditText(dlg, 2095, "-5");
        HeadlessClickControl(dlg, IDOK);
    });
    ASSERT_EQ(addtexture(nullptr, 1, 0, TextureEntryName(&gEditTexture1, 0), 0), 1);
    ASSERT_EQ(FindTextureInTable(&gEditTexture1, "NEWTEX"), 1);
    TextureWorkRecord back{};
    // Reading the entry back from the table shows the values as stored: x cut from 3000 to 2047,
    // and the negative y kept.
    ReadTextureEntry(&gEditTexture1, 1, &gEditPnames, 80, &back);
    EXPECT_EQ(back.slots[0].x, 2047);
    EXPECT_EQ(back.slots[0].y, -5);
    EXPECT_EQ(back.width, 64);

    // Renamed, then moved into TEXTURE2 after its first texture.
    AnswerInputText("RENAMED");
    ASSERT_EQ(RenameEditTexture(nullptr, 1, 1, "NEWTEX"), 1);
    // The target name is held in a string of its own, because the move inserts into the table
    // TextureEntryName points into. The texture leaves one lump and joins the other, so one count
    // falls by 1 and the other rises by 1.
    std::string target(TextureEntryName(&gEditTexture2, 0), strnlen(TextureEntryName(&gEditTexture2, 0), 8));
    int32_t count1 = gEditTexture1.count, count2 = gEditTexture2.count;
    ASSERT_EQ(MoveTextureEntry(nullptr, 1, 1, "RENAMED", target.c_str()), 1);
    EXPECT_EQ(gEditTexture1.count, count1 - 1);
    EXPECT_EQ(gEditTexture2.count, count2 + 1);
    EXPECT_EQ(FindTextureInTable(&gEditTexture2, "RENAMED"), 1);
    // After itself or after nothing: no change.
    HeadlessAnswer("not Found", IDOK);
    HeadlessAnswer("not Found", IDOK);
    EXPECT_EQ(MoveTextureEntry(nullptr, 2, 1, "RENAMED", "RENAMED"), 0);
    EXPECT_EQ(MoveTextureEntry(nullptr, 2, 1, "RENAMED", "NOSUCH"), 0);
    EXPECT_EQ(HeadlessCountLog("message", "Texture Name RENAMED not Found"), 1);

    // LITE3 edited down to 40 patches after the question; its place kept.
    int lump;
    int32_t index;
    ASSERT_TRUE(FindEditTexture("LITE3", nullptr, &lump, &index, nullptr));
    int16_t patches = TextureEntryPatchCount(lump == 2 ? &gEditTexture2 : &gEditTexture1, index);
    EXPECT_EQ(patches, 64);
    AnswerMessageWindow("Patch Reduction", 1);
    // Pressing OK without typing still writes the entry back. The form has 40 patch rows and the
    // entry has 64 patches, so 24 are lost, which is why the question comes first.
    HeadlessAnswerWith("CompositeAdd", [](HWND dlg) { HeadlessClickControl(dlg, IDOK); });
    ASSERT_EQ(EditTextureEntry(nullptr, lump, index, "LITE3"), 1);
    EXPECT_EQ(FindTextureInTable(lump == 2 ? &gEditTexture2 : &gEditTexture1, "LITE3"), index);
    EXPECT_EQ(TextureEntryPatchCount(lump == 2 ? &gEditTexture2 : &gEditTexture1, index), 40);

    // World units and scales.
    ASSERT_EQ(SetTextureWorldScale("BIGDOOR1", TEXTURE_WORLD_UNITS, 16, 32), 1);

    int32_t copied = -1;
    // The target is also open in the program while it is saved. The copied count is 0 since TROOA1
    // and the other patches in use are already in the game's file.
    ASSERT_EQ(WriteEditTablesToWad(nullptr, level.c_str(), &copied), 1);
    EXPECT_EQ(copied, 0);  // every patch is in the IWAD
    // The backup next to the file (not in the folder's name) holds the old bytes.
    EXPECT_EQ(FileBytes(folder + "LEVEL.BAK"), before);
    std::vector<DiskLump> saved = ReadWad(level);
    std::vector<std::string> names = Names(saved);
    std::vector<std::string> expected = Names(ReadWad(folder + "LEVEL.BAK"));
    // A PWAD without tables gets them at its end, in this order, and the level's own lumps keep
    // their places.
    expected.insert(expected.end(), {"TEXTURE1", "TEXTURE2", "PNAMES"});
    EXPECT_EQ(names, expected);
    EXPECT_EQ(FindDisk(saved, "TEXTURE1")->bytes,
              std::vector<uint8_t>(gEditTexture1.image, gEditTexture1.image + gEditTexture1.size));
    // deutex reads the same textures this file computes.
    std::vector<uint8_t> pnames = FindDisk(saved, "PNAMES")->bytes;
    EXPECT_EQ(DeutexTokens(kFreedoom1, level, "texture1.txt"),
              TextureTokens(FindDisk(saved, "TEXTURE1")->bytes, pnames));
    EXPECT_EQ(DeutexTokens(kFreedoom1, level, "texture2.txt"),
              TextureTokens(FindDisk(saved, "TEXTURE2")->bytes, pnames));
    // A second save replaces the tables in place.
    ASSERT_EQ(WriteEditTablesToWad(nullptr, level.c_str(), &copied), 1);
    EXPECT_EQ(Names(ReadWad(level)), expected);
    // Nothing was edited between the two saves, so the old file that became the backup and the new
    // one are the same bytes.
    EXPECT_EQ(FileBytes(folder + "LEVEL.BAK"), FileBytes(level));

    // The game's own texture tables over the saved PWAD compose every
    // untouched texture from the same patches as the IWAD's.
    std::map<std::string, std::vector<std::string>> original;
    {
        std::vector<std::string> tokens = TextureTokens(iwadTexture1, iwadPnames);
        std::string current;
        // The token list is split back into textures. An asterisk starts a group of 4 tokens
        // (mark, patch, x, y); anything else is a texture's name with its width and height, 3
        // tokens. So AAA 64 64 * P 0 0 is stored under AAA as 64 64 * P 0 0.
        for (size_t i = 0; i < tokens.size();) {
            if (tokens[i] == "*") {
                original[current].insert(original[current].end(), tokens.begin() + (long)i,
                                         tokens.begin() + (long)i + 4);
                i += 4;
            } else {
                current = tokens[i];
                original[current] = {tokens[i + 1], tokens[i + 2]};
                i += 3;
            }
        }
    }
    // The edit tables and all open files are dropped, so the comparison reads what is on disk and
    // not what the editor still held in memory.
    FreeEditTables();
    CloseWads('A', 1, 0);
    ResetPicturesForTest();
    ASSERT_TRUE(OpenGameFile(kFreedoom1));
    ASSERT_GT(OpenTestPwad(level), 0);
    LoadTextureTables();
    int compared = 0;
    for (const auto& [name, want] : original) {
        // These two were edited above, LITE3 by its patch count and BIGDOOR1 by its scale, so they
        // are not expected to match the game's.
        if (name == "LITE3" || name == "BIGDOOR1")
            continue;
        TextureInfo t{};
        ASSERT_EQ(FindTexture(nullptr, &t, name.c_str()), 1) << name;
        std::vector<std::string> got = {std::to_string(t.width), std::to_string(t.height)};
        for (int j = 0; j < t.patchCount; j++) {
            PatchRef p = TexturePatch(t.record, j);
            // Builds the same list of tokens from the game's tables. Patches are compared by name
            // and not by index, as the added and deleted names have moved the indices.
            got.insert(got.end(), {"*", Upper(std::string(gPnames[p.patch].name, strnlen(gPnames[p.patch].name, 8))),
                                   std::to_string(p.originX), std::to_string(p.originY)});
        }
        EXPECT_EQ(got, want) << name;
        compared++;
    }
    // Guards against a loop that passes because it compared almost nothing. The game's TEXTURE1
    // has 741 textures, from which the skipped ones are taken off.
    EXPECT_GT(compared, 700);
}

TEST_F(TextureEditor, AFailedMoveKeepsTheTexture)
{
    ASSERT_TRUE(OpenGameFile(kFreedoom2));
    ASSERT_EQ(LoadEditTables(nullptr), 1);
    // A TEXTURE1 whose first entry does not start right after its offset
    // table: nothing can be inserted into it, and the texture stays.
    std::vector<uint8_t> bytes = TextureLump({{"ONE", 8, 8, {{0, 0, 0}}}, {"TWO", 8, 8, {{0, 0, 0}}}});
    // Four bytes go in after the 12 bytes of count and offsets, and the offsets move from 12 and
    // 44 to 16 and 48. An insertion makes the offset table 4 + 4 * 3 = 16 bytes long and shifts
    // the first entry to 20, so the gap shows up as offset 20 where 16 is due.
    bytes.insert(bytes.begin() + 12, 4, 0);
    for (int i = 0; i < 2; i++)
        bytes[4 + 4 * i] += 4;
    FreeEditLumpImage(&gEditTexture1);
    // The table owns its image and TearDown frees it through FreeEditTables, so it needs a heap
    // copy of its own and not a pointer into the vector.
    gEditTexture1.image = (uint8_t*)malloc(bytes.size());
    std::memcpy(gEditTexture1.image, bytes.data(), bytes.size());
    gEditTexture1.size = (int32_t)bytes.size();
    gEditTexture1.count = 2;
    HeadlessAnswer("offset", IDYES);
    EXPECT_EQ(MoveTextureEntry(nullptr, 1, 1, "TWO", "ONE"), 0);
    EXPECT_EQ(HeadlessCountLog("message", "entry 0 offset 20 wrong,should be 16"), 1);
    // The image must be byte for byte as before: TWO may not be missing from the table when its
    // insertion after ONE has failed.
    EXPECT_EQ(std::vector<uint8_t>(gEditTexture1.image, gEditTexture1.image + gEditTexture1.size), bytes);
}

}  // namespace

namespace {

std::string DialogText(HWND dlg, int id)
{
    char text[400] = {};
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
}

std::string ListText(HWND dlg, int id, int at)
{
    // LB_GETTEXT is given no buffer size, so the array must be longer than the longest row. A row
    // that does not exist copies nothing, and the zeroed array then gives an empty string.
    char text[100] = {};
    SendDlgItemMessage(dlg, id, LB_GETTEXT, (WPARAM)at, (LPARAM)text);
    return text;
}

std::string MergeLogText()
{
    // The log is read from disk at the moment of the call. The tests call this right after each
    // button and keep the text, since the buttons all report through the same file.
    std::ifstream in(gProgramDir + "/VoskMerge.LOG");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Adds the game file and the display to the base fixture, in that order after the base has reset
// everything. Run opens the real editor, lets the test act on it from inside, and returns what
// OpenTextureEditor returned.
class CompositeDialog : public TextureEditor {
protected:
    void SetUp() override
    {
        TextureEditor::SetUp();
        ASSERT_TRUE(OpenGameFile(kFreedoom2));
        SetUpPictureDisplay();
    }
    // Runs the editor with the acts in order, then Exit.
    intptr_t Run(std::function<void(HWND)> act)
    {
        // The act runs while OpenTextureEditor is still busy below, so a test's lambda may capture
        // its locals by reference. Exit is pressed for the test unless the act has already closed
        // the dialog; a second press would go to a window that is gone.
        HeadlessAnswerWith("Composite", [act](HWND dlg) {
            act(dlg);
            if (IsWindow(dlg) && gCompositeDialog)
                HeadlessClickControl(dlg, IDCANCEL);
        });
        return OpenTextureEditor(nullptr);
    }
};

TEST_F(CompositeDialog, ListsPicturesAndTyping)
{
    std::string textures, pnames, first, caption, lines, typedPrefix, png = dir + "planet1.png";
    int saved = 0;
    EXPECT_EQ(Run([&](HWND dlg) {
                  textures = DialogText(dlg, 1170);
                  pnames = DialogText(dlg, 1171);
                  first = ListText(dlg, 1216, 0);
                  HeadlessSetEditText(dlg, 1248, "PLANET1");
                  HWND picture = GetDlgItem(dlg, 1281);
                  // Painting is forced at once, because the caption, the patch lines and the
                  // snapshot are read before the dialog gets back to its message loop.
                  UpdateWindow(picture);
                  caption = DialogText(dlg, 1168);
                  lines = ListText(dlg, 1217, 0);
                  saved = SaveWindowPng(picture, png.c_str());
                  // A prefix selects the first texture that begins with it.
                  HeadlessSetEditText(dlg, 1248, "BIGDO");
                  // The selection is copied while the dialog is open, so that the check after it
                  // closes can show that the global kept its value.
                  typedPrefix = gSelectedTextureName;
              }),
              1);
    EXPECT_EQ(textures, "903\n-Textures-");
    EXPECT_EQ(pnames, "995\n-Pnames-");
    EXPECT_EQ(first, "AASHITTY");
    EXPECT_EQ(caption, "PLANET1\n256 x 128\nScaled\n256 x 128");
    EXPECT_EQ(lines.substr(0, 3), " 1 ");
    EXPECT_EQ(saved, 1);
    EXPECT_GT(FileBytes(png).size(), 1000u);
    EXPECT_EQ(typedPrefix.substr(0, 5), "BIGDO");
    EXPECT_EQ(HeadlessCountLog("message", ""), 0);
    // The tables are freed on exit; the selection stays for the next time.
    EXPECT_EQ(gEditTexture1.image, nullptr);
    EXPECT_EQ(typedPrefix, gSelectedTextureName);
}

TEST_F(CompositeDialog, ChecksAndMovesFromTheButtons)
{
    std::string verify, used, afterUp, afterDown, expectedDown;
    std::string unusedLog;
    EXPECT_EQ(Run([&](HWND dlg) {
                  // The answers are lined up before the first button is pressed, since each
                  // message blocks until it is answered. They are matched by a piece of the
                  // message text.
                  HeadlessAnswer("TEXTURE & PNAMES verify Log", IDOK);
                  HeadlessAnswer("TEXTURES used by PNAMES Log", IDOK);
                  HeadlessAnswer("PNAMES verify Log", IDOK);
                  HeadlessAnswer("Please turn of Sort option", IDOK);
                  HeadlessAnswer("Exit without saving", IDYES);
                  HeadlessClickControl(dlg, 1036);
                  verify = MergeLogText();
                  HeadlessSetEditText(dlg, 1250, "BCRATEM1");
                  HeadlessClickControl(dlg, 1037);
                  used = MergeLogText();
                  HeadlessClickControl(dlg, 1035);
                  unusedLog = MergeLogText();
                  // Up on the third texture moves it after the first.
                  SendDlgItemMessage(dlg, 1216, LB_SETCURSEL, 2, 0);
                  // Setting the selection by message does not notify the parent window, so the
                  // command a user's click would cause is sent by hand. Without it the editor
                  // would go on with its earlier selection.
                  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(1216, LBN_SELCHANGE), (LPARAM)GetDlgItem(dlg, 1216));
                  std::string third = gSelectedTextureName;
                  HeadlessClickControl(dlg, 1047);
                  afterUp = ListText(dlg, 1216, 1) == third ? "moved" : ListText(dlg, 1216, 1);
                  // Dn on it moves it after the next one, back to the third row.
                  std::string next = ListText(dlg, 1216, 2);
                  HeadlessClickControl(dlg, 1048);
                  afterDown = ListText(dlg, 1216, 1) + " " + ListText(dlg, 1216, 2);
                  expectedDown = next + " " + third;
                  // With sorted lists Up refuses.
                  HeadlessClickControl(dlg, 1057);
                  HeadlessClickControl(dlg, 1047);
              }),
              1);
    EXPECT_NE(verify.find("\nTotal Palette Pixels not used by any TEXTURE graphic = 10\n"), std::string::npos);
    EXPECT_NE(verify.find("All Texture lumps found\n"), std::string::npos);
    EXPECT_NE(verify.find("AQTRIM03 128x128 (15 patches) not completely covered at 15360\n"), std::string::npos);
    EXPECT_NE(verify.find("There are no duplicate TEXTURE names"), std::string::npos);
    // The expected ending, two line breaks, 22 characters and a last line break, is 25 long, so
    // this compares the tail of the log exactly.
    EXPECT_EQ(used.substr(used.size() - 25), "\n\nPatch is used 65 Times\n");
    EXPECT_NE(unusedLog.find("\nTotal Pnames not Used= 6\n"), std::string::npos);
    EXPECT_EQ(afterUp, "moved");
    EXPECT_EQ(afterDown, expectedDown);
    EXPECT_EQ(HeadlessCountLog("message", "Please turn of Sort option"), 1);
    EXPECT_EQ(HeadlessCountLog("message", "Exit without saving"), 1);
    gCompositeSortLists = 0;
}

// TWIN is held by both lumps: 64 x 64 of one patch in TEXTURE1, 32 x 16 of
// two patches in TEXTURE2. The buttons act on the entry of the row picked,
// in table order and sorted, and leave the other lump alone.
TEST_F(CompositeDialog, ButtonsActOnTheEntryOfThePickedRow)
{
    std::vector<uint8_t> iwadPnames = MasterLumpBytes("PNAMES");
    // Three names are needed: 4 bytes of count and 3 * 8 bytes of names make 28. They are the
    // game's own first patch names, so the textures refer to patches that exist.
    ASSERT_GE(iwadPnames.size(), 28u);
    std::vector<std::string> names;
    for (int i = 0; i < 3; i++)
        names.emplace_back((const char*)iwadPnames.data() + 4 + 8 * i,
                           strnlen((const char*)iwadPnames.data() + 4 + 8 * i, 8));
    WadBuilder pwad;
    pwad.Add("TEXTURE1",
             TextureLump({{"AAA", 64, 64, {{0, 0, 0}}}, {"TWIN", 64, 64, {{0, 0, 1}}}, {"ZZZ", 64, 64, {{0, 0, 2}}}}));
    pwad.Add("TEXTURE2", TextureLump({{"BBB", 64, 64, {{0, 0, 0}}}, {"TWIN", 32, 16, {{0, 0, 1}, {8, 0, 2}}}}));
    pwad.Add("PNAMES", Pnames(names));
    ASSERT_GT(OpenTestPwad(pwad.Write(dir + "TWIN.WAD")), 0);

    enum Act { kDelete, kRename, kEdit };
    // One button press on one of the two TWIN rows, with the name that must be selected
    // afterwards. A deletion hands the selection to the entry that moves into the row, or to the
    // new last row: deleting row 4 selects BBB in row 3, and deleting row 1 selects ZZZ.
    struct Case {
        Act act;
        bool sorted;
        int lump;  // the lump of the TWIN row picked
        int row;
        const char* selectedAfter;
    };
    // Rows in table order: AAA TWIN ZZZ BBB TWIN; sorted: AAA BBB TWIN TWIN ZZZ.
    const Case cases[] = {
        {kDelete, false, 2, 4, "BBB"},     {kDelete, false, 1, 1, "ZZZ"},    {kDelete, true, 2, 3, "ZZZ"},
        {kRename, false, 2, 4, "RENAMED"}, {kRename, true, 1, 2, "RENAMED"}, {kEdit, false, 2, 4, "TWIN"},
        {kEdit, true, 2, 3, "TWIN"},
    };
    // Each case opens the editor anew and leaves without saving, so the tables are loaded from the
    // unchanged TWIN.WAD again and the cases do not build on each other.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "act " << c.act << " sorted " << c.sorted << " lump " << c.lump);
        gSelectedTextureName[0] = 0;
        gCompositeSortLists = c.sorted;
        std::vector<uint8_t> other, changed;
        int32_t changedCount = 0, twinAt = -1, width = 0;
        int lines = 0, selectedRow = -1;
        std::string selected;
        HeadlessAnswer("Exit without saving", IDYES);
        EXPECT_EQ(Run([&](HWND dlg) {
                      // Makes sure the row number fits the order of the list before acting on it.
                      // A failed ASSERT leaves just this lambda; Run still presses Exit, and the
                      // values not collected then fail the checks below.
                      ASSERT_EQ(ListText(dlg, 1216, c.row), "TWIN");
                      SendDlgItemMessage(dlg, 1216, LB_SETCURSEL, (WPARAM)c.row, 0);
                      SendMessage(dlg, WM_COMMAND, MAKEWPARAM(1216, LBN_SELCHANGE), (LPARAM)GetDlgItem(dlg, 1216));
                      // The patch lines are those of the picked entry.
                      lines = (int)SendDlgItemMessage(dlg, 1217, LB_GETCOUNT, 0, 0);
                      EditLumpImage* picked = c.lump == 2 ? &gEditTexture2 : &gEditTexture1;
                      EditLumpImage* kept = c.lump == 2 ? &gEditTexture1 : &gEditTexture2;
                      // The lump that must not change is copied before the button is pressed, to
                      // be compared byte for byte afterwards.
                      std::vector<uint8_t> keptBefore(kept->image, kept->image + kept->size);
                      if (c.act == kDelete) {
                          HeadlessAnswer(c.lump == 2 ? "CAUTION TEXTURE2" : "CAUTION TEXTURE1", IDYES);
                          HeadlessClickControl(dlg, 1026);
                      } else if (c.act == kRename) {
                          AnswerInputText("RENAMED");
                          HeadlessClickControl(dlg, 1025);
                      } else {
                          HeadlessAnswerWith("CompositeAdd", [](HWND add) {
                              HeadlessSetEditText(add, 2050, "48");
                              HeadlessClickControl(add, IDOK);
                          });
                          HeadlessClickControl(dlg, 1030);
                      }
                      other = std::vector<uint8_t>(kept->image, kept->image + kept->size);
                      EXPECT_EQ(other, keptBefore);
                      changedCount = picked->count;
                      twinAt = FindTextureInTable(picked, c.act == kRename ? "RENAMED" : "TWIN");
                      if (twinAt >= 0)
                          width = LeI16(picked->image + TextureEntryOffset(picked, twinAt) + 12);
                      selected = gSelectedTextureName;
                      selectedRow = (int)SendDlgItemMessage(dlg, 1216, LB_GETCURSEL, 0, 0);
                  }),
                  1);
        EXPECT_EQ(lines, c.lump == 2 ? 2 : 1);
        // The changed entry's row, or the row that took the deleted one's place.
        EXPECT_EQ(selected, c.selectedAfter);
        // After a deletion four rows are left, the last being 3, so row 4 becomes 3 and row 1
        // stays. The other two acts keep five rows and the picked row: sorted, RENAMED falls
        // between BBB and the remaining TWIN, which is row 2 again.
        EXPECT_EQ(selectedRow, std::min(c.row, c.act == kDelete ? 3 : 4));
        if (c.act == kDelete) {
            // TEXTURE2 goes from 2 entries to 1 and TEXTURE1 from 3 to 2. No TWIN may remain in
            // the changed lump; the other lump's was checked inside the dialog.
            EXPECT_EQ(changedCount, c.lump == 2 ? 1 : 2);
            EXPECT_EQ(twinAt, -1);
        } else {
            EXPECT_EQ(twinAt, 1);
            EXPECT_EQ(width, c.act == kEdit ? 48 : c.lump == 2 ? 32 : 64);
        }
    }
    // Dn on BBB moves it after the row below, TEXTURE2's own TWIN.
    gCompositeSortLists = 0;
    std::vector<std::string> names1, names2;
    int movedRow = -1;
    HeadlessAnswer("Exit without saving", IDYES);
    EXPECT_EQ(Run([&](HWND dlg) {
                  // Row 3 is BBB, the first entry of TEXTURE2. The name below it is also found in
                  // TEXTURE1, so a move that looked for TWIN by name alone could end up in the
                  // wrong lump.
                  SendDlgItemMessage(dlg, 1216, LB_SETCURSEL, 3, 0);
                  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(1216, LBN_SELCHANGE), (LPARAM)GetDlgItem(dlg, 1216));
                  HeadlessClickControl(dlg, 1048);
                  for (int32_t i = 0; i < gEditTexture1.count; i++)
                      names1.emplace_back(TextureEntryName(&gEditTexture1, i),
                                          strnlen(TextureEntryName(&gEditTexture1, i), 8));
                  for (int32_t i = 0; i < gEditTexture2.count; i++)
                      names2.emplace_back(TextureEntryName(&gEditTexture2, i),
                                          strnlen(TextureEntryName(&gEditTexture2, i), 8));
                  movedRow = (int)SendDlgItemMessage(dlg, 1216, LB_GETCURSEL, 0, 0);
              }),
              1);
    EXPECT_EQ(names1, (std::vector<std::string>{"AAA", "TWIN", "ZZZ"}));
    EXPECT_EQ(names2, (std::vector<std::string>{"TWIN", "BBB"}));
    EXPECT_EQ(movedRow, 4);
    // An answer left over would mean that a question or a dialog did not come up in one of the
    // runs above.
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

// The logs of freedoom1 (TEXTURE1 and TEXTURE2); the unused names and the
// use count were computed from the lumps by a separate script.
TEST_F(TextureEditor, FreedoomOneLogsFromTheButtons)
{
    // This test uses the base fixture because the dialog's own fixture opens the other game. It
    // therefore sets up the display and presses Exit itself. No question about saving is answered,
    // since the three checks change no table.
    ASSERT_TRUE(OpenGameFile(kFreedoom1));
    SetUpPictureDisplay();
    std::string counts, verify, used, unusedLog;
    HeadlessAnswerWith("Composite", [&](HWND dlg) {
        HeadlessAnswer("TEXTURE & PNAMES verify Log", IDOK);
        HeadlessAnswer("TEXTURES used by PNAMES Log", IDOK);
        HeadlessAnswer("PNAMES verify Log", IDOK);
        counts = DialogText(dlg, 1170) + " " + DialogText(dlg, 1171);
        HeadlessClickControl(dlg, 1036);
        verify = MergeLogText();
        HeadlessSetEditText(dlg, 1250, "BCRATEM1");
        HeadlessClickControl(dlg, 1037);
        used = MergeLogText();
        HeadlessClickControl(dlg, 1035);
        unusedLog = MergeLogText();
        HeadlessClickControl(dlg, IDCANCEL);
    });
    EXPECT_EQ(OpenTextureEditor(nullptr), 1);
    // The dialog counts both lumps together: 741 + 162 = 903, the two numbers that the log shows
    // one by one.
    EXPECT_EQ(counts, "903\n-Textures- 994\n-Pnames-");
    for (const char* line :
         {"\nTotal Palette Pixels not used by any TEXTURE graphic = 10\n", "All Texture lumps found\n",
          "== Checking 741 Textures ==", "AQTRIM03 128x128 (15 patches) not completely covered at 15360\n",
          "== Checking 162 Textures ==\n\nAll Textures are completely filled with patches"})
        EXPECT_NE(verify.find(line), std::string::npos) << line;
    EXPECT_NE(verify.find("There are no duplicate TEXTURE names"), std::string::npos);
    EXPECT_EQ(used.substr(used.size() - 25), "\n\nPatch is used 65 Times\n");
    for (const char* name : {"BLITB0", "WALL04_9", "WALL04_A", "WALL04_B", "WALL04_C", "WALL59_1"})
        EXPECT_NE(unusedLog.find(name), std::string::npos) << name;
    EXPECT_NE(unusedLog.find("\nTotal Pnames not Used= 6\n"), std::string::npos);
}

// Maximised, both pictures take the dialog's width and the texture grows
// in height; restored, both go back to their places, and the texture
// still draws into the larger picture.
TEST_F(CompositeDialog, MaximisingResizesThePictures)
{
    struct Places {
        RECT texture, patch, client;
    } before{}, maximised{}, restored{};
    std::string png = dir + "maximised.png";
    auto take = [](HWND dlg, Places* p) {
        GetWindowRect(GetDlgItem(dlg, 1281), &p->texture);
        GetWindowRect(GetDlgItem(dlg, 1280), &p->patch);
        GetClientRect(dlg, &p->client);
    };
    int saved = 0;
    EXPECT_EQ(Run([&](HWND dlg) {
                  HeadlessSetEditText(dlg, 1248, "PLANET1");
                  take(dlg, &before);
                  // Sizes are taken before, during and after, all within one run of the dialog,
                  // since its windows are gone when Run returns. The comparisons are made
                  // afterwards on the copies.
                  ShowWindow(dlg, SW_MAXIMIZE);
                  take(dlg, &maximised);
                  UpdateWindow(GetDlgItem(dlg, 1281));
                  saved = SaveWindowPng(GetDlgItem(dlg, 1281), png.c_str());
                  ShowWindow(dlg, SW_RESTORE);
                  take(dlg, &restored);
              }),
              1);
    auto width = [](const RECT& r) { return r.right - r.left; };
    auto height = [](const RECT& r) { return r.bottom - r.top; };
    EXPECT_GT(width(maximised.client), width(before.client));
    EXPECT_GT(width(maximised.texture), width(before.texture));
    EXPECT_GT(height(maximised.texture), height(before.texture));
    EXPECT_EQ(width(maximised.patch), width(maximised.texture));
    // The patch picture has to start below the larger texture picture, or growing would make the
    // two overlap.
    EXPECT_GE(maximised.patch.top, maximised.texture.bottom);
    EXPECT_LE(maximised.patch.bottom - maximised.texture.left, maximised.client.bottom);
    for (auto [a, b] : {std::pair{restored.texture, before.texture}, std::pair{restored.patch, before.patch}}) {
        EXPECT_EQ(width(a), width(b));
        EXPECT_EQ(height(a), height(b));
    }
    EXPECT_EQ(saved, 1);
}

TEST_F(CompositeDialog, NoTexturesRefusesWithAMessage)
{
    // A Doom picture PWAD without tables does not hide the IWAD's, so
    // refusal is shown with a damaged TEXTURE1 instead.
    WadBuilder pwad;
    // The lump claims one texture at offset 200 but ends after its 8 bytes of count and offset. It
    // hides the game's TEXTURE1, so loading the tables fails before the dialog can be used.
    pwad.Add("TEXTURE1", std::vector<uint8_t>{1, 0, 0, 0, 200, 0, 0, 0});
    ASSERT_GT(OpenTestPwad(pwad.Write(dir + "BAD.WAD")), 0);
    HeadlessAnswerWith("Composite", [](HWND) {});
    HeadlessAnswer("TEXTURE1", IDOK);
    EXPECT_EQ(OpenTextureEditor(nullptr), 0);
    EXPECT_EQ(HeadlessCountLog("message", "TEXTURE1 is too short (8 bytes)"), 1);
    EXPECT_EQ(gCompositeDialog, nullptr);
}

}  // namespace

namespace {

// A 24-bit BMP of w x h whose pixel (x, y) has the RGB of colours[y*w+x].
std::vector<uint8_t> Bmp24(int w, int h, const std::vector<std::array<uint8_t, 3>>& colours)
{
    // BMP rows are padded to a multiple of 4 bytes: 4 pixels take 12 bytes without padding, 5
    // pixels take 15 and become 16. The pixels start after the 14-byte file header and the 40-byte
    // info header, hence 54.
    int stride = (w * 3 + 3) & ~3;
    std::vector<uint8_t> b = {'B', 'M'};
    Put32(b, 54 + stride * h);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);
    Put32(b, (uint32_t)w);
    Put32(b, (uint32_t)h);
    Put16(b, 1);
    Put16(b, 24);
    for (int i = 0; i < 6; i++)
        Put32(b, 0);
    // A positive height means that the rows are stored from the bottom up, and a pixel is stored
    // as blue, green, red.
    for (int y = h - 1; y >= 0; y--) {
        for (int x = 0; x < w; x++) {
            const auto& c = colours[(size_t)(y * w + x)];
            b.insert(b.end(), {c[2], c[1], c[0]});
        }
        b.resize(b.size() + (size_t)(stride - w * 3), 0);
    }
    return b;
}

TEST_F(TextureEditor, PictureFileBecomesAPatchPwadThatSavesWithTheTexture)
{
    ASSERT_TRUE(OpenGameFile(kFreedoom2));
    SetUpPictureDisplay();
    std::vector<uint8_t> playpal = MasterLumpBytes("PLAYPAL");
    // Palette colours that no other index of the palette repeats.
    std::vector<std::array<uint8_t, 3>> colours;
    for (int i = 0; i < 256 && colours.size() < 8; i++) {
        std::array<uint8_t, 3> c{playpal[3 * i], playpal[3 * i + 1], playpal[3 * i + 2]};
        int same = 0;
        // Counts how often the colour occurs in the palette, itself included. With a count of 1
        // there is a single right index for it, so the converted picture can be checked without
        // doubt. Eight colours are enough for the 4 x 2 pixels.
        for (int k = 0; k < 256; k++)
            same += std::equal(c.begin(), c.end(), playpal.begin() + 3 * k);
        if (same == 1 && i != 247)
            colours.push_back(c);
    }
    ASSERT_EQ(colours.size(), 8u);
    // The file name has nine letters, and a lump name holds eight, so the patch becomes BRICKWAL.
    std::string bmp = dir + "brickwall.bmp";
    std::vector<uint8_t> bytes = Bmp24(4, 2, colours);
    std::ofstream(bmp, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
    snprintf(gProject.graphicsDir, sizeof gProject.graphicsDir, "%s", dir.c_str());
    HeadlessAnswerFile("Open Image File", bmp.c_str());
    HeadlessAnswerWith("CompositePnameTxt", [](HWND dlg) {
        // The first button opens the file dialog, which the answer above fills with the picture's
        // path. The conversion is done by the time OK accepts the name.
        HeadlessClickControl(dlg, 1024);
        HeadlessClickControl(dlg, IDOK);
    });
    ASSERT_EQ(LoadEditTables(nullptr), 1);
    // The new name goes after the last one. The count has grown when the next line reads it, so
    // count - 1 is then the new name's own index.
    ASSERT_EQ(addpname(nullptr, gEditPnames.count - 1, EditPnameAt(&gEditPnames, gEditPnames.count - 1)), 1);
    EXPECT_EQ(FindPnameInTable(&gEditPnames, "BRICKWAL"), gEditPnames.count - 1);
    // The converted file holds the one picture with those colours.
    std::string converted = dir + "VoskConvertedImage-BRICKWAL.WAD";
    std::vector<DiskLump> wad = ReadWad(converted);
    ASSERT_EQ(Names(wad), std::vector<std::string>{"BRICKWAL"});
    const std::vector<uint8_t>& pic = wad[0].bytes;
    ASSERT_EQ(LeI16(pic.data()), 4);
    ASSERT_EQ(LeI16(pic.data() + 2), 2);
    for (int x = 0; x < 4; x++) {
        // Column offsets start at byte 8, four bytes each. A post is its top row, its length, an
        // unused byte and then the pixels, so row y is at 3 + y. With two opaque rows a single
        // post starts at 0 and has length 2.
        const uint8_t* post = pic.data() + LeU32(pic.data() + 8 + 4 * x);
        ASSERT_EQ(post[0], 0);
        ASSERT_EQ(post[1], 2);
        for (int y = 0; y < 2; y++) {
            int index = post[3 + y];
            EXPECT_TRUE(std::equal(colours[(size_t)(y * 4 + x)].begin(), colours[(size_t)(y * 4 + x)].end(),
                                   playpal.begin() + 3 * index))
                << x << "," << y;
        }
    }
    // deutex reads the same colours from it.
    int deutexWidth, deutexHeight;
    std::vector<uint8_t> rgb = DeutexPicture(kFreedoom2, converted, "brickwal", &deutexWidth, &deutexHeight);
    EXPECT_EQ(deutexWidth, 4);
    EXPECT_EQ(deutexHeight, 2);
    std::vector<uint8_t> expectedRgb;
    for (const auto& c : colours)
        expectedRgb.insert(expectedRgb.end(), c.begin(), c.end());
    EXPECT_EQ(rgb, expectedRgb);
    // A texture of it carries the lump into the saved PWAD.
    TextureWorkRecord work{};
    SetLumpNameField(work.name, "BRICKTEX");
    work.width = 4;
    work.height = 2;
    SetLumpNameField(work.slots[0].name, "BRICKWAL");
    ASSERT_EQ(InsertTextureEntry(nullptr, &gEditTexture1, 0, &work, &gEditPnames), 1);
    int32_t copied = 0;
    std::string target = dir + "SAVED.WAD";
    ASSERT_EQ(WriteEditTablesToWad(nullptr, target.c_str(), &copied), 1);
    // The patch is not in the game's file, so the save must bring it along, behind the tables that
    // refer to it. In the tests above the count was 0.
    EXPECT_EQ(copied, 1);
    std::vector<DiskLump> saved = ReadWad(target);
    EXPECT_EQ(Names(saved), (std::vector<std::string>{"TEXTURE1", "PNAMES", "BRICKWAL"}));
    EXPECT_EQ(saved[2].bytes, pic);
    // The editor's Save into a new file tells of the patch it carries.
    std::string second = dir + "SECOND.WAD";
    // Saving through the editor asks for the target, then whether to create it, and reports at the
    // end. Each of the three needs an answer lined up before the call.
    HeadlessAnswerFile("Target PWAD to receive", second.c_str());
    HeadlessAnswer("Create File?", MSGW_BUTTON1);
    HeadlessAnswer("new patches required", IDOK);
    ASSERT_EQ(SaveEditTables(nullptr), 1);
    EXPECT_EQ(HeadlessCountLog("message", "TEXTURE & PNAMES Saved Successfully\n\n1 new patches required"), 1);
    EXPECT_EQ(ReadWad(second)[2].bytes, pic);
}

// A picture file that does not convert leaves the graphics folder as it
// was: no new PWAD, and an earlier conversion of the name kept whole.
TEST_F(TextureEditor, DamagedPictureFileWritesNoPwad)
{
    ASSERT_TRUE(OpenGameFile(kFreedoom2));
    SetUpPictureDisplay();
    snprintf(gProject.graphicsDir, sizeof gProject.graphicsDir, "%s", dir.c_str());
    std::vector<uint8_t> good = Bmp24(4, 2, std::vector<std::array<uint8_t, 3>>(8, {0, 0, 255}));
    std::vector<uint8_t> huge = good;
    // Bytes 18 to 21 are the width, low byte first, and become 0x7FFFFFFF while the file keeps its
    // 54 + 24 = 78 bytes. The HEADER case instead ends at byte 30, inside the headers.
    huge[18] = 0xFF, huge[19] = 0xFF, huge[20] = 0xFF, huge[21] = 0x7F;  // width past the file
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool earlier;  // an earlier conversion of the name is there
    } cases[] = {{"EMPTY", {}, false},
                 {"HEADER", std::vector<uint8_t>(good.begin(), good.begin() + 30), true},
                 {"HUGE", huge, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bmp = dir + c.name + ".bmp";
        std::ofstream(bmp, std::ios::binary).write((const char*)c.bytes.data(), (std::streamsize)c.bytes.size());
        std::string expected = dir + "VoskConvertedImage-" + c.name + ".WAD";
        // The smallest whole PWAD: a 12-byte header with no lumps and a directory offset that
        // points to its own end. It stands for the earlier conversion and must come through
        // unchanged.
        const std::vector<uint8_t> earlier = {'P', 'W', 'A', 'D', 0, 0, 0, 0, 12, 0, 0, 0};
        if (c.earlier) {
            std::ofstream(expected, std::ios::binary).write((const char*)earlier.data(), 12);
            HeadlessAnswer("Writing over Prior file", IDOK);
        }
        HeadlessAnswer("DIB Error reading file!", IDOK);
        std::string output;
        EXPECT_EQ(ConvertPictureFileToPwad(nullptr, bmp.c_str(), 12, c.name, &output), 0);
        // Shows that the read error was reported and, where an earlier file was there, that the
        // question about writing over it was asked as well.
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        // The output path is filled in even when the conversion fails.
        EXPECT_EQ(output, expected);
        if (c.earlier)
            EXPECT_EQ(FileBytes(expected), earlier);
        else
            EXPECT_NE(access(expected.c_str(), F_OK), 0);
    }
    // A whole picture still converts.
    std::string bmp = dir + "GOOD.bmp";
    std::ofstream(bmp, std::ios::binary).write((const char*)good.data(), (std::streamsize)good.size());
    std::string output;
    ASSERT_EQ(ConvertPictureFileToPwad(nullptr, bmp.c_str(), 12, "GOOD", &output), 1);
    EXPECT_EQ(Names(ReadWad(output)), std::vector<std::string>{"GOOD"});
    // Again on a full disk (a file-size limit stands for it): a write error
    // of that file, with the system's reason; the file made first keeps its
    // bytes, nothing is left beside it.
    const std::vector<uint8_t> made = FileBytes(output);
    HeadlessAnswer("Writing over Prior file", IDOK);
    std::string said;
    CaptureMessageWindow("I/O error", &said);
    EXPECT_EQ(
        WithFileSizeLimit(20, [&] { return ConvertPictureFileToPwad(nullptr, bmp.c_str(), 12, "GOOD", &output); }), 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(0u, said.find(" write error")) << said;
    EXPECT_NE(std::string::npos, said.find("\n" + output + "\nFile too large\n")) << said;
    EXPECT_EQ(FileBytes(output), made);
    // A partly written file left under a hidden name would show up in this list, while the check
    // above proves the finished file was not touched.
    EXPECT_EQ(HiddenFilesIn(dir), std::vector<std::string>{});
}

}  // namespace
