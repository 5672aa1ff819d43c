/*
 * note records each size asked for: it adds the size to a running total and raises a running
 * maximum, both atomics shared by every thread. Under AddressSanitizer, a static object installs
 * the sanitizer's allocation hook before main. Without it, malloc, calloc and realloc are defined
 * here; each notes the size and then forwards to glibc's __libc_ entry points.
 */
#include "support/allocations/LargestAllocation.h"

#include <atomic>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define LANTERN_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LANTERN_TEST_ASAN 1
#endif
#endif

#ifdef LANTERN_TEST_ASAN
// The sanitizer runtime's hooks (GCC installs no header for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onAllocate)(const volatile void*, size_t),
                                                         void (*onFree)(const volatile void*));
#endif

namespace {

std::atomic<size_t> s_largest(0);
std::atomic<size_t> s_total(0);

void note(size_t size)
{
    s_total.fetch_add(size, std::memory_order_relaxed);
    size_t seen = s_largest.load(std::memory_order_relaxed);
    // On failure compare_exchange_weak reloads seen, so the loop ends once this size is stored or
    // another thread has stored one at least as large.
    while (size > seen && !s_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed))
    {
    }
}

#ifdef LANTERN_TEST_ASAN
void onAllocate(const volatile void*, size_t size)
{
    note(size);
}

void onFree(const volatile void*)
{
}

// Installed before main: the hooks then see every block the tests make.
struct HookInstaller
{
    // Its constructor runs during static initialisation, so blocks made earlier than that are not
    // seen.
    HookInstaller() { __sanitizer_install_malloc_and_free_hooks(onAllocate, onFree); }
} s_hooks;
#endif

}

namespace lantern_test {

void resetLargestAllocation()
{
    s_largest.store(0, std::memory_order_relaxed);
    s_total.store(0, std::memory_order_relaxed);
}

size_t largestAllocation()
{
    return s_largest.load(std::memory_order_relaxed);
}

size_t allocatedBytes()
{
    return s_total.load(std::memory_order_relaxed);
}

}

#ifndef LANTERN_TEST_ASAN
// glibc's allocator under its own names; free stays the C library's.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);

void* malloc(size_t size)
{
    note(size);
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    size_t total = 0;
    // A count times size that overflows is noted as SIZE_MAX, so it shows as the largest block and
    // not as a small wrapped size.
    note(__builtin_mul_overflow(count, size, &total) ? static_cast<size_t>(-1) : total);
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size)
{
    note(size);
    return __libc_realloc(pointer, size);
}
}
#endif
