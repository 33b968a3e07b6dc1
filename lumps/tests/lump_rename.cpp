// lump_rename.cpp - the lump directory editor: building the new order,
// renames (GL levels, freedoom2's MAP01 with glbsp's nodes), inserted
// markers, saves over the work file with its backup, the saved file's mode,
// failed saves, damaged work files, and a 40,000-lump PWAD.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/progress.h"
#include "core/lumps.h"
#include "lumps/lumprename.h"
#include "lumps/lumprenamedlg.h"
#include "lumps/tests/lumps_fixture.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "testsupport/playtest.h"
#include "testsupport/wadfixture.h"

namespace {

// A lump as it lies in the file. ReadLumps fills these from the raw bytes, so checks on a saved
// WAD do not go through the lump code under test.
struct DiskLump {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Reads the directory with plain copies and no range checks beyond the 12-byte header: a shorter
// or absent file gives an empty list, and anything longer has to be a well-formed WAD.
std::vector<DiskLump> ReadLumps(const std::string& path)
{
    std::vector<uint8_t> image = ReadWhole(path);
    std::vector<DiskLump> lumps;
    if (image.size() < 12)
        return lumps;
    // The header holds a 4-byte tag, the lump count at byte 4 and the directory's offset at byte
    // 8.
    int32_t count, dir;
    memcpy(&count, &image[4], 4);
    memcpy(&dir, &image[8], 4);
    for (int32_t i = 0; i < count; i++) {
        int32_t offset, size;
        // A directory entry takes 16 bytes: offset, size, then eight bytes of name. Entry 2
        // therefore starts at dir + 32.
        memcpy(&offset, &image[dir + 16 * i], 4);
        memcpy(&size, &image[dir + 16 * i + 4], 4);
        // A name of eight letters has no terminator in the file; the ninth byte stays zero and
        // ends it.
        char name[9] = {};
        memcpy(name, &image[dir + 16 * i + 8], 8);
        lumps.push_back({name, std::vector<uint8_t>(image.begin() + offset, image.begin() + offset + size)});
    }
    return lumps;
}

// WadEntry names may fill all eight bytes without a terminator, hence strnlen and not a plain
// string copy.
std::vector<std::string> Names(const std::vector<WadEntry>& list)
{
    std::vector<std::string> names;
    for (const WadEntry& e : list)
        names.push_back(std::string(e.name, strnlen(e.name, 8)));
    return names;
}

std::vector<uint8_t> Bytes(size_t n, uint8_t v) { return std::vector<uint8_t>(n, v); }

// Keeps the permission and set-id bits and drops the file type. st starts zeroed, so a path that
// cannot be read gives 0, which matches none of the modes expected below.
mode_t ModeOf(const std::string& path)
{
    struct stat st { };
    stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// The iterator gives entries in no fixed order; sorting lets two listings of one folder be
// compared directly.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The editor's state is in globals (gRename, gRenameOptions) that outlive a test, so SetUp puts
// the options back and TearDown closes the work file even after a failed assertion.
class LumpRename : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        ResetLumpsForTest();
        gRenameOptions = RenameOptions{};
        // The slash is part of dir, since the tests build paths by plain joining.
        dir = MakeTempDir() + "/";
    }
    void TearDown() override { CloseRenameWorkFile(); }
    // Size and fill byte differ for each lump, so a lump saved under another's name or with
    // another's contents shows in the checks.
    std::string Abc()
    {
        WadBuilder wad;
        wad.Add("A", Bytes(10, 1)).Add("B", Bytes(20, 2)).Add("C", Bytes(30, 3));
        return wad.Write(dir + "abc.wad");
    }
};

}  // namespace

