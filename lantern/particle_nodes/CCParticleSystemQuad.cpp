/*
 * Draws a particle system's particles as textured, coloured quads, one quad per record. During
 * each update the base simulation passes every live particle to updateQuadWithParticle, which
 * writes its corners and colour into the system's own quad array or, while batched, into the batch
 * atlas at m_uAtlasIndex plus the particle's atlasIndex. postStep then copies the quads written
 * into a vertex buffer, and draw renders that many through a vertex array object. An unbatched
 * system owns the quad and index arrays and both GL buffers. Joining a batch copies its quads into
 * the atlas and frees them; leaving allocates them again.
 */
#include "particle_nodes/CCParticleSystemQuad.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "CCDirector.h"
#include "particle_nodes/CCParticleBatchNode.h"
#include "platform/CCCommon.h"
#include "shaders/CCGLCallTable.h"
#include "shaders/CCGLProgram.h"
#include "shaders/CCShaderCache.h"
#include "shaders/ccGLStateCache.h"
#include "sprite_nodes/CCSpriteFrame.h"
#include "support/CCAutoreleaseCreate.h"
#include "textures/CCTexture2D.h"
#include "textures/CCTextureAtlas.h"

NS_CC_BEGIN

namespace {

const unsigned int kIndicesPerQuad = 6;
const size_t kQuadBytes = sizeof(ccV3F_C4B_T2F_Quad);
// Pi over 180.
const float kDegreesToRadians = 0.017453292f;

// Truncated toward zero; a colour pushed past its range by the last step stays a byte.
GLubyte colorByte(float channel)
{
    // For example, 0.5 gives 127.5 and so 127; 1.02 gives 260.1, clamped to 255; any negative
    // channel gives 0.
    const float scaled = channel * 255.0f;
    return scaled > 0.0f ? static_cast<GLubyte>(scaled < 255.0f ? scaled : 255.0f) : 0;
}

// Sets position and colour only; the texture coordinates written by initTexCoordsWithRect are left
// as they are.
void setCorner(ccV3F_C4B_T2F& corner, float x, float y, const ccColor4B& color)
{
    corner.vertices.x = x;
    corner.vertices.y = y;
    corner.colors = color;
}

}

// Zero names mean no GL objects yet, which releaseBuffers relies on to skip deletion.
CCParticleSystemQuad::CCParticleSystemQuad()
    : m_pQuads(nullptr)
    , m_pIndices(nullptr)
    , m_uVAOname(0)
    , m_pBuffersVBO{0, 0}
{
}

CCParticleSystemQuad::~CCParticleSystemQuad()
{
    // A batched system holds none of these.
    free(m_pQuads);
    // Both are null while batched or after a failed allocation; free ignores null.
    free(m_pIndices);
    releaseBuffers();
}

CCParticleSystemQuad* CCParticleSystemQuad::create()
{
    return createAutoreleased(new CCParticleSystemQuad(), [](CCParticleSystemQuad* system) { return system->init(); });
}

CCParticleSystemQuad* CCParticleSystemQuad::create(const char* plistFile)
{
    return createAutoreleased(new CCParticleSystemQuad(),
                              [&](CCParticleSystemQuad* system) { return system->initWithFile(plistFile); });
}

CCParticleSystemQuad* CCParticleSystemQuad::createWithTotalParticles(unsigned int numberOfParticles)
{
    return createAutoreleased(new CCParticleSystemQuad(), [&](CCParticleSystemQuad* system) {
        return system->initWithTotalParticles(numberOfParticles);
    });
}

// A refusal by the base leaves the system unchanged and allocates nothing here. The shader is set
// whether or not the system is batched.
bool CCParticleSystemQuad::initWithTotalParticles(unsigned int numberOfParticles)
{
    if (!CCParticleSystem::initWithTotalParticles(numberOfParticles))
    {
        return false;
    }
    // A batched system draws from the batch's atlas.
    if (!m_pBatchNode)
    {
        if (!allocMemory())
        {
            return false;
        }
        initIndices();
        setupVBOandVAO();
    }
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    return true;
}

bool CCParticleSystemQuad::allocMemory()
{
    free(m_pQuads);
    free(m_pIndices);
    // A count of zero still gets one slot, so a successful result is never a zero-sized block.
    const size_t count = m_uTotalParticles ? m_uTotalParticles : 1;
    m_pQuads = static_cast<ccV3F_C4B_T2F_Quad*>(calloc(count, kQuadBytes));
    m_pIndices = static_cast<GLushort*>(calloc(count * kIndicesPerQuad, sizeof(GLushort)));
    if (m_pQuads && m_pIndices)
    {
        return true;
    }
    // On failure both pointers end null, so later code sees no quads at all rather than half a
    // pair.
    CCLog("CCParticleSystemQuad: no memory for %u quads", m_uTotalParticles);
    free(m_pQuads);
    free(m_pIndices);
    m_pQuads = nullptr;
    m_pIndices = nullptr;
    return false;
}

