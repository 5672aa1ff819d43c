#ifndef LANTERN_CCEGLVIEW_H
#define LANTERN_CCEGLVIEW_H

// The engine-side GL view the director talks to. It forwards presenting, the keyboard and
// shutting down to the shared platform view (EAGLView).

#include "platform/CCEGLViewProtocol.h"

NS_CC_BEGIN

class CC_DLL CCEGLView : public CCEGLViewProtocol
{
public:
    CCEGLView();
    ~CCEGLView() override;

    // Built on first use with the shared EAGLView's size in pixels; lives until exit.
    static CCEGLView* sharedOpenGLView();

    // Stops the display link (CCDirectorCaller) and takes the platform view off the screen.
    void end() override;
    bool isOpenGLReady() override;
    void swapBuffers() override;
    void setIMEKeyboardState(bool bOpen) override;
    // Both scale factors become the value.
    virtual bool setContentScaleFactor(float contentScaleFactor);
};

NS_CC_END

#endif
