// texeditor.cpp - the commands of the composite texture editor that ask
// the user, on the editor's edit tables.
#include <cstring>
#include <string>

#include "core/lumps.h"
#include "pictures/texeditor.h"
#include "pictures/texdialog.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "platform/lebytes.h"

// Runs the user's commands on the in-memory PNAMES table and the two texture tables: add, rename,
// delete, edit, move and world scale. A command is first checked against the tables, then asks the
// user where needed, and only then changes a table through the table functions or by writing bytes
// straight into its image. Adding, editing and moving a texture all pass through the shared record
// gTextureWork, from which the new entry is built. Adding, moving or renaming leaves the resulting
// name in the selected-name globals. Indexes shift when entries are inserted or removed, so
// texture commands take index and name together and stop if the two no longer agree.
TextureEditorHooks gTextureEditorHooks{};
// Eight characters plus the terminator, the longest name a lump field holds. Add, edit, move and
// rename write it only after they succeed, so a cancelled command keeps the old selection.
char gSelectedTextureName[9];
char gSelectedPatchName[9];
uint16_t gCompositeSortLists = 0;
uint16_t gCompositeNoConfirm = 0;

namespace {

// Limit for editing through the dialog. A move shows no dialog and uses TEXTURE_WORK_SLOTS
// instead.
constexpr int kMaxShownPatches = TEXTURE_SHOWN_SLOTS;

// Any number other than 2 means TEXTURE1, so callers must pass 1 or 2.
EditLumpImage* TableOf(int lump) { return lump == 2 ? &gEditTexture2 : &gEditTexture1; }

// 1 when entry index of the lump still carries the name.
bool EntryCarries(int lump, int32_t index, const char* name)
{
    const EditLumpImage* t = TableOf(lump);
    // The order of the tests matters: the image, the index range and the name are checked before
    // the entry is read. A null name simply gives false.
    return t->image && index >= 0 && index < t->count && name && LumpNamesEqual(TextureEntryName(t, index), name);
}

// The first patch entry of either table outside PNAMES: the message of the
// caller's wording, and 1.
bool ReportBadPatchIndex(HWND owner, const char* texture1Text, const char* texture2Text)
{
    // TEXTURE1 is searched first and only one bad entry is shown per call. Both wordings must take
    // the texture name as %s and then the index as %hd.
    const char* texture;
    int16_t index;
    if (FindBadPatchIndex(&gEditTexture1, gEditPnames.count, &texture, &index)) {
        ErrorBox(owner, texture1Text, Name8(texture).c_str(), index);
        return true;
    }
    if (FindBadPatchIndex(&gEditTexture2, gEditPnames.count, &texture, &index)) {
        ErrorBox(owner, texture2Text, Name8(texture).c_str(), index);
        return true;
    }
    return false;
}

// The "Patch Reduction" question for an entry with more patches than the
// working record takes; 1 to go on.
int AskPatchReduction(HWND owner, int16_t patches, int limit)
{
    // Entries within the limit pass without a question. With 40 patches and a limit of 32, the
    // user is told that 40 will become 32 and must agree.
    if (patches <= limit)
        return 1;
    std::string there = FormatText("There are %hd patches", patches);
    std::string change = FormatText("This will change them to %d patches!", limit);
    return MessageWindow(owner, MSGW_QUESTION | MSGW_CENTER_LINES, "Patch Reduction", there.c_str(), "", change.c_str(),
                         "", "Continue ?", (const char*)nullptr) == 1;
}

}  // namespace

int FindEditPname(const char* name, int32_t* index)
{
    // A negative result means the name is absent; index is then left untouched, and it may be null
    // when only existence matters.
    int32_t i = FindPnameInTable(&gEditPnames, name);
    if (i < 0)
        return 0;
    if (index)
        *index = i;
    return 1;
}

// Looks a name up in TEXTURE1 and then TEXTURE2, so a name present in both resolves to TEXTURE1.
// Null outputs are skipped, and none are written when the name is missing. The entry pointer leads
// into the table's own image and is not a copy.
int FindEditTexture(const char* name, const uint8_t** entry, int* lump, int32_t* index, int32_t* position)
{
    for (int l = 1; l <= 2; l++) {
        int32_t i = FindTextureInTable(TableOf(l), name);
        if (i < 0)
            continue;
        if (entry)
            *entry = TableOf(l)->image + TextureEntryOffset(TableOf(l), i);
        if (lump)
            *lump = l;
        if (index)
            *index = i;
        // Position counts through both tables as one list: with 125 entries in TEXTURE1, index 3
        // of TEXTURE2 is position 128.
        if (position)
            *position = (l == 2 ? gEditTexture1.count : 0) + i;
        return 1;
    }
    return 0;
}

