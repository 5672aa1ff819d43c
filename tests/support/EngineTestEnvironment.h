#ifndef LANTERN_TEST_ENGINETESTENVIRONMENT_H
#define LANTERN_TEST_ENGINETESTENVIRONMENT_H

// Keeps engine singletons from leaking between test cases: the autorelease pool is
// drained after every case and every singleton is purged at exit.

namespace lantern_test {

void installEngineTestEnvironment();

}

#endif
