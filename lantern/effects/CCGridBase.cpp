/*
 * Holds what both meshes share: a window-sized texture, a grabber bound to it, the shader, and the
 * buffers the subclass lays out. initWithSize makes or takes the texture, derives the step from
 * its content size, then calls the subclass's calculateVertexPoints. Each frame, beforeDraw saves
 * the director's projection and redirects drawing into the texture. afterDraw restores both and
 * then draws the texture through the mesh with blit. reuse and restart manage the resting points.
 */
#include "effects/CCGridBase.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "base_nodes/CCCamera.h"
#include "base_nodes/CCNode.h"
#include "effects/CCGrabber.h"
#include "kazmath/GL/matrix.h"
#include "kazmath/mat4.h"
#include "platform/CCCommon.h"
#include "shaders/CCGLCallTable.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "support/ccUtils.h"
#include "textures/CCTexture2D.h"

NS_CC_BEGIN

namespace {

// Lets unique_ptr free the calloc buffer on every return path.
struct FreeDeleter
{
    void operator()(void* p) const { std::free(p); }
};

bool isWholeCount(float value)
{
    // NaN and infinity fail isfinite, 2.5 fails the floor test and 0 fails the lower bound.
    return std::isfinite(value) && value >= 1.0f && std::floor(value) == value;
}

}

CCGridBase::CCGridBase()
    : m_bActive(false)
    , m_nReuseGrid(0)
    , m_pTexture(nullptr)
    , m_pGrabber(nullptr)
    , m_bIsTextureFlipped(false)
    , m_pShaderProgram(nullptr)
    , m_directorProjection(kCCDirectorProjectionDefault)
{
}

CCGridBase::~CCGridBase()
{
    CC_SAFE_RELEASE(m_pTexture);
    CC_SAFE_RELEASE(m_pGrabber);
}

bool CCGridBase::isValidGridSize(const CCSize& gridSize, bool tiled)
{
    if (!isWholeCount(gridSize.width) || !isWholeCount(gridSize.height))
    {
        CCLog("CCGridBase: a grid of %g x %g cells is not a whole number of cells, at least 1 x 1",
              gridSize.width, gridSize.height);
        return false;
    }
    // Both are whole and at least 1 here; in doubles the products are exact below 2^53.
    const double w = gridSize.width;
    const double h = gridSize.height;
    // A tiled grid has four points per cell, while a continuous one shares corners. 255 x 255
    // tiled needs 260100 points and is refused; 255 x 255 continuous needs exactly 65536 and
    // passes.
    const double points = tiled ? w * h * 4.0 : (w + 1.0) * (h + 1.0);
    if (points > kMaxGridPoints)
    {
        CCLog("CCGridBase: a grid of %g x %g cells needs %.0f points, more than %u", gridSize.width,
              gridSize.height, points, kMaxGridPoints);
        return false;
    }
    return true;
}

bool CCGridBase::initWithSize(const CCSize& gridSize)
{
    const CCSize s = CCDirector::sharedDirector()->getWinSizeInPixels();
    GLint maxSide = 0;
    ccGLCalls().getIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    // Written so that NaN sizes fail too; a window under one pixel a side gets no texture.
    if (!(s.width >= 1.0f && s.height >= 1.0f) || s.width > maxSide || s.height > maxSide)
    {
        CCLog("CCGridBase: no grid texture for a window of %g x %g pixels (sides up to %d)", s.width,
              s.height, maxSide);
        return false;
    }
    // A 960 x 640 window gets 1024 x 1024; a 4096 x 2160 window gets 4096 x 4096, exactly
    // kMaxGridTextureBytes.
    const unsigned long width = ccNextPOT(static_cast<unsigned long>(s.width));
    const unsigned long height = ccNextPOT(static_cast<unsigned long>(s.height));
    // Rounding up can exceed the limit even when the window itself fitted.
    if (width > static_cast<unsigned long>(maxSide) || height > static_cast<unsigned long>(maxSide))
    {
        CCLog("CCGridBase: a grid texture of %lu x %lu pixels is beyond GL_MAX_TEXTURE_SIZE %d", width, height,
              maxSide);
        return false;
    }
    if (width * height * 4 > kMaxGridTextureBytes)
    {
        CCLog("CCGridBase: a grid texture of %lu x %lu pixels is beyond %lu bytes", width, height,
              kMaxGridTextureBytes);
        return false;
    }
    // Zeroed pixels make the texture start transparent.
    std::unique_ptr<void, FreeDeleter> data(std::calloc(width * height, 4));
    if (!data)
    {
        CCLog("CCGridBase: no memory for a grid texture of %lu x %lu pixels", width, height);
        return false;
    }
    CCTexture2D* pTexture = new CCTexture2D();
    pTexture->initWithData(data.get(), kCCTexture2DPixelFormat_RGBA8888, static_cast<unsigned int>(width),
                           static_cast<unsigned int>(height), s);
    data.reset();
    const bool ok = initWithSize(gridSize, pTexture, false);
    // Drops the reference taken by new; the grid keeps its own through m_pTexture.
    pTexture->release();
    return ok;
}

