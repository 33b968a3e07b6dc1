// The file dialogs that judge WAD, picture and sound files, the save dialog,
// the master directory listing and the merge's problem list in "ListFile".
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/filedialogs.h"
#include "common/msgdialog.h"
#include "common/openpreview.h"
#include "core/coresettings.h"
#include "core/filechoosers.h"
#include "core/wad.h"
#include "core/wadchoosers.h"
#include "platform/backend.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/headless.h"
#include "testsupport/wadfixture.h"

namespace {

// Runs the choosers without a user. A test queues its answers first, in the order the dialogs will
// ask, then makes the one call that uses them up. TearDown requires the queue to be empty, so a
// dialog or message that failed to appear fails the test even if the returned path is right. Files
// live in a temporary folder made for the test.
class WadChoosers : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        ResetEditorForTest();
        RegisterMessageWindowClass(GetProgramInstance());
        ResetOpenPreviewState();
        // The save dialog remembers the last name here and then skips the overwrite question, so a
        // name left by another test would change the outcome.
        gLastSaveName[0] = 0;
        dir = MakeTempDir();
    }
    void TearDown() override
    {
        CloseWads('A', 1, 0);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
    void WriteBytes(const std::string& name, const std::string& bytes)
    {
        // The string is written by its length, so bytes of zero inside it, as in the header
        // numbers of the damaged WADs, reach the file.
        std::ofstream(dir + name, std::ios::binary) << bytes;
    }
    // Answers the next message window titled title (caption match) with result.
    void AnswerWindow(const char* title, int result = 1)
    {
        // result is captured by value because the answer runs later, when this method has already
        // returned.
        HeadlessAnswerWith(title, [result](HWND dlg) { EndDialog(dlg, result); });
    }
};

TEST_F(WadChoosers, TargetWithoutExtensionOffersToCreateIt)
{
    // The answer has neither folder nor extension; both must be added before the dialog finds that
    // the file does not exist and offers to create it.
    HeadlessAnswerFile("Target", "NEWMAP");
    std::string seen;
    HeadlessAnswerWith("Create File?", [&](HWND dlg) {
        // The message window keeps its parameters in DWLP_USER, so its text is read from there
        // while the window is still open.
        auto* p = reinterpret_cast<MessageWindowParams*>(GetWindowLongPtr(dlg, DWLP_USER));
        seen = p->lines[0].text + std::string("|") + p->lines[1].text;
        EndDialog(dlg, 1);
    });
    char path[260] = "";
    ASSERT_NE(nullptr, OpenTargetWadDialog(nullptr, "Target", path, sizeof path, 1712, dir.c_str()));
    EXPECT_EQ(dir + "NEWMAP.WAD", path);
    EXPECT_EQ(dir + "NEWMAP.WAD|not found", seen);
}

TEST_F(WadChoosers, TargetRefusesBakShortFilesAndNonWads)
{
    // The .bak file begins with PWAD and has 12 bytes, the length of a WAD header, so it is its
    // extension that gets it refused. tiny.wad has the right start but only 4 bytes, and text.wad
    // is long enough but starts with the wrong ones.
    WriteBytes("old.bak", "PWAD00000000");
    WriteBytes("tiny.wad", "PWAD");
    WriteBytes("text.wad", "hello, world, this is text");
    WadBuilder good;
    good.Add("DEMO1", std::vector<uint8_t>(4, 1));
    good.Write(dir + "good.wad");
    // All four choices belong to the single call below: after a refusal and its message the dialog
    // asks again, until good.wad is accepted.
    HeadlessAnswerFile("Target", "old.bak");
    AnswerWindow(".BAK is invalid");
    HeadlessAnswerFile("Target", "tiny.wad");
    HeadlessAnswer("file size too small", IDOK);
    HeadlessAnswerFile("Target", "text.wad");
    AnswerWindow("Not WAD");
    HeadlessAnswerFile("Target", "good.wad");
    char path[260] = "";
    ASSERT_NE(nullptr, OpenTargetWadDialog(nullptr, "Target", path, sizeof path, 1712, dir.c_str()));
    EXPECT_EQ(dir + "good.wad", path);
}

