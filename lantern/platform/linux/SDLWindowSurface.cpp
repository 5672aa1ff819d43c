/*
 * Opens an SDL2 window with a GL ES 2 context and presents frames by swapping its buffers. create
 * runs init, which starts SDL video and sets a hint and the context attributes before the window
 * and context exist. The destructor undoes only the steps that succeeded, in reverse order. Sizes
 * use two units: the SDL window is in points, the drawable is in pixels, and the scale factor
 * converts between them.
 */
#include "platform/linux/SDLWindowSurface.h"

#include <SDL2/SDL.h>

#include "platform/CCGL.h"
#include "platform/linux/CCPlatformLog.h"

NS_CC_BEGIN

namespace {

void requestContextAttributes()
{
    // SDL reads these when the window and context are created, so they must be set first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

}

SDLWindowSurface::SDLWindowSurface() : m_bVideoStarted(false), m_pWindow(nullptr), m_pContext(nullptr)
{
}

SDLWindowSurface::~SDLWindowSurface()
{
    // The context goes before the window it was made for, and video stops last.
    if (m_pContext)
    {
        SDL_GL_DeleteContext(m_pContext);
    }
    if (m_pWindow)
    {
        SDL_DestroyWindow(m_pWindow);
    }
    if (m_bVideoStarted)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

std::unique_ptr<SDLWindowSurface> SDLWindowSurface::create(const char* title, int width, int height)
{
    std::unique_ptr<SDLWindowSurface> surface(new SDLWindowSurface());
    if (!surface->init(title, width, height))
    {
        return nullptr;
    }
    return surface;
}

bool SDLWindowSurface::init(const char* title, int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        CCPlatformLog("lantern: window size %dx%d refused", width, height);
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        CCPlatformLog("lantern: SDL video failed: %s", SDL_GetError());
        return false;
    }
    // Set at once, so the destructor balances this start even when a later step fails.
    m_bVideoStarted = true;
    // Touches arrive as finger events; mouse events made from them would count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    requestContextAttributes();

    m_pWindow = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!m_pWindow)
    {
        CCPlatformLog("lantern: SDL window failed: %s", SDL_GetError());
        return false;
    }
    m_pContext = SDL_GL_CreateContext(m_pWindow);
    if (!m_pContext)
    {
        CCPlatformLog("lantern: GL ES 2 context failed: %s", SDL_GetError());
        return false;
    }
    // Swaps wait for vertical sync.
    SDL_GL_SetSwapInterval(1);
    CCGLExtensionLoader::loadOESEntryPoints();
    return true;
}

bool SDLWindowSurface::makeCurrent()
{
    if (SDL_GL_MakeCurrent(m_pWindow, m_pContext) != 0)
    {
        CCPlatformLog("lantern: SDL_GL_MakeCurrent failed: %s", SDL_GetError());
        return false;
    }
    // Framebuffer 0 is the window's own.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

int SDLWindowSurface::getWidth() const
{
    int width = 0;
    SDL_GL_GetDrawableSize(m_pWindow, &width, nullptr);
    return width;
}

int SDLWindowSurface::getHeight() const
{
    int height = 0;
    SDL_GL_GetDrawableSize(m_pWindow, nullptr, &height);
    return height;
}

float SDLWindowSurface::getContentScaleFactor() const
{
    int windowWidth = 0;
    SDL_GetWindowSize(m_pWindow, &windowWidth, nullptr);
    // Example: a drawable 1600 pixels wide in an 800-point window gives 2; a zero window width
    // gives 1.
    return windowWidth > 0 ? static_cast<float>(getWidth()) / windowWidth : 1.0f;
}

bool SDLWindowSurface::resize(int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        CCPlatformLog("lantern: window size %dx%d refused", width, height);
        return false;
    }
    const float scale = getContentScaleFactor();
    // Pixels become window points here. For example, 1600 by 1200 at scale 2 asks SDL for 800 by
    // 600, and the division truncates.
    SDL_SetWindowSize(m_pWindow, static_cast<int>(width / scale), static_cast<int>(height / scale));
    return true;
}

void SDLWindowSurface::present()
{
    SDL_GL_SwapWindow(m_pWindow);
}

NS_CC_END
