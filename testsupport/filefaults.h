// filefaults.h - the faults a user's files meet, as the tests bring them:
// a full disk, what a failed write would leave, and the messages that say
// why.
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
// The names of folder's hidden files, sorted: what a safe write that
// failed would have left.
std::vector<std::string> HiddenFilesIn(const std::string& folder);
