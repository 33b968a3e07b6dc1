// texteditor.cpp - starting the external text editor.
#include "shell/texteditor.h"

#include <string>

#include "lumps/scriptmenu.h"

int RunTextEditor(HWND owner, const char* path)
{
    if (!path)
        return 0;
    std::string file = path;
    return RunTextEditorOnFile(owner, "", file.data(), 0, 0, 0, 0);
}
