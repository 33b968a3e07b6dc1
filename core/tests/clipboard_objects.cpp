// Copying and pasting objects: a room of MAP01 copied into a self-contained
// set and pasted into MAP01 and into an empty level under every tag mode;
// the tag figures on a drawn level; the clipboard image pinned byte by
// byte; damaged images refused, also by a bounded fuzz loop; the clipboard
// busy, too short or empty.
#include <gtest/gtest.h>

#include <sys/file.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "core/clipboard.h"
#include "core/coresettings.h"
#include "core/objhooks.h"
#include "core/wad.h"
#include "platform/clipboard.h"
#include "platform/headless.h"
#include "level_fixture.h"
#include "testsupport/wadfixture.h"

namespace {

// Every reference of a set inside its own arrays.
bool SelfContained(const ObjectSet& s)
{
    // Indexes are compared as unsigned numbers with their counts, so 2 in a set of 2 vertexes
    // fails and so does 0xFFFFFFFF. No index is followed here, only compared, so a set read from a
    // damaged image can be passed in.
    for (int32_t i = 0; i < s.lineDefCount; i++) {
        const LineDef& l = s.lineDefs[i];
        if (l.startVertex >= (uint32_t)s.vertexCount || l.endVertex >= (uint32_t)s.vertexCount)
            return false;
        // LINE_SIDE_NONE marks a missing side and is let through; another value has to name a real
        // sidedef. A sidedef's sector, checked below, has no such exception.
        for (uint32_t side : {l.frontSide, l.backSide})
            if (side != LINE_SIDE_NONE && side >= (uint32_t)s.sideDefCount)
                return false;
    }
    for (int32_t i = 0; i < s.sideDefCount; i++)
        if (s.sideDefs[i].sector >= (uint32_t)s.sectorCount)
            return false;
    return true;
}

// The buffers, hooks and flags are globals that outlive a test, so each test starts from a reset
// editor. Answers queued with HeadlessAnswer must be used up by the end: a message that a test
// announced but that never appeared fails it in TearDown.
class ClipboardObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetEditorForTest();
        gObjectHooks = ObjectHooks{};
        gClipboardHasOurData = 0;
        gEditorSettings.moveSectorThings = 0;
    }
    void TearDown() override
    {
        FreeObjectSet(gCopyBuffer);
        FreeObjectSet(gPasteBuffer);
        CloseWads('A', 1, 0);
        EXPECT_EQ(HeadlessUnusedAnswers(), 0);
    }
};

// Gives the number that TAGS_RENUMBER is expected to add to a pasted tag. A linedef's tag counts
// only when the line has a special. The search starts at 0 and reads tags as signed, so an
// untagged level gives 0 and a tag of 0x8000 or above never raises the result.
int16_t HighestTag()
{
    int16_t top = 0;
    for (int32_t i = 0; i < gLevel.sectorCount; i++)
        top = std::max(top, (int16_t)gLevel.sectors[i].tag);
    for (int32_t i = 0; i < gLevel.lineDefCount; i++)
        if (gLevel.lineDefs[i].special)
            top = std::max(top, (int16_t)gLevel.lineDefs[i].tag);
    return top;
}

