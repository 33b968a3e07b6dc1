// controlfile.h - the control files: their common frame, the field tables
// that lay every record out byte by byte, the reader with its version check
// and the safe writer.
//
// DESIGN NOTES
// - A control file is the byte image of one fixed-size record, little-endian:
//   `ControlFileHeader` (tag 'x' + three-letter kind, version, size), the
//   record's fields at fixed offsets, and the trailer 0x6666 in the last two
//   bytes. The five kinds are "CHK" (VOSK.CHK), "PRJ" (.PRJ), "CFG" (.DFG),
//   "TCF" (.TCF) and "TOL" (.TOL).
// - The live records are plain structures laid out for the compiler, not
//   for the file. Each kind has a table of `ControlField` rows (file offset,
//   type, count, member, default, valid range) that covers the file from its
//   first to its last byte; the encoder, the decoder, the defaults and the
//   tests all walk that table. Reserved ranges are fields of their own
//   ("reserved..." members), so their bytes survive a read and a write.
// - Reading never trusts the file: every text field ends with a NUL inside
//   its size (lump-name fields excepted: 8 characters fill them), stored
//   Windows paths get '/' for '\', and a number outside its field's range is
//   set back to its default; each repair is noted in the error log.
// - Writing goes to a temporary file beside the target that is renamed over
//   it only when every byte was written, so a failure keeps the old file;
//   what a killed write left beside a file goes when the file is next read
//   (common/tempfiles.h).
// - Relative file names are taken in the program directory (gProgramDir);
//   an existing file is found without regard to case, a new one is created
//   with the spelling given.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/wintypes.h"

// The first eight bytes of every control file and record.
struct ControlFileHeader {
    char tag[4];       // 'x' + kind; byte 0 is not compared
    uint16_t version;  // format version of the kind
    uint16_t size;     // whole record in bytes, header and trailer included
};

constexpr uint16_t CONTROL_TRAILER = 0x6666;

// --- field tables ---

enum ControlFieldType : uint8_t {
    CF_U8,
    CF_U16,
    CF_I16,
    CF_U32,
    CF_I32,
    CF_F32,
    CF_F64,
    CF_TEXT,    // char[width], NUL-terminated inside the width
    CF_NAME,    // char[width] lump name: up to 8 characters, no NUL needed at 8
    CF_PATH,    // CF_TEXT holding a file or directory path ('\' read as '/')
    CF_BYTES,   // raw bytes: reserved ranges, kept as they are
    CF_RECORD,  // an array of sub-records, laid out by `sub`
};

struct ControlField {
    uint16_t fileOffset;  // offset in the file (or in the sub-record)
    ControlFieldType type;
    uint16_t width;                  // bytes of one element in the file
    uint16_t count;                  // elements
    size_t memberOffset;             // offsetof the member in the live record
    size_t memberSize;               // sizeof the member (checked against width x count)
    const char* name;                // the member's name, for the log and the tests
    const char* defaults;            // see ApplyFieldDefaults
    double minimum, maximum;         // valid range of numbers; minimum > maximum: any
    const struct ControlTable* sub;  // layout of a CF_RECORD element
    size_t memberStride;             // CF_RECORD: bytes between elements in memory
};

struct ControlTable {
    const ControlField* fields;
    int fieldCount;
    uint16_t fileSize;  // bytes of one record (or sub-record) in the file
};

// Element width in the file of the number types; 0 for the others.
int ControlFieldTypeWidth(ControlFieldType type);

// Field rows. FIELD takes the width from the type (numbers) or from the
// given text width; RANGED adds the valid range; BYTES describes a reserved
// range; SUBRECORDS an array of records laid out by another table.
#define CF_NUM(rec, off, type, member, count, defs)                                                                    \
    ControlField                                                                                                       \
    {                                                                                                                  \
        off, type, (uint16_t)ControlFieldTypeWidth(type), count, offsetof(rec, member), sizeof(rec::member), #member,  \
            defs, 1, 0, nullptr, 0                                                                                     \
    }
#define CF_RANGED(rec, off, type, member, count, defs, lo, hi)                                                         \
    ControlField                                                                                                       \
    {                                                                                                                  \
        off, type, (uint16_t)ControlFieldTypeWidth(type), count, offsetof(rec, member), sizeof(rec::member), #member,  \
            defs, lo, hi, nullptr, 0                                                                                   \
    }
#define CF_STR(rec, off, type, member, width, count, defs)                                                             \
    ControlField                                                                                                       \
    {                                                                                                                  \
        off, type, width, count, offsetof(rec, member), sizeof(rec::member), #member, defs, 1, 0, nullptr, 0           \
    }
#define CF_RESERVED(rec, off, member, defs)                                                                            \
    ControlField                                                                                                       \
    {                                                                                                                  \
        off, CF_BYTES, 1, sizeof(rec::member), offsetof(rec, member), sizeof(rec::member), #member, defs, 1, 0,        \
            nullptr, 0                                                                                                 \
    }