int GetEditTextureFields(const char* name, uint16_t* flags, int16_t* width, int16_t* height, int16_t* patchCount,
                         const uint8_t** entry, uint8_t* scaleX, uint8_t* scaleY)
{
    const uint8_t* e;
    int lump;
    int32_t index;
    // On failure no output is written, so callers must test the result before using the fields.
    if (!FindEditTexture(name, &e, &lump, &index, nullptr))
        return 0;
    // The entry starts with its eight-byte name; flags follow at 8, one scale byte per axis at 10
    // and 11, then width at 12 and height at 14, the words being little-endian.
    if (flags)
        *flags = LeU16(e + 8);
    if (scaleX)
        *scaleX = e[10];
    if (scaleY)
        *scaleY = e[11];
    if (width)
        *width = LeI16(e + 12);
    if (height)
        *height = LeI16(e + 14);
    if (patchCount)
        *patchCount = TextureEntryPatchCount(TableOf(lump), index);
    if (entry)
        *entry = e;
    return 1;
}

int addpname(HWND owner, int32_t index, const char* name)
{
    char answer[9] = "";
    std::string after = FormatText("Add after %s", Name8(name).c_str());
    for (;;) {
        // Cancel and an empty answer both end the command. A duplicate keeps the loop going until
        // the name is new or the user gives up.
        if (!AskPatchName(owner, "New Patch Name", 8, after.c_str(), answer, 1) || !answer[0])
            return 0;
        if (FindPnameInTable(&gEditPnames, answer) < 0)
            break;
        InfoBox(owner, "New patch name %s is already in use!", answer);
    }
    // Texture entries refer to patches by their index in PNAMES, so the tables must be consistent
    // before a name is inserted and the indexes after it move.
    if (ReportBadPatchIndex(owner, "%s TEXTURE1 Invalid patch name index = %hd\n\nThis is a serious error!",
                            "%s TEXTURE2 Invalid patch name index = %hd\n\nThis is a serious error!"))
        return 0;
    if (InsertEditPname(&gEditPnames, &gEditTexture1, &gEditTexture2, index, answer) < 0)
        return 0;
    snprintf(gSelectedPatchName, sizeof gSelectedPatchName, "%s", answer);
    return 1;
}

// Changes a patch name in place. The index alone chooses the entry, while name only fills the
// prompt and the starting answer. As the entry keeps its index, textures that use the patch need
// no change.
int RenameEditPname(HWND owner, int32_t index, const char* name)
{
    if (index < 0 || index >= gEditPnames.count)
        return 0;
    std::string old = Name8(name);
    char answer[9];
    snprintf(answer, sizeof answer, "%s", old.c_str());
    std::string prompt = FormatText("Rename %s", old.c_str());
    for (;;) {
        // An unchanged name counts as a cancel. This test must come before the duplicate search,
        // which would otherwise find the entry itself and report it as in use.
        if (!InputText(owner, prompt.c_str(), 8, "New Patch Name", answer, 1, 0) || !answer[0] ||
            LumpNamesEqual(answer, old.c_str()))
            return 0;
        if (FindPnameInTable(&gEditPnames, answer) >= 0) {
            MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "In use", "New patch name", "", answer, "",
                          "is already in use (duplicate)", (const char*)nullptr);
            continue;
        }
        if (!IsOrdinaryLumpName(answer)) {
            MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "Reserved Name", "This name is reserved", "", answer,
                          "", "Please choose another", (const char*)nullptr);
            continue;
        }
        break;
    }
    // The PNAMES image is a four-byte count followed by eight-byte names, so index 3 lies at
    // offset 28.
    SetLumpNameField((char*)gEditPnames.image + 4 + 8 * index, answer);
    snprintf(gSelectedPatchName, sizeof gSelectedPatchName, "%s", answer);
    return 1;
}

int DeleteEditPname(HWND owner, int32_t index, const char* name, int noConfirm)
{
    // The name must still match the index, so a stale list selection cannot delete a different
    // patch.
    if (index < 0 || index >= gEditPnames.count || !LumpNamesEqual(EditPnameAt(&gEditPnames, index), name))
        return 0;
    if (ReportBadPatchIndex(owner,
                            "%s TEXTURE1 Invalid patch name index = %hd\n\nValue Ignored - This is a serious error!",
                            "%s TEXTURE2 Invalid patch name index = %hd\n\nThis is a serious error!"))
        return 0;
    const char* user;
    // A patch still used by a texture is refused, even when noConfirm is set. Three uses are
    // reported as the first user "and 2 other names".
    int32_t uses = CountPnameUses(&gEditTexture1, &gEditTexture2, index, &user);
    if (uses > 0) {
        std::string first = FormatText("Patchname is in used by %s", Name8(user).c_str());
        std::string others = FormatText("and %d other names", uses - 1);
        MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "Patch in use", first.c_str(), others.c_str(), "",
                      "Delete Texture(s) first", (const char*)nullptr);
        return 0;
    }
    if (!noConfirm && !ConfirmYesNo(owner, "! CAUTION !\n\nDelete %s ?", Name8(name).c_str()))
        return 0;
    return RemoveEditPname(&gEditPnames, &gEditTexture1, &gEditTexture2, index);
}