bool CCGridBase::initWithSize(const CCSize& gridSize, CCTexture2D* pTexture, bool bFlipped)
{
    // Reset before anything can fail, so a failed init leaves an inactive grid with no reuse
    // pending.
    m_bActive = false;
    m_nReuseGrid = 0;
    m_sGridSize = gridSize;
    ccReplaceRetained(m_pTexture, pTexture);
    m_bIsTextureFlipped = bFlipped;
    if (!m_pTexture)
    {
        CCLog("CCGridBase: no texture to draw into");
        return false;
    }

    const CCSize content = m_pTexture->getContentSize();
    // One cell's size: content 480 x 320 over a 4 x 2 grid gives a step of 120 x 160.
    m_obStep = CCPoint(content.width / m_sGridSize.width, content.height / m_sGridSize.height);

    // A fresh grabber on each init, so a second init does not share the earlier framebuffer.
    CC_SAFE_RELEASE(m_pGrabber);
    m_pGrabber = new CCGrabber();
    // On failure the shader is not fetched and the mesh is not laid out again.
    if (!m_pGrabber->grab(m_pTexture))
    {
        return false;
    }
    m_pShaderProgram = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture);
    calculateVertexPoints();
    return true;
}

void CCGridBase::setActive(bool bActive)
{
    m_bActive = bActive;
    // Reapplying the director's current projection undoes the 2D one that set2DProjection may have
    // left.
    if (!bActive)
    {
        CCDirector* pDirector = CCDirector::sharedDirector();
        pDirector->setProjection(pDirector->getProjection());
    }
}

void CCGridBase::set2DProjection()
{
    const CCSize size = CCDirector::sharedDirector()->getWinSizeInPixels();
    // A pixel viewport with one unit per pixel, so the scene draws into the texture at window
    // resolution whatever the director's projection was.
    glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmMat4 orthoMatrix;
    kmMat4OrthographicProjection(&orthoMatrix, 0, size.width, 0, size.height, -1, 1);
    kmGLMultMatrix(&orthoMatrix);
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    ccSetProjectionMatrixDirty();
}

void CCGridBase::beforeDraw()
{
    // Saved before set2DProjection replaces it, for afterDraw to restore.
    m_directorProjection = CCDirector::sharedDirector()->getProjection();
    set2DProjection();
    // From here on the scene draws into the freshly cleared texture.
    m_pGrabber->beforeRender(m_pTexture);
}

void CCGridBase::afterDraw(CCNode* pTarget)
{
    // Back to the saved framebuffer and the director's projection before the texture is shown.
    m_pGrabber->afterRender(m_pTexture);
    CCDirector::sharedDirector()->setProjection(m_directorProjection);

    // A moved camera is applied about the target's anchor point, so the mesh turns around the
    // anchor, not the origin.
    if (pTarget && pTarget->getCamera()->isDirty())
    {
        const CCPoint& offset = pTarget->getAnchorPointInPoints();
        kmGLTranslatef(offset.x, offset.y, 0);
        pTarget->getCamera()->locate();
        kmGLTranslatef(-offset.x, -offset.y, 0);
    }
    ccGLBindTexture2D(m_pTexture->getName());
    blit();
}

void CCGridBase::blit()
{
    // Nothing is drawn before a mesh is laid out or without a shader.
    if (!m_pShaderProgram || m_indices.empty())
    {
        return;
    }
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    glVertexAttribPointer(kCCVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, 0, m_vertices.data());
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, m_texCoordinates.data());
    ccGLCalls().drawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indices.size()), GL_UNSIGNED_SHORT,
                             m_indices.data());
    // One draw call per grid, counted like the other primitives'.
    ++g_uNumberOfDraws;
}

bool CCGridBase::restart()
{
    if (!m_pTexture)
    {
        return false;
    }
    const CCSize window = CCDirector::sharedDirector()->getWinSizeInPixels();
    const CCSize made = m_pTexture->getContentSizeInPixels();
    // Exact comparison: after the window's pixel size changes, restart is refused and the old mesh
    // stays.
    if (made.width != window.width || made.height != window.height)
    {
        return false;
    }
    m_nReuseGrid = 0;
    calculateVertexPoints();
    return true;
}

void CCGridBase::reuse()
{
    if (m_nReuseGrid <= 0)
    {
        return;
    }
    // The moved points become the rest for the next action, so effects stack. A count of 2 does
    // this twice, then stops.
    m_originalVertices = m_vertices;
    --m_nReuseGrid;
}

NS_CC_END