TEST_F(WadChoosers, InputSmallFileTakenOnlyWithAnyFileFilter)
{
    WriteBytes("ten.lmp", "0123456789");
    // Ten bytes are less than a WAD header, yet filter 1701 takes the file without a message; with
    // 1712 the same file is refused further down.
    HeadlessAnswerFile("Import", "ten.lmp");
    char path[260] = "";
    ASSERT_NE(nullptr, OpenInputFileDialog(nullptr, "Import", path, sizeof path, 1701, dir.c_str()));
    EXPECT_EQ(dir + "ten.lmp", path);

    char keep[260] = "/kept.wad";
    HeadlessAnswerFile("Open", (dir + "ten.lmp").c_str());
    HeadlessAnswer("ten.lmp file size too small", IDOK);
    // The empty answer cancels the dialog, which had come back after the refusal. The caller's
    // path must then still be what it was.
    HeadlessAnswerFile("Open", "");
    EXPECT_EQ(nullptr, OpenInputFileDialog(nullptr, "Open", keep, sizeof keep, 1712, dir.c_str()));
    EXPECT_STREQ("/kept.wad", keep);
}

TEST_F(WadChoosers, InputRefusesBakAndNonWadsWithFilter1712)
{
    WriteBytes("level.bak", "PWAD00000000");
    WriteBytes("notes.txt", "not a wad at all");
    std::vector<std::string> bakLines;
    HeadlessAnswerFile("Open", "level.bak");
    HeadlessAnswerWith(".BAK is invalid", [&](HWND dlg) {
        auto* p = reinterpret_cast<MessageWindowParams*>(GetWindowLongPtr(dlg, DWLP_USER));
        for (int i = 0; i < p->lineCount; i++)
            bakLines.push_back(p->lines[i].text);
        EndDialog(dlg, 1);
    });
    HeadlessAnswerFile("Open", "notes.txt");
    AnswerWindow("Not WAD");
    // A name that does not exist is only reported here, whereas OpenTargetWadDialog offers to
    // create it.
    HeadlessAnswerFile("Open", "missing");
    AnswerWindow("File not found");
    HeadlessAnswerFile("Open", "");
    char path[260] = "";
    EXPECT_EQ(nullptr, OpenInputFileDialog(nullptr, "Open", path, sizeof path, 1712, dir.c_str()));
    // The blank lines of the message are collected as well, so the comparison covers its layout
    // and not just its words.
    std::vector<std::string> want = {dir + "level.bak", "", ".BAK is an invalid extension", "",
                                     "Please rename or copy this file"};
    EXPECT_EQ(want, bakLines);
    HeadlessAnswerFile("Open", "notes.txt");  // another WAD filter takes it
    EXPECT_NE(nullptr, OpenInputFileDialog(nullptr, "Open", path, sizeof path, 1720, dir.c_str()));
}

// The lumps of level name in wad file path, in directory order.
std::vector<WadBuilder::Lump> ReadLevelLumps(const char* path, const char* name)
{
    std::vector<WadBuilder::Lump> out;
    FILE* f = fopen(path, "rb");
    if (!f)
        return out;
    // A WAD starts with three 4-byte values: the IWAD or PWAD mark, the number of directory
    // entries and the offset of the directory.
    int32_t header[3];
    if (fread(header, 4, 3, f) == 3) {
        std::vector<WadDiskEntry> d((size_t)header[1]);
        fseek(f, header[2], SEEK_SET);
        if (fread(d.data(), 16, d.size(), f) == d.size())
            for (size_t i = 0; i < d.size(); i++) {
                if (strncmp(d[i].name, name, 8) != 0)
                    continue;
                // A level is its marker and the ten lumps behind it, THINGS to BLOCKMAP, hence 11
                // entries; the second condition stops at the end of a directory that has fewer.
                for (size_t k = i; k < i + 11 && k < d.size(); k++) {
                    WadBuilder::Lump l;
                    // A name of eight characters has no terminating zero on disk, so its length
                    // has to be bounded.
                    l.name = std::string(d[k].name, strnlen(d[k].name, 8));
                    l.bytes.resize((size_t)d[k].size);
                    fseek(f, d[k].offset, SEEK_SET);
                    // A lump that cannot be read in full is kept by name but emptied, so no
                    // half-read data gets into a test WAD.
                    if (!l.bytes.empty() && fread(l.bytes.data(), 1, l.bytes.size(), f) != l.bytes.size())
                        l.bytes.clear();
                    out.push_back(l);
                }
                break;
            }
    }
    fclose(f);
    return out;
}

