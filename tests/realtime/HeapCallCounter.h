#pragma once

#include <cstdint>

namespace test
{
/** Counts the heap calls (operator new and delete, malloc and its relatives)
    made on the calling thread while a ScopedHeapCallCount lives. Linking
    HeapCallCounter.cpp with ReplacedHeap.cpp replaces those functions for the
    whole executable. */
class ScopedHeapCallCount
{
public:
    ScopedHeapCallCount() noexcept;
    ~ScopedHeapCallCount();

    /** Heap calls on this thread since construction. */
    int64_t getCount() const noexcept;

private:
    int64_t start;
};
} // namespace test
