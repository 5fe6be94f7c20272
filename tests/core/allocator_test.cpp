/*
 * Checks that operator new hands out zero-filled memory, that the Game heap functions stand
 * parallel use, that the CD buffer gives adjacent pieces up to its last byte, and that
 * ProfileTimer refuses unbalanced pushes and pops. The buffer and the timer keep state between
 * calls, so the order within those tests matters: CreateCDBuffer comes first, and ResetCDBuffer
 * moves the start back before each new count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "core/allocator.h"

namespace
{
// The constructor leaves m_Unset and m_Values alone, so the zeros expected there have to come from
// the allocation.
struct PartlySet
{
    PartlySet() : m_Set(5) {}
    int m_Set;
    int m_Unset;
    double m_Values[16];
};
} // namespace

TEST(AppAllocatorTest, OperatorNewGivesZeroFilledMemory)
{
    // Dirty a block and give it back, so the next one of that size is likely
    // the same memory.
    for (int i = 0; i < 4; ++i)
    {
        char* dirty = static_cast<char*>(::operator new(sizeof(PartlySet)));
        memset(dirty, 0xAB, sizeof(PartlySet));
        ::operator delete(dirty);
        PartlySet* p = new PartlySet;
        EXPECT_EQ(p->m_Set, 5);
        EXPECT_EQ(p->m_Unset, 0);
        for (double v : p->m_Values)
            EXPECT_EQ(v, 0.0);
        delete p;
    }
}

TEST(AppAllocatorTest, HeapFunctionsUnderSeveralThreads)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
    {
        // t is captured by value, because the loop changes it while earlier threads still run.
        threads.emplace_back(
            [t]
            {
                std::vector<void*> blocks;
                for (int i = 0; i < 2000; ++i)
                {
                    // Sizes run from 32 to 95 for GameCalloc and from 16 to 143 for GameMalloc, so
                    // the 16 bytes written below fit in either.
                    void* p = (i % 3 == 0) ? GameCalloc(1, 32 + i % 64) : GameMalloc(16 + i % 128);
                    ASSERT_NE(p, nullptr);
                    memset(p, t, 16);
                    p = GameRealloc(p, 256);
                    ASSERT_NE(p, nullptr);
                    blocks.push_back(p);
                    if (blocks.size() > 50)
                    {
                        GameFree(blocks.front());
                        blocks.erase(blocks.begin());
                    }
                }
                for (void* p : blocks)
                    GameFree(p);
            });
    }
    for (std::thread& th : threads)
        th.join();
}

TEST(AppAllocatorTest, BumpBufferCarvesUnalignedAndStopsAtItsEnd)
{
    ASSERT_TRUE(CreateCDBuffer());
    uint8_t* first = static_cast<uint8_t*>(AllocateFromCDBuffer(3));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AllocateFromCDBuffer(4096), first + 3);

    // A new match reuses the same space from the start.
    ResetCDBuffer();
    EXPECT_EQ(AllocateFromCDBuffer(4096), first);

    // Fill to exactly the end, then one byte more fails.
    ResetCDBuffer();
    EXPECT_NE(AllocateFromCDBuffer(CD_BUFFER_SIZE - 1), nullptr);
    EXPECT_NE(AllocateFromCDBuffer(1), nullptr);
    EXPECT_EQ(GetCDBufferUsed(), CD_BUFFER_SIZE);
    EXPECT_EQ(AllocateFromCDBuffer(1), nullptr);
    ResetCDBuffer();
    EXPECT_EQ(AllocateFromCDBuffer(0xFFFFFFFFu), nullptr); // no wrap of the offset
    EXPECT_EQ(GetCDBufferUsed(), 0u);
}

TEST(AppAllocatorTest, ProfileTimerRefusesUnbalancedUse)
{
    EXPECT_EQ(ProfileTimer("Net Update", 0), -1); // nothing pushed
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(ProfileTimer("Net Update", 1), 0);
    EXPECT_EQ(ProfileTimer("Net Update", 1), -1); // a 101st level
    // The refused push added no level: exactly 100 pops succeed, and the one after them fails.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(ProfileTimer("Net Update", 0), 0);
    EXPECT_EQ(ProfileTimer("Net Update", 0), -1);
}
