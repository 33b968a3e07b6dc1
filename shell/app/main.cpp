// main.cpp - the Voskmar program on the desktop: opens the display, chooses
// the FLTK backend and runs the editor with the command line.
#include <cstdio>
#include <string>

#include "platform/fltk/fltk_backend.h"
#include "common/programdir.h"
#include "shell/winmain.h"

int main(int argc, char** argv)
{
    if (!FltkOpenDisplay()) {
        fprintf(stderr, "Voskmar: cannot open the display (is DISPLAY set?)\n");
        return 1;
    }
    SetPlatformBackend(FltkBackend());
    if (!InitProgramDir(nullptr)) {
        fprintf(stderr, "Voskmar: no writable directory for the control files "
                        "(the program's own directory or ~/.local/share/voskmar)\n");
        return 1;
    }
    // The editor reads its command line as one text, as it was given.
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    return WinMain(GetProgramInstance(), nullptr, commandLine.c_str(), SW_SHOWDEFAULT);
}
