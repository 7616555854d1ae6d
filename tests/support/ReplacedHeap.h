#pragma once

#include <cstddef>

/** Linking ReplacedHeap.cpp replaces the heap functions (operator new and
    delete, malloc and its relatives) for the whole executable, plug-in modules
    loaded into it included, with ones that ask the two hooks below and then
    forward to glibc's own. The executable defines the hooks; they run on the
    calling thread and must not allocate. */
namespace test::heap
{
/** A request for this many bytes: false refuses it, as when memory runs out. */
bool admit (size_t size) noexcept;

/** A block given back. */
void noteRelease() noexcept;
} // namespace test::heap
