// controlfile.cpp - the control-file frame, the table-driven codec, the
// reader with its version check and the safe writer.
#include "common/controlfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/controldisplay.h"
#include "common/controlproject.h"
#include "common/controlsettings.h"
#include "common/controltexture.h"
#include "common/controltoolbar.h"
#include "common/messages.h"
#include "common/msglog.h"
#include "common/programdir.h"
#include "common/tempfiles.h"
#include "common/appstate.h"
#include "platform/lebytes.h"

// Converts fixed-size records between their in-memory structures and little-endian file images by
// walking a field table, and loads and replaces the files that hold those images. A read goes from
// name to path, to bytes, to a check of the frame, and only then to decoding, which mends bad
// fields as it stores them; what was mended goes to the error log. A save runs the other way: the
// record is encoded into a buffer, which then takes the place of the old file. Both directions
// find their row below by its three letters and refuse a size that differs from the row's.
const ControlKind kChkKind = {"CHK", 4496, 2750, &kEditorSettingsTable, FitEditorSettingsToScreen};
const ControlKind kPrjKind = {"PRJ", 4483, 44526, &kProjectSettingsTable, nullptr};
const ControlKind kCfgKind = {"CFG", 4483, 486, &kDisplayConfigTable, nullptr};
const ControlKind kTcfKind = {"TCF", 4480, 368, &kTextureControlTable, nullptr};
const ControlKind kTolKind = {"TOL", 4384, 6734, &kToolBarFileTable, nullptr};

// The biggest record (the project) with room to spare; a longer file is
// not a control file of any kind we read.
static const size_t kMaxControlFileBytes = 65536;

// The 0 for other types doubles as the test for "not a number" in IsNumberType. A number type
// added to the enum but not here would be copied as raw bytes by the codec and would never be
// range-checked.
int ControlFieldTypeWidth(ControlFieldType type)
{
    switch (type) {
    case CF_U8: return 1;
    case CF_U16:
    case CF_I16: return 2;
    case CF_U32:
    case CF_I32:
    case CF_F32: return 4;
    case CF_F64: return 8;
    default: return 0;
    }
}

static bool IsNumberType(ControlFieldType type) { return ControlFieldTypeWidth(type) != 0; }

static bool IsTextType(ControlFieldType type) { return type == CF_TEXT || type == CF_NAME || type == CF_PATH; }

// --- numbers in memory and in the file ---

static double LoadMemberNumber(ControlFieldType type, const uint8_t* p)
{
    // A double holds each of these types exactly, so one range check in RepairNumber serves them
    // all. The values are fetched with memcpy because p is a plain byte pointer that need not meet
    // the alignment of the type.
    switch (type) {
    case CF_U8: return *p;
    case CF_U16: {
        uint16_t v;
        memcpy(&v, p, 2);
        return v;
    }
    case CF_I16: {
        int16_t v;
        memcpy(&v, p, 2);
        return v;
    }
    case CF_U32: {
        uint32_t v;
        memcpy(&v, p, 4);
        return v;
    }
    case CF_I32: {
        int32_t v;
        memcpy(&v, p, 4);
        return v;
    }
    case CF_F32: {
        float v;
        memcpy(&v, p, 4);
        return v;
    }
    case CF_F64: {
        double v;
        memcpy(&v, p, 8);
        return v;
    }
    default: return 0;
    }
}

static void StoreMemberNumber(ControlFieldType type, uint8_t* p, double value)
{
    switch (type) {
    // The integer cases cast through int64_t because converting a negative double straight to an
    // unsigned type is undefined. This way -1 wraps to 255 in a CF_U8 and to 65535 in a CF_U16.
    // Fractions are cut toward zero.
    case CF_U8: *p = (uint8_t)(int64_t)value; break;
    case CF_U16: {
        uint16_t v = (uint16_t)(int64_t)value;
        memcpy(p, &v, 2);
        break;
    }
    case CF_I16: {
        int16_t v = (int16_t)(int64_t)value;
        memcpy(p, &v, 2);
        break;
    }
    case CF_U32: {
        uint32_t v = (uint32_t)(int64_t)value;
        memcpy(p, &v, 4);
        break;
    }
    case CF_I32: {
        int32_t v = (int32_t)(int64_t)value;
        memcpy(p, &v, 4);
        break;
    }
    case CF_F32: {
        float v = (float)value;
        memcpy(p, &v, 4);
        break;
    }
    case CF_F64: memcpy(p, &value, 8); break;
    default: break;
    }
}

