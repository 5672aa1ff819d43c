#ifndef LANTERN_SDLWINDOWSURFACE_H
#define LANTERN_SDLWINDOWSURFACE_H

// An SDL2 window with a GL ES 2 context (RGBA8, depth 24, stencil 8) for people to look at.

#include <memory>

#include "platform/linux/GLSurface.h"

struct SDL_Window;

NS_CC_BEGIN

class CC_DLL SDLWindowSurface : public GLSurface
{
public:
    // width and height are in window points. Null, with a log line, when SDL video or the
    // GL context cannot be had. The new context is left current.
    static std::unique_ptr<SDLWindowSurface> create(const char* title, int width, int height);
    SDLWindowSurface(const SDLWindowSurface&) = delete;
    SDLWindowSurface& operator=(const SDLWindowSurface&) = delete;
    ~SDLWindowSurface() override;

    bool makeCurrent() override;
    int getWidth() const override;
    int getHeight() const override;
    float getContentScaleFactor() const override;
    bool resize(int width, int height) override;
    void present() override;
    GLuint getFramebuffer() const override { return 0; }

    SDL_Window* getWindow() const { return m_pWindow; }

private:
    SDLWindowSurface();
    bool init(const char* title, int width, int height);

    bool m_bVideoStarted;
    SDL_Window* m_pWindow;
    void* m_pContext;
};

NS_CC_END

#endif
