// opt.cpp - the game definition file reader.
#include "core/opt.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "core/gamedefs_project.h"
#include "core/gamedefs_text.h"
#include "core/memory.h"
#include "common/controlfile.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "common/utils.h"

// --- keyword tables ---

const OptKeyword gColourKeywords[] = {
    {1, "BLUE"},         {2, "GREEN"},         {3, "CYAN"},          {4, "RED"},          {5, "MAGENTA"},
    {6, "BROWN"},        {7, "LIGHTGRAY"},     {8, "DARKGRAY"},      {9, "LIGHBLUE"},     {10, "LIGHTGREEN"},
    {11, "LIGHTCYAN"},   {12, "LIGHTRED"},     {13, "LIGHTMAGENTA"}, {14, "YELLOW"},      {15, "WHITE"},
    {16, "GRAY"},        {17, "DARKERGRAY"},   {18, "DARKRED"},      {19, "DARKGREEN"},   {20, "DARKBLUE"},
    {21, "DARKMAGENTA"}, {22, "ORANGE"},       {23, "LIGHTBROWN"},   {24, "SALMON"},      {25, "LIGHTYELLOW"},
    {26, "LIGHTERBLUE"}, {27, "LIGHTERGREEN"}, {28, "LIGHTERRED"},   {29, "LIGHTERGRAY"}, {0, nullptr},
};

const OptKeyword gShapeKeywords[] = {
    {0, "DEFAULT"}, {1, "ROUND"}, {2, "SQUARE"}, {3, "TRIANGLE"}, {4, "PLUS"}, {5, "CHAR"}, {0, nullptr},
};

// Property words for things. "Skip" and "DELETE" are instructions to ReadThingEntry: the first
// leaves the row's kind as it is, the second turns the row into a spare one. "None" is a real
// value and sets the kind to 0.
const OptKeyword gThingPropertyKeywords[] = {
    {0x1111, "DELETE"},
    {0, "None"},
    {0x1112, "Skip"},
    {0x100E, "Teleport"},
    {0x1001, "PlayerStart1"},
    {0x1002, "PlayerStart2"},
    {0x1003, "PlayerStart3"},
    {0x1004, "PlayerStart4"},
    {0x1005, "PlayerStart5"},
    {0x1006, "PlayerStart6"},
    {0x1007, "PlayerStart7"},
    {0x1008, "PlayerStart8"},
    {0x1009, "PlayerStart"},
    {0x1000, "DeathMatch"},
    {0x100A, "Enemy"},
    {0x200C, "ANYKey"},
    {0x2001, "RedKey"},
    {0x2002, "BlueKey"},
    {0x2003, "YellowKey"},
    {0x2005, "RedSkull"},
    {0x2006, "BlueSkull"},
    {0x2007, "YellowSkull"},
    {0x2008, "RedAny"},
    {0x2009, "BlueAny"},
    {0x200A, "YellowAny"},
    {0x200B, "ALLKeys"},
    {46, "Custom"},
    {1, "Sound"},
    {2, "SoundSeq"},
    {3, "Ambient"},
    {4, "MapSpot"},
    {5, "MapSpotGrav"},
    {6, "PolyObj"},
    {7, "PolyObjCrush"},
    {8, "PolyAnchor"},
    {9, "Hate"},
    {10, "Fountain"},
    {11, "Sparks"},
    {12, "Bridge"},
    {13, "Slope"},
    {14, "Decal"},
    {15, "CameraAiming"},
    {16, "CameraSecurity"},
    {17, "CameraMoving"},
    {18, "PATROLPOINT"},
    {19, "PATROLSpecial"},
    {20, "PathFollow"},
    {21, "Water"},
    {22, "Push"},
    {23, "Pull"},
    {24, "Action"},
    {25, "Actor"},
    {26, "SkyBoxSilence"},
    {27, "SkyBoxPick"},
    {28, "SkyBoxView"},
    {29, "ActorMover"},
    {30, "InterPolPoint"},
    {31, "InterPolSpecial"},
    {32, "EyesAboveFloor"},
    {33, "EyesBelowFloor"},
    {34, "EyesAboveCeiling"},
    {35, "EyesBelowCeiling"},
    {36, "SlopeFloorHERE"},
    {37, "SlopeCeilHERE"},
    {38, "SetFloorSLOPE"},
    {39, "SetCeilSLOPE"},
    {40, "CopyFloorPLANE"},
    {41, "CopyCeilPLANE"},
    {42, "SecretTrigger"},
    {43, "3DBOX"},
    {44, "DECORATE"},
    {45, "3DFLOOR"},
    {0, nullptr},
};

// First word of a linedef entry. "DELETE" stands in this table and not among the line properties,
// so a linedef entry is deleted by its first word.
const OptKeyword gFloorPropertyKeywords[] = {
    {0x1111, "DELETE"},     {0, "None"},
    {0x1112, "Skip"},       {0x4001, "RaiseDoor"},
    {0x8001, "RaiseFloor"}, {0x8002, "LowerFloor"},
    {0x2001, "RaiseCeil"},  {0x2002, "LowerCeil"},
    {0x1001, "RaiseStair"}, {3, "RaiseLower"},
    {0, nullptr},
};

