/*
 * Sets up a GL ES 2 context on Mesa's surfaceless EGL display that draws into a framebuffer object
 * owned by a CCES2Renderer. create runs init, which gets the display, API, config, context and
 * current binding in that order before the renderer builds its buffers. Any failure returns null,
 * and the destructor releases what was made. present paces frames with an EGL_KHR_fence_sync fence
 * kept between calls, or with glFinish when those entry points are missing.
 */
#include "platform/linux/EGLHeadlessSurface.h"

#include <EGL/eglext.h>

#include <cstring>

#include "platform/CCGL.h"
#include "platform/linux/CCES2Renderer.h"
#include "platform/linux/CCPlatformLog.h"

NS_CC_BEGIN

namespace {

// No window surface: the context draws into its own framebuffer object.
const EGLint kConfigAttributes[] = {
    EGL_SURFACE_TYPE, EGL_DONT_CARE,
    EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
    EGL_RED_SIZE, 8,
    EGL_GREEN_SIZE, 8,
    EGL_BLUE_SIZE, 8,
    EGL_ALPHA_SIZE, 8,
    EGL_NONE,
};

// Asks eglCreateContext for a GL ES 2 context; the list ends with EGL_NONE, as EGL requires.
const EGLint kContextAttributes[] = {
    EGL_CONTEXT_CLIENT_VERSION, 2,
    EGL_NONE,
};

// Whether the space-separated list holds the name as a whole word.
bool hasExtension(const char* list, const char* name)
{
    const size_t length = strlen(name);
    // A bare strstr would also match a longer name with the same prefix. In "EGL_KHR_fence_sync_x
    // EGL_KHR_fence_sync" the first hit is followed by '_' and is skipped. The search resumes past
    // it, and the second hit, after a space and before the end, returns true. A null list finds
    // nothing.
    for (const char* at = list ? strstr(list, name) : nullptr; at; at = strstr(at + length, name))
    {
        // at[-1] is read only when at is past the start of the list, because the == list test
        // short-circuits.
        const bool starts = at == list || at[-1] == ' ';
        if (starts && (at[length] == ' ' || at[length] == '\0'))
        {
            return true;
        }
    }
    return false;
}

}

EGLHeadlessSurface::EGLHeadlessSurface()
    : m_display(EGL_NO_DISPLAY)
    , m_context(EGL_NO_CONTEXT)
    , m_createSync(nullptr)
    , m_clientWaitSync(nullptr)
    , m_destroySync(nullptr)
    , m_frameFence(EGL_NO_SYNC_KHR)
{
}

EGLHeadlessSurface::~EGLHeadlessSurface()
{
    if (m_context == EGL_NO_CONTEXT)
    {
        return;
    }
    // The framebuffer belongs to this context, so it goes while the context is current.
    EGLContext previous = eglGetCurrentContext();
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context);
    // A fence exists only when all three fence entry points loaded, so m_destroySync is set here.
    if (m_frameFence != EGL_NO_SYNC_KHR)
    {
        m_destroySync(m_display, m_frameFence);
    }
    m_renderer.reset();
    eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(m_display, m_context);
    // Another context stays current when it was; the display stays initialised for it.
    if (previous != EGL_NO_CONTEXT && previous != m_context)
    {
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, previous);
    }
}

std::unique_ptr<EGLHeadlessSurface> EGLHeadlessSurface::create(int width, int height)
{
    std::unique_ptr<EGLHeadlessSurface> surface(new EGLHeadlessSurface());
    if (!surface->init(width, height))
    {
        return nullptr;
    }
    return surface;
}

