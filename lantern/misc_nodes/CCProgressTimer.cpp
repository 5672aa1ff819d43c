/*
 * Builds the geometry of a progress display from its sprite's quad and draws it with the sprite's
 * texture, blend function and top-left colour. Every vertex comes from a point in the unit square
 * that is mapped linearly onto both the sprite's texture rectangle and its vertex rectangle, so
 * one point fixes both where a vertex is drawn and which texel it shows. setPercentage builds the
 * geometry through updateProgress, which calls updateRadial or updateBar; setType, setSprite and
 * setReverseProgress only discard it. draw submits the interleaved vertices as one fan or as one
 * or two strips.
 */
#include "misc_nodes/CCProgressTimer.h"

#include <cfloat>
#include <algorithm>
#include <cmath>

#include "CCDirector.h"

#include "platform/CCCommon.h"
#include "platform/CCGL.h"
#include "shaders/CCGLCallTable.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCSprite.h"
#include "support/CCAutoreleaseCreate.h"
#include "support/CCPointExtension.h"
#include "textures/CCTexture2D.h"

NS_CC_BEGIN

namespace {

// A radial fan has at most 7 vertices, a reversed bar 8.
const size_t kMaxVertices = 8;
const size_t kBarVertices = 4;
const size_t kReversedBarVertices = 8;
const float kTwoPi = 6.2831855f;
// The corners of the unit square in clockwise sweep order from the top right, two bits each
// (x above y); reversed sweeps mirror them left to right.
const unsigned char kCornerBits = 0x4b;
const GLsizei kVertexStride = sizeof(ccV2F_C4B_T2F);

// Moves the range back into 0..1, keeping its length.
void shiftIntoUnitRange(float* min, float* max)
{
    if (*min < 0)
    {
        *max += -*min;
        *min = 0;
    }
    if (*max > 1)
    {
        *min -= *max - 1;
        *max = 1;
    }
}

}

CCProgressTimer::CCProgressTimer()
    : m_eType(kCCProgressTimerTypeRadial),
      m_fPercentage(0.0f),
      m_pSprite(nullptr),
      m_tMidpoint(0, 0),
      m_tBarChangeRate(0, 0),
      m_bReverseDirection(false)
{
}

CCProgressTimer::~CCProgressTimer()
{
    CC_SAFE_RELEASE(m_pSprite);
}

CCProgressTimer* CCProgressTimer::create(CCSprite* sp)
{
    return createAutoreleased(new CCProgressTimer(), [&](CCProgressTimer* p) { return p->initWithSprite(sp); });
}