// The lambda runs only once RunLumpRenameDialog opens the dialog, after the load further down. An
// EXPECT inside it therefore sees the loaded lists.
TEST_F(LumpRename, SelectAllAndSaveOverItselfKeepsTheBackup)
{
    std::string path = Abc();
    // Taken before the save, because afterwards these bytes should exist only in the backup.
    std::vector<uint8_t> before = ReadWhole(path);
    HeadlessAnswerWith("Rename/Delete/Move", [&](HWND dlg) {
        EXPECT_EQ(SendDlgItemMessage(dlg, 1216, LB_GETCOUNT, 0, 0), 3);
        HeadlessClickControl(dlg, 1031);  // Select All
        EXPECT_EQ(SendDlgItemMessage(dlg, 1217, LB_GETCOUNT, 0, 0), 3);
        EXPECT_EQ(SendDlgItemMessage(dlg, 1216, LB_GETCOUNT, 0, 0), 0);
        char text[32];
        GetDlgItemText(dlg, 1169, text, sizeof text);
        EXPECT_STREQ(text, "3 copied");
        // Another spelling of the same file is still the work file.
        HeadlessAnswerFile("WAD name", (dir + "./abc.wad").c_str());
        HeadlessAnswer("OVERWRITE", IDYES);
        HeadlessAnswer("Save Status", 1);
        // The click runs the whole save before it returns, so the file name and the answers to
        // both boxes have to be queued ahead of it.
        HeadlessClickControl(dlg, 108);
        EXPECT_EQ(SendDlgItemMessage(dlg, 1216, LB_GETCOUNT, 0, 0), 3) << "the written file read back";
        HeadlessClickControl(dlg, IDCANCEL);
    });
    ASSERT_EQ(LoadRenameWorkFile(nullptr, path.c_str()), 1);
    RunLumpRenameDialog(nullptr);
    // Zero means that every queued answer was used, so each expected box did appear.
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(ReadWhole(dir + "abc.BAK"), before);
    std::vector<DiskLump> lumps = ReadLumps(path);
    ASSERT_EQ(lumps.size(), 3u);
    EXPECT_EQ(lumps[0].name, "A");
    EXPECT_EQ(lumps[1].bytes, Bytes(20, 2));
    EXPECT_EQ(lumps[2].bytes, Bytes(30, 3));
}

