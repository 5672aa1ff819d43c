#ifndef LANTERN_TEST_GLLIBRARIES_H
#define LANTERN_TEST_GLLIBRARIES_H

namespace lantern_test {

// Mesa's driver keeps allocations reachable only from its own globals. When eglTerminate or
// the exit path unloads it, LeakSanitizer no longer sees those globals and reports the
// allocations as leaks. Loading the GL libraries and the driver first, never to be
// unloaded, keeps them visible. Missing libraries are skipped: not every process uses GL.
void keepGLLibrariesLoaded();

}

#endif
