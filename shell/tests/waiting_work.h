// waiting_work.h - the parts of the editor not built yet that code waits
// for, each with a routine whose definition shows that it has been built.
// Placeholders name one of them ("// WAITS-FOR: a CD player for this platform"); so do the
// hook slots that may stay empty.
#pragma once
#include <string>
#include <vector>

struct WaitingWork {
    const char* subject;  // as the markers write it
    const char* probe;    // defined once the work is built ("" none to look for)
};

inline const std::vector<WaitingWork>& WaitingWorkList()
{
    static const std::vector<WaitingWork> list = {
        {"a CD player for this platform", "RunCdPlayer"},
    };
    return list;
}

// The entry of subject, or null.
inline const WaitingWork* FindWaitingWork(const std::string& subject)
{
    for (const WaitingWork& w : WaitingWorkList())
        if (subject == w.subject)
            return &w;
    return nullptr;
}
