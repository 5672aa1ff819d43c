#ifndef LANTERN_CCGLEXTENSIONLOADER_H
#define LANTERN_CCGLEXTENSIONLOADER_H

// Looks up the OES entry points the engine uses (vertex array objects, buffer mapping)
// through eglGetProcAddress. Each pointer stays null when the driver lacks the extension.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

extern PFNGLGENVERTEXARRAYSOESPROC glGenVertexArraysOES;
extern PFNGLBINDVERTEXARRAYOESPROC glBindVertexArrayOES;
extern PFNGLDELETEVERTEXARRAYSOESPROC glDeleteVertexArraysOES;
extern PFNGLISVERTEXARRAYOESPROC glIsVertexArrayOES;
extern PFNGLMAPBUFFEROESPROC glMapBufferOES;
extern PFNGLUNMAPBUFFEROESPROC glUnmapBufferOES;
extern PFNGLGETBUFFERPOINTERVOESPROC glGetBufferPointervOES;

class CC_DLL CCGLExtensionLoader
{
public:
    // Needs a current context. Safe to call again; returns whether the vertex-array-object
    // entry points were found.
    static bool loadOESEntryPoints();
};

NS_CC_END

#endif
