// passes.h - the check passes of the error checker on gLevel: each shows
// what its Find routines (checks/findings.h) found, as error list lines or
// message windows, and repairs what the user agrees to. Results: 1 when the
// pass ran to its end, 0 when the user stopped it (a chain stops).
#pragma once
#include <cstdint>

#include "platform/window.h"

// Pass 2: sectors closed (steps 1 to 3).
uint32_t CheckSectorsClosed(HWND dlg);
// Step 3 of pass 2 (with questions) or the repair without questions that
// adds the second sides it is sure of. 1 when a sidedef was added.
uint16_t CheckMissingSecondSides(HWND owner, uint16_t withQuestions);
// Pass 3: duplicates, short lines, flags and references.
uint32_t CheckReferencesAndDuplicates(HWND dlg);
// Pass 4 (fix 0) or the fix "&E": heights and needed wall textures.
uint16_t CheckMissingTextures(HWND dlg, uint16_t fix);
// The needed wall textures of set that are "-" become "#NOTEXT#" (upper and
// lower walls by the pass-4 rules without its options, the middle of a
// one-sided linedef), each raising the change counter. 1 when any was.
int16_t FillMissingTextures(HWND owner, struct ObjectSet* set);
// Pass 5 (fix 0) or the fix "&F": unknown names and offsets.
uint32_t CheckTextureNamesAndOffsets(HWND dlg, uint16_t fix);
// "&D" (fix 0) or "&G": textures that can never be seen.
int16_t CheckExtraTextures(HWND dlg, uint16_t fix);
// Pass 6: exits and starts (mode 1 from the checker, 0 from the level
// save, which always asks), then things and keys.
uint32_t CheckPlayerStartsAndExits(HWND owner, uint16_t mode);
uint32_t CheckThingsAndKeys(HWND dlg);
// Pass 7 and 8: types and tags.
uint32_t CheckLinedefTypesAndTags(HWND dlg);
uint32_t CheckSectorTypesAndTags(HWND dlg);
// The level reader's quick test: 1 when some sidedef serves two linedef
// sides; 0 otherwise, also after a reported broken reference.
uint16_t CheckSidedefReferences(HWND owner, const struct ObjectSet* set);
