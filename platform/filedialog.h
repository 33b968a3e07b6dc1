// filedialog.h - the open and save file dialogs (our own dialog built in
// code, the same on every backend; headless tests answer it like any
// question, see HeadlessAnswerFile).
//
// The dialog shows the current folder, a list of its subfolders ("[name]",
// "[..]" for the parent) and of the files matching the chosen filter, the
// filter, and an edit with the file name. OK with a folder name (or a
// double click on one) opens that folder; with a pattern (*.wad) filters
// by it; otherwise the name, joined to the folder unless it is absolute,
// is the answer. Names are matched without regard to case. The dialog
// opens with the keys in the name edit, its proposed name selected.
//
// Hook points (OFN_ENABLEHOOK): the hook procedure receives the dialog's
// WM_INITDIALOG (lParam: the record), the WM_COMMAND of the controls of the
// template lpTemplateName (OFN_ENABLETEMPLATE), which are added to the
// right of the file list, WM_DESTROY, and WM_NOTIFY with an OFNOTIFY for a
// new selection (CDN_SELCHANGE), the Help button of OFN_SHOWHELP (CDN_HELP)
// and a chosen file (CDN_FILEOK: a hook that returns nonzero with a nonzero
// DWLP_MSGRESULT keeps the dialog open). CDM_GETFILEPATH sent to the
// dialog gives the path of the file named in it.
//
// The filters are offered in a list under the file name; choosing one
// lists its files. The pattern FILEDLG_PROGRAMS stands for the regular
// files the user may run, whatever their names (programs on Linux carry no
// extension).
//
// Multi-select (OFN_ALLOWMULTISELECT): with more than one file selected in
// the list the answer is the folder, a NUL, each name followed by a NUL,
// and a second NUL; one file gives its path followed by two NULs.
// A missing file (OFN_CREATEPROMPT, open dialogs): the dialog asks whether
// to create it and answers its name on Yes (the caller creates it); its
// folder must exist. Otherwise OFN_FILEMUSTEXIST refuses a missing file.
// Folder mode (OFN_FOLDERSONLY): only folders are listed and OK (on
// anything but a folder name, which opens that folder) answers the current
// folder with a trailing '/'.
#pragma once
#include "platform/dialog.h"
#include "platform/window.h"

// OPENFILENAME flags.
constexpr DWORD OFN_READONLY = 0x0001, OFN_OVERWRITEPROMPT = 0x0002, OFN_HIDEREADONLY = 0x0004,
                OFN_NOCHANGEDIR = 0x0008, OFN_NOVALIDATE = 0x0100, OFN_ALLOWMULTISELECT = 0x0200,
                OFN_PATHMUSTEXIST = 0x0800, OFN_FILEMUSTEXIST = 0x1000, OFN_CREATEPROMPT = 0x2000,
                OFN_EXPLORER = 0x80000, OFN_SHOWHELP = 0x0010, OFN_ENABLEHOOK = 0x0020, OFN_ENABLETEMPLATE = 0x0040,
                OFN_NOTESTFILECREATE = 0x10000, OFN_ENABLESIZING = 0x800000, OFN_FOLDERSONLY = 0x40000000;

typedef intptr_t (*OFNHOOKPROC)(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam);

struct OPENFILENAME {
    HWND hwndOwner = nullptr;
    // Pairs of display name and patterns, each ended by a zero, the list by
    // a second zero: "Projects (*.PRJ)\0*.prj\0All (*.*)\0*.*\0\0".
    const char* lpstrFilter = nullptr;
    DWORD nFilterIndex = 1;          // 1-based; set to the filter in force on return
    char* lpstrFile = nullptr;       // in: proposed name or path; out: the chosen path
    DWORD nMaxFile = 0;              // size of lpstrFile
    char* lpstrFileTitle = nullptr;  // out (optional): the name without its folder
    DWORD nMaxFileTitle = 0;
    const char* lpstrInitialDir = nullptr;  // null: the folder of lpstrFile, else the current one
    const char* lpstrTitle = nullptr;       // null: "Open" / "Save As"
    DWORD Flags = 0;
    WORD nFileOffset = 0;                  // out: where the name starts in lpstrFile
    WORD nFileExtension = 0;               // out: where the extension starts (0: none)
    const char* lpstrDefExt = nullptr;     // added (with a '.') to a name without extension
    LPARAM lCustData = 0;                  // for the hook
    OFNHOOKPROC lpfnHook = nullptr;        // OFN_ENABLEHOOK
    const char* lpTemplateName = nullptr;  // OFN_ENABLETEMPLATE: controls added beside the list
};

// The header of a WM_NOTIFY message.
struct NMHDR {
    HWND hwndFrom = nullptr;
    uintptr_t idFrom = 0;
    UINT code = 0;
};
// WM_NOTIFY of the file dialogs: lParam points at one.
struct OFNOTIFY {
    NMHDR hdr;
    OPENFILENAME* lpOFN = nullptr;
    const char* pszFile = nullptr;  // CDN_FILEOK: the chosen path
};
constexpr UINT CDN_INITDONE = 0u - 601u, CDN_SELCHANGE = 0u - 602u, CDN_FOLDERCHANGE = 0u - 603u, CDN_HELP = 0u - 605u,
               CDN_FILEOK = 0u - 606u;
// wParam: size of the buffer at lParam; returns the length of the path.
constexpr UINT CDM_GETFILEPATH = WM_USER + 101;

// A filter pattern: the files the user may run.
constexpr char FILEDLG_PROGRAMS[] = "<programs>";

// Ids of the dialog's controls, for scripted answers (FILEDLG_FILTER: the
// list of filters).
enum { FILEDLG_FOLDER = 1088, FILEDLG_FILTER = 1089, FILEDLG_LIST = 1120, FILEDLG_NAME = 1152, FILEDLG_HELP = 1038 };

// Run the dialog; return 1 with the chosen path in lpstrFile, 0 when the
// user cancelled or the path does not fit (CommDlgExtendedError tells).
// FILEMUSTEXIST asks again for a name that is not there; OVERWRITEPROMPT
// asks before an existing file is chosen for saving.
int GetOpenFileName(OPENFILENAME* ofn);
int GetSaveFileName(OPENFILENAME* ofn);
enum { FNERR_BUFFERTOOSMALL = 0x3003, FNERR_INVALIDFILENAME = 0x3002 };
DWORD CommDlgExtendedError();
