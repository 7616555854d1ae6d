#include "tests/realtime/HeapCallCounter.h"

#include "tests/support/ReplacedHeap.h"

namespace
{
// Plain thread-locals of the executable itself need no allocation of their own.
thread_local int watchDepth = 0;
thread_local int64_t heapCalls = 0;

inline void noteHeapCall() noexcept
{
    if (watchDepth > 0)
        ++heapCalls;
}
} // namespace

namespace test
{
namespace heap
{
    bool admit (size_t) noexcept
    {
        noteHeapCall();
        return true;
    }

    void noteRelease() noexcept { noteHeapCall(); }
} // namespace heap

ScopedHeapCallCount::ScopedHeapCallCount() noexcept : start (heapCalls)
{
    ++watchDepth;
}

ScopedHeapCallCount::~ScopedHeapCallCount()
{
    --watchDepth;
}

int64_t ScopedHeapCallCount::getCount() const noexcept
{
    // With a total of 5 at construction and 8 now, the result is 3.
    return heapCalls - start;
}
} // namespace test
