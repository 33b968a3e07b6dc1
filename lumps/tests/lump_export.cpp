// lump_export.cpp - the lump export dialog on freedoom: the list and its
// filters, the exports one at a time and in batches, grouped PWADs, the
// palette report.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/controldisplay.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/progress.h"
#include "common/programdir.h"
#include "core/iwad.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "lumps/lumpexportdlg.h"
#include "lumps/lumpexports.h"
#include "lumps/soundplay.h"
#include "lumps/tests/lumps_fixture.h"
#include "pictures/lumpkinds.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/framebuffer.h"
#include "platform/headless.h"
#include "platform/snapshot.h"
#include "platform/midi.h"
#include "platform/window.h"
#include "testsupport/filefaults.h"
#include "testsupport/playtest.h"
#include "testsupport/wadfixture.h"

namespace {

// Counts of the listed lumps by the filter that lists them.
std::map<std::string, int> CountByFilter()
{
    std::map<std::string, int> counts;
    for (const LumpListItem& item : gExportList) {
        switch (item.kind) {
        case LUMP_KIND_PIC:
        case LUMP_KIND_PNG: counts["Graphics"]++; break;
        case LUMP_KIND_FLAT:
        case LUMP_KIND_SCREEN:
        case LUMP_KIND_SHORT_SCREEN:
        case LUMP_KIND_RAW_SIZED:
        case LUMP_KIND_IMGZ: counts["Flats"]++; break;
        case LUMP_KIND_DOOMSOUND:
        case LUMP_KIND_WAVE: counts["Sounds"]++; break;
        case LUMP_KIND_MUS:
        case LUMP_KIND_MIDI: counts["Midi/Mus"]++; break;
        case LUMP_KIND_LEVEL: counts["Levels"]++; break;
        default: counts[item.size == 0 ? "Control" : "Other"]++; break;
        }
    }
    return counts;
}

}  // namespace

class LumpExportList : public ::testing::Test {
protected:
    void SetUp() override { gExportOptions = ExportOptions{}; }
};

TEST_F(LumpExportList, FreedoomCountsByFilter)
{
    struct Case {
        const char* iwad;
        int32_t all, withLevels;
    } cases[] = {{kFreedoom2, 3297, 3329}, {kFreedoom1, 2685, 2721}};
    for (const Case& c : cases) {
        ResetLumpsForTest(c.iwad);
        gExportOptions = ExportOptions{};
        EXPECT_EQ(FillExportLumpList(nullptr, 0, 0, 1), c.all) << c.iwad;
        if (c.iwad == kFreedoom2) {
            std::map<std::string, int> want = {{"Graphics", 2783}, {"Flats", 233}, {"Sounds", 103},
                                               {"Midi/Mus", 35},   {"Other", 125}, {"Control", 18}};
            EXPECT_EQ(CountByFilter(), want);
        }
        gExportOptions.levels = 1;
        EXPECT_EQ(FillExportLumpList(nullptr, 0, 0, 1), c.withLevels) << c.iwad;
        // The IWAD's lumps are left out for "External Files Only".
        EXPECT_EQ(FillExportLumpList(nullptr, 0, 1, 1), 0) << c.iwad;
    }
}

// DeuTex's -usedidx finds the same colours unused by every picture and flat.
TEST_F(LumpExportList, PaletteIndexesNoPictureUses)
{
    struct Case {
        const char* iwad;
        int unused;
        std::vector<int> indexes;
    } cases[] = {{kFreedoom2, 6, {168, 190, 191, 208, 224, 240}}, {kFreedoom1, 7, {}}};
    for (const Case& c : cases) {
        ResetLumpsForTest(c.iwad);
        uint8_t used[256];
        EXPECT_EQ(CountUnusedPaletteIndexes(used), c.unused) << c.iwad;
        std::vector<int> unused;
        for (int i = 0; i < 256; i++)
            if (!used[i])
                unused.push_back(i);
        if (!c.indexes.empty())
            EXPECT_EQ(unused, c.indexes);
        else
            EXPECT_EQ(unused.back(), 251) << c.iwad;
    }
}