int RunPatchCommand(HWND owner, const char* name, int code)
{
    if (!name || !name[0]) {
        ErrorBox(owner, "Please select a Patch Name");
        return 0;
    }
    int32_t index;
    if (!FindEditPname(name, &index)) {
        ErrorBox(owner, "Patch Name %s not Found", name);
        return 0;
    }
    // Code 1 adds a new name after the selected one and code 2 renames it; other codes do nothing
    // and return 0.
    if (code == 1)
        return addpname(owner, index, name);
    if (code == 2)
        return RenameEditPname(owner, index, name);
    return 0;
}

// Inserts gTextureWork after entry index of the lump. Modes 0 and 1 open the dialog on the record
// first; with any other mode the record is inserted exactly as the caller filled it.
int addtexture(HWND owner, int lump, int32_t index, const char* name, int mode)
{
    EditLumpImage* t = TableOf(lump);
    if (t->count > 0 && !EntryCarries(lump, index, name))
        return 0;
    // An empty table has no entry to check or to insert after, so -1 stands for the place before
    // the first one.
    if (t->count == 0)
        index = -1;
    std::string title = FormatText("TEXTURE%d", lump);
    if (mode == 0 || mode == 1) {
        std::string label = FormatText(mode == 0 ? "   Add after %s" : "   Edit %s", Name8(name).c_str());
        if (!OpenCompositeAdd(owner, label.c_str(), title.c_str(), mode))
            return 0;
    }
    // Only 1 is success. A 0 gets the message about missing patches, while other results end the
    // command without a message here.
    int result = InsertTextureEntry(owner, t, index, &gTextureWork, &gEditPnames);
    if (result == 0)
        ErrorBox(owner, "%s has no patches?", Name8(name).c_str());
    if (result != 1)
        return 0;
    snprintf(gSelectedTextureName, sizeof gSelectedTextureName, "%s", Name8(gTextureWork.name).c_str());
    return 1;
}

int deletetexure(HWND owner, int lump, int32_t index, const char* name, int noConfirm)
{
    if (!EntryCarries(lump, index, name)) {
        // The name may be null on this path, since EntryCarries also fails for null.
        ErrorBox(owner, "Delete Texture %s not found?", Name8(name ? name : "").c_str());
        return 0;
    }
    if (!noConfirm && !ConfirmYesNo(owner, "! CAUTION TEXTURE%d !\n\n Delete %s ?", lump, Name8(name).c_str()))
        return 0;
    return RemoveTextureEntry(TableOf(lump), index);
}

int RenameEditTexture(HWND owner, int lump, int32_t index, const char* name)
{
    if (!EntryCarries(lump, index, name))
        return 0;
    std::string old = Name8(name);
    char answer[9];
    snprintf(answer, sizeof answer, "%s", old.c_str());
    std::string prompt = FormatText("Rename %s", old.c_str());
    std::string second = FormatText("TEXTURE%d Rename", lump);
    for (;;) {
        if (!InputText(owner, prompt.c_str(), 8, second.c_str(), answer, 1, 0) || !answer[0] ||
            LumpNamesEqual(answer, old.c_str()))
            return 0;
        // Both tables are searched, so a name used in TEXTURE2 also blocks a rename in TEXTURE1.
        if (!FindEditTexture(answer, nullptr, nullptr, nullptr, nullptr))
            break;
        ErrorBox(owner, "Texture %s Duplicate", answer);
    }
    SetLumpNameField((char*)TableOf(lump)->image + TextureEntryOffset(TableOf(lump), index), answer);
    snprintf(gSelectedTextureName, sizeof gSelectedTextureName, "%s", answer);
    return 1;
}

int EditTextureEntry(HWND owner, int lump, int32_t index, const char* name)
{
    if (!EntryCarries(lump, index, name))
        return 0;
    EditLumpImage* t = TableOf(lump);
    // Asked before gTextureWork is overwritten, so declining leaves both the record and the table
    // alone.
    if (!AskPatchReduction(owner, TextureEntryPatchCount(t, index), kMaxShownPatches))
        return 0;
    ReadTextureEntry(t, index, &gEditPnames, kMaxShownPatches, &gTextureWork);
    // The edited copy goes in after the old entry, which then goes: a
    // refused copy leaves the texture as it was.
    if (!addtexture(owner, lump, index, name, 1))
        return 0;
    // The copy went in at index + 1, so the old entry is still at index.
    RemoveTextureEntry(t, index);
    gTextureEditChanges++;
    return 1;
}

