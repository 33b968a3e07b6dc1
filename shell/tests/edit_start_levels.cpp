// The editing start on freedoom: the first run's level choice, the Doom
// project's first level, a PWAD named on the command line, "-N" and a
// second copy; the first level of a WAD file read with its directory
// checked; a damaged level refused at the reader's question ("Should we
// Quit Now ?" answered Yes) at the start, from the editor and on the
// reopen paths, and the commands while no level is open; whether the
// nodes are due, read from the file on the open and every reopen path.
#include <algorithm>
#include <cstring>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <vector>

#include "mapview/viewstate.h"
#include "core/iwad.h"
#include "core/lumps.h"
#include "core/projectwads.h"
#include "core/wad.h"
#include "mapview/view.h"
#include "mapview/infobar.h"
#include "shell/infoclick.h"
#include "mapview/inputpoll.h"
#include "mapview/toolbars.h"
#include "common/controltoolbar.h"
#include "core/memory.h"
#include "core/undo.h"
#include "pictures/browser.h"
#include "platform/dialog.h"
#include "platform/framebuffer.h"
#include "platform/headless.h"
#include "platform/snapshot.h"
#include "platform/resources.h"
#include "shell/dispatch.h"
#include "shell/editstart.h"
#include "common/msgwindow.h"
#include "shell_fixture.h"
#include "testsupport/playtest.h"
#include "testsupport/wadfixture.h"
#include "mapview/statusbar.h"
#include "checks/usertools.h"

namespace {

struct Lump {
    std::string name;
    std::vector<char> bytes;
};

void WriteWad(const std::string& path, const char* magic, const std::vector<Lump>& lumps)
{
    std::vector<char> image(12);
    std::vector<WadDiskEntry> dir;
    for (const Lump& l : lumps) {
        WadDiskEntry e{};
        e.offset = (int32_t)image.size();
        e.size = (int32_t)l.bytes.size();
        memcpy(e.name, l.name.c_str(), std::min<size_t>(l.name.size(), 8));
        dir.push_back(e);
        image.insert(image.end(), l.bytes.begin(), l.bytes.end());
    }
    WadHeader h{};
    memcpy(h.magic, magic, 4);
    h.entryCount = (int32_t)dir.size();
    h.dirOffset = (int32_t)image.size();
    memcpy(image.data(), &h, sizeof h);
    const char* d = reinterpret_cast<const char*>(dir.data());
    image.insert(image.end(), d, d + dir.size() * sizeof(WadDiskEntry));
    std::ofstream(path, std::ios::binary).write(image.data(), (std::streamsize)image.size());
}

// The lumps of one level of an IWAD, marker first.
std::vector<Lump> LevelLumps(const char* iwad, const char* level)
{
    std::ifstream f(iwad, std::ios::binary);
    WadHeader h{};
    f.read(reinterpret_cast<char*>(&h), sizeof h);
    std::vector<WadDiskEntry> dir((size_t)h.entryCount);
    f.seekg(h.dirOffset);
    f.read(reinterpret_cast<char*>(dir.data()), (std::streamsize)(dir.size() * sizeof(WadDiskEntry)));
    std::vector<Lump> lumps;
    for (size_t i = 0; i < dir.size(); i++) {
        if (strncmp(dir[i].name, level, 8) != 0)
            continue;
        for (size_t j = i; j < dir.size() && j < i + 11; j++) {
            Lump l{std::string(dir[j].name, strnlen(dir[j].name, 8)), std::vector<char>((size_t)dir[j].size)};
            f.seekg(dir[j].offset);
            f.read(l.bytes.data(), dir[j].size);
            lumps.push_back(l);
        }
        break;
    }
    return lumps;
}

std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// One reference of freedoom2's MAP01 (the level's lumps in order: marker,
// THINGS, LINEDEFS, SIDEDEFS, VERTEXES, ...) set out of range, as a mapper's
// damaged PWAD has it, with the reader's question and what Yes then says.
struct Damage {
    const char* what;
    size_t lump, offset;
    uint16_t value;
    const char* question;
    const char* told;
};
const Damage kDamages[] = {
    {"a vertex past VERTEXES", 2, 36 * 14, 3487, "Vertex in Linedef 36 not valid 3487,54",
     "vertex in linedef 36 not valid 3487,54"},
    {"a sector past SECTORS", 3, 28, 9999, "Sidedef 0 has invalid Sector 9999\n\nIf you continue",
     "Sidedef 0 has invalid Sector 9999"},
    {"a sidedef past SIDEDEFS", 2, 36 * 14 + 10, 60000, "LineDef 36 SideDef out of range 60000,54\n\nIf you",
     "LineDef 36 SideDef out of range 60000,54"},
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.what; }

// The lumps of the level with the damage done.
std::vector<Lump> DamagedLevel(const char* level, const Damage& d)
{
    std::vector<Lump> lumps = LevelLumps(kFreedoom2, level);
    memcpy(&lumps.at(d.lump).bytes.at(d.offset), &d.value, 2);
    return lumps;
}

// Shift+F2, name taken in "Edit a Level".
void EditLevelWithShiftF2(const char* name)
{
    HeadlessAnswerWith("Voskmar - Edit a Level", [name](HWND dlg) {
        int i = (int)SendDlgItemMessage(dlg, 51, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)name);
        SendDlgItemMessage(dlg, 51, LB_SETCURSEL, (WPARAM)i, 0);
        HeadlessClickControl(dlg, IDOK);
    });
    HeadlessKeyDown(VK_SHIFT);
    HeadlessKey(VK_F2);
    HeadlessKeyUp(VK_SHIFT);
}

std::string StatusText()
{
    char text[256] = "";
    SendMessage(gStatusBar, SB_GETTEXT, 0, (LPARAM)text);
    return text;
}

}  // namespace

