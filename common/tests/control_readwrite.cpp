// Reading control files (results, messages, what a refused file leaves),
// repairing what a file cannot be trusted with, and writing without ever
// losing the previous file.
#include <signal.h>
#include <strings.h>
#include <sys/resource.h>

#include <cstring>

#include "common/controldisplay.h"
#include "common/controlio.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/controltoolbar.h"
#include "common/tests/control_fixture.h"

namespace {

// A valid texture control file with one field changed, so a read shows.
std::vector<uint8_t> MarkedTcfImage()
{
    // The Heretic defaults have defaultThing 68 where the Doom 2 ones have 3004, so that one field
    // tells whether a read reached the record.
    TextureControl t;
    SetGameTextureControl(&t, TCF_HERETIC);
    std::vector<uint8_t> b(368);
    EncodeControlRecord(kTextureControlTable, &t, b.data());
    return b;
}

// Overwrites two bytes in place, low byte first as U16At reads them: 4479 is stored as 7F 11. A
// negative value is passed as its two's complement, so -3 becomes FD FF.
void PutU16(std::vector<uint8_t>& b, size_t off, uint16_t v)
{
    b[off] = (uint8_t)v;
    b[off + 1] = (uint8_t)(v >> 8);
}

// One way to spoil a good image and the answer expected for it. The lambdas capture nothing, which
// lets them convert to the plain function pointer.
struct ReadCase {
    const char* what;
    void (*damage)(std::vector<uint8_t>& b);
    int result;
    const char* message;  // part of the box shown (null: none)
};

// The answers fall into three groups: 1 for a good read, -1 when the header is missing or names
// another kind, and -2 when the kind is right but version, size field, trailer or length is not.
// The first byte of the tag is not compared, so "QTCF" still reads, while the three kind letters
// must match in case. Five bytes cannot hold the 8-byte header and give -1; 300 bytes hold a good
// header but not the 368-byte record and give -2.
const ReadCase kReadCases[] = {
    {"valid", [](std::vector<uint8_t>&) {}, 1, nullptr},
    {"first byte not x", [](std::vector<uint8_t>& b) { b[0] = 'Q'; }, 1, nullptr},
    {"shorter than a header", [](std::vector<uint8_t>& b) { b.resize(5); }, -1, "Invalid File"},
    {"another kind", [](std::vector<uint8_t>& b) { memcpy(&b[0], "xPRJ", 4); }, -1, "Invalid File"},
    {"kind in lower case", [](std::vector<uint8_t>& b) { memcpy(&b[0], "xtcf", 4); }, -1, "Invalid File"},
    {"other version", [](std::vector<uint8_t>& b) { PutU16(b, 4, 4479); }, -2, "Old Version"},
    {"other size field", [](std::vector<uint8_t>& b) { PutU16(b, 6, 366); }, -2, "Old Version"},
    {"bad trailer", [](std::vector<uint8_t>& b) { PutU16(b, 366, 0x6565); }, -2, "Old Version"},
    {"cut short", [](std::vector<uint8_t>& b) { b.resize(300); }, -2, "Old Version"},
};

}  // namespace

TEST_F(ControlFileTest, ReadAnswersAndLeavesRefusedFilesAlone)
{
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.what);
        // All cases run inside one test, so SetUp's reset is repeated here; otherwise boxes logged
        // for earlier cases would add to the count of CASE.TCF messages below.
        HeadlessReset();
        HeadlessSetFailureHook(ControlTestFailure);
        std::vector<uint8_t> image = MarkedTcfImage();
        c.damage(image);
        WriteBytes("CASE.TCF", image);
        // Puts 3004 back into defaultThing, so a 68 left by an earlier good read can't pass for a
        // result of this case.
        SetGameTextureControl(&gTextureControl, TCF_DOOM2);
        if (c.message)
            HeadlessAnswer(c.message, IDOK);
        int r = ReadControlFile(nullptr, "TCF", "CASE.TCF", &gTextureControl, 368, 4480, nullptr);
        EXPECT_EQ(r, c.result);
        // Only a good read changes the record.
        EXPECT_EQ(gTextureControl.defaultThing, c.result == 1 ? 68 : 3004);
        // The box must name the file, and a good read must show none.
        EXPECT_EQ(HeadlessCountLog("message", "CASE.TCF"), c.message ? 1 : 0);
        // A queued answer that is still unused means the expected box did not appear.
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
}