const OptKeyword gLinePropertyKeywords[] = {
    {0, "None"},           {0x1112, "Skip"},        {0x100E, "Teleport"},  {0x200C, "ANYKey"},
    {0x2001, "RedKey"},    {0x2002, "BlueKey"},     {0x2003, "YellowKey"}, {0x2005, "RedSkull"},
    {0x2006, "BlueSkull"}, {0x2007, "YellowSkull"}, {0x2008, "RedAny"},    {0x2009, "BlueAny"},
    {0x200A, "YellowAny"}, {0x200B, "ALLKeys"},     {0x3001, "Script"},    {0, nullptr},
};

// "None" and "NoTag" both give 0, and FindKeyword takes either. The end of the table is told by
// the null name, so further rows with code 0 may stand anywhere before it.
const OptKeyword gTagKindKeywords[] = {
    {0, "None"},      {0x1112, "Skip"},  {1, "SectorTag"},    {2, "LineTag"},    {8, "LineID"},
    {32, "LineTID"},  {64, "ScriptTag"}, {128, "LinePolyID"}, {16, "OptionTag"}, {0, "NoTag"},
    {0x8000, "Exit"}, {4, "DummyTag"},   {0, nullptr},
};

const OptKeyword gSectorPropertyKeywords[] = {{0x1111, "DELETE"}, {0, nullptr}};

// The codes are header numbers: ReadCategoryLine looks for the same value as a row number in the
// type table and as an id in the category menu. A code changed here must change in both.
const OptKeyword gThingCategoryKeywords[] = {
    {0xFFFF8002, "PlayerStart"},  {0xFFFF8006, "Keys"},
    {0xFFFF8008, "Equipment"},    {0xFFFF8004, "Weapons"},
    {0xFFFF8005, "Ammunition"},   {0xFFFF8003, "Enemies"},
    {0xFFFF8009, "Decorations"},  {0xFFFF800A, "LightSources"},
    {0xFFFF800B, "Corpses"},      {0xFFFF800C, "HangingCorpses"},
    {0xFFFF8016, "AmbientSound"}, {0xFFFF0101, "Decorate1"},
    {0xFFFF0102, "Decorate2"},    {0xFFFF0103, "Decorate3"},
    {0xFFFF0104, "Decorate4"},    {0xFFFF0105, "Decorate5"},
    {0xFFFF0106, "Decorate6"},    {0xFFFF0107, "Decorate7"},
    {0xFFFF0108, "Decorate8"},    {0, nullptr},
};

const OptKeyword gLineDefCategoryKeywords[] = {
    {0xFFFF8001, "DoorKeys"},
    {0xFFFF8003, "DoorOpen"},
    {0xFFFF8004, "DoorClose"},
    {0xFFFF8005, "Ceilings"},
    {0xFFFF8006, "Crushers"},
    {0xFFFF8008, "FloorRaiseCeiling"},
    {0xFFFF8009, "FloorRaiseFloor"},
    {0xFFFF800A, "FloorLower"},
    {0xFFFF8007, "Stairs"},
    {0xFFFF800B, "LiftsMoving"},
    {0xFFFF800C, "Lights"},
    {0xFFFF800D, "Teleport"},
    {0xFFFF800E, "Door"},
    {0xFFFF800F, "Poly"},
    {0xFFFF8010, "LineThing"},
    {0xFFFF8011, "Scripts"},
    {0, nullptr},
};

// Some words share a code, so "Lights" and "Damage", for instance, lead to the same header row.
const OptKeyword gSectorCategoryKeywords[] = {
    {0xFFFF8001, "Lights"},  {0xFFFF8002, "HealthDamage"}, {0xFFFF8003, "SecretOther"}, {0xFFFF8001, "Damage"},
    {0xFFFF8002, "Scrolls"}, {0xFFFF8003, "Wind"},         {0xFFFF8004, "Stairs"},      {0, nullptr},
};

namespace {

// Ignores case and returns the first match. The wide signed result keeps -1 for "not found" apart
// from every code, including 0 and large ones such as 0xFFFF8002.
int64_t FindKeyword(const OptKeyword* table, const char* word)
{
    for (; table->name; table++)
        if (strcasecmp(table->name, word) == 0)
            return table->code;
    return -1;
}

}  // namespace

int64_t FindColourKeyword(const char* word) { return FindKeyword(gColourKeywords, word); }
int64_t FindShapeKeyword(const char* word) { return FindKeyword(gShapeKeywords, word); }
int64_t FindThingPropertyKeyword(const char* word) { return FindKeyword(gThingPropertyKeywords, word); }
int64_t FindFloorPropertyKeyword(const char* word) { return FindKeyword(gFloorPropertyKeywords, word); }
int64_t FindLinePropertyKeyword(const char* word) { return FindKeyword(gLinePropertyKeywords, word); }
int64_t FindTagKindKeyword(const char* word) { return FindKeyword(gTagKindKeywords, word); }

// --- saved copies ---

namespace {

struct SavedTable {
    // Kept so that a restore writes to the table that was saved, even if the category getters hand
    // out another one by then.
    void* address;  // the table the copy came from
    void* copy;     // heap copy of the rows up to and with the end row
    int32_t bytes;
};

// Slots 0 to 2 hold the thing, linedef and sector types, slots 3 to 5 the category menus in the
// same order. A null copy marks an empty slot.
SavedTable sSaved[6];

void SaveOne(SavedTable* saved, void* table, int32_t bytes)
{
    saved->address = table;
    saved->copy = MemAlloc(bytes);
    saved->bytes = bytes;
    std::memcpy(saved->copy, table, bytes);
}

}  // namespace

