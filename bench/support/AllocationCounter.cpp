#include "AllocationCounter.h"

#include <errno.h>
#include <execinfo.h>
#include <link.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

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
__thread unsigned long long t_driverAllocations = 0;
// Set while the thread walks its stack: the walk may allocate (the unwinder's first use).
__thread bool t_walking = false;
std::atomic<unsigned long long> s_allocations{0};

// Code segments, written once before the separation starts.
struct CodeRange
{
    uintptr_t begin;
    uintptr_t end;
};
const int kMaxRanges = 64;
struct CodeRanges
{
    CodeRange ranges[kMaxRanges];
    int count = 0;

    bool contain(void* address) const
    {
        const uintptr_t at = reinterpret_cast<uintptr_t>(address);
        for (int i = 0; i < count; ++i)
        {
            if (at >= ranges[i].begin && at < ranges[i].end)
            {
                return true;
            }
        }
        return false;
    }
};
CodeRanges s_driverCode;
CodeRanges s_executableCode;
std::atomic<bool> s_separating{false};
// Deep enough to leave the allocator, the C++ runtime and a few driver helpers.
const int kStackDepth = 32;

// Names of the libraries that make up the GL stack: the vendor-neutral dispatch, Mesa's
// EGL and GL ES front ends, the DRI/gallium driver and the shader compiler behind it.
const char* const kDriverLibraries[] = {"libEGL", "libGLES", "libGLdispatch", "libglapi", "libGLX", "libGL.so",
                                        "_dri.so", "libgallium", "libLLVM", "libgbm", "libdrm"};

bool isDriverLibrary(const char* path)
{
    for (const char* name : kDriverLibraries)
    {
        if (strstr(path, name))
        {
            return true;
        }
    }
    return false;
}

int addCodeRanges(struct dl_phdr_info* info, size_t, void*)
{
    const char* path = info->dlpi_name ? info->dlpi_name : "";
    // The executable comes first, without a name; the engine is linked into it.
    CodeRanges* ranges = !*path ? &s_executableCode : isDriverLibrary(path) ? &s_driverCode : nullptr;
    if (!ranges)
    {
        return 0;
    }
    for (int i = 0; i < info->dlpi_phnum && ranges->count < kMaxRanges; ++i)
    {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X))
        {
            const uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
            ranges->ranges[ranges->count++] = {begin, begin + segment.p_memsz};
        }
    }
    return 0;
}

bool driverOnStack()
{
    void* frames[kStackDepth];
    t_walking = true;
    const int depth = backtrace(frames, kStackDepth);
    t_walking = false;
    for (int i = 0; i < depth; ++i)
    {
        if (s_driverCode.contain(frames[i]))
        {
            return true;
        }
    }
    return false;
}

// Whether the driver made the allocation the caller asked for. The caller alone answers
// for the driver's own calls and the executable's; a call from a library in between (the
// C++ runtime's operator new, strdup) takes a walk up the stack.
bool madeByDriver(void* caller)
{
    if (!s_separating.load(std::memory_order_acquire) || t_walking)
    {
        return false;
    }
    if (s_driverCode.contain(caller))
    {
        return true;
    }
    return !s_executableCode.contain(caller) && driverOnStack();
}

void count(void* caller)
{
    ++t_allocations;
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    if (madeByDriver(caller))
    {
        ++t_driverAllocations;
    }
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

unsigned long long threadDriverAllocations()
{
    return t_driverAllocations;
}

bool separateDriverAllocations()
{
    static const bool separated = [] {
        dl_iterate_phdr(addCodeRanges, nullptr);
        // The unwinder loads on its first use; that is not an allocation to walk.
        void* frames[1];
        t_walking = true;
        backtrace(frames, 1);
        t_walking = false;
        s_separating.store(s_driverCode.count > 0, std::memory_order_release);
        return s_driverCode.count > 0;
    }();
    return separated;
}

}

extern "C" {

void* malloc(size_t size)
{
    count(__builtin_return_address(0));
    return __libc_malloc(size);
}

void* calloc(size_t count_, size_t size)
{
    count(__builtin_return_address(0));
    return __libc_calloc(count_, size);
}

void* realloc(void* pointer, size_t size)
{
    count(__builtin_return_address(0));
    return __libc_realloc(pointer, size);
}

void free(void* pointer)
{
    __libc_free(pointer);
}

void* memalign(size_t alignment, size_t size)
{
    count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size)
{
    count(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
    {
        return EINVAL;
    }
    count(__builtin_return_address(0));
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer && size)
    {
        return ENOMEM;
    }
    *result = pointer;
    return 0;
}

}
