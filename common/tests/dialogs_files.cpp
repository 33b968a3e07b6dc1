// The file and folder dialog wrappers, answered through the real dialog.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/backend.h"
#include "platform/filedialog.h"
#include "common/filedialogs.h"
#include "common/tests/dialogs_fixture.h"

namespace {

namespace fs = std::filesystem;

// Calls the file and folder dialog wrappers while scripted handlers work the real dialog. A test
// queues a handler under the dialog's title and then calls the wrapper; the handler runs while the
// dialog is open, and the path buffer is checked after the call returns. Expected listings depend
// on the files SetUp creates, so a new fixture file can change several of them. The base class
// fails a test that leaves a queued answer unused.
class FileDialogs : public DialogTest {
protected:
    std::string files;  // a folder of small fixture files, with '/'
    void SetUp() override
    {
        DialogTest::SetUp();
        files = dir + "files/";
        fs::create_directories(files + "sub");
        // The two .wad names differ in case to test the pattern match, old.bak is there to be
        // refused, and sub/inner.wad needs the folder made above.
        for (const char* name : {"FREEDOOM2.WAD", "maps.wad", "old.bak", "notes.txt", "sub/inner.wad"})
            std::ofstream(files + name) << "PWAD........";
        // These globals outlive a single test, so they are cleared to keep one test's choice from
        // steering the next.
        gLastSaveName[0] = 0;
        gToolBarImageDir.clear();
    }
    // The entries the open dialog lists, read while it is shown.
    static std::vector<std::string> Listed(HWND dlg)
    {
        std::vector<std::string> out;
        int n = (int)SendDlgItemMessage(dlg, FILEDLG_LIST, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; i++) {
            // LB_GETTEXT is given no buffer size, so an entry must fit in 300 bytes with its
            // closing zero.
            char buf[300];
            SendDlgItemMessage(dlg, FILEDLG_LIST, LB_GETTEXT, (WPARAM)i, (LPARAM)buf);
            out.push_back(buf);
        }
        return out;
    }
    // The slash makes the result comparable with dir and files, which end in one.
    static std::string Cwd() { return fs::current_path().string() + "/"; }
};

TEST_F(FileDialogs, FiltersComeFromTheStringTable)
{
    std::string f = BuildDialogFilter(1703);
    // The length is given because a plain literal would stop at its first zero: 16 characters, a
    // zero, 5 characters and two zeros make 24.
    EXPECT_EQ(std::string("Projects (*.PRJ)\0*.prj\0\0", 24), f);
    std::string wads = BuildDialogFilter(1712);
    // Only the first pair is compared, 12 + 1 + 5 + 1 = 19 bytes, so the string may hold more
    // pairs. The next check makes sure that the list still ends in two zeros.
    EXPECT_EQ(0, wads.compare(0, 19, std::string("Wads (*.WAD)\0*.wad\0", 19)));
    EXPECT_EQ(std::string("\0\0", 2), wads.substr(wads.size() - 2));
    for (uint32_t id : {1228u, 1230u, 1231u, 1701u, 1704u, 1710u, 1719u, 1728u})
        EXPECT_GT(BuildDialogFilter(id).size(), 10u) << id;
}

TEST_F(FileDialogs, StartFolderFromTheCallersPath)
{
    // A folder in the path wins over the default folder, a bare name takes the default, and
    // backslashes become slashes, so C:\DOOM\MAPS\E1.WAD gives C:/DOOM/MAPS/ and E1.WAD.
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"/home/u/maps/level.wad", "/home/u/maps/", "level.wad"},
        {"level.wad", "/def/", "level.wad"},
        {"C:\\DOOM\\MAPS\\E1.WAD", "C:/DOOM/MAPS/", "E1.WAD"},
        {"", "/def/", ""},
    };
    for (const Case& c : cases) {
        std::string folder, name;
        ChooseStartFolder(c.path, "/def/", &folder, &name);
        EXPECT_EQ(c.folder, folder) << c.path;
        EXPECT_EQ(c.name, name) << c.path;
    }
}

