/*
 * Fills the engine's OES function pointers once a GL context exists. Each pointer is looked up
 * only when the driver's extension string names its extension and is set to null otherwise, so
 * callers test it before use.
 */
#include "platform/linux/CCGLExtensionLoader.h"

#include <EGL/egl.h>

#include <cstring>

NS_CC_BEGIN

PFNGLGENVERTEXARRAYSOESPROC glGenVertexArraysOES = nullptr;
PFNGLBINDVERTEXARRAYOESPROC glBindVertexArrayOES = nullptr;
PFNGLDELETEVERTEXARRAYSOESPROC glDeleteVertexArraysOES = nullptr;
PFNGLISVERTEXARRAYOESPROC glIsVertexArrayOES = nullptr;
PFNGLMAPBUFFEROESPROC glMapBufferOES = nullptr;
PFNGLUNMAPBUFFEROESPROC glUnmapBufferOES = nullptr;
PFNGLGETBUFFERPOINTERVOESPROC glGetBufferPointervOES = nullptr;

namespace {

bool hasExtension(const char* name)
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // A null extension string, as glGetString gives on failure, counts as no extension at all. The
    // name is found by substring search of the list.
    return extensions && strstr(extensions, name);
}

// eglGetProcAddress may hand out a stub for a name the driver does not implement,
// so a pointer is taken only when the extension is advertised.
template <typename Proc>
void lookUp(Proc& target, const char* extension, const char* name)
{
    target = hasExtension(extension) ? reinterpret_cast<Proc>(eglGetProcAddress(name)) : nullptr;
}

}

bool CCGLExtensionLoader::loadOESEntryPoints()
{
    lookUp(glGenVertexArraysOES, "GL_OES_vertex_array_object", "glGenVertexArraysOES");
    lookUp(glBindVertexArrayOES, "GL_OES_vertex_array_object", "glBindVertexArrayOES");
    lookUp(glDeleteVertexArraysOES, "GL_OES_vertex_array_object", "glDeleteVertexArraysOES");
    lookUp(glIsVertexArrayOES, "GL_OES_vertex_array_object", "glIsVertexArrayOES");
    lookUp(glMapBufferOES, "GL_OES_mapbuffer", "glMapBufferOES");
    lookUp(glUnmapBufferOES, "GL_OES_mapbuffer", "glUnmapBufferOES");
    lookUp(glGetBufferPointervOES, "GL_OES_mapbuffer", "glGetBufferPointervOES");
    // Only the three vertex-array calls decide the result, so glIsVertexArrayOES and the
    // buffer-mapping pointers may still be null when this returns true.
    return glGenVertexArraysOES && glBindVertexArrayOES && glDeleteVertexArraysOES;
}

NS_CC_END