TEST_F(ClipboardObjects, RoomOfMap01PastesIntoMap01AndAnEmptyLevel)
{
    if (!ReadFreedoom2Level("MAP01"))
        GTEST_SKIP() << "freedoom2.wad is not installed";
    // The room: the sector of a tagged line's target, copied as sectors.
    int32_t room = -1;
    // The first sector with a tag ends the search. Without one, room stays -1, and the assertion
    // stops the test before -1 is cast to an unsigned index.
    for (int32_t i = 0; i < gLevel.sectorCount && room < 0; i++)
        if (gLevel.sectors[i].tag != 0)
            room = i;
    ASSERT_GE(room, 0);
    IndexNode* list = nullptr;
    PushIndex(&list, (uint32_t)room);
    CopySelection(gCopyBuffer, &gLevel, OBJ_SECTORS, list, 0, 0, 205);
    FreeIndexList(&list);
    ASSERT_TRUE(SelfContained(*gCopyBuffer));
    ASSERT_GE(gCopyBuffer->sectorCount, 1);
    // The copy may hold more sectors than the chosen one, in an order not assumed here, so the
    // room is searched for by comparing whole records.
    int hasRoom = 0;
    for (int32_t i = 0; i < gCopyBuffer->sectorCount; i++)
        hasRoom |= memcmp(&gCopyBuffer->sectors[i], &gLevel.sectors[room], sizeof(Sector)) == 0;
    EXPECT_TRUE(hasRoom);
    // This copies the struct but not its arrays, which still belong to gCopyBuffer. TearDown frees
    // them there, so copy must not be freed as well.
    const ObjectSet copy = *gCopyBuffer;

    // Each mode pastes into the same starting level: before keeps a full copy, and the end of the
    // round puts it back.
    for (uint16_t tagMode : {TAGS_RENUMBER, TAGS_KEEP, TAGS_RESET}) {
        SCOPED_TRACE(tagMode);
        ObjectSet before{};
        CopyObjectSet(&before, &gLevel);
        // Has to be read before the paste, as the pasted tags would raise the maximum themselves.
        int16_t top = HighestTag();
        PasteObjects(&gLevel, &copy, 16, 0, tagMode);
        EXPECT_EQ(gLevel.sectorCount, before.sectorCount + copy.sectorCount);
        EXPECT_EQ(gLevel.lineDefCount, before.lineDefCount + copy.lineDefCount);
        std::string fault;
        ASSERT_TRUE(ReferencesInRange(&fault)) << fault;
        for (int32_t i = 0; i < copy.sectorCount; i++) {
            const Sector& was = copy.sectors[i];
            // A paste appends, so record i of the copy is found at the old count plus i. The 16
            // passed to PasteObjects is added to the floor heights.
            const Sector& now = gLevel.sectors[before.sectorCount + i];
            EXPECT_EQ(now.floorHeight, was.floorHeight + 16);
            int16_t tag = (int16_t)was.tag;
            // Tags 666, 667 and 999, and those below 1 when read as signed, come through each mode
            // unchanged. Any other tag is kept, set to 0, or raised by the level's old maximum.
            int kept = tag == 666 || tag == 667 || tag == 999 || tag < 1;
            uint16_t want = tagMode == TAGS_KEEP || kept ? was.tag
                            : tagMode == TAGS_RESET      ? 0
                                                         : (uint16_t)(was.tag + top);
            EXPECT_EQ(now.tag, want);
        }
        for (int32_t i = 0; i < copy.lineDefCount; i++) {
            const LineDef& now = gLevel.lineDefs[before.lineDefCount + i];
            EXPECT_EQ(now.startVertex, copy.lineDefs[i].startVertex + (uint32_t)before.vertexCount);
        }
        EXPECT_EQ(gLevel.changes, 1);
        // The pasted level is freed first because the assignment then hands the arrays of before
        // over to gLevel. Freeing before as well would leave gLevel with dangling pointers.
        FreeObjectSet(&gLevel);
        gLevel = before;
    }

    // Into an empty level: the paste is the room itself.
    ObjectSet level = gLevel;
    // The level's arrays are parked in the local struct, so gLevel is replaced without being
    // freed; freeing it here would destroy the level that is put back below.
    gLevel = ObjectSet{};
    InitObjectSet(&gLevel);
    PasteObjects(&gLevel, &copy, 0, 0, TAGS_RENUMBER);
    EXPECT_EQ(gLevel.sectorCount, copy.sectorCount);
    // With nothing in the level, the index offsets and the highest tag are 0, so even
    // TAGS_RENUMBER has to leave these records identical byte for byte.
    EXPECT_EQ(memcmp(gLevel.sideDefs, copy.sideDefs, sizeof(SideDef) * copy.sideDefCount), 0);
    EXPECT_EQ(memcmp(gLevel.lineDefs, copy.lineDefs, sizeof(LineDef) * copy.lineDefCount), 0);
    FreeObjectSet(&gLevel);
    gLevel = level;

    // Sector mode 4 with the level's own sectors in range keeps the tags.
    ObjectSet kept{};
    list = nullptr;
    PushIndex(&list, 0);
    CopySelection(&kept, &gLevel, OBJ_LINEDEFS, list, 0, 1, 203);
    FreeIndexList(&list);
    int32_t sectors = gLevel.sectorCount;
    // In this mode the pasted sidedefs go on naming the level's existing sectors, so the sector
    // count stays put. The last sidedef of the level is the last one pasted, which is why the two
    // ends are compared.
    PasteObjects(&gLevel, &kept, 0, SECTORS_KEEP_LEVELS, TAGS_RENUMBER);
    EXPECT_EQ(gLevel.sectorCount, sectors);
    EXPECT_EQ(gLevel.sideDefs[gLevel.sideDefCount - 1].sector, kept.sideDefs[kept.sideDefCount - 1].sector);
    FreeObjectSet(&kept);
}

