#ifndef LANTERN_TEST_LAYOUTFIXTURES_H
#define LANTERN_TEST_LAYOUTFIXTURES_H

// Layout documents that the tests and the fuzz seeds share.

#include <cstdint>
#include <vector>

namespace lantern_test {

// A document touching most of the format: sequences with callback and sound channels,
// timelines of several property types and easings, node properties of many types, custom
// properties, bindings, a menu and a placeholder whose sub-document does not exist. Its
// classes need no GL context.
std::vector<uint8_t> richLayoutDocument();

}

#endif
