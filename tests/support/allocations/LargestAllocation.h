#ifndef LANTERN_TEST_LARGESTALLOCATION_H
#define LANTERN_TEST_LARGESTALLOCATION_H

// Linked into a test executable, watches every heap block the process asks for (malloc,
// calloc and realloc, which operator new reaches too), from any library and thread, and
// keeps the largest size asked for and the sum of the sizes. Under AddressSanitizer it
// listens through the sanitizer's allocation hooks; without one it stands in for the C
// library's entry points. A reader's cost that a small input could blow up shows here as one
// large block; a copy made again and again, as bytes asked for many times over.

#include <cstddef>

namespace lantern_test {

// Forgets the blocks asked for so far.
void resetLargestAllocation();
// The largest block asked for since the last reset, in bytes.
size_t largestAllocation();
// The bytes of all the blocks asked for since the last reset (a realloc counts its new size).
size_t allocatedBytes();

}

#endif
