#ifndef LANTERN_CCGRABBER_H
#define LANTERN_CCGRABBER_H

// Redirects drawing into a texture through a framebuffer object of its own, and puts back the
// framebuffer binding and clear colour that were in place before. Headless, the window itself
// is a framebuffer object, so the binding saved is whatever was bound, never assumed to be 0.

#include "cocoa/CCObject.h"
#include "platform/CCGL.h"

NS_CC_BEGIN

class CCTexture2D;

class CC_DLL CCGrabber : public CCObject
{
public:
    CCGrabber();
    ~CCGrabber() override;

    // Attaches the texture as the colour buffer; false, with a log line, when the framebuffer
    // is not complete with it.
    bool grab(CCTexture2D* pTexture);
    // Binds the framebuffer and clears it to transparent black.
    void beforeRender(CCTexture2D* pTexture);
    // Binds the saved framebuffer again and restores the clear colour.
    void afterRender(CCTexture2D* pTexture);

protected:
    GLuint m_FBO;
    GLint m_oldFBO;
    GLfloat m_oldClearColor[4];
};

NS_CC_END

#endif
