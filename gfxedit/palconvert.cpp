// palconvert.cpp - palette conversion of the PWADs' graphics.
#include "gfxedit/palconvert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "common/appstate.h"
#include "common/controlproject.h"
#include "common/filedialogs.h"
#include "common/gdires.h"
#include "common/inputdialogs.h"
#include "common/messages.h"
#include "common/programdir.h"
#include "core/lumps.h"
#include "core/wad.h"
#include "core/wadchoosers.h"
#include "pictures/colormatch.h"
#include "pictures/lumpkinds.h"
#include "pictures/picfiles.h"
#include "platform/dialog.h"
#include "platform/resources.h"

std::vector<uint8_t> gConvertedLump;
int32_t gConvertLumpOffset = 0, gConvertLumpSize = 0, gConvertLumpKind = 0;
std::string gConvertLumpFile;

namespace {

int32_t Get32(const uint8_t* p) { return (int32_t)(p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24); }

bool ReadAt(const char* path, int32_t offset, int32_t size, std::vector<uint8_t>* out)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return false;
    out->assign((size_t)std::max(size, 0), 0);
    const bool ok =
        fseek(f, offset, SEEK_SET) == 0 && (size == 0 || fread(out->data(), 1, out->size(), f) == out->size());
    fclose(f);
    return ok;
}

bool ReadWholeFile(const char* path, std::vector<uint8_t>* out)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return false;
    out->clear();
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        out->insert(out->end(), buffer, buffer + n);
    fclose(f);
    return true;
}

// Writes bytes to a temporary file beside path and renames it over path.
bool ReplaceFile(HWND owner, const char* path, const std::vector<uint8_t>& bytes)
{
    const std::string temp = std::string(path) + ".vtmp";
    FILE* f = fopen(temp.c_str(), "wb");
    bool ok = f && (bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size());
    if (f)
        ok = fclose(f) == 0 && ok;
    if (ok)
        ok = rename(temp.c_str(), path) == 0;
    if (!ok) {
        unlink(temp.c_str());
        ErrorBox(owner, "Could not write\n%s", path);
    }
    return ok;
}

bool IsListedKind(int32_t kind, int flats)
{
    if (flats)
        return kind == LUMP_KIND_FLAT || kind == LUMP_KIND_SCREEN || kind == LUMP_KIND_SHORT_SCREEN;
    return kind == LUMP_KIND_PIC;
}

int FillConversionList(HWND owner, HWND list, int flats)
{
    if (!ChooseConversionPalette(owner))
        return 0;
    std::vector<std::string> names = ListConvertibleLumps(flats);
    if (names.empty()) {
        ShowNoGraphicsMessage(owner);
        return 0;
    }
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : names)
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)name.c_str());
    SendMessage(list, LB_SETCURSEL, 0, 0);
    SendMessage(owner, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_SELCHANGE), (LPARAM)list);
    SetFocus(list);
    return 1;
}

}  // namespace

int LoadConversionPalette(HWND owner, const char* path)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes)) {
        ErrorBox(owner, "Can't open palette file\n%s", path);
        return 0;
    }
    if (bytes.size() < 768) {
        ErrorBox(owner, "%s\nis not a palette file (%d bytes, 768 needed)", path, (int)bytes.size());
        return 0;
    }
    BuildPaletteMap(bytes.data(), gWorkPalette, gImportColorMap);
    return 1;
}

intptr_t ColorCvtDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    if (message == WM_INITDIALOG)
        return 1;
    if (message == WM_COMMAND) {
        const int id = LOWORD(wParam);
        if (id >= 1024 && id <= 1029) {
            EndDialog(dlg, id);
            return 1;
        }
        if (id == IDCANCEL) {
            EndDialog(dlg, 1024);
            return 1;
        }
    }
    return 0;
}

