// texeditor_desk - the composite texture editor on the desktop, for
// texeditor_desk.sh: freedoom2 opened as the game, the editor run until it
// is closed; prints the result and the texture selected last.
//   vosk_texeditor_desk FOLDER
#include <cstdio>

#include "pictures/desktop/tools/desk_start.h"
#include "pictures/texeditor.h"
#include "pictures/texdialog.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: vosk_texeditor_desk FOLDER\n");
        return 2;
    }
    if (int started = StartPictureToolDesk(argv[1]))
        return started;
    intptr_t result = OpenTextureEditor(nullptr);
    printf("result=%d texture=%s x=%d\n", (int)result, gSelectedTextureName, gTextureWork.slots[0].x);
    return 0;
}
