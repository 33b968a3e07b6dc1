// flat_choosers.cpp - flat lists, the chooser "ChooseFloor" and the flat
// panes of "EditSector" on freedoom2 and a test PWAD.
#include "objedit_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "mapview/viewstate.h"
#include "core/namelists.h"
#include "core/undo.h"
#include "core/wad.h"
#include "edittools/names.h"
#include "objedit/flatchooser.h"
#include "objedit/objedit.h"
#include "objedit/sectoredit.h"
#include "platform/dialog.h"
#include "platform/headless.h"

// A PWAD of the lumps given, in order.
static std::string WritePwad(const std::string& path,
                             const std::vector<std::pair<std::string, std::vector<uint8_t>>>& lumps)
{
    // Starts at 12 to keep room for the header, which is filled in last; offsets taken from
    // data.size() are therefore already counted from the start of the file.
    std::vector<uint8_t> data(12), dir;
    // Writes the low byte first whatever the host's byte order: 0x1234 becomes 34 12 00 00.
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++)
            b[at + i] = (uint8_t)(v >> (8 * i));
    };
    for (const auto& [name, bytes] : lumps) {
        size_t at = dir.size();
        // A directory entry is 16 bytes: offset, size, then the name. Zero filling pads names
        // shorter than 8 characters.
        dir.resize(at + 16, 0);
        put32(dir, at, (uint32_t)data.size());
        put32(dir, at + 4, (uint32_t)bytes.size());
        memcpy(&dir[at + 8], name.data(), std::min<size_t>(8, name.size()));
        // An empty lump adds nothing, so it shares its offset with the next one: FF_START and
        // MYFLAT both start at 12, and FF_END at 12 + 4096 = 4108.
        data.insert(data.end(), bytes.begin(), bytes.end());
    }
    memcpy(data.data(), "PWAD", 4);
    put32(data, 4, (uint32_t)lumps.size());
    // Has to be read before the directory is appended, while the size of data is still the
    // directory's offset.
    put32(data, 8, (uint32_t)data.size());
    data.insert(data.end(), dir.begin(), dir.end());
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(data.data(), 1, data.size(), f);
    fclose(f);
    return path;
}

// Opens wads and builds name lists per test through OpenFiles, or uses a level from the base
// fixture. The chooser helper queues an answer and must be called before the code that opens the
// dialog.
class FlatChooserTest : public ObjEditTest {
protected:
    void SetUp() override
    {
        ObjEditTest::SetUp();
        ResetSectorDialogState();
        RegisterFlatPreviewClasses(nullptr);
    }
    void TearDown() override
    {
        // The lists go before the wads they were built from, and the base fixture is torn down
        // last.
        FreeNameLists();
        CloseWads('A', 1, 0);
        ClearWadSlots();
        ObjEditTest::TearDown();
    }
    // Opens the files before building the lists, because the lists are made from the wads open at
    // that moment.
    void OpenFiles(bool withPwad)
    {
        OpenFreedoom2();
        if (withPwad) {
            // The signature followed by zeros: enough to be recognized as a PNG, though there is
            // no picture in it.
            std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
            png.resize(64, 0);
            // A writable array, since mkdtemp replaces the X characters in place.
            char dir[] = "/tmp/objedit-flats-XXXXXX";
            ASSERT_NE(nullptr, mkdtemp(dir));
            // MYFLAT lies between the markers and counts as a flat, with 4096 bytes for 64 by 64
            // pixels. PNGPIC lies outside them and is a plain lump.
            std::string path = WritePwad(
                std::string(dir) + "/MINE.WAD",
                {{"FF_START", {}}, {"MYFLAT", std::vector<uint8_t>(4096, 7)}, {"FF_END", {}}, {"PNGPIC", png}});
            strcpy(gProject.projectWads[1], path.c_str());
            ASSERT_GT(OpenPwad(gProject.projectWads[1], 0, 0), 0);
        }
        BuildTextureNameList();
        BuildFlatNameList();
    }
    // The chooser's answer: type into the edit, pick list entry `pick`
    // (-1 none), then OK or Cancel.
    static void AnswerChooser(const char* typed, int pick, int last, std::string* shown = nullptr)
    {
        // Captures by value because the answer runs after this helper has returned. The pointers
        // typed and shown are copied as pointers, so what they point to must outlive the dialog.
        HeadlessAnswerWith("ChooseFloor", [=](HWND dlg) {
            if (typed)
                HeadlessSetEditText(dlg, 167, typed);
            if (pick >= 0) {
                SendDlgItemMessage(dlg, 166, LB_SETCURSEL, (WPARAM)pick, 0);
                // LB_SETCURSEL does not notify the parent window, so the selection change a user
                // would cause is sent by hand.
                SendMessage(dlg, WM_COMMAND, MAKEWPARAM(166, LBN_SELCHANGE), 0);
            }
            // Read before the closing click, while the edit control still exists.
            if (shown) {
                char text[16];
                GetDlgItemText(dlg, 167, text, sizeof text);
                *shown = text;
            }
            HeadlessClickControl(dlg, last);
        });
    }
};

