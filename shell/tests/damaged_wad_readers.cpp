// Every routine that reads the directory of a WAD file, fed the same
// damaged files: none crashes or reads outside the file (the sanitizer
// build watches that), none allocates a size the file does not hold, and
// each one that speaks to the user says why it refused the file.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/controlproject.h"
#include "common/msgdialog.h"
#include "core/lumps.h"
#include "core/memory.h"
#include "core/objects.h"
#include "core/wad.h"
#include "core/wadchoosers.h"
#include "core/builtwad.h"
#include "edittools/prefab.h"
#include "gfxedit/gfxpaste.h"
#include "gfxedit/palsave.h"
#include "lumps/levelpreview.h"
#include "lumps/lumpimport.h"
#include "lumps/lumprename.h"
#include "lumps/openhook.h"
#include "lumps/texgen.h"
#include "pictures/spriteedit.h"
#include "pictures/texusage.h"
#include "pictures/texsave.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "shell/editstart.h"
#include "testsupport/heaprefusal.h"
#include "testsupport/wadfixture.h"

namespace {

// Patches one 32-bit field and returns the changed copy. The image comes in by value, so the
// caller's bytes stay as they were and one good image can serve for each kind of damage. The
// caller must keep at + 4 within the image.
std::vector<uint8_t> With32(std::vector<uint8_t> image, size_t at, int32_t value)
{
    memcpy(&image[at], &value, 4);
    return image;
}

int32_t Get32(const std::vector<uint8_t>& image, size_t at)
{
    // Copied through memcpy because a field in a byte vector need not be aligned for an int32_t.
    int32_t value;
    memcpy(&value, &image[at], 4);
    return value;
}

// One file to feed the readers: what names the case in a failure's trace, image holds the whole
// file as it goes to disk.
struct Damage {
    const char* what;
    std::vector<uint8_t> image;
};

// A small level and two more lumps, then each kind of damage; the entries
// damaged are those two.
std::vector<Damage> DamagedWads()
{
    WadBuilder wad;
    AddDoomLevel(wad, "MAP01", MakeRoom());
    wad.Add("MORE", std::vector<uint8_t>(4, 6)).Add("EXTRA", std::vector<uint8_t>(8, 7));
    const std::vector<uint8_t> good = wad.Image();
    // The directory offset stands at byte 8 and the entry count at byte 4; entries take 16 bytes
    // each. With the directory at 500 and 13 entries, the last one would start at 500 + 16 * 12 =
    // 692. It belongs to EXTRA, the lump added last.
    const size_t last = (size_t)Get32(good, 8) + 16 * (size_t)(Get32(good, 4) - 1);
    std::vector<uint8_t> junk = good;
    const char names[8] = {1, 'X', (char)0xFF, ' ', 'a', 0, 'Q', 'Z'};
    // An entry holds offset, size and then 8 name bytes, so the name starts 8 bytes in. This one
    // mixes a control character, a byte above 127, a space, a lower-case letter and bytes that
    // follow a NUL.
    memcpy(&junk[last + 8], names, 8);
    memcpy(&junk[last - 16 + 8], "ABCDEFGH", 8);  // no NUL
    // The order is fixed: place d here is judged by character d of each reader's expected string.
    // The entry moved to size - 4 still claims EXTRA's 8 bytes and so runs 4 past the end;
    // INT32_MAX as a size overflows a signed 32-bit sum with the offset; 6 bytes are fewer than
    // the 12 of a header.
    return {
        {"undamaged", good},
        {"the directory past the end", With32(good, 8, (int32_t)good.size() + 1000)},
        {"an entry past the end", With32(good, last, (int32_t)good.size() - 4)},
        {"a negative offset", With32(good, last, -400)},
        {"a 2 GiB size", With32(good, last + 4, INT32_MAX)},
        {"a 6-byte PWAD", {'P', 'W', 'A', 'D', 0, 0}},
        {"a count that overflows", With32(good, 4, 0x10000000)},  // 16 times it is 0 in 32 bits
        {"names with junk", junk},
    };
}

// One reader: 1 when it took the file, 0 when it refused it.
struct Reader {
    const char* what;
    std::function<int(const std::string& path)> read;
    // Per damage, in DamagedWads' order: 't' taken, 'T' taken with a
    // message, 'r' refused silently, 'R' refused with a message. A reader
    // that lists what it can takes a file whose damage lies in an entry it
    // does not need (the last lump), passing over that entry.
    const char* expected;
};

class DamagedWadReaders : public ::testing::Test {
protected:
    std::string dir;
    HWND window = nullptr;
    void SetUp() override
    {
        ResetEditorForTest();
        RegisterMessageWindowClass(GetProgramInstance());
        dir = MakeTempDir();
        // Paths are made by plain concatenation, such as dir + "case.wad", so the separator has to
        // be there.
        if (dir.back() != '/')
            dir += '/';
        window = CreateWindow("Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 240, 180, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(window);
        CloseWads('A', 1, 0);
    }
};

TEST_F(DamagedWadReaders, EveryReaderRefusesWhatTheFileDoesNotHold)
{
    // Static storage lets the lambdas below use these buffers with an empty capture list.
    static char iwad[260], pwad[260];
    snprintf(iwad, sizeof iwad, "%s", (dir + "main.wad").c_str());
    WadBuilder main;
    main.magic = "IWAD";
    AddDoomLevel(main, "MAP01", MakeRoom());
    main.Write(iwad);
    // The level lumps' data as a patch-free texture plan.
    static TextureWorkLumps work;
    const std::vector<Reader> readers = {
        {"master directory",
         [](const std::string& path) {
             // -1 equals neither expected result, so a main WAD that fails to open cannot pass for
             // a refusal of the damaged file.
             if (OpenWad(iwad, "IWAD", 0) != 0)
                 return -1;
             snprintf(pwad, sizeof pwad, "%s", path.c_str());
             snprintf(gProject.projectWads[0], sizeof gProject.projectWads[0], "%s", pwad);
             int slot = OpenPwad(gProject.projectWads[0], 0, 0);
             CloseWads('A', 1, 0);
             return slot > 0 ? 1 : 0;
         },
         "tRRRRRRt"},
        {"lump import's source",
         [](const std::string& path) {
             // Sources are cleared before and after, so the rows counted come from this one file.
             ClearImportSources();
             AddImportFile(nullptr, path.c_str());
             int wadRows = 0;
             for (const ImportSourceRow& r : gImportSources)
                 wadRows += strcmp(r.type, "WAD") == 0;
             ClearImportSources();
             return wadRows > 0 ? 1 : 0;
         },
         "tRRRRRRt"},
        {"lump import's target",
         [](const std::string& path) {
             std::vector<std::string> rows;
             int taken = OpenImportTarget(nullptr, path.c_str(), &rows);
             CloseImportTarget();
             return taken;
         },
         "tRRRRRRT"},
        {"open dialog's pane",
         [](const std::string& path) {
             int taken = ReadPreviewWad(path.c_str(), 0);
             CloseOpenPreviewWad();
             return taken;
         },
         "trtttrrt"},
        {"level preview",
         [this](const std::string& path) {
             FILE* stream = fopen(path.c_str(), "rb");
             HDC dc = GetDC(window);
             int drawn = DrawWadFileLevelPreview(window, dc, stream, "MAP01", -1) > 0;
             ReleaseDC(window, dc);
             fclose(stream);
             return drawn;
         },
         "trtttrrt"},
        {"sprite file",
         [](const std::string& path) {
             // ReadSpriteWadDirectory is passed no path: the stream and the file name are put into
             // the globals first. A filled entries table is the sign that the file was taken.
             gSpriteWad.stream = fopen(path.c_str(), "rb");
             snprintf(gSpriteEdit.fileName, sizeof gSpriteEdit.fileName, "%s", path.c_str());
             ReadSpriteWadDirectory(nullptr, nullptr);
             int taken = gSpriteWad.entries != nullptr;
             fclose(gSpriteWad.stream);
             gSpriteWad.stream = nullptr;
             // Freed and set to null, or the next case could find this table and count a refused
             // file as taken.
             MemFree(gSpriteWad.entries);
             gSpriteWad.entries = nullptr;
             return taken;
         },
         "tRtttRRt"},
        {"texture usage report",
         [](const std::string& path) {
             TextureWorkDir work;
             return ReadTextureWorkFile(nullptr, path.c_str(), &work);
         },
         "tRRRRRRt"},
        {"prefab file",
         [](const std::string& path) {
             ObjectSet set{};
             int taken = ReadPrefabFile(nullptr, &set, path.c_str());
             FreeObjectSet(&set);
             return taken;
         },
         "tRtttRRt"},
        {"directory editor",
         [](const std::string& path) {
             int taken = LoadRenameWorkFile(nullptr, path.c_str());
             CloseRenameWorkFile();
             return taken;
         },
         "tRRRRRRT"},
        {"level chooser's first level",
         [](const std::string& path) {
             char name[8];
             uint16_t format = 0;
             return FindFirstLevelInWad(path.c_str(), name, &format) == 1 ? 1 : 0;
         },
         "trtttrrt"},
        {"edit start's first level",
         [](const std::string& path) {
             char name[8];
             int format = 0;
             return ReadFirstLevelOfWad(path.c_str(), name, &format) == 1 ? 1 : 0;
         },
         "trtttrrt"},
        {"node builder's output check",
         [](const std::string& path) {
             std::vector<std::string> names;
             std::string reason;
             return ReadWadLevelGroup(path.c_str(), "MAP01", &names, &reason);
         },
         "trrrrrrt"},
        {"lump of a PWAD",
         [](const std::string& path) {
             int status = 0;
             FindLumpInPwadFile(path.c_str(), "THINGS", &status);
             return status == 1 ? 1 : 0;
         },
         "trtttrrt"},
        {"level of a WAD stream",
         [](const std::string& path) {
             FILE* stream = fopen(path.c_str(), "rb");
             int format = FindLevelInWadFile(stream, "MAP01", -1);
             fclose(stream);
             return format > 0 ? 1 : 0;
         },
         "trtttrrt"},
        {"graphic from a WAD",
         [](const std::string& path) {
             // EXTRA is no graphic: the file is only looked through.
             return ImportLumpFromWad(nullptr, path.c_str(), "EXTRA", 1) != nullptr ? 1 : 0;
         },
         "RRRRRRRR"},
        {"palette save", [](const std::string& path) { return WritePaletteLumps(nullptr, path.c_str(), 1); },
         "tRRRRRRt"},
        {"texture generators' target",
         [](const std::string& path) {
             TextureTargetPlan plan;
             plan.work = &work;
             TextureTargetCounts counts;
             return WriteTextureTarget(nullptr, path.c_str(), 1, plan, &counts);
         },
         "tRRRRRRt"},
        {"texture editor's save",
         [](const std::string& path) {
             int32_t copied = 0;
             return WriteEditTablesToWad(nullptr, path.c_str(), &copied);
         },
         "tRRRRRRt"},
    };
    const std::vector<Damage> damages = DamagedWads();
    for (const Reader& reader : readers) {
        // A string of another length would pair damages with the wrong letters or index past its
        // end, so the test stops here.
        ASSERT_EQ(strlen(reader.expected), damages.size()) << reader.what;
        for (size_t d = 0; d < damages.size(); d++) {
            SCOPED_TRACE(std::string(reader.what) + ", " + damages[d].what);
            // One path serves all cases and is rewritten in full each time, since some entries in
            // the table write to the file they are given.
            const std::string path = dir + "case.wad";
            FILE* f = fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            fwrite(damages[d].image.data(), 1, damages[d].image.size(), f);
            fclose(f);
            const char want = reader.expected[d];
            const bool message = want == 'T' || want == 'R';
            // The answer is queued before the reader runs, and only where a message is expected.
            // If the reader stays silent the answer is left over, and the unused-answer check
            // below fails.
            if (message)
                HeadlessAnswer("", IDOK);
            // Marks where this case's log entries begin, so that a failure lists just what this
            // reader showed.
            const size_t logged = HeadlessLog().size();
            // Started right before the reader and read right after it, so the strings and files of
            // the test itself stay out of the figure.
            LargestRequestWatch watch;
            const int taken = reader.read(path);
            const size_t largest = watch.Largest();
            // Upper and lower case of a letter agree on the result and differ on the message. The
            // graphic reader expects 'R' even for the undamaged file, as EXTRA holds no graphic.
            EXPECT_EQ(taken, want == 't' || want == 'T' ? 1 : 0);
            std::string shown;
            for (size_t k = logged; k < HeadlessLog().size(); k++)
                shown +=
                    "\n  " + HeadlessLog()[k].kind + ": " + HeadlessLog()[k].caption + " | " + HeadlessLog()[k].text;
            EXPECT_EQ(HeadlessUnusedAnswers(), 0) << "no message; shown:" << shown;
            // 16 MiB lies far above these small files and far below what the damaged fields ask
            // for: INT32_MAX is about 2 GiB, and 0x10000000 entries of 16 bytes are 4 GiB.
            EXPECT_LT(largest, (size_t)(1 << 24)) << "an allocation the file does not hold";
        }
    }
}

}  // namespace