int ChooseConversionPalette(HWND owner)
{
    const intptr_t choice = DialogBoxParam(gInstance, "ColorCvt", owner, ColorCvtDlgProc, 0);
    static const char* const kFiles[] = {"DOOM.PAC", "HERETIC.PAC", "HEXEN.PAC", "STRIFE.PAC"};
    if (choice >= 1025 && choice <= 1028) {
        EnterProgramDir();
        const std::string path = ProgramFilePath(kFiles[choice - 1025]);
        // Doom's palette comes with the program.
        const ResourceData* builtIn = FindResourceData("RCDATA", kFiles[choice - 1025]);
        if (access(path.c_str(), F_OK) != 0 && builtIn && builtIn->size >= 768) {
            BuildPaletteMap(builtIn->bytes, gWorkPalette, gImportColorMap);
            return 1;
        }
        return LoadConversionPalette(owner, path.c_str());
    }
    if (choice != 1029)
        return 0;
    static char path[260] = "*.PAC";
    if (!OpenFileDialog(owner, "User Palette file", path, 259, 1729, gProject.pwadDir))
        return 0;
    return LoadConversionPalette(owner, path);
}

std::vector<std::string> ListConvertibleLumps(int flats)
{
    std::vector<std::string> names;
    const int32_t total = gMasterDir->entryCount;
    for (int32_t i = 0; i < total; ++i) {
        WadEntry* e = &gMasterDir->entries[i];
        int count = 0;
        if (LevelLumpCount(e, i, total, &count) > 0) {
            i += std::max(count, 0);
            continue;
        }
        if (e->ownerSlot <= 0 || e->size <= 28)
            continue;
        if (strncmp(e->name, "PNAMES", 6) == 0 || strncmp(e->name, "TEXTURE", 7) == 0)
            continue;
        WadSlot file;
        FetchWadSlot(&file, e->ownerSlot);
        char name[9];
        LumpNameString(e->name, name);
        char extension[5];
        int32_t kind = 0;
        DetectLumpKind(file.stream, e->offset, e->size, extension, &kind, nullptr, nullptr, name);
        if (IsListedKind(kind, flats))
            names.push_back(name);
    }
    if (flats)
        std::sort(names.begin(), names.end());
    return names;
}

int FillFlatConversionList(HWND owner, HWND list) { return FillConversionList(owner, list, 1); }
int FillTextureConversionList(HWND owner, HWND list) { return FillConversionList(owner, list, 0); }

void ShowNoGraphicsMessage(HWND owner)
{
    MessageWindow(owner, MSGW_INFO | MSGW_CENTER_LINES, "No Graphics Found", "No external PWAD files to convert found!",
                  "", "You must have loaded a PATCH WAD", "Containing Add on Textures or Flats to be",
                  "Able to use the Graphic Editor to", "Draw on Flats and Wall Textures.", "",
                  "See the help file for more information", "About Exporting Textures and Saving Lumps", nullptr);
}

int ConvertLumpBytes(std::vector<uint8_t>& bytes, int32_t kind)
{
    if (kind != LUMP_KIND_PIC) {
        // Flats (of any size) and raw screens are all pixels.
        for (uint8_t& b : bytes)
            b = gImportColorMap[b];
        return 1;
    }
    const size_t size = bytes.size();
    if (size < 8)
        return 0;
    const int width = bytes[0] | bytes[1] << 8;
    if (width <= 0 || 8 + (size_t)width * 4 > size)
        return 0;
    // Marks first, so that a picture that leaves its lump changes nothing.
    std::vector<uint8_t> mark(size, 0);
    for (int x = 0; x < width; ++x) {
        size_t at = (size_t)Get32(bytes.data() + 8 + x * 4);
        for (;;) {
            if (at >= size)
                return 0;
            if (bytes[at] == 255)
                break;
            if (at + 2 >= size)
                return 0;
            const size_t length = bytes[at + 1];
            if (at + 3 + length + 1 > size)
                return 0;
            for (size_t k = 0; k < length; ++k)
                mark[at + 3 + k] = 1;
            at += 4 + length;
        }
    }
    for (size_t i = 0; i < size; ++i)
        if (mark[i])
            bytes[i] = gImportColorMap[bytes[i]];
    return 1;
}