TEST_F(FileDialogs, OpenListsPatternsWithoutCaseAndReturnsToTheProgramDirectory)
{
    HeadlessAnswerWith("Game IWAD file", [](HWND dlg) {
        // Folders come first in brackets. old.bak and notes.txt do not match the pattern, and
        // inner.wad lies one level deeper.
        std::vector<std::string> want = {"[..]", "[sub]", "FREEDOOM2.WAD", "maps.wad"};
        EXPECT_EQ(want, Listed(dlg));
        EXPECT_EQ("", Text(dlg, FILEDLG_NAME));
        HeadlessSetEditText(dlg, FILEDLG_NAME, "FREEDOOM2.WAD");
        HeadlessClickControl(dlg, IDOK);
    });
    // The current directory starts somewhere other than dir, so the last check can only pass if
    // the call changes it to dir.
    fs::current_path(files + "sub");
    char path[128] = "";
    ASSERT_NE(nullptr, OpenFileDialog(nullptr, "Game IWAD file", path, sizeof path, 1712, files.c_str()));
    EXPECT_EQ(files + "FREEDOOM2.WAD", path);
    EXPECT_EQ(fs::path(dir), fs::path(Cwd()));
}

// A program chooser lists the folder's programs first (Linux programs
// carry no extension); the stored "*.exe" and all-files choices follow.
TEST_F(FileDialogs, ProgramChooserListsWhatMayRunAndKeepsTheStoredChoices)
{
    std::string bin = dir + "bin/";
    fs::create_directories(bin + "tools");
    for (const char* name : {"zdbsp", "run.sh", "zennode.exe", "readme.txt"})
        std::ofstream(bin + name) << "#!/bin/sh\n";
    // Just these two get the execute permission. The Programs list has to follow it, because
    // run.sh and zdbsp share no extension and zennode.exe must stay out.
    for (const char* name : {"zdbsp", "run.sh"})
        fs::permissions(bin + name, fs::perms::owner_all);
    std::vector<std::string> filters;
    std::vector<std::vector<std::string>> listed;
    HeadlessAnswerWith("Node Builder", [&](HWND dlg) {
        GetListBoxItems(GetDlgItem(dlg, FILEDLG_FILTER), &filters, nullptr);
        listed.push_back(Listed(dlg));
        // The list is read once as opened and once after each choice, four times in all. Going
        // back to 0 shows that the first filter can be restored.
        for (int i : {1, 2, 0}) {
            PlatformListSelected(GetDlgItem(dlg, FILEDLG_FILTER), i, 0);
            listed.push_back(Listed(dlg));
        }
        HeadlessSetEditText(dlg, FILEDLG_NAME, "zdbsp");
        HeadlessClickControl(dlg, IDOK);
    });
    char path[128];
    // The path's own folder decides where the dialog starts, so it lists bin and not the files
    // folder passed as the default.
    snprintf(path, sizeof path, "%szennode.exe", bin.c_str());
    ASSERT_NE(nullptr, OpenProgramDialog(nullptr, "Node Builder", path, sizeof path, files.c_str()));
    EXPECT_EQ(bin + "zdbsp", path);
    EXPECT_EQ((std::vector<std::string>{"Programs", "Program Files (*.exe)", "ALL Files (*.*)"}), filters);
    const std::vector<std::string> programs = {"[..]", "[tools]", "run.sh", "zdbsp"};
    ASSERT_EQ(4u, listed.size());
    EXPECT_EQ(programs, listed[0]);
    EXPECT_EQ((std::vector<std::string>{"[..]", "[tools]", "zennode.exe"}), listed[1]);
    EXPECT_EQ((std::vector<std::string>{"[..]", "[tools]", "readme.txt", "run.sh", "zdbsp", "zennode.exe"}), listed[2]);
    EXPECT_EQ(programs, listed[3]);
}