TEST_F(ControlFileTest, MissingFileIsReportedAndGivesZero)
{
    // The new directory holds no DOOM2.TCF, so the read has nothing to open. The answer is queued
    // first because the box is raised inside the call.
    HeadlessAnswer("File Not Found", IDOK);
    EXPECT_EQ(ReadTcfFile(nullptr), 0);
    EXPECT_EQ(HeadlessCountLog("message", "Delete VOSK.CHK to recreate control files"), 1);
    // Still the built-in value: a missing file leaves the record as it was.
    EXPECT_EQ(gTextureControl.defaultThing, 3004);
    // A folder of the file's name is no file either.
    std::filesystem::create_directory(PathOf("DOOM2.TCF"));
    // Both the probe and the full check must give 0 for a directory, as for a missing file.
    EXPECT_EQ(ProbeControlFile("_TCF", "DOOM2.TCF", nullptr, 0), 0);
    EXPECT_EQ(CheckControlFile(kTcfKind, "DOOM2.TCF", nullptr), 0);
}

TEST_F(ControlFileTest, MessagesAreWordedByWhoAsked)
{
    // Three refused files are prepared: a settings file of an older version, a texture file under
    // a project's name, and a project whose last two bytes, at 44526 - 2 = 44524, are not the
    // trailer.
    std::vector<uint8_t> old = ImageOf(kChkKind, &gEditorSettings);
    PutU16(old, 4, 4400);
    WriteBytes("VOSK.CHK", old);
    std::vector<uint8_t> foreign = ImageOf(kTcfKind, &gTextureControl);
    WriteBytes("DOOM2.PRJ", foreign);
    std::vector<uint8_t> oldPrj = ImageOf(kPrjKind, &gProject);
    PutU16(oldPrj, 44524, 0);
    WriteBytes("OLD.PRJ", oldPrj);

    // The wording depends on the file's kind, on whether it is outdated or foreign, and on whether
    // a window handle is passed. A null handle gets advice about VOSK.CHK or a reset; a non-null
    // one gets an answer about the file the user picked.
    struct Case {
        HWND interactive;
        const char* kind;
        const char* file;
        uint16_t size, version;
        const char* words;
    } cases[] = {
        {nullptr, "CHK", "VOSK.CHK", 2750, 4496, "Will be reset to new version"},
        {nullptr, "PRJ", "OLD.PRJ", 44526, 4483, "Delete VOSK.CHK file to fix"},
        {nullptr, "PRJ", "DOOM2.PRJ", 44526, 4483, "VERIFY and Delete VOSK.CHK file to fix"},
        {(HWND)1, "PRJ", "OLD.PRJ", 44526, 4483, "You have to delete and recreate to use this name"},
        {(HWND)1, "PRJ", "DOOM2.PRJ", 44526, 4483, "Ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        HeadlessAnswer(c.words, IDOK);
        // The reads go into copies, so the live records stay out of it. The project record is
        // large, over 44,000 bytes in the file, and is kept on the heap.
        EditorSettings settings = gEditorSettings;
        ProjectSettings* project = new ProjectSettings(gProject);
        void* record = strcmp(c.kind, "CHK") == 0 ? (void*)&settings : (void*)project;
        // Covers both refusals, -1 for the foreign file and -2 for the outdated ones; the queued
        // words tell them apart.
        EXPECT_LT(ReadControlFile(c.interactive, c.kind, c.file, record, c.size, c.version, nullptr), 0);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
        delete project;
    }
}

TEST_F(ControlFileTest, DisplayFileIsKnownByTheKindCFG)
{
    std::vector<uint8_t> b = ImageOf(kCfgKind, &gDisplayConfig);
    EXPECT_EQ(TextAt(b, 0, 4), "xCFG");
    // One byte is enough to change the 16-bit value: the built-in 251 has a high byte of 0, so the
    // field becomes 200.
    b[18] = 200;  // transparentIndex
    WriteBytes("DOOM2.DFG", b);
    EXPECT_EQ(ReadCfgFile(nullptr), 1);
    EXPECT_EQ(gDisplayConfig.transparentIndex, 200);
    HeadlessAnswer("Invalid File", IDOK);
    // The same file is refused when asked for by its extension, because the kind is compared with
    // the letters in the tag, "CFG", not with the file name.
    EXPECT_EQ(ReadControlFile(nullptr, "DFG", "DOOM2.DFG", &gDisplayConfig, 486, 4483, nullptr), -1);
}

// Goes through four kinds of file in the same way: spoil some fields of a built-in image, write
// it, read it, and check the record. The reads must still answer 1, since a bad value is mended
// and does not make the file invalid. The error log is examined once at the end for all of them.
TEST_F(ControlFileTest, UntrustedValuesAreRepairedAndLogged)
{
    std::vector<uint8_t> dfg = ImageOf(kCfgKind, &gDisplayConfig);
    PutU16(dfg, 18, 999);            // transparent index past the palette
    // The role colours are 16-bit numbers starting at offset 36, so 130 is entry (130 - 36) / 2 =
    // 47 and 100 is entry 32. These are the indexes the log is searched for below.
    PutU16(dfg, 130, 200);           // map background: no such colour number
    PutU16(dfg, 100, (uint16_t)-3);  // map text colour below 0
    PutU16(dfg, 164 + 2 * 5, 4000);  // palette index of colour 5
    WriteBytes("DOOM2.DFG", dfg);
    ASSERT_EQ(ReadCfgFile(nullptr), 1);
    EXPECT_EQ(gDisplayConfig.transparentIndex, 251);
    EXPECT_EQ(gDisplayConfig.roleColors[ROLE_MAP_BACK], 59);
    EXPECT_EQ(gDisplayConfig.roleColors[ROLE_MAP_TEXT], 19);
    // A bad palette index for a colour is replaced by 253, not by the built-in value of that
    // entry.
    EXPECT_EQ(gDisplayConfig.colorPaletteIndex[5], 253);

    std::vector<uint8_t> chk = ImageOf(kChkKind, &gEditorSettings);
    // The sounds start at 442 with two bytes each, so 446 is the third one, and its repair gives
    // back the built-in 3.
    PutU16(chk, 446, 40);          // click3Sound: only 12 sounds exist
    PutU16(chk, 502, 30000);       // undoDepth past the undo stack
    // All 128 bytes are filled, leaving no NUL; the reader has to end the text in the last byte,
    // which leaves 127 characters.
    memset(&chk[1170], 'e', 128);  // text editor without an end
    // 19 characters and the NUL. The backslashes must come back as slashes.
    memcpy(&chk[20], "C:\\VOSK\\HERETIC.PRJ", 20);
    WriteBytes("VOSK.CHK", chk);
    ASSERT_EQ(ReadChkFile(nullptr), 1);
    EXPECT_EQ(gEditorSettings.click3Sound, 3);
    EXPECT_EQ(gUndoDepth, 500);
    EXPECT_EQ(strlen(gEditorSettings.textEditor), 127u);
    EXPECT_STREQ(gEditorSettings.projectFile, "C:/VOSK/HERETIC.PRJ");
    // The read above left projectFile naming HERETIC.PRJ; it is pointed back to the DOOM2.PRJ
    // written below, or the project read would look for another file.
    snprintf(gEditorSettings.projectFile, sizeof gEditorSettings.projectFile, "%sDOOM2.PRJ", dir.c_str());

    std::vector<uint8_t> prj = ImageOf(kPrjKind, &gProject);
    // The name table has 50 entries, so a count of 77 would run past it; the repair sets the count
    // to 0.
    prj[7156] = 77;                      // colormapCount past the table
    // Eight characters fill the level name without a NUL. That is valid here, so the check uses
    // memcmp and the log must not mention the field.
    memcpy(&prj[24], "MAP01XYZ", 8);     // an 8-character level name stays
    memset(&prj[7862 + 260], 'w', 260);  // second project PWAD without an end
    // An entry is 14 bytes: a 16-bit kind, a 32-bit number and the 8-byte name at offset 6. This
    // name too is full without a NUL.
    memcpy(&prj[7160 + 6], "WATERMAP", 8);
    WriteBytes("DOOM2.PRJ", prj);
    ASSERT_EQ(ReadPrjFile(nullptr), 1);
    EXPECT_EQ(gProject.colormapCount, 0);
    EXPECT_EQ(memcmp(gProject.levelName, "MAP01XYZ", 8), 0);
    EXPECT_EQ(strlen(gProject.projectWads[1]), 259u);
    EXPECT_EQ(memcmp(gProject.colormapNames[0].name, "WATERMAP", 8), 0);
    EXPECT_EQ(gProjectName, "DOOM2");

    std::vector<uint8_t> tcf = ImageOf(kTcfKind, &gTextureControl);
    // The slot is 10 bytes, but a name has at most 8; the last two, "IJ", must be cleared to zero.
    memcpy(&tcf[16], "ABCDEFGHIJ", 10);  // a name running into bytes 9 and 10
    WriteBytes("DOOM2.TCF", tcf);
    ASSERT_EQ(ReadTcfFile(nullptr), 1);
    EXPECT_EQ(memcmp(gTextureControl.upperTexture, "ABCDEFGH\0\0", 10), 0);

    std::string log = ErrorLogText();
    // Each repaired field must be logged by its name, array index included, so a user can find
    // what was changed.
    for (const char* field :
         {"transparentIndex", "roleColors[47]", "roleColors[32]", "colorPaletteIndex[5]", "click3Sound", "undoDepth",
          "textEditor", "colormapCount", "projectWads[1]", "upperTexture"})
        EXPECT_NE(log.find(field), std::string::npos) << field << "\n" << log;
    // The two full 8-character names were valid and must not be reported as repairs.
    EXPECT_EQ(log.find("levelName"), std::string::npos);
    EXPECT_EQ(log.find("colormapNames"), std::string::npos);
}

// A VOSK.CHK with junk in its places and sizes (one byte of the main
// window's top set gives a top of 1,644,167,168): every rectangle, place,
// size and count is checked when the record is read, the repairs logged.
TEST_F(ControlFileTest, PlacesSizesAndCountsAreCheckedWhenRead)
{
    // Writes 32-bit values one after another from off: four make a rectangle of left, top, right
    // and bottom, two make a dialog place.
    auto put32 = [](std::vector<uint8_t>& b, size_t off, std::initializer_list<int32_t> values) {
        for (int32_t v : values) {
            memcpy(&b[off], &v, 4);
            off += 4;
        }
    };
    std::vector<uint8_t> chk = ImageOf(kChkKind, &gEditorSettings);
    put32(chk, 2480, {0, 0, 1280, 1024});
    // Offset 2487 is the highest byte of the top, which starts at 2484, so the top becomes
    // 0x62000000 and lies far below the bottom of 1024.
    chk[2487] = 0x62;
    put32(chk, 2512 + 16, {5000, -3000, 2000000000, 7000});  // tool window 1 off the screen
    put32(chk, 2512 + 32, {40, 50, 300, 450});               // tool window 2 as it was
    // Right minus left is 4,000,000,000 here, more than a signed 32-bit int holds, so the check
    // must cope with a width that overflows.
    put32(chk, 2640, {-2000000000, 10, 2000000000, 600});    // a browser wider than any screen
    put32(chk, 2640 + 16, {300, 400, 200, 500});             // one without width
    // Places are 8 bytes each, so + 8 is place 1 and + 16 is place 2.
    put32(chk, 2592 + 8, {1900000000, 5});                   // EditSector's place
    put32(chk, 2592 + 16, {100, 200});                       // EditLineDef2's as it was
    PutU16(chk, 644, (uint16_t)30000);                       // top bar height
    PutU16(chk, 646, (uint16_t)-7);                          // left bar width
    PutU16(chk, 356, 60000);                                 // popup entry height
    PutU16(chk, 476, 0);                                     // smallest conversion width
    PutU16(chk, 154, 3);                                     // preview lines
    PutU16(chk, 152, 60000);                                 // extra master entries
    WriteBytes("VOSK.CHK", chk);
    ASSERT_EQ(ReadChkFile(nullptr), 1);
    const EditorSettings& s = gEditorSettings;
    auto rect = [](const int32_t* r) { return std::vector<int32_t>(r, r + 4); };
    // A main window that makes no sense goes back to the built-in rectangle, whose left is -100,
    // rather than being fitted to the screen.
    EXPECT_EQ(rect(s.mainWindowRect), (std::vector<int32_t>{-100, 0, 0, 0}));
    // Fitted to a 1280 by 1024 screen: the width of 2000000000 - 5000 is cut to 1280, which moves
    // the left from 5000 to 1280 - 1280 = 0; the height of 10000 is cut to 1024 and the top of
    // -3000 becomes 0.
    EXPECT_EQ(rect(s.toolWindowRects[1]), (std::vector<int32_t>{1280 - 1280, 0, 1280, 1024}));
    EXPECT_EQ(rect(s.toolWindowRects[2]), (std::vector<int32_t>{40, 50, 300, 450}));
    EXPECT_EQ(rect(s.browserPlaces[0]), (std::vector<int32_t>{0, 10, 1280, 600}));
    // Right 200 lies left of 300, so there is no width to fit, and the whole rectangle is cleared.
    EXPECT_EQ(rect(s.browserPlaces[1]), (std::vector<int32_t>{0, 0, 0, 0}));
    // A dialog place off the screen returns to the built-in pair -100, -1, while the valid 100,
    // 200 next to it is kept.
    EXPECT_EQ(s.dialogPlaces[1][0], -100);
    EXPECT_EQ(s.dialogPlaces[1][1], -1);
    EXPECT_EQ(s.dialogPlaces[2][0], 100);
    EXPECT_EQ(s.dialogPlaces[2][1], 200);
    // Bar and entry sizes are moved to the nearest limit: 30000 and 60000 to 1024, -7 to 0, and
    // the conversion width 0 to 1. The two counts after them go back to 100 and 0 instead.
    EXPECT_EQ(s.topToolBarHeight, 1024);
    EXPECT_EQ(s.leftToolBarWidth, 0);
    EXPECT_EQ(s.popupEntryHeight, 1024);
    EXPECT_EQ(s.convertSizes[0], 1);
    EXPECT_EQ(s.previewLineLimit, 100);
    EXPECT_EQ(s.additionalLumpEntries, 0);
    std::string log = ErrorLogText();
    for (const char* field : {"mainWindowRect[0]", "toolWindowRects[1]", "browserPlaces[0]", "browserPlaces[1]",
                              "dialogPlaces[1]", "topToolBarHeight", "leftToolBarWidth", "popupEntryHeight",
                              "convertSizes[0]", "previewLineLimit", "additionalLumpEntries"})
        EXPECT_NE(log.find(field), std::string::npos) << field << "\n" << log;
    // Valid neighbours of repaired entries must stay out of the log, which shows that repairs are
    // made per entry and not for the whole array.
    for (const char* field : {"toolWindowRects[2]", "dialogPlaces[2]"})
        EXPECT_EQ(log.find(field), std::string::npos) << field << "\n" << log;
}

TEST_F(ControlFileTest, StoredWindowsPathsAreReadWithSlashes)
{
    std::vector<uint8_t> tol = ImageOf(kTolKind, &gToolBarFiles[2]);
    // The first button starts at 12, and its upImage follows a 20-byte name and a 4-byte number.
    // The 22 bytes are the 21 characters and their NUL.
    memcpy(&tol[12 + 24], "ToolBarButtons\\up.bmp", 22);
    WriteBytes("ToolPrefabs.TOL", tol);
    ASSERT_EQ(ReadTolFile(nullptr, 2), 1);
    EXPECT_STREQ(gToolBarFiles[2].buttons[0].upImage, "ToolBarButtons/up.bmp");
}

TEST_F(ControlFileTest, FilesAreFoundWithoutRegardToCase)
{
    std::vector<uint8_t> b = MarkedTcfImage();
    WriteBytes("heretic.tcf", b);
    // The path returned has the spelling found on disk, which matters where the file system tells
    // upper from lower case.
    EXPECT_EQ(ControlFilePath("HERETIC.TCF", nullptr), PathOf("heretic.tcf"));
    EXPECT_EQ(ReadControlFile(nullptr, "TCF", "HERETIC.TCF", &gTextureControl, 368, 4480, nullptr), 1);
    EXPECT_EQ(gTextureControl.defaultThing, 68);
    // Writing goes to the file that is there, not to a second spelling.
    EXPECT_EQ(SaveControlFile("TCF", "Heretic.TCF", &gTextureControl, 368, nullptr), 1);
    int count = 0;
    // strcasecmp counts any spelling of the name, so a second file made by the save would give 2.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        count += strcasecmp(e.path().filename().c_str(), "heretic.tcf") == 0;
    EXPECT_EQ(count, 1);
    // A new file takes the spelling given.
    EXPECT_EQ(ControlFilePath("VOSK.CHK", nullptr), PathOf("VOSK.CHK"));
    // An absolute path is returned as it is, without a lookup in the program directory.
    EXPECT_EQ(ControlFilePath("/abs/x.PRJ", nullptr), "/abs/x.PRJ");
    // Settings carried over from Windows name the files by drive paths.
    EXPECT_EQ(ControlFilePath("C:/Voskmar/heretic.TCF", nullptr), PathOf("heretic.tcf"));
    // Of a drive path only the file name is kept, after either kind of slash; it is then looked up
    // in the program directory like a bare name.
    EXPECT_EQ(ControlFilePath("d:\\GAMES\\VOSK.CHK", nullptr), PathOf("VOSK.CHK"));
}

TEST_F(ControlFileTest, FailedWriteKeepsThePreviousFile)
{
    // A complete file is saved first; its bytes are what the failed save must leave in place.
    gProject.testSkill = 2;
    ASSERT_EQ(SavePrjFile(), 1);
    std::vector<uint8_t> before = FileBytes("DOOM2.PRJ");
    ASSERT_EQ(before.size(), 44526u);

    // Let no file grow past 1000 bytes: the 44,526-byte write fails midway.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be restored
    // without special rights.
    small.rlim_cur = 1000;
    // Passing the limit raises SIGXFSZ, which by default ends the process; ignored, it lets the
    // write fail with an error the save can handle.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // Makes the new record differ from the saved one, so the comparison below would notice new
    // bytes in the old file.
    gProject.testSkill = 5;
    HeadlessAnswer("Status file open error", IDOK);
    int r = SavePrjFile();
    // The limit and the handler are restored before the checks, because both belong to the whole
    // process and would affect later writes and tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(r, 0);
    EXPECT_EQ(HeadlessCountLog("message", "Save PRJ Status file open error?"), 1);
    EXPECT_EQ(FileBytes("DOOM2.PRJ"), before);
    EXPECT_NE(ErrorLogText().find("the previous file is kept"), std::string::npos);
    // No temporary file is left behind.
    int files = 0;
    // Counts names that contain DOOM2.PRJ, so a leftover with something added before or after the
    // name would raise the count to 2.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        files += e.path().filename().string().find("DOOM2.PRJ") != std::string::npos;
    EXPECT_EQ(files, 1);
}

TEST_F(ControlFileTest, UncreatableFileIsReported)
{
    // The parent directories don't exist, so here the file can't even be created, unlike the write
    // above that fails midway.
    snprintf(gEditorSettings.projectFile, sizeof gEditorSettings.projectFile, "%sno/such/dir/X.PRJ", dir.c_str());
    HeadlessAnswer("Status file open error", IDOK);
    EXPECT_EQ(SavePrjFile(), 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

TEST_F(ControlFileTest, SaveChkAndPrjMarksTheProjectWritten)
{
    // The built-in record carries 0x6565 until a save puts 0x6666 there; the file must already
    // hold the new value.
    EXPECT_EQ(gProject.midTrailer, 0x6565);
    EXPECT_EQ(SaveChkAndPrj(), 1);
    std::vector<uint8_t> prj = FileBytes("DOOM2.PRJ");
    ASSERT_EQ(prj.size(), 44526u);
    EXPECT_EQ(U16At(prj, 7860), 0x6666);
    EXPECT_EQ(FileBytes("VOSK.CHK").size(), 2750u);
}

// The extension is cut at the first dot of the last path part, so "my.project.v2" becomes
// "my.PRJ". Dots in directory names are left alone, and a backslash separates directories just as
// a slash does.
TEST(ControlPaths, ProjectExtensionGoesOnTheFileNamePart)
{
    struct Case {
        const char* path;
        const char* result;
    } cases[] = {
        {"/home/me/games.d/proj", "/home/me/games.d/proj.PRJ"},
        {"/home/me/DOOM2.prj", "/home/me/DOOM2.PRJ"},
        {"/x/my.project.v2", "/x/my.PRJ"},
        {"C:\\DOOM.2\\FOO", "C:\\DOOM.2\\FOO.PRJ"},
        {"plain", "plain.PRJ"},
    };
    for (const Case& c : cases) {
        char path[128];
        strcpy(path, c.path);
        // The size passed is 4 less than the buffer, which leaves room for the four characters of
        // ".PRJ".
        EXPECT_EQ(ForceFileExtension(path, sizeof path - 4, ".PRJ"), 1) << c.path;
        EXPECT_STREQ(path, c.result);
    }
    // No room: the name stays as it is.
    char longPath[128];
    // 126 characters, 4 for the extension and the NUL need 131 bytes, more than the 128 there are;
    // the answer is 0 and the path must not be shortened.
    memset(longPath, 'a', 126);
    longPath[126] = 0;
    EXPECT_EQ(ForceFileExtension(longPath, sizeof longPath - 4, ".PRJ"), 0);
    EXPECT_EQ(strlen(longPath), 126u);
}

// Unlike ForceFileExtension, this adds the extension only to a name that has none: "mine.prj"
// stays, lower case included. A dot in a directory such as "games.d" does not count as one.
TEST(ControlPaths, DefaultExtensionLooksAtTheFileNameOnly)
{
    struct Case {
        const char* path;
        const char* result;
    } cases[] = {
        {"/home/me/games.d/mine", "/home/me/games.d/mine.PRJ"},
        {"/home/me/mine.prj", "/home/me/mine.prj"},
        {"C:\\DOOM.2\\MINE", "C:\\DOOM.2\\MINE.PRJ"},
        {"mine", "mine.PRJ"},
    };
    for (const Case& c : cases) {
        char path[128];
        strcpy(path, c.path);
        AppendDefaultExtension(path, sizeof path, ".PRJ");
        EXPECT_STREQ(path, c.result);
    }
    // The extension comes back in upper case with its dot. A text without a '|' part, or a bare
    // "*" pattern, gives an empty string, so there is no default to append.
    EXPECT_EQ(FilterDefaultExtension("Projects (*.PRJ)|*.prj|"), ".PRJ");
    EXPECT_EQ(FilterDefaultExtension("Texture Files(*.TCF)|*.tcf|"), ".TCF");
    EXPECT_EQ(FilterDefaultExtension("odd.ab"), "");
    EXPECT_EQ(FilterDefaultExtension("none|*|"), "");
}
