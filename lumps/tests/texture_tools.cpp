// texture_tools.cpp - the lump directory editor's texture tools on
// freedoom2's MAP01 with freedoom2's texture tables and some extra flats,
// textures and patch names: the deletion run applied to the editor and
// saved, prompts answered and cancelled, the names report, the one-level
// report, all through the editor's and the dialogs' window procedures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/msgwindow.h"
#include "lumps/lumprename.h"
#include "lumps/lumprenamedlg.h"
#include "lumps/tests/lumps_fixture.h"
#include "lumps/texturetools.h"
#include "pictures/textables.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "testsupport/wadfixture.h"

namespace {

using Lumps = std::vector<WadBuilder::Lump>;

Lumps ReadLumps(const std::string& path)
{
    std::vector<uint8_t> f = ReadWhole(path);
    Lumps out;
    if (f.size() < 12)
        return out;
    int32_t n, dir;
    memcpy(&n, &f[4], 4);
    memcpy(&dir, &f[8], 4);
    for (int32_t i = 0; i < n; i++) {
        int32_t at, size;
        memcpy(&at, &f[(size_t)dir + 16 * (size_t)i], 4);
        memcpy(&size, &f[(size_t)dir + 16 * (size_t)i + 4], 4);
        const char* name = (const char*)&f[(size_t)dir + 16 * (size_t)i + 8];
        out.push_back(
            {std::string(name, strnlen(name, 8)), std::vector<uint8_t>(f.begin() + at, f.begin() + at + size)});
    }
    return out;
}

const std::vector<uint8_t>* Find(const Lumps& lumps, const char* name)
{
    for (const WadBuilder::Lump& l : lumps)
        if (l.name == name)
            return &l.bytes;
    return nullptr;
}

EditLumpImage View(const std::vector<uint8_t>& bytes)
{
    EditLumpImage t{};
    t.image = const_cast<uint8_t*>(bytes.data());
    t.size = (int32_t)bytes.size();
    memcpy(&t.count, t.image, 4);
    return t;
}

// Each texture as its name and its patches' names and places.
std::vector<std::string> Composition(const std::vector<uint8_t>& texture, const std::vector<uint8_t>& pnames)
{
    EditLumpImage t = View(texture), p = View(pnames);
    std::vector<std::string> out;
    for (int32_t i = 0; i < t.count; i++) {
        std::string s(TextureEntryName(&t, i), strnlen(TextureEntryName(&t, i), 8));
        for (int32_t j = 0; j < TextureEntryPatchCount(&t, i); j++) {
            int16_t x, y, k;
            GetTextureEntryPatch(&t, i, j, &x, &y, &k);
            s += FormatText(" %.*s@%d,%d", (int)strnlen(EditPnameAt(&p, k), 8), EditPnameAt(&p, k), x, y);
        }
        out.push_back(s);
    }
    return out;
}

// freedoom2's MAP01 and texture tables, TEXTURE1 with the unused neighbours
// EXTRA1 and EXTRA2 drawn with the new patch MYPATCH; flats MYFLAT (no
// level uses it) and FLAT1 (freedoom2 holds it).
std::string WriteWorkFile(const std::string& dir)
{
    Lumps iwad = ReadLumps(kFreedoom2);
    WadBuilder wad;
    bool inside = false;
    int taken = 0;
    for (const WadBuilder::Lump& l : iwad) {
        inside |= l.name == "MAP01";
        if (inside && taken++ < 11)
            wad.Add(l.name, l.bytes);
    }
    EditLumpImage t = View(*Find(iwad, "TEXTURE1")), p = View(*Find(iwad, "PNAMES"));
    std::vector<TextureDef> defs;
    for (int32_t i = 0; i < t.count; i++) {
        TextureDef d{std::string(TextureEntryName(&t, i), strnlen(TextureEntryName(&t, i), 8)), 0, 0, {}};
        memcpy(&d.width, t.image + TextureEntryOffset(&t, i) + 12, 2);
        d.width &= 0xFFFF;
        memcpy(&d.height, t.image + TextureEntryOffset(&t, i) + 14, 2);
        d.height &= 0xFFFF;
        for (int32_t j = 0; j < TextureEntryPatchCount(&t, i); j++) {
            int16_t x, y, k;
            GetTextureEntryPatch(&t, i, j, &x, &y, &k);
            d.patches.push_back({x, y, k});
        }
        defs.push_back(d);
    }
    defs.push_back({"EXTRA1", 64, 64, {{0, 0, p.count}}});
    defs.push_back({"EXTRA2", 64, 64, {{0, 0, p.count}, {0, 0, 0}}});
    std::vector<std::string> names;
    for (int32_t i = 0; i < p.count; i++)
        names.push_back(std::string(EditPnameAt(&p, i), strnlen(EditPnameAt(&p, i), 8)));
    names.push_back("MYPATCH");
    wad.Add("TEXTURE1", TextureLump(defs)).Add("PNAMES", Pnames(names));
    wad.Add("MYPATCH", std::vector<uint8_t>(40, 7));
    wad.Add("F_START").Add("MYFLAT", std::vector<uint8_t>(4096, 3)).Add("FLAT1", std::vector<uint8_t>(4096, 4));
    wad.Add("F_END");
    return wad.Write(dir + "WORK.WAD");
}

class TextureTools : public ::testing::Test {
protected:
    std::string dir, work;
    void SetUp() override
    {
        ResetLumpsForTest();
        gRenameOptions = RenameOptions{};
        gNumberLists = 1;
        dir = MakeTempDir() + "/";
        work = WriteWorkFile(dir);
        snprintf(gReferenceIwadPath, sizeof gReferenceIwadPath, "%s", kFreedoom2);
    }
    void TearDown() override { CloseRenameWorkFile(); }
    // The editor on the work file; act runs inside it, then it is closed.
    void InEditor(std::function<void(HWND)> act)
    {
        ASSERT_EQ(LoadRenameWorkFile(nullptr, work.c_str()), 1);
        HeadlessAnswerWith("Rename/Delete/Move", [&](HWND dlg) {
            act(dlg);
            HeadlessStep([dlg] { EndDialog(dlg, 0); });
        });
        bool ran = false;
        HeadlessStep([&] { ran = true; });
        RunLumpRenameDialog(nullptr);
        EXPECT_TRUE(ran);
    }
};

}  // namespace

