// Damaged input in the editor's WAD layer: a few hundred damaged copies of
// freedoom's MAP01 and of a small Hexen level, each opened as a PWAD over
// a good level that is already open. Nothing may crash or end the program;
// a refused file or level says so, and the open level stays as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/coresettings.h"
#include "core/levelreader.h"
#include "core/wad.h"
#include "platform/dialog.h"
#include "platform/headless.h"
#include "testsupport/wadfixture.h"

namespace {

// A directory record decoded from an image. The damage code patches copies of the image through
// "at": the offset field is at "at", the size at "at" + 4 and the name at "at" + 8.
struct Entry {
    int32_t offset, size;
    std::string name;
    size_t at;  // where the record is in the image
};

// Copies through memcpy because a position in the image need not be aligned for an int32_t. The
// position is not checked: the caller keeps all four bytes inside the image.
int32_t Get32(const std::vector<uint8_t>& b, size_t at)
{
    int32_t v;
    memcpy(&v, &b[at], 4);
    return v;
}
void Set32(std::vector<uint8_t>& b, size_t at, int32_t v) { memcpy(&b[at], &v, 4); }
void Set16(std::vector<uint8_t>& b, size_t at, uint16_t v) { memcpy(&b[at], &v, 2); }

// Reads the entry count at byte 4 of the header and the directory offset at byte 8, then walks the
// 16-byte records. It believes both numbers, so it may only be given an undamaged image;
// MakeVariants calls it on the base image before any damage.
std::vector<Entry> Directory(const std::vector<uint8_t>& image)
{
    std::vector<Entry> dir;
    int32_t count = Get32(image, 4), offset = Get32(image, 8);
    for (int32_t i = 0; i < count; i++) {
        size_t at = (size_t)offset + (size_t)i * 16;
        // A name of eight characters such as "LINEDEFS" has no terminator on disk; the ninth zero
        // byte supplies it.
        char name[9] = {};
        memcpy(name, &image[at + 8], 8);
        dir.push_back({Get32(image, at), Get32(image, at + 4), name, at});
    }
    return dir;
}

// Gives the first entry of that name, or nullptr. The pointer leads into "dir", which must outlive
// it and must not grow meanwhile. MakeVariants uses the result unchecked for the map's five record
// lumps, so a new source has to contain all of them.
const Entry* FindEntry(const std::vector<Entry>& dir, const std::string& name)
{
    for (const Entry& e : dir)
        if (e.name == name)
            return &e;
    return nullptr;
}

struct Source {
    std::string label;
    bool hexen;
    std::vector<uint8_t> image;  // a PWAD with the level MAP02
};

// With mustRefuse false both outcomes are allowed, and Try still checks them: a refusal must show
// a message and leave the open level alone, an accepted level must have its references in range.
struct Variant {
    std::string label;
    std::vector<uint8_t> image;
    bool mustRefuse;  // the file or the level must be refused
};

// freedoom2's MAP01, renamed MAP02, with its eleven entries.
Source FreedoomSource()
{
    std::ifstream in(kFreedoom2, std::ios::binary);
    // The extra parentheses round the first argument keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> iwad((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WadBuilder wad;
    std::vector<Entry> dir = Directory(iwad);
    for (size_t i = 0; i < dir.size(); i++) {
        if (dir[i].name != "MAP01")
            continue;
        // The good IWAD holds only MAP01, so under this name a level that is read can only come
        // from the damaged file.
        wad.Add("MAP02");
        // The marker's ten lumps are taken by position, i + 1 to i + 10, since every map in the
        // IWAD uses the same lump names.
        for (size_t j = i + 1; j < i + 11; j++)
            wad.Add(dir[j].name,
                    std::vector<uint8_t>(iwad.begin() + dir[j].offset, iwad.begin() + dir[j].offset + dir[j].size));
        break;
    }
    wad.Add("DEHACKED", std::vector<uint8_t>(30, 'D'));
    return {"freedoom2 MAP01", false, wad.Image()};
}

// The fixture room in Hexen records, with a BEHAVIOR lump.
Source HexenSource()
{
    RoomLevel room = MakeRoom();
    std::vector<HexenThingDisk> things;
    // The Doom records are carried over field by field; what only the Hexen layout has is left
    // zero.
    for (const DoomThingDisk& t : room.things)
        things.push_back({0, t.x, t.y, 0, t.angle, t.type, t.flags, 0, {}});
    std::vector<HexenLineDefDisk> lines;
    for (const DoomLineDefDisk& l : room.lines)
        lines.push_back({l.startVertex, l.endVertex, l.flags, 0, {}, l.frontSide, l.backSide});
    WadBuilder wad;
    wad.Add("MAP02");
    wad.AddRecords("THINGS", things);
    wad.AddRecords("LINEDEFS", lines);
    wad.AddRecords("SIDEDEFS", room.sides);
    wad.AddRecords("VERTEXES", room.vertexes);
    // Zero bytes stand in for the node data. The lumps are not left empty, so that the offset
    // damage and the random byte changes in MakeVariants reach them too.
    wad.Add("SEGS", std::vector<uint8_t>(24, 0));
    wad.Add("SSECTORS", std::vector<uint8_t>(8, 0));
    wad.Add("NODES", std::vector<uint8_t>(28, 0));
    wad.AddRecords("SECTORS", room.sectors);
    wad.Add("REJECT", std::vector<uint8_t>(1, 0));
    wad.Add("BLOCKMAP", std::vector<uint8_t>(10, 0));
    wad.Add("BEHAVIOR", {'A', 'C', 'S', 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    return {"Hexen room", true, wad.Image()};
}

// The size of one record in the lump, which differs between the formats for THINGS and LINEDEFS
// only. For other lumps 1 is returned, and MakeVariants takes that as "no partial record to try".
size_t RecordSize(const std::string& lump, bool hexen)
{
    if (lump == "THINGS")
        return hexen ? 20 : 10;
    if (lump == "LINEDEFS")
        return hexen ? 16 : 14;
    if (lump == "SIDEDEFS")
        return 30;
    if (lump == "VERTEXES")
        return 4;
    if (lump == "SECTORS")
        return 26;
    return 1;
}

// Each variant starts from a fresh copy of the base image, so damage does not add up between
// variants. The generator comes by reference: its sequence runs on from one source to the next.
std::vector<Variant> MakeVariants(const Source& s, std::mt19937& random)
{
    std::vector<Variant> out;
    auto add = [&](const std::string& label, std::vector<uint8_t> image, bool refuse) {
        out.push_back({s.label + ": " + label, std::move(image), refuse});
    };
    const std::vector<uint8_t>& base = s.image;
    int32_t size = (int32_t)base.size(), dirOffset = Get32(base, 8), count = Get32(base, 4);
    std::vector<Entry> dir = Directory(base);
    const Entry* lines = FindEntry(dir, "LINEDEFS");
    const Entry* sides = FindEntry(dir, "SIDEDEFS");
    const Entry* vertexes = FindEntry(dir, "VERTEXES");
    const Entry* sectors = FindEntry(dir, "SECTORS");

    // The cuts leave, in turn, nothing, a header one byte short, a bare header, half of the
    // linedefs, a file ending just before its directory, half of the first directory record, and
    // all but the last byte.
    for (int32_t cut : {0, 11, 12, lines->offset + lines->size / 2, dirOffset - 1, dirOffset + 8, size - 1})
        add("cut at " + std::to_string(cut), std::vector<uint8_t>(base.begin(), base.begin() + cut), true);
    // The last value aims at 32-bit arithmetic: 0x10000000 entries of 16 bytes make 2^32 bytes,
    // which wraps to a directory size of 0.
    for (int32_t value : {-1, INT32_MIN, INT32_MAX, count + 1, 0x10000000}) {
        std::vector<uint8_t> image = base;
        Set32(image, 4, value);
        add("entry count " + std::to_string(value), image, true);
    }
    // INT32_MAX - 15 is still a positive offset, but adding one 16-byte record gives 2^31, one
    // more than an int32_t holds.
    for (int32_t value : {-1, INT32_MIN, INT32_MAX, size, INT32_MAX - 15}) {
        std::vector<uint8_t> image = base;
        Set32(image, 8, value);
        add("directory offset " + std::to_string(value), image, true);
    }
    for (const Entry& e : dir) {
        struct Field {
            const char* what;
            size_t at;
            int32_t value;
        };
        // "at" is relative to the directory record: 0 damages the offset, 4 the size. The last
        // case passes the end by a single byte: at offset 12 of a 1000-byte file the size becomes
        // 989, so the lump would end at 1001.
        for (const Field& f : {Field{"offset past the end", 0, size + 1000}, Field{"offset negative", 0, -100},
                               Field{"offset huge", 0, INT32_MAX - 2}, Field{"size negative", 4, -1},
                               Field{"size huge", 4, INT32_MAX}, Field{"size past the end", 4, size - e.offset + 1}}) {
            if (e.size == 0 && f.at == 0)
                continue;  // an empty entry's offset is not used
            std::vector<uint8_t> image = base;
            Set32(image, e.at + f.at, f.value);
            // Lump data never starts at 0, where the header is, so a zero offset occurs only with
            // an empty entry. For such an entry an oversized length may be refused or tolerated; a
            // negative one must be refused.
            add(e.name + " " + f.what, image, e.offset > 0 || f.value < 0);
        }
        size_t record = RecordSize(e.name, s.hexen);
        // One byte less leaves a partial last record: 1400 bytes of 14-byte linedefs become 1399,
        // which is 99 records and 13 bytes over.
        if (record > 1 && e.size > 1) {
            std::vector<uint8_t> image = base;
            Set32(image, e.at + 4, e.size - 1);
            add(e.name + " not whole records", image, false);
        }
    }
    for (const char* name : {"LINEDEFS", "VERTEXES", "SECTORS", "SIDEDEFS", "THINGS"}) {
        const Entry* e = FindEntry(dir, name);
        std::vector<uint8_t> image = base;
        Set32(image, e->at, 0);
        Set32(image, e->at + 4, 0);
        add(std::string("empty ") + name, image, false);
        // Starts again from the base, so the lump keeps its data and only its name is spoilt:
        // "LINEDEFS" becomes "XINEDEFS" and is no longer found, while the number of entries stays
        // the same.
        image = base;
        image[e->at + 8] = 'X';
        add(std::string("missing ") + name, image, true);
    }

    // frontAt is the byte position of the front side number in a linedef record; the back side
    // number follows two bytes later.
    uint32_t lineSize = s.hexen ? 16 : 14, frontAt = s.hexen ? 12 : 10;
    uint32_t lineCount = (uint32_t)lines->size / lineSize, sideCount = (uint32_t)sides->size / 30;
    uint32_t vertexCount = (uint32_t)vertexes->size / 4, sectorCount = (uint32_t)sectors->size / 26;
    for (uint32_t line : {0u, lineCount - 1}) {
        size_t at = (size_t)lines->offset + line * lineSize;
        // A count used as an index is the first one out of range: with 8 vertexes the valid
        // numbers are 0 to 7, and 8 is written. For the back side 0xFFFF is not tried, because
        // there it properly means that the line has no back side.
        for (std::pair<uint32_t, uint32_t> f : {std::pair<uint32_t, uint32_t>{0, vertexCount},
                                                {2, 0xFFFF},
                                                {frontAt, sideCount},
                                                {frontAt, 0xFFFF},
                                                {frontAt + 2, sideCount}}) {
            std::vector<uint8_t> image = base;
            Set16(image, at + f.first, (uint16_t)f.second);
            add("line " + std::to_string(line) + " field " + std::to_string(f.first) + " = " + std::to_string(f.second),
                image, false);
        }
    }
    for (uint32_t value : {sectorCount, 0xFFFFu}) {
        std::vector<uint8_t> image = base;
        // The sector number is the last two bytes of the 30-byte sidedef.
        Set16(image, (size_t)sides->offset + 28, (uint16_t)value);
        add("side 0 sector " + std::to_string(value), image, false);
    }

    std::vector<const Entry*> levelLumps;
    // Empty entries must stay out: the position below is drawn modulo the lump's size, which would
    // divide by zero.
    for (const Entry& e : dir)
        if (e.size > 0 && e.name != "DEHACKED")
            levelLumps.push_back(&e);
    for (int v = 0; v < 50; v++) {
        std::vector<uint8_t> image = base;
        int flips = 1 + (int)(random() % 8);
        // Variants 9, 19, 29, 39 and 49 damage the directory, the others the contents of level
        // lumps.
        bool inDirectory = v % 10 == 9;
        for (int f = 0; f < flips; f++) {
            size_t at;
            if (inDirectory) {
                at = (size_t)dirOffset + random() % (dir.size() * 16);
            } else {
                const Entry* e = levelLumps[random() % levelLumps.size()];
                at = (size_t)e->offset + random() % (size_t)e->size;
            }
            // The mask is 1 to 255, never 0, so each step does alter its byte. Two steps may still
            // hit the same byte and cancel out, one reason why no refusal is demanded here.
            image[at] ^= (uint8_t)(1 + random() % 255);
        }
        add(std::string(inDirectory ? "directory" : "level") + " bytes changed #" + std::to_string(v), image, false);
    }
    return out;
}

class DamagedWad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditorForTest();
        gProject.glNodes = 0;
        gProject.zdoomHexenFormat = 0;
        gEditorSettings.expertMode = 0;
        gEditorSettings.autoSideUnpack = 0;
        gEditorSettings.noIwadWarning = 0;
        gEditorSettings.additionalLumpEntries = 100;
        dir = MakeTempDir();
        WadBuilder iwad;
        iwad.magic = "IWAD";
        AddDoomLevel(iwad, "MAP01", MakeRoom());
        iwadImage = iwad.Write(dir + "iwad.wad");
    }
    void TearDown() override { CloseWads('A', 1, 0); }

    // Opens the good IWAD and its MAP01 afresh; the damaged file comes next.
    void OpenGoodLevel()
    {
        CloseWads('A', 1, 0);
        ClearWadSlots();
        FreeObjectSet(&gLevel);
        gCurrentFile = WadSlot{};
        HeadlessReset();
        snprintf(iwadPath, sizeof iwadPath, "%s", iwadImage.c_str());
        // The return values differ: OpenWad gives 0 for success, ReadLevel gives 1. A failed
        // ASSERT leaves only this helper, so Try has to ask HasFatalFailure itself.
        ASSERT_EQ(OpenWad(iwadPath, "IWAD", 0), 0);
        ASSERT_EQ(ReadLevel(nullptr, &gLevel, "MAP01", 0), 1);
    }

    // Every question answered the same way: stop where the user may stop
    // (Yes), or go on with the repairs (No); OK where that is all there is.
    void AnswerEveryQuestion(bool stop)
    {
        // The supply of answers is limited on purpose: once all are used, Try reports that the
        // questions did not end.
        for (int i = 0; i < kAnswers; i++)
            HeadlessAnswerWith("", [this, stop](HWND dlg) {
                questions++;
                // A box without the wanted button gets the next best one. One with only OK is
                // answered OK in both modes; one with No but neither Yes nor OK gets No even when
                // stopping.
                int choice = IDCANCEL;
                if (GetDlgItem(dlg, stop ? IDYES : IDNO))
                    choice = stop ? IDYES : IDNO;
                else if (GetDlgItem(dlg, IDOK))
                    choice = IDOK;
                else if (GetDlgItem(dlg, IDNO))
                    choice = IDNO;
                SendMessage(dlg, WM_COMMAND, MAKEWPARAM((unsigned)choice, BN_CLICKED), (LPARAM)GetDlgItem(dlg, choice));
            });
    }

    // Opens the damaged file and reads its level; returns the faults found.
    std::string Try(const Variant& v, bool stop)
    {
        OpenGoodLevel();
        if (HasFatalFailure())
            return v.label + ": the good level did not open\n";
        // This copies the counts and array pointers, not the records, so it shows whether an array
        // was replaced or resized. The things are copied by value as well, to notice records
        // changed in place.
        ObjectSet before = gLevel;
        std::vector<Thing> things(gLevel.things, gLevel.things + gLevel.thingCount);
        WadSlot file = gCurrentFile;
        questions = 0;
        AnswerEveryQuestion(stop);

        std::string path = dir + "damaged.wad";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before OpenPwad reads it.
        std::ofstream(path, std::ios::binary).write((const char*)v.image.data(), (std::streamsize)v.image.size());
        snprintf(gProject.projectWads[0], sizeof gProject.projectWads[0], "%s", path.c_str());
        // Both stay -1 if the run ends early, and "read" also when the file is not opened, so a
        // level that was never read cannot pass for one refused with 0.
        int opened = -1, read = -1;
        HeadlessOutcome outcome = HeadlessRun([&] {
            opened = OpenPwad(gProject.projectWads[0], 0, 0);
            if (opened > 0)
                read = ReadLevel(nullptr, &gLevel, "MAP02", 0);
        });
        std::string faults;
        (opened < 0 ? refusedFiles : read == 1 ? readLevels : refusedLevels)++;
        if (outcome.end != HEADLESS_RETURNED)
            faults += "the program ended (" + std::to_string(outcome.exitCode) + ")\n";
        if (questions >= kAnswers)
            faults += "the questions did not end\n";
        bool refused = opened < 0 || read == 0;
        if (v.mustRefuse && !refused)
            faults += "not refused\n";
        if (refused && questions == 0)
            faults += "refused without a message\n";
        if (opened > 0 && read != 0 && read != 1)
            faults += "ReadLevel returned " + std::to_string(read) + "\n";
        if (refused) {
            if (memcmp(&gLevel, &before, sizeof before) != 0 ||
                (!things.empty() && memcmp(things.data(), gLevel.things, things.size() * sizeof(Thing)) != 0))
                faults += "the open level changed\n";
            if (gCurrentFile.entries != file.entries || gCurrentFile.entryCount != file.entryCount)
                faults += "the open level's file changed\n";
        } else {
            // An accepted level, repaired or not, must be usable: every line needs two valid
            // vertexes and a valid front side, and only the back side may be absent. The first bad
            // line is enough for the report.
            for (int32_t i = 0; i < gLevel.lineDefCount; i++) {
                const LineDef& l = gLevel.lineDefs[i];
                if (+l.startVertex >= (uint32_t)gLevel.vertexCount || +l.endVertex >= (uint32_t)gLevel.vertexCount ||
                    +l.frontSide >= (uint32_t)gLevel.sideDefCount ||
                    (+l.backSide != LINE_SIDE_NONE && +l.backSide >= (uint32_t)gLevel.sideDefCount)) {
                    faults += "linedef " + std::to_string(i) + " refers out of range\n";
                    break;
                }
            }
            for (int32_t i = 0; i < gLevel.sideDefCount; i++)
                if (+gLevel.sideDefs[i].sector >= (uint32_t)gLevel.sectorCount) {
                    faults += "sidedef " + std::to_string(i) + " refers out of range\n";
                    break;
                }
        }
        if (faults.empty())
            return "";
        return v.label + (stop ? " (stop)" : " (repair)") + ": opened " + std::to_string(opened) + " read " +
               std::to_string(read) + "\n" + faults;
    }

    static constexpr int kAnswers = 40;
    std::string dir, iwadImage;
    char iwadPath[260];
    int questions = 0;
    // Unlike "questions", which Try sets back, these add up over all variants and are checked at
    // the end of the test.
    int refusedFiles = 0, refusedLevels = 0, readLevels = 0;
};

TEST_F(DamagedWad, DamagedFilesAndLevelsAreRefusedOrRepairedWithoutCrashing)
{
    if (!std::ifstream(kFreedoom2))
        GTEST_SKIP() << "freedoom is not installed";
    // The seed is fixed so that a label such as "level bytes changed #12" means the same damage in
    // the next run, given the same source images.
    std::mt19937 random(20261214);
    std::string faults;
    for (const Source& s : {FreedoomSource(), HexenSource()}) {
        // If even the undamaged image shows a fault, the results of its variants would mean
        // nothing, so the test stops here.
        ASSERT_EQ(Try({s.label + " undamaged", s.image, false}, false), "");
        std::vector<Variant> variants = MakeVariants(s, random);
        // Each variant runs once, the even ones with repairs and the odd ones stopping. Inserting
        // a variant therefore swaps the mode of all that follow it in that source.
        for (size_t i = 0; i < variants.size(); i++)
            faults += Try(variants[i], i % 2 == 1);
    }
    // The faults are collected rather than asserted one by one, so a single run names every
    // variant that failed.
    EXPECT_EQ(faults, "");
    // Damage of every kind: files refused, levels refused, levels repaired.
    EXPECT_GT(refusedFiles, 0);
    EXPECT_GT(refusedLevels, 0);
    EXPECT_GT(readLevels, 0);
}

}  // namespace