class EditStartTest : public EditorRunTest {
protected:
    std::string LevelName() const { return Name8(gProject.levelName); }
    // bad.wad: freedoom2's MAP01 with the damage done.
    std::string BadWad(const Damage& d)
    {
        std::string path = dir + "bad.wad";
        WriteWad(path, "PWAD", DamagedLevel("MAP01", d));
        return path;
    }
    std::string Map12Wad()
    {
        std::string path = dir + "map12.wad";
        WriteWad(path, "PWAD", LevelLumps(kFreedoom2, "MAP12"));
        return path;
    }
    // After the first run, a damaged MAP01 refused ("Should we Quit Now ?"
    // Yes) and the chooser left with Cancel: the run of the returned file
    // starts with no level open.
    std::string WithNoLevelOpen()
    {
        FirstRunAndClose();
        std::string bad = BadWad(kDamages[0]);
        HeadlessAnswer(kDamages[0].question, IDYES);
        HeadlessAnswer(kDamages[0].told, IDOK);
        HeadlessAnswer("Voskmar - Edit a Level", IDCANCEL);
        return bad;
    }
};

TEST_F(EditStartTest, FirstRunListsThe32MissionsAndOpensTheChosenMap12)
{
    std::string label, selected;
    HeadlessAnswer("Help file VOSK.CHM not found", IDOK);
    HeadlessAnswer("After you have choosen your Project", IDOK);
    HeadlessAnswerFile("Game Project", "DOOM2.PRJ");
    HeadlessAnswer("IWAD = ", IDYES);
    HeadlessAnswer("About Voskmar", IDOK);
    HeadlessAnswer("Press the PAUSE key", IDOK);
    HeadlessAnswerWith("Voskmar - Edit a Level", [&](HWND dlg) {
        char text[64] = "";
        GetDlgItemText(dlg, 50, text, sizeof text);
        label = text;
        int i = (int)SendDlgItemMessage(dlg, 51, LB_GETCURSEL, 0, 0);
        SendDlgItemMessage(dlg, 51, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        selected = text;
        int map12 = (int)SendDlgItemMessage(dlg, 51, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "MAP12");
        SendDlgItemMessage(dlg, 51, LB_SETCURSEL, (WPARAM)map12, 0);
        HeadlessClickControl(dlg, IDOK);
    });
    int lines = 0, state = 0, drawn = 0;
    RECT fitted{}, area{};
    HeadlessStep([&] {
        lines = gLevel.lineDefCount;
        state = gEditorState;
        area = gMapRect;
        ComputeLevelBounds(&gLevel);
        fitted = RECT{MapToScreenX(gLevel.minX), MapToScreenY(gLevel.maxY), MapToScreenX(gLevel.maxX),
                      MapToScreenY(gLevel.minY)};
        // The map is painted: the walls stand out of the background.
        UpdateWindow(gMainWindow);
        const Framebuffer* fb = GetWindowFramebuffer(gMainWindow);
        uint32_t background = fb->pixels[(size_t)area.top * fb->width + area.left];
        for (int y = area.top; y < area.bottom; y++)
            for (int x = area.left; x < area.right; x++)
                drawn += fb->pixels[(size_t)y * fb->width + x] != background;
        SaveWindowFramePng(gMainWindow, VOSK_BINARY_DIR "/shell/start_map12.png");
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    Run();
    EXPECT_GT(drawn, 20000) << "MAP12 is drawn";
    EXPECT_GE(fitted.left, area.left);
    EXPECT_LE(fitted.right, area.right);
    EXPECT_GE(fitted.top, area.top);
    EXPECT_LE(fitted.bottom, area.bottom) << "the level is fitted into the map area";
    EXPECT_EQ(" 32 Missions Available", label);
    EXPECT_EQ("MAP01", selected);
    EXPECT_EQ(10884, lines);
    EXPECT_EQ(1, state);
    EXPECT_EQ("MAP12", LevelName());
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

// "&Browse Maps" opens the level browser; its pick becomes the list's
// selection and OK opens it. Then the info panel's flat browse hands its
// pick to the main window, which puts it on every selected sector.
TEST_F(EditStartTest, BrowsedLevelAndPanelFlatReachTheLevel)
{
    std::string started, selected;
    int levels = 0;
    char name[9] = "";
    std::vector<std::string> flats;
    // The second half: the info panel's flat browse on the opened level.
    auto panelFlat = [&] {
        HeadlessStep([&] {
            gEditMode = OBJ_SECTORS;
            FreeIndexList(&gSelection);
            PushIndex(&gSelection, 2);
            PushIndex(&gSelection, 5);
            gCurrentObject = 2;
            HeadlessAnswerWith("Browser", [](HWND browser) {
                HeadlessSetEditText(gBrowserState.toolWindow, 1248, "NUKAGE3");
                SendMessage(browser, WM_KEYDOWN, VK_RETURN, 0);
            });
            // Right of the boundary: the floors.
            BrowseSectorFlatFromPanel(gMainWindow, gInfoHot.ceilingFlat.right + 1, gInfoHot.ceilingFlat.top + 1);
            std::memcpy(name, gLevel.sectors[2].floorFlat, 8);
        });
        HeadlessStep([&] {
            for (int s : {2, 5})
                flats.push_back(std::string(gLevel.sectors[s].floorFlat, strnlen(gLevel.sectors[s].floorFlat, 8)));
            HeadlessAnswer("", IDNO);  // the level changed: not saved
            PostMessage(gMainWindow, WM_CLOSE, 0, 0);
        });
    };
    HeadlessAnswer("Help file VOSK.CHM not found", IDOK);
    HeadlessAnswer("After you have choosen your Project", IDOK);
    HeadlessAnswerFile("Game Project", "DOOM2.PRJ");
    HeadlessAnswer("IWAD = ", IDYES);
    HeadlessAnswer("About Voskmar", IDOK);
    HeadlessAnswer("Press the PAUSE key", IDOK);
    HeadlessAnswerWith("Voskmar - Edit a Level", [&](HWND dlg) {
        HeadlessAnswerWith("Browser", [&](HWND browser) {
            started = gBrowserState.startName;
            levels = (int)gBrowserState.items.size();
            HeadlessSetEditText(gBrowserState.toolWindow, 1248, "MAP07");
            SendMessage(browser, WM_KEYDOWN, VK_RETURN, 0);
        });
        HeadlessClickControl(dlg, 54);
        MSG msg;  // the pick posted to the dialog
        while (PeekMessage(&msg, dlg, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        char text[16] = "";
        int i = (int)SendDlgItemMessage(dlg, 51, LB_GETCURSEL, 0, 0);
        SendDlgItemMessage(dlg, 51, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        selected = text;
        HeadlessClickControl(dlg, IDOK);
        panelFlat();
    });
    Run();
    EXPECT_EQ("MAP01", started);
    EXPECT_EQ(32, levels);
    EXPECT_EQ("MAP07", selected);
    EXPECT_EQ("MAP07", LevelName());
    EXPECT_STREQ("NUKAGE3", name);
    EXPECT_EQ((std::vector<std::string>{"NUKAGE3", "NUKAGE3"}), flats);
}

TEST_F(EditStartTest, NormalStartOpensTheProjectLevelWithoutTheDialog)
{
    FirstRunAndClose();
    int lines = 0;
    HeadlessStep([&] {
        lines = gLevel.lineDefCount;
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    Run();
    EXPECT_EQ("MAP01", LevelName());
    EXPECT_GT(lines, 0);
    EXPECT_EQ(0, HeadlessCountLog("dialog", "Edit a Level"));
}

TEST_F(EditStartTest, DoomProjectWithoutLevelNameOpensE1M1)
{
    FirstRunAndClose();
    ASSERT_EQ(1, ReadChkFile(nullptr));
    snprintf(gEditorSettings.projectFile, sizeof gEditorSettings.projectFile, "%sDOOM1.PRJ", dir.c_str());
    ASSERT_EQ(1, SaveChkFile());
    ASSERT_EQ(1, ReadPrjFile(nullptr));
    memset(gProject.levelName, 0, 8);
    snprintf(gProject.mainIwadPath, sizeof gProject.mainIwadPath, "%s", kFreedoom1);
    snprintf(gProject.textureControlFile, sizeof gProject.textureControlFile, "%sDOOM1.TCF", dir.c_str());
    gProject.midTrailer = 0x6666;
    ASSERT_EQ(1, SavePrjFile());
    InitControlRecords();
    HeadlessStep([] { PostMessage(gMainWindow, WM_CLOSE, 0, 0); });
    Run();
    EXPECT_EQ("E1M1", LevelName());
    EXPECT_EQ("E1M1", Name8(gLevelToEdit));
}

TEST_F(EditStartTest, CommandLinePwadOpensItsLevelFirstInBothLists)
{
    FirstRunAndClose();
    std::string wad = Map12Wad();
    int lines = 0;
    std::string listed, recent;
    HeadlessStep([&] {
        lines = gLevel.lineDefCount;
        listed = gProjectWadList[0];
        recent = gRecentPwadList[0];
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    Run(wad.c_str());
    EXPECT_EQ("MAP12", LevelName());
    EXPECT_EQ(10884, lines);
    EXPECT_EQ(wad, listed);
    EXPECT_EQ(wad, recent);
    EXPECT_EQ(0, HeadlessCountLog("dialog", "Edit a Level"));
}

// x.wad holds MAP01 only. Shift+F2, MAP32 highlighted, "&Browse Maps",
// Esc in the browser, Cancel in the dialog: the open level keeps its name
// and its PWAD, and a save would write it under MAP01 into x.wad.
TEST_F(EditStartTest, ACancelledLevelChoiceKeepsTheOpenLevelAndItsPwad)
{
    FirstRunAndClose();
    std::string wad = dir + "x.wad";
    WriteWad(wad, "PWAD", LevelLumps(kFreedoom2, "MAP01"));
    std::string browsed, levelToEdit, file, marker, title;
    int lines = -1, linesAfter = -2;
    HeadlessStep([&] { lines = gLevel.lineDefCount; });
    HeadlessAnswerWith("Voskmar - Edit a Level", [&](HWND dlg) {
        int map32 = (int)SendDlgItemMessage(dlg, 51, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "MAP32");
        SendDlgItemMessage(dlg, 51, LB_SETCURSEL, (WPARAM)map32, 0);
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(51, LBN_SELCHANGE), (LPARAM)GetDlgItem(dlg, 51));
        HeadlessAnswerWith("Browser", [&](HWND browser) {
            browsed = gBrowserState.startName;
            SendMessage(browser, WM_KEYDOWN, VK_ESCAPE, 0);
        });
        HeadlessClickControl(dlg, 54);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    HeadlessKeyDown(VK_SHIFT);
    HeadlessKey(VK_F2);
    HeadlessKeyUp(VK_SHIFT);
    HeadlessStep([&] {
        levelToEdit = Name8(gLevelToEdit);
        file = gCurrentFile.name ? gCurrentFile.name : "";
        marker = gCurrentFile.entries ? Name8(gCurrentFile.entries[0].name) : "";
        title = GetWindowTextString(gMainWindow);
        linesAfter = gLevel.lineDefCount;
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    Run(wad.c_str());
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ("MAP32", browsed);
    EXPECT_EQ("MAP01", LevelName());
    EXPECT_EQ("MAP01", levelToEdit);
    EXPECT_EQ(wad, file);
    EXPECT_EQ("MAP01", marker) << "the lump a save writes the level under";
    EXPECT_NE(std::string::npos, title.find("MAP01")) << title;
    EXPECT_EQ(lines, linesAfter);
}

// "Rename a Level" (F3, Save As) draws the level's thumbnail beside its
// list, as "Edit a Level" does, and the thumbnail follows the list.
TEST_F(EditStartTest, RenameALevelShowsTheThumbnailOfTheLevel)
{
    FirstRunAndClose();
    auto colours = [](HWND dlg) {
        HWND preview = GetDlgItem(dlg, 52);
        UpdateWindow(preview);
        const Framebuffer* fb = GetWindowFramebuffer(preview);
        return fb ? fb->pixels : std::vector<uint32_t>{};
    };
    std::vector<uint32_t> own, map07;
    HeadlessAnswerWith("Rename a Level", [&](HWND dlg) {
        own = colours(dlg);
        int i = (int)SendDlgItemMessage(dlg, 51, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "MAP07");
        SendDlgItemMessage(dlg, 51, LB_SETCURSEL, (WPARAM)i, 0);
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(51, LBN_SELCHANGE), (LPARAM)GetDlgItem(dlg, 51));
        map07 = colours(dlg);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    HeadlessKey(VK_F3);
    HeadlessStep([] { PostMessage(gMainWindow, WM_CLOSE, 0, 0); });
    Run();
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    // A level's walls on the thumbnail's background: many pixels of other
    // colours than the most common one.
    auto drawn = [](const std::vector<uint32_t>& pixels) {
        std::map<uint32_t, int> count;
        for (uint32_t p : pixels)
            count[p]++;
        int most = 0;
        for (auto& [colour, n] : count)
            most = std::max(most, n);
        return (int)pixels.size() - most;
    };
    EXPECT_GT(drawn(own), 2000) << "MAP01's thumbnail";
    EXPECT_GT(drawn(map07), 2000) << "MAP07's thumbnail";
    EXPECT_NE(own, map07);
}

TEST_F(EditStartTest, NoFilesOptionAndSecondCopyOpenNoProjectPwad)
{
    FirstRunAndClose();
    std::string wad = Map12Wad();
    // The project lists the PWAD from an earlier run.
    ASSERT_EQ(1, ReadPrjFile(nullptr));
    snprintf(gProjectWadList[0], 260, "%s", wad.c_str());
    ASSERT_EQ(1, SavePrjFile());
    InitControlRecords();

    int openSlots = -1;
    auto countOpen = [&] {
        openSlots = 0;
        for (int i = 1; i < WAD_SLOT_LIMIT; i++)
            openSlots += gWadSlots[i].state != SLOT_FREE;
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    };
    HeadlessStep(countOpen);
    Run("-N");
    EXPECT_EQ(0, openSlots) << "-N";
    EXPECT_EQ("MAP01", LevelName());

    ResetProgramState();
    HeadlessReset();
    HeadlessSetFailureHook(CommonTestFailure);
    InitControlRecords();
    ASSERT_EQ(1, ReadPrjFile(nullptr));
    snprintf(gProjectWadList[0], 260, "%s", wad.c_str());
    ASSERT_EQ(1, SavePrjFile());
    InitControlRecords();
    HeadlessPretendOtherCopy("Voskmar 1.0", 1);
    HeadlessAnswer("VoskActive", IDOK);
    HeadlessStep(countOpen);
    Run();
    EXPECT_EQ(0, openSlots) << "a second copy";
}

TEST_F(EditStartTest, FirstLevelOfAWadComesOnlyFromAWholeDirectory)
{
    std::string good = dir + "good.wad";
    WriteWad(good, "PWAD", LevelLumps(kFreedoom2, "MAP07"));
    char name[8];
    int format = 0;
    EXPECT_EQ(1, ReadFirstLevelOfWad(good.c_str(), name, &format));
    EXPECT_EQ("MAP07", Name8(name));
    EXPECT_EQ(1, format);

    std::string plain = dir + "plain.wad";
    WriteWad(plain, "PWAD", {{"DEHACKED", std::vector<char>(4, 'x')}});
    EXPECT_EQ(0, ReadFirstLevelOfWad(plain.c_str(), name, &format));

    struct Case {
        const char* what;
        int32_t count, offset;
    } cases[] = {
        {"count past the end", 1000000, 12},          {"negative count", -5, 12},
        {"offset past the end", 1, 1 << 30},          {"offset inside the header", 1, 4},
        {"count times 16 overflows", 0x10000001, 12},
    };
    for (const Case& c : cases) {
        std::string path = dir + "bad.wad";
        WadHeader h{};
        memcpy(h.magic, "PWAD", 4);
        h.entryCount = c.count;
        h.dirOffset = c.offset;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<char*>(&h), sizeof h)
            .write("0123456789abcdef", 16);
        EXPECT_EQ(-1, ReadFirstLevelOfWad(path.c_str(), name, &format)) << c.what;
    }
    std::ofstream(dir + "text.txt") << "not a WAD at all";
    EXPECT_EQ(-1, ReadFirstLevelOfWad((dir + "text.txt").c_str(), name, &format));
}

TEST_F(EditStartTest, LevelChoiceWithoutNamesTakesTheGameFirstLevel)
{
    ClearWadSlots();
    gLevelListCount = 3;
    memcpy(gLevelList[0].name, "MAP03\0\0\0", 8);
    memcpy(gLevelList[1].name, "MAP01\0\0\0", 8);
    memcpy(gLevelList[2].name, "MAPLONG8", 8);
    struct Case {
        const char* passed;
        const char* toEdit;
        int mapFormat;
        const char* chosen;
    } cases[] = {
        {"", "", 2, "MAP01"},             // Doom II: MAP01
        {"", "", 1, "MAP03"},             // E1M1 missing: the list's first
        {"", "MAP01", 2, "MAP03"},        // passed empty, level to edit set: the first
        {"MAPLONG8", "", 2, "MAPLONG8"},  // an 8-character name stays bounded
    };
    for (const Case& c : cases) {
        char name[8] = {};
        memcpy(name, c.passed, strlen(c.passed));
        memset(gLevelToEdit, 0, 8);
        memcpy(gLevelToEdit, c.toEdit, strlen(c.toEdit));
        gMapFormat = c.mapFormat;  // the game code in force
        EXPECT_EQ(1, ChooseLevel(name, 1));
        EXPECT_EQ(c.chosen, Name8(name)) << c.passed << "/" << c.toEdit;
    }
    ClearLevelList();
    char name[8] = {};
    HeadlessAnswer("No Levels Found", IDOK);
    EXPECT_EQ(0, ChooseLevel(name, 1)) << "refused, not the end of the program";
    EXPECT_EQ(0, HeadlessUnusedAnswers());
}

TEST_F(EditStartTest, RenameWarnsAboutOtherFormatsAndNewPortNames)
{
    EXPECT_EQ(0, LevelRenameWarning("MAP01\0\0\0", "MAP02\0\0\0"));
    EXPECT_EQ(1, LevelRenameWarning("MAP01\0\0\0", "E1M1\0\0\0\0"));
    EXPECT_EQ(2, LevelRenameWarning("MAP01\0\0\0", "MYLEVEL\0"));
}

// two.wad holds freedoom2's MAP01 and MAP02; MAP01 is open with linedef 7
// deleted (one undo step) when the file goes away (moved by a file
// manager, its drive unplugged). Shift+F2, MAP02 (its preview names the
// missing file under it), OK: one message names the file and why it cannot
// be read, and MAP01 stays open with its change and its undo step. F2 then
// saves it from memory into a new file, with nodes built again.
TEST_F(EditStartTest, ALevelOfAFileThatWentAwayLeavesTheOpenLevelAndItsUndo)
{
    FirstRunAndClose();
    std::string wad = dir + "two.wad", saved = dir + "saved.wad";
    std::vector<Lump> lumps = LevelLumps(kFreedoom2, "MAP01");
    for (const Lump& l : LevelLumps(kFreedoom2, "MAP02"))
        lumps.push_back(l);
    WriteWad(wad, "PWAD", lumps);
    struct State {
        std::string file, marker;
        int lines = -1, undoTop = -2, changes = -2;
    } before, after;
    auto note = [](State* s) {
        s->file = gCurrentFile.name ? gCurrentFile.name : "";
        s->marker = gCurrentFile.entries ? Name8(gCurrentFile.entries[0].name) : "";
        s->lines = gLevel.lineDefCount;
        s->undoTop = gUndoTop;
        s->changes = gLevel.changes + gLevel.geometryChanges;
    };
    HeadlessType("l");
    HeadlessStep([] { gCurrentObject = 7; });
    HeadlessAnswerWith("Delete", [](HWND dlg) { HeadlessClickControl(dlg, MSGW_BUTTON1); });
    HeadlessKey(VK_DELETE);
    HeadlessStep([&] {
        note(&before);
        std::filesystem::rename(wad, dir + "moved.wad");
    });
    std::string previewLabel;
    HeadlessAnswer("unsaved Changes", IDYES);
    HeadlessAnswerWith("Voskmar - Edit a Level", [&](HWND dlg) {
        // The preview draws each level as it is chosen: MAP01, then MAP02.
        UpdateWindow(GetDlgItem(dlg, 52));
        int map02 = (int)SendDlgItemMessage(dlg, 51, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "MAP02");
        SendDlgItemMessage(dlg, 51, LB_SETCURSEL, (WPARAM)map02, 0);
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(51, LBN_SELCHANGE), (LPARAM)GetDlgItem(dlg, 51));
        UpdateWindow(GetDlgItem(dlg, 52));
        char text[300] = "";
        GetDlgItemText(dlg, 53, text, sizeof text);
        previewLabel = text;
        HeadlessClickControl(dlg, IDOK);
    });
    HeadlessAnswer("was not opened", IDOK);
    HeadlessKeyDown(VK_SHIFT);
    HeadlessKey(VK_F2);
    HeadlessKeyUp(VK_SHIFT);
    int changesSaved = -1;
    StepAfterCommand([&] {
        note(&after);
        HeadlessAnswer("create PWAD", MSGW_BUTTON1);  // the level is in a file of two
        HeadlessAnswerFile("Save PWAD name", saved.c_str());
        HeadlessAnswer("saved from memory alone", IDOK);
        HeadlessAnswer("Save", IDOK);
        HeadlessKey(VK_F2);
        StepAfterCommand([&] {
            changesSaved = gLevel.changes + gLevel.geometryChanges;
            PostMessage(gMainWindow, WM_CLOSE, 0, 0);
        });
    });
    HeadlessOutcome out = Run(wad.c_str());
    EXPECT_EQ(HEADLESS_RETURNED, out.end);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ("Could not read two.wad: No such file or directory", previewLabel);
    std::string told;
    for (const HeadlessLogEntry& e : HeadlessLog())
        if (e.text.find("was not opened") != std::string::npos)
            told = e.text;
    EXPECT_NE(std::string::npos, told.find("Could not read " + wad + "\n\nNo such file or directory")) << told;
    EXPECT_NE(std::string::npos, told.find("MAP02")) << told;
    EXPECT_EQ(1, HeadlessCountLog("message", "was not opened"));
    EXPECT_EQ(wad, after.file);
    EXPECT_EQ("MAP01", after.marker);
    EXPECT_EQ(before.lines, after.lines);
    EXPECT_EQ(before.undoTop, after.undoTop);
    EXPECT_LE(0, after.undoTop);
    EXPECT_EQ(before.changes, after.changes);
    EXPECT_LT(0, after.changes);
    EXPECT_EQ(0, changesSaved);
    std::vector<Lump> level = LevelLumps(saved.c_str(), "MAP01");
    ASSERT_GE(level.size(), 3u);
    EXPECT_EQ((size_t)before.lines * 14, level[2].bytes.size()) << "LINEDEFS without linedef 7";
    EXPECT_EQ("", ValidateNodes(saved, "MAP01"));
}

// What a run shows of the open level.
struct OpenLevelState {
    int editorState = -1;
    std::string level, file, marker, title;
    int lines = -1, undoTop = -2, changes = -1;
    void Note()
    {
        editorState = gEditorState;
        level = Name8(gProject.levelName);
        file = gCurrentFile.name ? gCurrentFile.name : "";
        marker = gCurrentFile.entries ? Name8(gCurrentFile.entries[0].name) : "";
        title = GetWindowTextString(gMainWindow);
        lines = gLevel.vertexes ? gLevel.lineDefCount : -1;
        undoTop = gUndoTop;
        changes = gLevel.changes + gLevel.geometryChanges;
    }
};

// "Voskmar bad.wad" whose only level is damaged: Yes at the reader's
// question leaves that level unopened and brings the level chooser up
// with the next level, MAP02, highlighted, and MAP02 chosen there opens;
// bad.wad is not written.
class RefusedAtStart : public EditStartTest, public ::testing::WithParamInterface<Damage> { };

TEST_P(RefusedAtStart, TheLevelChooserComesUpAndTheLevelChosenOpens)
{
    const Damage& d = GetParam();
    FirstRunAndClose();
    std::string bad = BadWad(d);
    std::vector<char> bytes = FileBytes(bad);
    HeadlessAnswer(d.question, IDYES);
    HeadlessAnswer(d.told, IDOK);
    std::string highlighted;
    HeadlessAnswerWith("Voskmar - Edit a Level", [&](HWND dlg) {
        char text[64] = "";
        int i = (int)SendDlgItemMessage(dlg, 51, LB_GETCURSEL, 0, 0);
        SendDlgItemMessage(dlg, 51, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
        highlighted = text;
        int map02 = (int)SendDlgItemMessage(dlg, 51, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "MAP02");
        SendDlgItemMessage(dlg, 51, LB_SETCURSEL, (WPARAM)map02, 0);
        HeadlessClickControl(dlg, IDOK);
    });
    OpenLevelState after;
    HeadlessStep([&] {
        after.Note();
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(HEADLESS_RETURNED, Run(bad.c_str()).end);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ("MAP02", highlighted) << "the level after the refused one, so Return does not open it again";
    EXPECT_EQ(1, after.editorState);
    EXPECT_EQ("MAP02", after.level);
    EXPECT_EQ("MAP02", after.marker);
    EXPECT_EQ(kFreedoom2, after.file);
    EXPECT_EQ((int)LevelLumps(kFreedoom2, "MAP02")[2].bytes.size() / 14, after.lines);
    EXPECT_NE(std::string::npos, after.title.find("MAP02")) << after.title;
    EXPECT_EQ(bytes, FileBytes(bad)) << "the damaged file is not written";
}

INSTANTIATE_TEST_SUITE_P(Damages, RefusedAtStart, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             std::string name;
                             for (const char* c = info.param.what; *c; c++)
                                 if (isalnum((unsigned char)*c))
                                     name += *c;
                             return name;
                         });

// The chooser left with Cancel after the refusal: no level is open. The
// map is black and the title and the status line say so; every command
// that needs a level (the menus, F2, Ctrl+D) says so in a box and does
// nothing else, a click on the map does nothing; Shift+F2 still chooses a
// level, which opens.
TEST_F(EditStartTest, NoLevelOpenAfterTheChooserIsLeftAndEveryCommandSaysSo)
{
    std::string bad = WithNoLevelOpen();
    std::vector<char> bytes = FileBytes(bad);
    OpenLevelState none, after;
    std::string status;
    uint32_t mapPixel = 1;
    int needLevel = 0, told = 0, shown = 0;
    HeadlessStep([&] {
        none.Note();
        status = StatusText();
        UpdateWindow(gMainWindow);
        const Framebuffer* fb = GetWindowFramebuffer(gMainWindow);
        mapPixel = fb ? fb->pixels[(size_t)(fb->height / 2) * fb->width + fb->width / 2] & 0xFFFFFF : 1;
        size_t logged = HeadlessLog().size();
        for (int i = 0; i < kCommandTableSize; i++) {
            const CommandRow& row = kCommandTable[i];
            if (row.flags & CMD_NO_LEVEL)
                continue;
            needLevel++;
            HeadlessAnswer(kNoLevelOpenNote, IDOK);
            DispatchCommand(gMainWindow, row.first, nullptr, 0);
        }
        for (size_t i = logged; i < HeadlessLog().size(); i++) {
            const HeadlessLogEntry& e = HeadlessLog()[i];
            shown += e.kind == "message" || e.kind == "dialog" || e.kind == "menu";
            told += e.kind == "message" && e.text == kNoLevelOpenNote;
        }
        HeadlessAnswer(kNoLevelOpenNote, IDOK);
        HeadlessAnswer(kNoLevelOpenNote, IDOK);
    });
    HeadlessKey(VK_F2);
    HeadlessKeyDown(VK_CONTROL);
    HeadlessKey('D');
    HeadlessKeyUp(VK_CONTROL);
    HeadlessStep([] { HeadlessClick(gMainWindow, 640, 400, HEADLESS_LEFT); });
    EditLevelWithShiftF2("MAP02");
    HeadlessStep([&] {
        after.Note();
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(HEADLESS_RETURNED, Run(bad.c_str()).end);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(0, none.editorState);
    EXPECT_EQ(-1, none.lines) << "no level in memory";
    EXPECT_EQ("Voskmar 1.0", none.title);
    EXPECT_EQ(kNoLevelOpenNote, status);
    EXPECT_EQ(0u, mapPixel) << "the map is black";
    EXPECT_LT(100, needLevel);
    EXPECT_EQ(needLevel, told);
    EXPECT_EQ(needLevel, shown) << "nothing but the note was shown";
    EXPECT_EQ(needLevel + 2, HeadlessCountLog("message", kNoLevelOpenNote)) << "F2 and Ctrl+D say it too";
    EXPECT_EQ(0, HeadlessCountLog("message", "Player")) << "F2 asks nothing of a level";
    EXPECT_EQ(1, after.editorState);
    EXPECT_EQ("MAP02", after.level);
    EXPECT_LT(0, after.lines);
    EXPECT_EQ(bytes, FileBytes(bad));
}

// With no level open the tool bars' buttons answer as the menu does: the
// top bar's Things, Linedefs, Sectors, Vertices, Center Map, Best Fit and
// Save Level and the general bar's Check Level each say in a box that no
// level is open; Open PWAD asks for a file.
TEST_F(EditStartTest, NoLevelOpenTheToolBarsAnswerAsTheMenuDoes)
{
    std::string bad = WithNoLevelOpen();
    bool bars = false;
    int pressed = 0;
    HeadlessStep([&] {
        HWND top = gToolBarStates[0].window;
        gToolBarFiles[1].buttons[0].commandId = 1010;  // Check Level
        HWND general = CreateUserToolBar(gMainWindow, 1);
        bars = top && general;
        for (int b : {7, 8, 9, 10, 11, 12, 14}) {
            HeadlessAnswer(kNoLevelOpenNote, IDOK);
            pressed += HeadlessClickControl(top, 1024 + b);
        }
        HeadlessAnswer(kNoLevelOpenNote, IDOK);
        pressed += HeadlessClickControl(general, 1024);
        HeadlessAnswerFile("Open PWAD", "");
        pressed += HeadlessClickControl(top, 1024 + 13);
    });
    HeadlessStep([] { PostMessage(gMainWindow, WM_CLOSE, 0, 0); });
    EXPECT_EQ(HEADLESS_RETURNED, Run(bad.c_str()).end);
    ASSERT_TRUE(bars);
    EXPECT_EQ(9, pressed);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(8, HeadlessCountLog("message", kNoLevelOpenNote));
    EXPECT_EQ(1, HeadlessCountLog("dialog", "Open PWAD"));
}

// Help > About with no level open: once the box is closed the title
// picture it showed leaves the map black again.
TEST_F(EditStartTest, NoLevelOpenAboutLeavesTheMapBlack)
{
    std::string bad = WithNoLevelOpen();
    auto lit = [] {
        UpdateWindow(gMainWindow);
        const Framebuffer* fb = GetWindowFramebuffer(gMainWindow);
        int n = 0;
        for (int y = fb->height / 4; y < fb->height * 3 / 4; y += 4)
            for (int x = fb->width / 4; x < fb->width * 3 / 4; x += 4)
                n += (fb->pixels[(size_t)y * fb->width + x] & 0xFFFFFF) != 0;
        return n;
    };
    int during = 0, after = -1;
    HeadlessAnswerWith("About", [&](HWND dlg) {
        during = lit();
        HeadlessClickControl(dlg, IDOK);
    });
    HeadlessStep([] { PostMessage(gMainWindow, WM_COMMAND, 906, 0); });
    HeadlessStep([&] {
        after = lit();
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(HEADLESS_RETURNED, Run(bad.c_str()).end);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_LT(0, during) << "the title picture shows while the box is open";
    EXPECT_EQ(0, after) << "the map is black again";
}

// MAP01 is open with linedef 7 deleted (one undo step) when a damaged
// level is opened from the editor (the changes given up at the question
// before) and Yes answered at the reader's question: MAP01 comes back as
// it was, with its file, name, title, change and undo step (Ctrl+Z then
// brings linedef 7 back); the damaged file is not written.
class RefusedFromEditor : public EditStartTest {
protected:
    void ExpectMap01Back(const char* commandLine, const std::string& damaged, std::function<void()> openDamaged)
    {
        std::vector<char> bytes = FileBytes(damaged);
        OpenLevelState before, after;
        int linesUndone = -1;
        HeadlessType("l");
        HeadlessStep([] { gCurrentObject = 7; });
        HeadlessAnswerWith("Delete", [](HWND dlg) { HeadlessClickControl(dlg, MSGW_BUTTON1); });
        HeadlessKey(VK_DELETE);
        HeadlessStep([&] { before.Note(); });
        HeadlessAnswer("unsaved Changes", IDYES);
        openDamaged();
        HeadlessAnswer("Should we Quit Now", IDYES);
        HeadlessAnswer("not valid", IDOK);
        StepAfterCommand([&] { after.Note(); });
        HeadlessKeyDown(VK_CONTROL);
        HeadlessKey('Z');
        HeadlessKeyUp(VK_CONTROL);
        HeadlessStep([&] {
            linesUndone = gLevel.lineDefCount;
            PostMessage(gMainWindow, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(HEADLESS_RETURNED, Run(commandLine).end);
        EXPECT_EQ(0, HeadlessUnusedAnswers());
        EXPECT_EQ(1, after.editorState);
        EXPECT_EQ("MAP01", after.level);
        EXPECT_EQ(before.file, after.file);
        EXPECT_EQ("MAP01", after.marker) << "the lump a save writes the level under";
        EXPECT_EQ(before.title, after.title);
        EXPECT_EQ(before.lines, after.lines);
        EXPECT_EQ(before.changes, after.changes);
        EXPECT_LT(0, after.changes);
        EXPECT_EQ(before.undoTop, after.undoTop);
        EXPECT_LE(0, after.undoTop);
        EXPECT_EQ(after.lines + 1, linesUndone) << "the undo step brings linedef 7 back";
        EXPECT_EQ(bytes, FileBytes(damaged)) << "the damaged file is not written";
    }
};

// Open PWAD (Shift+F5) on bad.wad over freedoom2's MAP01: bad.wad leaves
// the project again and MAP01 is the game's again in the files.
TEST_F(RefusedFromEditor, OpenPwadBringsBackTheLevelOpenBefore)
{
    FirstRunAndClose();
    std::string bad = BadWad(kDamages[0]);
    ExpectMap01Back("", bad, [&] {
        HeadlessAnswerFile("Open PWAD", bad.c_str());
        HeadlessKeyDown(VK_SHIFT);
        HeadlessKey(VK_F5);
        HeadlessKeyUp(VK_SHIFT);
    });
    EXPECT_EQ("", std::string(gProjectWadList[0])) << "bad.wad is not in the project";
}

// Edit a Level (Shift+F2), MAP02 chosen, in two.wad whose MAP02 is damaged.
TEST_F(RefusedFromEditor, EditALevelBringsBackTheLevelOpenBefore)
{
    FirstRunAndClose();
    std::string two = dir + "two.wad";
    std::vector<Lump> lumps = LevelLumps(kFreedoom2, "MAP01");
    Damage vertex = kDamages[0];
    vertex.value = 60000;
    for (const Lump& l : DamagedLevel("MAP02", vertex))
        lumps.push_back(l);
    WriteWad(two, "PWAD", lumps);
    ExpectMap01Back(two.c_str(), two, [] { EditLevelWithShiftF2("MAP02"); });
}

// bad.wad's MAP01 opened with No at the question (its bad vertex set to 0)
// is read again from the file after a save (the node builder's run, a
// test run, a user tool) and after a lump tool's save: Yes there keeps the
// level in memory as it was, with its file.
TEST_F(EditStartTest, TheReopenPathsKeepTheLevelWhenItsRereadIsRefused)
{
    FirstRunAndClose();
    std::string bad = BadWad(kDamages[0]);
    std::vector<char> bytes = FileBytes(bad);
    HeadlessAnswer(kDamages[0].question, IDNO);
    OpenLevelState opened, reopened, reloaded;
    HeadlessStep([&] {
        opened.Note();
        HeadlessAnswer(kDamages[0].question, IDYES);
        HeadlessAnswer(kDamages[0].told, IDOK);
        ReopenAfterExternalRun(gMainWindow);
        reopened.Note();
        HeadlessAnswer(kDamages[0].question, IDYES);
        HeadlessAnswer(kDamages[0].told, IDOK);
        ReloadLevelFromFiles(gMainWindow);
        reloaded.Note();
        PostMessage(gMainWindow, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(HEADLESS_RETURNED, Run(bad.c_str()).end);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ(1, opened.editorState);
    for (const OpenLevelState* s : {&reopened, &reloaded}) {
        EXPECT_EQ(opened.level, s->level);
        EXPECT_EQ(bad, s->file);
        EXPECT_EQ("MAP01", s->marker);
        EXPECT_EQ(opened.lines, s->lines);
        EXPECT_EQ(opened.changes, s->changes);
    }
    EXPECT_EQ(1, reopened.editorState);
    EXPECT_EQ(bytes, FileBytes(bad));
}

// Whether a level's nodes are due is read from its file on every path that
// reads the level, whatever the counter said before: the open, the reopen
// after Test Level (Shift+F1, a game that ends at once), after a waited
// user tool, after a lump tool run with the files closed (Edit Graphic,
// its file dialog cancelled), and the reload after a texture generator's
// save. A room whose PWAD has a player start but empty SEGS, SSECTORS and
// NODES comes back "Node=YES" each time; freedoom2's MAP01, whose nodes
// fit, never does.
TEST_F(EditStartTest, EveryReadOfALevelTellsFromItsFileWhetherItsNodesAreDue)
{
    FirstRunAndClose();
    std::string room = dir + "room.wad", map01 = dir + "map01.wad";
    WadBuilder roomWad;
    AddDoomLevel(roomWad, "MAP01", MakeRoom());
    for (int lump : {5, 6, 7})  // SEGS, SSECTORS, NODES
        roomWad.lumps[(size_t)lump].bytes.clear();
    roomWad.Write(room);
    WriteWad(map01, "PWAD", LevelLumps(kFreedoom2, "MAP01"));
    int generatorSaves = 0;
    struct ReadPath {
        const char* what;
        std::function<void()> drive;  // null: the open alone
        const char* question;         // asked first while the counter is raised
    } paths[] = {
        {"open", nullptr, nullptr},
        {"Test Level",
         [] {
             snprintf(gProject.gameProgram, sizeof gProject.gameProgram, "/bin/true");
             gProject.gameDirectory[0] = 0;
             gProject.testWait = 1;
             gProject.testResponseFile = 0;
             HeadlessAnswer("level - MAP01", IDOK);
             HeadlessKeyDown(VK_SHIFT);
             HeadlessKey(VK_F1);
             HeadlessKeyUp(VK_SHIFT);
         },
         "Save this LEVEL first"},
        {"user tool",
         [] {
             snprintf(gProject.toolName[0], sizeof gProject.toolName[0], "Tool 1");
             snprintf(gProject.toolProgram[0], sizeof gProject.toolProgram[0], "/bin/true");
             gProject.toolParameters[0][0] = gProject.toolDirectory[0][0] = 0;
             gProject.toolRunFlags[0] = TOOL_WINDOWS | TOOL_WAIT;
             gProject.toolShowMode[0] = 0;
             SendMessage(gMainWindow, WM_COMMAND, 4461, 0);
         },
         "Nodes need to be built, Continue?"},
        {"files closed",
         [] {
             HeadlessAnswerFile("Open Graphic Image", "");
             SendMessage(gMainWindow, WM_COMMAND, 1902, 0);
         },
         "unsaved Changes"},
        {"texture generator",
         [&] {
             std::string target = dir + "flats" + std::to_string(++generatorSaves) + ".wad";
             HeadlessAnswerWith("Automatic Convert FLAT", [target](HWND dlg) {
                 HeadlessSetEditText(dlg, 1248, "~");
                 int flat = (int)SendDlgItemMessage(dlg, 1216, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "FLAT5");
                 SendDlgItemMessage(dlg, 1216, LB_SETSEL, 1, flat);
                 SendMessage(dlg, WM_COMMAND, MAKEWPARAM(1216, LBN_SELCHANGE), (LPARAM)GetDlgItem(dlg, 1216));
                 HeadlessAnswerFile("Target PWAD", target.c_str());
                 HeadlessAnswer("Create File?", 1);
                 HeadlessAnswer("Saved Successfully", IDOK);
                 HeadlessClickControl(dlg, 1024);
                 HeadlessClickControl(dlg, IDCANCEL);
             });
             SendMessage(gMainWindow, WM_COMMAND, 1904, 0);
         },
         "unsaved Changes"},
    };
    for (const ReadPath& path : paths) {
        for (const std::string& pwad : {room, map01}) {
            SCOPED_TRACE(std::string(path.what) + " of " + pwad);
            ResetProgramState();
            HeadlessReset();
            HeadlessSetFailureHook(CommonTestFailure);
            InitControlRecords();
            std::string status;
            int due = -1;
            HeadlessStep([&] {
                if (path.drive) {
                    // The node counter as the opposite of what the file
                    // says, with a change (the node counter alone asks no
                    // command that rereads the level about unsaved work).
                    gLevel.changes = gLevel.geometryChanges = pwad == map01;
                    RefreshStatusBar();
                    if (gLevel.geometryChanges)
                        HeadlessAnswer(path.question, IDYES);
                    path.drive();
                }
                StepAfterCommand([&] {
                    status = StatusPart(9);
                    due = gLevel.geometryChanges != 0;
                    gLevel.changes = gLevel.geometryChanges = 0;
                    PostMessage(gMainWindow, WM_CLOSE, 0, 0);
                });
            });
            ASSERT_EQ(HEADLESS_RETURNED, Run(pwad.c_str()).end);
            EXPECT_EQ(0, HeadlessUnusedAnswers());
            EXPECT_EQ(pwad == room, due);
            EXPECT_EQ(pwad == room ? "Node=YES" : "Node=NO", status);
        }
    }
}
