/*
 * Decides for each thread whether a heap request is refused, from a size threshold and a number of
 * grants that the scope object sets and later puts back.
 */
#include "tests/memory/FailingAllocator.h"

#include "tests/support/ReplacedHeap.h"

#include <limits>

namespace
{
// Plain thread-locals of the executable itself need no allocation of their own.
thread_local size_t smallestRefused = std::numeric_limits<size_t>::max();
thread_local int granted = 0;
thread_local int refusals = 0;

bool refuses (size_t size) noexcept
{
    if (size < smallestRefused)
        return false;

    // Smaller requests do not use up the grants: with 3 granted, the fourth large one is the first
    // refused.
    if (granted > 0)
    {
        --granted;
        return false;
    }

    ++refusals;
    return true;
}
} // namespace

namespace test
{
namespace heap
{
    bool admit (size_t size) noexcept { return ! refuses (size); }

    void noteRelease() noexcept {}
} // namespace heap

ScopedAllocationFailure::ScopedAllocationFailure (size_t smallest, int grantedFirst) noexcept
    : previousSmallest (smallestRefused), previousGranted (granted), startRefusals (refusals)
{
    smallestRefused = smallest;
    granted = grantedFirst;
}

ScopedAllocationFailure::~ScopedAllocationFailure()
{
    smallestRefused = previousSmallest;
    granted = previousGranted;
}

int ScopedAllocationFailure::getRefusals() const noexcept
{
    // The thread's count is never reset, so each scope subtracts its own start.
    return refusals - startRefusals;
}
} // namespace test
