// pathnames.h - small path helpers of the lump tools: the folder and the
// file name of a path, a file name's extension changed (never a folder's),
// and a file written whole beside its target and renamed over it.
#pragma once
#include <cstddef>
#include <string>

// The folder part with its trailing '/' ("" without one).
std::string FolderOf(const char* path);
// The file name without its folder.
std::string BaseNameOf(const char* path);
// path with the extension of its file name replaced by ext (which starts
// with '.'), or ext appended when the file name has none. A '.' in a
// folder name or at the start of the file name is no extension.
std::string ChangeExtension(const std::string& path, const char* ext);
// 1 when the file name ends in ext, without regard to case.
int HasExtension(const char* path, const char* ext);