TEST_F(WadChoosers, InputPicksTheFirstLevelOfTheChosenWad)
{
    WadBuilder wad;
    // A lump in front of the level makes the chooser search the directory instead of looking at
    // the first entry only.
    wad.Add("DEHACKED", std::vector<uint8_t>(20, 'x'));
    wad.lumps = {wad.lumps[0]};
    for (const WadBuilder::Lump& l : ReadLevelLumps(kFreedoom2, "MAP12"))
        wad.lumps.push_back(l);
    // DEHACKED and the 11 entries of MAP12. A freedoom2.wad that could not be read would give 1
    // and stop the test here.
    ASSERT_EQ(12u, wad.lumps.size());
    wad.Write(dir + "map12.wad");
    HeadlessAnswerFile("Open PWAD", "map12.wad");
    char path[260] = "";
    ASSERT_NE(nullptr, OpenInputFileDialog(nullptr, "Open PWAD", path, sizeof path, 1712, dir.c_str()));
    // All eight bytes are compared, so the zeros that pad the five-letter name count too.
    EXPECT_EQ(0, memcmp(gPickedLevelName, "MAP12\0\0\0", 8));
    EXPECT_EQ(1, gPickedLevelFormat);

    // A WAD without a level is asked for again, without a message.
    WadBuilder plain;
    plain.Add("DEMO1", std::vector<uint8_t>(8, 1));
    plain.Write(dir + "plain.wad");
    HeadlessAnswerFile("Open PWAD", "plain.wad");
    HeadlessAnswerFile("Open PWAD", "");
    EXPECT_EQ(nullptr, OpenInputFileDialog(nullptr, "Open PWAD", path, sizeof path, 1712, dir.c_str()));
}

TEST_F(WadChoosers, DamagedDirectoriesAreTakenUnreadWithoutCrash)
{
    struct Case {
        // In turn: a count whose size in bytes overflows 32 bits, a negative count, an offset far
        // past the end, a negative offset, and a directory that would need 16 + 2 * 16 = 48 bytes
        // in a file of 32.
        int32_t count, offset;
    } cases[] = {{0x7FFFFFFF, 12}, {-3, 12}, {2, 1 << 30}, {1, -16}, {2, 16}};
    for (const Case& c : cases) {
        std::string bytes = "PWAD";
        bytes.append(reinterpret_cast<const char*>(&c.count), 4);
        bytes.append(reinterpret_cast<const char*>(&c.offset), 4);
        bytes.append(20, 'z');  // 32 bytes: one entry at 16 fits, two do not
        WriteBytes("bad.wad", bytes);
        char name[8];
        uint16_t format = 0;
        EXPECT_EQ(-1, FindFirstLevelInWad((dir + "bad.wad").c_str(), name, &format)) << c.count << " " << c.offset;
        HeadlessAnswerFile("Open", "bad.wad");
        char path[260] = "";
        // The chooser still takes the file, and no answer to a message is queued: a directory that
        // cannot be read only means that no level is found.
        EXPECT_NE(nullptr, OpenInputFileDialog(nullptr, "Open", path, sizeof path, 1712, dir.c_str()));
    }
}

