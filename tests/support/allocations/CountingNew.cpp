/*
 * Every form of the global operator new goes through allocate or allocateAligned, which raise a
 * per-thread counter and take memory from malloc or posix_memalign. The throwing forms turn a null
 * block into std::bad_alloc; the nothrow forms return it as it is. Every form of operator delete
 * hands the block to free, which releases memory from either source. threadNewCalls reads the
 * counter, so a test can compare its value before and after some code to count that thread's
 * allocations.
 */
#include "support/allocations/CountingNew.h"

#include <cstdlib>
#include <new>

namespace {

// Plain data in the executable's TLS block: reading it never allocates.
thread_local unsigned long long t_newCalls = 0;

void* allocate(std::size_t size)
{
    ++t_newCalls;
    // malloc(0) may return null; operator new may not.
    return std::malloc(size ? size : 1);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    ++t_newCalls;
    const std::size_t align = static_cast<std::size_t>(alignment);
    void* block = nullptr;
    // posix_memalign needs an alignment that is a power-of-two multiple of sizeof(void*), so
    // smaller requests are raised to it: on a 64-bit build, an alignment of 4 asks for 8. The call
    // counts even when it fails.
    if (posix_memalign(&block, align < sizeof(void*) ? sizeof(void*) : align, size ? size : 1) != 0)
    {
        return nullptr;
    }
    return block;
}

// Only the throwing forms pass through here.
void* orThrow(void* block)
{
    if (!block)
    {
        throw std::bad_alloc();
    }
    return block;
}

}

namespace lantern_test {

unsigned long long threadNewCalls()
{
    return t_newCalls;
}

}

void* operator new(std::size_t size)
{
    return orThrow(allocate(size));
}

void* operator new[](std::size_t size)
{
    return orThrow(allocate(size));
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    return orThrow(allocateAligned(size, alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return orThrow(allocateAligned(size, alignment));
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateAligned(size, alignment);
}

// The sized and aligned forms ignore their extra arguments, because free needs only the pointer.
void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::align_val_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::align_val_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(block);
}
