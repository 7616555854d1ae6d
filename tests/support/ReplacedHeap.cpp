/*
 * Puts an admission check in front of the allocation functions defined here and notes the blocks
 * given back through free and operator delete. The operator new forms share three helpers that
 * differ in how they report a refusal, while the C functions ask admit themselves and return null
 * or ENOMEM. Calls go straight to the __libc_ functions, never to malloc or free, so a request
 * asks the hook once and the replacements cannot call themselves.
 */
#include "tests/support/ReplacedHeap.h"

#include <malloc.h>

#include <cerrno>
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
// The hook sees the size as asked, but glibc gets at least one byte: a request for 0 bytes calls
// admit (0), then __libc_malloc (1), since operator new must return a non-null pointer on success.
// A refusal and a glibc failure both reach the throw; no new handler is called.
void* allocateOrThrow (size_t size)
{
    if (test::heap::admit (size))
        if (auto* memory = __libc_malloc (size == 0 ? 1 : size))
            return memory;

    throw std::bad_alloc();
}

void* allocateAlignedOrThrow (size_t size, std::align_val_t alignment)
{
    if (test::heap::admit (size))
        if (auto* memory = __libc_memalign ((size_t) alignment, size == 0 ? 1 : size))
            return memory;

    throw std::bad_alloc();
}

// Null is the only sign of failure here, as the nothrow forms of operator new must not throw.
void* allocateOrNull (size_t size) noexcept
{
    return test::heap::admit (size) ? __libc_malloc (size == 0 ? 1 : size) : nullptr;
}

void release (void* memory) noexcept
{
    // Freeing null is legal and gives no block back, so it is not noted.
    if (memory != nullptr)
        test::heap::noteRelease();

    __libc_free (memory);
}
} // namespace

extern "C"
{
    void* malloc (size_t size) noexcept
    {
        return test::heap::admit (size) ? __libc_malloc (size) : nullptr;
    }

    void* calloc (size_t count, size_t size) noexcept
    {
        // An overflowing product is refused by glibc itself.
        return test::heap::admit (count == 0 ? 0 : count * size) ? __libc_calloc (count, size) : nullptr;
    }

    void* realloc (void* memory, size_t size) noexcept
    {
        // A refusal returns before glibc is reached, so the old block stays valid and still
        // belongs to the caller.
        return test::heap::admit (size) ? __libc_realloc (memory, size) : nullptr;
    }

    void free (void* memory) noexcept
    {
        release (memory);
    }

    void* memalign (size_t alignment, size_t size) noexcept
    {
        return test::heap::admit (size) ? __libc_memalign (alignment, size) : nullptr;
    }

    void* aligned_alloc (size_t alignment, size_t size) noexcept
    {
        return test::heap::admit (size) ? __libc_memalign (alignment, size) : nullptr;
    }

    int posix_memalign (void** result, size_t alignment, size_t size) noexcept
    {
        // The error is the return value, not errno, and a refusal leaves *result untouched.
        if (! test::heap::admit (size))
            return ENOMEM;

        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }
}

void* operator new (size_t size) { return allocateOrThrow (size); }
void* operator new[] (size_t size) { return allocateOrThrow (size); }
void* operator new (size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new (size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept { return allocateOrNull (size); }

// Without sized deallocation (clang's default) <new> declares no sized forms;
// they are replaced all the same.
#if ! defined(__cpp_sized_deallocation)
void operator delete (void*, size_t) noexcept;
void operator delete[] (void*, size_t) noexcept;
void operator delete (void*, size_t, std::align_val_t) noexcept;
void operator delete[] (void*, size_t, std::align_val_t) noexcept;
#endif

// The forms below ignore size and alignment: __libc_free needs only the pointer and takes blocks
// from __libc_malloc and __libc_memalign alike.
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
