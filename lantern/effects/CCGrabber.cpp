/*
 * Wraps one framebuffer object for the grabber's whole life. grab attaches a texture to it as the
 * colour buffer, and each frame beforeRender switches drawing into it while afterRender switches
 * back. grab and beforeRender both save the binding they find in m_oldFBO. So beforeRender and
 * afterRender must come in pairs with no second beforeRender between them, or the first saved
 * binding is overwritten.
 */
#include "effects/CCGrabber.h"

#include "platform/CCCommon.h"
#include "shaders/CCGLCallTable.h"
#include "textures/CCTexture2D.h"

NS_CC_BEGIN

CCGrabber::CCGrabber()
    : m_FBO(0)
    , m_oldFBO(0)
    , m_oldClearColor{0.0f, 0.0f, 0.0f, 0.0f}
{
    // Made once here and deleted only in the destructor; grab and the render pair just bind it.
    ccGLCalls().genFramebuffers(1, &m_FBO);
}

CCGrabber::~CCGrabber()
{
    ccGLCalls().deleteFramebuffers(1, &m_FBO);
}

bool CCGrabber::grab(CCTexture2D* pTexture)
{
    const ccGLCallTable& gl = ccGLCalls();
    gl.getIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFBO);
    gl.bindFramebuffer(GL_FRAMEBUFFER, m_FBO);
    // A null texture attaches name 0, which in GL detaches whatever colour buffer was attached.
    gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                            pTexture ? pTexture->getName() : 0, 0);
    const GLenum status = gl.checkFramebufferStatus(GL_FRAMEBUFFER);
    // The caller's binding is put back before the status is judged, so a failing grab also leaves
    // the framebuffer binding as it found it.
    gl.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_oldFBO));
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        CCLog("CCGrabber: framebuffer %u is not complete (status 0x%x)", m_FBO, status);
        return false;
    }
    return true;
}

void CCGrabber::beforeRender(CCTexture2D* pTexture)
{
    CC_UNUSED_PARAM(pTexture);
    const ccGLCallTable& gl = ccGLCalls();
    gl.getIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFBO);
    gl.bindFramebuffer(GL_FRAMEBUFFER, m_FBO);
    // Saved before the clear so afterRender can restore the caller's clear colour. Clearing to
    // transparent black keeps only this frame's drawing in the texture.
    gl.getFloatv(GL_COLOR_CLEAR_VALUE, m_oldClearColor);
    gl.clearColor(0.0f, 0.0f, 0.0f, 0.0f);
    gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CCGrabber::afterRender(CCTexture2D* pTexture)
{
    CC_UNUSED_PARAM(pTexture);
    const ccGLCallTable& gl = ccGLCalls();
    // Uses the binding saved by beforeRender, which overwrote the one grab saved.
    gl.bindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_oldFBO));
    gl.clearColor(m_oldClearColor[0], m_oldClearColor[1], m_oldClearColor[2], m_oldClearColor[3]);
}

NS_CC_END