TEST_F(FlatChooserTest, ListsHoldTheFlatsOrWithExternalOnlyThePwadsAndTheSky)
{
    OpenFiles(true);
    int count = 0, external = 0;
    HeadlessAnswerWith("ChooseFloor", [&](HWND dlg) {
        // The list box exists just while the dialog is open, so it is counted inside the answer
        // and compared afterwards.
        count = (int)SendDlgItemMessage(dlg, 166, LB_GETCOUNT, 0, 0);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    char name[9] = "FLOOR4_8";
    EXPECT_EQ(nullptr, ChooseFlat(nullptr, name, nullptr));
    EXPECT_EQ(234, count);  // freedoom2's 233 and the PWAD's own
    // Narrows the list to the flats of added wads; the sky flat stays in it although it comes from
    // freedoom2.
    gProject.sectorFlatExternalOnly = 1;
    std::vector<std::string> names;
    HeadlessAnswerWith("ChooseFloor", [&](HWND dlg) {
        external = (int)SendDlgItemMessage(dlg, 166, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < external; i++) {
            char text[16];
            SendDlgItemMessage(dlg, 166, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
            names.push_back(text);
        }
        HeadlessClickControl(dlg, IDCANCEL);
    });
    // PickFlat reports Cancel as 0 where ChooseFlat returns null; in both cases the name is left
    // alone.
    EXPECT_EQ(0, PickFlat(nullptr, name, "Choose New Floor"));
    EXPECT_EQ((std::vector<std::string>{"F_SKY1", "MYFLAT"}), names);
    EXPECT_STREQ("FLOOR4_8", name);
}

TEST_F(FlatChooserTest, TypedNamesByPrefixTextureOrPngLump)
{
    OpenFiles(true);
    struct Case {
        const char* typed;
        const char* result;  // null: cancelled
    } cases[] = {
        {"FLO", "FLOOR0_1"},       // the first entry that begins with FLO
        {"flat5", "FLAT5"},        // any case
        {"STARTAN3", "STARTAN3"},  // a wall texture is taken as it is
        {"PNGPIC", "CEIL3_5"},     // a PNG lump is refused: the name stays
        {"ZZZZZ", "CEIL3_5"},      // nothing of that name
    };
    for (const Case& c : cases) {
        std::string field;
        AnswerChooser(c.typed, -1, IDOK, &field);
        char name[9] = "CEIL3_5";
        // Compares pointers: OK returns the caller's own buffer even when the typed name was
        // refused and the buffer keeps CEIL3_5.
        ASSERT_EQ(name, ChooseFlat(nullptr, name, "Choose Floor"));
        EXPECT_STREQ(c.result, name) << c.typed;
        EXPECT_EQ(c.typed, field);  // the field keeps what was typed
    }
    int32_t entry = -1;
    uint16_t kind = 0;
    // The lookup ignores case, like the chooser.
    EXPECT_EQ(1, LookUpFlatName("floor4_8", &entry, &kind));
    EXPECT_GT(entry, 0);
    EXPECT_EQ(0, LookUpFlatName("NOSUCHFL", &entry, &kind));
}

// Four dialog sessions would be hard to tell apart by the final level alone, so the level is
// compared after the first two and again after the third.
TEST_F(FlatChooserTest, SectorPanesTypedListedChosenAndCancelled)
{
    OpenMap01(OBJ_SECTORS, {4, 7});
    EditDialogParams params{};
    LevelCopy before = CopyLevel();
    std::string bytes = LevelBytes();
    // Typed into the ceiling field, then Esc: kept. Floor by list pick.
    AnswerDialog(
        "EditSector",
        [](HWND dlg) {
            HeadlessSetEditText(dlg, 160, "FLAT5");
            // A start index of -1 makes the search cover the list from its first entry.
            int index = (int)SendDlgItemMessage(dlg, 171, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "NUKAGE1");
            SendDlgItemMessage(dlg, 171, LB_SETCURSEL, (WPARAM)index, 0);
            SendMessage(dlg, WM_COMMAND, MAKEWPARAM(171, LBN_SELCHANGE), 0);
        },
        IDCANCEL);
    // Returns 1 although the dialog was left by Esc: Esc keeps the typed and picked names, and
    // both reach the two selected sectors.
    ASSERT_EQ(1, EditSectorDialog(nullptr, &params));
    EXPECT_EQ((std::vector<std::string>{"sector 4 floorflat NUKAGE1", "sector 4 ceilingflat FLAT5",
                                        "sector 7 floorflat NUKAGE1", "sector 7 ceilingflat FLAT5"}),
              LevelDiff(before));
    // "&Cancel" drops typed names.
    LevelCopy mid = CopyLevel();
    // 55 is the dialog's own Cancel button, which discards, unlike the IDCANCEL that Esc sends.
    AnswerDialog(
        "EditSector", [](HWND dlg) { HeadlessSetEditText(dlg, 170, "FLAT10"); }, 55);
    ASSERT_EQ(1, EditSectorDialog(nullptr, &params));
    EXPECT_TRUE(LevelDiff(mid).empty());
    // The floor button's chooser: a prefix and OK writes; Cancel writes nothing.
    AnswerDialog(
        "EditSector",
        [](HWND dlg) {
            // The chooser runs nested inside the button click, so each answer is queued right
            // before its click.
            AnswerChooser("CONS", -1, IDOK);
            HeadlessClickControl(dlg, 1026);
            AnswerChooser("FLAT1", -1, IDCANCEL);
            HeadlessClickControl(dlg, 1025);
        },
        IDOK);
    ASSERT_EQ(1, EditSectorDialog(nullptr, &params));
    // Compares at most 8 characters, because a flat name that fills its field has no terminator.
    EXPECT_EQ(0, strncmp(gLevel.sectors[7].floorFlat, "CONS1_1", 8));
    EXPECT_EQ(0, strncmp(gLevel.sectors[7].ceilingFlat, "FLAT5", 8));
    // Two sessions changed the level (the cancelled one left no undo step).
    ASSERT_EQ(1, Undo());
    // The second undo takes back the first session, so the level must match the bytes saved at the
    // start.
    ASSERT_EQ(1, Undo());
    EXPECT_EQ(bytes, LevelBytes());
}
