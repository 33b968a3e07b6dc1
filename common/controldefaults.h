// controldefaults.h - the built-in control records and the default control
// files of every supported game and source port.
//
// DESIGN NOTES
// - The first run (and a re-creation the user agreed to) writes a project,
//   texture control and display file for each of the 22 games and ports
//   into the program directory. The rows are applied to the live records in
//   order, so a value one row sets stays for the following rows until set
//   again.
// - Only files that are missing, or that hold a control file of the same
//   kind in an older version, are written: a valid file is never replaced
//   here, and a file that is not a control file of its kind is left alone
//   (each is noted in the error log).
// - The Doom and Doom II projects use freedoom1.wad and freedoom2.wad from
//   Debian's freedoom package; the other games keep their main file's name,
//   which the IWAD search finds in the usual game-data places.
#pragma once

// Where Debian's freedoom package puts its main files.
#define FREEDOOM_DIR "/usr/share/games/doom/"

// Sets every live control record (gEditorSettings, gProject,
// gTextureControl, gDisplayConfig, gToolBarFiles) to its built-in values,
// and the names and results of controlio.h to their first values.
// Call once gProgramDir is known, before the first control file is read;
// tests call it in their set-up.
void InitControlRecords();

// Writes the default control files of every game as described above,
// re-reads the Doom II set into the live records, resets the tool-bar file
// names of the editor settings and writes the tool-bar files that are
// missing or not tool-bar files (the general bar with its default buttons).
void CreateDefaultControlFiles();

// The game fillers: the display file's transparency and palette mapping,
// the main file, game program and definition file, and the game's texture
// control record, set in the live records.
void FillDoomDefaults();
void FillHereticDefaults();
void FillHexenDefaults();
void FillStrifeDefaults();
// The custom node builder (user tool 9) of the live project.
void SetZenNodeBuilderDefaults();
void SetGlbspBuilderDefaults();


// The number of projects and their base names, in the order written.
constexpr int kDefaultProjectCount = 22;
extern const char* const kDefaultProjectNames[kDefaultProjectCount];