TEST_F(WadChoosers, SaveAsksAboutOverwritingOnlyTheFirstTime)
{
    WadBuilder wad;
    wad.Add("DEMO1", std::vector<uint8_t>(4, 1));
    wad.Write(dir + "mine.wad");
    char path[260];
    snprintf(path, sizeof path, "%smine.wad", dir.c_str());
    HeadlessAnswerFile("Save Level As", "mine.wad");
    HeadlessAnswer("Overwrite Existing File", IDYES);
    ASSERT_NE(nullptr, SaveFileDialog(nullptr, "Save Level As", path, sizeof path, 1712, 1, 0));
    // No answer to the overwrite question is queued this time, because the same dialog has just
    // had it confirmed for this path.
    HeadlessAnswerFile("Save Level As", "mine.wad");
    ASSERT_NE(nullptr, SaveFileDialog(nullptr, "Save Level As", path, sizeof path, 1712, 1, 0));
    EXPECT_EQ(dir + "mine.wad", path);
    // Another dialog saving the same name asks again; No empties the path.
    HeadlessAnswerFile("Export", "mine.wad");
    HeadlessAnswer("Overwrite Existing File", IDNO);
    EXPECT_EQ(nullptr, SaveFileDialog(nullptr, "Export", path, sizeof path, 1712, 1, 0));
    EXPECT_STREQ("", path);
    // No also forgets the remembered name, so an earlier Yes does not carry over.
    EXPECT_STREQ("", gLastSaveName);
}

TEST_F(WadChoosers, SaveAddsTheExtensionByTheFileNameOnly)
{
    std::filesystem::create_directories(dir + "my.maps");
    // The only dot is in the folder's name. A search for the extension over the whole path would
    // take ".maps/level" for one and add nothing.
    HeadlessAnswerFile("Save", (dir + "my.maps/level").c_str());
    char path[260] = "";
    ASSERT_NE(nullptr, SaveFileDialog(nullptr, "Save", path, sizeof path, 1712, 1, 0));
    EXPECT_EQ(dir + "my.maps/level.WAD", path);
    // Cancel empties the path here, although it still held the name saved before; the open dialogs
    // leave theirs as it was.
    HeadlessAnswerFile("Save", "");
    EXPECT_EQ(nullptr, SaveFileDialog(nullptr, "Save", path, sizeof path, 1712, 1, 0));
    EXPECT_STREQ("", path);
}

TEST_F(WadChoosers, SaveRefusesTheEditorsOwnFilesAsExisting)
{
    // No such file is in the folder, yet after the refusal the overwrite question follows as if it
    // were, and No ends the dialog.
    HeadlessAnswerFile("Save", "~VOSK.WAD");
    HeadlessAnswer("Access to .BAK, .BKP and Temporary ~VOSK files not allowed", IDOK);
    HeadlessAnswer("Overwrite Existing File", IDNO);
    char path[260] = "";
    EXPECT_EQ(nullptr, SaveFileDialog(nullptr, "Save", path, sizeof path, 1712, 1, 0));
}

// A list box to fill.
HWND MakeListDialog()
{
    static DialogTemplate t;
    t.name = "Lumps";
    t.cx = 400;
    t.cy = 300;
    DialogItem i;
    i.className = WC_LISTBOX;
    i.id = 51;
    i.cx = 380;
    i.cy = 280;
    // The template is static, so the items are assigned afresh and not appended, or a second call
    // would add another list box.
    t.items = {i};
    // The dialog procedure returns 0 for whatever it gets, which leaves the handling to the
    // defaults.
    return CreateDialogIndirectParam(
        nullptr, &t, nullptr, [](HWND, UINT, WPARAM, LPARAM) -> intptr_t { return 0; }, 0);
}

std::string Line(HWND list, int i)
{
    // LB_GETTEXT is given no buffer size, so a line, with the path it may end in, has to fit in
    // 200 characters.
    char buf[200];
    SendMessage(list, LB_GETTEXT, (WPARAM)i, (LPARAM)buf);
    return buf;
}