void CCParticleSystemQuad::initIndices()
{
    // Four vertices per quad and six indices (two triangles) each: 150 particles take 900 indices.
    // At 16,384 quads the highest vertex number is 65,535, still a GLushort.
    if (m_pIndices)
    {
        CCTextureAtlas::fillQuadIndices(m_pIndices, m_uTotalParticles);
    }
}

void CCParticleSystemQuad::releaseBuffers()
{
    // Unbind first, so the state cache never records a deleted name.
    ccGLBindVAO(0);
    // Deleting both names at once is fine even if only one was created, since deleting a zero name
    // does nothing.
    if (m_pBuffersVBO[0] || m_pBuffersVBO[1])
    {
        glDeleteBuffers(2, m_pBuffersVBO);
    }
    m_pBuffersVBO[0] = 0;
    m_pBuffersVBO[1] = 0;
    // The vertex array entry point may be absent, so it is checked before the call.
    if (m_uVAOname && glDeleteVertexArraysOES)
    {
        glDeleteVertexArraysOES(1, &m_uVAOname);
    }
    m_uVAOname = 0;
}

void CCParticleSystemQuad::setupVBOandVAO()
{
    // Runs again after every reallocation, so old buffers are dropped before new names are made.
    releaseBuffers();
    if (!glGenVertexArraysOES || !m_pQuads || !m_pIndices)
    {
        CCLog("CCParticleSystemQuad: no vertex array objects or no quads to upload");
        return;
    }
    glGenVertexArraysOES(1, &m_uVAOname);
    glGenBuffers(2, m_pBuffersVBO);
    // Each step gives the quads' buffer its storage anew (postStep) and draws read only
    // what it copied: none is given or drawn before the next one, so the driver holds no
    // copy of quads that are never drawn (a system of 16,384 would give it 1.5 MiB).
    m_uUpdateIndex = 0;
    // A particle's z is never set: positions are read as x, y.
    CCTextureAtlas::setupQuadVertexArray(m_uVAOname, m_pBuffersVBO[0], nullptr, 0, m_pBuffersVBO[1], 2);
    // Goes into the element array buffer bound at this point. The indices change only when the
    // buffers are rebuilt, hence static.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(GLushort) * kIndicesPerQuad * m_uTotalParticles, m_pIndices,
                 GL_STATIC_DRAW);

    // Unbinding leaves no VAO or buffer bound for other nodes to change by accident.
    ccGLBindVAO(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void CCParticleSystemQuad::setTexture(CCTexture2D* texture)
{
    // A null texture clears it without touching the texture coordinates.
    if (!texture)
    {
        CCParticleSystem::setTexture(nullptr);
        return;
    }
    const CCSize size = texture->getContentSize();
    setTextureWithRect(texture, CCRect(0, 0, size.width, size.height));
}

void CCParticleSystemQuad::setTextureWithRect(CCTexture2D* texture, const CCRect& rect)
{
    if (!texture)
    {
        CCParticleSystem::setTexture(nullptr);
        return;
    }
    // A texture with the same GL name is not set again, so no new retain and no blend update. The
    // coordinates are always recomputed.
    if (!m_pTexture || texture->getName() != m_pTexture->getName())
    {
        CCParticleSystem::setTexture(texture);
    }
    initTexCoordsWithRect(rect);
}

void CCParticleSystemQuad::setDisplayFrame(CCSpriteFrame* spriteFrame)
{
    if (!spriteFrame || !spriteFrame->getTexture())
    {
        CCLog("CCParticleSystemQuad::setDisplayFrame: no frame texture");
        return;
    }
    // Only the frame's texture is used; its rect is not applied to the texture coordinates.
    if (!m_pTexture || spriteFrame->getTexture()->getName() != m_pTexture->getName())
    {
        setTexture(spriteFrame->getTexture());
    }
}

void CCParticleSystemQuad::initTexCoordsWithRect(const CCRect& pointRect)
{
    // The rect is in points; scaling turns it into pixels to divide by the texture's pixel size.
    // With scale 2, a 32-point rect at x 16 on a 128-pixel texture spans 32/128 = 0.25 to 0.75.
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    const CCRect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                      pointRect.size.height * scale);
    float wide = pointRect.size.width;
    float high = pointRect.size.height;
    if (m_pTexture)
    {
        wide = static_cast<float>(m_pTexture->getPixelsWide());
        high = static_cast<float>(m_pTexture->getPixelsHigh());
    }
    const float left = rect.origin.x / wide;
    const float right = left + rect.size.width / wide;
    // The image's y axis points down.
    const float top = rect.origin.y / high;
    const float bottom = top + rect.size.height / high;

    ccV3F_C4B_T2F_Quad* quads = m_pQuads;
    unsigned int count = m_uTotalParticles;
    if (m_pBatchNode)
    {
        CCTextureAtlas* atlas = m_pBatchNode->getTextureAtlas();
        // Every record has its own slot, so the whole range from m_uAtlasIndex must fit before any
        // quad is written.
        if (m_uAtlasIndex + count > atlas->getCapacity())
        {
            CCLog("CCParticleSystemQuad: atlas range %u + %u past the capacity", m_uAtlasIndex, count);
            return;
        }
        quads = atlas->getQuads() + m_uAtlasIndex;
    }
    if (!quads)
    {
        return;
    }
    for (unsigned int i = 0; i < count; ++i)
    {
        quads[i].bl.texCoords = tex2(left, bottom);
        quads[i].br.texCoords = tex2(right, bottom);
        quads[i].tl.texCoords = tex2(left, top);
        quads[i].tr.texCoords = tex2(right, top);
    }
}