//   v3 +--------+ v2    sector 0 (tag 12), one line with a special and tag
//      |   0    |       12. The pasted set: one line (special 1, tag 3)
//   v0 +--------+ v1    facing a sector tagged 3 and three tagged 666,
//                       667 and 999.
TEST_F(ClipboardObjects, TagModesRenumberKeepAndReset)
{
    DrawLevel({{0, 0}, {64, 0}, {64, 64}, {0, 64}}, {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1}}, 1);
    gLevel.sectors[0].tag = 12;
    gLevel.lineDefs[0].special = 1;
    gLevel.lineDefs[0].tag = 12;
    ObjectSet paste{};
    InitObjectSet(&paste);
    Vertex a{0, 0}, b{8, 8};
    AppendVertex(&paste, &a);
    AppendVertex(&paste, &b);
    // The tags become sectors 0 to 3 of the pasted set. Sector 0 shares tag 3 with the line, so
    // the test can see whether the pair still matches after a paste.
    for (uint16_t tag : {3, 666, 667, 999}) {
        Sector s{};
        s.tag = tag;
        AppendSector(&paste, &s);
    }
    SideDef side{};
    side.sector = 0;
    AppendSideDef(&paste, &side);
    LineDef line{0, 1, 0, 1, 3, 0, LINE_SIDE_NONE, {0}, {0}};
    AppendLineDef(&paste, &line);

    struct Want {
        uint16_t tagMode;
        uint16_t line;
        uint16_t sectors[4];
    };
    // The level's highest tag is 12, so renumbering turns 3 into 12 + 3 = 15 on both the line and
    // its sector, and the link between them survives. The three special tags stay the same in each
    // row.
    const Want wants[] = {
        {TAGS_RENUMBER, 15, {15, 666, 667, 999}},
        {TAGS_KEEP, 3, {3, 666, 667, 999}},
        {TAGS_RESET, 0, {0, 666, 667, 999}},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.tagMode);
        ObjectSet before{};
        CopyObjectSet(&before, &gLevel);
        PasteObjects(&gLevel, &paste, 0, 0, w.tagMode);
        EXPECT_EQ(gLevel.lineDefs[4].tag, w.line);
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(gLevel.sectors[1 + k].tag, w.sectors[k]);
        FreeObjectSet(&gLevel);
        gLevel = before;
    }

    // Sector mode 4 with a sidedef on sector 40 of a level of 1 sector.
    paste.sideDefs[0].sector = 40;
    // Sector 40 does not exist in a level of one sector, so the paste asks first. After OK it goes
    // on as an ordinary paste: the four sectors are appended, 1 + 4 = 5, and the sidedef's number
    // is shifted by the one sector already there, 40 + 1 = 41.
    HeadlessAnswer("Sector values in Pasted object exceed current level sector values", IDOK);
    PasteObjects(&gLevel, &paste, 0, SECTORS_KEEP_LEVELS, TAGS_RENUMBER);
    EXPECT_EQ(gLevel.sectorCount, 5);
    EXPECT_EQ(gLevel.sideDefs[gLevel.sideDefCount - 1].sector, 41u);
    FreeObjectSet(&paste);
}

