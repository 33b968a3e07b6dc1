// dialogs_desk - the shared dialogs on the desktop, for dialogs_desk.sh:
// the open dialog twice (the script picks a file by typing, then by a
// double click), an input dialog (a wrong, then a right number) and the
// "ListFile" viewer on a long log. Prints what each returned.
//   vosk_dialogs_desk FOLDER LOG
#include <cstdio>

#include "platform/fltk/fltk_backend.h"
#include "common/filedialogs.h"
#include "common/inputdialogs.h"
#include "common/msgdialog.h"
#include "common/programdir.h"
#include "common/smalldialogs.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: vosk_dialogs_desk FOLDER LOG\n");
        return 2;
    }
    if (!FltkOpenDisplay())
        return 77;
    SetPlatformBackend(FltkBackend());
    SetProgramDir(argv[1]);
    RegisterMessageWindowClass(GetProgramInstance());
    char path[260] = "";
    const char* typed = OpenFileDialog(nullptr, "Pick by typing", path, sizeof path, 1712, argv[1]);
    printf("typed=%s\n", typed ? typed : "(none)");
    path[0] = 0;
    const char* clicked = OpenFileDialog(nullptr, "Pick by double click", path, sizeof path, 1712, argv[1]);
    printf("clicked=%s\n", clicked ? clicked : "(none)");
    int32_t tag = 7;
    int ok = InputNumber(nullptr, "Tag", 1, 255, &tag);
    printf("number=%d ok=%d\n", tag, ok);
    ShowListFile(nullptr, "Long log", argv[2]);
    printf("done\n");
    fflush(stdout);
    return 0;
}