int MoveTextureEntry(HWND owner, int lump, int32_t index, const char* name, const char* target)
{
    if (!EntryCarries(lump, index, name))
        return 0;
    int targetLump;
    int32_t targetIndex;
    // A target that is the entry itself is turned away with the same message as an unknown one.
    if (!FindEditTexture(target, nullptr, &targetLump, &targetIndex, nullptr) ||
        (targetLump == lump && targetIndex == index)) {
        ErrorBox(owner, "Texture Name %s not Found", target ? target : "");
        return 0;
    }
    return MoveTextureEntryAfter(owner, lump, index, name, targetLump, targetIndex);
}

// Moves an entry behind another, within one table or across both, by way of gTextureWork. The
// target is given by index only and is checked for range, not for its name.
int MoveTextureEntryAfter(HWND owner, int lump, int32_t index, const char* name, int targetLump, int32_t targetIndex)
{
    if (!EntryCarries(lump, index, name) || targetIndex < 0 || targetIndex >= TableOf(targetLump)->count ||
        (targetLump == lump && targetIndex == index))
        return 0;
    EditLumpImage* t = TableOf(lump);
    if (!AskPatchReduction(owner, TextureEntryPatchCount(t, index), TEXTURE_WORK_SLOTS))
        return 0;
    ReadTextureEntry(t, index, &gEditPnames, TEXTURE_WORK_SLOTS, &gTextureWork);
    // The copy is placed first and the old entry removed only then, so a
    // refused insertion loses nothing.
    int inserted = InsertTextureEntry(owner, TableOf(targetLump), targetIndex, &gTextureWork, &gEditPnames);
    if (inserted == 0)
        ErrorBox(owner, "%s has no patches?", Name8(name).c_str());
    if (inserted != 1)
        return 0;
    // Within one table, a copy placed before the old entry pushes it up by one. Moving 5 after 2
    // puts the copy at 3 and the old entry at 6; moving 5 after 7 puts the copy at 8 and leaves
    // the old one at 5.
    RemoveTextureEntry(t, targetLump == lump && targetIndex < index ? index + 1 : index);
    snprintf(gSelectedTextureName, sizeof gSelectedTextureName, "%s", Name8(gTextureWork.name).c_str());
    gTextureEditChanges++;
    return 1;
}

int RunTextureCommand(HWND owner, const char* name, int code)
{
    if (!name || !name[0]) {
        ErrorBox(owner, "Please select a Texture");
        return 0;
    }
    int lump;
    int32_t index;
    if (!FindEditTexture(name, nullptr, &lump, &index, nullptr)) {
        ErrorBox(owner, "Texture Name %s not Found", name);
        return 0;
    }
    // The name is looked up for any code, so its messages appear even for codes that do nothing.
    return code == 0 ? EditTextureEntry(owner, lump, index, name) : 0;
}

int SetTextureWorldScale(const char* name, uint16_t flags, uint16_t scaleX, uint16_t scaleY)
{
    int lump;
    int32_t index;
    if (!FindEditTexture(name, nullptr, &lump, &index, nullptr))
        return 0;
    return SetEntryWorldScale(lump, index, flags, scaleX, scaleY);
}

int SetEntryWorldScale(int lump, int32_t index, uint16_t flags, uint16_t scaleX, uint16_t scaleY)
{
    EditLumpImage* t = TableOf(lump);
    if (!t->image || index < 0 || index >= t->count)
        return 0;
    uint8_t* e = t->image + TextureEntryOffset(t, index);
    PutLe16(e + 8, flags);
    // Only the low byte of a scale is stored, so values must stay within 0 to 255; 0x0108 would be
    // kept as 8.
    e[10] = (uint8_t)scaleX;
    e[11] = (uint8_t)scaleY;
    gTextureEditChanges++;
    return 1;
}

// Writes the same flags word to the entries of both tables, leaving the scale bytes alone. Entries
// that already hold the value are skipped, so the result and the change counter cover real changes
// only.
int32_t SetAllTexturesWorldFlag(uint16_t flags)
{
    int32_t changed = 0;
    for (int lump = 1; lump <= 2; lump++) {
        EditLumpImage* t = TableOf(lump);
        for (int32_t i = 0; t->image && i < t->count; i++) {
            uint8_t* e = t->image + TextureEntryOffset(t, i);
            if (LeU16(e + 8) == flags)
                continue;
            PutLe16(e + 8, flags);
            changed++;
        }
    }
    gTextureEditChanges += changed;
    return changed;
}