void SaveBuiltInTables()
{
    // Old copies are released first, since SaveOne overwrites the slots without freeing what they
    // hold.
    FreeOptTables();
    // The extra row is the end row. Having it in the copy means a restore also puts the end of the
    // table back where it was.
    SaveOne(&sSaved[0], gThingTypes, (CountTypeRows(gThingTypes) + 1) * (int32_t)sizeof(ThingType));
    SaveOne(&sSaved[1], gLineDefTypes, (CountTypeRows(gLineDefTypes) + 1) * (int32_t)sizeof(LineDefType));
    SaveOne(&sSaved[2], gSectorTypes, (CountTypeRows(gSectorTypes) + 1) * (int32_t)sizeof(SectorType));
    TypeCategory* cats[3] = {GetThingCategories(), GetLineDefCategories(), GetSectorCategories()};
    for (int i = 0; i < 3; i++)
        SaveOne(&sSaved[3 + i], cats[i], (CountCategoryRows(cats[i]) + 1) * (int32_t)sizeof(TypeCategory));
}

void RestoreBuiltInTables()
{
    // Does nothing for empty slots, so the first reading, before anything has been saved, leaves
    // the tables as they are. The copies stay in place and can be restored again.
    for (SavedTable& saved : sSaved)
        if (saved.copy)
            std::memcpy(saved.address, saved.copy, saved.bytes);
}

void FreeOptTables()
{
    for (SavedTable& saved : sSaved) {
        MemFree(saved.copy);
        // Clearing the slot keeps a later restore from reading freed memory and a second call from
        // freeing the copy twice.
        saved = SavedTable{};
    }
}

// --- small helpers ---

void CopyTrimmed(char* dst, const char* src, int n, int width)
{
    // Takes at most width characters and drops blanks from the end, but keeps at least one
    // character of a text that is all blanks.
    int len = n < width ? n : width;
    while (len > 1 && src[len - 1] == ' ')
        len--;
    std::memcpy(dst, src, len);
    // Fills to width + 1 bytes, so dst must be that large. For "Keys" with two blanks behind it
    // and width 6, four characters are copied and three zeros follow.
    std::memset(dst + len, 0, width - len + 1);
}

void NumberCategoryMenu(TypeCategory* categories)
{
    // Rows are numbered 1 to 9 and go on with A, so the tenth row gets A. Separators use up no
    // key.
    char key = '1';
    for (TypeCategory* row = categories; row->id != 0; row++) {
        if (row->id == CATEGORY_SEPARATOR)
            continue;
        // A row whose key place holds x, y or z ends the numbering, and it and all rows after it
        // keep the keys they have.
        char current = row->menuText[1];
        if (current == 'x' || current == 'y' || current == 'z')
            return;
        row->menuText[1] = key;
        key = key == '9' ? 'A' : (char)(key + 1);
    }
}

void SetCategoryMenuName(TypeCategory* row, const char* name)
{
    // The first five characters belong to the key part, in which NumberCategoryMenu writes at
    // position 1; the name starts at 5, and the field size is cut by the same 5.
    PutFieldText(row->menuText + 5, sizeof row->menuText - 5, name);
}

void CollapseTypeDescriptions()
{
    for (ThingType* t = gThingTypes; t->number != TYPE_TABLE_END; t++)
        CollapseBlanks(t->description);
    for (LineDefType* l = gLineDefTypes; l->number != TYPE_TABLE_END; l++)
        CollapseBlanks(l->description);
    for (SectorType* s = gSectorTypes; s->number != TYPE_TABLE_END; s++)
        CollapseBlanks(s->description);
}

// --- the reader ---

