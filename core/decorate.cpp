// decorate.cpp - the line-oriented DECORATE scanner.
#include "core/decorate.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "core/gamedefs_lumps.h"
#include "core/gamedefs_project.h"
#include "core/gamedefs_text.h"
#include "core/lumpread.h"
#include "core/lumps.h"
#include "core/opt.h"
#include "core/wad.h"
#include "common/messages.h"

namespace {

// Turns DECORATE text into rows of gThingTypes one line at a time, without building a syntax tree.
// LoadDecorateLumps cuts each lump into lines, ParseDecorateLine picks a reader by the line's
// leading keyword, and the values gather in the shared record sActor. A line with '}' makes
// EndActor offer that record to the Decorate categories in turn until AddDecorateThing finds it a
// row. Sprites are looked up in gMasterDir, so the master directory must be filled first.
constexpr int kLineLimit = 256;
constexpr int kWordLimit = 76;

// The actor being read (one set of fields for the whole reading).
struct DecorateActor {
    // -1 means no thing number has been read; such an actor gets no row.
    int32_t number;
    char description[76];
    char sprite[9];
    // Once filled by a "//Sprite" hint, this makes later Sprite, Spawn and Frames lines leave the
    // sprite alone.
    char hintSprite[10];
    char label[9];
    int radius;
    int height;
    float scale;
    uint16_t colour;
    uint8_t shape;
    uint32_t kind;
    bool actorSeen;
    bool inBlock;
    // Set by "Spawn:" so that the following line is read as the one naming the sprite.
    bool spawnSeen;
    // The first two words of the last line outside a block. They outlive that line because its '{'
    // may stand on a later one, and the name is taken only then.
    char word1[kWordLimit + 1];
    char word2[kWordLimit + 1];
};

DecorateActor sActor;
bool sMaximumShown;

void ResetActor()
{
    sActor = DecorateActor{};
    sActor.number = -1;
    std::strcpy(sActor.description, "Undefined");
    sActor.radius = 16;
    sActor.height = 0;
    sActor.scale = 1.0f;
    sActor.colour = 4;
    sActor.shape = SHAPE_CHAR;
    sActor.kind = KIND_DECORATE;
}

// Leaves number, description and sprite alone, since an ACTOR line or a hint has set them before
// the brace.
void StartBlock()
{
    sActor.inBlock = true;
    sActor.radius = 16;
    sActor.scale = 1.0f;
    sActor.height = 0;
}

// A prefix test that ignores case and does not look for the end of the word, so "Sprites" passes
// for "Sprite" too.
bool StartsWith(const char* line, const char* keyword) { return strncasecmp(line, keyword, std::strlen(keyword)) == 0; }

// The next run of characters that are neither blank nor one of stops.
const char* NextWord(const char* p, char* out, int limit, const char* stops = "")
{
    p = SkipTextBlanks(p);
    int n = 0;
    while (*p && *p != ' ' && *p != '\t' && !std::strchr(stops, *p)) {
        // Characters beyond limit are dropped but still consumed, so the returned pointer stands
        // after the whole word. out needs limit + 1 bytes.
        if (n < limit)
            out[n++] = *p;
        p++;
    }
    out[n] = 0;
    return p;
}

void SetDescription(const char* text)
{
    PutFieldText(sActor.description, sizeof sActor.description, text, sizeof sActor.description - 1);
}

// "DoomEdNum 20001": the decimal number after the keyword.
int NumberAfter(const char* line, size_t keywordLength) { return (int)std::strtol(line + keywordLength, nullptr, 10); }

// A bare four-letter sprite gets frame A, rotation 0: "TROO" becomes "TROOA0". Kind 0 holds only
// if the lump is found later; AddDecorateThing puts KIND_DECORATE back otherwise.
void TakeSpriteWord(const char* word)
{
    PutFieldText(sActor.sprite, sizeof sActor.sprite, word, 8);
    if (std::strlen(word) == 4)
        std::strcat(sActor.sprite, "A0");
    sActor.kind = 0;
}

void ReadActorLine(const char* line)
{
    sActor.inBlock = false;
    sActor.number = -1;
    sActor.radius = 16;
    sActor.scale = 1.0f;
    sActor.height = 0;
    const char* colon = std::strchr(line, ':');
    // With a colon the name is taken from behind it: "ACTOR Imp2 : Imp 3001" gives description
    // "Imp" and number 3001. Without one, reading starts after the five letters of "ACTOR".
    const char* p = colon ? colon + 1 : line + 5;
    char word[kWordLimit + 1];
    p = NextWord(p, word, kWordLimit, "{}");
    if (word[0])
        SetDescription(word);
    p = SkipTextBlanks(p);
    char* end = nullptr;
    long number = std::strtol(p, &end, 10);
    // strtol gives 0 for text without digits, so only a moved end pointer proves a number.
    // Otherwise -1 stays until a DoomEdNum line supplies one.
    if (end != p)
        sActor.number = (int32_t)number;
    sActor.actorSeen = true;
}

// The words after "//Sprite" count by position: sprite, colour, shape, property. A word missing at
// the end keeps the value in force; "none" holds the sprite's place without setting one.
void ReadHint(HWND owner, const char* line, const char* hint)
{
    char word[kWordLimit + 1];
    const char* p = NextWord(hint + 8, word, kWordLimit);
    if (word[0] && strcasecmp(word, "none") != 0) {
        int w = 0, h = 0;
        if (FindLump(gMasterDir, word, 0)) {
            PutFieldText(sActor.sprite, sizeof sActor.sprite, word, 8);
            PutFieldText(sActor.hintSprite, sizeof sActor.hintSprite, word, 9);
            GetSpriteSizeByName(word, &w, &h);
            sActor.radius = w / 2;
            sActor.height = h;
        } else {
            sActor.kind = KIND_DECORATE;
        }
    }
    p = NextWord(p, word, kWordLimit);
    if (word[0]) {
        int64_t colour = FindColourKeyword(word);
        // Negative means an unknown keyword. The 64-bit result keeps that apart from the full
        // uint32_t range a property may use. A bad word is reported and replaced by a default, and
        // the reading goes on.
        if (colour < 0) {
            sActor.colour = 15;
            InfoBox(owner, "%s\n\nInvalid Color %s", line, word);
        } else {
            sActor.colour = (uint16_t)colour;
        }
    }
    p = NextWord(p, word, kWordLimit);
    if (word[0]) {
        int64_t shape = FindShapeKeyword(word);
        if (shape < 0) {
            sActor.shape = SHAPE_CHAR;
            InfoBox(owner, "%s\n\nInvalid Shape %s", line, word);
        } else {
            sActor.shape = (uint8_t)shape;
        }
    }
    NextWord(p, word, kWordLimit);
    if (word[0]) {
        int64_t kind = FindThingPropertyKeyword(word);
        if (kind < 0) {
            sActor.kind = KIND_DECORATE;
            InfoBox(owner, "%s\n\nInvalid Property %s", line, word);
        } else {
            sActor.kind = (uint32_t)kind;
        }
    }
}

void ReadOtherLine(HWND owner, const char* line)
{
    const char* p = NextWord(line, sActor.word1, kWordLimit);
    NextWord(p, sActor.word2, kWordLimit);
    const char* slash = std::strchr(line, '/');
    if (slash && strncasecmp(slash, "//Sprite", 8) == 0)
        ReadHint(owner, line, slash);
    if (std::strchr(line, '{')) {
        StartBlock();
        sActor.number = -1;
        // "decoration Lamp {" is named by its second word. In "Lamp {" the second word is the
        // brace itself, so the first word serves.
        SetDescription(sActor.word2[0] && sActor.word2[0] != '{' ? sActor.word2 : sActor.word1);
    }
}

// A line holding '}' ends the actor.
void EndActor(HWND owner, TypeCategory* categories)
{
    sActor.inBlock = false;
    if (sActor.number != -1 && sActor.number != 65535) {
        bool added = false;
        // A full category returns 0 before anything in sActor or the table has changed, so the
        // same actor can be offered to the next one.
        for (uint32_t id = DECORATE_CATEGORY_FIRST; id <= DECORATE_CATEGORY_LAST && !added; id++)
            added = AddDecorateThing(categories, id) == 1;
        if (!added) {
            if (!sMaximumShown) {
                sMaximumShown = true;
                ErrorBox(owner, "Maximum number of 256 decorate items exceeded\n\n(for now anyway)");
            }
            return;
        }
    }
    sActor.word1[0] = sActor.word2[0] = 0;
    sActor.spawnSeen = false;
    sActor.actorSeen = false;
}

// Looks the sprite up as it is, then with its rotation digit raised (nine
// tries in all), then with the frame part "A1A5"; returns the name found.
bool FindActorSprite(char* sprite)
{
    if (!sprite[0])
        return false;
    char name[9] = {};
    std::memcpy(name, sprite, strnlen(sprite, 8));
    for (int i = 0; i < 9; i++) {
        if (FindLump(gMasterDir, name, 0)) {
            std::memcpy(sprite, name, 9);
            return true;
        }
        // Names shorter than six characters have no rotation digit to raise. "TROOA0" goes on
        // through "TROOA1" up to "TROOA8".
        if (std::strlen(name) < 6)
            break;
        name[5]++;
    }
    // The last try keeps the four-letter stem, for example "TROOA1A5", a lump that serves two
    // rotations. On success the caller's buffer receives the name that exists, so the row stores a
    // real lump name.
    std::memcpy(name + 4, "A1A5", 4);
    name[8] = 0;
    if (FindLump(gMasterDir, name, 0)) {
        std::memcpy(sprite, name, 9);
        return true;
    }
    return false;
}

void NameDecorateCategory(TypeCategory* categories, uint32_t categoryId)
{
    for (TypeCategory* c = categories; c && c->id != 0; c++)
        if (c->id == categoryId) {
            char name[16];
            // Numbering starts at 1: DECORATE_CATEGORY_FIRST itself becomes "DECORATE1".
            std::snprintf(name, sizeof name, "DECORATE%u", categoryId - DECORATE_CATEGORY_FIRST + 1);
            SetCategoryMenuName(c, name);
            return;
        }
}

// All three marks must agree before a row may be overwritten. AddDecorateThing gives a row it
// frees the same marks, so that row can be used again.
bool IsFreeSlot(const ThingType* row)
{
    return row->number == 0 && row->description[0] == 'x' && row->kind == KIND_SPARE;
}

}  // namespace

