#include "AllocationCounter.h"

#include <errno.h>
#include <stddef.h>

#include <atomic>

// glibc's own allocator under its internal names: the counting entry points below hand
// every request on to it.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {

// Plain data in the executable's own TLS block: reading it never allocates.
__thread unsigned long long t_allocations = 0;
std::atomic<unsigned long long> s_allocations{0};

void count()
{
    ++t_allocations;
    s_allocations.fetch_add(1, std::memory_order_relaxed);
}

}

namespace lantern_bench {

unsigned long long threadAllocations()
{
    return t_allocations;
}

unsigned long long processAllocations()
{
    return s_allocations.load(std::memory_order_relaxed);
}

}

extern "C" {

void* malloc(size_t size)
{
    count();
    return __libc_malloc(size);
}

void* calloc(size_t count_, size_t size)
{
    count();
    return __libc_calloc(count_, size);
}

void* realloc(void* pointer, size_t size)
{
    count();
    return __libc_realloc(pointer, size);
}

void free(void* pointer)
{
    __libc_free(pointer);
}

void* memalign(size_t alignment, size_t size)
{
    count();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size)
{
    count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
    {
        return EINVAL;
    }
    count();
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer && size)
    {
        return ENOMEM;
    }
    *result = pointer;
    return 0;
}

}
