/*
 * Records a moving head point into fixed-size arrays, fades and compacts the older points each
 * frame, and draws what remains as one textured, coloured triangle strip. initWithFade sizes every
 * array from the fade time and schedules update. update then drops faded points, appends the head
 * when it has moved far enough, rebuilds the strip's edge vertices and, when the count changed,
 * its texture coordinates; draw only submits the arrays. setPosition moves only the recorded head,
 * and nothing is recorded until it has been called once. Each point owns two strip vertices and
 * eight colour bytes, at indexes i * 2 and i * 8.
 */
#include "misc_nodes/CCMotionStreak.h"

#include <cmath>

#include "CCDirector.h"
#include "platform/CCCommon.h"
#include "shaders/CCGLCallTable.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "support/CCAutoreleaseCreate.h"
#include "support/CCPointExtension.h"
#include "support/CCVertex.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureCache.h"

NS_CC_BEGIN

namespace {

// Points are recorded at most once a frame at 60 frames a second.
const float kPointsPerSecond = 60.0f;

}

CCMotionStreak::CCMotionStreak()
    : m_bFastMode(false)
    , m_bStartingPositionInitialized(false)
    , m_pTexture(nullptr)
    , m_tBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}
    , m_tPositionR(CCPointZero)
    , m_fStroke(0.0f)
    , m_fFadeDelta(0.0f)
    , m_fMinSeg(0.0f)
    , m_uMaxPoints(0)
    , m_uNuPoints(0)
    , m_uPreviousNuPoints(0)
{
}

CCMotionStreak::~CCMotionStreak()
{
    CC_SAFE_RELEASE(m_pTexture);
}

CCMotionStreak* CCMotionStreak::create(float fade, float minSeg, float stroke, const ccColor3B& color,
                                       const char* path)
{
    return createAutoreleased(new CCMotionStreak(), [&](CCMotionStreak* streak) {
        return streak->initWithFade(fade, minSeg, stroke, color, path);
    });
}

CCMotionStreak* CCMotionStreak::create(float fade, float minSeg, float stroke, const ccColor3B& color,
                                       CCTexture2D* texture)
{
    return createAutoreleased(new CCMotionStreak(), [&](CCMotionStreak* streak) {
        return streak->initWithFade(fade, minSeg, stroke, color, texture);
    });
}

bool CCMotionStreak::initWithFade(float fade, float minSeg, float stroke, const ccColor3B& color, const char* path)
{
    CCTexture2D* texture = path ? CCTextureCache::sharedTextureCache()->addImage(path) : nullptr;
    return initWithFade(fade, minSeg, stroke, color, texture);
}

bool CCMotionStreak::initWithFade(float fade, float minSeg, float stroke, const ccColor3B& color,
                                  CCTexture2D* texture)
{
    // fade × 60 + 2 points are kept; a fade that is no positive number, or too long, is refused.
    if (!(fade > 0.0f) || !(fade * kPointsPerSecond + 2 <= kMaxPoints))
    {
        CCLog("CCMotionStreak: a fade of %g s is not between 0 and %g s", fade,
              (kMaxPoints - 2) / kPointsPerSecond);
        return false;
    }
    CCNode::setPosition(CCPointZero);
    setAnchorPoint(CCPointZero);
    ignoreAnchorPointForPosition(true);
    m_bStartingPositionInitialized = false;
    m_tPositionR = CCPointZero;
    m_bFastMode = true;
    // A minimum segment of -1 picks stroke / 5: a stroke of 10 gives 2, which is stored squared as
    // 4 so the distance tests need no square root.
    m_fMinSeg = (minSeg == -1.0f) ? stroke / 5.0f : minSeg;
    m_fMinSeg *= m_fMinSeg;
    m_fStroke = stroke;
    m_fFadeDelta = 1.0f / fade;
    // For example a fade of 0.5 s keeps 0.5 × 60 + 2 = 32 points, which makes 64 strip vertices
    // and 256 colour bytes.
    m_uMaxPoints = static_cast<unsigned int>(fade * kPointsPerSecond) + 2;
    m_uNuPoints = 0;
    m_uPreviousNuPoints = 0;

    m_pointState.assign(m_uMaxPoints, 0.0f);
    m_pointVertexes.assign(m_uMaxPoints, CCPointZero);
    m_vertices.assign(m_uMaxPoints * 2, ccVertex2F{0, 0});
    m_texCoords.assign(m_uMaxPoints * 2, ccTex2F{0, 0});
    m_colorPointer.assign(m_uMaxPoints * 2 * 4, 0);

    m_tBlendFunc = ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    setTexture(texture);
    setColor(color);
    // From here update runs every frame; without it no points would be recorded or faded.
    scheduleUpdate();
    return true;
}

void CCMotionStreak::setPosition(const CCPoint& position)
{
    m_bStartingPositionInitialized = true;
    m_tPositionR = position;
}

void CCMotionStreak::setTexture(CCTexture2D* texture)
{
    if (m_pTexture == texture)
    {
        return;
    }
    // Releases the old texture and retains the new one; draw binds texture 0 while it is null.
    ccReplaceRetained(m_pTexture, texture);
}

void CCMotionStreak::tintWithColor(const ccColor3B& colors)
{
    setColor(colors);
    // Only the live points' RGB bytes change; the alpha at offset 3 of each vertex stays, since
    // dropFadedPoints sets it.
    for (unsigned int i = 0; i < m_uNuPoints * 2; ++i)
    {
        GLubyte* c = &m_colorPointer[i * 4];
        c[0] = colors.r;
        c[1] = colors.g;
        c[2] = colors.b;
    }
}

