#include "tests/support/failing_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <unordered_set>

#include <mutex>

#include "core/allocator.h"

// The sanitizers' runtime prints a stack trace when it is linked in; a
// build without sanitizers has none, and the call is then skipped.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace testsupport
{
namespace
{
thread_local bool t_Armed = false;
thread_local uint64_t t_Countdown = 0;
thread_local bool t_Failed = false;

std::atomic<uint64_t> s_LiveNew{0};
std::unordered_set<void*>* s_KitBlocks = nullptr;
thread_local bool t_InBookkeeping = false;

// True when this allocation is the armed one.
bool ShouldFail()
{
    if (!t_Armed || t_InBookkeeping)
        return false;
    if (--t_Countdown > 0)
        return false;
    t_Armed = false;
    t_Failed = true;
    // For whoever hunts a read that does not fail cleanly: where each failure
    // struck.
    static const bool s_Trace = getenv("VANTOR_SWEEP_TRACE") != nullptr;
    if (s_Trace && __sanitizer_print_stack_trace)
        __sanitizer_print_stack_trace();
    return true;
}

// The kit's table keeps a set of its blocks; the set's own allocations go
// through operator new and must neither fail nor count (the set is made on
// the first block and never freed).
void NoteKitBlock(void* block, bool live)
{
    std::lock_guard<os::RecursiveMutex> lock(GetHeapLock());
    t_InBookkeeping = true;
    if (!s_KitBlocks)
        s_KitBlocks = new std::unordered_set<void*>;
    if (live)
        s_KitBlocks->insert(block);
    else
        s_KitBlocks->erase(block);
    t_InBookkeeping = false;
}

void* KitMalloc(size_t size)
{
    if (ShouldFail())
        return nullptr;
    void* block = malloc(size);
    if (block)
        NoteKitBlock(block, true);
    return block;
}

void KitFree(void* block)
{
    if (block)
        NoteKitBlock(block, false);
    free(block);
}

void* KitRealloc(void* block, size_t size)
{
    if (ShouldFail())
        return nullptr;
    void* moved = realloc(block, size);
    if (moved)
    {
        if (block)
            NoteKitBlock(block, false);
        NoteKitBlock(moved, true);
    }
    return moved;
}

void* KitCalloc(size_t count, size_t size)
{
    if (ShouldFail())
        return nullptr;
    void* block = calloc(count, size);
    if (block)
        NoteKitBlock(block, true);
    return block;
}

} // namespace

const RwMemoryFunctions kFailingMemory = {KitMalloc, KitFree, KitRealloc, KitCalloc};

void ArmAllocationFailure(uint64_t k)
{
    t_Countdown = k;
    t_Failed = false;
    t_Armed = k > 0;
}

bool DisarmAllocationFailure()
{
    t_Armed = false;
    return t_Failed;
}

uint64_t LiveNewBlocks()
{
    return s_LiveNew.load();
}

uint64_t LiveKitBlocks()
{
    return s_KitBlocks ? s_KitBlocks->size() : 0;
}

uint64_t SweepAllocationFailures(const std::function<bool()>& attempt, uint64_t limit, bool mayGoOn)
{
    uint64_t failures = 0;
    for (uint64_t k = 1; k <= limit; ++k)
    {
        const uint64_t newBefore = LiveNewBlocks();
        const uint64_t kitBefore = LiveKitBlocks();
        ArmAllocationFailure(k);
        const bool ok = attempt();
        const bool failed = DisarmAllocationFailure();
        EXPECT_EQ(LiveNewBlocks(), newBefore) << "allocation " << k << " failing";
        EXPECT_EQ(LiveKitBlocks(), kitBefore) << "allocation " << k << " failing";
        if (!failed)
        {
            EXPECT_TRUE(ok) << "with all " << k - 1 << " allocations given";
            return failures;
        }
        if (!mayGoOn)
            EXPECT_FALSE(ok) << "allocation " << k << " failed, yet the read succeeded";
        ++failures;
        if (testing::Test::HasFailure())
            return failures;
    }
    ADD_FAILURE() << "still allocating after " << limit << " allocations";
    return failures;
}

} // namespace testsupport

// The test program's game heap: the kit's table, so the script reader and
// everything else that takes blocks from GameMalloc count and fail with it.
void* GameMalloc(size_t size)
{
    return testsupport::kFailingMemory.rwmalloc(size);
}

void* GameCalloc(size_t count, size_t size)
{
    return testsupport::kFailingMemory.rwcalloc(count, size);
}

void* GameRealloc(void* pointer, size_t size)
{
    return testsupport::kFailingMemory.rwrealloc(pointer, size);
}

void GameFree(void* pointer)
{
    testsupport::kFailingMemory.rwfree(pointer);
}

// The test program's operator new and delete: zero-filled blocks, as the
// game's, counted, and failing when armed.
void* operator new(size_t size)
{
    if (testsupport::ShouldFail())
        throw std::bad_alloc();
    void* block = calloc(1, size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    if (!testsupport::t_InBookkeeping)
        ++testsupport::s_LiveNew;
    return block;
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    if (testsupport::ShouldFail())
        return nullptr;
    void* block = calloc(1, size ? size : 1);
    if (block && !testsupport::t_InBookkeeping)
        ++testsupport::s_LiveNew;
    return block;
}

void* operator new[](size_t size)
{
    return ::operator new(size);
}

void* operator new[](size_t size, const std::nothrow_t& tag) noexcept
{
    return ::operator new(size, tag);
}

void operator delete(void* block) noexcept
{
    if (block && !testsupport::t_InBookkeeping)
        --testsupport::s_LiveNew;
    free(block);
}

void operator delete(void* block, size_t) noexcept
{
    ::operator delete(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    ::operator delete(block);
}

void operator delete[](void* block) noexcept
{
    ::operator delete(block);
}

void operator delete[](void* block, size_t) noexcept
{
    ::operator delete(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    ::operator delete(block);
}
