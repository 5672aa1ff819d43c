#ifndef LANTERN_EGLHEADLESSSURFACE_H
#define LANTERN_EGLHEADLESSSURFACE_H

// A GL ES 2 context with no window: Mesa's surfaceless EGL platform, drawing into a
// framebuffer object (RGBA8, depth 24, stencil 8) that tests and screenshots read back.

#include <memory>

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "platform/linux/GLSurface.h"

NS_CC_BEGIN

class CCES2Renderer;

class CC_DLL EGLHeadlessSurface : public GLSurface
{
public:
    // Null, with a log line, when EGL or the framebuffer cannot be set up. The new
    // context is left current.
    static std::unique_ptr<EGLHeadlessSurface> create(int width, int height);
    EGLHeadlessSurface(const EGLHeadlessSurface&) = delete;
    EGLHeadlessSurface& operator=(const EGLHeadlessSurface&) = delete;
    ~EGLHeadlessSurface() override;

    bool makeCurrent() override;
    int getWidth() const override;
    int getHeight() const override;
    float getContentScaleFactor() const override { return 1.0f; }
    bool resize(int width, int height) override;
    // Ends the frame: waits until the previous frame is drawn (a fence, or glFinish where
    // EGL has none), so the driver never queues more than one frame behind the caller.
    void present() override;
    GLuint getFramebuffer() const override;

    EGLDisplay getDisplay() const { return m_display; }
    EGLContext getContext() const { return m_context; }

private:
    EGLHeadlessSurface();
    bool init(int width, int height);
    void loadFenceEntryPoints();
    void waitForPreviousFrame();

    EGLDisplay m_display;
    EGLContext m_context;
    PFNEGLCREATESYNCKHRPROC m_createSync;
    PFNEGLCLIENTWAITSYNCKHRPROC m_clientWaitSync;
    PFNEGLDESTROYSYNCKHRPROC m_destroySync;
    // The fence after the last presented frame; none before the first.
    EGLSyncKHR m_frameFence;
    std::unique_ptr<CCES2Renderer> m_renderer;
};

NS_CC_END

#endif
