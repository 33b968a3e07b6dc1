// pathnames.cpp - path helpers of the lump tools.
#include "lumps/pathnames.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

// Cuts and joins paths as plain text at the last '/', never touching the disk.
std::string FolderOf(const char* path)
{
    const char* slash = path ? strrchr(path, '/') : nullptr;
    return slash ? std::string(path, (size_t)(slash - path) + 1) : std::string();
}

std::string BaseNameOf(const char* path)
{
    const char* slash = path ? strrchr(path, '/') : nullptr;
    return slash ? std::string(slash + 1) : std::string(path ? path : "");
}

std::string ChangeExtension(const std::string& path, const char* ext)
{
    size_t nameStart = path.rfind('/');
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    size_t dot = path.rfind('.');
    // The last dot counts only past the name's first character: with ".wad", "a.b/c" (dot 1, name
    // 4) gives "a.b/c.wad".
    if (dot == std::string::npos || dot <= nameStart)
        return path + ext;
    return path.substr(0, dot) + ext;
}

int HasExtension(const char* path, const char* ext)
{
    std::string name = BaseNameOf(path);
    size_t n = strlen(ext);
    // The name must be longer than ext, so a file called just ".wad" does not match ".wad".
    return name.size() > n && strcasecmp(name.c_str() + name.size() - n, ext) == 0;
}
