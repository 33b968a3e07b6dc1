// heap_refusal.cpp - operator new of the core tests, on malloc, refusing
// while a HeapRefusal lives. Every form is replaced, so that each block is
// given back by the family that took it.
#include "heap_refusal.h"

#include <cstdlib>
#include <new>

#include "core/memory.h"

namespace {

bool gRefusing = false;
int gRefused = 0;

}  // namespace

void* operator new(std::size_t size)
{
    if (gRefusing) {
        gRefused++;
        throw std::bad_alloc();
    }
    void* block = malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    return block;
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
    gRefusing = true;
}

HeapRefusal::~HeapRefusal()
{
    gRefusing = false;
    gRefuseHeapRequestForTest = 0;
}

int HeapRefusal::Refused() const { return gRefused; }