namespace {

// freedoom2 extracted once by DeuTex (BMP pictures), or "" without DeuTex.
std::string DeutexExtraction()
{
    static std::string folder;
    if (!folder.empty() || access("/usr/games/deutex", X_OK) != 0)
        return folder;
    // DeuTex does not find its main file under a folder name with capitals.
    std::string dir = "/tmp/voskdeutex-" + std::to_string(getpid());
    std::string command = "rm -rf " + dir + " && mkdir " + dir + " && cd " + dir + " && ln -s " + kFreedoom2 +
                          " doom2.wad && mkdir x && cd x && " + "/usr/games/deutex -doom2 " + dir + " -bmp -xtract " +
                          dir + "/doom2.wad >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0)
        folder = dir + "/x/";
    return folder;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = (char)tolower((unsigned char)c);
    return s;
}

// The data chunk of a WAV file.
std::vector<uint8_t> WavSamples(const std::vector<uint8_t>& wav)
{
    for (size_t at = 12; at + 8 <= wav.size();) {
        uint32_t size;
        memcpy(&size, &wav[at + 4], 4);
        if (memcmp(&wav[at], "data", 4) == 0 && at + 8 + size <= wav.size())
            return std::vector<uint8_t>(wav.begin() + (long)at + 8, wav.begin() + (long)(at + 8 + size));
        at += 8 + size + (size & 1);
    }
    return {};
}

// An 8-bit BMP: its size, palette (RGB) and indexes top-down.
struct Bmp {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb, pixels;
};

Bmp ReadBmp(const std::string& path)
{
    Bmp b;
    std::vector<uint8_t> d = ReadWhole(path);
    if (d.size() < 1078 || d[0] != 'B' || d[1] != 'M')
        return b;
    int32_t w, h, offset;
    memcpy(&offset, &d[10], 4);
    memcpy(&w, &d[18], 4);
    memcpy(&h, &d[22], 4);
    int stride = (w + 3) & ~3;
    for (int i = 0; i < 256; i++)
        b.rgb.insert(b.rgb.end(), {d[54 + 4 * i + 2], d[54 + 4 * i + 1], d[54 + 4 * i]});
    b.width = w, b.height = std::abs(h);
    for (int y = 0; y < b.height; y++) {
        int row = h > 0 ? b.height - 1 - y : y;
        const uint8_t* p = &d[offset + (size_t)row * stride];
        b.pixels.insert(b.pixels.end(), p, p + w);
    }
    return b;
}

class LumpExportDialog : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override
    {
        ResetLumpsForTest(kFreedoom2);
        gExportOptions = ExportOptions{};
        dir = MakeTempDir() + "/";
    }
    // Only the kind filters given (control ids 1065-1071) stay checked.
    static void ShowOnly(HWND dlg, std::initializer_list<int> filters)
    {
        for (int id = 1065; id <= 1071; id++) {
            bool want = std::find(filters.begin(), filters.end(), id) != filters.end();
            if ((IsDlgButtonChecked(dlg, id) == BST_CHECKED) != want)
                HeadlessClickControl(dlg, id);
        }
        HeadlessClickControl(dlg, 1043);  // Show Selected
    }
    // Selects the named lumps in the lump list as a mouse selection would.
    static void SelectRows(HWND dlg, std::initializer_list<const char*> names)
    {
        HWND list = GetDlgItem(dlg, 1216);
        for (const char* name : names) {
            LRESULT row = SendMessage(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)name);
            ASSERT_NE(row, LB_ERR) << name;
            SendMessage(list, LB_SETSEL, 1, row);
            SendMessage(list, LB_SETCARETINDEX, (WPARAM)row, 0);
        }
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(1216, LBN_SELCHANGE), (LPARAM)list);
    }
    void AnswerBatch()
    {
        HeadlessAnswerWith("Directory for Saves", [this](HWND chooser) {
            HeadlessSetEditText(chooser, FILEDLG_NAME, dir.c_str());
            HeadlessClickControl(chooser, IDOK);  // opens the folder
            HeadlessSetEditText(chooser, FILEDLG_NAME, "Select Directory Name(s) only!");
            HeadlessClickControl(chooser, IDOK);
        });
        HeadlessAnswer("Group Export", 1);
    }
};

std::string Text(HWND dlg, int id)
{
    char text[300] = "";
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
}

}  // namespace

