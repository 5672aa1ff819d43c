/*
 * Builds and resizes the framebuffer that GL draws into. initWithDepthFormat creates the
 * framebuffer and color renderbuffer but gives them no storage. resizeFromLayer must then size the
 * color buffer, adding a depth buffer when a depth format was given, and check completeness. The
 * destructor deletes only the objects whose names are nonzero.
 */
#include "platform/linux/CCES2Renderer.h"

#include <cstdio>

#include "platform/linux/CCPlatformLog.h"

NS_CC_BEGIN

namespace {

void reportGLError(const char* where, int line)
{
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
    {
        // Only the first error queued by GL is read and printed, with the function name and source
        // line passed in.
        printf("OpenGL error 0x%04X in %s %d\n", error, where, line);
    }
}

bool checkComplete()
{
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE)
    {
        // Any status other than complete is logged as a hex value and reported as false.
        return true;
    }
    CCPlatformLog("Failed to make complete framebuffer object 0x%X", status);
    return false;
}

}

CCES2Renderer::CCES2Renderer()
    : m_backingWidth(0),
      m_backingHeight(0),
      m_depthFormat(0),
      m_pixelFormat(0),
      m_defaultFramebuffer(0),
      m_colorRenderbuffer(0),
      m_depthBuffer(0)
{
}

CCES2Renderer::~CCES2Renderer()
{
    CCPlatformLog("lantern: deallocing %s", description().c_str());
    if (m_defaultFramebuffer)
    {
        glDeleteFramebuffers(1, &m_defaultFramebuffer);
    }
    if (m_colorRenderbuffer)
    {
        glDeleteRenderbuffers(1, &m_colorRenderbuffer);
    }
    if (m_depthBuffer)
    {
        glDeleteRenderbuffers(1, &m_depthBuffer);
    }
}

bool CCES2Renderer::initWithDepthFormat(GLenum depthFormat, GLenum pixelFormat)
{
    m_depthFormat = depthFormat;
    m_pixelFormat = pixelFormat;

    // No storage is attached yet, so completeness is checked in resizeFromLayer, not here.
    glGenFramebuffers(1, &m_defaultFramebuffer);
    glGenRenderbuffers(1, &m_colorRenderbuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_defaultFramebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colorRenderbuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              m_colorRenderbuffer);
    reportGLError("initWithDepthFormat", __LINE__);
    // Succeeds when GL handed out nonzero names for both objects.
    return m_defaultFramebuffer && m_colorRenderbuffer;
}

bool CCES2Renderer::resizeFromLayer(int width, int height)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // The surface must be between 1 and the GL renderbuffer size limit on each side; otherwise
    // nothing is bound or changed.
    if (width <= 0 || height <= 0 || width > maxSize || height > maxSize)
    {
        CCPlatformLog("failed to call context");
        CCPlatformLog("lantern: surface size %dx%d is outside 1 to %d", width, height, maxSize);
        return false;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, m_defaultFramebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colorRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, m_pixelFormat, width, height);
    // The backing size is read back from GL rather than copied from the request.
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &m_backingWidth);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &m_backingHeight);
    CCPlatformLog("lantern: surface size: %dx%d", m_backingWidth, m_backingHeight);
    reportGLError("resizeFromLayer", __LINE__);

    if (m_depthFormat)
    {
        // The depth buffer is created on the first resize and only given new storage on later
        // ones.
        if (!m_depthBuffer)
        {
            glGenRenderbuffers(1, &m_depthBuffer);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
        // The depth buffer takes the size GL actually gave the color buffer, so the two
        // attachments match.
        glRenderbufferStorage(GL_RENDERBUFFER, m_depthFormat, m_backingWidth, m_backingHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  m_depthBuffer);
        // With this packed format, the one buffer is also attached as the stencil attachment.
        if (m_depthFormat == GL_DEPTH24_STENCIL8_OES)
        {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      m_depthBuffer);
        }
        // The color renderbuffer is bound again so later calls act on the color buffer.
        glBindRenderbuffer(GL_RENDERBUFFER, m_colorRenderbuffer);
    }
    reportGLError("resizeFromLayer", __LINE__);
    return checkComplete();
}

CCSize CCES2Renderer::backingSize() const
{
    return CCSize(static_cast<float>(m_backingWidth), static_cast<float>(m_backingHeight));
}

std::string CCES2Renderer::description() const
{
    // 96 characters fit the fixed text, a pointer and two ints; snprintf truncates anything
    // longer.
    char text[96];
    snprintf(text, sizeof(text), "<CCES2Renderer = %p | size = %ix%i>",
             static_cast<const void*>(this), m_backingWidth, m_backingHeight);
    return text;
}

NS_CC_END
