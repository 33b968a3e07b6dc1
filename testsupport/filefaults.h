// filefaults.h - the faults a user's files meet, as the tests bring them:
// a full disk, a file that cannot be read, what a failed write would
// leave, and the messages that say why.
#pragma once
#include <functional>
#include <string>
#include <vector>

// Shows message windows from now on (their class registered) and answers
// the next one titled title with its first button, its lines joined by
// '\n' into *lines.
void CaptureMessageWindow(const char* title, std::string* lines);

// Runs body with the file-size limit at limit bytes, which stands for a
// full disk (a write past it fails with "File too large"), and returns
// its result.
int WithFileSizeLimit(long limit, const std::function<int()>& body);
// Runs body with the files' modes obeyed as they are for any user, root
// too (the capabilities that pass over them are off in the meantime), so
// that a file of mode 000 cannot be read; returns its result.
int WithFileModesObeyed(const std::function<int()>& body);
// The names of folder's hidden files, sorted: what a safe write that
// failed would have left.
std::vector<std::string> HiddenFilesIn(const std::string& folder);
