// controltexture.cpp - the layout of the texture control file and the
// built-in texture control record of every game.
#include "common/controltexture.h"

#include <cstring>

// Holds the texture control record and builds its defaults for a chosen game. The field table
// gives the file layout and one full set of defaults, and a second table holds the names that
// differ by game. SetGameTextureControl applies the first and then writes the second over it, so
// the order of those steps matters. The names are matched to record fields by position alone,
// which ties the name lists, the slot pointers and the stair index together.
TextureControl gTextureControl;

#define C TextureControl
#define N(off, type, member, defs) CF_NUM(C, off, type, member, 1, defs)
// A name field takes 10 bytes in the file, which is why the offsets of neighbouring names below
// step by 10.
#define L(off, member, defs) CF_STR(C, off, CF_NAME, member, 10, 1, defs)

// Offsets are written by hand and must agree with the record. For example, stairToolTextures
// starts at 206 and holds four names of 10 bytes, so teleExitFloor follows at 246. Its default
// string separates the four names with "|".
static const ControlField kFields[] = {
    CF_STR(C, 0, CF_NAME, tag, 4, 1, "xTCF"),
    N(4, CF_U16, version, "4480"),
    N(6, CF_U16, size, "368"),
    CF_RESERVED(C, 8, reserved8, nullptr),
    N(12, CF_U16, reserved12, "0x6565"),
    N(14, CF_U16, defaultThing, "3004"),
    L(16, upperTexture, "MARBGRAY"),
    L(26, normalTexture, "MARBLE1"),
    L(36, lowerTexture, "MARBGRAY"),
    L(46, floorFlat, "FLOOR4_8"),
    L(56, ceilingFlat, "FLAT4"),
    L(66, doorTexture, "BIGDOOR2"),
    L(76, doorTrack, "DOORTRAK"),
    L(86, doorCeiling, "FLAT20"),
    L(96, liftTexture, "SHAWN2"),
    L(106, poolBottom, "MFLR8_3"),
    L(116, poolSide, "PIPES"),
    L(126, pedestalTop, "FLAT17"),
    L(136, pedestalSide, "SLADWALL"),
    L(146, lightTopBottom, "GRNLITE1"),
    L(156, windowTopBottom, "FLOOR7_2"),
    L(166, stairCeiling, "FLAT4"),
    L(176, stairFloor, "FLAT5_4"),
    L(186, stairStep, "STONE4"),
    L(196, stairSide, "STONE5"),
    CF_STR(C, 206, CF_NAME, stairToolTextures, 10, 4, "FLAT4|FLAT5_4|STONE4|STONE5"),
    L(246, teleExitFloor, "GATE3"),
    L(256, teleExitCeiling, "TLITE6_5"),
    L(266, teleportSide, "SUPPORT3"),
    L(276, teleEntryFloor, "STEP1"),
    L(286, teleEntryCeiling, "GRNLITE1"),
    N(296, CF_U16, reserved296, "3004"),
    L(298, dupUpper, "MARBGRAY"),
    L(308, dupNormal, "MARBLE1"),
    L(318, dupLower, "MARBGRAY"),
    L(328, dupFloor, "FLOOR4_8"),
    L(338, dupCeiling, "FLAT4"),
    N(348, CF_I16, sectorLight, "128"),
    N(350, CF_I16, lightStep, "8"),
    N(352, CF_I16, floorHeight, "0"),
    N(354, CF_I16, ceilingHeight, "128"),
    N(356, CF_I16, heightStep, "8"),
    N(358, CF_I16, doorSpeed, "16"),
    N(360, CF_I16, doorDelay, "100"),
    N(362, CF_I16, liftSpeed, "8"),
    N(364, CF_I16, liftDelay, "50"),
    N(366, CF_U16, trailer, "0x6666"),
};

// The 368 must equal the end of the last field, the two-byte trailer at 366, and the default of
// the size field.
const ControlTable kTextureControlTable = {kFields, (int)(sizeof kFields / sizeof kFields[0]), 368};

// The names of one game, in the order of the slots from upperTexture to
// teleEntryCeiling, then the five dup names.
struct GameTextures {
    uint16_t defaultThing;
    // Kept apart from defaultThing because the two differ for Hexen (10030 and 68) and Strife (51
    // and 1).
    uint16_t reserved296;
    const char* names[24];
    // A null first entry means the game has no list of its own, and the first five of names are
    // used.
    const char* dup[5];
};