// Member bytes <-> little-endian file bytes of one number.
static void MemberToFile(int width, const uint8_t* member, uint8_t* file)
{
    // v must start at 0 because the copy fills only its low width bytes. A CF_U16 of 0x1234 lies
    // in memory as 34 12 and gives v = 0x1234. Floats travel the same way as bare bit patterns,
    // without rounding.
    uint64_t v = 0;
    memcpy(&v, member, width);  // the host is little-endian
    PutLeBytes(file, v, width);
}

static void FileToMember(int width, const uint8_t* file, uint8_t* member)
{
    const uint64_t v = LeBytes(file, width);
    memcpy(member, &v, width);
}

// --- defaults ---

// The i-th number of a defaults text; one number stands for all.
static double DefaultNumber(const char* defaults, int index)
{
    // The text is parsed afresh on each call. "5" gives 5 for every index, while "1, 2" gives 1, 2
    // and then 0 for index 2 and beyond.
    if (!defaults)
        return 0;
    std::vector<double> numbers;
    const char* p = defaults;
    while (*p) {
        while (*p == ' ' || *p == ',')
            p++;
        if (!*p)
            break;
        char* end = nullptr;
        double v = strtod(p, &end);
        // strtod leaves end at p when it finds no number; without this exit the loop would stay on
        // the same character forever. Numbers read before that point still count.
        if (end == p)
            break;
        numbers.push_back(v);
        p = end;
    }
    if (numbers.size() == 1)
        return numbers[0];
    return index < (int)numbers.size() ? numbers[index] : 0;
}

static void ApplyOneFieldDefault(const ControlField& f, uint8_t* member)
{
    if (IsNumberType(f.type)) {
        int width = ControlFieldTypeWidth(f.type);
        for (int i = 0; i < f.count; i++)
            StoreMemberNumber(f.type, member + i * width, DefaultNumber(f.defaults, i));
    } else if (IsTextType(f.type)) {
        // Clearing the whole member first ends every text with a NUL and leaves the elements
        // without a default empty.
        memset(member, 0, f.memberSize);
        const char* p = f.defaults ? f.defaults : "";
        for (int i = 0; i < f.count && *p; i++) {
            const char* bar = strchr(p, '|');
            size_t len = bar ? (size_t)(bar - p) : strlen(p);
            // A lump name may use all of its first 8 bytes, but other texts keep one byte for the
            // NUL. A CF_TEXT of width 13 takes 12 characters, a CF_NAME of width 9 takes 8.
            size_t room = f.type == CF_NAME ? (f.width < 8 ? f.width : 8) : f.width - 1u;
            memcpy(member + i * f.width, p, len < room ? len : room);
            // Moves on by the full length, not the copied one, so the tail of a text that was cut
            // does not spill into the next element. "A||C" fills elements 0 and 2 and leaves
            // element 1 empty.
            p += len;
            if (*p == '|')
                p++;
        }
    } else if (f.type == CF_BYTES) {
        memset(member, 0, f.memberSize);
        const char* p = f.defaults ? f.defaults : "";
        for (size_t i = 0; i < f.memberSize; i++) {
            while (*p == ' ')
                p++;
            // p[0] is tested first so that nothing beyond the terminating NUL is read. "0A ff"
            // yields 10 and 255; a single digit left at the end is ignored.
            if (!p[0] || !p[1])
                break;
            char pair[3] = {p[0], p[1], 0};
            member[i] = (uint8_t)strtoul(pair, nullptr, 16);
            p += 2;
        }
    } else if (f.type == CF_RECORD) {
        // The row's own defaults text plays no part here; the values come from the rows of the
        // sub-table, so every element gets the same ones.
        for (int i = 0; i < f.count; i++)
            ApplyFieldDefaults(*f.sub, member + i * f.memberStride);
    }
}

void ApplyFieldDefaults(const ControlTable& table, void* record)
{
    for (int i = 0; i < table.fieldCount; i++) {
        const ControlField& f = table.fields[i];
        ApplyOneFieldDefault(f, (uint8_t*)record + f.memberOffset);
    }
}

// --- encoding and decoding ---

