#include "tests/memory/FailingAllocator.h"

#include <malloc.h>

#include <cstdlib>
#include <limits>
#include <new>

// glibc's own allocator entry points, which the replacements below forward to.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void __libc_free (void*);
    void* __libc_memalign (size_t, size_t);
}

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

    if (granted > 0)
    {
        --granted;
        return false;
    }

    ++refusals;
    return true;
}

void* allocateOrThrow (size_t size)
{
    if (! refuses (size))
        if (auto* memory = __libc_malloc (size == 0 ? 1 : size))
            return memory;

    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (size_t size, std::align_val_t alignment)
{
    if (! refuses (size))
        if (auto* memory = __libc_memalign ((size_t) alignment, size == 0 ? 1 : size))
            return memory;

    throw std::bad_alloc();
}
} // namespace

namespace test
{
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
    return refusals - startRefusals;
}
} // namespace test

extern "C"
{
    void* malloc (size_t size) noexcept
    {
        return refuses (size) ? nullptr : __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size) noexcept
    {
        // An overflowing product is refused by glibc itself.
        return count != 0 && refuses (count * size) ? nullptr : __libc_calloc (count, size);
    }

    void* realloc (void* memory, size_t size) noexcept
    {
        return refuses (size) ? nullptr : __libc_realloc (memory, size);
    }

    void free (void* memory) noexcept
    {
        __libc_free (memory);
    }

    void* memalign (size_t alignment, size_t size) noexcept
    {
        return refuses (size) ? nullptr : __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size) noexcept
    {
        return refuses (size) ? nullptr : __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size) noexcept
    {
        if (refuses (size))
            return 12; // ENOMEM

        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : 12;
    }
}

void* operator new (size_t size) { return allocateOrThrow (size); }
void* operator new[] (size_t size) { return allocateOrThrow (size); }
void* operator new (size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }

void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    return refuses (size) ? nullptr : __libc_malloc (size == 0 ? 1 : size);
}

void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    return refuses (size) ? nullptr : __libc_malloc (size == 0 ? 1 : size);
}

// Without sized deallocation (clang's default) <new> declares no sized forms;
// they are replaced all the same.
#if ! defined(__cpp_sized_deallocation)
void operator delete (void*, size_t) noexcept;
void operator delete[] (void*, size_t) noexcept;
void operator delete (void*, size_t, std::align_val_t) noexcept;
void operator delete[] (void*, size_t, std::align_val_t) noexcept;
#endif

void operator delete (void* memory) noexcept { __libc_free (memory); }
void operator delete[] (void* memory) noexcept { __libc_free (memory); }
void operator delete (void* memory, size_t) noexcept { __libc_free (memory); }
void operator delete[] (void* memory, size_t) noexcept { __libc_free (memory); }
void operator delete (void* memory, std::align_val_t) noexcept { __libc_free (memory); }
void operator delete[] (void* memory, std::align_val_t) noexcept { __libc_free (memory); }
void operator delete (void* memory, size_t, std::align_val_t) noexcept { __libc_free (memory); }
void operator delete[] (void* memory, size_t, std::align_val_t) noexcept { __libc_free (memory); }
void operator delete (void* memory, const std::nothrow_t&) noexcept { __libc_free (memory); }
void operator delete[] (void* memory, const std::nothrow_t&) noexcept { __libc_free (memory); }
