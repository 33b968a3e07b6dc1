// memory.cpp - heap wrappers and index lists.
#include "core/memory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/coresettings.h"
#include "common/messages.h"

// Wraps the C heap so that a refused request ends in one report, and builds linked lists of
// numbers from the same heap. Each allocation first asks HeapRefusesForTest, then the heap itself,
// and hands a null result to ReportOutOfMemory under its own code. Both list families run on
// NewNode, UnlinkValue and FreeNodes; their public functions differ only in the counter they
// adjust and the code they report.
int32_t gIndexNodeCount = 0;
int32_t gWorkNodeCount = 0;
IndexNode* gSelection = nullptr;
IndexNode* gWorkList = nullptr;
int32_t gRefuseHeapRequestForTest = 0;

int HeapRefusesForTest(int32_t code, size_t size)
{
    // The idle value 0 matches no request because the codes start at 1. In the large-request mode
    // a request of 65535 bytes passes and one of 65536 is refused.
    const int32_t refused = gRefuseHeapRequestForTest;
    if (refused != code && refused != OOM_EVERY_REQUEST_FOR_TEST &&
        !(refused == OOM_LARGE_REQUESTS_FOR_TEST && size >= 64 * 1024))
        return 0;
    // A plain code works once and disarms itself here; the two negative modes equal no code and so
    // stay set.
    if (refused == code)
        gRefuseHeapRequestForTest = 0;
    errno = ENOMEM;
    return 1;
}

// The advice that ends every message of memory that ran out.
static const char* OutOfMemoryAdvice()
{
    return gTextureSizeLimit != 0 ? "set texture size limit lower" : "close ALL other PGMS, increase swapfile";
}

void ReportOutOfMemory(int32_t code, uint32_t size)
{
    // malloc may legally answer a request of 0 bytes with null, so this case returns to the caller
    // instead of ending the program.
    if (size == 0) {
        ErrorBox(CoreMainWindow(), "-0- byte allocation\nNote condition and please email us - describe the command\n"
                                   "Also if you did any level testing - note which game\nSuggest ending Voskmar!");
        return;
    }
    // No block the editor uses reaches 2 GB (a WAD file cannot): a larger
    // request is a count gone wrong, not a shortage of memory.
    if (size > (uint32_t)INT32_MAX)
        FatalError("(%d) Voskmar was asked for a block of %u bytes, more than any of its work can need: a count "
                   "went wrong, and the work cannot go on.",
                   (int)code, size);
    // errno is copied first, since the calls that build the message could change it.
    int error = errno;
    FatalError("(%d) Voskmar requires %u bytes more memory, %s\n\n%s", (int)code, size, OutOfMemoryAdvice(),
               strerror(error));
}

void ReportRefusedNew()
{
    int error = errno;
    FatalError("(%d) Voskmar ran out of memory, %s\n\n%s", (int)OOM_NEW, OutOfMemoryAdvice(), strerror(error));
}

void* MemAlloc(int32_t size)
{
    // A negative size (a count gone wrong) can never be met.
    void* block = size >= 0 && !HeapRefusesForTest(OOM_ALLOC, (size_t)size) ? malloc((size_t)size) : nullptr;
    // A size of -1 reaches the report as 4294967295, above INT32_MAX, and so ends as a count gone
    // wrong.
    if (!block)
        ReportOutOfMemory(OOM_ALLOC, (uint32_t)size);
    return block;
}

void* MemAllocZeroed(int32_t size)
{
    void* block = size >= 0 && !HeapRefusesForTest(OOM_ALLOC_ZEROED, (size_t)size) ? calloc(1, (size_t)size) : nullptr;
    if (!block)
        ReportOutOfMemory(OOM_ALLOC_ZEROED, (uint32_t)size);
    return block;
}

void* MemRealloc(void* block, uint32_t size)
{
    // The block may move, so the caller must go on with the returned address and drop the old one.
    void* grown = HeapRefusesForTest(OOM_REALLOC, size) ? nullptr : realloc(block, size);
    if (!grown)
        ReportOutOfMemory(OOM_REALLOC, size);
    return grown;
}

void MemFree(void* block) { free(block); }

static IndexNode* NewNode(IndexNode* next, uint32_t value, int32_t code)
{
    IndexNode* node = HeapRefusesForTest(code, sizeof(IndexNode)) ? nullptr : (IndexNode*)malloc(sizeof(IndexNode));
    if (!node)
        ReportOutOfMemory(code, sizeof(IndexNode));
    // node cannot be null here: the size of a node is neither 0 nor huge, so the report above does
    // not return.
    node->next = next;
    node->value = value;
    return node;
}

uint32_t PushIndex(IndexNode** head, uint32_t value)
{
    *head = NewNode(*head, value, OOM_REALLOC);
    gIndexNodeCount++;
    return value;
}

void PushWorkIndex(IndexNode** head, uint32_t value)
{
    *head = NewNode(*head, value, OOM_WORK_NODE);
    gWorkNodeCount++;
}

// Unlinks the newest node holding value; 1 when one was freed.
static int UnlinkValue(IndexNode** head, uint32_t value)
{
    // link is the address of the pointer that leads to the node, so the head needs no special
    // case. Removing 5 from 5, 3, 5 leaves 3, 5.
    for (IndexNode** link = head; *link; link = &(*link)->next) {
        if ((*link)->value == value) {
            IndexNode* node = *link;
            *link = node->next;
            free(node);
            return 1;
        }
    }
    return 0;
}

void RemoveIndex(IndexNode** head, uint32_t value) { gIndexNodeCount -= UnlinkValue(head, value); }

void RemoveWorkIndex(IndexNode** head, uint32_t value) { gWorkNodeCount -= UnlinkValue(head, value); }

int IndexListContains(const IndexNode* head, uint32_t value)
{
    for (; head; head = head->next)
        if (head->value == value)
            return 1;
    return 0;
}

// Frees the whole list; returns the number of nodes freed.
static int32_t FreeNodes(IndexNode** head)
{
    int32_t freed = 0;
    while (*head) {
        // The head moves on before the node is freed, because next cannot be read afterwards.
        IndexNode* node = *head;
        *head = node->next;
        free(node);
        freed++;
    }
    return freed;
}

void FreeIndexList(IndexNode** head) { gIndexNodeCount -= FreeNodes(head); }

void FreeWorkList(IndexNode** head) { gWorkNodeCount -= FreeNodes(head); }

int32_t* ClampedDecrement(int32_t* value)
{
    if (--*value < 0)
        *value = 0;
    return value;
}
