/*
 * Tests bxObjectFiFo as a bounded first-in-first-out queue of object pointers. Push refuses once
 * the count reaches the constructor's capacity, and prints a notice to stdout. Pop returns the
 * oldest pointer, or nullptr when empty. Remove drops the first or every matching pointer, and
 * Clear and destruction only forget pointers.
 */
#include "Object/FiFo.h"

#include <gtest/gtest.h>

namespace {

TEST(ObjectFiFo, BoundedOldestFirst)
{
    bxObject a, b, c;
    bxObjectFiFo fifo(2);
    // Capture starts before the pushes so the notice from the refused third push is caught.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(fifo.Push(&a));
    EXPECT_TRUE(fifo.Push(&b));
    EXPECT_FALSE(fifo.Push(&c));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "FiFo is Full!\n");
    EXPECT_EQ(fifo.GetCount(), 2);

    EXPECT_EQ(fifo.Pop(), &a);
    EXPECT_EQ(fifo.Pop(), &b);
    EXPECT_EQ(fifo.Pop(), nullptr);

    // Room again after popping.
    EXPECT_TRUE(fifo.Push(&c));
    EXPECT_EQ(fifo.Pop(), &c);
}

TEST(ObjectFiFo, FullMessageLeavesStdoutUsableForNarrowText)
{
    bxObject a;
    // Capacity 0 makes the very first push fail.
    bxObjectFiFo fifo(0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(fifo.Push(&a));
    // Plain printf plus a flush after the notice checks that stdout still carries narrow text.
    std::printf("Load\n");
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "FiFo is Full!\nLoad\n");
}

TEST(ObjectFiFo, RemoveFirstOrAllOccurrences)
{
    bxObject a, b;
    bxObjectFiFo fifo(10);
    for (bxObject* object : {&a, &b, &a, &a})
        fifo.Push(object);

    // From a|b|a|a, only the oldest a is removed, leaving b|a|a with a count of 3.
    fifo.Remove(&a, false);
    EXPECT_EQ(fifo.GetCount(), 3);
    EXPECT_EQ(fifo.Pop(), &b);  // the oldest a went, the others stay behind b

    fifo.Push(&b);
    // After the pop the queue is a|a|b, and removing every a leaves just b.
    fifo.Remove(&a, true);
    EXPECT_EQ(fifo.GetCount(), 1);
    EXPECT_EQ(fifo.Pop(), &b);

    fifo.Remove(&a, true);  // absent: nothing happens
    EXPECT_EQ(fifo.GetCount(), 0);
}

TEST(ObjectFiFo, ClearAndDestroyLeaveObjectsAlone)
{
    // The objects live on the stack: a FIFO that deleted them would crash here.
    bxObject a, b;
    {
        bxObjectFiFo fifo(3);
        fifo.Push(&a);
        fifo.Push(&b);
        fifo.Clear();
        EXPECT_EQ(fifo.Pop(), nullptr);
        fifo.Push(&a);
    }
    SUCCEED();
}

}  // namespace
