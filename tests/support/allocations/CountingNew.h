#ifndef LANTERN_TEST_COUNTINGNEW_H
#define LANTERN_TEST_COUNTINGNEW_H

// Linked into a test executable, replaces the global operator new and delete (every form)
// with ones that count the calling thread's allocations and hand the memory to malloc and
// free, so a sanitizer's allocator still sees every block.

namespace lantern_test {

// Operator new calls made so far by the calling thread.
unsigned long long threadNewCalls();

}

#endif