#define CF_SUB(rec, off, member, table, count)                                                                         \
    ControlField                                                                                                       \
    {                                                                                                                  \
        off, CF_RECORD, (table).fileSize, count, offsetof(rec, member), sizeof(rec::member), #member, nullptr, 1, 0,   \
            &(table), sizeof(rec::member[0])                                                                           \
    }

// Sets every field of the record to the defaults of its row. `defaults`
// holds: numbers separated by blanks or commas (one number fills a whole
// array, fewer numbers leave the rest 0); texts separated by '|' (missing
// ones empty); bytes as hexadecimal pairs (missing ones 0). Null: all zero.
void ApplyFieldDefaults(const ControlTable& table, void* record);

// Writes the record's image (table.fileSize bytes) into out.
void EncodeControlRecord(const ControlTable& table, const void* record, uint8_t* out);

// Reads the image in (table.fileSize bytes) into the record and repairs what
// cannot be trusted (see DESIGN NOTES). Each repair is described in one line
// of *repairs (when given). Returns the number of repairs.
int DecodeControlRecord(const ControlTable& table, const uint8_t* in, void* record, std::string* repairs);
// Adds the line "name[index]: what" to *repairs (when given).
void NoteFieldRepair(std::string* repairs, const char* name, int index, const char* what);

// --- the kinds ---

// One kind of control file: its three letters, version, size, the layout of
// its record, and the built-in defaults that do not fit a table cell.
struct ControlKind {
    const char* kind;  // "CHK", "PRJ", "CFG", "TCF", "TOL"
    uint16_t version;
    uint16_t size;
    const ControlTable* table;
    // After the table's repairs, the checks that need more than one field
    // or the screen (null: none); the number of repairs, each a line of
    // *repairs.
    int (*fitRecord)(void* record, std::string* repairs);
};

extern const ControlKind kChkKind;
extern const ControlKind kPrjKind;
extern const ControlKind kCfgKind;
extern const ControlKind kTcfKind;
extern const ControlKind kTolKind;

// --- paths ---

// The path a control file name stands for: unchanged when absolute, else
// directory (or gProgramDir when null or empty) + name. A Windows path with
// a drive letter, as files carried over from Windows hold, stands for its
// file-name part. When no file has
// that exact spelling but one in the same directory differs only in case,
// that one's path is returned.
std::string ControlFilePath(const char* name, const char* directory);

// Turns every '\' of a stored path into '/', in place.
void ConvertStoredPath(char* path);

// Index of the file-name part of path (after the last '/' or '\').
size_t FileNamePartIndex(const char* path);

// Gives the file-name part of path the extension ext (".PRJ"): the text from
// the first '.' of the file-name part on (or the end of the path when that
// part has none) is replaced. Nothing changes when that position is at or
// beyond limit (the room of the field less the extension). Returns 1 when
// the extension was applied.
int ForceFileExtension(char* path, size_t limit, const char* ext);

// Appends ext (".PRJ") when the file-name part of path has no '.' and the
// result fits in size bytes. Returns 1 when appended.
int AppendDefaultExtension(char* path, size_t size, const char* ext);

// The default extension of a file-dialog filter text: its first '.' and the
// three characters after it ("Projects (*.PRJ)|*.prj|" gives ".PRJ"), or
// "" when fewer than four characters start there.
std::string FilterDefaultExtension(const char* filter);

// --- reading and writing ---

// Checks a control file without reading it into any record and without a
// message: 1 a file of the kind with the right version, size and trailer,
// 0 missing (or unreadable), -1 not a file of this kind (also fewer than 8
// bytes), -2 a file of this kind with another version, size or trailer.
int CheckControlFile(const ControlKind& kind, const char* fileName, const char* directory);

// The start-up probe: 1 when the file exists and bytes 1 to 3 hold the kind,
// 0 missing, -1 another kind. Not silent, it reports -1 with
// "%s is not %s, found %s " (kind written "_PRJ" ...).
int ProbeControlFile(const char* kind, const char* fileName, const char* directory, int silent);

// Reads a control file over the live record after checking it. `record` is
// the live record of `kind`; size and version are the expected ones.
// Returns 1 read; 0 the file cannot be opened ("?? File Not Found ??" box);
// -1 not a file of this kind; -2 another version, size or trailer (each with
// its box, worded by `interactive`: non-null when the user has just chosen
// the file). The record changes only on 1; repairs go to the error log.
int ReadControlFile(HWND interactive, const char* kind, const char* fileName, void* record, uint16_t size,
                    uint16_t version, const char* directory);

// Writes the record to its file through a temporary file in the same
// directory. Returns 1; 0 when the file could not be written, reported with
// "Save %s Status file open error?..." (the old file, if any, is kept).
int SaveControlFile(const char* kind, const char* fileName, const void* record, uint16_t size, const char* directory);

// Notes in the error log "VoskErrorLog" what was repaired in (or done
// about) a control file: a line naming the file, then each line of text
// indented. The open log is used; at start-up, when it is not open, the
// lines are added to the log file.
void NoteControlRepair(const char* fileName, const std::string& text);
