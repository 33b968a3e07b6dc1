// heap_refusal.h - a heap that has run out, for the code that must work
// then: while a HeapRefusal lives, the editor's wrappers (core/memory.h)
// and operator new refuse every request, and the refusals are counted.
#pragma once

class HeapRefusal {
public:
    HeapRefusal();
    ~HeapRefusal();
    HeapRefusal(const HeapRefusal&) = delete;
    HeapRefusal& operator=(const HeapRefusal&) = delete;
    // The requests operator new refused while this one lived.
    int Refused() const;
};
