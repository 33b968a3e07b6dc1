// spriteedit_desk - the sprite offset editor on the desktop, for
// spriteedit_desk.sh: freedoom2 gives the palette, the PWAD named on the
// command line is opened for the editor (its file dialog may then be
// cancelled), and the editor runs until it is closed; prints its last
// status line and the offsets of TROOA1 as the file holds them.
//   vosk_spriteedit_desk FOLDER PWAD
#include <cstdio>

#include "pictures/desktop/tools/desk_start.h"
#include "pictures/spriteedit.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: vosk_spriteedit_desk FOLDER PWAD\n");
        return 2;
    }
    if (int started = StartPictureToolDesk(argv[1]))
        return started;
    snprintf(gSpriteEdit.fileName, sizeof gSpriteEdit.fileName, "%s", argv[2]);
    gSpriteWad.stream = fopen(argv[2], "r+b");
    if (!gSpriteWad.stream)
        return 1;
    intptr_t result = EditSpriteOffsets(nullptr);
    printf("result=%d name=%s\n", (int)result, gSpriteEdit.currentName);
    return 0;
}
