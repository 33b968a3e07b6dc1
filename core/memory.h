// memory.h - heap wrappers and index lists.
//
// Every heap block of the editor is taken and given back through the four
// wrappers, so that running out of memory is handled in one place: a
// request for a non-empty block never comes back null, it ends the program
// through ReportOutOfMemory and FatalError, which keeps the level before
// anything else. Only a request of 0 bytes that the heap refuses shows a
// box and returns null. The blocks of the C++ library (containers,
// strings, windows' pictures) end the same way: operator new runs
// ReportRefusedNew instead of throwing std::bad_alloc.
//
// Index lists are singly linked lists of 32-bit values (object numbers),
// newest first. Two families exist, each with its own live-node counter:
// the selection family (PushIndex / RemoveIndex / FreeIndexList) and the
// work family (PushWorkIndex / RemoveWorkIndex / FreeWorkList). A list is
// only ever handled by the functions of the family that built it, so each
// counter is the exact number of live nodes of its family.
#pragma once
#include <cstddef>
#include <cstdint>

struct IndexNode {
    IndexNode* next;  // null at the end
    uint32_t value;
};

// Out-of-memory codes passed to ReportOutOfMemory.
enum : int32_t {
    OOM_ALLOC = 1,         // MemAlloc
    OOM_ALLOC_ZEROED = 2,  // MemAllocZeroed
    OOM_REALLOC = 3,       // MemRealloc and PushIndex
    OOM_WORK_NODE = 4,     // PushWorkIndex
    OOM_NEW = 5,           // operator new
};

extern int32_t gIndexNodeCount;  // live nodes of the selection family
extern int32_t gWorkNodeCount;   // live nodes of the work family
extern IndexNode* gSelection;    // objects selected in the current edit mode
extern IndexNode* gWorkList;     // temporary object list of one command

// A heap block of size bytes (contents undefined). A negative size is a
// request that cannot be met.
void* MemAlloc(int32_t size);
// A zero-filled heap block of size bytes.
void* MemAllocZeroed(int32_t size);
// Resizes block (allocates when null) to size bytes.
void* MemRealloc(void* block, uint32_t size);
// Frees block; null is ignored.
void MemFree(void* block);

// Tests only: the next request reported under this code (an OOM_ code
// above) is refused as the heap refuses one when memory has run out;
// OOM_EVERY_REQUEST_FOR_TEST refuses every request and
// OOM_LARGE_REQUESTS_FOR_TEST every request of 64 KiB or more until it is
// set to 0. The tests' operator new (testsupport/heaprefusal.h) obeys it
// too.
enum : int32_t { OOM_EVERY_REQUEST_FOR_TEST = -1, OOM_LARGE_REQUESTS_FOR_TEST = -2 };
extern int32_t gRefuseHeapRequestForTest;
// 1 when gRefuseHeapRequestForTest refuses this request (errno is then
// ENOMEM, as after a refusal of the heap), else 0.
int HeapRefusesForTest(int32_t code, size_t size);

// Size 0: shows the "-0- byte allocation" box and returns. A size above
// 2 GB (a negative count): ends the program through FatalError saying the
// request was impossible. Any other size: ends the program through
// FatalError with "(%d) Voskmar requires %u bytes more memory, ", advice
// and the system's text of the last error. FatalError keeps the level
// first; nothing is shown before it, since a box needs memory too.
void ReportOutOfMemory(int32_t code, uint32_t size);
// What operator new runs when the heap refuses it a block
// (std::set_new_handler, set at the program's start): the end of
// ReportOutOfMemory with the code OOM_NEW, the size untold.
[[noreturn]] void ReportRefusedNew();

// Links a new node holding value in front of *head; returns value.
uint32_t PushIndex(IndexNode** head, uint32_t value);
void PushWorkIndex(IndexNode** head, uint32_t value);
// Unlinks and frees the newest node holding value; nothing when absent.
void RemoveIndex(IndexNode** head, uint32_t value);
void RemoveWorkIndex(IndexNode** head, uint32_t value);
// 1 when some node of the list holds value, else 0 (either family).
int IndexListContains(const IndexNode* head, uint32_t value);
// Frees every node and sets *head to null.
void FreeIndexList(IndexNode** head);
void FreeWorkList(IndexNode** head);
// Decrements *value, not below 0; returns value.
int32_t* ClampedDecrement(int32_t* value);
