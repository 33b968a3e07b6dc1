// heaprefusal.h - a heap that has run out, for the code that must work
// then, and a watch on the size of the requests. Every test program with
// testsupport_core has the operator new of heaprefusal.cpp: on malloc,
// refusing what gRefuseHeapRequestForTest (core/memory.h) refuses, as the
// library's operator new does when the heap refuses it: the new handler
// runs, or std::bad_alloc is thrown when there is none. While a
// HeapRefusal lives, the editor's wrappers and operator new refuse every
// request, and the refusals are counted.
#pragma once
#include <cstddef>

class HeapRefusal {
public:
    HeapRefusal();
    ~HeapRefusal();
    HeapRefusal(const HeapRefusal&) = delete;
    HeapRefusal& operator=(const HeapRefusal&) = delete;
    // The requests operator new refused while this one lived.
    int Refused() const;
};

// While a LargestRequestWatch lives, the largest single request to
// operator new is kept (the readers of damaged files ask for no block the
// file does not hold).
class LargestRequestWatch {
public:
    LargestRequestWatch();
    ~LargestRequestWatch();
    LargestRequestWatch(const LargestRequestWatch&) = delete;
    LargestRequestWatch& operator=(const LargestRequestWatch&) = delete;
    size_t Largest() const;
};