// A set of one of each record, for the pinned image.
ObjectSet SmallSet()
{
    // The caller owns the arrays of the returned set and has to free them. Changing a value here
    // changes the pinned image and the offsets that the damage test patches.
    ObjectSet s{};
    InitObjectSet(&s);
    s.mapFormat = 1;
    Thing t{-5, 7, 90, 3004, 7, 0, 0, 0, {0}, 0};
    Vertex v1{1, 2}, v2{-3, 4};
    LineDef l{0, 1, 1, 11, 3, 0, LINE_SIDE_NONE, {0}, {0}};
    SideDef d{2, -1, "-", "-", "", 0};
    // An eight-letter name fills its field and leaves no room for a terminator, which C++ does not
    // accept in a string initializer, so the bytes are copied in afterwards. The same goes for the
    // floor flat.
    memcpy(d.middle, "STARTAN3", 8);
    Sector c{0, 128, "", "CEIL3_5", 160, 9, 3};
    memcpy(c.floorFlat, "FLOOR4_8", 8);
    AppendThing(&s, &t);
    AppendVertex(&s, &v1);
    AppendVertex(&s, &v2);
    AppendLineDef(&s, &l);
    AppendSideDef(&s, &d);
    AppendSector(&s, &c);
    // The box comes from the vertexes (1, 2) and (-3, 4) alone: x from -3 to 1, y from 2 to 4. The
    // thing at (-5, 7) lies outside and does not widen it.
    ComputeObjectSetBounds(&s);
    return s;
}

std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string out;
    char b[3];
    for (uint8_t x : bytes) {
        snprintf(b, sizeof b, "%02x", x);
        out += b;
    }
    return out;
}

TEST_F(ClipboardObjects, ImageIsPinnedByteByByte)
{
    ObjectSet s = SmallSet();
    std::vector<uint8_t> image = BuildClipboardImage(&s);
    // The header of 132 bytes is followed by one thing of 28, two vertexes of 4 each, one linedef
    // of 32, one sidedef of 32 and one sector of 26, without gaps: 258 bytes in all.
    ASSERT_EQ(image.size(), 132u + 28 + 8 + 32 + 32 + 26);
    // Header: per array byte size, capacity, count, offset (things,
    // linedefs, sidedefs, vertexes, sectors); mapFormat at 108; the box at
    // 116; then things, vertexes, linedefs, sidedefs, sectors.
    const std::string want = "1c000000"
                             "01000000"
                             "01000000"
                             "84000000"  // things: 28 bytes, 1, 1, at 132
                             "20000000"
                             "01000000"
                             "01000000"
                             "a8000000"  // linedefs: 32 bytes at 168
                             "20000000"
                             "01000000"
                             "01000000"
                             "c8000000"  // sidedefs: 32 bytes at 200
                             "08000000"
                             "02000000"
                             "02000000"
                             "a0000000"  // vertexes: 8 bytes at 160
                             "1a000000"
                             "01000000"
                             "01000000"
                             "e8000000"                                                  // sectors: 26 bytes at 232
                             "00000000000000000000000000000000000000000000000000000000"  // 80..107
                             "0100"
                             "000000000000"  // mapFormat 1
                             "01000000"
                             "fdffffff"
                             "04000000"
                             "02000000"  // maxX 1, minX -3, maxY 4, minY 2
                             "fbffffff"
                             "07000000"
                             "5a00"
                             "bc0b"
                             "0700"
                             "0000"
                             "0000"
                             "00"
                             "0000000000"
                             "00000000"  // thing
                             "01000200"
                             "fdff0400"  // vertexes
                             "00000000"
                             "01000000"
                             "0100"
                             "0b000000"
                             "0300"
                             "00000000"
                             "ffffffff"
                             "00000000"
                             "00000000"  // linedef
                             "0200"
                             "ffff"
                             "2d00000000000000"
                             "2d00000000000000"
                             "5354415254414e33"
                             "00000000"  // sidedef
                             "0000"
                             "8000"
                             "464c4f4f52345f38"
                             "4345494c335f3500"
                             "a000"
                             "0900"
                             "0300";  // sector
    EXPECT_EQ(Hex(image), want);

    ObjectSet back{};
    ASSERT_EQ(ReadClipboardImage(image.data(), image.size(), &back), 1);
    EXPECT_EQ(back.thingCount, 1);
    // The capacity read back is exactly the count of vertexes, without spare room.
    EXPECT_EQ(back.vertexCapacity, 2);
    EXPECT_EQ(memcmp(back.sectors, s.sectors, sizeof(Sector)), 0);
    EXPECT_EQ(memcmp(back.lineDefs, s.lineDefs, sizeof(LineDef)), 0);
    EXPECT_EQ(back.minX, -3);
    FreeObjectSet(&back);
    FreeObjectSet(&s);
}