namespace {

// Info message windows with centred lines.
constexpr uint16_t kOptBox = (uint16_t)MSGW_INFO | (uint16_t)MSGW_CENTER_LINES;

// The three sections with tables must stay together and in this order, because SectionIndex turns
// them into 0, 1 and 2 for the arrays of OptReader and for kSectionWord.
enum Section { SECTION_NONE, SECTION_THINGS, SECTION_LINEDEFS, SECTION_SECTORS, SECTION_COLORMAPS };

constexpr int kLineBuffer = 255;
// The limits count characters without the closing zero, so each buffer is declared one larger.
// Longer texts and words are cut, not refused.
constexpr int kTextLimit = 73;
constexpr int kWordLimit = 34;
// Just enough for the longest linedef entry: three properties, a colour and five values make nine
// words. Further words are ignored.
constexpr int kMaxWords = 9;

// One parsed entry line.
struct OptEntry {
    uint32_t number;
    char text1[kTextLimit + 1];
    char text2[kTextLimit + 1];
    char words[kMaxWords][kWordLimit + 1];
    int wordCount;
};

struct OptReader {
    HWND owner;
    Section section;
    // Per section kind (things, linedefs, sectors).
    int newCategoryCount[3];
    // Counts each entry that found no room in a new category; the message appears for the first
    // one only, the total in the summary.
    int tooManyNew[3];
    // A flag and not a count: set to 1 by the first entry that has no category, which also keeps
    // the message from coming again.
    int missingCategory[3];
    // Kept separate from newCategory, since PlaceNewEntry tries the existing category first and
    // falls back to the new one.
    int existingCategory;  // table index of the current existing category header, -1 none
    uint32_t newCategory;  // header number of the current new category, 0 none
};

const char* const kSectionWord[3] = {"Thing", "LineDef", "Sector"};

// Valid only for things, linedefs and sectors; ReadOptLine turns away the other two before
// anything here is reached.
int SectionIndex(Section s) { return s - SECTION_THINGS; }

void ShowOptError(HWND owner, const char* a, const char* b, const char* c = nullptr, const char* d = nullptr,
                  const char* e = nullptr, const char* f = nullptr, const char* g = nullptr)
{
    // The list of lines ends with a null, so blank lines are passed as empty strings.
    MessageWindow(owner, kOptBox, "OPT errors", a, b, c, d, e, f, g, nullptr);
}

// The rows of the section's table as a uniform view.
uint32_t RowNumber(Section s, int i)
{
    // Things have their own row type; linedef and sector rows can be reached through one
    // expression. Any section that is neither things nor linedefs reads the sector table.
    if (s == SECTION_THINGS)
        return gThingTypes[i].number;
    return (s == SECTION_LINEDEFS ? gLineDefTypes : gSectorTypes)[i].number;
}

const char* RowDescription(Section s, int i)
{
    if (s == SECTION_THINGS)
        return gThingTypes[i].description;
    return (s == SECTION_LINEDEFS ? gLineDefTypes : gSectorTypes)[i].description;
}

// Header rows sit in the type tables among the ordinary rows and are known by their upper 16 bits
// being all ones: 0xFFFF8002 is a header, 0x8002 is not. The end mark is excluded explicitly.
bool IsHeader(uint32_t number) { return (number & 0xFFFF0000u) == 0xFFFF0000u && number != TYPE_TABLE_END; }

int FindHeaderRow(Section s, uint32_t header)
{
    for (int i = 0; RowNumber(s, i) != TYPE_TABLE_END; i++)
        if (RowNumber(s, i) == header)
            return i;
    return -1;
}

// The first free slot after the header at index from; withinCategory stops
// at the next header.
int FindFreeSlot(Section s, int from, bool withinCategory)
{
    for (int i = from + 1; RowNumber(s, i) != TYPE_TABLE_END; i++) {
        // A new category may fill only its own rows. For an existing category the search runs on
        // past later headers to the end of the table.
        if (withinCategory && IsHeader(RowNumber(s, i)))
            return -1;
        // A description starting with x marks a free row. Headers are left out even if their text
        // starts that way, or an entry would overwrite the category itself.
        if (RowDescription(s, i)[0] == 'x' && !IsHeader(RowNumber(s, i)))
            return i;
    }
    return -1;
}

TypeCategory* SectionCategories(Section s)
{
    if (s == SECTION_THINGS)
        return GetThingCategories();
    return s == SECTION_LINEDEFS ? GetLineDefCategories() : GetSectorCategories();
}

const OptKeyword* SectionCategoryKeywords(Section s)
{
    if (s == SECTION_THINGS)
        return gThingCategoryKeywords;
    return s == SECTION_LINEDEFS ? gLineDefCategoryKeywords : gSectorCategoryKeywords;
}

// Where a new entry goes (step by step as the file's rules say); -1 none.
int PlaceNewEntry(OptReader* r, const char* line)
{
    int k = SectionIndex(r->section);
    char text[80];
    if (r->existingCategory >= 0) {
        // The search may leave the category, so an entry can land under a later header once its
        // own rows are full. Only when no free row remains behind the header does the message
        // appear and the new category get its turn.
        int slot = FindFreeSlot(r->section, r->existingCategory, false);
        if (slot >= 0)
            return slot;
        std::snprintf(text, sizeof text, "Too many %s entries for existing category.", kSectionWord[k]);
        ShowOptError(r->owner, text, "Starting with", line, "Put in next open slot");
    }
    // Reached with 0 before any category line, after a failed attempt to open a new category, or
    // when an existing category is full and none was opened.
    if (r->newCategory == 0) {
        if (!r->missingCategory[k]) {
            r->missingCategory[k] = 1;
            std::snprintf(text, sizeof text, "New entry with no %s category", kSectionWord[k]);
            ShowOptError(r->owner, text, line);
        }
        return -1;
    }
    int header = FindHeaderRow(r->section, r->newCategory);
    int slot = header >= 0 ? FindFreeSlot(r->section, header, true) : -1;
    if (slot < 0) {
        // The counter goes up for every entry turned away, but only the step from 0 to 1 shows the
        // message.
        if (r->tooManyNew[k]++ == 0) {
            std::snprintf(text, sizeof text, "Too Many New %s entries", kSectionWord[k]);
            ShowOptError(r->owner, text, "starting with", line);
        }
    }
    return slot;
}

// --- line parsing ---

// Copies the next run of non-blank characters (at most limit) into out;
// returns the position after it, or null when there is none.
const char* ReadWord(const char* p, char* out, int limit)
{
    p = SkipTextBlanks(p);
    int n = 0;
    while (*p && *p != ' ' && *p != '\t') {
        // Characters over the limit are dropped but still consumed, so the rest of a long word is
        // not read as the next word.
        if (n < limit)
            out[n++] = *p;
        p++;
    }
    out[n] = 0;
    return n ? p : nullptr;
}

// Reads a quoted text starting at the next double quote; returns the
// position after its closing quote, or null.
const char* ReadQuoted(const char* p, char* out, int limit)
{
    // Anything before the opening quote is skipped, so the texts need no fixed column.
    p = std::strchr(p, '"');
    if (!p)
        return nullptr;
    const char* end = std::strchr(p + 1, '"');
    if (!end)
        return nullptr;
    int n = (int)(end - p - 1);
    // Only the copy is shortened; the returned position is still behind the real closing quote,
    // which keeps the following fields in step.
    if (n > limit)
        n = limit;
    std::memcpy(out, p + 1, n);
    out[n] = 0;
    return end + 1;
}

int ParseEntryLine(const char* line, OptEntry* e)
{
    const char* p = SkipTextBlanks(line);
    char* end = nullptr;
    unsigned long value;
    // Base 10 is given outright, so a leading zero does not switch to octal: 010 is ten, while
    // 0x10 is sixteen.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        value = std::strtoul(p + 2, &end, 16);
    else
        value = std::strtoul(p, &end, 10);
    // The number must be followed by a blank, a tab, a quote or the line's end. Thus 12"TROO" is
    // accepted and 12abc is not.
    if (!end || end == p || (*end && *end != ' ' && *end != '\t' && *end != '"'))
        return 0;  // no readable number: the line has no place
    e->number = (uint32_t)value;
    p = end;
    p = ReadQuoted(p, e->text1, kTextLimit);
    // Both quoted texts are required and may not be empty; a line failing this is ignored by
    // ReadOptLine without a message.
    if (!p || !e->text1[0])
        return 0;
    p = ReadQuoted(p, e->text2, kTextLimit);
    if (!p || !e->text2[0])
        return 0;
    e->wordCount = 0;
    while (e->wordCount < kMaxWords) {
        const char* next = ReadWord(p, e->words[e->wordCount], kWordLimit);
        // A word beginning with a slash starts a remark. It has already been copied into the
        // array, but wordCount does not include it, so Word never returns it.
        if (!next || e->words[e->wordCount][0] == '/')
            break;
        e->wordCount++;
        p = next;
    }
    return 1;
}

const char* Word(const OptEntry& e, int i) { return i < e.wordCount ? e.words[i] : nullptr; }

// The sprite of an existing row ends at its first blank.
void CopySprite(char* dst, const char* src)
{
    // Eight characters and a closing zero, so dst needs 9 bytes. Clearing it first leaves nothing
    // of a longer earlier name.
    std::memset(dst, 0, 9);
    for (int i = 0; i < 8 && src[i] && src[i] != ' '; i++)
        dst[i] = src[i];
}

int ClampSize(const char* word)
{
    long v = std::strtol(word, nullptr, 10);
    // Negative numbers also end at the upper bound: 20 stays 20, while 500 and -5 both become 300.
    // A word that is no number gives 0.
    return (v > 300 || v < 0) ? 300 : (int)v;
}

// --- sections ---

void ReadThingEntry(OptReader* r, const OptEntry& e, const char* line)
{
    // -1 means "not given", and such a field is left as it is in the row. The words are read in
    // the order colour, radius, height, property, shape, label.
    int64_t colour = -1, kind = -1, shape = -1;
    int radius = -1, height = -1;
    char label[9] = {};
    bool hasLabel = false;
    if (Word(e, 0)) {
        colour = FindColourKeyword(Word(e, 0));
        if (Word(e, 1)) {
            radius = ClampSize(Word(e, 1));
            if (Word(e, 2))
                height = ClampSize(Word(e, 2));
            // From here the position floats, because property and shape may each be missing. For
            // RED 20 56 Enemy CHAR E, word 3 is the property, word 4 the shape and word 5 the
            // label; without Enemy, the last two move up one place.
            int w = 3;
            if (const char* prop = Word(e, w)) {
                kind = FindThingPropertyKeyword(prop);
                if (kind >= 0) {
                    w++;
                    if (Word(e, w) && FindShapeKeyword(Word(e, w)) >= 0)
                        shape = FindShapeKeyword(Word(e, w++));
                } else if (FindShapeKeyword(prop) >= 0) {
                    shape = FindShapeKeyword(Word(e, w++));
                } else {
                    // Only the property is lost: kind stays -1 and the rest of the entry is still
                    // stored.
                    ShowOptError(r->owner, "Thing with invalid Property", line, "", "=Property=", "", prop);
                }
                // A label counts only when this same entry names the CHAR shape. It is cut to 8
                // characters, and the zeroed array closes it.
                if (shape == SHAPE_CHAR && Word(e, w)) {
                    std::strncpy(label, Word(e, w), 8);
                    hasLabel = true;
                }
            }
        }
    }
    if (kind == OPT_SKIP)
        kind = -1;

    ThingType* row = nullptr;
    // Spare rows are passed over, so number 0 left behind by a deletion is not mistaken for a live
    // entry.
    for (ThingType* t = gThingTypes; t->number != TYPE_TABLE_END; t++)
        if (t->number == e.number && t->kind != KIND_SPARE) {
            row = t;
            break;
        }
    if (row) {
        if (kind == OPT_DELETE) {
            row->number = 0;
            // The leading x makes the row a free slot for FindFreeSlot, so a later entry can take
            // the place of a deleted one.
            PutFieldText(row->description, sizeof row->description, "xx BOOM spare");
            row->kind = KIND_SPARE;
            return;
        }
        CopySprite(row->sprite, e.text1);
    } else {
        if (kind == OPT_DELETE)
            return;  // nothing to delete
        int slot = PlaceNewEntry(r, line);
        if (slot < 0)
            return;
        row = &gThingTypes[slot];
        row->number = e.number;
        CopySprite(row->sprite, e.text1);
        // Stays this way unless the entry names a property below. A row left spare is not found by
        // number again, so a repeated number then takes another slot.
        row->kind = KIND_SPARE;
    }
    PutFieldText(row->description, sizeof row->description, e.text2);
    if (kind >= 0)
        row->kind = (uint32_t)kind;
    if (colour >= 0)
        row->colour = (uint16_t)colour;
    if (radius >= 0)
        row->radius = (uint16_t)radius;
    if (height >= 0)
        row->height = (uint16_t)height;
    if (shape >= 0)
        row->shape = (uint8_t)shape;
    if (hasLabel)
        PutFieldText(row->label, sizeof row->label, label);
}

// Looks up word i with the given finder. A missing word gives the fallback silently, an unknown
// one gives it after a message, so the entry is stored either way.
int64_t LinePropertyWord(OptReader* r, const OptEntry& e, int i, int64_t (*find)(const char*), const char* message,
                         int64_t fallback, const char* line)
{
    const char* word = Word(e, i);
    if (!word)
        return fallback;
    int64_t code = find(word);
    if (code < 0) {
        ShowOptError(r->owner, message, line, "", "=Property=", "", word);
        return fallback;
    }
    return code;
}

void ReadLineDefEntry(OptReader* r, const OptEntry& e, const char* line)
{
    // Defaults for an entry without words. Unlike in ReadThingEntry they are written over an
    // existing row; to keep a property, the entry has to say "Skip".
    int64_t floorProp = 0, lineProp = 0, tagKind = TAG_SECTOR;
    uint16_t colour = 0;
    uint8_t values[5] = {};
    if (Word(e, 0)) {
        floorProp = LinePropertyWord(r, e, 0, FindFloorPropertyKeyword, "Line with invalid Floor Property", 0, line);
        lineProp = LinePropertyWord(r, e, 1, FindLinePropertyKeyword, "Line with invalid Property", 0, line);
        tagKind = LinePropertyWord(r, e, 2, FindTagKindKeyword, "Line with invalid Tag Type", TAG_SECTOR, line);
        int w = 3;
        // The colour may be left out; the fourth word is then the first value. RED 1 2 gives
        // colour 4 and values 1, 2, 0, 0, 0, while 1 2 gives the same values and colour 0.
        if (Word(e, w) && FindColourKeyword(Word(e, w)) >= 0)
            colour = (uint16_t)FindColourKeyword(Word(e, w++));
        for (int v = 0; v < 5 && Word(e, w); v++, w++)
            values[v] = (uint8_t)std::strtol(Word(e, w), nullptr, 10);
    }

    LineDefType* row = nullptr;
    for (LineDefType* l = gLineDefTypes; l->number != TYPE_TABLE_END; l++)
        if (l->number == e.number) {
            row = l;
            break;
        }
    // In this project format an entry numbered 13 gets a row of its own each time and leaves the
    // rows already there unchanged. A DELETE still goes to the first existing one.
    if (row && e.number == 13 && ProjectZdoomHexenFormat() && floorProp != OPT_DELETE)
        row = nullptr;
    if (row) {
        if (floorProp == OPT_DELETE) {
            // As for things, the spare text starts with x and opens the row for new entries; the
            // properties are cleared along with it.
            row->number = 0;
            PutFieldText(row->description, sizeof row->description, "xx BOOM spare");
            row->floorProperty = 0;
            row->lineProperty = 0;
            row->colour = 0;
            return;
        }
        if (floorProp != OPT_SKIP)
            row->floorProperty = (uint16_t)floorProp;
        if (lineProp != OPT_SKIP)
            row->lineProperty = (uint32_t)lineProp;
        if (tagKind != OPT_SKIP)
            row->tagKind = (uint16_t)tagKind;
    } else {
        if (floorProp == OPT_DELETE)
            return;
        int slot = PlaceNewEntry(r, line);
        if (slot < 0)
            return;
        row = &gLineDefTypes[slot];
        row->number = e.number;
        row->floorProperty = (uint16_t)floorProp;
        row->lineProperty = (uint32_t)lineProp;
        row->tagKind = (uint16_t)tagKind;
    }
    // Reached by changed and new rows alike. Texts, values and colour have no "Skip", so they are
    // replaced even when the entry gives no values or colour.
    PutFieldText(row->description, sizeof row->description, e.text1);
    PutFieldText(row->shortText, sizeof row->shortText, e.text2);
    std::memcpy(row->values, values, sizeof values);
    row->colour = colour;
}

void ReadSectorEntry(OptReader* r, const OptEntry& e, const char* line)
{
    bool remove = Word(e, 0) && FindKeyword(gSectorPropertyKeywords, Word(e, 0)) == OPT_DELETE;
    SectorType* row = nullptr;
    for (SectorType* s = gSectorTypes; s->number != TYPE_TABLE_END; s++) {
        if (s->number != e.number)
            continue;
        // Rows added from the file carry KIND_SPARE in lineProperty. Passing over them lets one
        // number appear in several rows, and means that DELETE does not reach them.
        if (s->lineProperty == KIND_SPARE && s->description[0] != 'x')
            continue;  // a row this file filled
        row = s;
        break;
    }
    if (row) {
        if (remove) {
            // The number stays and only the first letter changes. That frees the row for other
            // entries, and a later entry with the same number can also find it and fill it again.
            row->description[0] = 'x';
            return;
        }
    } else {
        if (remove)
            return;
        int slot = PlaceNewEntry(r, line);
        if (slot < 0)
            return;
        row = &gSectorTypes[slot];
        row->number = e.number;
        row->lineProperty = KIND_SPARE;
    }
    PutFieldText(row->description, sizeof row->description, e.text1);
    PutFieldText(row->shortText, sizeof row->shortText, e.text2);
}

void PlaceSeparator(OptReader* r, const char* line)
{
    // A separator uses up a slot like any entry and is subject to the same category rules and
    // messages. Its text "-" no longer starts with x, so the slot counts as taken.
    int slot = PlaceNewEntry(r, line);
    if (slot < 0)
        return;
    if (r->section == SECTION_THINGS) {
        ThingType* row = &gThingTypes[slot];
        std::memset(row, 0, sizeof *row);
        row->number = TYPE_SEPARATOR;
        PutFieldText(row->description, sizeof row->description, "-");
        return;
    }
    LineDefType* row = &(r->section == SECTION_LINEDEFS ? gLineDefTypes : gSectorTypes)[slot];
    std::memset(row, 0, sizeof *row);
    row->number = TYPE_SEPARATOR;
    PutFieldText(row->description, sizeof row->description, "-");
}

void ReadCategoryLine(OptReader* r, const char* line)
{
    char text[kTextLimit + 1];
    const char* p = ReadQuoted(line, text, kTextLimit);
    if (!p || !text[0])
        return;
    char trimmed[kTextLimit + 1];
    // Trims within the text's own length, so the result fits a buffer of the same size as text.
    CopyTrimmed(trimmed, text, (int)std::strlen(text), (int)std::strlen(text));
    // Handled before the category state is touched, so entries after a separator continue in the
    // same category.
    if (std::strcmp(trimmed, "-") == 0) {
        PlaceSeparator(r, line);
        return;
    }
    r->existingCategory = -1;
    char keyword[kWordLimit + 1];
    bool hasKeyword = ReadWord(p, keyword, kWordLimit) != nullptr;
    int64_t id = hasKeyword ? FindKeyword(SectionCategoryKeywords(r->section), keyword) : -1;
    TypeCategory* cats = SectionCategories(r->section);
    if (id >= 0) {
        // An existing category needs its keyword and its header row in the type table. Then only
        // the menu name changes, and following entries are placed behind that header.
        int header = FindHeaderRow(r->section, (uint32_t)id);
        if (header >= 0) {
            r->existingCategory = header;
            for (TypeCategory* c = cats; c->id != 0; c++)
                if (c->id == (uint32_t)id) {
                    SetCategoryMenuName(c, trimmed);
                    break;
                }
            return;
        }
        // Reached when the keyword is known but the table has no such header. After the message
        // the line opens a new category, as does a line without a keyword or with an unknown one.
        int k = SectionIndex(r->section);
        char title[40];
        std::snprintf(title, sizeof title, "%s Category Error", kSectionWord[k]);
        if (r->section == SECTION_THINGS)
            MessageWindow(r->owner, kOptBox, title, "Category Keyword", keyword, "Not found", line, nullptr);
        else if (r->section == SECTION_LINEDEFS)
            MessageWindow(r->owner, kOptBox, title, "Category Keyword", "", keyword, "Not found", line, nullptr);
        else
            MessageWindow(r->owner, kOptBox, title, "Category Keyword", "", keyword, "Not found", "", line, nullptr);
    }
    // A new category: the first spare menu row (a hidden "xx" row of the
    // spare range; the fixed entries and the DECORATE rows are not spares).
    r->newCategory = 0;
    for (TypeCategory* c = cats; c->id != 0; c++) {
        // menuText[5] is the first letter of the name, and x there marks an unused row. Giving the
        // row its name takes it out of the search for the next category.
        if (c->id == CATEGORY_SEPARATOR || (c->id & 0xFFFFFF00u) != SPARE_CATEGORY_BASE || c->menuText[5] != 'x')
            continue;
        SetCategoryMenuName(c, trimmed);
        int k = SectionIndex(r->section);
        r->newCategoryCount[k]++;
        // The header number follows from the count: the first new category of a section gets
        // SPARE_CATEGORY_BASE + 1, the second + 2. The header rows in the type tables must be
        // numbered in step. With no spare row left, newCategory remains 0.
        r->newCategory = SPARE_CATEGORY_BASE + r->newCategoryCount[k];
        return;
    }
}

Section SectionOfHeader(const char* p)
{
    static const struct {
        const char* name;
        Section section;
    } kHeaders[] = {{"[THINGS]", SECTION_THINGS},
                    {"[LINEDEFS]", SECTION_LINEDEFS},
                    {"[SECTORS]", SECTION_SECTORS},
                    {"[COLORMAPS]", SECTION_COLORMAPS}};
    // Compares only the header's own length and ignores case, so text behind the closing bracket
    // does no harm.
    for (const auto& h : kHeaders)
        if (strncasecmp(p, h.name, std::strlen(h.name)) == 0)
            return h.section;
    return SECTION_NONE;
}

void ReadOptLine(OptReader* r, const char* p)
{
    if (*p == '[') {
        Section s = SectionOfHeader(p);
        // An unknown header is ignored and the section before it goes on.
        if (s == SECTION_NONE)
            return;
        r->section = s;
        // Categories do not carry over: existingCategory is an index into the old section's table
        // and would point at an unrelated row in the new one.
        r->existingCategory = -1;
        r->newCategory = 0;
        if (s == SECTION_COLORMAPS)
            MessageWindow(r->owner, kOptBox, "COLORMAPS", "COLORMAP entries are set in F5 / Texture dialog", "",
                          "Please remove entries from OPT files", nullptr);
        return;
    }
    // Drops lines before the first header and all lines of the colormap section. The functions
    // below rely on this, as they know three tables only.
    if (r->section == SECTION_NONE || r->section == SECTION_COLORMAPS)
        return;
    if (*p == '"') {
        ReadCategoryLine(r, p);
        return;
    }
    OptEntry e{};
    if (!ParseEntryLine(p, &e))
        return;
    if (r->section == SECTION_THINGS)
        ReadThingEntry(r, e, p);
    else if (r->section == SECTION_LINEDEFS)
        ReadLineDefEntry(r, e, p);
    else
        ReadSectorEntry(r, e, p);
}

void ShowOptSummary(OptReader* r, const char* fileName)
{
    char lines[6][48];
    std::snprintf(lines[0], sizeof lines[0], "Too many new Things    =%d", r->tooManyNew[0]);
    // Sectors are shown before linedefs, so the indexes run 0, 2, 1.
    std::snprintf(lines[1], sizeof lines[1], "Too many new Sectors   =%d", r->tooManyNew[2]);
    std::snprintf(lines[2], sizeof lines[2], "Too many new LineDefs  =%d", r->tooManyNew[1]);
    std::snprintf(lines[3], sizeof lines[3], "Missing ThingCategory  =%d", r->missingCategory[0]);
    std::snprintf(lines[4], sizeof lines[4], "Missing SectoryCategory=%d", r->missingCategory[2]);
    std::snprintf(lines[5], sizeof lines[5], "Missing Line Categories=%d", r->missingCategory[1]);
    MessageWindow(r->owner, kOptBox, "OPT errors", "One or more of the following entries", "in", fileName,
                  "has errors as noted", "", lines[0], lines[1], lines[2], lines[3], lines[4], lines[5], "",
                  "* Check that you have no more than 32 entries per section *", nullptr);
}

}  // namespace