TEST_F(FileDialogs, CancelKeepsThePathAndShowsNothing)
{
    HeadlessAnswerFile("Pick", "");
    // The buffer is filled beforehand so that a change would show. The null result alone reports
    // the cancel, without a message.
    char path[128] = "/keep/me.wad";
    EXPECT_EQ(nullptr, OpenFileDialog(nullptr, "Pick", path, sizeof path, 1712, files.c_str()));
    EXPECT_STREQ("/keep/me.wad", path);
    EXPECT_EQ(0, HeadlessCountLog("message", ""));
}

TEST_F(FileDialogs, DialogErrorsUseTheirStrings)
{
    struct Case {
        uint32_t code;
        const char* text;
    } cases[] = {
        {65535, "Creation of CD failed on call to DialogBox()"},
        {1, "Invalid structure size passed to CD"},
        {11, "No hook function passed to CD but ENABLEHOOK\n\r was passed as a flag"},
        {4097, "Failure setting up resources for CD"},
        {4107, "Printer not found"},
        {8193, "No fonts exist"},
        {12289, "Failure subclassing during initialization of CD"},
        {12290, "Invalid filename passed to FileOpen or FileSave"},
        {12291, "Buffer passed to CD too small for string"},
        {777, "Unknown error."},
    };
    for (const Case& c : cases) {
        HeadlessAnswer("", IDOK);
        ReportDialogError(c.code, nullptr);
        EXPECT_EQ(c.text, LastMessage()) << c.code;
    }
    // The loop has already logged messages, so code 0 is tested by an unchanged count and not by a
    // count of zero.
    int shown = HeadlessCountLog("message", "");
    ReportDialogError(0, nullptr);
    EXPECT_EQ(shown, HeadlessCountLog("message", ""));
}

TEST_F(FileDialogs, SourceDialogRefusesBakAndTakesSeveralFiles)
{
    ShownMessage bak;
    // One call uses up three answers in order: the dialog picks old.bak, the message refuses it,
    // and the dialog opens again for the second choice.
    HeadlessAnswerFile("Import", (files + "old.bak").c_str());
    ExpectMessage(&bak);
    HeadlessAnswerWith("Import", [](HWND dlg) {
        EXPECT_EQ(LBS_EXTENDEDSEL, GetWindowLongPtr(GetDlgItem(dlg, FILEDLG_LIST), GWL_STYLE) & LBS_EXTENDEDSEL);
        std::vector<std::string> listed = Listed(dlg);
        // Entries are picked by their text, because their positions depend on what else the folder
        // holds.
        for (size_t i = 0; i < listed.size(); i++)
            if (listed[i] == "maps.wad" || listed[i] == "notes.txt")
                SendDlgItemMessage(dlg, FILEDLG_LIST, LB_SETSEL, 1, (LPARAM)i);
        HeadlessClickControl(dlg, IDOK);
    });
    char buffer[512] = "";
    uint32_t filterIndex = 1;
    ASSERT_NE(nullptr,
              OpenSourceFileDialog(nullptr, "Import", buffer, sizeof buffer, 1701, files.c_str(), &filterIndex));
    // The last 15 characters are exactly ".BAK is invalid"; what stands before them in the title
    // is left open.
    EXPECT_EQ(".BAK is invalid", bak.title.substr(bak.title.size() - 15));
    ASSERT_EQ(3u, bak.lines.size());
    EXPECT_EQ(files + "old.bak", bak.lines[0]);
    EXPECT_EQ(".BAK is an invalid extension for a source", bak.lines[2]);
    // For several files the buffer holds the folder, a zero, each name with its own zero, and one
    // more zero as the end. Building a string from it therefore yields the folder alone.
    std::string folder = buffer;
    EXPECT_EQ(fs::path(files), fs::path(folder + "/"));
    const char* first = buffer + folder.size() + 1;
    EXPECT_STREQ("maps.wad", first);
    EXPECT_STREQ("notes.txt", first + strlen(first) + 1);
    // The offset is 8 + 1 + 9 + 1 = 19 from the first name, which is the extra zero that closes
    // the list.
    EXPECT_EQ(0, first[strlen(first) + 1 + strlen("notes.txt") + 1]);
}