TEST_F(ClipboardObjects, DamagedImagesAreRefused)
{
    ObjectSet s = SmallSet();
    std::vector<uint8_t> good = BuildClipboardImage(&s);
    FreeObjectSet(&s);
    // One set serves for all the refused images. A refusal must leave it untouched, as the check
    // for a null things pointer confirms at the end, so there is nothing to free.
    ObjectSet out{};
    // Every shorter block, and one byte too many.
    for (size_t n = 0; n < good.size(); n++)
        ASSERT_EQ(ReadClipboardImage(good.data(), n, &out), 0) << n;
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_EQ(ReadClipboardImage(longer.data(), longer.size(), &out), 0);
    // References out of their arrays.
    auto patched = [&](size_t at, uint32_t v) {
        // Overwrites four bytes of a fresh copy, so each bad image has exactly one damaged field.
        std::vector<uint8_t> b = good;
        memcpy(&b[at], &v, 4);
        return b;
    };
    // These are the offsets of the linedef and sidedef records. With 2 vertexes, 1 sidedef and 1
    // sector, the patches set the end vertex to 2, the front side to 1, the back side to 7 and the
    // sidedef's sector to 1, each past its array. The last two give the things a huge count, and a
    // size of 29 bytes where one thing takes 28.
    const size_t line = 168, side = 200;
    for (const std::vector<uint8_t>& bad : {patched(line + 4, 2), patched(line + 16, 1), patched(line + 20, 7),
                                            patched(side + 28, 1), patched(8, 0x40000000), patched(0, 29)}) {
        EXPECT_EQ(ReadClipboardImage(bad.data(), bad.size(), &out), 0);
    }
    EXPECT_EQ(out.things, nullptr);

    // Random damage never crashes; whatever is taken is self-contained.
    std::mt19937 random(103);
    // Counts the images accepted. If each one were refused, the check on references would never
    // run and the loop would pass without testing it.
    int taken = 0;
    for (int round = 0; round < 3000; round++) {
        std::vector<uint8_t> b = good;
        int flips = 1 + (int)(random() % 4);
        for (int k = 0; k < flips; k++)
            b[random() % b.size()] = (uint8_t)random();
        // About a quarter of the rounds also cut the block, to a length between 0 and its full
        // size.
        if (random() % 4 == 0)
            b.resize(random() % (b.size() + 1));
        ObjectSet r{};
        if (ReadClipboardImage(b.data(), b.size(), &r)) {
            taken++;
            ASSERT_TRUE(SelfContained(r)) << "round " << round;
            FreeObjectSet(&r);
        }
    }
    EXPECT_GT(taken, 0);  // damage to the records alone is still an image
}