void EncodeControlRecord(const ControlTable& table, const void* record, uint8_t* out)
{
    // A byte that no row covers is written as 0 instead of whatever the buffer held.
    memset(out, 0, table.fileSize);
    for (int i = 0; i < table.fieldCount; i++) {
        const ControlField& f = table.fields[i];
        const uint8_t* member = (const uint8_t*)record + f.memberOffset;
        uint8_t* file = out + f.fileOffset;
        if (IsNumberType(f.type)) {
            // One width steps through both sides, so an array of numbers must be packed in memory
            // just as it is in the file.
            for (int k = 0; k < f.count; k++)
                MemberToFile(f.width, member + k * f.width, file + k * f.width);
        } else if (f.type == CF_RECORD) {
            // The steps differ because the compiler may pad the structure. With 12 bytes in memory
            // and 10 in the file, element 2 is read at 24 and written at 20.
            for (int k = 0; k < f.count; k++)
                EncodeControlRecord(*f.sub, member + k * f.memberStride, file + k * f.width);
        } else {
            // Texts go out with the full width, including any bytes after their NUL, and are not
            // checked on the way.
            memcpy(file, member, (size_t)f.width * f.count);
        }
    }
}

void NoteFieldRepair(std::string* repairs, const char* name, int index, const char* what)
{
    // Callers count the repair whether or not a text is wanted, so a null pointer loses only the
    // description.
    if (!repairs)
        return;
    char line[160];
    snprintf(line, sizeof line, "%s[%d]: %s\n", name, index, what);
    *repairs += line;
}

// A text element must end inside its width; a lump name may fill 8 bytes,
// and the bytes of its slot after the eighth must be 0.
static int RepairText(const ControlField& f, int index, char* text, std::string* repairs)
{
    int fixes = 0;
    if (f.type == CF_NAME) {
        // Does nothing for widths up to 8. However many bytes are cleared, the name counts as one
        // repair.
        for (int b = 8; b < f.width; b++) {
            if (text[b]) {
                text[b] = 0;
                fixes = 1;
            }
        }
        if (fixes)
            NoteFieldRepair(repairs, f.name, index, "name longer than 8 characters cut");
        return fixes;
    }
    // Without a NUL in the field, later string calls would run on into the next member, so the
    // last character is given up for it.
    if (!memchr(text, 0, f.width)) {
        text[f.width - 1] = 0;
        NoteFieldRepair(repairs, f.name, index, "text without end cut to its field");
        fixes = 1;
    }
    // Must follow the cut above, since the conversion walks to the NUL. Changed separators are not
    // counted or logged as repairs.
    if (f.type == CF_PATH)
        ConvertStoredPath(text);
    return fixes;
}

static int RepairNumber(const ControlField& f, int index, uint8_t* member, std::string* repairs)
{
    if (f.minimum > f.maximum)
        return 0;
    double v = LoadMemberNumber(f.type, member);
    if (v >= f.minimum && v <= f.maximum)  // false for NaN as well
        return 0;
    // The default is picked by element and is not itself checked against the range. With the range
    // 0..3 and the defaults "1, 2", a stored 9 in element 1 becomes 2. v was loaded beforehand, so
    // the log still shows the rejected value.
    StoreMemberNumber(f.type, member, DefaultNumber(f.defaults, index));
    char what[96];
    snprintf(what, sizeof what, "%g out of range %g..%g, set to the default", v, f.minimum, f.maximum);
    NoteFieldRepair(repairs, f.name, index, what);
    return 1;
}

// Nothing here checks the length of in, and the record is overwritten field by field as the walk
// proceeds. The caller must therefore have verified the whole image first; ReadControlFile does so
// with CheckControlBytes.
int DecodeControlRecord(const ControlTable& table, const uint8_t* in, void* record, std::string* repairs)
{
    int fixes = 0;
    for (int i = 0; i < table.fieldCount; i++) {
        const ControlField& f = table.fields[i];
        uint8_t* member = (uint8_t*)record + f.memberOffset;
        const uint8_t* file = in + f.fileOffset;
        if (IsNumberType(f.type)) {
            for (int k = 0; k < f.count; k++) {
                FileToMember(f.width, file + k * f.width, member + k * f.width);
                fixes += RepairNumber(f, k, member + k * f.width, repairs);
            }
        } else if (f.type == CF_RECORD) {
            // Repairs inside a sub-record are logged with the inner field's name and index, so the
            // log does not tell which outer element k held it.
            for (int k = 0; k < f.count; k++)
                fixes += DecodeControlRecord(*f.sub, file + k * f.width, member + k * f.memberStride, repairs);
        } else {
            memcpy(member, file, (size_t)f.width * f.count);
            if (IsTextType(f.type)) {
                for (int k = 0; k < f.count; k++)
                    fixes += RepairText(f, k, (char*)member + k * f.width, repairs);
            }
        }
    }
    return fixes;
}