ccV3F_C4B_T2F_Quad* CCParticleSystemQuad::quadFor(tCCParticle* particle)
{
    // Unbatched, quads are packed in m_uUpdateIndex order rather than by record, so the first
    // quadsInBuffer quads are exactly those written this step. Past the total, null means nothing
    // is written.
    if (!m_pBatchNode)
    {
        return m_pQuads && m_uUpdateIndex < m_uTotalParticles ? &m_pQuads[m_uUpdateIndex] : nullptr;
    }
    CCTextureAtlas* atlas = m_pBatchNode->getTextureAtlas();
    // Batched, the slot is fixed per record: atlasIndex 3 of a system at atlas index 40 writes
    // quad 43.
    const unsigned int index = m_uAtlasIndex + particle->atlasIndex;
    return index < atlas->getCapacity() ? &atlas->getQuads()[index] : nullptr;
}

void CCParticleSystemQuad::updateQuadWithParticle(tCCParticle* particle, const CCPoint& newPosition)
{
    if (!particle)
    {
        return;
    }
    ccV3F_C4B_T2F_Quad* quad = quadFor(particle);
    if (!quad)
    {
        return;
    }
    const ccColor4F& c = particle->color;
    // With opacity-modified RGB the channels are premultiplied: colour (1, 0.5, 0, 0.5) becomes
    // bytes (127, 63, 0, 127).
    const ccColor4B color = m_bOpacityModifyRGB
                                ? ccc4(colorByte(c.r * c.a), colorByte(c.g * c.a), colorByte(c.b * c.a), colorByte(c.a))
                                : ccc4(colorByte(c.r), colorByte(c.g), colorByte(c.b), colorByte(c.a));
    const float h = particle->size * 0.5f;
    const float x = newPosition.x;
    const float y = newPosition.y;
    // An unrotated particle skips the trigonometry and is an axis-aligned square of side size
    // centred on the position.
    if (particle->rotation == 0.0f)
    {
        setCorner(quad->tl, x - h, y + h, color);
        setCorner(quad->bl, x - h, y - h, color);
        setCorner(quad->tr, x + h, y + h, color);
        setCorner(quad->br, x + h, y - h, color);
        return;
    }
    // Negated so positive degrees turn clockwise. At 90, cr is 0 and sr is -1, so bl lands at (x -
    // h, y + h), the former top-left corner.
    const float r = -particle->rotation * kDegreesToRadians;
    const float cr = cosf(r);
    const float sr = sinf(r);
    // Positive rotation turns the quad clockwise on screen.
    setCorner(quad->bl, x - h * cr + h * sr, y - h * sr - h * cr, color);
    setCorner(quad->br, x + h * cr + h * sr, y + h * sr - h * cr, color);
    setCorner(quad->tr, x + h * cr - h * sr, y + h * sr + h * cr, color);
    setCorner(quad->tl, x - h * cr - h * sr, y - h * sr + h * cr, color);
}

unsigned int CCParticleSystemQuad::quadsInBuffer() const
{
    // The buffer holds the total: a count lowered below what was live, before an update
    // counted anew (or a script's own postStep), must not copy or draw past it.
    return std::min(m_uUpdateIndex, m_uTotalParticles);
}