void ReadOptFile(HWND owner)
{
    // Undoes the changes of the previous reading, so that entries from another project's file do
    // not pile up. It must come before the copies are freed and taken anew.
    RestoreBuiltInTables();
    FreeOptTables();
    // Kept also without a file: the next reading starts from these tables
    // again, whatever the DECORATE lumps added meanwhile.
    SaveBuiltInTables();
    EnterProgramDir();
    const char* fileName = ProjectOptFileName();
    // The file beside the program, its name found without regard to case.
    FILE* file = std::fopen(ControlFilePath(fileName, nullptr).c_str(), "rt");
    if (!file)
        return;

    // Zeroing sets the section to SECTION_NONE and all counts to 0.
    OptReader r{};
    r.owner = owner;
    // Needs its own value, because 0 is a valid table index and would pass for an open category.
    r.existingCategory = -1;
    char buffer[kLineBuffer];
    while (std::fgets(buffer, sizeof buffer, file)) {
        // Only the line end goes: a line cut at the buffer's size keeps
        // every character it has.
        size_t len = std::strlen(buffer);
        if (len && buffer[len - 1] == '\n')
            buffer[--len] = 0;
        // Takes the return character of a file with Windows line ends, when the text mode has left
        // it in; it is looked for after the newline has gone.
        if (len && buffer[len - 1] == '\r')
            buffer[--len] = 0;
        if (len <= 1)
            continue;
        const char* p = SkipTextBlanks(buffer);
        // Lines starting with a slash are remarks, even with blanks before them.
        if (!*p || *p == '/')
            continue;
        ReadOptLine(&r, p);
    }
    std::fclose(file);

    // Done after the last line, when new categories have their names. Without a file the function
    // has returned above, and the menu keeps its keys.
    NumberCategoryMenu(GetThingCategories());
    if (r.tooManyNew[0] || r.tooManyNew[1] || r.tooManyNew[2] || r.missingCategory[1])
        ShowOptSummary(&r, fileName);
    CollapseTypeDescriptions();
}