// Indexed directly by TextureGame, so the rows must stay in the order of that enumeration. The
// first row repeats defaults from kFields, and a change to one needs the same change in the other.
static const GameTextures kGameTextures[] = {
    // Doom II: the table's defaults.
    {3004,
     3004,
     {"MARBGRAY", "MARBLE1", "MARBGRAY", "FLOOR4_8", "FLAT4",    "BIGDOOR2", "DOORTRAK", "FLAT20",
      "SHAWN2",   "MFLR8_3", "PIPES",    "FLAT17",   "SLADWALL", "GRNLITE1", "FLOOR7_2", "FLAT4",
      "FLAT5_4",  "STONE4",  "STONE5",   "GATE3",    "TLITE6_5", "SUPPORT3", "STEP1",    "GRNLITE1"},
     {"MARBGRAY", "MARBLE1", "MARBGRAY", "FLOOR4_8", "FLAT4"}},
    // Doom: the door uses the Doom II door texture, track and ceiling
    // (BIGDOOR2, DOORTRAK, FLAT20), which Doom has as well.
    {3004,
     3004,
     {"MARBLE3", "MARBLE1", "MARBLE2", "FLOOR4_8", "FLAT4",    "BIGDOOR2", "DOORTRAK", "FLAT20",
      "SHAWN2",  "MFLR8_3", "DOORHI",  "FLAT17",   "SLADWALL", "CEIL1_2",  "FLOOR7_2", "FLAT4",
      "FLAT5_4", "STONE2",  "STONE2",  "GATE3",    "TLITE6_5", "SUPPORT3", "STEP1",    "TLITE6_5"},
     {"MARBLE3", "MARBLE1", "MARBLE3", "FLOOR4_8", "FLAT4"}},
    // Heretic
    {68,
     68,
     {"GRSTNPBV", "GRSTNPB",  "GRSTNPBW", "FLOOR19",  "FLOOR11",  "DOORWOOD", "WOODWL",  "FLAT504",
      "METL2",    "FLTWAWA1", "RCKSNMUD", "FLOOR08",  "GRSTNPBV", "FLAT500",  "FLOOR03", "FLAT509",
      "FLOOR03",  "LOOSERCK", "GRSTNPB",  "FLTTELE1", "FLOOR08",  "SQPEB1",   "FLOOR23", "FLOOR08"},
     {nullptr}},
    // Hexen
    {10030,
     68,
     {"PRTL02",  "PRTL02",  "PRTL02",   "F_047", "F_048",  "D_WD07",  "D_ENDBR", "F_073",
      "STEEL05", "X_005",   "FOREST01", "F_042", "PRTL04", "F_084",   "F_033",   "F_041",
      "F_078",   "T2_STEP", "FIRE07",   "F_061", "F_042",  "T2_STEP", "F_063",   "F_042"},
     {nullptr}},
    // Strife
    {51,
     1,
     {"CONCRT02", "CONCRT01", "CONCRT04", "F_TECH01", "F_BASHXL", "DORWS04",  "DORTRK01", "F_PIPING",
      "ELEVTR01", "F_WATR01", "PIPWAL02", "F_PIPING", "BOXMTL01", "F_1ALTAR", "F_DECK",   "F_TECH01",
      "F_RSTDEK", "STAIR05",  "IRON05",   "F_TELE1",  "F_TELE1",  "PLASTR08", "F_SHNMTL", "F_SHNMTL"},
     {nullptr}},
};

static void SetSlot(TextureSlot slot, const char* name)
{
    // Clearing the whole slot first removes the rest of a longer old name. At most 8 characters
    // are then copied, so "GRSTNPBV" fills bytes 0 to 7 and the bytes after it stay zero as the
    // end of the string.
    memset(slot, 0, sizeof(TextureSlot));
    memcpy(slot, name, strnlen(name, 8));
}

void SetGameTextureControl(TextureControl* t, TextureGame game)
{
    // There is no range check, so game must be one of the rows of kGameTextures.
    const GameTextures& g = kGameTextures[game];
    // Comes first because it fills the whole table's fields, names included. The tag, sizes,
    // light, heights, speeds and delays are not touched afterwards and are therefore the same for
    // every game.
    ApplyFieldDefaults(kTextureControlTable, t);
    t->defaultThing = g.defaultThing;
    t->reserved296 = g.reserved296;
    // The order here must match names in GameTextures; swapping two pointers would put a flat name
    // into a wall texture field without any error.
    TextureSlot* slots[24] = {&t->upperTexture,    &t->normalTexture,  &t->lowerTexture,    &t->floorFlat,
                              &t->ceilingFlat,     &t->doorTexture,    &t->doorTrack,       &t->doorCeiling,
                              &t->liftTexture,     &t->poolBottom,     &t->poolSide,        &t->pedestalTop,
                              &t->pedestalSide,    &t->lightTopBottom, &t->windowTopBottom, &t->stairCeiling,
                              &t->stairFloor,      &t->stairStep,      &t->stairSide,       &t->teleExitFloor,
                              &t->teleExitCeiling, &t->teleportSide,   &t->teleEntryFloor,  &t->teleEntryCeiling};
    for (int i = 0; i < 24; i++)
        SetSlot(*slots[i], g.names[i]);
    // Index 15 is stairCeiling in the slot order, followed by floor, step and side. For Heretic
    // this gives FLAT509, FLOOR03, LOOSERCK and GRSTNPB.
    for (int i = 0; i < 4; i++)  // the stair tool starts from the stair names
        SetSlot(t->stairToolTextures[i], g.names[15 + i]);
    // Most games repeat the first five names for the O command.
    const char* const* dup = g.dup[0] ? g.dup : g.names;
    // Same order as the first five slots, which lets names stand in for dup. Doom needs its own
    // list because its dupLower is MARBLE3 while its lowerTexture is MARBLE2.
    TextureSlot* dupSlots[5] = {&t->dupUpper, &t->dupNormal, &t->dupLower, &t->dupFloor, &t->dupCeiling};
    for (int i = 0; i < 5; i++)
        SetSlot(*dupSlots[i], dup[i]);
}