// The saved PWAD has the mode of the file it replaces (a private temporary
// file must not make a shared PWAD private); a new name gets what any new
// file gets.
TEST_F(LumpRename, SaveAsKeepsTheModeOfTheFileItReplaces)
{
    std::string path = Abc();
    // 0640 differs both from the 0600 usual for a private temporary file and from the 0644 usual
    // for a new one, so either mistake would show.
    chmod(path.c_str(), 0640);
    ASSERT_EQ(LoadRenameWorkFile(nullptr, path.c_str()), 1);
    CopyToNewList(nullptr, {0, 1, 2}, 0);
    HeadlessAnswer("Save Status", 1);
    ASSERT_EQ(SaveRenamedWad(nullptr, (dir + "./abc.wad").c_str()), 1);
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(ModeOf(dir + "abc.BAK"), 0640u);
    // The save has made the written file the work file and refilled the old list, so index 0 is A
    // again.
    CopyToNewList(nullptr, {0}, 0);
    HeadlessAnswer("Save Status", 1);
    // The mask is fixed so that the expected mode does not depend on the caller's shell: 0666
    // without 022 is 0644. It is put back straight after the save.
    mode_t mask = umask(022);
    EXPECT_EQ(SaveRenamedWad(nullptr, (dir + "one.wad").c_str()), 1);
    umask(mask);
    EXPECT_EQ(ModeOf(dir + "one.wad"), 0644u);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

// A save that cannot finish says so and leaves the work file (bytes and
// mode) and an older backup as they were, with no file of its own left
// behind.
TEST_F(LumpRename, AFailedSaveLeavesTheWorkFileAsItWas)
{
    rlimit saved{};
    // The limit applies to the whole process, so the old one is kept and set again after each
    // case.
    getrlimit(RLIMIT_FSIZE, &saved);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error, which is what the save has to handle.
    signal(SIGXFSZ, SIG_IGN);
    // One way for a save to fail. The answers name the boxes expected on the way; the target is
    // spelled with "./" where it means the work file itself.
    struct Case {
        const char* what;
        const char *work, *target;                             // in dir
        std::function<void(const std::string& folder)> spoil;  // after loading
        std::vector<const char*> answers;
    } cases[] = {
        {"the disk fills",
         "abc.wad",
         "./abc.wad",
         [](const std::string&) {
             // The new file needs at least 12 bytes of header, 60 of lumps and 48 of directory,
             // 120 in all, so a limit of 40 stops the write part way.
             rlimit small{40, RLIM_INFINITY};
             setrlimit(RLIMIT_FSIZE, &small);
         },
         {"Could not write"}},
        {"the backup name is a folder",
         "abc.wad",
         "./abc.wad",
         [](const std::string& folder) {
             // The old backup gives way to a folder that is not empty, which a plain remove cannot
             // clear and a file cannot be renamed over.
             remove((folder + "abc.BAK").c_str());
             std::filesystem::create_directories(folder + "abc.BAK/keep");
         },
         {"GetLastError", "Could not rename"}},
        {"the target's folder is missing", "abc.wad", "gone/abc.wad", [](const std::string&) {}, {"Could not create"}},
        {"the work file has its backup's name",
         "abc.BAK",
         "./abc.BAK",
         [](const std::string&) {},
         {".BAK is an invalid"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, since the one before may have left a folder in
        // the backup's place.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        WriteWhole(dir + "abc.BAK", Bytes(5, 9));  // an older backup
        std::string path = dir + c.work;
        // Abc writes abc.wad and its bytes are read before path is opened for writing, so this
        // also works when path is abc.wad. In the last case it replaces the older backup with the
        // WAD.
        WriteWhole(path, ReadWhole(Abc()));
        chmod(path.c_str(), 0640);
        ASSERT_EQ(LoadRenameWorkFile(nullptr, path.c_str()), 1);
        // Reversed order, so a save that went through by mistake would change the file's bytes.
        CopyToNewList(nullptr, {2, 1, 0}, 0);
        c.spoil(dir);
        // Bytes and folder listing are taken after spoil, so what spoil itself changed is not held
        // against the save.
        std::vector<uint8_t> before = ReadWhole(path);
        std::vector<std::string> files = FilesIn(dir);
        for (const char* answer : c.answers)
            HeadlessAnswer(answer, IDOK);
        EXPECT_EQ(SaveRenamedWad(nullptr, (dir + c.target).c_str()), 0);
        // Lifted before the checks, so that later writes, such as the next case's files, are not
        // cut at 40 bytes.
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0) << "the failure is reported";
        if (c.answers[0] == std::string("Could not write")) {
            // The file once, the system's reason, what became of the file.
            std::string said;
            // The log may hold several boxes; the last one that starts with these words is
            // compared as a whole.
            for (const HeadlessLogEntry& e : HeadlessLog())
                if (e.text.rfind("Could not write", 0) == 0)
                    said = e.text;
            EXPECT_EQ("Could not write " + dir + c.target + "\n\nFile too large\n\nThe file was not changed.", said);
        }
        EXPECT_EQ(ReadWhole(path), before);
        EXPECT_EQ(ModeOf(path), 0640u);
        EXPECT_EQ(FilesIn(dir), files);
        // Skipped where abc.BAK is a folder and where it is the work file; in the other cases it
        // must still hold the five bytes written above.
        if (std::filesystem::is_regular_file(dir + "abc.BAK") && strcmp(c.work, "abc.BAK") != 0) {
            EXPECT_EQ(ReadWhole(dir + "abc.BAK"), Bytes(5, 9));
        }
        // The work file is still the one loaded, even where the target had another name.
        EXPECT_EQ(gRename.path, path);
        CloseRenameWorkFile();
    }
    signal(SIGXFSZ, SIG_DFL);
}

// Follows the indexes through both lists: an index means the place in the list as it stands at
// that call, not the lump's number in the file.
TEST_F(LumpRename, CopyOrderRestoreAndLeavingOut)
{
    ASSERT_EQ(LoadRenameWorkFile(nullptr, Abc().c_str()), 1);
    // "Insert After" on: C, then A after it.
    EXPECT_EQ(CopyToNewList(nullptr, {2}, 0), 0);
    // With C gone the old list is A, B, so index 0 now means A.
    EXPECT_EQ(CopyToNewList(nullptr, {0}, 1), 1);
    EXPECT_EQ(Names(gRename.newList), (std::vector<std::string>{"C", "A"}));
    EXPECT_EQ(Names(gRename.oldList), (std::vector<std::string>{"B"}));
    // The new list is C, A at this point, but each entry goes back to its place by file order, not
    // at the end and not in the order given.
    RestoreToOldList({0, 1});
    EXPECT_EQ(Names(gRename.oldList), (std::vector<std::string>{"A", "B", "C"})) << "back in file order";
    // Off: a batch lands in reverse order.
    gRenameOptions.insertAfter = 0;
    // A and C are taken in that order, and each goes in ahead of the one before, which gives C, A.
    CopyToNewList(nullptr, {0, 2}, 0);
    EXPECT_EQ(Names(gRename.newList), (std::vector<std::string>{"C", "A"}));
    SortNewList();
    EXPECT_EQ(Names(gRename.newList), (std::vector<std::string>{"A", "C"}));
    std::string out = dir + "two.wad";
    HeadlessAnswer("Save Status", 1);
    EXPECT_EQ(SaveRenamedWad(nullptr, out.c_str()), 1);
    // B was left in the old list, so the written file has two lumps and C follows A directly.
    std::vector<DiskLump> lumps = ReadLumps(out);
    ASSERT_EQ(lumps.size(), 2u);
    EXPECT_EQ(lumps[1].bytes, Bytes(30, 3));
    EXPECT_EQ(gRename.path, out) << "the written file is the work file";
}

// Takes a level with GL nodes, a flat, a script and a lump with an unprintable name through
// loading, renaming and saving, and checks where each lands on disk.
TEST_F(LumpRename, GlLevelRenameMarkersScriptsAndBadNames)
{
    WadBuilder wad;
    AddDoomLevel(wad, "MAP01", MakeRoom());
    wad.Add("GL_MAP01").Add("GL_VERT", Bytes(8, 1)).Add("GL_SEGS", Bytes(10, 2)).Add("GL_SSECT", Bytes(4, 3));
    wad.Add("GL_NODES", Bytes(28, 4));
    wad.Add("FLAT1", Bytes(4096, 5)).Add("SCRIPT01", Bytes(6, 6));
    wad.Add(std::string("\x01Q", 2), Bytes(3, 7));
    std::string path = wad.Write(dir + "gl.wad");
    for (const char* title : {"Lump Names", "GL Level", "Reserved Name", "Save Status", "Lump Names"})
        HeadlessAnswer(title, 1);
    ASSERT_EQ(LoadRenameWorkFile(nullptr, path.c_str()), 1);
    // The 19 lumps on disk make four records: the level's 11 lumps and the five GL lumps fold into
    // MAP01, and the name with the control character is replaced by bad0.
    EXPECT_EQ(Names(gRename.oldList), (std::vector<std::string>{"MAP01", "FLAT1", "SCRIPT01", "bad0"}));
    EXPECT_EQ(gRename.startTotal, 4);
    CopyToNewList(nullptr, {0, 1, 2, 3}, 0);
    // The GL marker is "GL_" plus the level's name and has to fit in eight letters: GL_MAP05 is
    // exactly eight, GL_MAP005 would be nine.
    EXPECT_EQ(RenameNewListEntry(nullptr, 0, "MAP005"), 0) << "six letters on a GL level";
    EXPECT_EQ(RenameNewListEntry(nullptr, 0, "MAP05"), 1);
    EXPECT_EQ(RenameNewListEntry(nullptr, 1, "THINGS"), 0) << "reserved for levels";
    // Inserted at index 1, the marker pushes FLAT1 to index 2 and so stands directly ahead of the
    // flat in the saved file.
    EXPECT_EQ(InsertNewLump(nullptr, 1, "F_START", 0), 1);
    EXPECT_EQ(Names(gRename.newList), (std::vector<std::string>{"MAP05", "F_START", "FLAT1", "SCRIPT01", "bad0"}));
    std::string out = dir + "out.wad";
    ASSERT_EQ(SaveRenamedWad(nullptr, out.c_str()), 1);
    std::vector<DiskLump> lumps = ReadLumps(out);
    // The records unfold again: 11 level lumps, five GL lumps, F_START and the three single lumps
    // make 20. The GL marker is at 11 and F_START at 16.
    ASSERT_EQ(lumps.size(), 20u);
    EXPECT_EQ(lumps[0].name, "MAP05");
    EXPECT_EQ(lumps[11].name, "GL_MAP05");
    EXPECT_EQ(lumps[16].name, "F_START");
    EXPECT_TRUE(lumps[16].bytes.empty());
    EXPECT_EQ(lumps[17].bytes, Bytes(4096, 5));
    // The list above still shows SCRIPT01; the name SCRIPTS appears in the written file.
    EXPECT_EQ(lumps[18].name, "SCRIPTS");
    EXPECT_EQ(lumps[19].name, "bad0");
    FILE* f = fopen(out.c_str(), "rb");
    EXPECT_EQ(FindLevelInWadFile(f, "MAP05", -1), 1);
    fclose(f);
}

// freedoom2's MAP01 with glbsp's GL nodes, through the dialog: the level
// is one record with the caption "LGL"; renamed MAP05 (six letters are
// refused first) it takes its GL marker along; "Save As" over itself keeps
// the old file as the .BAK and dsda-doom plays MAP05 of the new one.
TEST_F(LumpRename, Freedoom2Map01WithGlbspNodesRenamedAndPlayed)
{
    const std::string glbsp = "/usr/bin/glbsp";
    if (!std::filesystem::exists(glbsp))
        GTEST_SKIP() << "glbsp is not installed";
    std::vector<DiskLump> game = ReadLumps(kFreedoom2);
    size_t map01 = 0;
    while (map01 < game.size() && game[map01].name != "MAP01")
        map01++;
    // Also catches a missing MAP01: the search then stops at game.size(), and adding 11 goes past
    // it.
    ASSERT_LE(map01 + 11, game.size());
    WadBuilder level;
    // A level here is its marker and the ten lumps that follow it.
    for (size_t i = map01; i < map01 + 11; i++)
        level.Add(game[i].name, game[i].bytes);
    level.Write(dir + "map01.wad");
    int status = 0;
    // The leading :: is needed because the test class inherits a private member called Run from
    // gtest, which would hide the helper.
    std::string log = ::Run(glbsp + " '" + dir + "map01.wad' -o '" + dir + "gl.wad'", &status);
    ASSERT_EQ(status, 0) << log;
    std::string path = dir + "gl.wad";
    std::vector<uint8_t> before = ReadWhole(path);
    std::vector<DiskLump> built = ReadLumps(path);
    // The 11 level lumps come first, then six GL lumps that begin with the marker at index 11.
    ASSERT_EQ(built.size(), 17u);
    ASSERT_EQ(built[11].name, "GL_MAP01");

    HeadlessAnswerWith("Rename/Delete/Move", [&](HWND dlg) {
        HWND old = GetDlgItem(dlg, 1216);
        ASSERT_EQ(SendMessage(old, LB_GETCOUNT, 0, 0), 1) << "the level is one record";
        SendMessage(old, LB_SETSEL, 1, 0);
        SendMessage(old, LB_SETCARETINDEX, 0, 0);
        // Setting a selection by message sends no LBN_SELCHANGE, so the notice is sent by hand as
        // a user's click would cause it.
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(1216, LBN_SELCHANGE), (LPARAM)old);
        // Paints the control now, so the caption is read after the paint and not before it.
        UpdateWindow(GetDlgItem(dlg, 1280));
        char text[128];
        GetDlgItemText(dlg, 1177, text, sizeof text);
        // Just the first 21 characters are compared, which leaves the rest of the caption free to
        // change.
        EXPECT_EQ(std::string(text).substr(0, 21), "Entry 0 LGL    MAP01 ");
        HeadlessClickControl(dlg, 1031);  // Select All
        // Two inputs are queued for one click on Rename: MAP005 is refused with the "GL Level"
        // box, the input is asked for again and gets MAP05.
        for (const char* typed : {"MAP005", "MAP05"})
            HeadlessAnswerWith("Rename MAP01", [typed](HWND input) {
                HeadlessSetEditText(input, 1248, typed);
                HeadlessClickControl(input, IDOK);
            });
        HeadlessAnswer("GL Level", 1);
        HeadlessClickControl(dlg, 1024);  // Rename
        char name[16];
        SendDlgItemMessage(dlg, 1217, LB_GETTEXT, 0, (LPARAM)name);
        EXPECT_STREQ(name, "MAP05");
        HeadlessAnswerFile("WAD name", path.c_str());
        HeadlessAnswer("OVERWRITE", IDYES);
        HeadlessAnswer("Save Status", 1);
        HeadlessClickControl(dlg, 108);  // Save As
        HeadlessClickControl(dlg, IDCANCEL);
    });
    ASSERT_EQ(LoadRenameWorkFile(nullptr, path.c_str()), 1);
    RunLumpRenameDialog(nullptr);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);

    EXPECT_EQ(ReadWhole(dir + "gl.BAK"), before);
    std::vector<DiskLump> saved = ReadLumps(path);
    ASSERT_EQ(saved.size(), 17u);
    for (size_t i = 0; i < saved.size(); i++) {
        // Two names may differ from the file glbsp wrote, the level's marker at 0 and the GL
        // marker at 11. The bytes of all 17 lumps must be unchanged.
        std::string name = i == 0 ? "MAP05" : i == 11 ? "GL_MAP05" : built[i].name;
        EXPECT_EQ(saved[i].name, name);
        EXPECT_EQ(saved[i].bytes, built[i].bytes) << name;
    }
    // Played last, so that the checks on the file have already run when the game is not installed
    // and the test is skipped.
    std::string played = PlayTimedemo(PlayTestFolder(), path, "MAP05");
    if (played == "missing")
        GTEST_SKIP() << "dsda-doom is not installed";
    EXPECT_EQ(played, "");
}

