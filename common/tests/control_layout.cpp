// The byte layout of the five control files: every table covers its file
// without gaps or overlaps and agrees with the live record, and the
// built-in records give the bytes the files carry at their fixed offsets.
#include <cstring>

#include "common/controldisplay.h"
#include "common/controlio.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/controltoolbar.h"
#include "common/tests/control_fixture.h"

namespace {

struct KindCase {
    const ControlKind* kind;
    const char* tag;
    uint16_t version;
    uint16_t size;
};

const KindCase kKinds[] = {
    {&kChkKind, "xCHK", 4496, 2750}, {&kPrjKind, "xPRJ", 4483, 44526}, {&kCfgKind, "xCFG", 4483, 486},
    {&kTcfKind, "xTCF", 4480, 368},  {&kTolKind, "xTOL", 4384, 6734},
};

// Walks a table: the rows in order cover 0..fileSize exactly, and each
// member is as big as the bytes it stands for. Returns the rows checked.
int CheckTableCovers(const ControlTable& table, const char* what)
{
    size_t next = 0;
    int rows = 0;
    for (int i = 0; i < table.fieldCount; i++) {
        const ControlField& f = table.fields[i];
        EXPECT_EQ(f.fileOffset, next) << what << " " << f.name << ": gap or overlap";
        size_t bytes = (size_t)f.width * f.count;
        if (f.type == CF_RECORD) {
            EXPECT_EQ(f.width, f.sub->fileSize) << what << " " << f.name;
            EXPECT_EQ(f.memberSize, f.memberStride * f.count) << what << " " << f.name;
            rows += CheckTableCovers(*f.sub, f.name);
        } else {
            EXPECT_EQ(f.memberSize, bytes) << what << " " << f.name << ": member size";
        }
        next = f.fileOffset + bytes;
        rows++;
    }
    EXPECT_EQ(next, table.fileSize) << what << ": table does not end at the record's size";
    return rows;
}

}  // namespace

TEST(ControlLayout, EveryTableCoversItsFileExactly)
{
    for (const KindCase& k : kKinds) {
        EXPECT_EQ(k.kind->table->fileSize, k.size) << k.tag;
        EXPECT_GT(CheckTableCovers(*k.kind->table, k.tag), 0);
    }
    EXPECT_EQ(kToolButtonTable.fileSize, 280);
    EXPECT_EQ(kColormapNameEntryTable.fileSize, 14);
}

TEST_F(ControlFileTest, BuiltInRecordsCarryTheirFrame)
{
    const void* records[] = {&gEditorSettings, &gProject, &gDisplayConfig, &gTextureControl, &gToolBarFiles[1]};
    for (int i = 0; i < 5; i++) {
        std::vector<uint8_t> b = ImageOf(*kKinds[i].kind, records[i]);
        EXPECT_EQ(TextAt(b, 0, 4), kKinds[i].tag);
        EXPECT_EQ(U16At(b, 4), kKinds[i].version) << kKinds[i].tag;
        EXPECT_EQ(U16At(b, 6), kKinds[i].size) << kKinds[i].tag;
        EXPECT_EQ(U16At(b, kKinds[i].size - 2), 0x6666) << kKinds[i].tag;
    }
}

// Offsets and bytes taken from the record descriptions.
struct ByteCase {
    size_t offset;
    std::vector<uint8_t> bytes;
};

