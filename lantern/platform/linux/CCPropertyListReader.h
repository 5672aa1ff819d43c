#ifndef LANTERN_CCPROPERTYLISTREADER_H
#define LANTERN_CCPROPERTYLISTREADER_H

// Property lists, XML or binary, parsed by libplist. libplist copies a binary list's value
// again for every reference to it, so a list of shared references (a few hundred bytes)
// could ask for gigabytes: a binary list's references are walked first, counting what the
// copies would hold, and past the budget the list is refused before libplist sees it.

#include <cstddef>
#include <string>

#include <plist/plist.h>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL CCPropertyListReader
{
public:
    // The largest property list file read; libplist takes 32-bit lengths and real lists
    // are far smaller.
    static constexpr unsigned long kMaxFileSize = 64ul * 1024 * 1024;
    // A binary list expands to at most one value per byte of the file (each value written
    // out once takes at least one), or this many when that is more: shared leaves cost no
    // more than that, only containers shared again and again do.
    static constexpr unsigned long long kMinValueBudget = 4096;
    // Nor do the texts and data of its values, copied once for each reference, exceed this
    // many bytes for each byte of the file (a reference takes one byte at the least, and the
    // texts real lists share are a few dozen bytes long), or the least budget, when more; and
    // never the most. A 64 KiB list of references to one long text copied 60 MB and cost
    // seconds in the allocator.
    static constexpr unsigned long long kExpandedBytesPerFileByte = 64;
    static constexpr unsigned long long kMinExpandedBytes = 4ull << 20;
    static constexpr unsigned long long kMaxExpandedBytes = kMaxFileSize;

    // The parsed list, to be freed with plist_free; null, with one log line naming the
    // list, for bytes that are no property list or a binary list past the budget.
    static plist_t parse(const unsigned char* data, size_t size, const std::string& name);
    // The same for a regular file (no device or folder) of at most kMaxFileSize bytes.
    static plist_t parseFile(const std::string& fullPath);
};

NS_CC_END

#endif
