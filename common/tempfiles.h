// tempfiles.h - the hidden temporary files beside a file being written
// (".NAME.XXXXXX", or ".STEM.XXXXXX.EXT" for an output another program
// writes), and the removal of those a run that was killed left behind.
//
// DESIGN NOTES
// - A temporary file is locked (flock) from its creation until it has been
//   renamed over its target or removed. The lock goes with the process
//   that holds it, so a temporary file that nobody holds locked is a
//   leftover of a run that ended before it could remove it; one that a
//   save of this run or of another running copy is writing is locked and
//   stays.
// - Only leftovers of one target are removed, never anything else: regular
//   files of this user whose names are exactly the target's temporary
//   names, a dot, the target's name, a dot and six letters or digits (and,
//   for an output reserved beside the target, a dot, the name without its
//   extension, a dot, six letters or digits and the extension). A name is
//   judged a regular file before it is opened (opening a FIFO or a device
//   acts on it), and what was opened must be that file.
// - A WAD's temporary file starts with its header, written first: of a WAD
//   target only such files are leftovers, so that a user's file of a
//   matching name (".~Vosk.WAD.backup") is not taken for one.
#pragma once
#include <string>

// A temporary file being written.
struct HiddenTemp {
    std::string path;
    int fd = -1;      // open for writing, the caller's to close
    int lockFd = -1;  // holds the lock until ReleaseHiddenTemp
};

// What a target's leftovers hold: anything, or a WAD's header ("IWAD" or
// "PWAD") first.
enum TempContent { TEMP_ANY = 0, TEMP_WAD = 1 };

// Removes target's leftovers (RemoveTempLeftovers), then creates its
// temporary file beside it (mode 0600), locked: ".NAME.XXXXXX", or with
// keepExtension ".STEM.XXXXXX.EXT". 1 with t filled, or 0 with errno set.
int CreateHiddenTemp(const char* target, int keepExtension, HiddenTemp* t, int keepListing = 0,
                     TempContent content = TEMP_ANY);
// Gives up the lock once the file was renamed over its target or removed.
void ReleaseHiddenTemp(HiddenTemp* t);
// Removes the leftovers of earlier writes of target (see the notes), of a
// WAD target only those that hold a WAD's header. With keepListing the
// folder is read once for a batch of writes into it (until
// ForgetTempListing), not once for each file.
void RemoveTempLeftovers(const char* target, int keepListing = 0, TempContent content = TEMP_ANY);
void ForgetTempListing();