void CCMotionStreak::reset()
{
    // Forgets the points only: the arrays keep their size and the next update starts a new ribbon
    // at the head.
    m_uNuPoints = 0;
}

void CCMotionStreak::dropFadedPoints(float delta)
{
    // Each point loses delta / fade of its life per call: with a 0.5 s fade and 1/60 s frames a
    // point drops by 1/30 and lasts 30 frames.
    const float fade = delta * m_fFadeDelta;
    unsigned int kept = 0;
    for (unsigned int i = 0; i < m_uNuPoints; ++i)
    {
        m_pointState[i] -= fade;
        if (m_pointState[i] <= 0.0f)
        {
            continue;
        }
        // Survivors move down in order, so the ribbon stays contiguous from tail to head; texture
        // coordinates are not moved because update rewrites them whenever the count changes.
        if (kept != i)
        {
            m_pointState[kept] = m_pointState[i];
            m_pointVertexes[kept] = m_pointVertexes[i];
            m_vertices[kept * 2] = m_vertices[i * 2];
            m_vertices[kept * 2 + 1] = m_vertices[i * 2 + 1];
            for (unsigned int channel = 0; channel < 3; ++channel)
            {
                m_colorPointer[kept * 8 + channel] = m_colorPointer[i * 8 + channel];
                m_colorPointer[kept * 8 + 4 + channel] = m_colorPointer[i * 8 + 4 + channel];
            }
        }
        // The remaining life in 0..1 becomes both vertices' alpha, truncated: a life of 0.5 gives
        // 127.
        const GLubyte alpha = static_cast<GLubyte>(m_pointState[kept] * 255.0f);
        m_colorPointer[kept * 8 + 3] = alpha;
        m_colorPointer[kept * 8 + 7] = alpha;
        ++kept;
    }
    m_uNuPoints = kept;
}

bool CCMotionStreak::headIsFarEnough() const
{
    if (m_uNuPoints == 0)
    {
        return true;
    }
    // m_fMinSeg is squared, so squared distances are compared; a head closer than one minimum
    // segment to the last point is not recorded.
    if (ccpDistanceSQ(m_pointVertexes[m_uNuPoints - 1], m_tPositionR) < m_fMinSeg)
    {
        return false;
    }
    // The head must also lie at least the square root of two minimum segments from the point
    // before last.
    return m_uNuPoints == 1 || ccpDistanceSQ(m_pointVertexes[m_uNuPoints - 2], m_tPositionR) >= m_fMinSeg * 2;
}

void CCMotionStreak::appendHead()
{
    const unsigned int index = m_uNuPoints;
    m_pointVertexes[index] = m_tPositionR;
    m_pointState[index] = 1.0f;
    const ccColor3B& color = getDisplayedColor();
    for (unsigned int v = 0; v < 2; ++v)
    {
        GLubyte* c = &m_colorPointer[(index * 2 + v) * 4];
        c[0] = color.r;
        c[1] = color.g;
        c[2] = color.b;
        c[3] = 255;
    }
    // In fast mode only the new point's edge pair is built; the first point gets none when it is
    // appended, so the second append builds both pairs with offset 0 and count 2.
    if (m_bFastMode && index > 0)
    {
        if (index > 1)
        {
            ccVertexLineToPolygon(m_pointVertexes.data(), m_fStroke, m_vertices.data(), index, 1);
        }
        else
        {
            ccVertexLineToPolygon(m_pointVertexes.data(), m_fStroke, m_vertices.data(), 0, 2);
        }
    }
    ++m_uNuPoints;
}

void CCMotionStreak::update(float delta)
{
    // Nothing is recorded until setPosition has given a head; m_uMaxPoints is 0 before init.
    if (!m_bStartingPositionInitialized || m_uMaxPoints == 0)
    {
        return;
    }
    dropFadedPoints(delta);
    // A full buffer skips the append until fading frees room.
    if (m_uNuPoints < m_uMaxPoints && headIsFarEnough())
    {
        appendHead();
    }
    if (!m_bFastMode)
    {
        // Outside fast mode every edge pair is rebuilt from all points each frame.
        ccVertexLineToPolygon(m_pointVertexes.data(), m_fStroke, m_vertices.data(), 0, m_uNuPoints);
    }
    if (m_uNuPoints && m_uPreviousNuPoints != m_uNuPoints)
    {
        // The texture runs along the ribbon: with 4 points the pairs get v = 0, 0.25, 0.5 and
        // 0.75, with u = 0 and 1 across the stroke.
        const float texDelta = 1.0f / m_uNuPoints;
        for (unsigned int i = 0; i < m_uNuPoints; ++i)
        {
            m_texCoords[i * 2] = ccTex2F{0, texDelta * i};
            m_texCoords[i * 2 + 1] = ccTex2F{1, texDelta * i};
        }
        m_uPreviousNuPoints = m_uNuPoints;
    }
}

void CCMotionStreak::draw()
{
    // A strip needs at least two points, that is four vertices.
    if (m_uNuPoints <= 1 || !m_pShaderProgram)
    {
        return;
    }
    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    ccGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    // Without a texture, texture 0: nothing of another node's texture shows through.
    ccGLBindTexture2D(m_pTexture ? m_pTexture->getName() : 0);
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, m_vertices.data());
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, m_texCoords.data());
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, m_colorPointer.data());
    // Two vertices per point, drawn from tail to head.
    ccGLCalls().drawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(m_uNuPoints * 2));
    ++g_uNumberOfDraws;
}

NS_CC_END
