/*
 * Bridges the engine's view protocol to the shared platform view. Each call looks that view up
 * again and does nothing when none exists. Shutdown removes the director caller before taking the
 * view away.
 */
#include "platform/linux/CCEGLView.h"

#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/EAGLView.h"

NS_CC_BEGIN

CCEGLView::CCEGLView()
{
}

CCEGLView::~CCEGLView()
{
}

CCEGLView* CCEGLView::sharedOpenGLView()
{
    static CCEGLView instance;
    // The size is taken once, at the first call, from whatever view exists at that moment.
    static bool sized = false;
    if (!sized)
    {
        sized = true;
        EAGLView* view = EAGLView::sharedEGLView();
        if (view)
        {
            instance.setFrameSize(static_cast<float>(view->getWidth()),
                                  static_cast<float>(view->getHeight()));
        }
    }
    return &instance;
}

void CCEGLView::end()
{
    // The display link goes first, so no tick runs against a view that is gone.
    CCDirectorCaller::destroy();
    EAGLView* view = EAGLView::sharedEGLView();
    if (view)
    {
        view->removeFromSuperview();
    }
}

bool CCEGLView::isOpenGLReady()
{
    return EAGLView::sharedEGLView() != nullptr;
}

void CCEGLView::swapBuffers()
{
    EAGLView* view = EAGLView::sharedEGLView();
    if (view)
    {
        view->swapBuffers();
    }
}

void CCEGLView::setIMEKeyboardState(bool bOpen)
{
    EAGLView* view = EAGLView::sharedEGLView();
    if (!view)
    {
        return;
    }
    if (bOpen)
    {
        view->becomeFirstResponder();
    }
    else
    {
        view->resignFirstResponder();
    }
}

bool CCEGLView::setContentScaleFactor(float contentScaleFactor)
{
    // Both axes get the same factor, and the call always reports success.
    m_fScaleX = m_fScaleY = contentScaleFactor;
    return true;
}

NS_CC_END