// Call this before feeding ParseDecorateLine directly: the static record starts with number 0,
// which EndActor would take for a real thing number.
void ResetDecorateReader()
{
    ResetActor();
    sMaximumShown = false;
}

int AddDecorateThing(TypeCategory* categories, uint32_t categoryId)
{
    ThingType* existing = nullptr;
    for (ThingType* t = gThingTypes; t->number != TYPE_TABLE_END; t++)
        if (t->number == (uint32_t)sActor.number) {
            existing = t;
            break;
        }
    // The place: the type's own row when replacing, else a free slot of
    // the category. The old row is given up only once the new one is sure.
    ThingType* slot = nullptr;
    if (existing && ProjectDecorateTypeReplace()) {
        slot = existing;
    } else {
        ThingType* t = gThingTypes;
        // Category headers are rows of the same table, found by their id in the number field.
        while (t->number != TYPE_TABLE_END && t->number != categoryId)
            t++;
        if (t->number == TYPE_TABLE_END)
            return 0;
        // A category's rows run up to the next header, recognised by its upper 16 bits all being
        // set. A thing number such as 20001 has them clear.
        for (t++; t->number != TYPE_TABLE_END && (t->number & 0xFFFF0000u) != 0xFFFF0000u; t++)
            if (IsFreeSlot(t)) {
                slot = t;
                break;
            }
        if (!slot)
            return 0;
        if (existing) {
            existing->number = 0;
            std::memset(existing->description, 0, sizeof existing->description);
            std::strcpy(existing->description, "xx BOOM spare");
            existing->kind = KIND_SPARE;
        }
    }

    // A sprite that is found overrules the Radius and Height lines: one 57 wide gives radius 28,
    // and Scale 0.5 then makes it 14.
    if (FindActorSprite(sActor.sprite)) {
        int w = 0, h = 0;
        GetSpriteSizeByName(sActor.sprite, &w, &h);
        sActor.radius = w / 2;
        sActor.height = h;
    } else {
        sActor.kind = KIND_DECORATE;
    }
    int radius = (int)(sActor.radius * sActor.scale);
    int height = (int)(sActor.height * sActor.scale);

    slot->number = (uint32_t)sActor.number;
    slot->colour = sActor.colour;
    // The test comes before the narrowing cast, so a negative size cannot wrap to a huge one.
    // Radius falls back to 16, height to 0.
    slot->radius = (uint16_t)(radius < 1 ? 16 : radius);
    slot->height = (uint16_t)(height < 1 ? 0 : height);
    slot->kind = sActor.kind;
    slot->shape = sActor.shape;
    PutFieldText(slot->description, sizeof slot->description, sActor.description, 73);
    PutFieldText(slot->sprite, sizeof slot->sprite, sActor.sprite, 8);
    PutFieldText(slot->label, sizeof slot->label, sActor.description, 8);
    NameDecorateCategory(categories, categoryId);

    // Colour, shape and kind carry over to the lump's next actor.
    sActor.number = -1;
    std::strcpy(sActor.description, "Undefined");
    std::memset(sActor.sprite, 0, sizeof sActor.sprite);
    std::memset(sActor.hintSprite, 0, sizeof sActor.hintSprite);
    std::memset(sActor.label, 0, sizeof sActor.label);
    sActor.scale = 1.0f;
    return 1;
}