// Each image breaks one field of a good WAD. The loader has to say so, return 0 and leave the
// file's bytes alone.
TEST_F(LumpRename, DamagedWorkFilesAreRefused)
{
    std::vector<uint8_t> good = ReadWhole(Abc());
    // Works on a copy, so the damage of one case does not reach the next.
    auto with = [&](int at, int32_t value) {
        std::vector<uint8_t> image = good;
        memcpy(&image[at], &value, 4);
        return image;
    };
    int32_t dirOffset;
    // The first entry's offset is at dirOffset and its size four bytes on; the cases below damage
    // those two fields in place.
    memcpy(&dirOffset, &good[8], 4);
    // Some values are picked for 32-bit arithmetic: a count of 0x10000000 times 16 bytes is 2^32,
    // which wraps to 0, and a directory at 0x7FFFFFF0 plus its 48 bytes passes the largest
    // int32_t.
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
    } cases[] = {
        {"negative count", with(4, -1)},
        {"count past the file", with(4, 0x10000000)},
        {"directory past the end", with(8, 0x7FFFFFF0)},
        {"lump outside the file", with(dirOffset + 4, 0x7FFFFFF0)},
        {"lump at a negative offset", with(dirOffset, -5)},
        {"shorter than a header", std::vector<uint8_t>(good.begin(), good.begin() + 6)},
    };
    for (const Case& c : cases) {
        std::string path = TempFile("bad.wad", c.image);
        HeadlessAnswer("damaged", IDOK);
        EXPECT_EQ(LoadRenameWorkFile(nullptr, path.c_str()), 0) << c.what;
        EXPECT_EQ(HeadlessUnusedAnswers(), 0) << c.what;
        EXPECT_EQ(ReadWhole(path), c.image) << c.what << ": left as it was";
    }
}

