// lump_export.cpp - the lump export dialog on freedoom: the list and its
// filters, the exports one at a time and in batches, grouped PWADs, the
// palette report.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/controldisplay.h"
#include "common/controlsettings.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "lumps/lumpexportdlg.h"
#include "lumps/tests/lumps_fixture.h"
#include "pictures/lumpkinds.h"
#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "testsupport/wadfixture.h"

namespace {

[[maybe_unused]] std::string Name8(const char* name)
{
    char text[9] = {};
    memcpy(text, name, 8);
    return text;
}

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

// Sounds and music of freedoom2 in two batches from the dialog: the WAVs
// hold DeuTex's samples, the MIDIs equal their lumps (all of them: the
// benchmark script).
TEST_F(LumpExportDialog, SoundAndMusicBatchesMatchDeutex)
{
    std::string deutex = DeutexExtraction();
    if (deutex.empty())
        GTEST_SKIP() << "DeuTex is not installed";
    HeadlessAnswerWith("Export Lumps", [&](HWND dlg) {
        EXPECT_EQ(Text(dlg, 1177), "3297\nActive");
        ShowOnly(dlg, {1066});
        EXPECT_EQ(Text(dlg, 1177), "103\nActive");
        SelectRows(dlg, {"DSPISTOL", "DSBAREXP", "DSPLASMA", "DSSGCOCK"});
        EXPECT_EQ(Text(dlg, 1178), "4\nSelected");
        AnswerBatch();
        HeadlessClickControl(dlg, 1028);  // WA&V
        ShowOnly(dlg, {1067});
        EXPECT_EQ(Text(dlg, 1178), "0\nSelected");
        SelectRows(dlg, {"D_RUNNIN", "D_STALKS", "D_DM2TTL"});
        AnswerBatch();
        HeadlessClickControl(dlg, 1029);  // &MID
        HeadlessClickControl(dlg, IDCANCEL);
    });
    char name[9] = "";
    ShowLumpExport(nullptr, name, 0);
    EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    EXPECT_EQ(ReadWhole(dir + "DSPISTOL.WAV").size(), 11070u);
    int wavs = 0, mids = 0;
    for (int32_t i = 0; i < gMasterDir->entryCount; i++) {
        std::string lump = Name8(gMasterDir->entries[i].name);
        std::vector<uint8_t> ours = ReadWhole(dir + lump + ".WAV");
        if (!ours.empty()) {
            wavs++;
            EXPECT_EQ(WavSamples(ours), WavSamples(ReadWhole(deutex + "sounds/" + Lower(lump) + ".wav"))) << lump;
        }
        ours = ReadWhole(dir + lump + ".MID");
        if (!ours.empty()) {
            mids++;
            const WadEntry& e = gMasterDir->entries[i];
            std::vector<uint8_t> bytes = ReadWhole(kFreedoom2);
            EXPECT_EQ(ours, std::vector<uint8_t>(bytes.begin() + e.offset, bytes.begin() + e.offset + e.size));
        }
    }
    EXPECT_EQ(wavs, 4);
    EXPECT_EQ(mids, 3);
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