// --- paths ---

void ConvertStoredPath(char* path)
{
    for (char* p = path; *p; p++) {
        if (*p == '\\')
            *p = '/';
    }
}

// A path ending in a separator gives the index of its NUL, an empty name. "C:\a\B.PRJ" gives 5.
size_t FileNamePartIndex(const char* path)
{
    size_t start = 0;
    for (size_t i = 0; path[i]; i++) {
        if (path[i] == '/' || path[i] == '\\')
            start = i + 1;
    }
    return start;
}

int ForceFileExtension(char* path, size_t limit, const char* ext)
{
    size_t name = FileNamePartIndex(path);
    // The search starts at the file name so that a dot in a directory name is not taken for the
    // extension. The first dot counts: "a.b.PRJ" forced to ".CFG" becomes "a.CFG".
    const char* dot = strchr(path + name, '.');
    size_t at = dot ? (size_t)(dot - path) : strlen(path);
    // The bound also leaves room for the NUL. For a 13-byte field and ".PRJ" the limit is 9, so
    // the extension starts at 8 at the latest and 8 + 4 + 1 fills the field exactly.
    if (at >= limit)
        return 0;
    strcpy(path + at, ext);
    return 1;
}

int AppendDefaultExtension(char* path, size_t size, const char* ext)
{
    if (!ext[0] || strchr(path + FileNamePartIndex(path), '.'))
        return 0;
    size_t len = strlen(path);
    // An equal length is refused because the NUL needs a byte as well: with size 13 and ".PRJ", a
    // path of 8 characters fits and one of 9 does not.
    if (len + strlen(ext) >= size)
        return 0;
    strcpy(path + len, ext);
    return 1;
}

std::string FilterDefaultExtension(const char* filter)
{
    const char* dot = strchr(filter, '.');
    // The length counts the dot itself, so "*.c" has only 2 characters left and gives an empty
    // result.
    if (!dot || strlen(dot) < 4)
        return std::string();
    return std::string(dot, 4);
}

