/*
 * Draws its children only inside the stencil node's pixels, or only outside them when inverted,
 * using one stencil bit per nesting level. The buffer's stencil bit count is read once, when the
 * first node is initialised, and shared in s_stencilBits. s_layer tracks the depth of nested
 * visits. visit writes this level's bit with drawStencilLayer, draws the children under a stencil
 * test, and then restores the earlier stencil state. The stencil node is not a child, so enter and
 * exit events are forwarded to it by hand.
 */
#include "misc_nodes/CCClippingNode.h"

#include "cocoa/CCArray.h"
#include "draw_nodes/CCDrawingPrimitives.h"
#include "kazmath/GL/matrix.h"
#include "platform/CCCommon.h"
#include "platform/CCGL.h"
#include "platform/linux/EAGLView.h"
#include "platform/linux/GLSurface.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "support/CCAutoreleaseCreate.h"

NS_CC_BEGIN

namespace {

// s_layer at -1 means no clipping level is being drawn; s_stencilBits at -1 means the bits have
// not been read yet.
GLint s_layer = -1;
GLint s_stencilBits = -1;

// GL answers for the bound framebuffer: ask with the view's own bound, whatever target
// (a render texture without stencil, say) is bound when the first node is made.
GLint viewStencilBits()
{
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EAGLView* view = EAGLView::sharedEGLView();
    if (view && view->getSurface())
    {
        glBindFramebuffer(GL_FRAMEBUFFER, view->getSurface()->getFramebuffer());
    }
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    // The framebuffer bound before the query is bound again, so the caller's target is unchanged.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    return bits;
}

// Every node in the stencil's tree gets the program in place of its own.
void setProgramForTree(CCNode* node, CCGLProgram* program)
{
    node->setShaderProgram(program);
    CCArray* children = node->getChildren();
    if (!children)
    {
        return;
    }
    for (unsigned int i = 0; i < children->count(); ++i)
    {
        if (CCNode* child = dynamic_cast<CCNode*>(children->objectAtIndex(i)))
        {
            setProgramForTree(child, program);
        }
    }
}

// The stencil state a clipping level changes, put back when the level ends.
class SavedStencilState
{
public:
    SavedStencilState()
    {
        m_enabled = glIsEnabled(GL_STENCIL_TEST);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &m_writeMask);
        glGetIntegerv(GL_STENCIL_FUNC, &m_func);
        glGetIntegerv(GL_STENCIL_REF, &m_ref);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &m_valueMask);
        glGetIntegerv(GL_STENCIL_FAIL, &m_fail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &m_passDepthFail);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &m_passDepthPass);
    }
    SavedStencilState(const SavedStencilState&) = delete;
    SavedStencilState& operator=(const SavedStencilState&) = delete;
    // Stencil testing is disabled only if it was off before, since drawStencilLayer turns it on.
    ~SavedStencilState()
    {
        glStencilFunc(static_cast<GLenum>(m_func), m_ref, static_cast<GLuint>(m_valueMask));
        glStencilOp(static_cast<GLenum>(m_fail), static_cast<GLenum>(m_passDepthFail),
                    static_cast<GLenum>(m_passDepthPass));
        glStencilMask(static_cast<GLuint>(m_writeMask));
        if (!m_enabled)
        {
            glDisable(GL_STENCIL_TEST);
        }
    }

private:
    GLboolean m_enabled = GL_FALSE;
    GLint m_writeMask = 0;
    GLint m_func = 0;
    GLint m_ref = 0;
    GLint m_valueMask = 0;
    GLint m_fail = 0;
    GLint m_passDepthFail = 0;
    GLint m_passDepthPass = 0;
};

}

CCClippingNode::CCClippingNode()
    : m_pStencil(nullptr)
    , m_fAlphaThreshold(1.0f)
    , m_bInverted(false)
{
}

CCClippingNode::~CCClippingNode()
{
    CC_SAFE_RELEASE(m_pStencil);
}

CCClippingNode* CCClippingNode::create()
{
    return createAutoreleased(new CCClippingNode(), [](CCClippingNode* node) { return node->init(); });
}

CCClippingNode* CCClippingNode::create(CCNode* pStencil)
{
    return createAutoreleased(new CCClippingNode(), [&](CCClippingNode* node) { return node->init(pStencil); });
}

bool CCClippingNode::init()
{
    return init(nullptr);
}

bool CCClippingNode::init(CCNode* pStencil)
{
    setStencil(pStencil);
    m_fAlphaThreshold = 1.0f;
    m_bInverted = false;
    // The bits are read once for every node; resetStencilBits makes the next init read them again.
    if (s_stencilBits < 0)
    {
        s_stencilBits = viewStencilBits();
        if (s_stencilBits <= 0)
        {
            CCLog("CCClippingNode: the view has no stencil buffer; clipping nodes draw unclipped");
        }
    }
    return true;
}