TEST_F(ClipboardObjects, ClipboardShortEmptyBusyAndBetweenCopies)
{
    DrawLevel({{0, 0}, {64, 0}, {64, 64}, {0, 64}}, {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1}}, 1);
    RegisterObjectClipboardFormat();
    // A block shorter than a header is no image; the clipboard is closed after.
    ASSERT_EQ(OpenClipboard(nullptr), 1);
    EmptyClipboard();
    // The block is 100 bytes long, less than the 132 of a header. Opening the clipboard again
    // after the refused read shows that the reader closed it on that path too.
    std::vector<uint8_t> shortBlock(100, 0);
    SetClipboardData(gClipboardFormat, shortBlock.data(), shortBlock.size());
    CloseClipboard();
    EXPECT_EQ(ReadClipboardObjects(1), 0);
    ASSERT_EQ(OpenClipboard(nullptr), 1);
    CloseClipboard();

    // An image of nothing.
    ObjectSet empty{};
    std::vector<uint8_t> nothing = BuildClipboardImage(&empty);
    ASSERT_EQ(OpenClipboard(nullptr), 1);
    EmptyClipboard();
    SetClipboardData(gClipboardFormat, nothing.data(), nothing.size());
    CloseClipboard();
    HeadlessAnswer("can't lock lipboard data", IDOK);
    EXPECT_EQ(ReadClipboardObjects(1), 0);

    // Copied in one copy, read in another through the clipboard file.
    char dir[] = "/tmp/voskmar-objclip-XXXXXX";
    // mkdtemp writes the final name over the X letters, so dir has to be a writable array and not
    // a pointer to a literal.
    ASSERT_NE(mkdtemp(dir), nullptr);
    UseClipboardFileForTest(dir);
    SetClipboardIdentityForTest(1);
    IndexNode* list = nullptr;
    PushIndex(&list, 2);
    PushIndex(&list, 0);
    CopyToClipboard(&gLevel, OBJ_LINEDEFS, list);
    FreeIndexList(&list);
    EXPECT_EQ(gClipboardHasOurData, 1);
    SetClipboardIdentityForTest(2);
    ASSERT_EQ(ReadClipboardObjects(1), 1);
    EXPECT_EQ(gPasteBuffer->lineDefCount, 2);
    EXPECT_EQ(gPasteBuffer->vertexCount, 4);
    EXPECT_EQ(gPasteBuffer->sectorCount, 1);
    EXPECT_TRUE(SelfContained(*gPasteBuffer));
    // The other copy does not clear what it did not put there.
    EmptyObjectClipboard();
    EXPECT_EQ(ReadClipboardObjects(0), 1);
    // Back as the copy that put the objects there, the same call does clear them, and the next
    // read finds nothing.
    SetClipboardIdentityForTest(1);
    EmptyObjectClipboard();
    EXPECT_EQ(ReadClipboardObjects(0), 0);

    // Held by another copy: busy.
    std::string path = std::string(dir) + "/clipboard";
    FILE* held = fopen(path.c_str(), "r+");
    ASSERT_NE(held, nullptr);
    // A flock lock belongs to the open file and not to the process, so this second handle shuts
    // the reader out just as another running editor would. Closing the handle releases the lock.
    ASSERT_EQ(flock(fileno(held), LOCK_EX), 0);
    HeadlessAnswer("Clipboard BUSY?", IDOK);
    EXPECT_EQ(ReadClipboardObjects(1), 0);
    fclose(held);
    std::filesystem::remove_all(dir);
}

}  // namespace