static bool FileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string ControlFilePath(const char* name, const char* directory)
{
    std::string path;
    // The tests run left to right and stop at a NUL, so a short name is not read past its end.
    // Once cut to its file part, the name is treated below like any relative one.
    if (isalpha((unsigned char)name[0]) && name[1] == ':' && (name[2] == '/' || name[2] == '\\'))
        name += FileNamePartIndex(name);  // a Windows drive path: its file in our directory
    if (name[0] == '/')
        path = name;
    else if (directory && directory[0]) {
        path = directory;
        // Only a given directory gets a missing '/' added. gProgramDir is joined as it stands, so
        // it has to end with one.
        if (path.back() != '/')
            path += '/';
        path += name;
    } else
        path = gProgramDir + name;
    // The exact spelling wins, so the directory is searched only when that file is missing.
    if (FileExists(path))
        return path;
    size_t cut = path.rfind('/');
    std::string dir = cut == std::string::npos ? "." : path.substr(0, cut + 1);
    std::string base = cut == std::string::npos ? path : path.substr(cut + 1);
    DIR* d = opendir(dir.c_str());
    if (!d)
        return path;
    std::string found = path;
    while (struct dirent* e = readdir(d)) {
        // Only the last component is compared without case; the directories before it must be
        // spelled exactly. If several entries differ only in case, the first one readdir delivers
        // is taken.
        if (strcasecmp(e->d_name, base.c_str()) == 0) {
            found = (cut == std::string::npos ? std::string() : dir) + e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

// --- reading ---

static const ControlKind* FindControlKind(const char* kind)
{
    static const ControlKind* const kinds[] = {&kChkKind, &kPrjKind, &kCfgKind, &kTcfKind, &kTolKind};
    for (const ControlKind* k : kinds) {
        if (strncmp(k->kind, kind, 3) == 0)
            return k;
    }
    return nullptr;
}

// Reads the whole file (at most kMaxControlFileBytes). Returns 0 when the
// file cannot be opened.
static int LoadFileBytes(const std::string& path, std::vector<uint8_t>* bytes)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;  // a folder of that name is no file to read
    FILE* fp = fopen(path.c_str(), "rb");
    if (!fp)
        return 0;
    bytes->resize(kMaxControlFileBytes);
    size_t got = fread(bytes->data(), 1, bytes->size(), fp);
    // Shrinks to what was really read. A read that stopped early then shows up in
    // CheckControlBytes as too few bytes, and anything past the maximum is dropped without notice.
    bytes->resize(got);
    fclose(fp);
    return 1;
}

// The check of ReadControlFile on the file's bytes: 1, -1 or -2.
static int CheckControlBytes(const std::vector<uint8_t>& bytes, const char* kind, uint16_t size, uint16_t version)
{
    // The length test comes first because the header fields up to byte 7 are read after it.
    if (bytes.size() < 8 || memcmp(bytes.data() + 1, kind, 3) != 0)
        return -1;
    // The order matters: the trailer may be looked at only once the file is known to hold size
    // bytes. For "CHK", with size 2750, it lies at 2748 and 2749. A longer file still passes,
    // since the trailer is sought at the expected size and not at the end of the file.
    if (LeU16(&bytes[4]) != version || LeU16(&bytes[6]) != size || bytes.size() < size ||
        LeU16(&bytes[size - 2]) != CONTROL_TRAILER)
        return -2;
    return 1;
}

int CheckControlFile(const ControlKind& kind, const char* fileName, const char* directory)
{
    std::vector<uint8_t> bytes;
    if (!LoadFileBytes(ControlFilePath(fileName, directory), &bytes))
        return 0;
    return CheckControlBytes(bytes, kind.kind, kind.size, kind.version);
}

int ProbeControlFile(const char* kind, const char* fileName, const char* directory, int silent)
{
    std::string path = ControlFilePath(fileName, directory);
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    FILE* fp = fopen(path.c_str(), "rb");
    if (!fp)
        return 0;
    // The fifth byte stays 0 so that the four bytes read can be printed as a string.
    char head[5] = {0, 0, 0, 0, 0};
    size_t got = fread(head, 1, 4, fp);
    fclose(fp);
    // Accepts the kind with or without a leading underscore, so "_PRJ" and "PRJ" probe for the
    // same letters.
    const char* letters = kind[0] == '_' ? kind + 1 : kind;
    // Looser than CheckControlBytes: case is ignored, and version, size and trailer are not
    // examined. A result of 1 therefore does not promise that ReadControlFile will accept the
    // file.
    if (got == 4 && strncasecmp(head + 1, letters, 3) == 0)
        return 1;
    if (!silent) {
        char expected[5] = {'_', 0, 0, 0, 0};
        strncpy(expected + 1, letters, 3);
        ErrorBox(nullptr, "%s is not %s, found %s ", path.c_str(), expected, head);
    }
    return -1;
}

static void ReportReadFailure(HWND interactive, const char* kind, const std::string& path, int result)
{
    const char* text;
    if (interactive)
        text = result == -2 ? "!! File is Old Version !!\n\n%s\n\nYou have to delete and recreate to use this name"
                            : "?? Invalid File, not for Voskmar ??\n\n%s\n\nIgnored";
    else if (result == -1)
        text = "?? Invalid File, not for Voskmar ??\n\n%s\n\nVERIFY and Delete VOSK.CHK file to fix";
    else if (strncmp(kind, "CHK", 3) == 0)
        text = "!! File is Old Version !!\n\n%s\n\nWill be reset to new version\n\nYou may need to "
               "reset the PROJECT\n\nIf anything goes wrong delete Vosk.CHK";
    else
        text = "!! File is Old Version !!\n\n%s\n\nDelete VOSK.CHK file to fix";
    // text serves as the format and the path is its only argument, so each wording above must
    // contain exactly one %s.
    ErrorBox(interactive ? interactive : gMainWindow, text, path.c_str());
}

int ReadControlFile(HWND interactive, const char* kind, const char* fileName, void* record, uint16_t size,
                    uint16_t version, const char* directory)
{
    std::string path = ControlFilePath(fileName, directory);
    // What a write of the file that was killed left beside it goes at the
    // next start, when the file is read.
    RemoveTempLeftovers(path.c_str());
    std::vector<uint8_t> bytes;
    if (!LoadFileBytes(path, &bytes)) {
        ErrorBox(interactive ? interactive : gMainWindow,
                 "?? File Not Found ??\n\n%s\n\nDelete VOSK.CHK to recreate control files", path.c_str());
        return 0;
    }
    int result = CheckControlBytes(bytes, kind, size, version);
    const ControlKind* k = FindControlKind(kind);
    // Decoding follows the table and not the caller's size, so a mismatch could write beyond the
    // caller's record. This test also guarantees that k is not null once result is still 1.
    if (result == 1 && (!k || k->size != size || k->version != version))
        result = -2;  // a caller's size that no table lays out is never read
    if (result != 1) {
        ReportReadFailure(interactive, kind, path, result);
        return result;
    }
    std::string repairs;
    int fixes = DecodeControlRecord(*k->table, bytes.data(), record, &repairs);
    if (k->fitRecord)
        fixes += k->fitRecord(record, &repairs);
    // The mended values exist only in the live record; the file keeps its old bytes until the
    // record is saved.
    if (fixes)
        NoteControlRepair(path.c_str(), repairs);
    return 1;
}

// --- writing ---

static int WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size) {
        // write may accept only part of the data, so the loop carries on from where it stopped. An
        // interrupted call is repeated, while a result of 0 counts as failure so that the loop
        // cannot spin without progress.
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;
        data += n;
        size -= (size_t)n;
    }
    return 1;
}

