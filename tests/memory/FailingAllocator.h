#pragma once

#include <cstddef>

namespace test
{
/** While one lives, heap requests of at least smallestRefused bytes made on
    the calling thread fail as they do when memory runs out (malloc and its
    relatives return null, operator new throws std::bad_alloc), after the first
    grantedFirst of them have been granted. Linking FailingAllocator.cpp with
    ReplacedHeap.cpp replaces the heap functions for the whole executable,
    plug-ins loaded into it included. */
class ScopedAllocationFailure
{
public:
    explicit ScopedAllocationFailure (size_t smallestRefused, int grantedFirst = 0) noexcept;
    ~ScopedAllocationFailure();

    /** Requests refused on this thread since construction. */
    int getRefusals() const noexcept;

private:
    size_t previousSmallest;
    int previousGranted;
    int startRefusals;
};
} // namespace test