// Sounds and music of freedoom2 in two batches from the dialog: every one
// of the 103 WAVs holds DeuTex's samples, every one of the 35 MIDIs equals
// its lump.
TEST_F(LumpExportDialog, SoundAndMusicBatchesMatchDeutex)
{
    std::string deutex = DeutexExtraction();
    if (deutex.empty())
        GTEST_SKIP() << "DeuTex is not installed";
    HeadlessAnswerWith("Export Lumps", [&](HWND dlg) {
        EXPECT_EQ(Text(dlg, 1177), "3297\nActive");
        ShowOnly(dlg, {1066});
        EXPECT_EQ(Text(dlg, 1177), "103\nActive");
        HeadlessClickControl(dlg, 107);  // Select All
        EXPECT_EQ(Text(dlg, 1178), "103\nSelected");
        AnswerBatch();
        HeadlessClickControl(dlg, 1028);  // WA&V
        ShowOnly(dlg, {1067});
        EXPECT_EQ(Text(dlg, 1177), "35\nActive");
        HeadlessClickControl(dlg, 107);
        EXPECT_EQ(Text(dlg, 1178), "35\nSelected");
        AnswerBatch();
        HeadlessClickControl(dlg, 1029);  // &MID
        HeadlessClickControl(dlg, IDCANCEL);
    });
    char name[9] = "";
    ShowLumpExport(nullptr, name, 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(ReadWhole(dir + "DSPISTOL.WAV").size(), 11070u);
    std::vector<uint8_t> game = ReadWhole(kFreedoom2);
    int wavs = 0, mids = 0;
    for (int32_t i = 0; i < gMasterDir->entryCount; i++) {
        std::string lump = Name8(gMasterDir->entries[i].name);
        std::vector<uint8_t> ours = ReadWhole(dir + lump + ".WAV");
        if (!ours.empty()) {
            wavs++;
            std::vector<uint8_t> samples = WavSamples(ours);
            EXPECT_FALSE(samples.empty()) << lump;
            EXPECT_EQ(samples, WavSamples(ReadWhole(deutex + "sounds/" + Lower(lump) + ".wav"))) << lump;
        }
        ours = ReadWhole(dir + lump + ".MID");
        if (!ours.empty()) {
            mids++;
            const WadEntry& e = gMasterDir->entries[i];
            EXPECT_EQ(ours, std::vector<uint8_t>(game.begin() + e.offset, game.begin() + e.offset + e.size)) << lump;
        }
    }
    EXPECT_EQ(wavs, 103);
    EXPECT_EQ(mids, 35);
}

// Every picture and flat of freedoom2 through "&AUTO conversion": BMPs with
// DeuTex's colours on opaque pixels and the transparent index in holes; the
// eight sprites named VILE\ are skipped with "Not Valid Name".
TEST_F(LumpExportDialog, PictureBatchMatchesDeutex)
{
    std::string deutex = DeutexExtraction();
    if (deutex.empty())
        GTEST_SKIP() << "DeuTex is not installed";
    std::vector<LumpListItem> exported;
    HeadlessAnswerWith("Export Lumps", [&](HWND dlg) {
        ShowOnly(dlg, {1065, 1068});
        EXPECT_EQ(Text(dlg, 1177), "3016\nActive");
        HeadlessClickControl(dlg, 107);
        AnswerBatch();
        for (int i = 0; i < 8; i++)
            AnswerMessageWindow("Not Valid Name", 1);
        HeadlessClickControl(dlg, 1031);  // &AUTO conversion
        exported = gExportSelection;
        HeadlessClickControl(dlg, IDCANCEL);
    });
    char name[9] = "";
    ShowLumpExport(nullptr, name, 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    uint16_t transparent = gDisplayConfig.transparentIndex;
    int compared = 0;
    std::map<std::string, int> written;
    for (const LumpListItem& item : exported)
        written[Name8(item.name)]++;
    for (const LumpListItem& item : exported) {
        std::string lump = Name8(item.name);
        if (written[lump] > 1)
            continue;  // one file for several lumps: the last one wins
        bool flat = item.kind == LUMP_KIND_FLAT;
        Bmp theirs;
        for (const char* folder : {"sprites/", "patches/", "graphics/", "flats/"})
            if (theirs.width == 0 && (std::string(folder) == "flats/") == flat)
                theirs = ReadBmp(deutex + folder + Lower(lump) + ".bmp");
        if (theirs.width == 0)
            continue;
        Bmp ours = ReadBmp(dir + lump + ".BMP");
        ASSERT_EQ(ours.width, theirs.width) << lump;
        ASSERT_EQ(ours.height, theirs.height) << lump;
        for (size_t p = 0; p < ours.pixels.size(); p++) {
            uint8_t t = theirs.pixels[p], o = ours.pixels[p];
            // DeuTex's index 247 holds its own colour for holes (and for
            // the flats' pixels of that index).
            if (t == 247) {
                ASSERT_EQ(o, flat ? 247 : transparent) << lump << " pixel " << p;
                continue;
            }
            ASSERT_TRUE(std::equal(&ours.rgb[3 * o], &ours.rgb[3 * o + 3], &theirs.rgb[3 * t]))
                << lump << " pixel " << p << " ours " << (int)o << " theirs " << (int)t;
        }
        compared++;
    }
    EXPECT_GT(compared, 2900);
}

namespace {

struct DiskLump {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<DiskLump> ReadLumps(const std::string& path)
{
    std::vector<uint8_t> image = ReadWhole(path);
    std::vector<DiskLump> lumps;
    if (image.size() < 12)
        return lumps;
    int32_t count, dir;
    memcpy(&count, &image[4], 4);
    memcpy(&dir, &image[8], 4);
    for (int32_t i = 0; i < count && dir + 16 * (i + 1) <= (int64_t)image.size(); i++) {
        int32_t offset, size;
        memcpy(&offset, &image[dir + 16 * i], 4);
        memcpy(&size, &image[dir + 16 * i + 4], 4);
        lumps.push_back({Name8((const char*)&image[dir + 16 * i + 8]),
                         std::vector<uint8_t>(image.begin() + offset, image.begin() + offset + size)});
    }
    return lumps;
}

// The bytes of freedoom2's lump at entry i.
std::vector<uint8_t> SourceBytes(int32_t i)
{
    static std::vector<uint8_t> game = ReadWhole(kFreedoom2);
    const WadEntry& e = gMasterDir->entries[i];
    return std::vector<uint8_t>(game.begin() + e.offset, game.begin() + e.offset + e.size);
}

}  // namespace

// "&WAD" of MAP01 and three lumps: one grouped PWAD with the level's group
// and the lumps, read by DeuTex and played by dsda-doom.
TEST_F(LumpExportDialog, GroupedPwadOfALevelAndThreeLumps)
{
    std::string pwad = dir + "group.wad";
    HeadlessAnswerWith("Export Lumps", [&](HWND dlg) {
        ShowOnly(dlg, {1069, 1071});
        SelectRows(dlg, {"MAP01", "PLAYPAL", "COLORMAP", "ENDOOM"});
        AnswerMessageWindow("Levels and Data", 1);
        HeadlessAnswerFile("Grouped PWAD", pwad.c_str());
        HeadlessClickControl(dlg, 1025);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    char name[9] = "";
    ShowLumpExport(nullptr, name, 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    std::vector<DiskLump> lumps = ReadLumps(pwad);
    std::vector<std::string> names;
    for (const DiskLump& l : lumps)
        names.push_back(l.name);
    std::vector<std::string> want = {"MAP01", "THINGS",  "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",   "SSECTORS",
                                     "NODES", "SECTORS", "REJECT",   "BLOCKMAP", "COLORMAP", "ENDOOM", "PLAYPAL"};
    std::sort(want.begin() + 11, want.end());
    std::vector<std::string> sortedTail(names.begin() + std::min<size_t>(11, names.size()), names.end());
    std::sort(sortedTail.begin(), sortedTail.end());
    names.resize(std::min<size_t>(11, names.size()));
    names.insert(names.end(), sortedTail.begin(), sortedTail.end());
    EXPECT_EQ(names, want);
    for (const DiskLump& l : lumps) {
        WadEntry* e = FindLump(gMasterDir, l.name.c_str(), 0);
        ASSERT_TRUE(e) << l.name;
        if (!IsLevelLumpName(l.name.c_str())) {
            EXPECT_EQ(l.bytes, SourceBytes((int32_t)(e - gMasterDir->entries))) << l.name;
        }
    }
    int32_t map01 = (int32_t)(FindLump(gMasterDir, "MAP01", 0) - gMasterDir->entries);
    for (int k = 0; k < 11; k++)
        EXPECT_EQ(lumps[k].bytes, SourceBytes(map01 + k)) << lumps[k].name;
    std::string deutex = DeutexExtraction();
    if (!deutex.empty()) {
        std::string listing = dir + "wadir.txt";
        std::string main = deutex.substr(0, deutex.size() - 3);  // the folder of doom2.wad
        ASSERT_EQ(
            std::system(("/usr/games/deutex -doom2 " + main + " -wadir " + pwad + " >" + listing + " 2>&1").c_str()),
            0);
        std::vector<uint8_t> text = ReadWhole(listing);
        std::string s(text.begin(), text.end());
        for (const char* lump : {"MAP01", "BLOCKMAP", "PLAYPAL", "ENDOOM"})
            EXPECT_NE(s.find(lump), std::string::npos) << lump << "\n" << s;
    }
    std::string played = PlayTimedemo(MakeTempDir(), pwad, "MAP01");
    if (played == "missing")
        GTEST_SKIP() << "dsda-doom is not installed";
    EXPECT_EQ(played, "");
}

// The grouped PWAD on a full disk (a file-size limit stands for it): the
// write stops naming the file and the reason, the old file keeps its bytes
// and nothing is left beside it.
TEST_F(LumpExportDialog, GroupedPwadOnAFullDiskKeepsTheOldFile)
{
    std::string pwad = dir + "group.wad";
    std::ofstream(pwad, std::ios::binary) << "old";
    std::string lines;
    HeadlessAnswerWith("Export Lumps", [&](HWND dlg) {
        ShowOnly(dlg, {1069, 1071});
        SelectRows(dlg, {"MAP01", "PLAYPAL", "COLORMAP", "ENDOOM"});
        CaptureMessageWindow("I/O error", &lines);
        AnswerMessageWindow("Levels and Data", 1);
        HeadlessAnswerFile("Grouped PWAD", pwad.c_str());
        HeadlessAnswer("OVERWRITE", IDYES);
        HeadlessClickControl(dlg, 1025);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    char name[9] = "";
    WithFileSizeLimit(5000, [&] {
        ShowLumpExport(nullptr, name, 0);
        return 0;
    });
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_NE(lines.find("/group.wad\n"), std::string::npos) << lines;  // the file chosen, not its temporary
    EXPECT_NE(lines.find(strerror(EFBIG)), std::string::npos) << lines;
    EXPECT_EQ(ReadWhole(pwad), std::vector<uint8_t>({'o', 'l', 'd'}));
    EXPECT_EQ(HiddenFilesIn(dir), std::vector<std::string>{});
}

// "Select ALL" and "&AUTO conversion" into a full folder (a file-size
// limit stands for the full disk): the first file that cannot be written
// says why, once, and that it was not created, and ends the batch, which
// then says how many lumps went out. The files written are whole; nothing is left beside them.
TEST_F(LumpExportDialog, BatchOnAFullDiskStopsAtTheFirstFileNotWritten)
{
    std::string stopped;
    size_t selected = 0;
    HeadlessAnswerWith("Export Lumps", [&](HWND dlg) {
        HeadlessClickControl(dlg, 107);  // Select All
        AnswerBatch();
        HeadlessAnswer("Could not write", IDOK);
        CaptureMessageWindow("Export Stopped", &stopped);
        HeadlessClickControl(dlg, 1031);  // &AUTO conversion
        selected = gExportSelection.size();
        HeadlessClickControl(dlg, IDCANCEL);
    });
    char name[9] = "";
    WithFileSizeLimit(20000, [&] {
        ShowLumpExport(nullptr, name, 0);
        return 0;
    });
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(HeadlessCountLog("message", strerror(EFBIG)), 1);
    // The file that did not fit was never there before.
    EXPECT_EQ(HeadlessCountLog("message", "The file was not created."), 1);
    EXPECT_EQ(HeadlessCountLog("message", "The file was not changed."), 0);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files += entry.path().filename().string()[0] != '.';
    EXPECT_GT(files, 0);
    const std::string folder = std::filesystem::path(dir).lexically_normal().string();
    EXPECT_EQ(stopped, "A file could not be written\n\n" + std::to_string(files) + " of " + std::to_string(selected) +
                           " Lumps were exported to\n" + folder + "\n");
    EXPECT_EQ(ReadWhole(dir + "PLAYPAL.LMP"), MasterLumpBytes("PLAYPAL"));
    EXPECT_EQ(HiddenFilesIn(dir), std::vector<std::string>{});
}

// Esc during a grouped PWAD stops it after a confirmation; the file is still
// complete and lists exactly the lumps whose bytes were copied.
TEST_F(LumpExportDialog, EscapeMidGroupedPwadKeepsWhatWasCopied)
{
    std::string pwad = dir + "part.wad";
    std::vector<LumpListItem> chosen;
    HeadlessAnswerWith("Export Lumps", [&](HWND dlg) {
        ShowOnly(dlg, {1066});
        HeadlessClickControl(dlg, 107);
        chosen = gExportSelection;
        HeadlessAnswer("LumpExportPwadOption", IDOK);
        HeadlessAnswerFile("Grouped PWAD", pwad.c_str());
        for (int i = 0; i < 40; i++)
            HeadlessWait(1);
        HeadlessKeyDown(VK_ESCAPE);
        HeadlessAnswer("Export Interrupted", IDYES);
        HeadlessClickControl(dlg, 1025);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    char name[9] = "";
    ShowLumpExport(nullptr, name, 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    std::vector<DiskLump> lumps = ReadLumps(pwad);
    ASSERT_GT(lumps.size(), 0u);
    ASSERT_LT(lumps.size(), chosen.size());
    for (size_t i = 0; i < lumps.size(); i++) {
        EXPECT_EQ(lumps[i].name, Name8(chosen[i].name));
        EXPECT_EQ(lumps[i].bytes, SourceBytes(chosen[i].masterIndex)) << lumps[i].name;
    }
}

// A batch shows its progress a few times a second, not lump by lump (each
// redraw goes through the window system): with the clock standing still,
// the status line of a batch of 103 sounds changes for the first lump and
// once more at the end, naming the last; every file is written.
namespace {
WNDPROC gStatusProc = nullptr;
int gStatusTexts = 0;
LRESULT CountStatusTexts(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT)
        gStatusTexts++;
    return CallWindowProc(gStatusProc, hwnd, message, wParam, lParam);
}
}  // namespace

TEST_F(LumpExportDialog, BatchRedrawsAFewTimesASecondAndEndsOnTheLastLump)
{
    std::string last;
    HeadlessAnswerWith("Export Lumps", [&](HWND dlg) {
        ShowOnly(dlg, {1066});
        HeadlessClickControl(dlg, 107);  // Select All
        ASSERT_EQ(gExportSelection.size(), 103u);
        last = Name8(gExportSelection.back().name);
        HWND status = GetDlgItem(dlg, 1168);
        gStatusTexts = 0;
        gStatusProc = (WNDPROC)SetWindowLongPtr(status, GWLP_WNDPROC, (intptr_t)CountStatusTexts);
        ExportBatchToFolder(dlg, 1028, dir);  // WA&V
        SetWindowLongPtr(status, GWLP_WNDPROC, (intptr_t)gStatusProc);
        EXPECT_EQ(gStatusTexts, 2);
        EXPECT_EQ(Text(dlg, 1168), dir + last);
        EXPECT_EQ(gProgressWindow, nullptr);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    char name[9] = "";
    ShowLumpExport(nullptr, name, 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    int wavs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        wavs += entry.path().extension() == ".WAV";
    EXPECT_EQ(wavs, 103);
    EXPECT_FALSE(ReadWhole(dir + last + ".WAV").empty());
}

class LumpExportCases : public LumpExportDialog {
protected:
    // wad opened over freedoom2 as the project's PWAD.
    void OpenOver(const WadBuilder& wad)
    {
        char* path = gProject.projectWads[1];
        snprintf(path, 260, "%s", wad.Write(dir + "MINE.WAD").c_str());
        ASSERT_GT(OpenPwad(path, 0, 0), 0);
    }
    static LumpListItem Item(const char* name)
    {
        for (const LumpListItem& item : gExportList)
            if (Name8(item.name) == name)
                return item;
        ADD_FAILURE() << name << " not listed";
        return {};
    }
};

TEST_F(LumpExportCases, FlatSizesAndRawLumps)
{
    std::vector<uint8_t> raw(8192);
    for (size_t i = 0; i < raw.size(); i++)
        raw[i] = (uint8_t)(i / 64);
    WadBuilder wad;
    wad.Add("FLAT4160", std::vector<uint8_t>(4160, 7)).Add("FLAT128", std::vector<uint8_t>(16384, 9)).Add("RAW8K", raw);
    OpenOver(wad);
    struct Case {
        const char* name;
        int side;
        uint8_t first, last;
    } cases[] = {{"FLAT4160", 64, 7, 7}, {"FLAT128", 128, 9, 9}, {"RAW8K", 64, 0, 63}};
    for (const Case& c : cases) {
        WadEntry* e = FindLump(gMasterDir, c.name, 0);
        ASSERT_TRUE(e) << c.name;
        int w = 0, h = 0;
        std::vector<uint8_t> pixels;
        ASSERT_EQ(ReadLumpPixels((int32_t)(e - gMasterDir->entries), LUMP_KIND_FLAT, 247, &w, &h, pixels), 1);
        EXPECT_EQ(w, c.side) << c.name;
        EXPECT_EQ(h, c.side) << c.name;
        EXPECT_EQ(pixels.front(), c.first) << c.name;
        EXPECT_EQ(pixels.back(), c.last) << c.name << ": only the first side x side bytes";
    }
}

// A PWAD cut short on disk after it was opened: FLOOR0_1's picture files
// are not written (never a black picture of zeros), and the read error
// names the file and the reason, as the LMP export's does.
TEST_F(LumpExportCases, PictureOfALumpCutShortIsNotWritten)
{
    const std::vector<uint8_t> game = ReadWhole(kFreedoom2);
    const WadEntry* iwad = FindLump(gMasterDir, "FLOOR0_1", 0);
    ASSERT_TRUE(iwad);
    WadBuilder wad;
    wad.Add("FLOOR0_1", std::vector<uint8_t>(game.begin() + iwad->offset, game.begin() + iwad->offset + iwad->size));
    OpenOver(wad);
    const int32_t index = (int32_t)(FindLump(gMasterDir, "FLOOR0_1", 0) - gMasterDir->entries);
    ASSERT_GT(gMasterDir->entries[index].ownerSlot, 0);
    ASSERT_EQ(truncate(gProject.projectWads[1], 12 + 1000), 0);
    for (const char* extension : {".BMP", ".PCX"}) {
        std::string lines;
        CaptureMessageWindow("I/O error", &lines);
        char path[260];
        snprintf(path, sizeof path, "%sFLOOR0_1%s", dir.c_str(), extension);
        EXPECT_EQ(LumpExport(nullptr, extension, "FLOOR0_1", index, LUMP_KIND_FLAT, 247, path, 0), 0) << extension;
        EXPECT_FALSE(std::filesystem::exists(path)) << extension;
        EXPECT_NE(lines.find("MINE.WAD\n"), std::string::npos) << lines;
        EXPECT_NE(lines.find("The file ends before these bytes"), std::string::npos) << lines;
    }
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

// A PWAD cut short on disk between the listing and the batch: the lump it
// still holds whole is written; the flat whose tail it lost (its picture
// reads only the head) and the lump after it are not, each read error
// naming the file and the reason.
TEST_F(LumpExportCases, ABatchReadsThePwadAsItIsNowNotAsListed)
{
    WadBuilder wad;
    wad.Add("NOTES", std::vector<uint8_t>(100, 'n')).Add("RAW8K", std::vector<uint8_t>(8192, 5));
    wad.Add("LAST", std::vector<uint8_t>(100, 'l'));
    OpenOver(wad);
    FillExportLumpList(nullptr, 0, 1, 1);
    ASSERT_EQ(gExportList.size(), 3u);
    gExportSelection = gExportList;
    ASSERT_EQ(truncate(gProject.projectWads[1], 12 + 100 + 6000), 0);
    std::string lines;
    CaptureMessageWindow("I/O error", &lines);
    AnswerMessageWindow("I/O error", 1);
    ExportBatchToFolder(nullptr, EXPORT_AUTO, dir);
    EXPECT_EQ(ReadWhole(dir + "NOTES.LMP"), std::vector<uint8_t>(100, 'n'));
    EXPECT_FALSE(std::filesystem::exists(dir + "RAW8K.BMP"));
    EXPECT_FALSE(std::filesystem::exists(dir + "LAST.LMP"));
    EXPECT_NE(lines.find("MINE.WAD\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("The file ends before these bytes"), std::string::npos) << lines;
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

// A picture whose column table points outside the lump is listed under
// "Graphics" as a plain lump, and "&BMP" refuses it.
TEST_F(LumpExportCases, DamagedPictureIsAPlainLump)
{
    std::vector<uint8_t> pic = {4, 0, 4, 0, 0, 0, 0, 0, 24, 0, 0, 0};
    for (int x = 1; x < 4; x++)
        pic.insert(pic.end(), {200, 0, 0, 0});
    pic.insert(pic.end(), 12, 255);
    WadBuilder wad;
    wad.Add("BADPIC", pic);
    OpenOver(wad);
    gExportOptions.other = 0;
    FillExportLumpList(nullptr, 0, 1, 1);
    ASSERT_EQ(gExportList.size(), 1u) << "listed under Graphics";
    EXPECT_EQ(gExportList[0].kind, LUMP_KIND_LUMP);
    gExportSelection = gExportList;
    AnswerMessageWindow("Not Graphics", 1);
    RunExportButton(nullptr, EXPORT_BMP, 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

// "&TXT" on a sorted batch: equal names may go into one file, in order;
// different names never ask.
TEST_F(LumpExportCases, TextBatchCombinesDuplicates)
{
    WadBuilder wad;
    wad.Add("DEHACKED", {'1'}).Add("DEHACKED", {'2'}).Add("DEHACKED", {'3'}).Add("DEHACKED", {'4'});
    wad.Add("A", {'a'}).Add("B", {'b'}).Add("B", {'c'});
    gEditorSettings.allowDuplicates = 1;
    OpenOver(wad);
    gExportOptions.sorted = 1;
    FillExportLumpList(nullptr, 1, 1, 1);
    gExportSelection.clear();
    for (const LumpListItem& item : gExportList)
        if (Name8(item.name) == "DEHACKED")
            gExportSelection.push_back(item);
    ASSERT_EQ(gExportSelection.size(), 4u);
    AnswerBatch();
    HeadlessAnswer("combine them into 1 lump", IDYES);
    RunExportButton(nullptr, EXPORT_TXT, 0);
    std::vector<uint8_t> text = ReadWhole(dir + "DEHACKED.TXT");
    EXPECT_EQ(std::string(text.begin(), text.end()), "1234");

    gExportSelection.clear();
    for (const LumpListItem& item : gExportList)
        if (Name8(item.name) == "A" || Name8(item.name) == "B")
            gExportSelection.push_back(item);
    ASSERT_EQ(gExportSelection.size(), 3u);
    AnswerBatch();
    RunExportButton(nullptr, EXPORT_TXT, 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(ReadWhole(dir + "A.TXT"), std::vector<uint8_t>{'a'});
    EXPECT_EQ(ReadWhole(dir + "B.TXT"), std::vector<uint8_t>{'c'}) << "each lump its own file: the last stays";
}

// Refusals: nothing selected (any button), a level for "&AUTO conversion"
// and "&LMP", a sound for "&MID".
TEST_F(LumpExportCases, ButtonsRefuseWhatTheyCannotWrite)
{
    gExportSelection.clear();
    for (int button : {EXPORT_LMP, EXPORT_WAD, EXPORT_PCX, EXPORT_BMP, EXPORT_WAV, EXPORT_MID, EXPORT_MUS, EXPORT_TXT,
                       EXPORT_AUTO}) {
        AnswerMessageWindow("Select something", 1);
        RunExportButton(nullptr, button, 0);
    }
    gExportOptions.levels = 1;
    FillExportLumpList(nullptr, 0, 0, 1);
    struct Case {
        const char* lump;
        int button;
        const char* title;
    } cases[] = {{"MAP01", EXPORT_AUTO, "Not Levels"},
                 {"MAP01", EXPORT_LMP, "It's a Level"},
                 {"DSPISTOL", EXPORT_MID, "Not MID/MUS"},
                 {"D_RUNNIN", EXPORT_WAV, "Not WAVE"},
                 {"PLAYPAL", EXPORT_PCX, "Not Graphics"}};
    for (const Case& c : cases) {
        gExportSelection = {Item(c.lump)};
        AnswerMessageWindow(c.title, 1);
        RunExportButton(nullptr, c.button, 0);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0) << c.lump << " " << c.title;
    }
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

// The dialog opened as a sorted chooser: the box is checked and stays so;
// a double click in the selection deselects the lump in the lump list; the
// current name goes back to the caller.
TEST_F(LumpExportCases, SortedChooserAndDoubleClick)
{
    HeadlessAnswerWith("Export Lumps", [&](HWND dlg) {
        EXPECT_EQ(IsDlgButtonChecked(dlg, 1058), BST_CHECKED);
        HWND list = GetDlgItem(dlg, 1216);
        char first[16] = "";
        SendMessage(list, LB_GETTEXT, 0, (LPARAM)first);
        EXPECT_STREQ(first, Name8(gExportList[0].name).c_str());
        EXPECT_LE(strncasecmp(gExportList[0].name, gExportList[1].name, 8), 0);
        int last = (int)gExportList.size() - 1;
        std::string lastName = Name8(gExportList[last].name);
        SelectRows(dlg, {"TITLEPIC", lastName.c_str()});
        ASSERT_EQ(Text(dlg, 1178), "2\nSelected");
        // The lump list's caret goes back to TITLEPIC: from here only the
        // selection's row can bring the preview to the last lump.
        LRESULT titlepic = SendMessage(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "TITLEPIC");
        SendMessage(list, LB_SETCARETINDEX, (WPARAM)titlepic, 0);
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(1216, LBN_SELCHANGE), (LPARAM)list);
        UpdateWindow(GetDlgItem(dlg, 1280));
        ASSERT_NE(Text(dlg, 1168).find("TITLEPIC"), std::string::npos);
        ASSERT_EQ(Text(dlg, 1178), "2\nSelected");
        HWND selection = GetDlgItem(dlg, 1217);
        SendMessage(selection, LB_SETCURSEL, 1, 0);
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(1217, LBN_SELCHANGE), (LPARAM)selection);
        EXPECT_EQ(Text(dlg, 1249), lastName);
        UpdateWindow(GetDlgItem(dlg, 1280));
        EXPECT_NE(Text(dlg, 1168).find(lastName), std::string::npos) << "the status names the lump shown";
        EXPECT_EQ(Text(dlg, 1168).find("TITLEPIC"), std::string::npos);
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(1217, LBN_DBLCLK), (LPARAM)selection);
        EXPECT_EQ(Text(dlg, 1178), "1\nSelected");
        EXPECT_EQ(SendMessage(list, LB_GETSEL, (WPARAM)last, 0), 0);
        SetFocus(GetDlgItem(dlg, 1248));
        HeadlessSetEditText(dlg, 1248, "TITLEP");
        HeadlessClickControl(dlg, IDCANCEL);
    });
    char name[9] = "PLAYPAL";
    ShowLumpExport(nullptr, name, 1);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(gExportOptions.sorted, 1);
    EXPECT_STREQ(name, "TITLEPIC");
}

// The preview's status of a sound names its channels and bits x rate, on
// every paint, whether it plays or not.
TEST_F(LumpExportDialog, SoundStatusNamesChannelsBitsAndRate)
{
    const std::vector<uint8_t> pistol = MasterLumpBytes("DSPISTOL");
    ASSERT_GE(pistol.size(), 8u);
    const int pistolRate = pistol[2] | pistol[3] << 8;
    const std::string pwad =
        WadBuilder().Add("STEREO", Wav(22050, 16, 2, std::vector<uint8_t>(400, 0x40))).Write(dir + "sounds.wad");
    ASSERT_GT(OpenTestPwad(pwad), 0);
    struct Case {
        const char* name;
        std::string words;  // after the entry number and the name
    } cases[] = {
        {"DSPISTOL", "DSPISTOL Sound 1 8x" + std::to_string(pistolRate) + " "},
        {"STEREO", "  STEREO WAVE 2 16x22050 "},
    };
    HeadlessAnswerWith("Export Lumps", [&](HWND dlg) {
        HWND pane = GetDlgItem(dlg, 1280);
        for (const Case& c : cases) {
            SendMessage(GetDlgItem(dlg, 1216), LB_SETSEL, 0, -1);
            SelectRows(dlg, {c.name});
            UpdateWindow(pane);
            EXPECT_NE(Text(dlg, 1168).find(c.words), std::string::npos) << Text(dlg, 1168);
            InvalidateRect(pane, nullptr, 1);
            UpdateWindow(pane);
            EXPECT_NE(Text(dlg, 1168).find(c.words), std::string::npos) << "painted again: " << Text(dlg, 1168);
        }
        HeadlessClickControl(dlg, IDCANCEL);
    });
    char name[9] = "";
    ShowLumpExport(nullptr, name, 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

// A level lump outside a level (a main file's stray BEHAVIOR) has no
// picture of its own: the preview shows the game's title picture.
TEST_F(LumpExportDialog, ALevelLumpShowsTheGamesTitle)
{
    WadBuilder game;
    game.magic = "IWAD";
    for (const char* name : {"PLAYPAL", "COLORMAP", "PNAMES", "TEXTURE1", "M_DOOM"})
        game.Add(name, MasterLumpBytes(name));
    game.Add("BEHAVIOR", std::vector<uint8_t>(24, 1));
    const std::string iwad = game.Write(dir + "small.wad");
    ResetLumpsForTest(iwad.c_str());
    gGameKind = 2;
    HeadlessAnswerWith("Export Lumps", [&](HWND dlg) {
        SelectRows(dlg, {"BEHAVIOR"});
        HWND pane = GetDlgItem(dlg, 1280);
        UpdateWindow(pane);
        EXPECT_NE(Text(dlg, 1168).find("BEHAVIOR data 24 "), std::string::npos) << Text(dlg, 1168);
        std::map<uint32_t, int> colours;
        for (uint32_t px : GetWindowFramebuffer(pane)->pixels)
            colours[px]++;
        EXPECT_GT(colours.size(), 8u) << "a picture, not a plain pane";
        SaveWindowPng(pane, VOSK_BINARY_DIR "/lumps/export-title.png");
        HeadlessClickControl(dlg, IDCANCEL);
    });
    char name[9] = "";
    ShowLumpExport(nullptr, name, 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
}

// On a machine without a sound device the song previewed at each typed
// letter fails without a box: the whole name arrives in the edit and the
// preview follows it to the song.
TEST_F(LumpExportDialog, TypedSongNameWithoutSoundDeviceArrivesWhole)
{
    HeadlessSetMidiOutput(0);
    std::string typed, status;
    HeadlessAnswerWith("Export Lumps", [&](HWND dlg) {
        SetFocus(GetDlgItem(dlg, 1248));
        HeadlessType("D_RUNNIN");
        HeadlessStep([&, dlg] {
            UpdateWindow(GetDlgItem(dlg, 1280));
            typed = Text(dlg, 1248);
            status = Text(dlg, 1168);
            HeadlessClickControl(dlg, IDCANCEL);
        });
    });
    char name[9] = "";
    ShowLumpExport(nullptr, name, 0);
    EXPECT_EQ(0, HeadlessUnusedAnswers());
    EXPECT_EQ("D_RUNNIN", typed);
    EXPECT_NE(std::string::npos, status.find("D_RUNNIN")) << status;
    EXPECT_EQ(0, HeadlessCountLog("message", "Play MIDI"));
    EXPECT_EQ("No music: Play MIDI Open error 278 (no sound output)", gMusicFailureNote);
}

// A name typed into the lump box scrolls the lump list to its row, from
// the list's top to a row far below it and back.
TEST_F(LumpExportDialog, TypedNameScrollsTheListToIt)
{
    struct Seen {
        std::string name;
        int32_t row = -1, top = -1, rows = 0;
    };
    std::vector<Seen> seen;
    HeadlessAnswerWith("Export Lumps", [&](HWND dlg) {
        HWND list = GetDlgItem(dlg, 1216);
        RECT r;
        GetClientRect(list, &r);
        const int rows = std::max(1, (int)(r.bottom - r.top) / LISTBOX_ITEM_HEIGHT);
        const std::string last = Name8(gExportList.back().name);
        ASSERT_GT(gExportList.size(), (size_t)rows * 2);
        SetFocus(GetDlgItem(dlg, 1248));
        for (const std::string& name : {last, Name8(gExportList[1].name)}) {
            HeadlessSetEditText(dlg, 1248, name.c_str());
            Seen s{name, (int32_t)SendMessage(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)name.c_str()),
                   (int32_t)SendMessage(list, LB_GETTOPINDEX, 0, 0), rows};
            seen.push_back(s);
        }
        HeadlessClickControl(dlg, IDCANCEL);
    });
    char name[9] = "";
    ShowLumpExport(nullptr, name, 1);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        ASSERT_GE(s.row, 0) << s.name;
        EXPECT_LE(s.top, s.row) << s.name;
        EXPECT_LT(s.row, s.top + s.rows) << s.name;
    }
}

// "Analyze Graphics" from the dialog: the log DeuTex's -usedidx agrees with.
TEST_F(LumpExportDialog, AnalyzeGraphicsLog)
{
    HeadlessAnswerWith("Export Lumps", [](HWND dlg) {
        HeadlessAnswer("Pixels used Log", IDOK);
        HeadlessClickControl(dlg, 1044);
        HeadlessClickControl(dlg, IDCANCEL);
    });
    char name[9] = "";
    ShowLumpExport(nullptr, name, 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    std::vector<uint8_t> log = ReadWhole(ProgramFilePath("VoskMerge.LOG"));
    EXPECT_EQ(std::string(log.begin(), log.end()),
              "\nTotal Palette Pixels not used by any graphic = 6\n168,190,191,208,224,240,\n");
}