bool EGLHeadlessSurface::init(int width, int height)
{
    m_display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (m_display == EGL_NO_DISPLAY)
    {
        CCPlatformLog("lantern: no surfaceless EGL display (0x%04X)", eglGetError());
        return false;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(m_display, &major, &minor))
    {
        CCPlatformLog("lantern: eglInitialize failed (0x%04X)", eglGetError());
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API))
    {
        CCPlatformLog("lantern: EGL has no OpenGL ES (0x%04X)", eglGetError());
        return false;
    }
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglChooseConfig(m_display, kConfigAttributes, &config, 1, &configCount) || configCount < 1)
    {
        CCPlatformLog("lantern: no RGBA8 GL ES 2 EGL configuration");
        return false;
    }
    m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, kContextAttributes);
    if (m_context == EGL_NO_CONTEXT)
    {
        CCPlatformLog("lantern: eglCreateContext failed (0x%04X)", eglGetError());
        return false;
    }
    if (!eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context))
    {
        CCPlatformLog("lantern: eglMakeCurrent failed (0x%04X)", eglGetError());
        return false;
    }
    // Both loaders run with the context current, before the renderer creates its OES-format
    // buffers.
    CCGLExtensionLoader::loadOESEntryPoints();
    loadFenceEntryPoints();

    m_renderer.reset(new CCES2Renderer());
    if (!m_renderer->initWithDepthFormat(GL_DEPTH24_STENCIL8_OES, GL_RGBA8_OES))
    {
        return false;
    }
    return m_renderer->resizeFromLayer(width, height);
}

bool EGLHeadlessSurface::makeCurrent()
{
    if (!eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context))
    {
        CCPlatformLog("lantern: eglMakeCurrent failed (0x%04X)", eglGetError());
        return false;
    }
    // Another context may have bound a different framebuffer, so the renderer's is bound on every
    // call.
    glBindFramebuffer(GL_FRAMEBUFFER, m_renderer->defaultFrameBuffer());
    return true;
}

int EGLHeadlessSurface::getWidth() const
{
    return static_cast<int>(m_renderer->backingSize().width);
}

int EGLHeadlessSurface::getHeight() const
{
    return static_cast<int>(m_renderer->backingSize().height);
}

bool EGLHeadlessSurface::resize(int width, int height)
{
    if (!makeCurrent())
    {
        return false;
    }
    // The old size is read before the attempt, because getWidth and getHeight report the
    // renderer's backing size. On refusal the renderer is sized back to it, so the old size is
    // kept.
    const int oldWidth = getWidth();
    const int oldHeight = getHeight();
    if (m_renderer->resizeFromLayer(width, height))
    {
        return true;
    }
    m_renderer->resizeFromLayer(oldWidth, oldHeight);
    return false;
}

void EGLHeadlessSurface::loadFenceEntryPoints()
{
    // Fences need EGL_KHR_fence_sync; without it all three pointers stay null and present falls
    // back to glFinish.
    if (!hasExtension(eglQueryString(m_display, EGL_EXTENSIONS), "EGL_KHR_fence_sync"))
    {
        return;
    }
    m_createSync = reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR"));
    m_clientWaitSync = reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR"));
    m_destroySync = reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"));
    // A partial set is dropped, so code may test m_createSync alone.
    if (!m_createSync || !m_clientWaitSync || !m_destroySync)
    {
        m_createSync = nullptr;
        m_clientWaitSync = nullptr;
        m_destroySync = nullptr;
    }
}

void EGLHeadlessSurface::present()
{
    // Nothing is shown; the frame stays in the framebuffer for reading back. Without a wait
    // the driver would queue frame after frame, each holding its own memory.
    waitForPreviousFrame();
}

void EGLHeadlessSurface::waitForPreviousFrame()
{
    // Frame 1 makes fence A and keeps it without waiting. Frame 2 makes fence B, waits for A,
    // destroys A and keeps B. The caller thus runs at most one frame ahead of the GPU.
    EGLSyncKHR fence = m_createSync ? m_createSync(m_display, EGL_SYNC_FENCE_KHR, nullptr) : EGL_NO_SYNC_KHR;
    if (fence == EGL_NO_SYNC_KHR)
    {
        glFinish();
        return;
    }
    // Submits this frame's commands, fence included, so the GPU works on them while the next frame
    // is built.
    glFlush();
    // The frame just ended keeps drawing while the next one is built.
    if (m_frameFence != EGL_NO_SYNC_KHR)
    {
        m_clientWaitSync(m_display, m_frameFence, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
        m_destroySync(m_display, m_frameFence);
    }
    m_frameFence = fence;
}

GLuint EGLHeadlessSurface::getFramebuffer() const
{
    return m_renderer->defaultFrameBuffer();
}

NS_CC_END
