// Test main shared by every test executable.
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/EngineTestEnvironment.h"

namespace {

// Mesa's driver keeps allocations reachable only from its own globals. When eglTerminate or
// the exit path unloads it, LeakSanitizer no longer sees those globals and reports the
// allocations as leaks. Loading the GL libraries and the driver first, never to be
// unloaded, keeps them visible. Missing libraries are skipped: not every test uses GL.
const int kNoDeleteFlags = RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE;

std::string libraryDirectory(void* handle)
{
    char origin[4096] = {};
    if (!handle || dlinfo(handle, RTLD_DI_ORIGIN, origin) != 0)
    {
        return std::string();
    }
    return origin;
}

void keepGLLibrariesLoaded()
{
    const char* const libraries[] = {
        "libEGL.so.1", "libGLESv2.so.2", "libEGL_mesa.so.0", "libglapi.so.0", "libgbm.so.1",
    };
    void* mesa = nullptr;
    for (const char* library : libraries)
    {
        void* handle = dlopen(library, kNoDeleteFlags);
        if (std::string(library) == "libEGL_mesa.so.0")
        {
            mesa = handle;
        }
    }
    // The surfaceless platform without a GPU runs the software rasteriser.
    const char* override = getenv("LIBGL_DRIVERS_PATH");
    const std::string driverDirectory =
        override && *override ? std::string(override) : libraryDirectory(mesa) + "/dri";
    dlopen((driverDirectory + "/swrast_dri.so").c_str(), kNoDeleteFlags);
}

}

int main(int argc, char** argv)
{
    keepGLLibrariesLoaded();
    ::testing::InitGoogleTest(&argc, argv);
    lantern_test::installEngineTestEnvironment();
    return RUN_ALL_TESTS();
}