TEST_F(TextureTools, DeleteRunRemovesTheUnusedAndTheEditorSavesIt)
{
    InEditor([&](HWND editor) {
        HeadlessAnswerWith("Texture Usage/Deletion", [](HWND dlg) {
            HeadlessAnswerFile("IWAD with graphics", kFreedoom2);
            HeadlessAnswer("Prompt for Deletes?", IDNO);
            HeadlessAnswer("ListFile", IDOK);
            HeadlessAnswer("Next Step", IDOK);
            HeadlessClickControl(dlg, 1051);
            HeadlessClickControl(dlg, IDCANCEL);
        });
        HeadlessClickControl(editor, 1045);
        std::string log = ErrorLogText();
        for (const char* line :
             {"MYFLAT   deleted", "EXTRA1   deleted", "EXTRA2   deleted", "MYPATCH  deleted + lump deleted",
              "WALL04_9 deleted + lump in IWAD", "BLITB0   deleted + lump in IWAD", "1 Flats not used",
              "2 Textures not used", "7 Patches not used", "Be sure to VERIFY usage"})
            EXPECT_NE(log.find(line), std::string::npos) << line;
        EXPECT_EQ(log.find("FLAT1 "), std::string::npos);  // the IWAD holds it
        // Everything left goes over to the new list; the save writes it.
        HeadlessStep([&, editor] {
            EXPECT_EQ(gRename.newList.size(), 6u);  // MAP01, TEXTURE1, PNAMES, F_START, FLAT1, F_END
            HeadlessAnswerFile("WAD name", (dir + "OUT.WAD").c_str());
            HeadlessAnswer("Save Status", IDOK);
            HeadlessClickControl(editor, 108);
        });
    });
    Lumps out = ReadLumps(dir + "OUT.WAD"), iwad = ReadLumps(kFreedoom2);
    ASSERT_FALSE(out.empty());
    std::vector<std::string> names;
    for (const WadBuilder::Lump& l : out)
        names.push_back(l.name);
    EXPECT_EQ(names.size(), 11u + 2 + 3);  // MAP01, the tables, F_START FLAT1 F_END
    EXPECT_EQ(Find(out, "MYFLAT"), nullptr);
    EXPECT_EQ(Find(out, "MYPATCH"), nullptr);
    ASSERT_NE(Find(out, "FLAT1"), nullptr);
    EditLumpImage pnames = View(*Find(out, "PNAMES"));
    EXPECT_EQ(pnames.count, 995 - 6);
    // Every texture left keeps its patches, read through the new names.
    EXPECT_EQ(Composition(*Find(out, "TEXTURE1"), *Find(out, "PNAMES")),
              Composition(*Find(iwad, "TEXTURE1"), *Find(iwad, "PNAMES")));
    EXPECT_EQ(*Find(out, "SIDEDEFS"), *Find(ReadLumps(work), "SIDEDEFS"));
}

