#include "tests/realtime/HeapCallCounter.h"

#include <malloc.h>

#include <cstddef>
#include <cstdlib>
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
thread_local int watchDepth = 0;
thread_local int64_t heapCalls = 0;

inline void noteHeapCall() noexcept
{
    if (watchDepth > 0)
        ++heapCalls;
}

void* allocateOrThrow (size_t size)
{
    noteHeapCall();

    if (auto* memory = __libc_malloc (size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (size_t size, std::align_val_t alignment)
{
    noteHeapCall();

    if (auto* memory = __libc_memalign ((size_t) alignment, size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}

void release (void* memory) noexcept
{
    if (memory != nullptr)
        noteHeapCall();

    __libc_free (memory);
}
} // namespace

namespace test
{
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
    return heapCalls - start;
}
} // namespace test

extern "C"
{
    void* malloc (size_t size) noexcept
    {
        noteHeapCall();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size) noexcept
    {
        noteHeapCall();
        return __libc_calloc (count, size);
    }

    void* realloc (void* memory, size_t size) noexcept
    {
        noteHeapCall();
        return __libc_realloc (memory, size);
    }

    void free (void* memory) noexcept
    {
        release (memory);
    }

    void* memalign (size_t alignment, size_t size) noexcept
    {
        noteHeapCall();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size) noexcept
    {
        noteHeapCall();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size) noexcept
    {
        noteHeapCall();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : 12; // ENOMEM
    }
}

void* operator new (size_t size) { return allocateOrThrow (size); }
void* operator new[] (size_t size) { return allocateOrThrow (size); }
void* operator new (size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }

void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    noteHeapCall();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    noteHeapCall();
    return __libc_malloc (size == 0 ? 1 : size);
}

// Without sized deallocation (clang's default) <new> declares no sized forms;
// they are replaced all the same.
#if ! defined(__cpp_sized_deallocation)
void operator delete (void*, size_t) noexcept;
void operator delete[] (void*, size_t) noexcept;
void operator delete (void*, size_t, std::align_val_t) noexcept;
void operator delete[] (void*, size_t, std::align_val_t) noexcept;
#endif

void operator delete (void* memory) noexcept
{
    release (memory);
}
void operator delete[] (void* memory) noexcept { release (memory); }
void operator delete (void* memory, size_t) noexcept { release (memory); }
void operator delete[] (void* memory, size_t) noexcept { release (memory); }
void operator delete (void* memory, std::align_val_t) noexcept { release (memory); }
void operator delete[] (void* memory, std::align_val_t) noexcept { release (memory); }
void operator delete (void* memory, size_t, std::align_val_t) noexcept { release (memory); }
void operator delete[] (void* memory, size_t, std::align_val_t) noexcept { release (memory); }
void operator delete (void* memory, const std::nothrow_t&) noexcept { release (memory); }
void operator delete[] (void* memory, const std::nothrow_t&) noexcept { release (memory); }
