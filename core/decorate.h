// decorate.h - DECORATE lumps: source ports define new things in text lumps
// named "DECORATE". Each actor that has a thing number is entered into the
// thing table in force, in the categories Decorate1-Decorate8, with its
// name, sprite and size (and an editor hint "//Sprite" that gives sprite,
// colour, shape and property directly).
//
// DESIGN NOTES
// - The reader runs right after the game definition file, which restores
//   the pristine tables first, so actors never pile up across readings.
// - An actor adds one row or replaces the row of its own number; it never
//   takes a row that holds another type, and a type is freed only once its
//   new row is certain.
#pragma once
#include <cstdint>

#include "core/gamedefs.h"
#include "platform/wintypes.h"

// Reads every DECORATE lump of the master directory (when the project's
// " DECORATE process" is on).
void LoadDecorateLumps(HWND owner);
// One line of a lump (at most 256 characters).
void ParseDecorateLine(HWND owner, TypeCategory* categories, const char* line, int length);
// Enters the actor being read into the category categoryId (Decorate1 ..
// Decorate8). 1 when it was entered, 0 when that category has no room.
int AddDecorateThing(TypeCategory* categories, uint32_t categoryId);
// Forgets the actor being read and the "maximum" message of a reading.
void ResetDecorateReader();
