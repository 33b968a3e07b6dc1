// filedialog.cpp - the open and save file dialogs.
#include <fnmatch.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/filedialog.h"
#include "platform/msgbox.h"
#include "platform/resources.h"

namespace fs = std::filesystem;

namespace {

// Holds the result of the latest run: RunFileDialog clears it first, StoreAnswer and
// StoreMultiAnswer set it when the buffer is too small, and CommDlgExtendedError reads it. A
// cancelled dialog therefore leaves 0, which is how a caller tells a cancel from a path that did
// not fit.
DWORD gLastDialogError = 0;

struct Filter {
    std::string name;
    std::vector<std::string> patterns;
};

// What one run of the dialog knows. It lives on the stack of RunFileDialog, and the dialog
// procedure reaches it through DWLP_USER, so it must outlast the modal call.
struct FileDialogState {
    OPENFILENAME* ofn = nullptr;
    bool save = false;
    std::vector<Filter> filters;
    // Zero-based index into filters, while nFilterIndex in the record counts from 1. It must stay
    // in range, as CurrentPatterns indexes with it unchecked; filters is never empty, so 0 is a
    // valid choice.
    size_t filter = 0;
    std::string pattern;  // a pattern typed by the user replaces the filter's
    fs::path folder;
    // Row i of the list box shows entries[i]. Selections come back as row numbers and are looked
    // up here, so the two must be filled together and in the same order.
    std::vector<std::string> entries;  // as listed: "[..]", "[name]", files
};

// Walks the zero-separated pairs of name and patterns, splitting the patterns at semicolons.
// "Maps\0*.map;*.wad\0\0" gives one filter named "Maps" with the patterns "*.map" and "*.wad".
std::vector<Filter> ParseFilters(const char* spec)
{
    std::vector<Filter> out;
    if (spec) {
        const char* p = spec;
        while (*p) {
            Filter f;
            f.name = p;
            p += strlen(p) + 1;
            // A name with no patterns after it ends the list and is dropped; reading on from here
            // would run past the closing zero.
            if (!*p)
                break;
            std::string pats = p;
            p += strlen(p) + 1;
            size_t start = 0;
            while (start <= pats.size()) {
                size_t semi = pats.find(';', start);
                std::string one = pats.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
                // Empty pieces, as from "*.map;" or "*.a;;*.b", are left out: an empty pattern
                // would match no name.
                if (!one.empty())
                    f.patterns.push_back(one);
                if (semi == std::string::npos)
                    break;
                start = semi + 1;
            }
            out.push_back(f);
        }
    }
    // A null or empty list still yields one filter, so that index 0 exists for CurrentPatterns and
    // the filter list has a row to choose.
    if (out.empty())
        out.push_back(Filter{"All files (*.*)", {"*"}});
    return out;
}

// Whether the regular file path (named name) is listed under the patterns.
bool Matches(const fs::path& path, const std::string& name, const std::vector<std::string>& patterns)
{
    // One matching pattern is enough. The shortcut for "*.*" matters because fnmatch would demand
    // a dot and so hide a name like "Makefile".
    for (const std::string& p : patterns) {
        // "*.*" means every file, as the stored filters spell it.
        if (p == "*.*" || p == "*")
            return true;
        // The programs pattern asks the system whether this user may execute the path and ignores
        // the name; other patterns compare the name alone, without regard to case.
        if (p == FILEDLG_PROGRAMS ? access(path.c_str(), X_OK) == 0
                                  : fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            return true;
    }
    return false;
}

// Just '*' and '?' mark a pattern. A '[' does not, so a name such as "a[1].txt" is taken as a file
// and not as a filter.
bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

std::vector<std::string> CurrentPatterns(const FileDialogState& st)
{
    if (!st.pattern.empty())
        return {st.pattern};
    return st.filters[st.filter].patterns;
}

// Reads the folder again and rebuilds the entries, the list box, the folder line and the filter
// selection from the state. Call it after changing the folder, the filter or the typed pattern, as
// the window does not follow them by itself.
void Fill(HWND dlg, FileDialogState& st)
{
    std::vector<std::string> dirs, files;
    std::error_code ec;
    // Errors go to ec instead of being thrown: a folder that cannot be read ends the loop, and the
    // list shows what was gathered until then.
    for (fs::directory_iterator it(st.folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // Names beginning with a dot, the hidden files of Unix, are not listed; typing one in the
        // name box still reaches it.
        if (name.empty() || name[0] == '.')
            continue;
        // A separate error code for the entry's own checks: a dangling link, for instance, must
        // not end the loop, which stops as soon as ec is set.
        std::error_code ec2;
        if (it->is_directory(ec2))
            dirs.push_back(name);
        // Only regular files are offered: whoever opens a FIFO to look at
        // it waits for a writer, and a device is no file to edit.
        else if (!(st.ofn->Flags & OFN_FOLDERSONLY) && it->is_regular_file(ec2) &&
                 Matches(it->path(), name, CurrentPatterns(st)))
            files.push_back(name);
    }
    auto caseless = [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; };
    std::sort(dirs.begin(), dirs.end(), caseless);
    std::sort(files.begin(), files.end(), caseless);
    st.entries.clear();
    // The root needs its own test: "/" counts as having a parent path, namely itself, and would
    // otherwise offer a "[..]" that leads nowhere.
    if (st.folder.has_parent_path() && st.folder != st.folder.root_path())
        st.entries.push_back("[..]");
    for (const std::string& d : dirs)
        st.entries.push_back("[" + d + "]");
    for (const std::string& f : files)
        st.entries.push_back(f);
    HWND list = GetDlgItem(dlg, FILEDLG_LIST);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    AddListBoxStrings(list, st.entries);
    SetDlgItemText(dlg, FILEDLG_FOLDER, st.folder.string().c_str());
    // A typed pattern stands in for the filters: none is chosen then.
    SendDlgItemMessage(dlg, FILEDLG_FILTER, LB_SETCURSEL, st.pattern.empty() ? st.filter : static_cast<WPARAM>(-1), 0);
}

void FillFilters(HWND dlg, const FileDialogState& st)
{
    for (const Filter& f : st.filters)
        SendDlgItemMessage(dlg, FILEDLG_FILTER, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.name.c_str()));
}

bool IsFolderEntry(const std::string& e) { return e.size() >= 2 && e.front() == '[' && e.back() == ']'; }

// Moves the dialog to another folder and empties the name box, since a name left there would now
// be resolved in the new folder. The state changes only after the target has proved to be a
// folder; on failure the old listing stays. A typed pattern stays in force across the move.
bool EnterFolder(HWND dlg, FileDialogState& st, const fs::path& to)
{
    std::error_code ec;
    // Resolves ".." and links, so that the "[..]" row of the list box can come back from
    // OpenSelectedFolder as folder/".." and still end in the plain parent path.
    fs::path canon = fs::weakly_canonical(to, ec);
    if (ec || !fs::is_directory(canon, ec))
        return false;
    st.folder = canon;
    Fill(dlg, st);
    SetDlgItemText(dlg, FILEDLG_NAME, "");
    return true;
}

// Turns typed text into a path: "~/maps/a.wad" goes under HOME, an absolute path stays as it is,
// and the rest is joined to the current folder. "~" alone or "~name/x" is not expanded, nor is
// "~/" when HOME is unset.
fs::path Resolve(const FileDialogState& st, const std::string& typed)
{
    fs::path p(typed);
    if (typed.size() > 1 && typed[0] == '~' && typed[1] == '/') {
        const char* home = getenv("HOME");
        // The two characters "~/" are cut off together: joining a text that still began with '/'
        // would replace the home folder instead of extending it.
        if (home)
            p = fs::path(home) / typed.substr(2);
    }
    return p.is_absolute() ? p : st.folder / p;
}

// Writes the answer into the record; false when it does not fit.
bool StoreAnswer(FileDialogState& st, const fs::path& chosen)
{
    OPENFILENAME* ofn = st.ofn;
    std::string path = chosen.string();
    // The extra byte is the closing zero: a path of 20 characters needs nMaxFile of at least 21.
    if (!ofn->lpstrFile || path.size() + 1 > ofn->nMaxFile) {
        gLastDialogError = FNERR_BUFFERTOOSMALL;
        if (ofn->lpstrFile && ofn->nMaxFile >= 2) {
            // As the common dialog does: the size needed in the first bytes.
            uint16_t need = static_cast<uint16_t>(std::min<size_t>(path.size() + 1, 0xFFFF));
            // Copied bytewise because a char buffer need not be aligned for a 16-bit value. Sizes
            // above 65535 were capped to 0xFFFF.
            memcpy(ofn->lpstrFile, &need, 2);
        }
        return false;
    }
    memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    std::string name = chosen.filename().string();
    // Offsets count from the start of lpstrFile. For "/home/u/a.txt" the path has 13 characters
    // and the name 5, so the name starts at 8; its dot is at 1, so the extension starts at 8 + 1 +
    // 1 = 10. A folder answer ending in '/' has an empty name, which puts the offset at the
    // closing zero.
    ofn->nFileOffset = static_cast<WORD>(path.size() - name.size());
    size_t dot = name.rfind('.');
    ofn->nFileExtension = dot == std::string::npos ? 0 : static_cast<WORD>(ofn->nFileOffset + dot + 1);
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        // Unlike the path, a title that is too long is cut to fit and is no error; one byte is
        // kept for the zero.
        size_t n = std::min<size_t>(name.size(), ofn->nMaxFileTitle - 1);
        memcpy(ofn->lpstrFileTitle, name.data(), n);
        ofn->lpstrFileTitle[n] = 0;
    }
    // Back to counting from 1. A typed pattern leaves st.filter alone, so the filter last chosen
    // is reported even then.
    ofn->nFilterIndex = static_cast<DWORD>(st.filter + 1);
    return true;
}

// Both the flag and the pointer are needed; a procedure set without OFN_ENABLEHOOK is not called.
bool Hooked(const FileDialogState& st) { return (st.ofn->Flags & OFN_ENABLEHOOK) && st.ofn->lpfnHook; }

// Sends a notification to the hook; returns its answer (the hook's result
// and DWLP_MSGRESULT both nonzero: 1).
int NotifyHook(HWND dlg, FileDialogState& st, UINT code, const char* file)
{
    if (!Hooked(st))
        return 0;
    OFNOTIFY note;
    note.hdr.hwndFrom = dlg;
    note.hdr.code = code;
    note.lpOFN = st.ofn;
    note.pszFile = file;
    // Cleared before the call, so that a nonzero result left by an earlier notification is not
    // read as this one's answer.
    SetWindowLongPtr(dlg, DWLP_MSGRESULT, 0);
    intptr_t r = st.ofn->lpfnHook(dlg, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
    return r && GetWindowLongPtr(dlg, DWLP_MSGRESULT) ? 1 : 0;
}

// The path of the file named in the dialog: the name box in the folder.
std::string NamedPath(HWND dlg, const FileDialogState& st)
{
    char buf[4096];
    GetDlgItemText(dlg, FILEDLG_NAME, buf, sizeof buf);
    std::string typed = buf;
    // With an empty name box the folder itself is the path.
    return typed.empty() ? st.folder.string() : Resolve(st, typed).string();
}

// The selected files of a multi-select list (folders left out).
std::vector<std::string> SelectedFiles(HWND dlg, const FileDialogState& st)
{
    std::vector<std::string> names;
    // The count comes first because it sizes the array that LB_GETSELITEMS fills; zero or an
    // error, which is negative, means nothing is selected.
    int n = static_cast<int>(SendDlgItemMessage(dlg, FILEDLG_LIST, LB_GETSELCOUNT, 0, 0));
    if (n <= 0)
        return names;
    std::vector<int> items(static_cast<size_t>(n));
    SendDlgItemMessage(dlg, FILEDLG_LIST, LB_GETSELITEMS, static_cast<WPARAM>(n),
                       reinterpret_cast<LPARAM>(items.data()));
    for (int i : items)
        if (i >= 0 && static_cast<size_t>(i) < st.entries.size() && !IsFolderEntry(st.entries[static_cast<size_t>(i)]))
            names.push_back(st.entries[static_cast<size_t>(i)]);
    return names;
}

// The answer of several files: the folder, then each name, NUL-separated,
// ending with a second NUL; false when it does not fit.
bool StoreMultiAnswer(FileDialogState& st, const std::vector<std::string>& names)
{
    // For the folder "/a" and the names "x" and "y" this builds "/a\0x\0y\0\0", 3 + 2 + 2 + 1 = 8
    // bytes, and nFileOffset becomes 3, the start of "x".
    std::string out = st.folder.string();
    out += '\0';
    for (const std::string& n : names) {
        out += n;
        out += '\0';
    }
    out += '\0';
    OPENFILENAME* ofn = st.ofn;
    // The size already counts all the zeros, so it is compared without adding one, unlike in
    // StoreAnswer.
    if (!ofn->lpstrFile || out.size() > ofn->nMaxFile) {
        gLastDialogError = FNERR_BUFFERTOOSMALL;
        return false;
    }
    memcpy(ofn->lpstrFile, out.data(), out.size());
    ofn->nFileOffset = static_cast<WORD>(st.folder.string().size() + 1);
    ofn->nFileExtension = 0;
    ofn->nFilterIndex = static_cast<DWORD>(st.filter + 1);
    return true;
}

// Several files chosen at once answer together; true when they did.
bool AcceptSeveral(HWND dlg, FileDialogState& st)
{
    if (!(st.ofn->Flags & OFN_ALLOWMULTISELECT))
        return false;
    std::vector<std::string> names = SelectedFiles(dlg, st);
    // One selected file, or none, is left to the name box, which may hold something the user typed
    // after selecting.
    if (names.size() <= 1)
        return false;
    // The hook is asked once for the whole selection and sees the path of the first file. If it
    // refuses, the dialog stays open, yet true is returned so that Accept does not go on to the
    // name box.
    std::string first = (st.folder / names[0]).string();
    if (!NotifyHook(dlg, st, CDN_FILEOK, first.c_str()))
        EndDialog(dlg, StoreMultiAnswer(st, names) ? IDOK : IDABORT);
    return true;
}

// An empty name box opens the folder selected in the list.
void OpenSelectedFolder(HWND dlg, FileDialogState& st)
{
    int sel = static_cast<int>(SendDlgItemMessage(dlg, FILEDLG_LIST, LB_GETCURSEL, 0, 0));
    if (sel >= 0 && static_cast<size_t>(sel) < st.entries.size() &&
        IsFolderEntry(st.entries[static_cast<size_t>(sel)])) {
        std::string e = st.entries[static_cast<size_t>(sel)];
        // Strips the brackets: "[maps]" opens folder/maps, and "[..]" opens folder/"..", which
        // EnterFolder resolves to the parent.
        EnterFolder(dlg, st, st.folder / e.substr(1, e.size() - 2));
    }
}

// The checks a chosen name passes before it answers: its folder exists
// where the file may be written, a missing file is created on the user's
// yes or refused, an existing one replaced on the user's yes.
bool ChosenNameAccepted(HWND dlg, const FileDialogState& st, const fs::path& chosen)
{
    std::error_code ec;
    // An error while looking counts as a missing file, since the overload with ec returns false
    // then.
    bool exists = fs::exists(chosen, ec);
    const char* title = st.ofn->lpstrTitle ? st.ofn->lpstrTitle : (st.save ? "Save As" : "Open");
    // A name that may be created needs its folder, as a saved one does.
    const bool mayCreate = !st.save && (st.ofn->Flags & OFN_CREATEPROMPT);
    // The folder is checked before the file, so a wrong folder gives its own message and not a
    // question about creating or a missing file.
    if ((st.ofn->Flags & OFN_PATHMUSTEXIST) || st.save || mayCreate) {
        if (!fs::is_directory(chosen.parent_path(), ec)) {
            std::string msg = chosen.string() + "\nPath does not exist.\nCheck the path and try again.";
            MessageBox(dlg, msg.c_str(), title, MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    // The question comes before OFN_FILEMUSTEXIST: with both flags set on an open dialog, a
    // missing file may still be answered after a Yes.
    if (mayCreate && !exists) {
        // The caller creates the file when the user wants it.
        std::string msg = chosen.string() + "\nThis file does not exist.\nDo you want to create it?";
        if (MessageBox(dlg, msg.c_str(), title, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
    } else if ((st.ofn->Flags & OFN_FILEMUSTEXIST) && !exists) {
        std::string msg = chosen.string() + "\nFile not found.\nCheck the file name and try again.";
        MessageBox(dlg, msg.c_str(), title, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Without OFN_OVERWRITEPROMPT an existing file is accepted for saving with no question, and
    // the caller has to reckon with that.
    if (st.save && exists && (st.ofn->Flags & OFN_OVERWRITEPROMPT)) {
        std::string msg = chosen.string() + " already exists.\nDo you want to replace it?";
        if (MessageBox(dlg, msg.c_str(), title, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return false;
    }
    return true;
}

// The chosen file answers; a multi-select answer of one file ends with a
// second NUL, as the callers walk the list up to the empty name.
void AnswerChosenFile(HWND dlg, FileDialogState& st, const fs::path& chosen)
{
    // The hook speaks last, after the user's questions are answered, and before the record is
    // written: a refusal leaves lpstrFile untouched and the dialog open.
    if (NotifyHook(dlg, st, CDN_FILEOK, chosen.string().c_str()))
        return;
    if (!StoreAnswer(st, chosen)) {
        // IDABORT makes RunFileDialog return 0 like a cancel, but with gLastDialogError set by
        // StoreAnswer.
        EndDialog(dlg, IDABORT);
        return;
    }
    OPENFILENAME* ofn = st.ofn;
    size_t len = strlen(ofn->lpstrFile);
    // A path of 10 characters has its own zero at index 10 and the second at 11, so 12 bytes are
    // needed.
    if ((ofn->Flags & OFN_ALLOWMULTISELECT) && len + 2 <= ofn->nMaxFile)
        ofn->lpstrFile[len + 1] = 0;
    EndDialog(dlg, IDOK);
}

// OK: a folder opens, a pattern filters, a name answers (after the checks).
void Accept(HWND dlg, FileDialogState& st)
{
    // Several selected files come first, as the name box holds a single name and would lose the
    // others.
    if (AcceptSeveral(dlg, st))
        return;
    char buf[4096];
    GetDlgItemText(dlg, FILEDLG_NAME, buf, sizeof buf);
    std::string typed = buf;
    // Trailing spaces are dropped before the tests, so a box holding nothing but spaces counts as
    // empty.
    while (!typed.empty() && typed.back() == ' ')
        typed.pop_back();
    if (typed.empty()) {
        OpenSelectedFolder(dlg, st);
        return;
    }
    // The typed pattern replaces those of the chosen filter until the user picks a filter again.
    // It must be caught here, before the text is taken for a file name.
    if (HasWildcard(typed)) {
        st.pattern = typed;
        Fill(dlg, st);
        SetDlgItemText(dlg, FILEDLG_NAME, "");
        return;
    }
    fs::path chosen = Resolve(st, typed);
    std::error_code ec;
    // Folders are tested before the default extension is added; otherwise "maps" with the
    // extension "wad" would become "maps.wad" and the folder could not be opened by name.
    if (fs::is_directory(chosen, ec)) {
        EnterFolder(dlg, st, chosen);
        return;
    }
    if (st.ofn->Flags & OFN_FOLDERSONLY) {
        // The folder the user stands in is the answer, whatever the name box says.
        chosen = st.folder / "";
        if (!NotifyHook(dlg, st, CDN_FILEOK, chosen.string().c_str()))
            EndDialog(dlg, StoreAnswer(st, chosen) ? IDOK : IDABORT);
        return;
    }
    // "level" with the default extension "map" becomes "level.map"; "level.bak" keeps its own.
    // This comes before the checks, so they and the hook see the final name.
    if (!chosen.has_extension() && st.ofn->lpstrDefExt && st.ofn->lpstrDefExt[0])
        chosen += std::string(".") + st.ofn->lpstrDefExt;
    // The weak form accepts a path whose last parts do not exist yet, as with a new file to save,
    // and resolves links and ".." in the rest.
    chosen = fs::weakly_canonical(chosen, ec);
    if (ec)
        chosen = Resolve(st, typed);
    if (ChosenNameAccepted(dlg, st, chosen))
        AnswerChosenFile(dlg, st, chosen);
}

// Runs the dialog from its messages. WM_INITDIALOG receives the state in lParam and stores it in
// the window; the later messages fetch it from there.
intptr_t FileDialogProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam)
{
    FileDialogState* st = reinterpret_cast<FileDialogState*>(GetWindowLongPtr(dlg, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtr(dlg, DWLP_USER, lParam);
        st = reinterpret_cast<FileDialogState*>(lParam);
        FillFilters(dlg, *st);
        Fill(dlg, *st);
        // Just the name part is proposed; the folder part of lpstrFile has already served
        // RunFileDialog as a possible start folder.
        std::string proposed = st->ofn->lpstrFile ? fs::path(st->ofn->lpstrFile).filename().string() : "";
        SetDlgItemText(dlg, FILEDLG_NAME, proposed.c_str());
        // The hook is called after the lists and the name are filled, so it finds the controls
        // ready and may change them.
        if (Hooked(*st))
            st->ofn->lpfnHook(dlg, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(st->ofn));
        // The keys go to the name, whose proposal the dialog manager selects
        // as it shows the dialog: a typed name replaces it.
        SetFocus(GetDlgItem(dlg, FILEDLG_NAME));
        return 0;
    }
    case CDM_GETFILEPATH: {
        std::string path = NamedPath(dlg, *st);
        char* buf = reinterpret_cast<char*>(lParam);
        if (buf && wParam > 0) {
            // A path longer than the buffer is cut and still closed with a zero, while the value
            // returned is the full length; a result of wParam or more therefore tells the sender
            // that it was cut.
            size_t n = std::min<size_t>(path.size(), wParam - 1);
            memcpy(buf, path.data(), n);
            buf[n] = 0;
        }
        return static_cast<intptr_t>(path.size());
    }
    case WM_DESTROY:
        // The state pointer is tested because the window can be destroyed before WM_INITDIALOG has
        // stored it.
        if (st && Hooked(*st))
            st->ofn->lpfnHook(dlg, message, wParam, lParam);
        return 0;
    case WM_COMMAND: {
        int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDOK && code == BN_CLICKED) {
            Accept(dlg, *st);
            return 1;
        }
        if (id == IDCANCEL && code == BN_CLICKED) {
            EndDialog(dlg, IDCANCEL);
            return 1;
        }
        if (id == FILEDLG_HELP && code == BN_CLICKED) {
            NotifyHook(dlg, *st, CDN_HELP, nullptr);
            return 1;
        }
        if (id == FILEDLG_FILTER && code == LBN_SELCHANGE) {
            int sel = static_cast<int>(SendDlgItemMessage(dlg, FILEDLG_FILTER, LB_GETCURSEL, 0, 0));
            // The row number is the index of the filter, as FillFilters adds them in order.
            // Clearing the typed pattern before Fill lets the chosen filter take effect.
            if (sel >= 0 && static_cast<size_t>(sel) < st->filters.size()) {
                st->filter = static_cast<size_t>(sel);
                st->pattern.clear();
                Fill(dlg, *st);
            }
            return 1;
        }
        if (id == FILEDLG_LIST && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
            int sel = static_cast<int>(SendDlgItemMessage(dlg, FILEDLG_LIST, LB_GETCURSEL, 0, 0));
            if (sel < 0 || static_cast<size_t>(sel) >= st->entries.size())
                return 1;
            std::string e = st->entries[static_cast<size_t>(sel)];
            if (IsFolderEntry(e)) {
                // One click on a folder just selects it and leaves the name box alone; a double
                // click opens it. With the name box empty, OK opens the selected one too.
                if (code == LBN_DBLCLK)
                    EnterFolder(dlg, *st,
                                e == "[..]" ? st->folder.parent_path() : st->folder / e.substr(1, e.size() - 2));
                return 1;
            }
            // Set before the hook is told, since a hook may answer CDN_SELCHANGE by sending
            // CDM_GETFILEPATH, which reads this box. Accept reads it too on a double click.
            SetDlgItemText(dlg, FILEDLG_NAME, e.c_str());
            if (code == LBN_SELCHANGE)
                NotifyHook(dlg, *st, CDN_SELCHANGE, nullptr);
            if (code == LBN_DBLCLK)
                Accept(dlg, *st);
            return 1;
        }
        // What was not handled above goes to the hook, which is how the commands of the caller's
        // own controls reach it. Notifications of the name box are kept back.
        if (id != FILEDLG_NAME && Hooked(*st))
            return st->ofn->lpfnHook(dlg, message, wParam, lParam);
        return 0;
    }
    default: return 0;
    }
}

// Lays out the dialog in code, 440 by 380 units, and widens it when the caller's template adds
// controls.
DialogTemplate BuildTemplate(const char* title, const OPENFILENAME* ofn)
{
    DialogTemplate t;
    t.name = "#FileDialog";
    t.caption = title;
    t.style = DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.cx = 440;
    t.cy = 380;
    auto add = [&t](const char* cls, const char* text, int id, DWORD style, int x, int y, int w, int h) {
        DialogItem i;
        i.className = cls;
        i.text = text;
        i.id = id;
        i.style = style;
        i.x = x;
        i.y = y;
        i.cx = w;
        i.cy = h;
        t.items.push_back(i);
    };
    add(WC_STATIC, "Folder:", IDC_STATIC, SS_LEFT, 10, 10, 60, 16);
    add(WC_STATIC, "", FILEDLG_FOLDER, SS_LEFT | SS_NOPREFIX, 72, 10, 358, 16);
    DWORD multi = (ofn->Flags & OFN_ALLOWMULTISELECT) ? LBS_EXTENDEDSEL : 0;
    // The list has no sorting style: its rows must keep the order of st.entries, folders first.
    add(WC_LISTBOX, "", FILEDLG_LIST, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP | multi, 10, 32, 420, 240);
    add(WC_STATIC, "File &name:", IDC_STATIC, SS_LEFT, 10, 284, 80, 16);
    add(WC_EDIT, "", FILEDLG_NAME, ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 92, 282, 338, 20);
    add(WC_STATIC, "Files of &type:", IDC_STATIC, SS_LEFT, 10, 312, 80, 16);
    // Two lines of the filters show; the list scrolls to the others.
    add(WC_LISTBOX, "", FILEDLG_FILTER, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 92, 308, 338, 32);
    add(WC_BUTTON, "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 260, 344, 80, 24);
    add(WC_BUTTON, "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 350, 344, 80, 24);
    if (ofn->Flags & OFN_SHOWHELP)
        add(WC_BUTTON, "&Help", FILEDLG_HELP, BS_PUSHBUTTON | WS_TABSTOP, 10, 344, 80, 24);
    const DialogTemplate* child =
        (ofn->Flags & OFN_ENABLETEMPLATE) && ofn->lpTemplateName ? FindDialogTemplate(ofn->lpTemplateName) : nullptr;
    // A template that was not asked for or not found adds nothing, and the dialog opens at its
    // plain size.
    if (child) {
        // The caller's controls stand to the right of the file list.
        for (DialogItem item : child->items) {
            // The items are copies, so the caller's template is not changed. The shift uses the
            // width before it grows: with a child 150 wide, a control at x 5 lands at 445, and the
            // dialog becomes 440 + 150 + 10 = 600 wide.
            item.x += t.cx;
            t.items.push_back(item);
        }
        t.cx += child->cx + 10;
        t.cy = std::max(t.cy, child->cy + 10);
    }
    return t;
}

// Does the work of both entry points: sets up the state from the record, picks the start folder
// and runs the modal dialog. The save flag changes the default title and the checks in
// ChosenNameAccepted.
int RunFileDialog(OPENFILENAME* ofn, bool save)
{
    gLastDialogError = 0;
    if (!ofn)
        return 0;
    FileDialogState st;
    st.ofn = ofn;
    st.save = save;
    st.filters = ParseFilters(ofn->lpstrFilter);
    // Converts to an index from 0 and falls back to the first filter when out of range: of three
    // filters, 3 gives 2, while 0 or 9 gives 0.
    st.filter = ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= st.filters.size() ? ofn->nFilterIndex - 1 : 0;
    std::error_code ec;
    fs::path start;
    // The initial folder wins over the folder of the proposed path. If the one taken is missing or
    // no folder, the current folder is used; the other is not tried.
    if (ofn->lpstrInitialDir && ofn->lpstrInitialDir[0])
        start = ofn->lpstrInitialDir;
    else if (ofn->lpstrFile && fs::path(ofn->lpstrFile).has_parent_path())
        start = fs::path(ofn->lpstrFile).parent_path();
    if (start.empty() || !fs::is_directory(start, ec))
        start = fs::current_path(ec);
    st.folder = fs::weakly_canonical(start, ec);
    const char* title = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
    DialogTemplate t = BuildTemplate(title, ofn);
    intptr_t r =
        DialogBoxIndirectParam(GetProgramInstance(), &t, ofn->hwndOwner, FileDialogProc, reinterpret_cast<LPARAM>(&st));
    // IDCANCEL and IDABORT both become 0; gLastDialogError tells them apart.
    return r == IDOK ? 1 : 0;
}

}  // namespace

int GetOpenFileName(OPENFILENAME* ofn) { return RunFileDialog(ofn, false); }

int GetSaveFileName(OPENFILENAME* ofn) { return RunFileDialog(ofn, true); }

// Reading does not clear the value; the next dialog does, so ask before opening another one.
DWORD CommDlgExtendedError() { return gLastDialogError; }
