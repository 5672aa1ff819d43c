#ifndef LANTERN_GLSURFACE_H
#define LANTERN_GLSURFACE_H

// What the GL view draws into: a GL ES 2 context with an RGBA8 colour buffer, 24-bit depth
// and 8-bit stencil, either headless (EGL) or in a window (SDL2).

#include <GLES2/gl2.h>

#include "CCPlatformMacros.h"

NS_CC_BEGIN

class CC_DLL GLSurface
{
public:
    virtual ~GLSurface() {}

    // Makes the context current and binds the framebuffer that frames are drawn into.
    virtual bool makeCurrent() = 0;
    // Drawable size in pixels.
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    // Pixels per point of the window (1 headless).
    virtual float getContentScaleFactor() const = 0;
    // New drawable size in pixels; false (and the old size kept) when it cannot be had.
    virtual bool resize(int width, int height) = 0;
    // Shows the frame drawn since the last call.
    virtual void present() = 0;
    virtual GLuint getFramebuffer() const = 0;
};

NS_CC_END

#endif