TEST_F(ControlFileTest, BuiltInEditorSettingsBytes)
{
    std::vector<uint8_t> b = ImageOf(kChkKind, &gEditorSettings);
    const ByteCase cases[] = {
        {148, {0x00, 0x08, 0x00, 0x08}},        // reserved
        {154, {100, 0}},                        // previewLineLimit
        {158, {0x00, 0x00, 0x00, 0x41}},        // zoomZUpper 8.0f
        {182, {0, 0, 0, 0, 0, 0, 0xE0, 0x3F}},  // vertexMergeTolerance 0.5
        {214, {0xCD, 0xCC, 0xCC, 0x3D}},        // numberKeyZoom[0] 0.1f
        {254, {8, 0, 0, 0, 1, 0}},              // granularity, reserved, solid 0, pwad palette 1
        {298, {0x01, 0x00}},                    // reserved
        {332, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {366, {0x01, 0x00}},                           // reserved, keepExtraVertexDrawing
        {442, {1, 0, 2, 0, 3, 0}},                     // first three sounds
        {464, {12, 0}},                                // toolBarModeErrorSound
        {484, {0x00, 0x08, 0x00, 0xD0, 0x07, 0x00}},   // reserved, textureSizeLimit 512000
        {494, {1, 0, 1, 0, 1, 0, 1, 0, 0xF4, 0x01}},   // reserved, undoEnabled, undoDepth 500
        {552, {0x02, 0x80, 0xFE, 0x7F}},               // xAlignMin -32766, xAlignMax
        {648, {0x26, 0x00, 0x1E, 0x00, 1, 0, 1}},      // reserved, 3D screen, load all, wait
        {660, {0xFF, 0xFF, 0xFF, 0xFF, 0x20, 0x03}},   // -1, -1, 800
        {1810, {1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0}},  // shown flags, border of bar 0
        {1830, {3, 0, 3, 0, 2, 0, 2, 0, 2, 0}},        // tool bar styles
        {2480, {0x9C, 0xFF, 0xFF, 0xFF}},              // mainWindowRect left -100
        {2512, {0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {2632, {0x9C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},  // last dialog place
        {2736, {35, 0, 0, 0, 10, 0, 0, 0, 0x1E, 0, 0, 0, 0x66, 0x66}},
    };
    for (const ByteCase& c : cases) {
        for (size_t i = 0; i < c.bytes.size(); i++)
            EXPECT_EQ(b[c.offset + i], c.bytes[i]) << "offset " << c.offset + i;
    }
    EXPECT_EQ(TextAt(b, 20, 128), dir + "DOOM2.PRJ");
    EXPECT_EQ(TextAt(b, 714, 128), "c:/R3Vosk/bin/R3Vosk.EXE");
    const char* bars[5] = {"ToolTop.TOL", "ToolGeneral.TOL", "ToolPrefabs.TOL", "ToolTutorial.TOL",
                           "ToolBarControl.TOL"};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(TextAt(b, 1840 + 128 * i, 128), bars[i]);
    // The names other parts use are the record's fields.
    EXPECT_EQ(&gGridSize, &gEditorSettings.gridSize);
    EXPECT_EQ(gGridSize, 8);
    EXPECT_EQ(gEditMode, 8);
}

TEST_F(ControlFileTest, BuiltInProjectBytes)
{
    std::vector<uint8_t> b = ImageOf(kPrjKind, &gProject);
    EXPECT_EQ(U16At(b, 7860), 0x6565);   // midTrailer before the first write
    EXPECT_EQ(U16At(b, 34122), 0x6565);  // reserved word
    EXPECT_EQ(U16At(b, 92), 2);          // toolRunFlags
    EXPECT_EQ(U16At(b, 110 + 16), 1);    // toolShowMode[8]
    EXPECT_EQ(TextAt(b, 128 + 80 * 8, 80), "Custom Nodebuilder (modify parms to suit)");
    EXPECT_EQ(TextAt(b, 2000 + 128 * 8, 128), "-rz ~vosk.wad %level -o $pwad ");
    EXPECT_EQ(TextAt(b, 3152, 128), dir);
    EXPECT_EQ(TextAt(b, 3152 + 128 * 3, 128), "");
    EXPECT_EQ(TextAt(b, 4464, 128), dir + "DOOM2.TCF");
    EXPECT_EQ(TextAt(b, 4720, 128), dir + "Prefabs/");
    EXPECT_EQ(TextAt(b, 4976, 128), "/usr/share/games/doom/freedoom2.wad");
    EXPECT_EQ(TextAt(b, 5676, 200), ":");
    EXPECT_EQ(TextAt(b, 5876 + 128 * 7, 128), "FRAGGLE.fs");
    EXPECT_EQ(b[5616], 4);
    EXPECT_EQ(b[5648], 1);  // testShortFileNames
    // Every COLORMAP entry is free: 14-byte steps of kind 0xFFFC.
    for (int e = 0; e < 50; e++) {
        EXPECT_EQ(U16At(b, 7160 + 14 * e), 0xFFFC) << e;
        EXPECT_EQ(I32At(b, 7162 + 14 * e), 0) << e;
    }
    // -32666.0 as a double.
    const uint8_t origin[8] = {0, 0, 0, 0, 0x80, 0xE6, 0xDF, 0xC0};
    EXPECT_EQ(memcmp(&b[34], origin, 8), 0);
    EXPECT_EQ(memcmp(&b[42], origin, 8), 0);
}

TEST_F(ControlFileTest, BuiltInTextureControlBytes)
{
    std::vector<uint8_t> b = ImageOf(kTcfKind, &gTextureControl);
    EXPECT_EQ(U16At(b, 12), 0x6565);
    EXPECT_EQ(U16At(b, 14), 3004);
    EXPECT_EQ(U16At(b, 296), 3004);
    // An 8-character name fills its slot with no NUL before the ninth byte;
    // bytes 9 and 10 stay zero.
    EXPECT_EQ(memcmp(&b[66], "BIGDOOR2\0\0", 10), 0);
    EXPECT_EQ(memcmp(&b[76], "DOORTRAK\0\0", 10), 0);
    EXPECT_EQ(memcmp(&b[86], "FLAT20\0\0\0\0", 10), 0);
    EXPECT_EQ(memcmp(&b[206], "FLAT4\0\0\0\0\0FLAT5_4\0\0\0", 20), 0);
    EXPECT_EQ(TextAt(b, 338, 10), "FLAT4");
    const int16_t numbers[9] = {128, 8, 0, 128, 8, 16, 100, 8, 50};
    for (int i = 0; i < 9; i++)
        EXPECT_EQ((int16_t)U16At(b, 348 + 2 * i), numbers[i]);
}

TEST_F(ControlFileTest, BuiltInDisplayBytes)
{
    std::vector<uint8_t> b = ImageOf(kCfgKind, &gDisplayConfig);
    EXPECT_EQ(U16At(b, 14), 4);
    EXPECT_EQ(U16At(b, 18), 251);
    EXPECT_EQ(U16At(b, 20), 255);
    EXPECT_EQ(U16At(b, 22), 0);
    EXPECT_EQ(U16At(b, 26), 182);
    EXPECT_EQ(memcmp(&b[28], "\x07\x00\x03\x00", 4), 0);
    EXPECT_EQ((uint32_t)I32At(b, 32), 0x5A805F9Fu);
    // Every role of the colour page at its own offset.
    for (const DisplayRole& r : kDisplayRoles)
        EXPECT_EQ((int16_t)U16At(b, r.offset), r.defaultColor) << r.label;
    EXPECT_EQ(U16At(b, 100), 19);  // map text colour
    EXPECT_EQ(U16At(b, 102), 15);  // contrast text colour
    EXPECT_EQ(gDisplayConfig.roleColors[ROLE_MAP_BACK], 59);
    // Palette mapping: entries 0, 29, 30, 60-63.
    EXPECT_EQ(U16At(b, 164), 0);
    EXPECT_EQ(U16At(b, 164 + 2 * 29), 88);
    EXPECT_EQ(U16At(b, 164 + 2 * 30), 0);
    EXPECT_EQ(U16At(b, 164 + 2 * 60), 108);
    EXPECT_EQ(U16At(b, 164 + 2 * 63), 98);
    // Colours: 3 (115,115,255), 39 the last green, 56, 63.
    EXPECT_EQ(memcmp(&b[292 + 3 * 3], "\x73\x73\xFF", 3), 0);
    EXPECT_EQ(memcmp(&b[292 + 39 * 3], "\x00\xAF\x00", 3), 0);
    EXPECT_EQ(memcmp(&b[292 + 56 * 3], "\xFF\xFF\x36", 3), 0);
    EXPECT_EQ(memcmp(&b[292 + 63 * 3], "\x7F\x7F\x7F", 3), 0);
}

TEST_F(ControlFileTest, BuiltInToolBarBytes)
{
    std::vector<uint8_t> general = ImageOf(kTolKind, &gToolBarFiles[1]);
    EXPECT_EQ(I32At(general, 8), 0);
    EXPECT_EQ(TextAt(general, 12, 20), "Scroll Up");
    EXPECT_EQ(I32At(general, 12 + 20), 38);
    EXPECT_EQ(I32At(general, 12 + 280 * 23 + 20), 1010);           // the last button
    EXPECT_EQ(TextAt(general, 12 + 280 * 22, 20), "Prefab Menu");  // 1009, F9
    std::vector<uint8_t> tutorial = ImageOf(kTolKind, &gToolBarFiles[3]);
    EXPECT_EQ(TextAt(tutorial, 12, 20), "-- empty Tool3 --");
    EXPECT_EQ(TextAt(tutorial, 12 + 280, 20), "");
}

TEST_F(ControlFileTest, ReservedBytesSurviveReadAndWrite)
{
    // Every reserved range of every kind gets bytes of its own; a read and
    // a write must give the same file back.
    const void* records[] = {&gEditorSettings, &gProject, &gDisplayConfig, &gTextureControl, &gToolBarFiles[1]};
    void* live[] = {&gEditorSettings, &gProject, &gDisplayConfig, &gTextureControl, &gToolBarFiles[1]};
    for (int k = 0; k < 5; k++) {
        const ControlKind& kind = *kKinds[k].kind;
        std::vector<uint8_t> image = ImageOf(kind, records[k]);
        for (int i = 0; i < kind.table->fieldCount; i++) {
            const ControlField& f = kind.table->fields[i];
            if (f.type == CF_BYTES) {
                for (int j = 0; j < f.count; j++)
                    image[f.fileOffset + j] = (uint8_t)(0xA0 + i + j);
            }
        }
        std::string name = std::string("KEEP.") + kind.kind;
        WriteBytes(name, image);
        ASSERT_EQ(ReadControlFile(nullptr, kind.kind, name.c_str(), live[k], kind.size, kind.version, nullptr), 1)
            << kind.kind;
        std::string copy = std::string("COPY.") + kind.kind;
        ASSERT_EQ(SaveControlFile(kind.kind, copy.c_str(), live[k], kind.size, nullptr), 1);
        EXPECT_EQ(FileBytes(copy), image) << kind.kind;
    }
}