// Writes bytes to path through a temporary file in the same directory,
// renamed over path only when complete. Returns 1 or 0 (path unchanged).
static int ReplaceFileBytes(const std::string& path, const uint8_t* data, size_t size)
{
    HiddenTemp temp;
    if (!CreateHiddenTemp(path.c_str(), 0, &temp))
        return 0;
    struct stat st;
    // A replaced file keeps its permission bits; a new one gets 0644. The mask strips the
    // file-type bits that st_mode also carries.
    mode_t mode = stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    // fsync has to succeed before the rename. Otherwise a crash could leave the final name on a
    // file whose data never reached the disk.
    int ok = fchmod(temp.fd, mode) == 0 && WriteAll(temp.fd, data, size) && fsync(temp.fd) == 0;
    // The descriptor is closed even after a failure, and an error from close also counts, as it
    // can report a write that went wrong late.
    if (close(temp.fd) != 0)
        ok = 0;
    if (ok && rename(temp.path.c_str(), path.c_str()) != 0)
        ok = 0;
    if (!ok)
        unlink(temp.path.c_str());
    ReleaseHiddenTemp(&temp);
    return ok;
}

int SaveControlFile(const char* kind, const char* fileName, const void* record, uint16_t size, const char* directory)
{
    std::string path = ControlFilePath(fileName, directory);
    const ControlKind* k = FindControlKind(kind);
    int ok = 0;
    // An unknown kind or a wrong size leaves ok at 0, so it is reported just like a failed write
    // and the file is not touched.
    if (k && k->size == size) {
        std::vector<uint8_t> image(size);
        // The encoder fills the table's fileSize bytes, whatever the buffer holds, so a kind's
        // size and its table's fileSize must agree.
        EncodeControlRecord(*k->table, record, image.data());
        ok = ReplaceFileBytes(path, image.data(), image.size());
    }
    if (!ok) {
        InfoBox(nullptr, "Save %s Status file open error?\n\nfile=%s\n\nCurrent dir=%s", kind, path.c_str(),
                gProgramDir.c_str());
        std::string line = path + " could not be written; the previous file is kept\n";
        NoteControlRepair(path.c_str(), line);
    }
    return ok;
}

// --- the error log ---

void NoteControlRepair(const char* fileName, const std::string& repairs)
{
    // Into the open error log; at start-up, when it is not open, added to
    // what the log file holds.
    FILE* f = gErrorLogFile ? gErrorLogFile : fopen(ProgramFilePath("VoskErrorLog").c_str(), "at");
    // When no log can be opened the note is dropped, and the caller is not told.
    if (!f)
        return;
    fprintf(f, "Control file %s:\n", fileName);
    size_t start = 0;
    while (start < repairs.size()) {
        size_t end = repairs.find('\n', start);
        // Covers a last line without a newline. For "a\nb" the pieces are 0..1 and 2..3; start
        // then becomes 4, past the size of 3, and the loop ends.
        if (end == std::string::npos)
            end = repairs.size();
        fprintf(f, "       %.*s\n", (int)(end - start), repairs.c_str() + start);
        start = end + 1;
    }
    // The shared log belongs to others and must stay open, so it is only flushed; a file opened
    // here is closed again.
    if (f != gErrorLogFile)
        fclose(f);
    else
        fflush(f);
}