int ReadConvertedLump(HWND owner, const char* name, int convert)
{
    WadEntry* e = FindLump(gMasterDir, name, 0);
    if (!e || e->size <= 0 || e->ownerSlot <= 0) {
        InfoBox(owner, "%-8s Not found?", name);
        return 0;
    }
    WadSlot file;
    FetchWadSlot(&file, e->ownerSlot);
    char extension[5];
    int32_t kind = 0;
    DetectLumpKind(file.stream, e->offset, e->size, extension, &kind, nullptr, nullptr, name);
    if (kind != LUMP_KIND_PIC && kind != LUMP_KIND_FLAT && kind != LUMP_KIND_SCREEN && kind != LUMP_KIND_SHORT_SCREEN) {
        ErrorBox(owner, "%-8s Invalid Image", name);
        return -2;
    }
    std::vector<uint8_t> bytes;
    if (!file.name || !ReadAt(file.name, e->offset, e->size, &bytes)) {
        InfoBox(owner, "%-8s Not found?", name);
        return 0;
    }
    if (convert && !ConvertLumpBytes(bytes, kind)) {
        ErrorBox(owner, "%-8s Invalid Image", name);
        return -2;
    }
    gConvertedLump = std::move(bytes);
    gConvertLumpOffset = e->offset;
    gConvertLumpSize = e->size;
    gConvertLumpKind = kind;
    gConvertLumpFile = file.name;
    return 1;
}

int WriteOneLumpPwad(HWND owner, const char* path, const char* name, const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> out(28, 0);
    memcpy(out.data(), "PWAD", 4);
    auto put = [&](size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = (uint8_t)((uint32_t)v >> (8 * i));
    };
    put(4, 1);
    put(8, 12);
    put(12, 28);
    put(16, (int32_t)bytes.size());
    SetLumpName((char*)out.data() + 20, name);
    out.insert(out.end(), bytes.begin(), bytes.end());
    return ReplaceFile(owner, path, out) ? 1 : 0;
}

int SaveConvertedLump(HWND owner, int mode, const char* name, const char* path, int32_t offset, int32_t size)
{
    if (gConvertedLump.empty() || mode == 0)
        return 0;
    if (mode == 1) {
        std::vector<uint8_t> file;
        if (!ReadWholeFile(path, &file) || offset < 0 || size < 0 || (size_t)size > gConvertedLump.size() ||
            (uint64_t)offset + (uint64_t)size > file.size()) {
            ErrorBox(owner, "Could not write\n%s", path);
            return 0;
        }
        memcpy(file.data() + offset, gConvertedLump.data(), (size_t)size);
        // The file's open stream reads the new bytes after the rename only
        // when reopened: every PWAD is closed first.
        CloseWads('O', 0, 0);
        return ReplaceFile(owner, path, file) ? 1 : 0;
    }
    static char target[260];
    snprintf(target, sizeof target, "%s.WAD", name);
    if (!SaveFileDialog(owner, "Graphic WAD", target, 256, 1712, 1, 0) || !target[0])
        return 0;
    if (IsFileInUse(target, 1, 0))
        return 0;
    char lumpName[9];
    snprintf(lumpName, sizeof lumpName, "%s", name);
    if (!InputText(owner, "Texture Conversion", 8, "Lump Name", lumpName, 1, 1) || !lumpName[0])
        return 0;
    return WriteOneLumpPwad(owner, target, lumpName, gConvertedLump);
}

void FreeConversionBuffers()
{
    gConvertedLump.clear();
    gConvertedLump.shrink_to_fit();
    gConvertLumpOffset = gConvertLumpSize = gConvertLumpKind = 0;
    gConvertLumpFile.clear();
}