TEST_F(FileDialogs, TooManyFilesAskAgain)
{
    auto selectAll = [](HWND dlg) {
        int n = (int)SendDlgItemMessage(dlg, FILEDLG_LIST, LB_GETCOUNT, 0, 0);
        // An index of -1 applies LB_SETSEL to the whole list.
        SendDlgItemMessage(dlg, FILEDLG_LIST, LB_SETSEL, 1, (LPARAM)-1);
        EXPECT_GT(n, 3);
        HeadlessClickControl(dlg, IDOK);
    };
    HeadlessAnswerWith("Import", selectAll);
    HeadlessAnswer("Maximum multiple files you can select at once exceeded", IDOK);
    HeadlessAnswerFile("Import", "maps.wad");
    // Forty bytes are too few for the whole selection but must hold the single path chosen
    // afterwards. "files/maps.wad" takes 14 characters and the zero one more, which leaves 25 for
    // dir.
    char buffer[40] = "";
    uint32_t filterIndex = 1;
    ASSERT_NE(nullptr,
              OpenSourceFileDialog(nullptr, "Import", buffer, sizeof buffer, 1701, files.c_str(), &filterIndex));
    EXPECT_EQ(files + "maps.wad", buffer);
}

TEST_F(FileDialogs, DirectoryDialogGivesTheFolderStoodIn)
{
    HeadlessAnswerWith("Folder", [](HWND dlg) {
        // The placeholder in the name field means "the folder shown now". OK ends the dialog only
        // while it is there; a folder name is opened instead, and an empty field does nothing.
        EXPECT_EQ("Select Directory Name(s) only!", Text(dlg, FILEDLG_NAME));
        std::vector<std::string> want = {"[..]", "[sub]"};
        EXPECT_EQ(want, Listed(dlg));
        HeadlessSetEditText(dlg, FILEDLG_NAME, "sub");
        HeadlessClickControl(dlg, IDOK);  // opens the folder
        HeadlessClickControl(dlg, IDOK);  // empty name: nothing
        // Opening sub did not bring the placeholder back into the field, so it is typed again
        // before the final OK.
        HeadlessSetEditText(dlg, FILEDLG_NAME, "Select Directory Name(s) only!");
        HeadlessClickControl(dlg, IDOK);
    });
    char folder[260] = "/nowhere/";
    ChooseDirectoryDialog(nullptr, "Folder", folder, sizeof folder, files.c_str());
    EXPECT_EQ(files + "sub/", folder);
    HeadlessAnswerFile("Folder", "");
    ChooseDirectoryDialog(nullptr, "Folder", folder, sizeof folder, files.c_str());
    EXPECT_EQ(files + "sub/", folder);
}

TEST_F(FileDialogs, ToolButtonImageInTheImageFolderKeepsItsBareName)
{
    // A file directly in the image folder is stored by its bare name. One in a subfolder is stored
    // with its full path, as a bare name would not lead to it.
    gToolBarImageDir = files;
    HeadlessAnswerFile("Button", "maps.wad");
    char name[64] = "whatever.bmp";
    EXPECT_EQ(1, ChooseToolButtonImage(nullptr, "Button", name, 63, 1727, files.c_str()));
    EXPECT_STREQ("maps.wad", name);
    HeadlessAnswerFile("Button", "sub/inner.wad");
    EXPECT_EQ(1, ChooseToolButtonImage(nullptr, "Button", name, 63, 1727, files.c_str()));
    EXPECT_EQ(files + "sub/inner.wad", name);
    HeadlessAnswerFile("Button", "");
    // A result of 0 also empties the name here, whereas OpenFileDialog leaves its path as it was.
    EXPECT_EQ(0, ChooseToolButtonImage(nullptr, "Button", name, 63, 1727, files.c_str()));
    EXPECT_STREQ("", name);
}

}  // namespace
