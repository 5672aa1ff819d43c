// Every harness's cap on what one input holds at once. libFuzzer's -rss_limit_mb sees the
// whole process, and under AddressSanitizer that includes the quarantine and the
// allocator's free lists, which grow with the run rather than with any input; its
// -malloc_limit_mb sees single blocks only. This counts live heap bytes from the
// sanitizer's hooks and aborts (a crash libFuzzer keeps as a finding) the moment they pass
// the -malloc_limit_mb of the command line, and keeps the sanitizer's own holdings small so
// that the resident size stays near what the inputs use (ASAN_OPTIONS still overrides).
#include <sanitizer/allocator_interface.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=64:allocator_release_to_os_interval_ms=100";
}

namespace {

std::atomic<long long> g_liveBytes{0};
long long g_limitBytes = 0;

void reportAndAbort()
{
    static std::atomic<bool> reported{false};
    if (reported.exchange(true))
    {
        return;
    }
    char line[160];
    const int length = std::snprintf(line, sizeof line,
                                     "==fuzz: one input holds more than %lld MiB of heap at once\n",
                                     g_limitBytes >> 20);
    if (length > 0)
    {
        const ssize_t written = write(STDERR_FILENO, line, static_cast<size_t>(length));
        (void)written;
    }
    std::abort();
}

void onMalloc(const volatile void*, size_t size)
{
    const long long live = g_liveBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed)
                           + static_cast<long long>(size);
    if (g_limitBytes > 0 && live > g_limitBytes)
    {
        reportAndAbort();
    }
}

void onFree(const volatile void* pointer)
{
    const void* block = const_cast<const void*>(pointer);
    if (block == nullptr || !__sanitizer_get_ownership(block))
    {
        return;
    }
    g_liveBytes.fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(block)),
                          std::memory_order_relaxed);
}

long long limitFromCommandLine()
{
    const std::string flag = "-malloc_limit_mb=";
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string argument;
    long long megabytes = 0;
    while (std::getline(file, argument, '\0'))
    {
        if (argument.compare(0, flag.size(), flag) == 0)
        {
            megabytes = std::atoll(argument.c_str() + flag.size());
        }
    }
    return megabytes << 20;
}

// Blocks made before the hooks count nothing when freed, so the count may only run low.
__attribute__((constructor)) void installHeapLimit()
{
    g_limitBytes = limitFromCommandLine();
    if (g_limitBytes > 0)
    {
        __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
    }
}

}