TEST_F(LumpRename, FortyThousandLumpsListSortAndSave)
{
    WadBuilder wad;
    for (int i = 0; i < 40000; i++) {
        char name[9];
        // Names count down while entries count up, so name order is the exact reverse of file
        // order and the two sorts cannot be confused. Entry 0 is L39999, the last is L00000.
        snprintf(name, sizeof name, "L%05d", 39999 - i);
        // The two bytes hold the entry number, low byte first, so each lump's contents tell where
        // it came from.
        wad.Add(name, {(uint8_t)i, (uint8_t)(i >> 8)});
    }
    std::string path = wad.Write(dir + "big.wad");
    ASSERT_EQ(LoadRenameWorkFile(nullptr, path.c_str()), 1);
    // 40,000 is above 32,767, so an index kept in a signed 16-bit value would fail here.
    ASSERT_EQ(gRename.oldList.size(), 40000u);
    std::vector<int32_t> all(40000);
    for (int32_t i = 0; i < 40000; i++)
        all[i] = i;
    CopyToNewList(nullptr, all, 0);
    SortNewList();
    EXPECT_EQ(Names(gRename.newList).front(), "L00000");
    // A second sort switches from name order to file order.
    SortNewList();
    EXPECT_EQ(gRename.newList[39999].entryNumber, 39999) << "file order again";
    // The last entry makes the trip to the old list and back, to place 39999 behind the other
    // 39,999; the saved file must still end with L00000.
    RestoreToOldList({39999});
    EXPECT_EQ(gRename.oldList.size(), 1u);
    CopyToNewList(nullptr, {0}, 39999);
    std::string out = dir + "big2.wad";
    HeadlessAnswer("Save Status", 1);
    ASSERT_EQ(SaveRenamedWad(nullptr, out.c_str()), 1);
    std::vector<DiskLump> lumps = ReadLumps(out);
    ASSERT_EQ(lumps.size(), 40000u);
    EXPECT_EQ(lumps[39999].name, "L00000");
    // 39999 is 0x9C3F, so the bytes are 3F and 9C.
    EXPECT_EQ(lumps[39999].bytes, (std::vector<uint8_t>{(uint8_t)39999, (uint8_t)(39999 >> 8)}));
}