void CCParticleSystemQuad::postStep()
{
    if (!m_pBuffersVBO[0] || !m_pQuads)
    {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    // Orphaning lets the driver keep the storage a pending draw still reads; only the
    // quads the next draw reads are copied.
    glBufferData(GL_ARRAY_BUFFER, kQuadBytes * m_uTotalParticles, nullptr, GL_DYNAMIC_DRAW);
    const size_t bytes = kQuadBytes * quadsInBuffer();
    // Nothing is mapped when no quad was written. If mapping is not available or fails, the same
    // bytes go through glBufferSubData.
    void* mapped = bytes ? ccGLCalls().mapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES) : nullptr;
    if (mapped)
    {
        memcpy(mapped, m_pQuads, bytes);
        ccGLCalls().unmapBuffer(GL_ARRAY_BUFFER);
    }
    else if (bytes)
    {
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, m_pQuads);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void CCParticleSystemQuad::draw()
{
    // A batched system is drawn by its batch node, so it draws nothing itself.
    if (!m_pTexture || m_pBatchNode || !m_uVAOname || !m_pShaderProgram)
    {
        return;
    }
    ccGLEnable(m_eGLServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    ccGLBindTexture2D(m_pTexture->getName());
    ccGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    ccGLBindVAO(m_uVAOname);
    // Six indices per quad written: 40 live particles draw 240 indices, which keeps the draw
    // within the indices uploaded for the total.
    ccGLCalls().drawElements(GL_TRIANGLES, static_cast<GLsizei>(quadsInBuffer() * kIndicesPerQuad), GL_UNSIGNED_SHORT,
                             nullptr);
    ++g_uNumberOfDraws;
}

void CCParticleSystemQuad::setTotalParticles(unsigned int totalParticles)
{
    if (!totalParticlesAllowed("setTotalParticles", totalParticles))
    {
        return;
    }
    // Growing past the records allocated rebuilds everything. A smaller or equal count only lowers
    // the cap and keeps every buffer at its old size.
    if (totalParticles > m_uAllocatedParticles)
    {
        // The records, quads and indices are wiped: fresh zeroed buffers take their place
        // rather than copying the old ones and clearing them (indices are filled below).
        const size_t count = totalParticles;
        tCCParticle* particles = static_cast<tCCParticle*>(calloc(count, sizeof(tCCParticle)));
        // A batched system gets no quads or indices of its own; its quads live in the batch atlas.
        ccV3F_C4B_T2F_Quad* quads = m_pBatchNode ? nullptr : static_cast<ccV3F_C4B_T2F_Quad*>(calloc(count, kQuadBytes));
        GLushort* indices =
            m_pBatchNode ? nullptr : static_cast<GLushort*>(calloc(count * kIndicesPerQuad, sizeof(GLushort)));
        // Nothing is replaced until every allocation has succeeded, so a failure leaves the old
        // buffers and count intact.
        if (!particles || (!m_pBatchNode && (!quads || !indices)))
        {
            CCLog("CCParticleSystemQuad: no memory for %u particles", totalParticles);
            free(particles);
            free(quads);
            free(indices);
            return;
        }
        free(m_pParticles);
        m_pParticles = particles;
        if (!m_pBatchNode)
        {
            free(m_pQuads);
            free(m_pIndices);
            m_pQuads = quads;
            m_pIndices = indices;
        }
        m_uAllocatedParticles = totalParticles;
        m_uTotalParticles = totalParticles;
        // The records are wiped: none is live any more.
        m_uParticleCount = 0;
        if (m_pBatchNode)
        {
            // Batched records must map one to one onto the system's atlas range: record i draws
            // into slot m_uAtlasIndex + i.
            for (unsigned int i = 0; i < m_uTotalParticles; ++i)
            {
                m_pParticles[i].atlasIndex = i;
            }
        }
        initIndices();
        setupVBOandVAO();
    }
    else
    {
        m_uTotalParticles = totalParticles;
    }
    // Runs in both branches, so any count change restarts emission.
    resetSystem();
}

void CCParticleSystemQuad::setBatchNode(CCParticleBatchNode* batchNode)
{
    // A null batchNode only reaches here while batched, so oldBatch below is never null on the way
    // out of a batch.
    if (m_pBatchNode == batchNode || !batchNodeAllowed(batchNode))
    {
        return;
    }
    CCParticleBatchNode* oldBatch = m_pBatchNode;
    CCParticleSystem::setBatchNode(batchNode);
    if (!batchNode)
    {
        if (!allocMemory())
        {
            return;
        }
        initIndices();
        // Leaving a batch takes the batch's texture and, through setTexture, writes texture
        // coordinates into the new quads.
        setTexture(oldBatch->getTexture());
        setupVBOandVAO();
        return;
    }
    if (oldBatch)
    {
        // Moving from one batch to another keeps no quads of its own and copies nothing.
        return;
    }
    CCTextureAtlas* atlas = batchNode->getTextureAtlas();
    // Quads written so far move into the atlas only if the whole range fits; either way the
    // system's own arrays and GL buffers are released.
    if (m_pQuads && m_uAtlasIndex + m_uTotalParticles <= atlas->getCapacity())
    {
        memcpy(atlas->getQuads() + m_uAtlasIndex, m_pQuads, kQuadBytes * m_uTotalParticles);
    }
    free(m_pQuads);
    free(m_pIndices);
    m_pQuads = nullptr;
    m_pIndices = nullptr;
    releaseBuffers();
}

NS_CC_END
