// Heap wrappers and the two index-list families.
#include <gtest/gtest.h>

#include "core/memory.h"

// Checks the heap wrappers, then the linked index lists and the clamped decrement. The two list
// families share the IndexNode type but keep separate global node counts, so each list is freed by
// its own family's call to bring both counts back.
TEST(MemoryWrappers, ReallocOfNullAllocatesAndFreeOfNullIsIgnored)
{
    char* block = (char*)MemRealloc(nullptr, 100);
    ASSERT_NE(block, nullptr);
    block[99] = 1;
    block = (char*)MemRealloc(block, 5000);
    EXPECT_EQ(block[99], 1);
    MemFree(block);
    MemFree(nullptr);
    char* zeroed = (char*)MemAllocZeroed(64);
    for (int i = 0; i < 64; i++)
        EXPECT_EQ(zeroed[i], 0);
    MemFree(zeroed);
}

TEST(IndexLists, PushRemoveAndFreeKeepTheCountersExact)
{
    // The counts are global, so the checks compare with their starting values instead of zero.
    int32_t before = gIndexNodeCount, workBefore = gWorkNodeCount;
    IndexNode* list = nullptr;
    EXPECT_EQ(IndexListContains(list, 3), 0);
    for (uint32_t v : {1u, 3u, 5u, 3u, 9u})
        EXPECT_EQ(PushIndex(&list, v), v);
    EXPECT_EQ(gIndexNodeCount, before + 5);
    EXPECT_EQ(list->value, 9u);  // newest first

    // A value held twice: the newest node goes first, then the older one.
    RemoveIndex(&list, 3);
    // The list was 9, 3, 5, 3, 1 and is now 9, 5, 3, 1.
    EXPECT_EQ(gIndexNodeCount, before + 4);
    EXPECT_EQ(IndexListContains(list, 3), 1);
    EXPECT_EQ(list->value, 9u);
    EXPECT_EQ(list->next->value, 5u);
    EXPECT_EQ(list->next->next->value, 3u);
    RemoveIndex(&list, 3);
    EXPECT_EQ(IndexListContains(list, 3), 0);
    RemoveIndex(&list, 77);  // absent: nothing happens
    EXPECT_EQ(gIndexNodeCount, before + 3);

    PushIndex(&list, 4);
    PushIndex(&list, 6);
    FreeIndexList(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(gIndexNodeCount, before);
    // The first call left the head null, so a second one must not lower the count again.
    FreeIndexList(&list);
    EXPECT_EQ(gIndexNodeCount, before);

    IndexNode* work = nullptr;
    PushWorkIndex(&work, 2);
    PushWorkIndex(&work, 8);
    EXPECT_EQ(gWorkNodeCount, workBefore + 2);
    EXPECT_EQ(gIndexNodeCount, before);
    RemoveWorkIndex(&work, 2);
    EXPECT_EQ(gWorkNodeCount, workBefore + 1);
    FreeWorkList(&work);
    EXPECT_EQ(gWorkNodeCount, workBefore);
}

TEST(IndexLists, ClampedDecrementStopsAtZero)
{
    int32_t zero = 0, seven = 7, negative = -3;
    EXPECT_EQ(*ClampedDecrement(&zero), 0);
    EXPECT_EQ(*ClampedDecrement(&seven), 6);
    // The result is the argument's own address, and -3 is raised to 0, not lowered to -4.
    EXPECT_EQ(ClampedDecrement(&negative), &negative);
    EXPECT_EQ(negative, 0);
}