int CCClippingNode::stencilBits()
{
    return s_stencilBits;
}

void CCClippingNode::resetStencilBits()
{
    s_stencilBits = -1;
}

void CCClippingNode::setStencil(CCNode* pStencil)
{
    ccReplaceRetained(m_pStencil, pStencil);
}

void CCClippingNode::onEnter()
{
    // The stencil enters after this node and exits before it, mirroring the order of children.
    CCNode::onEnter();
    if (m_pStencil)
    {
        m_pStencil->onEnter();
    }
}

void CCClippingNode::onEnterTransitionDidFinish()
{
    CCNode::onEnterTransitionDidFinish();
    if (m_pStencil)
    {
        m_pStencil->onEnterTransitionDidFinish();
    }
}

void CCClippingNode::onExitTransitionDidStart()
{
    if (m_pStencil)
    {
        m_pStencil->onExitTransitionDidStart();
    }
    CCNode::onExitTransitionDidStart();
}

void CCClippingNode::onExit()
{
    if (m_pStencil)
    {
        m_pStencil->onExit();
    }
    CCNode::onExit();
}

void CCClippingNode::visit()
{
    if (s_stencilBits < 1)
    {
        CCNode::visit();
        return;
    }
    if (!m_pStencil || !m_pStencil->isVisible())
    {
        // With no visible stencil, nothing shows normally, while inverted everything shows.
        if (m_bInverted)
        {
            CCNode::visit();
        }
        return;
    }
    // Example with 8 bits: nested levels use bits 0 to 7, and a ninth level with s_layer 7 skips
    // its own mask, so only the enclosing nodes' test clips it.
    if (s_layer + 1 == s_stencilBits)
    {
        // Every bit is taken by enclosing clipping nodes.
        CCNode::visit();
        return;
    }
    ++s_layer;
    {
        // The inner scope restores the stencil state right after the children draw, before s_layer
        // goes back down.
        SavedStencilState saved;
        drawStencilLayer(s_layer);
        CCNode::visit();
    }
    --s_layer;
}

void CCClippingNode::drawStencilLayer(int layer)
{
    const GLuint mask = 1u << layer;
    // Example: layer 2 gives mask 4 and maskLessEqual 7, which covers bits 0 to 2.
    const GLint maskLessEqual = static_cast<GLint>(mask | (mask - 1));

    glEnable(GL_STENCIL_TEST);
    glStencilMask(mask);
    // The write mask limits the clear to this layer's bit, so enclosing layers keep theirs.
    glClear(GL_STENCIL_BUFFER_BIT);

    GLboolean depthWrites = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    // Depth writes are off so the stencil drawing leaves the depth buffer alone; they are restored
    // below.
    glDepthMask(GL_FALSE);

    // This layer's bit to 0 everywhere, or 1 when inverted: the rectangle covers the whole
    // target (window or render texture) whatever transforms lie above this node.
    glStencilFunc(GL_NEVER, static_cast<GLint>(mask), mask);
    // GL_NEVER fails every fragment, so no colour is drawn and the fail operation writes the bit
    // under the mask.
    glStencilOp(m_bInverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
    // Identity projection and modelview make the (-1,-1) to (1,1) rectangle span the target in
    // clip coordinates.
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPushMatrix();
    kmGLLoadIdentity();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();
    kmGLLoadIdentity();
    ccDrawSolidRect(CCPoint(-1, -1), CCPoint(1, 1), ccc4f(1, 1, 1, 1));
    kmGLPopMatrix();
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPopMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);

    // The stencil's pixels set the bit (clear it when inverted).
    glStencilFunc(GL_NEVER, static_cast<GLint>(mask), mask);
    glStencilOp(m_bInverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);
    if (m_fAlphaThreshold < 1.0f)
    {
        // With a threshold below 1, the stencil tree is switched to the alpha-test program with
        // the threshold as its uniform, and keeps that program after this draw.
        CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColorAlphaTest);
        if (program)
        {
            const GLint alphaValue = glGetUniformLocation(program->getProgram(), kCCUniformAlphaTestValue);
            program->use();
            program->setUniformLocationWith1f(alphaValue, m_fAlphaThreshold);
            setProgramForTree(m_pStencil, program);
        }
    }
    kmGLPushMatrix();
    // This node's transform is applied so the stencil lies in this node's space, like a child
    // would.
    transform();
    m_pStencil->visit();
    kmGLPopMatrix();

    glDepthMask(depthWrites);

    // Drawn only where this layer and every enclosing one hold 1.
    glStencilFunc(GL_EQUAL, maskLessEqual, static_cast<GLuint>(maskLessEqual));
    // With KEEP on every outcome, the children cannot alter the stencil bits while they draw.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

NS_CC_END