TEST_F(TextureTools, ListRunsAndAnsweredPromptsLeaveTheEditorAsItWas)
{
    struct Case {
        const char* what;
        int button;  // the answer to "Delete FLAT?" (0: no prompt, a list run)
        int result;
        const char* logged;
    } cases[] = {
        {"a list run", 0, 1, "MYPATCH  extra + lump in PWAD"},  // its textures went first
        {"Cancel at the first prompt", MSGW_BUTTON2, 0, " *** cancelled ***"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(LoadRenameWorkFile(nullptr, work.c_str()), 1);
        std::vector<WadEntry> before = gRename.dir;
        if (c.button)
            HeadlessAnswer("Delete FLAT?", c.button);
        else
            HeadlessAnswer("ListFile", IDOK);
        EXPECT_EQ(RunTextureDeletion(nullptr, kFreedoom2, c.button != 0, c.button != 0), c.result);
        EXPECT_NE(ErrorLogText().find(c.logged), std::string::npos);
        EXPECT_EQ(gRename.dir.size(), before.size());
        EXPECT_TRUE(gRename.changedBytes.empty());
        CloseRenameWorkFile();
    }
    // "No" keeps the flat and the textures; Yes for the patch names.
    ASSERT_EQ(LoadRenameWorkFile(nullptr, work.c_str()), 1);
    HeadlessAnswer("Delete FLAT?", MSGW_BUTTON3);
    HeadlessAnswer("Delete Texture?", MSGW_BUTTON3);
    HeadlessAnswer("Delete Texture?", MSGW_BUTTON3);
    for (int i = 0; i < 6; i++)
        HeadlessAnswer("Delete PNAMES?", MSGW_BUTTON1);
    HeadlessAnswer("ListFile", IDOK);
    UnusedTextureCounts n;
    EXPECT_EQ(RunTextureDeletion(nullptr, kFreedoom2, 1, 1, &n), 1);
    EXPECT_EQ(n.flats, 1);
    EXPECT_EQ(n.textures, 2);
    EXPECT_EQ(n.patches, 6);  // MYPATCH stays: the kept textures use it
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    std::string log = ErrorLogText();
    EXPECT_NE(log.find("MYFLAT\n"), std::string::npos);
    EXPECT_NE(log.find("EXTRA2\n"), std::string::npos);
}

TEST_F(TextureTools, ReportsOfNamesAndOfOneLevel)
{
    InEditor([&](HWND editor) {
        HeadlessAnswerWith("Texture Reports", [](HWND dlg) {
            HeadlessClickControl(dlg, 1075);  // "Number Lists" off
            HeadlessAnswer("ListFile", IDOK);
            HeadlessClickControl(dlg, 1050);
            HeadlessClickControl(dlg, IDCANCEL);
        });
        HeadlessClickControl(editor, 1044);
        EXPECT_EQ(gNumberLists, 0);
        std::string log = ErrorLogText();
        for (const char* line : {"    == FLATS == 2 (in PWAD)", "FLAT1", "MYFLAT", "== TEXTUREx == 905 (PWAD + IWAD)",
                                 "== PNAMES == 996 (*=those in PWAD)", "MYPATCH  *"})
            EXPECT_NE(log.find(line), std::string::npos) << line;
        EXPECT_EQ(log.find("   1. "), std::string::npos);  // no numbers
        EXPECT_LT(log.find("EXTRA1"), log.find("EXTRA2"));

        // "Textures used in 1 Level" takes the old list's name box.
        HeadlessSetEditText(editor, 1248, "NOLEVEL");
        HeadlessAnswer("Not Selected", IDOK);
        HeadlessClickControl(editor, 1043);
        EXPECT_EQ(HeadlessCountLog("dialog", "Not Selected"), 1);
        HeadlessSetEditText(editor, 1248, "MAP01");
        HeadlessAnswer("ListFile", IDOK);
        HeadlessClickControl(editor, 1043);
        log = ErrorLogText();
        EXPECT_NE(log.find("28 unique Flats used"), std::string::npos);
        EXPECT_NE(log.find("47 unique Textures used"), std::string::npos);
    });
}

// A level whose sidedefs carry only "-" names, and a TEXTURE1 whose count
// runs past the lump: the reports say 0 textures, the deletion names the
// damaged lump and leaves the tables and their patch names alone.
TEST_F(TextureTools, DashNamesAndADamagedTable)
{
    RoomLevel room = MakeRoom();
    for (SideDefDisk& s : room.sides)
        memcpy(s.middle, "-\0\0\0\0\0\0\0", 8);
    WadBuilder wad;
    AddDoomLevel(wad, "MAP01", room);
    std::vector<uint8_t> texture1 = TextureLump({{"WALL", 64, 64, {{0, 0, 0}}}});
    texture1[0] = 200;  // 200 entries in a lump that holds one
    wad.Add("TEXTURE1", texture1).Add("PNAMES", Pnames({"WALLPAT"})).Add("WALLPAT", std::vector<uint8_t>(40, 1));
    work = wad.Write(dir + "DASH.WAD");
    ASSERT_EQ(LoadRenameWorkFile(nullptr, work.c_str()), 1);
    HeadlessAnswer("ListFile", IDOK);
    TextureWorkDir lumps;
    ASSERT_EQ(RenameTextureWorkDir(&lumps), 1);
    EXPECT_EQ(ReportLevelTextureUse(nullptr, work.c_str(), lumps, "MAP01", 1), 1);
    std::string log = ErrorLogText();
    EXPECT_NE(log.find("0 unique Textures used"), std::string::npos);
    EXPECT_NE(log.find("2 unique Flats used"), std::string::npos);
    HeadlessAnswer("ListFile", IDOK);
    UnusedTextureCounts n;
    EXPECT_EQ(RunTextureDeletion(nullptr, kFreedoom2, 1, 0, &n), 1);
    EXPECT_NE(ErrorLogText().find("TEXTURE1 is damaged"), std::string::npos);
    EXPECT_EQ(n.textures + n.patches, 0);
    EXPECT_EQ(gRename.dir.size(), 11u + 3);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}
