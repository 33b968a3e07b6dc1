// filedialogs.cpp - the file and folder dialog wrappers.
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/filedialog.h"
#include "common/filedialogs.h"
#include "common/messages.h"
#include "common/msgdialog.h"
#include "common/openpreview.h"
#include "common/programdir.h"
#include "common/utils.h"

// Runs the common file dialog for opening files, programs, folders, sources and button images.
// Prepare fills a DialogRun with the start folder, filter and a working name buffer;
// GetOpenFileName writes its answer there, and it reaches the caller's buffer only after a
// successful choice. The hooked and multi-select dialogs leave the return to the program folder
// and the error report to their callers, while the others make that return themselves.
// OpenSourceFileDialog and ChooseToolButtonImage ask again when an answer cannot be used.
char gLastSaveName[260];
uint32_t gLastDialogError = 0;
std::string gToolBarImageDir;

namespace {

std::string Slashed(const char* path)
{
    // A null path reads as empty, so callers need not test for it.
    std::string s = path ? path : "";
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// maxLen counts the terminator: a buffer of 5 receives at most 4 characters. Longer text is cut,
// and a size of 0 or less writes nothing.
void CopyOut(char* dst, int maxLen, const std::string& src)
{
    if (maxLen <= 0)
        return;
    size_t n = std::min(src.size(), (size_t)maxLen - 1);
    memcpy(dst, src.data(), n);
    dst[n] = 0;
}

bool HasBakExtension(const char* path)
{
    // The extension comes with its dot, and case is ignored, so "map.bak" matches too.
    char ext[260];
    SplitPathParts(Slashed(path).c_str(), nullptr, nullptr, nullptr, ext);
    return strcasecmp(ext, ".BAK") == 0;
}

// The dialog record with a working name buffer preset by the start-folder
// rule.
struct DialogRun {
    // ofn points into the members below, so the record must stay in place, with those strings
    // unchanged, until the dialog returns.
    OPENFILENAME ofn;
    std::string filter;
    std::string folder;
    std::vector<char> file;
};

void Prepare(DialogRun& run, HWND owner, const char* title, const char* path, int bufferSize, uint32_t filterId,
             const char* defaultDir)
{
    std::string name;
    ChooseStartFolder(path, defaultDir, &run.folder, &name);
    // A stored folder that is gone: the dialog starts in the default one.
    struct stat info;
    if (!run.folder.empty() && (stat(run.folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)))
        run.folder = defaultDir ? defaultDir : "";
    run.filter = filterId ? BuildDialogFilter(filterId) : std::string();
    // At least two zero bytes, so that even a tiny buffer can hold the double terminator of a file
    // list.
    run.file.assign((size_t)std::max(bufferSize, 2), 0);
    CopyOut(run.file.data(), (int)run.file.size(), name);
    // These pointers are taken last, after the strings and the buffer have their final contents.
    run.ofn.hwndOwner = owner;
    run.ofn.lpstrTitle = title;
    run.ofn.lpstrFilter = run.filter.empty() ? nullptr : run.filter.c_str();
    run.ofn.lpstrFile = run.file.data();
    run.ofn.nMaxFile = (DWORD)run.file.size();
    run.ofn.lpstrInitialDir = run.folder.empty() ? nullptr : run.folder.c_str();
}

void AddPreviewHooks(OPENFILENAME& ofn)
{
    ofn.Flags |=
        OFN_ENABLESIZING | OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_SHOWHELP | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    // The template flag is set only along with a template name; a hook alone runs without one.
    if (gOpenPreview.hookProc) {
        ofn.Flags |= OFN_ENABLEHOOK | (gOpenPreview.childTemplate ? OFN_ENABLETEMPLATE : 0);
        ofn.lpfnHook = gOpenPreview.hookProc;
        ofn.lpTemplateName = gOpenPreview.childTemplate;
    }
}

// The open dialog of an existing file, prepared in run.
char* RunOpenFileDialog(DialogRun& run, HWND owner, char* path, int maxLen)
{
    run.ofn.Flags = OFN_EXPLORER | OFN_CREATEPROMPT | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    int chosen = GetOpenFileName(&run.ofn);
    EnterProgramDir();
    // A plain cancel comes here too, but its error code is 0 and ReportDialogError then shows
    // nothing. path keeps its old text.
    if (!chosen) {
        ReportDialogError(CommDlgExtendedError(), owner);
        return nullptr;
    }
    CopyOut(path, maxLen, run.file.data());
    return path;
}

void ShowInvalidBak(HWND owner, const char* path, const char* second)
{
    MessageWindow(owner, 0x8001, ".BAK is invalid", path, "", second, (const char*)nullptr);
}

// The names of a multi-select answer, as full paths.
std::vector<std::string> MultiPaths(const char* buffer)
{
    std::vector<std::string> paths;
    // Several files come as folder, NUL, name, NUL, name, NUL, NUL. A single file is one full path
    // followed directly by the second NUL.
    const char* p = buffer + strlen(buffer) + 1;
    if (!*p)
        return {buffer};
    std::string folder = buffer;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    // The empty string after the last name ends the walk: "maps", "a.wad", "b.wad" give maps/a.wad
    // and maps/b.wad.
    for (; *p; p += strlen(p) + 1)
        paths.push_back(folder + p);
    return paths;
}

}  // namespace

std::string BuildDialogFilter(uint32_t filterId)
{
    std::string text = LoadResString(filterId);
    if (text.empty())
        return std::string(2, '\0');
    // The text's last character names its separator: "Maps|*.wad|" becomes Maps, NUL, *.wad, NUL,
    // and the NUL added below closes the list.
    char separator = text.back();
    std::replace(text.begin(), text.end(), separator, '\0');
    text += '\0';
    return text;
}

void ChooseStartFolder(const char* path, const char* defaultDir, std::string* folder, std::string* name)
{
    std::string p = Slashed(path);
    char dir[260], base[260], ext[260];
    int parts = SplitPathParts(p.c_str(), nullptr, dir, base, ext);
    // "maps/a.wad" starts in maps with a.wad preset; a bare "a.wad" starts in the default folder.
    if (parts & PATH_HAS_DIR) {
        *folder = dir;
        *name = std::string(base) + ext;
    } else {
        *folder = defaultDir ? Slashed(defaultDir) : std::string();
        *name = p;
    }
}

int OpenFileDialogHooked(HWND owner, const char* title, char* path, int maxLen, uint32_t filterId, const char* startDir)
{
    DialogRun run;
    Prepare(run, owner, title, path, maxLen, filterId, startDir);
    AddPreviewHooks(run.ofn);
    // On failure path is unchanged and the error code is still unread, so the caller can fetch it
    // with CommDlgExtendedError.
    if (!GetOpenFileName(&run.ofn))
        return 0;
    CopyOut(path, maxLen, run.file.data());
    return 1;
}

int OpenMultiFileDialog(HWND owner, const char* title, char* buffer, int maxLen, uint32_t filterId,
                        const char* startDir, uint32_t* filterIndex)
{
    DialogRun run;
    Prepare(run, owner, title, buffer, maxLen, filterId, startDir);
    AddPreviewHooks(run.ofn);
    run.ofn.Flags |= OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT;
    // Filter numbers count from 1, so a null pointer or a stored 0 selects the first filter.
    run.ofn.nFilterIndex = filterIndex && *filterIndex ? *filterIndex : 1;
    gLastDialogError = 0;
    if (!GetOpenFileName(&run.ofn)) {
        gLastDialogError = CommDlgExtendedError();
        // The selection did not fit the buffer. The user is told here, and OpenSourceFileDialog
        // then opens the dialog again.
        if (gLastDialogError == 12291)
            InfoBox(owner, "Maximum multiple files you can select at once exceeded\n\n"
                           "Please decrease the number of files selected");
        return 0;
    }
    if (filterIndex)
        *filterIndex = run.ofn.nFilterIndex;
    // The whole buffer is copied, because a string copy would stop at the NUL after the folder and
    // lose the names.
    memcpy(buffer, run.file.data(), (size_t)maxLen);
    return 1;
}

char* OpenFileDialog(HWND owner, const char* title, char* path, int maxLen, uint32_t filterId, const char* defaultDir)
{
    DialogRun run;
    Prepare(run, owner, title, path, maxLen, filterId, defaultDir);
    return RunOpenFileDialog(run, owner, path, maxLen);
}

char* OpenProgramDialog(HWND owner, const char* title, char* path, int maxLen, const char* defaultDir)
{
    DialogRun run;
    Prepare(run, owner, title, path, maxLen, PROGRAM_FILTER, defaultDir);
    // Programs on Linux carry no extension: the folder's programs come
    // first, the stored choices after them.
    run.filter = std::string("Programs") + '\0' + FILEDLG_PROGRAMS + '\0' + run.filter;
    // Assigning the filter may have moved its characters, so the pointer set by Prepare is
    // renewed.
    run.ofn.lpstrFilter = run.filter.c_str();
    return RunOpenFileDialog(run, owner, path, maxLen);
}

char* ChooseDirectoryDialog(HWND owner, const char* title, char* dir, int maxLen, const char* defaultDir)
{
    DialogRun run;
    Prepare(run, owner, title, dir, maxLen, 0, defaultDir);
    static const char kFilter[] = "Directory Only\0Directory\0";
    // The literal's own terminator supplies the second NUL that closes the filter list.
    run.ofn.lpstrFilter = kFilter;
    CopyOut(run.file.data(), (int)run.file.size(), "Select Directory Name(s) only!");
    run.ofn.Flags = OFN_EXPLORER | OFN_NOTESTFILECREATE | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_FOLDERSONLY;
    int chosen = GetOpenFileName(&run.ofn);
    EnterProgramDir();
    if (chosen) {
        char folder[260];
        // Only the folder part of the answer counts; the preset text in the name field is dropped.
        SplitPathParts(run.file.data(), nullptr, folder, nullptr, nullptr);
        CopyOut(dir, maxLen, folder);
    }
    // dir is returned after a cancel as well, with its old text, so the result does not tell
    // whether a folder was chosen.
    return dir;
}

char* OpenSourceFileDialog(HWND owner, const char* title, char* buffer, int maxLen, uint32_t filterId,
                           const char* defaultDir, uint32_t* filterIndex)
{
    // Kept because a successful choice overwrites buffer; each new round must start from the
    // caller's path again.
    std::string saved(buffer, strnlen(buffer, (size_t)maxLen));
    for (;;) {
        if (!OpenMultiFileDialog(owner, title, buffer, maxLen, filterId, defaultDir, filterIndex)) {
            CopyOut(buffer, maxLen, saved);
            if (gLastDialogError == 12291)
                continue;
            EnterProgramDir();
            ReportDialogError(gLastDialogError, owner);
            return nullptr;
        }
        const char* bak = nullptr;
        std::vector<std::string> paths = MultiPaths(buffer);
        // One .BAK rejects the whole selection. With several, the notice names the last one.
        for (const std::string& p : paths)
            if (HasBakExtension(p.c_str()))
                bak = p.c_str();
        if (!bak) {
            EnterProgramDir();
            return buffer;
        }
        ShowInvalidBak(owner, bak, ".BAK is an invalid extension for a source");
        CopyOut(buffer, maxLen, saved);
    }
}

int ChooseToolButtonImage(HWND owner, const char* title, char* name, int maxLen, uint32_t filterId,
                          const char* defaultDir)
{
    for (;;) {
        char chosen[256];
        CopyOut(chosen, sizeof chosen, Slashed(name));
        if (!OpenFileDialogHooked(owner, title, chosen, sizeof chosen, filterId, defaultDir)) {
            EnterProgramDir();
            // A cancel or an error clears the name rather than keeping the former image.
            if (maxLen > 0)
                name[0] = 0;
            ReportDialogError(CommDlgExtendedError(), owner);
            return 0;
        }
        // maxLen leaves out the terminator here, so name needs maxLen + 1 bytes. The full chosen
        // path is measured, before any folder is removed.
        if ((int)strlen(chosen) > maxLen)
            continue;
        char dir[260], base[260], ext[260];
        SplitPathParts(chosen, nullptr, dir, base, ext);
        std::string imageDir = gToolBarImageDir;
        if (!imageDir.empty() && imageDir.back() != '/')
            imageDir += '/';
        // An image inside the image folder is stored by bare name, one from elsewhere by full
        // path. Both folders end in a slash for the comparison.
        std::string kept = strcasecmp(dir, imageDir.c_str()) == 0 ? std::string(base) + ext : std::string(chosen);
        CopyOut(name, maxLen + 1, kept);
        EnterProgramDir();
        return 1;
    }
}

void ReportDialogError(uint32_t code, HWND owner)
{
    if (code == 0)
        return;
    // The fallback text for codes outside the ranges below. Inside them the offset is kept: 4099
    // gives 1213 + 2 = 1215, and 12291 gives 1225 + 2 = 1227.
    uint32_t id = 1229;
    if (code == 65535)
        id = 1201;
    else if (code >= 1 && code <= 11)
        id = 1201 + code;
    else if (code >= 4097 && code <= 4107)
        id = 1213 + (code - 4097);
    else if (code == 8193)
        id = 1224;
    else if (code >= 12289 && code <= 12291)
        id = 1225 + (code - 12289);
    char text[260];
    snprintf(text, sizeof text, "%s", LoadResString(id));
    ErrorBox(owner, "%s", text);
}