// Long lists run their progress windows; a sound lump plays in the preview.
TEST_F(LumpRename, ProgressOverFiveHundredLumpsAndSoundPreview)
{
    std::vector<uint8_t> game = ReadWhole(kFreedoom2);
    WadEntry* pistol = nullptr;
    ResetLumpsForTest(kFreedoom2);
    // The entry comes from the opened game's directory, and its offset and size are then used to
    // cut the sound out of the same file's bytes in game.
    pistol = FindLump(gMasterDir, "DSPISTOL", 0);
    ASSERT_TRUE(pistol);
    WadBuilder wad;
    wad.Add("DSPISTOL",
            std::vector<uint8_t>(game.begin() + pistol->offset, game.begin() + pistol->offset + pistol->size));
    // With DSPISTOL this makes 601 lumps, enough for the progress window. The contents wrap after
    // 255, which does no harm as they are not checked.
    for (int i = 0; i < 600; i++)
        wad.Add(FormatText("L%d", (int)i), {(uint8_t)i});
    std::string path = wad.Write(dir + "many.wad");
    std::vector<std::string> shown;
    // Notes the progress text if the window is up at that moment; at other times it adds nothing.
    auto look = [&shown] {
        if (gProgressWindow) {
            char text[64] = "";
            GetDlgItemText(gProgressWindow, PROGRESS_TEXT_ID, text, sizeof text);
            shown.push_back(text);
        }
    };
    HeadlessAnswerWith("Rename/Delete/Move", [&](HWND dlg) {
        HWND old = GetDlgItem(dlg, 1216);
        SendMessage(old, LB_SETSEL, 1, 0);
        SendMessage(old, LB_SETCARETINDEX, 0, 0);
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(1216, LBN_SELCHANGE), (LPARAM)old);
        UpdateWindow(GetDlgItem(dlg, 1280));
        EXPECT_GT(HeadlessCountLog("sound", ""), 0) << "DSPISTOL plays";
        // The looks are queued before the click, because the copy runs inside it and the window is
        // gone once the click returns.
        for (int i = 0; i < 4; i++)
            HeadlessStep(look);
        HeadlessClickControl(dlg, 1031);  // Select All
        EXPECT_EQ(SendDlgItemMessage(dlg, 1217, LB_GETCOUNT, 0, 0), 601);
        HeadlessClickControl(dlg, 1028);  // Restore All: nothing to save
        HeadlessClickControl(dlg, IDCANCEL);
    });
    ASSERT_EQ(LoadRenameWorkFile(nullptr, path.c_str()), 1);
    RunLumpRenameDialog(nullptr);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    // Has to stop the test here: with no text seen, shown[0] would not exist.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], "Copying 601 Entries");
}
