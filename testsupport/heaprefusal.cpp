// heaprefusal.cpp - operator new of the test programs, on malloc, refusing
// what the tests have the heap refuse and watching the size of the
// requests. Every form is replaced, so that each block is given back by
// the family that took it.
#include "testsupport/heaprefusal.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/memory.h"

namespace {

int gRefused = 0;
std::atomic<bool> gWatching{false};
std::atomic<size_t> gLargest{0};

}  // namespace

void* operator new(std::size_t size)
{
    if (gWatching && size > gLargest)
        gLargest = size;
    for (;;) {
        void* block = HeapRefusesForTest(OOM_NEW, size) ? nullptr : malloc(size ? size : 1);
        if (block)
            return block;
        gRefused++;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void* operator new[](std::size_t size) { return operator new(size); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, std::size_t) noexcept { free(block); }
void operator delete[](void* block, std::size_t) noexcept { free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { free(block); }

HeapRefusal::HeapRefusal()
{
    gRefused = 0;
    gRefuseHeapRequestForTest = OOM_EVERY_REQUEST_FOR_TEST;
}

HeapRefusal::~HeapRefusal() { gRefuseHeapRequestForTest = 0; }

int HeapRefusal::Refused() const { return gRefused; }

LargestRequestWatch::LargestRequestWatch()
{
    gLargest = 0;
    gWatching = true;
}

LargestRequestWatch::~LargestRequestWatch() { gWatching = false; }

size_t LargestRequestWatch::Largest() const { return gLargest; }