TEST_F(WadChoosers, MasterDirectoryListingOfFreedoom2AndAPwad)
{
    char iwad[260];
    snprintf(iwad, sizeof iwad, "%s", kFreedoom2);
    ASSERT_EQ(0, OpenWad(iwad, "IWAD", 0));
    HWND dlg = MakeListDialog();
    HWND list = GetDlgItem(dlg, 51);
    EXPECT_EQ(1, FillMasterDirectoryList(list, 0));
    int n = (int)SendMessage(list, LB_GETCOUNT, 0, 0);
    // The count and the last line belong to one particular freedoom2.wad. Lines are numbered from
    // 0, so 3649 entries end at 3648.
    EXPECT_EQ(3649, n);
    EXPECT_EQ("3648 F_END    28,485,752          0", Line(list, n - 1));

    WadBuilder pwad;
    // The same name twice in one PWAD is what the merge has to report as a duplicate.
    pwad.Add("DEMO1", std::vector<uint8_t>(4, 1)).Add("DEMO1", std::vector<uint8_t>(6, 2));
    char* pwadPath = gProject.projectWads[0];
    snprintf(pwadPath, 260, "%s", pwad.Write(dir + "demos.wad").c_str());
    std::string logText, caption;
    // Queued before OpenPwad, since the problem list opens during that call; text and caption are
    // copied before EndDialog closes the viewer.
    HeadlessAnswerWith("ListFile", [&](HWND viewer) {
        char buf[100000];
        GetDlgItemText(viewer, 1248, buf, sizeof buf);
        logText = buf;
        GetWindowText(viewer, buf, sizeof buf);
        caption = buf;
        EndDialog(viewer, 1);
    });
    ASSERT_GT(OpenPwad(pwadPath, 0, 1), 0);
    EXPECT_EQ("List of WAD problems", caption);
    EXPECT_NE(std::string::npos, logText.find("** Duplicate **")) << logText;

    // With 1 a line starts with the lump's number in its own file and names that file; with 0 it
    // starts with the index in the master directory.
    FillMasterDirectoryList(list, 1);
    n = (int)SendMessage(list, LB_GETCOUNT, 0, 0);
    std::string last = Line(list, n - 1);
    EXPECT_EQ(0, last.find("   0 DEMO1    ")) << last;
    EXPECT_NE(std::string::npos, last.find(" -> " + dir + "demos.wad")) << last;
    // freedoom2 fills the indexes 0 to 3648 and the free entry is 3649, so the PWAD's lump 0 is
    // listed as 3650.
    FillMasterDirectoryList(list, 0);
    // The index counts the free entry between the main file and the PWADs.
    EXPECT_EQ(0, Line(list, n - 1).find("3650   0 DEMO1")) << Line(list, n - 1);
    DestroyWindow(dlg);
}

// The one-file choosers: a chosen file replaces the path (the program
// chooser starts in the path's folder), Cancel leaves it; ChooseFilePath
// without ask takes the path as it is.
TEST_F(WadChoosers, OneFileChoosersReplaceThePathOnlyWhenChosen)
{
    WriteBytes("bsp", "#!");
    char program[128];
    // The file "old" does not exist; the chooser needs only the folder in front of it.
    snprintf(program, sizeof program, "%sold", dir.c_str());
    HeadlessAnswerFile("Node builder", nullptr);
    EXPECT_EQ(ChooseProgramPath(nullptr, "Node builder", program), 0);
    EXPECT_EQ(std::string(program), dir + "old");
    // It lists the programs of the folder: Linux programs have no ".exe".
    std::filesystem::permissions(dir + "bsp", std::filesystem::perms::owner_all);
    WriteBytes("notes.txt", "text");
    std::vector<std::string> listed;
    HeadlessAnswerWith("Node builder", [&](HWND dlg) {
        // The list is read while the dialog is open; the name is then typed in and OK sent, as a
        // user would do it.
        GetListBoxItems(GetDlgItem(dlg, FILEDLG_LIST), &listed, nullptr);
        SetDlgItemText(dlg, FILEDLG_NAME, "bsp");
        SendMessage(dlg, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(ChooseProgramPath(nullptr, "Node builder", program), 1);
    EXPECT_EQ(std::string(program), dir + "bsp");
    EXPECT_EQ((std::vector<std::string>{"[..]", "bsp"}), listed);

    char file[128] = "anything.txt";
    // With ask 0 the call succeeds without a dialog, and nothing is queued for one. With ask 1,
    // below, the dialog appears and its Cancel gives 0.
    EXPECT_EQ(ChooseFilePath(nullptr, "Any", file, 1707, 0, 0), 1);
    EXPECT_STREQ(file, "anything.txt");
    HeadlessAnswerFile("Any", nullptr);
    EXPECT_EQ(ChooseFilePath(nullptr, "Any", file, 1707, 1, 0), 0);
    EXPECT_STREQ(file, "anything.txt");
}

}  // namespace