void ParseDecorateLine(HWND owner, TypeCategory* categories, const char* text, int length)
{
    // text points into the lump and has no terminator, which the string functions below need.
    char buffer[kLineLimit + 1];
    int n = length < kLineLimit ? length : kLineLimit;
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
    const char* line = SkipTextBlanks(buffer);
    if (!*line || StartsWith(line, "//"))
        return;
    char word[kWordLimit + 1];
    // Taken before the keywords are tested, so the "Spawn:" line does not count as its own sprite
    // line. Blank and comment lines return above and leave the flag waiting.
    bool spawnLine = sActor.spawnSeen;
    if (StartsWith(line, "ACTOR")) {
        ReadActorLine(line);
    } else if (StartsWith(line, "{")) {
        if (!sActor.actorSeen) {
            sActor.number = -1;
            SetDescription(sActor.word2[0] ? sActor.word2 : sActor.word1);
        }
        StartBlock();
    } else if (StartsWith(line, "Spawn:")) {
        sActor.spawnSeen = true;
    } else if (StartsWith(line, "DoomEdNum")) {
        sActor.number = NumberAfter(line, 9);
    } else if (StartsWith(line, "Radius")) {
        sActor.radius = NumberAfter(line, 6);
    } else if (StartsWith(line, "Height")) {
        sActor.height = NumberAfter(line, 6);
    } else if (StartsWith(line, "Sprite") || spawnLine) {
        if (!sActor.hintSprite[0]) {
            const char* quote = spawnLine ? nullptr : std::strchr(line, '"');
            NextWord(quote ? quote + 1 : (spawnLine ? line : line + 6), word, kWordLimit, "\"");
            if (word[0])
                TakeSpriteWord(word);
        }
        if (spawnLine)
            sActor.spawnSeen = false;
    } else if (StartsWith(line, "Frames")) {
        const char* quote = std::strchr(line, '"');
        if (!sActor.hintSprite[0] && quote) {
            const char* p = quote + 1;
            const char* colon = std::strchr(p, ':');
            if (colon)
                p = colon + 1;
            if (*p && *p != '"') {
                // Frames "35:BCD" changes "TROOA0" to "TROOB0": only the first frame letter after
                // the colon counts. The Sprite line must come earlier, as it rewrites the whole
                // name.
                sActor.sprite[4] = *p;
                sActor.sprite[5] = '0';
            }
        }
    } else if (StartsWith(line, "Scale")) {
        char* end = nullptr;
        const char* p = SkipTextBlanks(line + 5);
        float scale = std::strtof(p, &end);
        if (end == p) {
            ErrorBox(owner, "invalid Scale [%s]", line);
            scale = 1.0f;
        }
        sActor.scale = scale;
    } else if (!StartsWith(line, "}") && !sActor.inBlock) {
        // Inside a block unknown lines are ignored; outside, any of them may be naming the next
        // actor.
        ReadOtherLine(owner, line);
    }
    // Checked whatever branch ran, so a one-line actor ends too. Braces are not counted: the first
    // '}' enters the actor and sets its number to -1, and a later outer '}' then adds nothing.
    if (std::strchr(line, '}'))
        EndActor(owner, categories);
}

