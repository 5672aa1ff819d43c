/*
 * Opens the GL libraries and Mesa's software rasteriser driver with RTLD_NODELETE, so they stay
 * mapped until the process exits. A library that fails to open gives a null handle and is passed
 * over.
 */
#include "support/GLLibraries.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <string>

namespace lantern_test {
namespace {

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
