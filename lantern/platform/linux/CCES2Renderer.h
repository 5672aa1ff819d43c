#ifndef LANTERN_CCES2RENDERER_H
#define LANTERN_CCES2RENDERER_H

// The GL ES 2 render target of a headless view: a framebuffer with a colour renderbuffer
// and, when asked for, a depth buffer (one combined depth-stencil buffer for
// GL_DEPTH24_STENCIL8_OES). Needs the context current for its whole life.

#include <string>

#include "cocoa/CCGeometry.h"
#include "platform/CCGL.h"

NS_CC_BEGIN

class CC_DLL CCES2Renderer
{
public:
    CCES2Renderer();
    CCES2Renderer(const CCES2Renderer&) = delete;
    CCES2Renderer& operator=(const CCES2Renderer&) = delete;
    ~CCES2Renderer();

    // depthFormat 0 gives no depth buffer; pixelFormat GL_RGBA8_OES or GL_RGB565.
    bool initWithDepthFormat(GLenum depthFormat, GLenum pixelFormat);
    // Gives the buffers storage of the new size; false when the framebuffer is not complete.
    bool resizeFromLayer(int width, int height);

    CCSize backingSize() const;
    std::string description() const;
    GLuint defaultFrameBuffer() const { return m_defaultFramebuffer; }
    GLuint colorRenderBuffer() const { return m_colorRenderbuffer; }
    GLuint depthBuffer() const { return m_depthBuffer; }

private:
    int m_backingWidth;
    int m_backingHeight;
    GLenum m_depthFormat;
    GLenum m_pixelFormat;
    GLuint m_defaultFramebuffer;
    GLuint m_colorRenderbuffer;
    GLuint m_depthBuffer;
};

NS_CC_END

#endif