void LoadDecorateLumps(HWND owner)
{
    if (!ProjectDecorateProcess() || !gMasterDir->entries || gMasterDirUsed < 1 || !gMasterDir->entries[0].name[0])
        return;
    TypeCategory* categories = GetThingCategories();
    sMaximumShown = false;
    std::vector<uint8_t> bytes;
    for (int32_t i = 0; i < gMasterDirUsed; i++) {
        const WadEntry* e = &gMasterDir->entries[i];
        if (e->size <= 0 || !LumpNamesEqual(e->name, "DECORATE"))
            continue;
        // Colour, shape and kind pass from actor to actor within a lump, but not into the next
        // lump.
        ResetActor();
        if (!ReadEntryBytes(e, &bytes))
            continue;
        // Lines end at CR or LF, or after 256 characters.
        size_t start = 0;
        // Running one step past the last byte flushes a final line that has no line end; the size
        // test comes first, so that byte is never read.
        for (size_t at = 0; at <= bytes.size(); at++) {
            bool end = at == bytes.size() || bytes[at] == '\r' || bytes[at] == '\n';
            if (!end && at - start < (size_t)kLineLimit)
                continue;
            if (at > start)
                ParseDecorateLine(owner, categories, (const char*)bytes.data() + start, (int)(at - start));
            // A line end is skipped, but a character at a forced cut opens the next piece: 300
            // characters give pieces of 256 and 44. The empty line between CR and LF is dropped by
            // the test above.
            start = end ? at + 1 : at;
        }
    }
    CollapseTypeDescriptions();
}
