// desk_start.h - the common start of the picture tools' desktop programs:
// the FLTK backend, the control records of the folder, freedoom2 opened as
// the game, and the map palette with its pens and brushes made from it.
#pragma once

// 0 when started; 77 without a display (the test is skipped), 1 when
// freedoom2 or its palette could not be read.
int StartPictureToolDesk(const char* folder);