bool CCProgressTimer::initWithSprite(CCSprite* sp)
{
    // Fails before touching any state, so create returns null.
    if (!sp)
    {
        CCLog("CCProgressTimer: no sprite to show");
        return false;
    }
    // On a fresh timer the percentage is already 0, so this call returns early and builds nothing;
    // geometry first appears at a non-zero percentage.
    setPercentage(0.0f);
    m_vertices.clear();
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_eType = kCCProgressTimerTypeRadial;
    m_bReverseDirection = false;
    setMidpoint(CCPoint(0.5f, 0.5f));
    setBarChangeRate(CCPoint(1, 1));
    setSprite(sp);
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

void CCProgressTimer::setPercentage(float fPercentage)
{
    // An unchanged value returns before rebuilding, so geometry discarded by setType or setSprite
    // comes back only at the next different percentage.
    if (std::isnan(fPercentage) || m_fPercentage == fPercentage)
    {
        return;
    }
    // Out-of-range values are clamped: 150 becomes 100 and −5 becomes 0.
    m_fPercentage = std::min(100.0f, std::max(0.0f, fPercentage));
    updateProgress();
}

void CCProgressTimer::setSprite(CCSprite* pSprite)
{
    if (!pSprite)
    {
        CCLog("CCProgressTimer: a null sprite is refused");
        return;
    }
    if (m_pSprite == pSprite)
    {
        return;
    }
    // Releases the old sprite and retains the new one; the sprite never becomes a child of the
    // timer.
    ccReplaceRetained(m_pSprite, pSprite);
    setContentSize(m_pSprite->getContentSize());
    m_vertices.clear();
}

void CCProgressTimer::setType(CCProgressTimerType type)
{
    if (type == m_eType)
    {
        return;
    }
    m_vertices.clear();
    m_eType = type;
}

void CCProgressTimer::setReverseProgress(bool reverse)
{
    if (m_bReverseDirection == reverse)
    {
        return;
    }
    m_bReverseDirection = reverse;
    m_vertices.clear();
}

void CCProgressTimer::setMidpoint(CCPoint point)
{
    // Each axis is clamped separately: (1.5, −0.2) becomes (1, 0). The geometry is not rebuilt
    // here.
    m_tMidpoint = ccpClamp(point, CCPoint(0, 0), CCPoint(1, 1));
}

void CCProgressTimer::setAnchorPoint(const CCPoint& anchorPoint)
{
    CCNodeRGBA::setAnchorPoint(anchorPoint);
}

void CCProgressTimer::setColor(const ccColor3B& color)
{
    if (!m_pSprite)
    {
        return;
    }
    // The colour is stored on the sprite, then its quad's top-left colour is copied to every
    // vertex.
    m_pSprite->setColor(color);
    updateColor();
}

const ccColor3B& CCProgressTimer::getColor()
{
    return m_pSprite ? m_pSprite->getColor() : CCNodeRGBA::getColor();
}

unsigned char CCProgressTimer::getOpacity()
{
    return m_pSprite ? m_pSprite->getOpacity() : CCNodeRGBA::getOpacity();
}

void CCProgressTimer::setOpacity(unsigned char opacity)
{
    if (!m_pSprite)
    {
        return;
    }
    m_pSprite->setOpacity(opacity);
    updateColor();
}

void CCProgressTimer::updateColor()
{
    if (!m_pSprite)
    {
        return;
    }
    // Only the top-left vertex colour of the sprite's quad is read, and every vertex gets that
    // same colour.
    const ccColor4B color = m_pSprite->getQuad().tl.colors;
    for (ccV2F_C4B_T2F& vertex : m_vertices)
    {
        vertex.colors = color;
    }
}

void CCProgressTimer::updateProgress()
{
    if (m_eType == kCCProgressTimerTypeRadial)
    {
        updateRadial();
    }
    else if (m_eType == kCCProgressTimerTypeBar)
    {
        updateBar();
    }
}

void CCProgressTimer::resizeVertices(size_t count)
{
    // Reserving the largest count keeps every later resize within the first allocation.
    m_vertices.reserve(kMaxVertices);
    m_vertices.resize(count);
}

void CCProgressTimer::setVertex(size_t index, const CCPoint& alpha)
{
    m_vertices[index].texCoords = textureCoordFromAlphaPoint(alpha);
    m_vertices[index].vertices = vertexFromAlphaPoint(alpha);
}

CCPoint CCProgressTimer::boundaryTexCoord(unsigned int index)
{
    // An index of 4 or more gives the origin; callers pass i % 4 or an i below 4.
    if (index >= 4)
    {
        return CCPoint(0, 0);
    }
    // Bit index * 2 + 1 of the table gives x and bit index * 2 gives y; a reversed sweep mirrors x
    // as 1 − x.
    const float x = static_cast<float>((kCornerBits >> (index * 2 + 1)) & 1);
    const float y = static_cast<float>((kCornerBits >> (index * 2)) & 1);
    return CCPoint(m_bReverseDirection ? 1 - x : x, y);
}

ccTex2F CCProgressTimer::textureCoordFromAlphaPoint(CCPoint alpha)
{
    // Interpolates linearly between the quad's bottom-left and top-right texture coordinates:
    // (0.5, 0.5) picks the centre of the sprite's texture rectangle.
    const ccV3F_C4B_T2F_Quad quad = m_pSprite->getQuad();
    const CCPoint min(quad.bl.texCoords.u, quad.bl.texCoords.v);
    const CCPoint max(quad.tr.texCoords.u, quad.tr.texCoords.v);
    if (m_pSprite->isTextureRectRotated())
    {
        // A rotated texture rectangle holds its axes swapped, so the point's axes are swapped to
        // match.
        std::swap(alpha.x, alpha.y);
    }
    return tex2(min.x * (1 - alpha.x) + max.x * alpha.x, min.y * (1 - alpha.y) + max.y * alpha.y);
}

ccVertex2F CCProgressTimer::vertexFromAlphaPoint(CCPoint alpha)
{
    // The same interpolation over the quad's vertex positions, in the sprite's local space.
    const ccV3F_C4B_T2F_Quad quad = m_pSprite->getQuad();
    const CCPoint min(quad.bl.vertices.x, quad.bl.vertices.y);
    const CCPoint max(quad.tr.vertices.x, quad.tr.vertices.y);
    return vertex2(min.x * (1 - alpha.x) + max.x * alpha.x, min.y * (1 - alpha.y) + max.y * alpha.y);
}

void CCProgressTimer::updateRadial()
{
    if (!m_pSprite)
    {
        return;
    }
    const float alpha = m_fPercentage / 100.0f;
    // A turn of 2π·(1 − alpha) equals a turn of alpha of a circle in the opposite sense; a
    // reversed sweep turns by alpha itself.
    const float angle = kTwoPi * (m_bReverseDirection ? alpha : 1.0f - alpha);
    const CCPoint topMid(m_tMidpoint.x, 1.0f);
    const CCPoint percentagePt = ccpRotateByAngle(topMid, m_tMidpoint, angle);

    // Without an edge hit (a midpoint on the top edge leaves the hand no length) nothing shows.
    unsigned int index = 0;
    CCPoint hit = topMid;
    // At 100 % all four corners are included and the hand ends back on topMid, which gives 2 + 4 +
    // 1 = 7 vertices.
    if (alpha == 1.0f)
    {
        index = 4;
    }
    else if (alpha != 0.0f)
    {
        float minT = FLT_MAX;
        // Five edges are tried: edge i runs from corner i % 4 to corner (i + 3) % 4, and the top
        // edge appears twice, split at the midpoint.
        for (unsigned int i = 0; i <= 4; ++i)
        {
            CCPoint edgeA = boundaryTexCoord(i % 4);
            CCPoint edgeB = boundaryTexCoord((i + 3) % 4);
            // The top edge is split at the midpoint: its right half comes first, its left last.
            if (i == 0)
            {
                edgeB = ccpLerp(edgeA, edgeB, 1 - m_tMidpoint.x);
            }
            else if (i == 4)
            {
                edgeA = ccpLerp(edgeA, edgeB, 1 - m_tMidpoint.x);
            }
            float s = 0;
            float t = 0;
            // s is the position along the edge and t the position along the hand from the
            // midpoint; parallel lines are skipped.
            if (!ccpLineIntersect(edgeA, edgeB, m_tMidpoint, percentagePt, &s, &t))
            {
                continue;
            }
            // Only the two pieces of the split top edge need s within 0..1; for the other edges
            // the nearest hit ahead is taken.
            if ((i == 0 || i == 4) && !(s >= 0 && s <= 1))
            {
                continue;
            }
            // The nearest hit in the hand's direction wins, and its edge index is the number of
            // corners the fan passes before reaching it.
            if (t >= 0 && t < minT)
            {
                minT = t;
                index = i;
            }
        }
        if (minT == FLT_MAX)
        {
            m_vertices.clear();
            return;
        }
        // t scales the hand from the midpoint towards percentagePt, so t = 0.5 ends halfway.
        hit = m_tMidpoint + (percentagePt - m_tMidpoint) * minT;
    }

    // Every vertex is rewritten: the midpoint or the direction may have changed since.
    resizeVertices(index + 3);
    setVertex(0, m_tMidpoint);
    setVertex(1, topMid);
    for (unsigned int i = 0; i < index; ++i)
    {
        setVertex(i + 2, boundaryTexCoord(i));
    }
    setVertex(m_vertices.size() - 1, hit);
    updateColor();
}

void CCProgressTimer::updateBar()
{
    if (!m_pSprite)
    {
        return;
    }
    const float alpha = m_fPercentage / 100.0f;
    const CCPoint rate = m_tBarChangeRate;
    const CCPoint offset =
        CCPoint((1 - rate.x) + alpha * rate.x, (1 - rate.y) + alpha * rate.y) * 0.5f;
    CCPoint min = m_tMidpoint - offset;
    CCPoint max = m_tMidpoint + offset;
    // A midpoint near an edge pushes the range inward: midpoint x 0 at 40 % gives −0.2..0.2,
    // shifted to 0..0.4.
    shiftIntoUnitRange(&min.x, &max.x);
    shiftIntoUnitRange(&min.y, &max.y);

    // The block follows the direction in use, which setReverseDirection may have changed
    // without discarding it.
    if (!m_bReverseDirection)
    {
        // One strip over the rectangle min..max, in the order top-left, bottom-left, top-right,
        // bottom-right.
        resizeVertices(kBarVertices);
        setVertex(0, CCPoint(min.x, max.y));
        setVertex(1, CCPoint(min.x, min.y));
        setVertex(2, CCPoint(max.x, max.y));
        setVertex(3, CCPoint(max.x, min.y));
    }
    else
    {
        // Two strips, one from the left edge to min.x and one from max.x to the right edge, so the
        // part outside the range is what shows.
        resizeVertices(kReversedBarVertices);
        setVertex(0, CCPoint(0, 1));
        setVertex(1, CCPoint(0, 0));
        setVertex(2, CCPoint(min.x, max.y));
        setVertex(3, CCPoint(min.x, min.y));
        setVertex(4, CCPoint(max.x, max.y));
        setVertex(5, CCPoint(max.x, min.y));
        setVertex(6, CCPoint(1, 1));
        setVertex(7, CCPoint(1, 0));
    }
    updateColor();
}

void CCProgressTimer::draw()
{
    if (m_vertices.empty() || !m_pSprite || !m_pShaderProgram)
    {
        return;
    }
    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    const ccBlendFunc blend = m_pSprite->getBlendFunc();
    ccGLBlendFunc(blend.src, blend.dst);
    ccGLEnableVertexAttribs(kCCVertexAttribFlag_PosColorTex);
    CCTexture2D* texture = m_pSprite->getTexture();
    ccGLBindTexture2D(texture ? texture->getName() : 0);

    // The vertices come from client memory, so no array buffer may stay bound.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const char* first = reinterpret_cast<const char*>(m_vertices.data());
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                          first + offsetof(ccV2F_C4B_T2F, vertices));
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                          first + offsetof(ccV2F_C4B_T2F, texCoords));
    glVertexAttribPointer(kCCVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride,
                          first + offsetof(ccV2F_C4B_T2F, colors));

    const GLsizei count = static_cast<GLsizei>(m_vertices.size());
    // Radial geometry is a fan around vertex 0, the midpoint.
    if (m_eType == kCCProgressTimerTypeRadial)
    {
        ccGLCalls().drawArrays(GL_TRIANGLE_FAN, 0, count);
        ++g_uNumberOfDraws;
        return;
    }
    // A reversed bar is drawn as two separate strips of four, so no triangle spans the gap between
    // them.
    if (m_vertices.size() == kReversedBarVertices)
    {
        ccGLCalls().drawArrays(GL_TRIANGLE_STRIP, 0, count / 2);
        ccGLCalls().drawArrays(GL_TRIANGLE_STRIP, 4, count / 2);
        g_uNumberOfDraws += 2;
        return;
    }
    ccGLCalls().drawArrays(GL_TRIANGLE_STRIP, 0, count);
    ++g_uNumberOfDraws;
}

NS_CC_END
